# shellcheck shell=bash
# The compiler launcher of a build, for scripts/dev and scripts/fuzz to
# source. ccache serves where it can keep its files: a user whose HOME is
# missing or read-only has no cache folder there, and every compile
# through ccache would fail.

# What ccache_trouble says of a ccache that is disabled: it keeps no cache,
# wherever its cache folder is put.
ccache_disabled="it is disabled (CCACHE_DISABLE, or its setting disable)"

# Why ccache cannot serve a build where its settings (CCACHE_DIR,
# CCACHE_TEMPDIR, its configuration files) put its files: a folder it
# cannot write in, of its cache (unless it only reads it) or its temporary
# files, or settings it cannot read (a `$` in a name is a variable to it);
# or $ccache_disabled: it keeps no files then, and its folders are left
# unmade. Nothing when it can serve.
ccache_trouble() {
  local disabled read_only key dir probe
  disabled=$(ccache -k disable 2>&1) || { echo "its settings cannot be read: $disabled"; return; }
  [ "$disabled" != true ] || { echo "$ccache_disabled"; return; }
  read_only=$(ccache -k read_only 2>&1) || { echo "its settings cannot be read: $read_only"; return; }
  for key in cache_dir temporary_dir; do
    [ "$key $read_only" != "cache_dir true" ] || continue
    dir=$(ccache -k "$key" 2>&1) || { echo "its settings cannot be read: $dir"; return; }
    if ! mkdir -p -- "$dir" 2>/dev/null || ! probe=$(mktemp -p "$dir" .probe.XXXXXX 2>/dev/null); then
      echo "it cannot write in $dir"
      return
    fi
    rm -f -- "$probe"
  done
}

# Whether ccache serves a build with its cache in the folder $1, its name
# as given: ccache reads a `$` in it as a variable, which would put the
# cache elsewhere, or nowhere.
serves_with_cache_in() {
  [ "$(CCACHE_DIR=$1 ccache -k cache_dir 2>/dev/null)" = "$1" ] && [ -z "$(CCACHE_DIR=$1 ccache_trouble)" ]
}

# Sets `launcher` to the configure options of the build in folder $1:
# ccache with its own cache, else with a cache in that folder, else none,
# saying in one line which when ccache cannot use its own. The build folder
# records its cache folder with the launcher, so that every build of it
# (cmake --build, ninja, a later configure) finds it without this
# environment. The options are given empty without ccache, so that a build
# folder configured with it before goes on without it.
# shellcheck disable=SC2034 # `launcher` is the caller's
choose_launcher() {
  local build=$1 cache=$1/ccache trouble
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER= -DCMAKE_CXX_COMPILER_LAUNCHER=)
  command -v ccache >/dev/null 2>&1 || return 0
  trouble=$(ccache_trouble)
  if [ -z "$trouble" ]; then
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  elif [ "$trouble" != "$ccache_disabled" ] && serves_with_cache_in "$cache"; then
    echo "ccache: $trouble; every build of $build keeps its cache in $cache"
    launcher=("-DCMAKE_C_COMPILER_LAUNCHER=env;CCACHE_DIR=$cache;ccache"
      "-DCMAKE_CXX_COMPILER_LAUNCHER=env;CCACHE_DIR=$cache;ccache")
  else
    echo "ccache: $trouble; the build goes on without ccache"
  fi
}
