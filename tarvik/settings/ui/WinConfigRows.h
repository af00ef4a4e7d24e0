// The settings window's controls as tables: one row per control instance with
// what the window shows when it is built. Each page has one function that
// returns its rows in creation order; WinConfig makes a control of each row,
// applies the row and only then binds the row's events, so no initial value
// reaches a handler.
#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <vector>

namespace tarvik::config {

enum class Kind {
    Label,
    TextField,
    CheckBox,
    PopupMenu,
    PushButton,
    Slider,
    Oval,
    GroupBox,
    ListBox,
    Separator,
    TabPanel
};

// Events a row binds to the window's handler named after the control and the
// event ("PopupPort_Change").
enum Event : unsigned {
    Action = 1u << 0,
    Change = 1u << 1,
    TextChange = 1u << 2,
    LostFocus = 1u << 3,
    KeyDown = 1u << 4,
    Open = 1u << 5,
    ValueChanged = 1u << 6,
    CellTextChange = 1u << 7,
    CellBackgroundPaint = 1u << 8,
    DropObject = 1u << 9,
    MouseDown = 1u << 10,
    MouseEnter = 1u << 11,
    MouseExit = 1u << 12,
};

// Pages by number, as the rows record them: 0 is the window itself, 1 to 10
// the tab panel's pages (page index + 1).
enum Page { kWindow, kGeneral, kTrcvr, kCw, kRtty, kPhone, kBpsk, kHell, kFrequencies, kCluster, kNetwork };

constexpr double kTextSize = 12;     // points of every text but the role labels'
constexpr double kRoleTextSize = 10; // the short role labels beside the F-keys
const QColor kFieldBack(0xF7, 0xFF, 0xEC);
const QColor kDotColour(0xFF, 0x85, 0x85);
const QColor kValueColour(0x33, 0x4F, 0x9B);
const QColor kWindowBack(0xF3, 0xFF, 0xE7);

struct Row {
    Kind kind = Kind::Label;
    QString name;
    int left = 0, top = 0, width = 0, height = 0;
    // Caption or text; the items of a popup and the lines of a list (heading
    // first, cells separated by tabs) separated by line feeds.
    QString text;
    int index = -1;              // element of a control array
    QString parent;              // the group box it lies in; empty: its page (or the window)
    int tabIndex = -1;           // keyboard order within its parent; -1: its place among the page's rows
    double textSize = kTextSize; // 0: the framework's default
    bool visible = true;
    bool enabled = true;
    bool checked = false;   // check box
    int listIndex = 0;      // popup; -1 chooses nothing
    bool typedName = false; // popup: a port choice that also takes a typed device path (PortPopup)
    QString mask;           // text field
    bool password = false;  // text field: shows bullets, not the text
    int limitText = 0;      // text field; 0 no limit
    bool centred = false;
    bool bold = false;
    QColor textColor = Qt::black;
    int minimum = 0, maximum = 100, value = 0, lineStep = 1, pageStep = 20; // slider
    bool ticks = false;                                                     // slider
    int columns = 1;                                                        // list
    QString columnWidths;                                                   // list
    bool dragReorder = false;                                               // list
    bool isDefault = false, isCancel = false;                               // push button
    // What a screen reader calls the control: the label row that names it (and the label's
    // element of its control array), and the name heard where the label does not tell the
    // control apart from others of the page.
    QString label;
    int labelIndex = -1;
    QString heard;
    unsigned events = 0;

    Row &At(int i) {
        index = i;
        return *this;
    }
    Row &Order(int t) {
        tabIndex = t;
        return *this;
    }
    Row &In(const char *group) {
        parent = QString::fromLatin1(group);
        return *this;
    }
    Row &Size(double points) {
        textSize = points;
        return *this;
    }
    Row &Role() { return Size(kRoleTextSize); }
    Row &NoTextSize() { return Size(0); }
    Row &Hidden() {
        visible = false;
        return *this;
    }
    Row &Disabled() {
        enabled = false;
        return *this;
    }
    Row &Checked(bool on = true) {
        checked = on;
        return *this;
    }
    Row &Mask(const QString &m) {
        mask = m;
        return *this;
    }
    Row &Password() {
        password = true;
        return *this;
    }
    Row &Limit(int n) {
        limitText = n;
        return *this;
    }
    Row &Centred() {
        centred = true;
        return *this;
    }
    Row &Bold() {
        bold = true;
        return *this;
    }
    Row &Colour(const QColor &c) {
        textColor = c;
        return *this;
    }
    Row &Ticks() {
        ticks = true;
        return *this;
    }
    Row &Default() {
        isDefault = true;
        return *this;
    }
    Row &Cancel() {
        isCancel = true;
        return *this;
    }
    Row &DragReorder() {
        dragReorder = true;
        return *this;
    }
    Row &TypedName() {
        typedName = true;
        return *this;
    }
    Row &NamedBy(const QString &labelName, int labelElement = -1) {
        label = labelName;
        labelIndex = labelElement;
        return *this;
    }
    Row &Heard(const QString &name) {
        heard = name;
        return *this;
    }
    Row &On(unsigned e) {
        events |= e;
        return *this;
    }
};

// Row makers, one per kind; places are window coordinates.
Row Label(const QString &name, int left, int top, int width, int height, const QString &text);
Row Field(const QString &name, int left, int top, int width, int height, const QString &text = {});
Row Check(const QString &name, int left, int top, int width, int height, const QString &caption = {});
Row Popup(const QString &name, int left, int top, int width, int height, const QStringList &items,
          int listIndex = 0);
Row Button(const QString &name, int left, int top, int width, int height, const QString &caption);
Row Slider(const QString &name, int left, int top, int width, int height, int minimum, int value, int maximum,
           int lineStep, int pageStep);
Row Dot(const QString &name, int left, int top); // a 10 x 10 oval in the dot colour
Row Group(const QString &name, int left, int top, int width, int height, const QString &caption);
Row List(const QString &name, int left, int top, int width, int height, int columns, const QString &widths,
         const QString &lines);
Row Separator(const QString &name, int left, int top, int width, int height);
Row Tabs(const QString &name, int left, int top, int width, int height, const QStringList &captions);

// ">" followed by n "&": n characters of any kind, letters in upper case.
QString UpperMask(int n);

// The rows of the window itself and of each page, in creation order.
std::vector<Row> WindowRows();
std::vector<Row> GeneralRows();
std::vector<Row> TrcvrRows();
std::vector<Row> CwRows();
std::vector<Row> RttyRows();
std::vector<Row> PhoneRows();
std::vector<Row> BpskRows();
std::vector<Row> HellRows();
std::vector<Row> FrequencyRows();
std::vector<Row> ClusterRows();
std::vector<Row> NetworkRows();

} // namespace tarvik::config
