# Runs each benchmark of one program in a process of its own, once the disk has written what the work before it left,
# so that each finds the machine as it would alone: a benchmark that follows another in the same process meets the
# heap and the caches that the other left, and one that follows a program that wrote a large job meets its writeback.
# Each leaves <stem>.<n>.json.
#   cmake -DPROGRAM=<benchmark program> -DSTEM=<path without extension> -P run_benchmark.cmake
cmake_minimum_required(VERSION 3.25)
file(GLOB stale "${STEM}.*.json")
if(stale)
  file(REMOVE ${stale})
endif()

execute_process(COMMAND "${PROGRAM}" --benchmark_list_tests OUTPUT_VARIABLE listed RESULT_VARIABLE listing)
if(NOT listing EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} could not list its benchmarks")
endif()
string(STRIP "${listed}" listed)
string(REPLACE "\n" ";" names "${listed}")

set(index 0)
foreach(name IN LISTS names)
  string(REGEX REPLACE "([][.*+?^$(){}|\\\\])" "\\\\\\1" pattern "${name}")
  execute_process(COMMAND sync)
  execute_process(COMMAND "${PROGRAM}" "--benchmark_filter=^${pattern}$" "--benchmark_out=${STEM}.${index}.json"
                          --benchmark_out_format=json RESULT_VARIABLE result)
  if(NOT result EQUAL 0 OR NOT EXISTS "${STEM}.${index}.json")
    message(FATAL_ERROR "${name} did not finish: ${result}")
  endif()
  math(EXPR index "${index} + 1")
endforeach()
