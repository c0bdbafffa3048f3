#!/usr/bin/env bash
# The compiler launcher the test command chooses: ccache where it can write
# where its settings put its files, else ccache with a cache in the build
# folder, else none, with one line saying which. A folder cannot be made
# where a file stands, by any user, root included, so the cases hold for
# every user.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=scripts/compiler_launcher.sh
. "$here/../compiler_launcher.sh"

# ccache reads a `$` in a name as a variable (see the last case), so the
# cases lie where a name holds none.
tmp=${TMPDIR:-/tmp}
case $tmp in *'$'*) tmp=/tmp ;; esac
scratch=$(mktemp -d -p "$tmp")
trap 'rm -rf -- "$scratch"' EXIT
blocked="$scratch/a file"
: >"$blocked"
: >"$scratch/no settings.conf"
build="$scratch/build's & folder"
failures=0

# Runs choose_launcher for the build folder $1 in a subshell with the
# environment `VAR=value` words after it, from settings of no file of the
# user's; prints what it said, then the launcher and the CCACHE_DIR it left.
chosen() {
  (
    unset CCACHE_DIR CCACHE_TEMPDIR XDG_RUNTIME_DIR NO_SUCH_FOLDER
    export CCACHE_CONFIGPATH="$scratch/no settings.conf"
    for assignment in "${@:2}"; do export "${assignment?}"; done
    choose_launcher "$1"
    echo "launcher: ${launcher[*]}"
    echo "cache: ${CCACHE_DIR:-}"
  )
}

expect() {
  local what=$1 expected=$2 actual=$3
  if [ "$actual" != "$expected" ]; then
    printf 'FAILED: %s\n--- expected\n%s\n--- got\n%s\n' "$what" "$expected" "$actual"
    failures=$((failures + 1))
  fi
}

with_ccache='launcher: -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache'
without='launcher: -DCMAKE_C_COMPILER_LAUNCHER= -DCMAKE_CXX_COMPILER_LAUNCHER='

# Without ccache on PATH, no launcher and no word of it.
mkdir "$scratch/bin"
for tool in mkdir mktemp rm; do ln -s "$(command -v "$tool")" "$scratch/bin/$tool"; done
expect "no ccache" "$without
cache: " "$(chosen "$build" PATH="$scratch/bin")"

if ! command -v ccache >/dev/null 2>&1; then
  echo "ccache is not installed: only the choice without it is tried"
  exit $((failures > 0))
fi

expect "a cache it can write in" "$with_ccache
cache: $scratch/cache" "$(chosen "$build" CCACHE_DIR="$scratch/cache")"

expect "a cache folder it cannot make" "ccache: it cannot write in $blocked/cache; the build keeps its cache in $build/ccache
$with_ccache
cache: $build/ccache" "$(chosen "$build" CCACHE_DIR="$blocked/cache")"

printf 'cache_dir = %s\n' "$blocked/cache" >"$scratch/settings.conf"
expect "a cache folder its settings name" "ccache: it cannot write in $blocked/cache; the build keeps its cache in $build/ccache
$with_ccache
cache: $build/ccache" "$(chosen "$build" CCACHE_CONFIGPATH="$scratch/settings.conf")"

# The build folder's cache cannot move its temporary folder.
expect "a temporary folder it cannot make" "ccache: it cannot write in $blocked/tmp; the build goes on without ccache
$without
cache: " "$(chosen "$build" CCACHE_DIR="$scratch/cache" CCACHE_TEMPDIR="$blocked/tmp")"

# ccache reads a `$` in a folder's name as a variable: a build folder whose
# name holds one it cannot expand holds no cache of its.
expect "a build folder whose name ccache reads otherwise" "ccache: it cannot write in $blocked/cache; the build goes on without ccache
$without
cache: " "$(chosen "$scratch/build \$NO_SUCH_FOLDER" CCACHE_DIR="$blocked/cache")"

exit $((failures > 0))
