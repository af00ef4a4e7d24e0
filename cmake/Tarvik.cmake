# Helpers shared by every folder of the suite.
#
# Each folder is one static library made from the folder's own *.cpp files (not its
# subfolders, which are libraries of their own); main.cpp is left for the program.
# Libraries without windows are made with tarvik_core_library: they may link the
# framework's core and Qt Core/Gui/Network, never Qt Widgets or the framework's GUI
# part, nor include a header of a library with windows or of Qt Widgets; the
# configure step refuses one that does (tarvik_check_core_libraries).

include(${CMAKE_CURRENT_LIST_DIR}/TarvikLayering.cmake)

set_property(GLOBAL PROPERTY TARVIK_CORE_LIBRARIES "")
set_property(GLOBAL PROPERTY TARVIK_GUI_DIRS "")

# Compile options of our libraries, programs and tools: warnings are errors (TARVIK_WERROR), an
# unused parameter always (it has hidden a value that was meant to be passed on).
set(TARVIK_PRODUCT_OPTIONS -Werror=unused-parameter)
if(TARVIK_WERROR)
  list(APPEND TARVIK_PRODUCT_OPTIONS -Werror)
endif()
# The test files are compiled in batches (UNITY_BUILD), where each file is an included one: gcc
# then takes a test fixture in an anonymous namespace, as base of a test class outside it, for
# a header's type with two definitions. In a test file it has one.
set(TARVIK_TEST_OPTIONS $<$<CONFIG:Release,RelWithDebInfo>:-O0 -g1>)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND TARVIK_UNITY_TESTS)
  list(APPEND TARVIK_TEST_OPTIONS -Wno-subobject-linkage)
