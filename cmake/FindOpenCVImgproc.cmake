# The core and imgproc parts of OpenCV, without the rest of the distribution
# (Debian's libopencv-imgproc-dev ships no CMake package of its own).
#
# Defines OpenCV::core and OpenCV::imgproc; their headers are system includes.
find_path(OpenCVImgproc_INCLUDE_DIR opencv2/imgproc.hpp PATH_SUFFIXES opencv4)
find_path(OpenCVImgproc_CONFIG_DIR opencv2/cvconfig.h
  PATH_SUFFIXES ${CMAKE_LIBRARY_ARCHITECTURE}/opencv4 opencv4)
find_library(OpenCVImgproc_CORE_LIBRARY opencv_core)
find_library(OpenCVImgproc_IMGPROC_LIBRARY opencv_imgproc)

include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(OpenCVImgproc
  REQUIRED_VARS OpenCVImgproc_INCLUDE_DIR OpenCVImgproc_CORE_LIBRARY OpenCVImgproc_IMGPROC_LIBRARY)

if(OpenCVImgproc_FOUND AND NOT TARGET OpenCV::imgproc)
  set(_includes ${OpenCVImgproc_INCLUDE_DIR})
  if(OpenCVImgproc_CONFIG_DIR)
    list(APPEND _includes ${OpenCVImgproc_CONFIG_DIR})
  endif()
  add_library(OpenCV::core UNKNOWN IMPORTED)
  set_target_properties(OpenCV::core PROPERTIES
    IMPORTED_LOCATION ${OpenCVImgproc_CORE_LIBRARY}
    INTERFACE_INCLUDE_DIRECTORIES "${_includes}")
  add_library(OpenCV::imgproc UNKNOWN IMPORTED)
  set_target_properties(OpenCV::imgproc PROPERTIES
    IMPORTED_LOCATION ${OpenCVImgproc_IMGPROC_LIBRARY}
    INTERFACE_LINK_LIBRARIES OpenCV::core)
  unset(_includes)
endif()
