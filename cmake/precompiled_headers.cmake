# Precompiled headers that every checkout shares.
#
# target_precompile_headers() puts the checkout's path into each command, which defeats the compiler cache. These are built
# at configure time instead, into a folder of the user's cache that is named by everything that goes into them.

if(DEFINED ENV{XDG_CACHE_HOME})
  set(CORVANE_PCH_CACHE "$ENV{XDG_CACHE_HOME}/corvane/pch")
else()
  set(CORVANE_PCH_CACHE "$ENV{HOME}/.cache/corvane/pch")
endif()

# Defines the interface target pch_<name> from the listed files of cmake/pch/. Its users are also compiled with FLAGS.
function(corvane_precompiled_header name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "HEADERS;FLAGS")

  set(text "")
  foreach(header IN LISTS arg_HEADERS)
    set(path "${PROJECT_SOURCE_DIR}/cmake/pch/${header}")
    file(READ "${path}" part)
    string(APPEND text "${part}")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${path}")
  endforeach()

  string(TOUPPER "${CMAKE_BUILD_TYPE}" config)
  separate_arguments(flags UNIX_COMMAND "${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${config}}")
  list(APPEND flags -std=c++20 ${CORVANE_CODE_FLAGS} ${arg_FLAGS})
  foreach(folder IN LISTS Qt6Widgets_INCLUDE_DIRS Qt6Gui_INCLUDE_DIRS Qt6Core_INCLUDE_DIRS)
    if(NOT folder MATCHES "^\\$<")
      list(APPEND flags "-isystem${folder}")
    endif()
  endforeach()

  string(SHA1 hash "${text};${CMAKE_CXX_COMPILER};${CMAKE_CXX_COMPILER_VERSION};${Qt6_VERSION};${flags}")
  set(folder "${CORVANE_PCH_CACHE}/${hash}")
  set(pch "${folder}/${name}.pch")

  file(MAKE_DIRECTORY "${folder}")
  file(LOCK "${folder}" DIRECTORY GUARD FUNCTION)
  # The compiler refuses the file once a system header in it has been upgraded, so ask it before trusting the file.
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} ${flags} -include-pch "${pch}" -fsyntax-only -x c++ /dev/null
                  RESULT_VARIABLE unusable OUTPUT_QUIET ERROR_QUIET)
  if(unusable)
    message(STATUS "Precompiling the ${name} header")
    file(WRITE "${folder}/${name}.h" "${text}")
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} ${flags} -fpch-instantiate-templates -Xclang -fno-pch-timestamp
                            -x c++-header "${folder}/${name}.h" -o "${pch}" COMMAND_ERROR_IS_FATAL ANY)
  endif()

  add_library(pch_${name} INTERFACE)
  target_compile_options(pch_${name} INTERFACE ${arg_FLAGS} "SHELL:-include-pch \"${pch}\"")
endfunction()

corvane_precompiled_header(core HEADERS core.h)
corvane_precompiled_header(widgets HEADERS core.h widgets.h)
if(BUILD_TESTING)
  # Optimising assertion macros takes far longer than it ever saves.
  corvane_precompiled_header(tests HEADERS core.h widgets.h tests.h FLAGS -O0 -DGTEST_HAS_PTHREAD=1)
endif()
