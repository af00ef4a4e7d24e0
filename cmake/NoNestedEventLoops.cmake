# Refuses calls that run the event loop inside a handler (DoEvents, processEvents,
# UserCancelled, RigWait) in the logger's sources under ROOT/tarvik: a pause is
# the next step of a sequence on a timer instead (tarvik/rig/StepRunner.h).
# Places that may still make such a call stand in the allow-list with their reason.
#
#   cmake -DROOT=<source folder> -P cmake/NoNestedEventLoops.cmake
cmake_minimum_required(VERSION 3.25)
if(NOT ROOT)
  message(FATAL_ERROR "ROOT is not set")
endif()

# Allowed places, as paths below ROOT; none is needed at present.
set(_allowed)

file(GLOB_RECURSE _files "${ROOT}/tarvik/*.cpp" "${ROOT}/tarvik/*.h")
set(_found)
foreach(_f IN LISTS _files)
  file(RELATIVE_PATH _rel "${ROOT}" "${_f}")
  if(_rel IN_LIST _allowed)
    continue()
  endif()
  file(STRINGS "${_f}" _lines REGEX "(DoEvents|processEvents|UserCancelled|RigWait)[ \t]*\\(")
  foreach(_l IN LISTS _lines)
    if(NOT _l MATCHES "^[ \t]*//")
      string(STRIP "${_l}" _l)
      list(APPEND _found "${_rel}: ${_l}")
    endif()
  endforeach()
endforeach()

if(_found)
  list(JOIN _found "\n  " _text)
  message(FATAL_ERROR "Nested event loops on the logger's paths (use steps on timers):\n  ${_text}")
endif()
message(STATUS "No nested event loops under ${ROOT}/tarvik")
