# shellcheck shell=bash
# The compiler launcher of a build, for scripts/dev and scripts/fuzz to
# source. ccache serves where it can keep its files: a user whose HOME is
# missing or read-only has no cache folder there, and every compile
# through ccache would fail.

# Why ccache cannot serve a build where its settings (CCACHE_DIR,
# CCACHE_TEMPDIR, its configuration files) put its files: a folder it
# cannot write in, of its cache (unless it only reads it) or its temporary
# files, or settings it cannot read (a `$` in a name is a variable to it).
# Nothing when it can serve.
ccache_trouble() {
  local read_only key dir probe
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

# Sets `launcher` to the configure options of the build in folder $1:
# ccache with its own cache, else with a cache in that folder, else none,
# saying in one line which when ccache cannot use its own. The options
# are given empty without ccache, so that a build folder configured with
# it before goes on without it.
# shellcheck disable=SC2034 # `launcher` is the caller's
choose_launcher() {
  local build=$1 trouble
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER= -DCMAKE_CXX_COMPILER_LAUNCHER=)
  command -v ccache >/dev/null 2>&1 || return 0
  trouble=$(ccache_trouble)
  if [ -n "$trouble" ]; then
    export CCACHE_DIR=$build/ccache
    if [ -n "$(ccache_trouble)" ]; then
      unset CCACHE_DIR
      echo "ccache: $trouble; the build goes on without ccache"
      return 0
    fi
    echo "ccache: $trouble; the build keeps its cache in $CCACHE_DIR"
  fi
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
}
