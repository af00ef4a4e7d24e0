# Refuses calls that run the event loop inside a handler (DoEvents, processEvents,
# UserCancelled, RigWait, a local QEventLoop) in the sources of the suite: every program
# (tarvik, landlist, ruleforge, callimport, zonelist) and the libraries they share (common,
# framework). A pause is the next step of a sequence on a timer instead
# (tarvik/rig/StepRunner.h); a long run goes in steps on a timer (landlist/WinADIFImport.cpp).
# The places that may still make such a call stand in the exceptions below with their reason.
#
# A modal dialog (message box, file dialog, a window shown with ShowModal) runs such a loop
# too. In the logger, where radios, the keyer, the LAN, the cluster and the modem deliver
# data at any time, a question on a path that receives data is a window-modal box answered
# through a callback (fw::MsgBoxAsync); every modal dialog that remains is listed below with
# the reason it is safe, and one that is not listed fails the check.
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

# The folders whose modal dialogs are listed, and the list: path | text the line holds | reason.
set(_modal_folders tarvik)
set(_operator "a command the operator starts (menu, button, key, a tool window's control): no handler of received data reaches it")
set(_window "a window the operator opens from a menu, modal while it is worked: no handler of received data opens it")
set(_logfile "opening or creating a log, which the operator (or the start-up) asks for: no handler of received data reaches it")
set(_startup "the start-up, once, as the window opens: no handler of received data reaches it, and its answer decides how the start goes on")
set(_edit "saving an edit the operator started (the edit page, the full log): the row is found again by its id when it is written")
set(_frequency "a frequency the operator typed or clicked (call field, band map, spot list): the message ends the handler")
set(_modal
  "tarvik/app/App_Commands.cpp|WinExport::Instance(source).ShowModal()|${_window}"
  "tarvik/app/App_Commands.cpp|fw::Instance<WinAbout>().ShowModal()|${_window}"
  "tarvik/app/App_Commands.cpp|fw::Instance<WinConfig>().ShowModal()|${_window}"
  "tarvik/mainwindow/WinMain_Edit.cpp|MsgBox(\"Date must be written as 'YYYY-MM|${_edit}"
  "tarvik/mainwindow/WinMain_Edit.cpp|MsgBox(\"This QSO is not in the log any m|${_edit}"
  "tarvik/mainwindow/WinMain_Edit.cpp|MsgBox(\"This logfile may not be compatib|${_edit}"
  "tarvik/mainwindow/WinMain_Edit.cpp|MsgBox(w.error)|${_edit}"
  "tarvik/mainwindow/WinMain_Qtc.cpp|WinQTCin::Open(StationCall(*this)).ShowM|${_operator}"
  "tarvik/mainwindow/WinMain_Qtc.cpp|WinQTCout::Open(StationCall(*this)).Show|${_operator}"
  "tarvik/mainwindow/WinMain_Startup.cpp|MsgBox(UnreadablePreferencesMessage(Pref|${_startup}"
  "tarvik/mainwindow/WinMain_Startup.cpp|MsgBox(\"'Callvault.rsd' not found!\\nCall|${_startup}"
  "tarvik/mainwindow/WinMain_Startup.cpp|MsgBox(\"Log not found!\\nDo you want to |${_startup}"
  "tarvik/mainwindow/WinMain_Startup.cpp|fw::Instance<WinNewFile>().ShowModal()|${_startup}"
  "tarvik/mainwindow/WinMain_Startup.cpp|config.ShowModal()|${_startup}"
  "tarvik/mainwindow/WinMain_Entry.cpp|MsgBox(\"Out of band \")|${_frequency}"
  "tarvik/mainwindow/WinMain_LogFiles.cpp|fw::Instance<WinNewFile>().ShowModal()|${_logfile}"
  "tarvik/mainwindow/WinMain_LogFiles.cpp|GetOpenFile(QString(), {}, {}, fw::FileUse::Database)|${_logfile}"
  "tarvik/mainwindow/WinMain_LogFiles.cpp|MsgBox(\"No Database File!\\n\" +|${_logfile}"
  "tarvik/mainwindow/WinMain_LogFiles.cpp|MsgBox(\"Wrong Database File!\")|${_logfile}"
  "tarvik/mainwindow/WinMain_LogFiles.cpp|MsgBox(\"No Tarvik Logfile!\")|${_logfile}"
  "tarvik/mainwindow/WinMain_LogFiles.cpp|MsgBox(problem)|${_logfile}"
  "tarvik/mainwindow/WinMain_LogFiles.cpp|MsgBox(prefs.errorMessage.isEmpty() ? QS|${_logfile}"
  "tarvik/mainwindow/WinMain_LogSetup.cpp|MsgBox(m.text)|${_logfile}"
  "tarvik/mainwindow/WinMain_LogSetup.cpp|MsgBox(prefs.Message())|${_logfile}"
  "tarvik/mainwindow/WinMain_LogSetup.cpp|MsgBox(\"Plugin Name not found\")|${_logfile}"
  "tarvik/mainwindow/WinMain_Menus.cpp|WinExport::Instance(source).ShowModal()|${_window}"
  "tarvik/mainwindow/WinMain_Menus.cpp|MsgBox(QStringLiteral(\"You have to open/|${_operator}"
  "tarvik/mainwindow/WinMain_Menus.cpp|WinImport::Instance(context, &host).Show|${_operator}"
  "tarvik/mainwindow/WinMain_Save.cpp|MsgBox(logging::QuestionText(q), fw::Msg|${_edit}"
  "tarvik/mainwindow/WinMain_LogList.cpp|MsgBox(QStringLiteral(\"Do you really wan|${_operator}"
  "tarvik/mainwindow/WinMain_LogList.cpp|MsgBox(d.error)|${_operator}"
  "tarvik/settings/ui/WinConfig_Ports.cpp|MsgBox(h.message)|${_operator}"
  "tarvik/settings/ui/WinConfig_Save.cpp|MsgBox(r.message)|${_operator}"
  "tarvik/settings/ui/WinConfig_Save.cpp|MsgBox(QStringLiteral(\"Can't save the pr|${_operator}"
  "tarvik/settings/ui/WinConfig_Save.cpp|MsgBox(QStringLiteral(\"You have to open/|${_operator}"
  "tarvik/settings/ui/WinConfig_Station.cpp|MsgBox(QString::fromLatin1(message))|${_operator}"
  "tarvik/settings/ui/WinConfig_Station.cpp|MsgBox(QStringLiteral(\"Locator is invali|${_operator}"
  "tarvik/settings/ui/WinConfig_Load.cpp|MsgBox(QStringLiteral(\"Plugin.file is NI|${_operator}"
  "tarvik/settings/ui/WinConfig_Keyer.cpp|GetOpenFile(QStringLiteral(\"Voice file\")|${_operator}"
  "tarvik/windows/DBModul_Dialogs.cpp|GetSaveFile(QString(), \"Log\")|${_logfile}"
  "tarvik/windows/DBModul_Dialogs.cpp|MsgBox(\"The log \\\"\" + name + \"|${_logfile}"
  "tarvik/windows/DBModul_Dialogs.cpp|MsgBox(\"\\\"\" + name + \"\\\" is a f|${_logfile}"
  "tarvik/windows/DBModul_Dialogs.cpp|MsgBox(\"\\\"\" + name + \"\\\" alread|${_logfile}"
  "tarvik/windows/DBModul_Dialogs.cpp|MsgBox(problem.isEmpty() ? QStringLitera|${_logfile}"
  "tarvik/windows/DBModul_Dialogs.cpp|MsgBox(held)|${_logfile}"
  "tarvik/windows/WinMK.cpp|MsgBox(*problem)|${_operator}"
  "tarvik/windows/WinQTCout.cpp|MsgBox(QStringLiteral(\"The sent QTC seri|${_operator}"
  "tarvik/windows/WinQTCout.cpp|MsgBox(QStringLiteral(\"You have to open/|${_operator}"
  "tarvik/windows/WinQTCout.cpp|MsgBox(QStringLiteral(\"The QTC series wa|${_operator}"
  "tarvik/windows/WinLog_List.cpp|MsgBox(error)|${_operator}"
  "tarvik/windows/WinK3.cpp|MsgBox(problem)|${_operator}"
  "tarvik/windows/WinK3.cpp|MsgBox(message)|${_operator}"
  "tarvik/windows/WinNewFile.cpp|MsgBox(read.messages.front().text + QStr|${_logfile}"
  "tarvik/windows/WinNewFile.cpp|MsgBox(\"Locator is invalid !\")|${_logfile}"
  "tarvik/windows/WinLog.cpp|MsgBox(error)|${_operator}"
  "tarvik/windows/WinGrayLineSlot.cpp|MsgBox(QStringLiteral(\"No sunrise/sunset|${_operator}"
  "tarvik/windows/WinLocator.cpp|MsgBox(RangeMessage(north))|${_operator}"
  "tarvik/windows/WinLocator.cpp|MsgBox(fieldBad && field > 0 ? QStringLi|${_operator}"
  "tarvik/windows/WinUSStates.cpp|MsgBox(QStringLiteral(\"Can't open 'US_St|${_operator}"
  "tarvik/windows/WinLanDialogs.cpp|slot->ShowModal()|${_window}"
  "tarvik/windows/WinLanDialogs.cpp|MsgBox(QStringLiteral(\"Logs are already|${_operator}"
  "tarvik/windows/WinLanDialogs.cpp|MsgBox(QStringLiteral(\"Open a log first:|${_operator}"
  "tarvik/windows/WinLanDialogs.cpp|MsgBox(QStringLiteral(\"A request to the|${_operator}"
  "tarvik/windows/WinLanDialogs.cpp|MsgBox(QStringLiteral(\"All sync data wil|${_operator}"
  "tarvik/windows/WinLog_Edit.cpp|MsgBox(QStringLiteral(\"Date must be writ|${_edit}"
  "tarvik/windows/WinLog_Edit.cpp|MsgBox(QStringLiteral(\"This QSO is not i|${_edit}"
  "tarvik/windows/WinLog_Edit.cpp|MsgBox(QStringLiteral(\"This logfile may|${_edit}"
  "tarvik/windows/WinLog_Edit.cpp|MsgBox(w.error)|${_edit}"
  "tarvik/windows/WinQTCs.cpp|MsgBox(error)|${_operator}"
  "tarvik/windows/WinQTCs.cpp|MsgBox(QStringLiteral(\"The QTC was not s|${_operator}"
  "tarvik/windows/WinQTCs.cpp|MsgBox(QStringLiteral(\"Do you really wan|${_operator}"
  "tarvik/windows/WinQTCs.cpp|MsgBox(QStringLiteral(\"The QTC was not d|${_operator}"
  "tarvik/windows/WinSTF.cpp|MsgBox(text)|${_operator}"
  "tarvik/windows/WinSTF.cpp|MsgBox(note)|${_operator}"
  "tarvik/windows/WinSTF.cpp|GetSaveFile(QStringLiteral(\"Save STF log|${_operator}"
  "tarvik/windows/WinSTF.cpp|GetSaveFile(QStringLiteral(\"Save STF log|${_operator}"
  "tarvik/windows/WinSTF.cpp|MsgBox(QStringLiteral(\"These files exist|${_operator}"
  "tarvik/windows/WinNote.cpp|slot->ShowModal()|${_window}"
  "tarvik/windows/WinK3Config.cpp|slot->ShowModal()|${_window}"
  "tarvik/windows/WinK3Config.cpp|MsgBox(QStringLiteral(\"The K3 macros cou|${_operator}"
  "tarvik/windows/WinExport.cpp|MsgBox(QStringLiteral(\"The export is not|${_operator}"
  "tarvik/windows/WinExport.cpp|GetSaveFile(title, suggested, filter)|${_operator}"
  "tarvik/windows/WinExport.cpp|MsgBox(problem)|${_operator}"
  "tarvik/windows/WinExport.cpp|WinCabrillo::Instance(SourceForForms()).|${_operator}"
  "tarvik/windows/WinExport.cpp|WinSTF::Instance(SourceForForms()).ShowM|${_operator}"
  "tarvik/windows/WinNewFile_Okay.cpp|MsgBox(*refusal)|${_logfile}"
  "tarvik/windows/WinNewFile_Okay.cpp|MsgBox(\"No call given !\")|${_logfile}"
  "tarvik/windows/WinNewFile_Okay.cpp|MsgBox(*own)|${_logfile}"
  "tarvik/windows/WinNewFile_Okay.cpp|MsgBox(*state)|${_logfile}"
  "tarvik/windows/WinNewFile_Okay.cpp|MsgBox(prefs.errorMessage.isEmpty() ? QS|${_logfile}"
  "tarvik/windows/WinNewFile_Okay.cpp|MsgBox(read.messages.empty() ? QStringLi|${_logfile}"
  "tarvik/windows/WinCabrillo_Events.cpp|MsgBox(text)|${_operator}"
  "tarvik/windows/WinCabrillo_Events.cpp|MsgBox(text.note)|${_operator}"
  "tarvik/windows/WinCabrillo_Events.cpp|GetSaveFile(QStringLiteral(\"Save Cabrill|${_operator}"
  "tarvik/windows/WinCabrillo_Events.cpp|GetSaveFile(QStringLiteral(\"Save Score S|${_operator}"
  "tarvik/windows/WinImport.cpp|GetOpenFile(QStringLiteral(\"Import ADIF|${_operator}"
  "tarvik/windows/WinImport.cpp|MsgBox(QStringLiteral(\"The file could no|${_operator}"
  "tarvik/windows/WinImport.cpp|GetOpenFile(QStringLiteral(\"Import anoth|${_operator}"
  "tarvik/windows/WinImport.cpp|MsgBox(QStringLiteral(\"No database selec|${_operator}"
  "tarvik/windows/WinImport.cpp|MsgBox(QStringLiteral(\"This is not a Tar|${_operator}"
  "tarvik/windows/WinImport.cpp|MsgBox(QStringLiteral(\"Wrong Contest \"))|${_operator}"
  "tarvik/windows/WinImport.cpp|box.ShowModal()|${_operator}"
  "tarvik/windows/WinQTCin.cpp|MsgBox(QStringLiteral(\"The QTC series is|${_operator}"
  "tarvik/windows/WinQTCin.cpp|MsgBox(QStringLiteral(\"You have to open/|${_operator}"
  "tarvik/windows/WinQTCin.cpp|MsgBox(QStringLiteral(\"The QTC series wa|${_operator}"
)

