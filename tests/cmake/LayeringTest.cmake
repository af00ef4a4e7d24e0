# The layering check's include scan on files made for it (cmake -P, run by ctest):
# each include of a header with windows is found, nothing else is.
#   -DSOURCE=<repo> -DWORK=<scratch folder> [-DWIDGETS_DIR=<Qt's QtWidgets folder>]
cmake_minimum_required(VERSION 3.25)
include(${SOURCE}/cmake/TarvikLayering.cmake)

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(_gui_dirs framework/gui tarvik/settings/ui tarvik/mainwindow landlist)

# Per case: file name | its lines | the headers the scan must report (items separated by "&").
set(_cases
  "clean.cpp|#include <QString>&#include \"framework/core/Paths.h\"&#include \"landlist/core/Tables.h\"&#include <gtest/gtest.h>|"
  "gui.h|#include \"framework/gui/Controls.h\"|framework/gui/Controls.h"
  "media.cpp|  #  include \"framework/gui/media/Player.h\"|framework/gui/media/Player.h"
  "settingsui.cpp|#include \"tarvik/settings/ui/WinConfig.h\"&#include \"tarvik/settings/Preferences.h\"|tarvik/settings/ui/WinConfig.h"
  "otherui.cpp|#include \"tarvik/rig/ui/RigWindow.h\"|tarvik/rig/ui/RigWindow.h"
  "mainwindow.cpp|#include \"tarvik/mainwindow/WinMain.h\"&#include \"tarvik/windows/WinNote2.h\"&#include \"tarvik/app/App.h\"|tarvik/mainwindow/WinMain.h&tarvik/windows/WinNote2.h&tarvik/app/App.h"
  "program.cpp|#include \"landlist/WinMain.h\"|landlist/WinMain.h"
  "widgets.cpp|#include <QtWidgets>&#include <QtWidgets/QLabel>&#include <QtCore>|QtWidgets&QtWidgets/QLabel"
)
if(WIDGETS_DIR AND EXISTS ${WIDGETS_DIR}/QComboBox)
  list(APPEND _cases "combo.cpp|#include <QComboBox>&#include <QColor>&#include <qcombobox.h>|QComboBox&qcombobox.h")
else()
  message(STATUS "no QtWidgets folder given: Qt Widgets class headers not tried")
endif()

set(_failed FALSE)
foreach(_case IN LISTS _cases)
  string(REPLACE "|" ";" _parts "${_case}|")
  list(GET _parts 0 _name)
  list(GET _parts 1 _body)
  list(GET _parts 2 _want)
  string(REPLACE "&" "\n" _body "${_body}")
  string(REPLACE "&" ";" _want "${_want}")
  file(WRITE ${WORK}/${_name} "${_body}\nint x;\n")
  tarvik_gui_includes(_found FILES ${WORK}/${_name} GUI_DIRS ${_gui_dirs} WIDGETS_DIR "${WIDGETS_DIR}")
  set(_expected)
  foreach(_inc IN LISTS _want)
    list(APPEND _expected "${WORK}/${_name}: ${_inc}")
  endforeach()
  if(NOT "${_found}" STREQUAL "${_expected}")
    message(SEND_ERROR "${_name}: found [${_found}], expected [${_expected}]")
    set(_failed TRUE)
  endif()
endforeach()

# Several files at once: every offender of every file.
tarvik_gui_includes(_all FILES ${WORK}/clean.cpp ${WORK}/gui.h ${WORK}/program.cpp GUI_DIRS ${_gui_dirs})
list(LENGTH _all _count)
if(NOT _count EQUAL 2)
  message(SEND_ERROR "two files with one window header each: found [${_all}]")
  set(_failed TRUE)
endif()

if(_failed)
  message(FATAL_ERROR "the include scan missed or invented window headers")
endif()
message(STATUS "include scan: ${_count} offenders in three files, as expected")
