#include "callimport/MenuBar1.h"

#include "framework/gui/Menu.h"

namespace callimport {

namespace MenuBar1 {

namespace {
using Kind = fw::MenuItem::Kind;

void Untitled0(fw::MenuBar &bar) {
    fw::Menu *file = bar.AddMenu("FileMenu", "&File");
    file->Append("FileQuit", "&Quit", "Cmd+Q", Kind::Quit);
}

void Untitled1(fw::MenuBar &bar) {
    fw::Menu *edit = bar.AddMenu("EditMenu", "&Edit");
    edit->Append("EditUndo", "&Undo", "Cmd+Z", Kind::EditUndo);
    edit->AppendSeparator("UntitledMenu1");
    edit->Append("EditCut", "Cu&t", "Cmd+X", Kind::EditCut);
    edit->Append("EditCopy", "&Copy", "Cmd+C", Kind::EditCopy);
    edit->Append("EditPaste", "&Paste", "Cmd+V", Kind::EditPaste);
    edit->Append("EditClear", "&Delete", {}, Kind::EditClear);
    edit->AppendSeparator("UntitledMenu0");
    edit->Append("EditSelectAll", "Select &All", "Cmd+A", Kind::EditSelectAll);
}
} // namespace

void Build(fw::MenuBar &bar) {
    if (bar.FindMenu("FileMenu"))
        return;
    Untitled0(bar);
    Untitled1(bar);
}

} // namespace MenuBar1

} // namespace callimport
