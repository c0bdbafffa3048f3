# shellcheck shell=bash
# Whether a build can be made in the checkout, for scripts/dev and
# scripts/fuzz. CMake refuses a '#' in the name of a file a build step
# makes, and Ninja reads a '$' in a path CMake writes for it as an escape:
# neither can build in such a checkout, and their own messages do not say
# why.
refuse_unbuildable_checkout() {
  case "$1" in
    *'$'* | *'#'*)
      echo "cannot build in $1: CMake and Ninja take no '\$' or '#' in the path of a build; clone the project into a path without them" >&2
      exit 1 ;;
  esac
}
