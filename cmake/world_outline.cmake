# The globe's world outline is made, when the program is built, from the coastlines, lakes, borders and rivers of
# GSHHG (version 2.3, LGPL-3.0-or-later), as Debian's gmt-gshhg-low installs them, by make_world_outline.py with h5py.
# The table goes into a library of its own, which the globe loads with itself, so that it can be made again from the
# data or another set and replaced, as the data's licence asks. Where the data or h5py is missing, the globe keeps the
# coarse sketch that its source holds.

find_path(CORVANE_GSHHG binned_GSHHS_l.nc PATHS /usr/share/gmt-gshhg NO_DEFAULT_PATH)
find_package(Python3 COMPONENTS Interpreter)

# The first interpreter that reads the data's files: the one found, or Debian's, whose h5py the package list brings.
function(corvane_find_outline_python result)
  find_program(CORVANE_DEBIAN_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
  foreach(python IN ITEMS "${Python3_EXECUTABLE}" "${CORVANE_DEBIAN_PYTHON}")
    if(python)
      execute_process(COMMAND "${python}" -c "import h5py, numpy" RESULT_VARIABLE failed OUTPUT_QUIET ERROR_QUIET)
      if(NOT failed)
        set(${result} "${python}" PARENT_SCOPE)
        return()
      endif()
    endif()
  endforeach()
  set(${result} "" PARENT_SCOPE)
endfunction()

# corvane_add_world_outline(<globe target>)
function(corvane_add_world_outline target)
  corvane_find_outline_python(python)
  if(NOT EXISTS "${CORVANE_GSHHG}/binned_GSHHS_l.nc" OR NOT python)
    message(STATUS "World outline: gmt-gshhg-low or python3-h5py is missing, so the globe draws its coarse sketch")
    return()
  endif()
  set(script "${PROJECT_SOURCE_DIR}/cmake/make_world_outline.py")
  set(output "${PROJECT_BINARY_DIR}/generated/globe/world_outline_table.cpp")
  set(inputs "${CORVANE_GSHHG}/binned_GSHHS_l.nc" "${CORVANE_GSHHG}/binned_border_i.nc"
             "${CORVANE_GSHHG}/binned_border_l.nc" "${CORVANE_GSHHG}/binned_river_l.nc")
  add_custom_command(OUTPUT "${output}"
                     COMMAND ${CMAKE_COMMAND} -E make_directory "${PROJECT_BINARY_DIR}/generated/globe"
                     COMMAND "${python}" "${script}" "${CORVANE_GSHHG}" "${output}"
                     DEPENDS "${script}" ${inputs}
                     COMMENT "Making the world outline" VERBATIM)
  add_library(world_outline SHARED "${output}")
  set_target_properties(world_outline PROPERTIES OUTPUT_NAME HvnWorldOutline)
  corvane_add_version_block(world_outline)
  install(TARGETS world_outline LIBRARY DESTINATION lib)
  target_link_libraries(${target} PRIVATE world_outline)
  target_compile_definitions(${target} PRIVATE CORVANE_WORLD_OUTLINE=1)
endfunction()
