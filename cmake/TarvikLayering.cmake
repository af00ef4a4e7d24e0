# The include half of the layering check: which files include a header with windows.
# Works in a project and in script mode (cmake -P), so it can be tried on made-up files.
#
# tarvik_gui_includes(OUT FILES f... GUI_DIRS d... [WIDGETS_DIR dir])
#   OUT is set to one "file: header" entry per include of a GUI header found in the
#   files. A GUI header is one in a folder of GUI_DIRS (repo-relative folders of the
#   libraries with windows), under framework/gui/, a tarvik/<part>/ui/ folder or the
#   logger's main window, tool windows or application, or a Qt Widgets header
#   (<QtWidgets>, <QtWidgets/...>, or a name found in WIDGETS_DIR, Qt's QtWidgets
#   include folder).
function(tarvik_gui_includes out)
  cmake_parse_arguments(PARSE_ARGV 1 _a "" "WIDGETS_DIR" "FILES;GUI_DIRS")
  set(_found)
  foreach(_file IN LISTS _a_FILES)
    file(STRINGS ${_file} _lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    foreach(_line IN LISTS _lines)
      if(NOT _line MATCHES "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"]")
        continue()
      endif()
      set(_inc ${CMAKE_MATCH_1})
      set(_gui FALSE)
      get_filename_component(_dir ${_inc} DIRECTORY)
      if(_dir AND _dir IN_LIST _a_GUI_DIRS)
        set(_gui TRUE)
      elseif(_inc MATCHES "^framework/gui/|^tarvik/[^/]+/ui/|^tarvik/(mainwindow|windows|app)/")
        set(_gui TRUE)
      elseif(_inc MATCHES "^QtWidgets(/|$)")
        set(_gui TRUE)
      elseif(_a_WIDGETS_DIR AND NOT _dir AND EXISTS ${_a_WIDGETS_DIR}/${_inc})
        set(_gui TRUE)
      endif()
      if(_gui)
        list(APPEND _found "${_file}: ${_inc}")
      endif()
    endforeach()
  endforeach()
  set(${out} ${_found} PARENT_SCOPE)
endfunction()