endif()
# clang writes the headers' times into a precompiled header unless told not to; ccache needs it
# without them.
if(TARVIK_PCH AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  add_compile_options("SHELL:-Xclang -fno-pch-timestamp")
endif()

# _tarvik_shared_pch(TARGET KIND): TARGET reuses the precompiled header of its kind (core, gui,
# tests), made on first use by a small target of its own with the same compile options as its
# users (the header is valid only for the optimisation and code options it was made with).
function(_tarvik_shared_pch target kind)
  if(NOT TARVIK_PCH)
    return()
  endif()
  set(_pch tarvik_pch_${kind})
  if(NOT TARGET ${_pch})
    if(kind STREQUAL "core")
      set(_headers <QtCore>)
      set(_libs Qt6::Core)
      set(_options ${TARVIK_PRODUCT_OPTIONS})
    elseif(kind STREQUAL "gui")
      set(_headers <QtWidgets>)
      set(_libs Qt6::Widgets)
      set(_options ${TARVIK_PRODUCT_OPTIONS})
    else()
      set(_headers <QtWidgets> <gtest/gtest.h>)
      set(_libs Qt6::Widgets GTest::gtest)
      set(_options ${TARVIK_TEST_OPTIONS})
    endif()
    set(_src ${CMAKE_BINARY_DIR}/pch/${_pch}.cpp)
    if(NOT EXISTS ${_src})
      file(WRITE ${_src} "// Compiles the shared precompiled header.\n")
    endif()
    add_library(${_pch} OBJECT ${_src})
    target_link_libraries(${_pch} PRIVATE ${_libs})
    target_compile_options(${_pch} PRIVATE ${_options})
    set_target_properties(${_pch} PROPERTIES AUTOMOC OFF)
    target_precompile_headers(${_pch} PRIVATE ${_headers})
  endif()
  target_precompile_headers(${target} REUSE_FROM ${_pch})
endfunction()

function(_tarvik_library name dir kind)
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_SOURCE_DIR}/${dir}/*.h)
  list(FILTER _src EXCLUDE REGEX "/main\\.cpp$")
  set_property(GLOBAL PROPERTY TARVIK_SOURCES_${name} ${_src})
  set(_cpp ${_src})
  list(FILTER _cpp INCLUDE REGEX "\\.cpp$")
  if(_cpp)
    add_library(${name} STATIC ${_src})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARGN})
    target_compile_options(${name} PRIVATE ${TARVIK_PRODUCT_OPTIONS})
    _tarvik_shared_pch(${name} ${kind})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARGN})
  endif()
endfunction()

# tarvik_core_library(NAME DIR DEPS...): a library without windows.
function(tarvik_core_library name dir)
  _tarvik_library(${name} ${dir} core ${ARGN})
  set_property(GLOBAL APPEND PROPERTY TARVIK_CORE_LIBRARIES ${name})
endfunction()

# tarvik_gui_library(NAME DIR DEPS...): a library with windows.
function(tarvik_gui_library name dir)
  _tarvik_library(${name} ${dir} gui ${ARGN})
  set_property(GLOBAL APPEND PROPERTY TARVIK_GUI_DIRS ${dir})
endfunction()

# tarvik_program(NAME MAIN LIBS...)
function(tarvik_program name main)
  if(EXISTS ${CMAKE_SOURCE_DIR}/${main})
    add_executable(${name} ${main})
    target_link_libraries(${name} PRIVATE ${ARGN})
    target_compile_options(${name} PRIVATE ${TARVIK_PRODUCT_OPTIONS})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
  endif()
endfunction()

# Everything a target links, directly or through other targets.
function(_tarvik_link_closure target out)
  set(_seen)
  set(_todo ${target})
  while(_todo)
    list(POP_FRONT _todo _t)
    if(NOT TARGET ${_t} OR _t IN_LIST _seen)
      continue()
    endif()
    list(APPEND _seen ${_t})
    get_target_property(_type ${_t} TYPE)
    set(_deps)
    if(NOT _type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(_d ${_t} LINK_LIBRARIES)
      if(_d)
        list(APPEND _deps ${_d})
      endif()
    endif()
    get_target_property(_i ${_t} INTERFACE_LINK_LIBRARIES)
    if(_i)
      list(APPEND _deps ${_i})
    endif()
    list(APPEND _todo ${_deps})
  endwhile()
  set(${out} ${_seen} PARENT_SCOPE)
endfunction()

# Qt's QtWidgets include folder, for telling its headers apart; empty without Qt Widgets.
function(_tarvik_widgets_dir out)
  set(_dir)
  if(TARGET Qt6::Widgets)
    get_target_property(_incs Qt6::Widgets INTERFACE_INCLUDE_DIRECTORIES)
    foreach(_inc IN LISTS _incs)
      if(_inc MATCHES "/QtWidgets$")
        set(_dir ${_inc})
      endif()
    endforeach()
  endif()
  set(${out} ${_dir} PARENT_SCOPE)
endfunction()

# Refuses a library without windows that links Qt Widgets or the framework's GUI part,
# or whose sources include a header of a library with windows or of Qt Widgets.
function(tarvik_check_core_libraries)
  get_property(_libs GLOBAL PROPERTY TARVIK_CORE_LIBRARIES)
  get_property(_gui_dirs GLOBAL PROPERTY TARVIK_GUI_DIRS)
  _tarvik_widgets_dir(_widgets)
  foreach(_lib ${_libs})
    _tarvik_link_closure(${_lib} _closure)
    foreach(_forbidden Qt6::Widgets Qt::Widgets framework_gui)
      if(_forbidden IN_LIST _closure)
        message(FATAL_ERROR "${_lib} has no windows but links ${_forbidden}")
      endif()
    endforeach()
    get_property(_src GLOBAL PROPERTY TARVIK_SOURCES_${_lib})
    tarvik_gui_includes(_found FILES ${_src} GUI_DIRS ${_gui_dirs} WIDGETS_DIR "${_widgets}")
    if(_found)
      list(JOIN _found "\n  " _text)
      string(APPEND _refused "${_lib} has no windows but includes window headers:\n  ${_text}\n")
    endif()
  endforeach()
  if(_refused)
    message(FATAL_ERROR "${_refused}")
  endif()
endfunction()

# Seconds a test may run (sanitizer builds run slower).
set(TARVIK_TEST_TIMEOUT 900 CACHE STRING "Time-out of one test program in seconds")

# tarvik_tests(NAME DIR LIBS...): one GoogleTest executable from tests/DIR/*.cpp.
function(tarvik_tests name dir)
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${dir}/*.cpp)
  if(NOT _src)
    return()
  endif()
  add_executable(${name} ${_src})
  target_link_libraries(${name} PRIVATE testsupport ${ARGN})
  # Test sources are half of the build and run little of their own code: compiled without
  # optimisation and with line tables only, they build in half the time. The code under
  # test keeps its optimised build.
  target_compile_options(${name} PRIVATE ${TARVIK_TEST_OPTIONS})
  _tarvik_shared_pch(${name} tests)
  # Most of a test file's compile time is spent reading Qt and GoogleTest headers: compiled
  # in batches, they read them once per batch. A file whose file-local helpers share a name
  # with another file's is kept out of the batches (tests/CMakeLists.txt).
  if(TARVIK_UNITY_TESTS)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
  endif()
  # The test main supplies TARVIK_RESOURCES, TARVIK_TEST_DATA and TARVIK_BUILD.
  # One ctest test per executable: its cases run in one process in a new random order each
  # time (the test main prints the seed; --gtest_random_seed=N repeats an order), and only
  # the failures are printed in full.
  # Skipped cases go to Testing/skipped/<program>.txt with their reasons; `make test` prints
  # them after the run (cmake/SkippedTests.cmake).
  add_test(NAME ${name} COMMAND ${name} --gtest_shuffle --gtest_brief=1)
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TARVIK_SKIP_REPORT=${CMAKE_BINARY_DIR}/Testing/skipped/${name}.txt"
    TIMEOUT ${TARVIK_TEST_TIMEOUT})
endfunction()
