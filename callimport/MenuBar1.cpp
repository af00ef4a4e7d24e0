/*
 * Builds the two menus on the bar it is given, handing each entry a Kind that tells the framework
 * which standard command it stands for. The entries carry no handlers of their own.
 */
#include "callimport/MenuBar1.h"

#include "framework/gui/Menu.h"

namespace callimport {

namespace MenuBar1 {

namespace {
using Kind = fw::MenuItem::Kind;

void Untitled0(fw::MenuBar &bar) {
    fw::Menu *file = bar.AddMenu("FileMenu", "&File");
    file->Append("FileQuit", "&Quit", "Ctrl+Q", Kind::Quit);
}

void Untitled1(fw::MenuBar &bar) {
    fw::Menu *edit = bar.AddMenu("EditMenu", "&Edit");
    edit->Append("EditUndo", "&Undo", "Ctrl+Z", Kind::EditUndo);
    edit->AppendSeparator("UntitledMenu1");
    edit->Append("EditCut", "Cu&t", "Ctrl+X", Kind::EditCut);
    edit->Append("EditCopy", "&Copy", "Ctrl+C", Kind::EditCopy);
    edit->Append("EditPaste", "&Paste", "Ctrl+V", Kind::EditPaste);
    edit->Append("EditClear", "&Delete", {}, Kind::EditClear);
    edit->AppendSeparator("UntitledMenu0");
    edit->Append("EditSelectAll", "Select &All", "Ctrl+A", Kind::EditSelectAll);
}
} // namespace

void Build(fw::MenuBar &bar) {
    // The File menu stands for both, since the two are added together here; a second call would
    // otherwise append them again.
    if (bar.FindMenu("FileMenu"))
        return;
    Untitled0(bar);
    Untitled1(bar);
}

} // namespace MenuBar1

} // namespace callimport
