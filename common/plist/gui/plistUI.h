// Window and control state kept in property-list nodes: window frames, list boxes,
// popups, fields, labels, check boxes and radio buttons.
//
//     plistUI::GetWindow(*prefs.root, "WinMain", window);
#pragma once

#include "common/plist/plist.h"

namespace fw {
class Window;
class ListBox;
class PopupMenu;
class TextField;
class TextArea;
class Label;
class CheckBox;
class RadioButton;
} // namespace fw

namespace plistUI {

void SetWindow(plistDict &d, const QString &key, fw::Window &window);
void GetWindow(plistDict &d, const QString &key, fw::Window &window);
void AppendWindow(plistDict &d, fw::Window &window);
void SetListbox(plistDict &d, fw::ListBox &list);
void GetListbox(plistDict &d, fw::ListBox &list, bool selectDefault);
void AppendListbox(plistDict &d, fw::ListBox &list);
void SetPopup(plistDict &d, fw::PopupMenu &popup);
void GetPopup(plistDict &d, fw::PopupMenu &popup, bool selectDefault);
void AppendPopup(plistDict &d, fw::PopupMenu &popup);
void SetEditField(plistDict &d, fw::TextField &field);
void GetEditField(plistDict &d, fw::TextField &field);
void SetEditField(plistDict &d, fw::TextArea &field);
void GetEditField(plistDict &d, fw::TextArea &field);
void SetStaticText(plistDict &d, fw::Label &label);
void GetStaticText(plistDict &d, fw::Label &label);
void SetCheckbox(plistDict &d, fw::CheckBox &box);
void GetCheckbox(plistDict &d, fw::CheckBox &box);
void SetRadio(plistDict &d, fw::RadioButton &radio);
void GetRadio(plistDict &d, fw::RadioButton &radio);

} // namespace plistUI
