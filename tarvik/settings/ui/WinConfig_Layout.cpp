// Row makers and the controls on the window itself.
#include "tarvik/settings/ui/WinConfigRows.h"

namespace tarvik::config {

namespace {
// Sets what all kinds share; everything else keeps the defaults of Row, such as 12 point text,
// visible, enabled and no place in the keyboard order. The makers and the chained setters then
// change only what differs.
Row Make(Kind kind, const QString &name, int left, int top, int width, int height, const QString &text) {
    Row r;
    r.kind = kind;
    r.name = name;
    r.left = left;
    r.top = top;
    r.width = width;
    r.height = height;
    r.text = text;
    return r;
}
} // namespace

Row Label(const QString &name, int left, int top, int width, int height, const QString &text) {
    return Make(Kind::Label, name, left, top, width, height, text);
}

Row Field(const QString &name, int left, int top, int width, int height, const QString &text) {
    return Make(Kind::TextField, name, left, top, width, height, text);
}

Row Check(const QString &name, int left, int top, int width, int height, const QString &caption) {
    return Make(Kind::CheckBox, name, left, top, width, height, caption);
}

Row Popup(const QString &name, int left, int top, int width, int height, const QStringList &items,
          int listIndex) {
    // The line feed separates the items, so an item that contains one would show up as two.
    Row r = Make(Kind::PopupMenu, name, left, top, width, height, items.join(QLatin1Char('\n')));
    // An empty popup gets -1 whatever the caller passed, as the default 0 would point at an item
    // that does not exist. For a filled one the index is taken as given, without a check against
    // the number of items.
    r.listIndex = items.isEmpty() ? -1 : listIndex;
    return r;
}

Row Button(const QString &name, int left, int top, int width, int height, const QString &caption) {
    return Make(Kind::PushButton, name, left, top, width, height, caption);
}

// The value stands between minimum and maximum here, while Row declares it after both. All are
// ints, so swapped arguments compile without complaint.
Row Slider(const QString &name, int left, int top, int width, int height, int minimum, int value, int maximum,
           int lineStep, int pageStep) {
    Row r = Make(Kind::Slider, name, left, top, width, height, {});
    r.minimum = minimum;
    r.value = value;
    r.maximum = maximum;
    r.lineStep = lineStep;
    r.pageStep = pageStep;
    // A slider has no text of its own; 0 leaves the size to the framework.
    r.textSize = 0;
    return r;
}

Row Dot(const QString &name, int left, int top) {
    Row r = Make(Kind::Oval, name, left, top, 10, 10, {});
    r.textSize = 0;
    return r;
}

Row Group(const QString &name, int left, int top, int width, int height, const QString &caption) {
    return Make(Kind::GroupBox, name, left, top, width, height, caption);
}

// The column count and widths are stored as given and not compared with the tabs in the lines, so
// the caller has to keep them in step.
Row List(const QString &name, int left, int top, int width, int height, int columns, const QString &widths,
         const QString &lines) {
    Row r = Make(Kind::ListBox, name, left, top, width, height, lines);
    r.columns = columns;
    r.columnWidths = widths;
    return r;
}

Row Separator(const QString &name, int left, int top, int width, int height) {
    Row r = Make(Kind::Separator, name, left, top, width, height, {});
    r.textSize = 0;
    return r;
}

Row Tabs(const QString &name, int left, int top, int width, int height, const QStringList &captions) {
    return Make(Kind::TabPanel, name, left, top, width, height, captions.join(QLatin1Char('\n')));
}

// UpperMask(3) gives ">&&&".
QString UpperMask(int n) {
    return QStringLiteral(">") + QString(n, QLatin1Char('&'));
}

// The order of the captions must follow the Page enum, whose numbers are one higher: "CW" is
// caption 2 and kCw is 3. The setters return a reference to a temporary row, which is safe here
// because the list copies it within the same expression.
std::vector<Row> WindowRows() {
    return {
        Button("PushCancel", 107, 422, 69, 20, "Cancel").Cancel().On(Action),
        Button("PushSave", 577, 422, 69, 20, "Save").Default().On(Action),
        Tabs("TabPanel1", 10, 10, 680, 400,
             {"General", "TRCVR", "CW", "RTTY", "Phone", "BPSK", "Hell", "Frequencies", "DX Cluster",
              "Network"})
            .On(Open),
    };
}

} // namespace tarvik::config
