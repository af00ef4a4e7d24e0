// The rows the main window's controls are made from: the kinds of its objects, where a made
// control is stored, and one control's place, look and contents. The window and its panels
// (EntryPanel) build their controls from tables of these rows.
#pragma once

#include "framework/gui/Framework.h"

namespace tarvik {

// clang-format off
enum class ControlKind {
    Label, TextField, TextArea, ListBox, PopupMenu, PushButton, BevelButton, RoundRectangle, GroupBox,
    PagePanel, Canvas, MoviePlayer, Timer, Serial, Thread, GroupSocket, IpcSocket
};
// clang-format on

// Where a made control is stored: a member pointer or a control array.
struct ControlSlot {
    void (*store)(void *where, fw::Control *control, int index) = nullptr;
    void *where = nullptr;
};

template <class T> ControlSlot Slot(T *&member) {
    return {[](void *where, fw::Control *c, int) { *static_cast<T **>(where) = dynamic_cast<T *>(c); },
            &member};
}

template <class T> ControlSlot Slot(fw::ControlArray<T> &array) {
    return {[](void *where, fw::Control *c, int index) {
                static_cast<fw::ControlArray<T> *>(where)->Add(dynamic_cast<T *>(c), index);
            },
            &array};
}

// Sizes of text in points; kDefault keeps the application font.
constexpr double kDefault = 0;

// One control, made in the order of its panel's rows (which is also the order
// the Tab key follows). Positions are window coordinates. Lists take `items`
// as their column headings and `rows` as first-column rows; popups take
// `items` as their items. Texts with several parts separate them by '|'.
struct ControlSpec {
    ControlKind kind;
    const char *name;
    int index = -1;
    const char *parent = nullptr; // a control's name; none: the window (or a page)
    int page = 0;                 // 1 or 2: that page of PagePanel1
    int left = 0, top = 0, width = 0, height = 0;
    const char *text = "";
    double size = 12;
    bool bold = false;
    int align = fw::AlignDefault;
    QColor color = {}; // text colour
    QColor fill = {};  // background, or a shape's fill
    const char *font = "System";
    const char *mask = "";
    int limit = 0;
    const char *items = "";
    const char *widths = "";
    const char *rows = "";
    int listIndex = -1;
    bool visible = true;
    bool enabled = true;
    bool readOnly = false;
    bool wordList = false; // a text area of words its lines break between (fw::WordListArea)
    ControlSlot slot = {};
};

} // namespace tarvik