# Lines are read whole; ";", "[" and "]" stand in for themselves only after the split.
set(_calls "(DoEvents|processEvents|UserCancelled|RigWait)[ \t]*\\(|QEventLoop[ \t]+[A-Za-z_][A-Za-z0-9_]*[ \t]*(<semicolon>|[({])")
set(_modal_call "(^|[^A-Za-z0-9_])(MsgBox|GetOpenFile|GetSaveFile|SelectFolder|ShowModal)[ \t]*\\(")
set(_found "")
set(_modal_found "")
set(_used)
set(_modal_used)
foreach(_folder IN LISTS FOLDERS)
  list(FIND _modal_folders "${_folder}" _modal_here)
  file(GLOB_RECURSE _files "${ROOT}/${_folder}/*.cpp" "${ROOT}/${_folder}/*.h")
  foreach(_f IN LISTS _files)
    file(RELATIVE_PATH _rel "${ROOT}" "${_f}")
    file(READ "${_f}" _content)
    string(REPLACE ";" "<semicolon>" _content "${_content}")
    string(REPLACE "[" "<lbracket>" _content "${_content}")
    string(REPLACE "]" "<rbracket>" _content "${_content}")
    string(REPLACE "\n" ";" _lines "${_content}")
    foreach(_l IN LISTS _lines)
      if(_l MATCHES "^[ \t]*//")
        continue()
      endif()
      set(_modal_line FALSE)
      if(_modal_here GREATER_EQUAL 0 AND _l MATCHES "${_modal_call}")
        set(_modal_line TRUE)
      endif()
      if(NOT _l MATCHES "${_calls}" AND NOT _modal_line)
        continue()
      endif()
      string(STRIP "${_l}" _l)
      string(REPLACE "<semicolon>" ";" _l "${_l}")
      string(REPLACE "<lbracket>" "[" _l "${_l}")
      string(REPLACE "<rbracket>" "]" _l "${_l}")
      if(_modal_line)
        set(_listed FALSE)
        foreach(_e IN LISTS _modal)
          string(REGEX MATCH "^([^|]*)\\|([^|]*)\\|" _m "${_e}")
          string(FIND "${_l}" "${CMAKE_MATCH_2}" _at)
          if(_rel STREQUAL CMAKE_MATCH_1 AND _at GREATER_EQUAL 0)
            set(_listed TRUE)
            list(APPEND _modal_used "${_e}")
          endif()
        endforeach()
        if(NOT _listed)
          string(APPEND _modal_found "\n  ${_rel}: ${_l}")
        endif()
        if(NOT _l MATCHES "${_calls}")
          continue()
        endif()
      endif()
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

