# The shapes that our targets come in. Sources are found by glob, so adding a file needs no change here.

# corvane_add_library(<target> <SHARED|STATIC|MODULE|OBJECT> [WIDGETS|NO_QT] [FOLDER <sources> | SOURCES <files>...]
#                     [OUTPUT_NAME <name>] [PUBLIC <libraries>...] [PRIVATE <libraries>...])
# WIDGETS chooses the precompiled header with QtWidgets in it. NO_QT does without one, and without Qt.
function(corvane_add_library target kind)
  cmake_parse_arguments(PARSE_ARGV 2 arg "WIDGETS;NO_QT" "FOLDER;OUTPUT_NAME" "SOURCES;PUBLIC;PRIVATE")
  if(NOT arg_FOLDER)
    set(arg_FOLDER "${CMAKE_CURRENT_SOURCE_DIR}")
  endif()
  if(arg_SOURCES)
    set(sources ${arg_SOURCES})
  else()
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${arg_FOLDER}/*.cpp")
  endif()

  add_library(${target} ${kind} ${sources})
  target_link_libraries(${target} PUBLIC ${arg_PUBLIC} PRIVATE ${arg_PRIVATE})
  if(arg_WIDGETS)
    target_link_libraries(${target} PUBLIC Qt6::Widgets PRIVATE pch_widgets)
  elseif(NOT arg_NO_QT)
    target_link_libraries(${target} PRIVATE pch_core)
  endif()

  if(arg_OUTPUT_NAME)
    set_target_properties(${target} PROPERTIES OUTPUT_NAME ${arg_OUTPUT_NAME})
  endif()
  if(kind MATCHES "SHARED|MODULE")
    corvane_add_version_block(${target})
    install(TARGETS ${target} LIBRARY DESTINATION lib)
  endif()
endfunction()

# corvane_add_version_block(<target>)
# Gives a program or shared library the project's version in a section of its file, where the diagnostics report finds
# it.
set(CORVANE_BUILD_NUMBER 0 CACHE STRING "The fourth number of the version that programs and libraries carry")
configure_file("${CMAKE_CURRENT_LIST_DIR}/version_block.cpp.in" "${PROJECT_BINARY_DIR}/version_block.cpp" @ONLY)
function(corvane_add_version_block target)
  target_sources(${target} PRIVATE "${PROJECT_BINARY_DIR}/version_block.cpp")
endfunction()

# corvane_add_tests(<area> [FOLDER <sources>] [TIMEOUT <seconds>] LINKS <libraries>...)
# Builds <area>_tests. Each test runs in a process of its own and is labelled <area>. A test still running after the
# time-out (120 s unless told) is taken to hang: an area whose tests walk the whole program gives a longer one, which a
# loaded machine's run does not reach.
function(corvane_add_tests area)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "FOLDER;TIMEOUT" "LINKS")
  if(NOT arg_FOLDER)
    set(arg_FOLDER "${CMAKE_CURRENT_SOURCE_DIR}")
  endif()
  if(NOT arg_TIMEOUT)
    set(arg_TIMEOUT 120)
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${arg_FOLDER}/*.cpp")
  # A headless/ folder holds programs of their own, which run without the kit's application object.
  list(FILTER sources EXCLUDE REGEX "/headless/")

  add_executable(${area}_tests ${sources})
  target_link_libraries(${area}_tests PRIVATE ${arg_LINKS} test_support pch_tests)
  set_target_properties(${area}_tests PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}/tests/bin")
  gtest_discover_tests(${area}_tests TEST_PREFIX "${area}." NO_PRETTY_VALUES DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       PROPERTIES LABELS ${area} TIMEOUT ${arg_TIMEOUT})
endfunction()

# Adds each listed folder, in order, that has a CMakeLists.txt.
function(corvane_add_folders)
  foreach(folder IN LISTS ARGN)
    file(GLOB lists CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${folder}/CMakeLists.txt")
    foreach(list IN LISTS lists)
      cmake_path(GET list PARENT_PATH path)
      add_subdirectory("${path}")
    endforeach()
  endforeach()
endfunction()

# The names of the folders directly under `parent` that hold C++ sources.
function(corvane_source_folders result parent)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS RELATIVE "${parent}" "${parent}/*.cpp")
  list(FILTER sources INCLUDE REGEX "/")
  list(TRANSFORM sources REPLACE "/.*" "")
  list(REMOVE_DUPLICATES sources)
  set(${result} ${sources} PARENT_SCOPE)
endfunction()
