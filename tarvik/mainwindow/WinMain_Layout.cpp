// Making a control from its row.
#include "tarvik/mainwindow/WinMain_Layout.h"

#include <QApplication>
#include <QFontDatabase>
#include <cmath>

namespace tarvik {

namespace {
// Turns the rows of the layout tables into live controls. Make picks the parent widget, builds the
// control for the row's kind, gives it the font, colours and state they share, stores the pointer
// where the row's slot points and registers it by name. The helpers above it translate the row's
// plain values: lists joined by bars, point sizes and font names. Rows have to be made parents
// first, because a child finds its parent by name.
QStringList Parts(const char *text) {
    const QString t = QString::fromUtf8(text);
    // Splitting an empty string would give one empty entry. The empty list instead means no
    // heading and no rows, while " |CW|RTTY|SSB" gives four entries, the first a blank.
    return t.isEmpty() ? QStringList() : t.split('|');
}

// The layout's point sizes, relative to the application font (12 points = its size).
double Pixels(double points) {
    if (points == kDefault)
        return 0;
    const QFont f = QApplication::font();
    // pixelSize() is -1 for a font set in points, so those are converted at 96 dpi: 9 points give
    // 12 pixels. With a base of 16, a row's size 10 becomes 13.33 and is rounded to 13.
    const double base = f.pixelSize() > 0 ? f.pixelSize() : f.pointSizeF() * 96.0 / 72.0;
    return std::round(base * points / 12.0);
}

// The boxes of the layout were measured for a face as wide as Helvetica; a
// wider application face would clip their captions. Liberation Sans has
// Helvetica's widths.
QString Family(const char *font) {
    // Looked up once, at the first call, so the application font must be set before the first
    // control is made.
    static const QString narrow = QFontDatabase::families().contains("Liberation Sans")
                                      ? QStringLiteral("Liberation Sans")
                                      : QApplication::font().family();
    return qstrcmp(font, "System") == 0 ? narrow : QString::fromUtf8(font);
}
} // namespace

// Left and top are passed on unchanged, and the tables count them from the origin of the window or
// page even for a child: BevelRestore at 547 lies 26 inside GroupLED at 521.
fw::Control *WinMain::Make(const ControlSpec &s) {
    QWidget *parent = this;
    if (s.parent) {
        // A named parent takes precedence over the page number.
        const ControlEntry *e = FindControl(s.parent);
        Q_ASSERT(e && e->control);
        parent = e->control->Widget();
    } else if (s.page > 0) {
        // Rows count pages from 1 and Page() from 0.
        parent = PagePanel1->Page(s.page - 1);
    }
    const QString text = QString::fromUtf8(s.text);
    fw::Control *c = nullptr;
    bool showsText = true;
    switch (s.kind) {
    case Kind::Label: {
        auto *l = new fw::Label(parent, s.left, s.top, s.width, s.height, text);
        l->SetAlignment(s.align);
        c = l;
        break;
    }
    case Kind::TextField: {
        auto *f = new fw::TextField(parent, s.left, s.top, s.width, s.height, text);
        f->SetMask(s.mask);
        f->SetLimitText(s.limit);
        f->SetReadOnly(s.readOnly);
        if (s.align != fw::AlignDefault)
            f->SetAlignment(s.align);
        c = f;
        break;
    }
    case Kind::TextArea: {
        QAbstractScrollArea *area = nullptr;
        if (s.wordList) { // always read-only
            auto *a = new fw::WordListArea(parent, s.left, s.top, s.width, s.height, text);
            area = a;
            c = a;
        } else {
            auto *a = new fw::WheelTextArea(parent, s.left, s.top, s.width, s.height, text);
            a->SetReadOnly(s.readOnly);
            area = a;
            c = a;
        }
        area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        break;
    }
    case Kind::ListBox: {
        const QStringList headings = Parts(s.items);
        auto *lb = new fw::WheelListBox(parent, s.left, s.top, s.width, s.height,
                                        std::max<int>(1, int(headings.size())));
        lb->SetHasHeading(!headings.isEmpty());
        if (!headings.isEmpty())
            lb->SetHeadings(headings);
        lb->SetColumnWidths(s.widths);
        for (const QString &row : Parts(s.rows))
            lb->AddRow(row);
        c = lb;
        break;
    }
    case Kind::PopupMenu: {
        auto *p = new fw::PopupMenu(parent, s.left, s.top, s.width, s.height);
        p->AddRows(Parts(s.items));
        p->SetListIndex(s.listIndex);
        c = p;
        break;
    }
    case Kind::PushButton:
        c = new fw::PushButton(parent, s.left, s.top, s.width, s.height, text);
        break;
    case Kind::BevelButton:
        c = new fw::BevelButton(parent, s.left, s.top, s.width, s.height, text);
        break;
    case Kind::RoundRectangle: {
        auto *r = new fw::RoundRectangle(parent, s.left, s.top, s.width, s.height);
        r->SetFillColor(s.fill);
        r->SetBorderColor(Qt::black);
        r->SetBorderWidth(1);
        r->SetCorner(16, 16);
        c = r;
        // The fill already went into the shape, so the text attributes and the background below
        // are skipped.
        showsText = false;
        break;
    }
    case Kind::GroupBox:
        c = new fw::GroupBox(parent, s.left, s.top, s.width, s.height, text);
        break;
    case Kind::PagePanel:
        c = new fw::PagePanel(parent, s.left, s.top, s.width, s.height, 2);
        showsText = false;
        break;
    case Kind::Canvas:
        c = new fw::Canvas(parent, s.left, s.top, s.width, s.height);
        showsText = false;
        break;
    default:
        Q_ASSERT(false);
        return nullptr;
    }
    c->SetName(s.name);
    if (showsText) {
        c->SetTextFont(Family(s.font));
        c->SetTextSize(Pixels(s.size));
        c->SetBold(s.bold);
        // An invalid colour means the row gave none, and the control keeps its own.
        if (s.color.isValid())
            c->SetTextColor(s.color);
        if (s.fill.isValid())
            c->SetBackColor(s.fill);
    }
    c->SetEnabled(s.enabled);
    c->SetVisible(s.visible);
    // The index goes along so that controls sharing one slot, like the macro buttons, can be told
    // apart.
    if (s.slot.store)
        s.slot.store(s.slot.where, c, s.index);
    Register(s.name, s.kind, c, s.index);
    return c;
}

} // namespace tarvik
