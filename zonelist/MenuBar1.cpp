/*
 * Fills a menu bar with the File and Edit menus, giving every command a name, a caption and a
 * Kind, and some a shortcut.
 */
#include "zonelist/MenuBar1.h"

#include "framework/gui/Menu.h"

namespace zonelist {

namespace MenuBar1 {

void Build(fw::MenuBar &bar) {
    using Kind = fw::MenuItem::Kind;
    // Looking for File is enough, since both menus are added in the same call.
    if (bar.FindMenu("FileMenu"))
        return;
    fw::Menu *file = bar.AddMenu("FileMenu", "&File");
    file->Append("FileAbout", "About", {}, Kind::About);
    file->Append("FileQuit", "Quit", "Ctrl+Q", Kind::Quit);

    fw::Menu *edit = bar.AddMenu("EditMenu", "&Edit");
    edit->Append("EditUndo", "&Undo", "Ctrl+Z", Kind::EditUndo);
    edit->AppendSeparator("UntitledMenu0");
    edit->Append("EditCut", "Cu&t", "Ctrl+X", Kind::EditCut);
    edit->Append("EditCopy", "&Copy", "Ctrl+C", Kind::EditCopy);
    edit->Append("EditPaste", "&Paste", "Ctrl+V", Kind::EditPaste);
    edit->Append("EditClear", "Clear", {}, Kind::EditClear);
}

} // namespace MenuBar1

} // namespace zonelist
