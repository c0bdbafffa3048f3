# cmake -DSOURCE=<file> -DTARGET=<file> -P copy_if_missing.cmake
#
# The program writes its settings back into its settings file (the last form
# opened), so a file already in the run folder is kept.
if(NOT EXISTS "${TARGET}")
  get_filename_component(folder "${TARGET}" DIRECTORY)
  file(MAKE_DIRECTORY "${folder}")
  file(COPY_FILE "${SOURCE}" "${TARGET}")
endif()