set(_problems "")
if(_found)
  string(APPEND _problems "Nested event loops in handlers (use steps on timers):${_found}\n")
endif()
if(_modal_found)
  string(APPEND _problems "Modal dialogs that are not listed (ask with fw::MsgBoxAsync where data may arrive, or list the dialog with the reason it is safe in cmake/NoNestedEventLoops.cmake):${_modal_found}\n")
endif()
if(_problems)
  message(FATAL_ERROR "${_problems}")
endif()
list(REMOVE_DUPLICATES _used)
foreach(_e IN LISTS _used)
  string(REGEX MATCH "^([^|]*)\\|[^|]*\\|(.*)$" _m "${_e}")
  message(STATUS "allowed: ${CMAKE_MATCH_1}: ${CMAKE_MATCH_2}")
endforeach()
list(REMOVE_DUPLICATES _modal_used)
foreach(_e IN LISTS _modal_used)
  string(REGEX MATCH "^([^|]*)\\|([^|]*)\\|(.*)$" _m "${_e}")
  message(STATUS "modal: ${CMAKE_MATCH_1}: ${CMAKE_MATCH_2} -- ${CMAKE_MATCH_3}")
endforeach()
foreach(_e IN LISTS _modal)
  string(REGEX MATCH "^([^|]*)\\|([^|]*)\\|" _m "${_e}")
  list(FIND FOLDERS "tarvik" _logger)
  if(_logger GREATER_EQUAL 0 AND NOT _e IN_LIST _modal_used)
    message(STATUS "listed but not found (take it off the list): ${CMAKE_MATCH_1}: ${CMAKE_MATCH_2}")
  endif()
endforeach()
list(JOIN FOLDERS ", " _where)
message(STATUS "No nested event loops under ${ROOT} in ${_where}")
