# Prints the tests that skipped in the last run of the suite, with their reasons:
#   cmake -DDIR=<build>/Testing/skipped -P cmake/SkippedTests.cmake
# Each test program writes <program>.txt there (one "Suite.Name: reason" line per skipped
# test) when the variable TARVIK_SKIP_REPORT names the file, as ctest sets it.
if(NOT DIR)
  message(FATAL_ERROR "usage: cmake -DDIR=<folder of the skip reports> -P SkippedTests.cmake")
endif()
file(GLOB _reports ${DIR}/*.txt)
list(SORT _reports)
set(_count 0)
set(_text "")
foreach(_report ${_reports})
  get_filename_component(_program ${_report} NAME_WE)
  file(STRINGS ${_report} _lines)
  foreach(_line ${_lines})
    math(EXPR _count "${_count} + 1")
    string(APPEND _text "  ${_program}: ${_line}\n")
  endforeach()
endforeach()
if(_count EQUAL 0)
  message("Skipped tests: none")
else()
  message("Skipped tests: ${_count}\n${_text}")
endif()
