# Leptonica through its pkg-config file (lept). Defines Leptonica::Leptonica;
# its headers are system includes.
find_package(PkgConfig REQUIRED)
pkg_check_modules(PC_LEPT QUIET lept)
find_path(Leptonica_INCLUDE_DIR allheaders.h HINTS ${PC_LEPT_INCLUDE_DIRS} PATH_SUFFIXES leptonica)
find_library(Leptonica_LIBRARY NAMES lept leptonica HINTS ${PC_LEPT_LIBRARY_DIRS})

include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(Leptonica
  REQUIRED_VARS Leptonica_INCLUDE_DIR Leptonica_LIBRARY
  VERSION_VAR PC_LEPT_VERSION)

if(Leptonica_FOUND AND NOT TARGET Leptonica::Leptonica)
  add_library(Leptonica::Leptonica UNKNOWN IMPORTED)
  set_target_properties(Leptonica::Leptonica PROPERTIES
    IMPORTED_LOCATION ${Leptonica_LIBRARY}
    INTERFACE_INCLUDE_DIRECTORIES ${Leptonica_INCLUDE_DIR})
endif()
