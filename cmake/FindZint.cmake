# zint ships neither a CMake package nor a pkg-config file on Debian 12.
# Defines Zint::Zint in the folder that asks for it (an imported target is
# seen only there).
find_path(Zint_INCLUDE_DIR zint.h)
find_library(Zint_LIBRARY zint)

include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(Zint REQUIRED_VARS Zint_INCLUDE_DIR Zint_LIBRARY)

if(Zint_FOUND AND NOT TARGET Zint::Zint)
  add_library(Zint::Zint UNKNOWN IMPORTED)
  set_target_properties(Zint::Zint PROPERTIES
    IMPORTED_LOCATION ${Zint_LIBRARY}
    INTERFACE_INCLUDE_DIRECTORIES ${Zint_INCLUDE_DIR})
endif()
