# Refuses calls that run the event loop inside a handler (DoEvents, processEvents,
# UserCancelled, RigWait, a local QEventLoop) in the sources of the suite: every program
# (tarvik, landlist, ruleforge, callimport, zonelist) and the libraries they share (common,
# framework). A pause is the next step of a sequence on a timer instead
# (tarvik/rig/StepRunner.h); a long run goes in steps on a timer (landlist/WinADIFImport.cpp).
# The places that may still make such a call stand in the exceptions below with their reason.
#
#   cmake -DROOT=<source folder> [-DFOLDERS=<folder>[;<folder>...]] -P cmake/NoNestedEventLoops.cmake
cmake_minimum_required(VERSION 3.25)
if(NOT ROOT)
  message(FATAL_ERROR "ROOT is not set")
endif()
if(NOT FOLDERS)
  set(FOLDERS tarvik landlist ruleforge callimport zonelist common framework)
endif()

# Exceptions: path below ROOT | text the line holds ("" for the whole file) | reason.
set(_exceptions
  "framework/core/EventLoop.h||declares DoEvents, with which the tests let queued events run (no program calls it)"
  "framework/core/EventLoop.cpp||defines DoEvents (see EventLoop.h)"
  "framework/gui/Events.h|bool UserCancelled()|declares UserCancelled, which no program calls"
  "framework/gui/Events.cpp||defines UserCancelled (see Events.h)"
  "framework/gui/Window.cpp|QEventLoop loop|ShowModal: a modal window holds its caller until the operator closes it, as a message box does"
)

# Lines are read whole; ";", "[" and "]" stand in for themselves only after the split.
set(_calls "(DoEvents|processEvents|UserCancelled|RigWait)[ \t]*\\(|QEventLoop[ \t]+[A-Za-z_][A-Za-z0-9_]*[ \t]*(<semicolon>|[({])")
set(_found "")
set(_used)
foreach(_folder IN LISTS FOLDERS)
  file(GLOB_RECURSE _files "${ROOT}/${_folder}/*.cpp" "${ROOT}/${_folder}/*.h")
  foreach(_f IN LISTS _files)
    file(RELATIVE_PATH _rel "${ROOT}" "${_f}")
    file(READ "${_f}" _content)
    string(REPLACE ";" "<semicolon>" _content "${_content}")
    string(REPLACE "[" "<lbracket>" _content "${_content}")
    string(REPLACE "]" "<rbracket>" _content "${_content}")
    string(REPLACE "\n" ";" _lines "${_content}")
    foreach(_l IN LISTS _lines)
      if(NOT _l MATCHES "${_calls}" OR _l MATCHES "^[ \t]*//")
        continue()
      endif()
      string(STRIP "${_l}" _l)
      string(REPLACE "<semicolon>" ";" _l "${_l}")
      string(REPLACE "<lbracket>" "[" _l "${_l}")
      string(REPLACE "<rbracket>" "]" _l "${_l}")
      set(_allowed FALSE)
      foreach(_e IN LISTS _exceptions)
        string(REGEX MATCH "^([^|]*)\\|([^|]*)\\|" _m "${_e}")
        set(_path "${CMAKE_MATCH_1}")
        set(_text "${CMAKE_MATCH_2}")
        string(FIND "${_l}" "${_text}" _at)
        if(_rel STREQUAL _path AND _at GREATER_EQUAL 0)
          set(_allowed TRUE)
          list(APPEND _used "${_e}")
        endif()
      endforeach()
      if(NOT _allowed)
        string(APPEND _found "\n  ${_rel}: ${_l}")
      endif()
    endforeach()
  endforeach()
endforeach()

if(_found)
  message(FATAL_ERROR "Nested event loops in handlers (use steps on timers):${_found}")
endif()
list(REMOVE_DUPLICATES _used)
foreach(_e IN LISTS _used)
  string(REGEX MATCH "^([^|]*)\\|[^|]*\\|(.*)$" _m "${_e}")
  message(STATUS "allowed: ${CMAKE_MATCH_1}: ${CMAKE_MATCH_2}")
endforeach()
list(JOIN FOLDERS ", " _where)
message(STATUS "No nested event loops under ${ROOT} in ${_where}")
