#!/usr/bin/env bash
# The compiler launcher the test command chooses: ccache where it can write
# where its settings put its files, else ccache with a cache in the build
# folder, which every later build of the folder finds, else none, with one
# line saying which. A folder cannot be made
# where a file stands, by any user, root included, so the cases hold for
# every user.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=scripts/compiler_launcher.sh
. "$here/../compiler_launcher.sh"
# The tools that build a small project with the launcher chosen.
cmake=${1:-cmake} ninja=${2:-ninja} cc=${3:-cc}

# ccache reads a `$` in a name as a variable (see the last cases), so the
# cases lie where a name holds none.
tmp=${TMPDIR:-/tmp}
case $tmp in *'$'*) tmp=/tmp ;; esac
scratch=$(mktemp -d -p "$tmp")
trap 'rm -rf -- "$scratch"' EXIT
blocked="$scratch/a file"
: >"$blocked"
: >"$scratch/no settings.conf"
build="$scratch/build's & папка"
cases=0 failures=0

# The environment of a case: ccache's settings of no file of the user's,
# then the `VAR=value` words given.
case_environment() {
  unset CCACHE_DIR CCACHE_TEMPDIR CCACHE_DISABLE CCACHE_NODISABLE CCACHE_READONLY XDG_RUNTIME_DIR XDG_CACHE_HOME \
    NO_SUCH_FOLDER
  export CCACHE_CONFIGPATH="$scratch/no settings.conf"
  for assignment in "$@"; do export "${assignment?}"; done
}

# Runs choose_launcher for the build folder $1 in a subshell with the
# environment of the case given by the words after it; prints what it said,
# then the launcher.
chosen() {
  (
    case_environment "${@:2}"
    choose_launcher "$1"
    echo "launcher: ${launcher[*]}"
  )
}

expect() {
  local what=$1 expected=$2 actual=$3
  cases=$((cases + 1))
  if [ "$actual" != "$expected" ]; then
    printf 'FAILED: %s\n--- expected\n%s\n--- got\n%s\n' "$what" "$expected" "$actual"
    failures=$((failures + 1))
  fi
}

verdict() {
  [ "$failures" -gt 0 ] || echo "all $cases cases hold"
  exit $((failures > 0))
}

with_ccache='launcher: -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache'
without='launcher: -DCMAKE_C_COMPILER_LAUNCHER= -DCMAKE_CXX_COMPILER_LAUNCHER='
in_build="env;CCACHE_DIR=$build/ccache;ccache"
with_build_cache="launcher: -DCMAKE_C_COMPILER_LAUNCHER=$in_build -DCMAKE_CXX_COMPILER_LAUNCHER=$in_build"
kept="every build of $build keeps its cache in $build/ccache"

# Without ccache on PATH, no launcher and no word of it.
mkdir "$scratch/bin"
for tool in mkdir mktemp rm; do ln -s "$(command -v "$tool")" "$scratch/bin/$tool"; done
expect "no ccache" "$without" "$(chosen "$build" PATH="$scratch/bin")"

if ! command -v ccache >/dev/null 2>&1; then
  echo "ccache is not installed: only the choice without it is tried"
  verdict
fi

expect "a cache it can write in" "$with_ccache" "$(chosen "$build" CCACHE_DIR="$scratch/cache")"

expect "a cache folder it cannot make" "ccache: it cannot write in $blocked/cache; $kept
$with_build_cache" "$(chosen "$build" CCACHE_DIR="$blocked/cache")"

printf 'cache_dir = %s\n' "$blocked/cache" >"$scratch/settings.conf"
expect "a cache folder its settings name" "ccache: it cannot write in $blocked/cache; $kept
$with_build_cache" "$(chosen "$build" CCACHE_CONFIGPATH="$scratch/settings.conf")"

# The build folder's cache cannot move its temporary folder.
expect "a temporary folder it cannot make" "ccache: it cannot write in $blocked/tmp; the build goes on without ccache
$without" "$(chosen "$build" CCACHE_DIR="$scratch/cache" CCACHE_TEMPDIR="$blocked/tmp")"

# Disabled, ccache keeps no cache anywhere, and its folders in HOME are not
# made, whether it could make them or not.
mkdir "$scratch/home"
for home in "$scratch/home" "$blocked"; do
  expect "ccache disabled, HOME $home" "ccache: it is disabled (CCACHE_DISABLE, or its setting disable); \
the build goes on without ccache
$without
the writable HOME holds: " "$(chosen "$build" HOME="$home" CCACHE_DISABLE=1 &&
    echo "the writable HOME holds: $(ls -A "$scratch/home")")"
done

# ccache reads a `$` in a folder's name as a variable: a build folder whose
# name holds one holds no cache of its, whether ccache can expand it (to a
# folder elsewhere) or not.
for name in "build \$NO_SUCH_FOLDER" "build \$HOME"; do
  expect "a build folder whose name ccache reads otherwise: $name" "ccache: it cannot write in $blocked/cache; \
the build goes on without ccache
$without" "$(chosen "$scratch/$name" CCACHE_DIR="$blocked/cache" HOME="$scratch/home")"
done

# Every later build of a folder finds the cache chosen for it from a shell
# without this environment, by cmake --build as by ninja, once it has been
# configured with the launcher, a folder configured with another before too.
project="$scratch/project"
mkdir "$project"
printf 'cmake_minimum_required(VERSION 3.20)\nproject(p C)\nadd_library(p STATIC p.c)\n' >"$project/CMakeLists.txt"
echo 'int p(void) { return 1; }' >"$project/p.c"
build_later() {
  local said
  said=$(env -i PATH="$PATH" HOME="$blocked" "$@" 2>&1) && said=built
  expect "a later build by $1" built "$said"
  touch "$project/p.c"
}
said=$("$cmake" -S "$project" -B "$build" -G Ninja -DCMAKE_MAKE_PROGRAM="$ninja" -DCMAKE_C_COMPILER="$cc" \
  -DCMAKE_C_COMPILER_LAUNCHER=ccache 2>&1) || expect "configure as CONTRIBUTING.md says" configured "$said"
expect "the launcher for a HOME that is a file" "ccache: it cannot write in $blocked/.cache/ccache; $kept
$with_build_cache" "$(chosen "$build" HOME="$blocked")"
said=$(
  case_environment HOME="$blocked"
  choose_launcher "$build" >/dev/null
  "$cmake" -S "$project" -B "$build" "${launcher[@]}" 2>&1
) || expect "configure with the launcher chosen" configured "$said"
build_later "$cmake" --build "$build"
build_later "$ninja" -C "$build"
# ccache's files of a compile's results end in R.
expect "the builds' cache" kept "$(find "$build/ccache" -type f -name '*R' -print -quit | sed 's/.*/kept/')"

verdict
