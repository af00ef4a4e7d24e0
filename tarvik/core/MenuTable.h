// The logger's one menu bar as data: twelve menus, their entries in order with
// caption, kind, shortcut and automatic enabling.
//
// A caption marks its access key with "&": each menu has its own letter, none on a letter that
// an item's Alt key (Alt+B, Alt+D, Alt+I) or the entry line's Alt+P stands on; within a menu an
// item's letter leads to it alone (the Window menu has more items than letters).
//
// Shortcuts are written with the Linux key names ("Ctrl+Alt+L", "Meta+M"), as the
// README lists them. Keys the Auto CQ, Transmit and
// Receive items of the different modes share are marked shared: only the item
// of the current mode is enabled, so the key reaches that one.
#pragma once

#include <QString>
#include <vector>

namespace tarvik::menus {

enum class EntryKind { Item, Separator, Submenu, About, Preferences, Quit, Undo, Cut, Copy, Paste, Clear };

struct Entry {
    QString name;
    QString caption;
    EntryKind kind = EntryKind::Item;
    QString shortcut; // e.g. "Ctrl+Alt+L", empty for none
    bool autoEnable = true;
    bool sharedKey = false; // the key stands on the like items of the other modes
};

struct MenuSpec {
    QString name;
    QString caption;
    std::vector<Entry> entries;
};

// The twelve menus in the order of the bar. The Window menu's submenu
// WindowAddBandMapSub holds the entries of AdditionalBandMapBands.
const std::vector<MenuSpec> &MenuBarTable();

// The name the additional band map entries share, and their captions in index
// order (0 "160m" ... 9 "6m").
inline const QString kAdditionalBandMap = QStringLiteral("WindowAdditionalBandMap");
const std::vector<QString> &AdditionalBandMapBands();

} // namespace tarvik::menus
