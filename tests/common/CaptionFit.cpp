/*
 * Measures whether captions in a window's child widgets fit the space they are drawn in, and turns
 * each one that does not into a test failure. ClippedCaptions walks the widget tree and hands each
 * widget to the check for its Qt class, which compares font metrics with the rectangle left for
 * the text and appends a ClippedCaption when it is too small. CutColumns looks for visible lists
 * whose columns lose room to a scroll bar. ExpectCaptionsFit runs both, pages through tab panels,
 * and saves pictures when TARVIK_SCREENSHOTS is set. The window must be shown first, because
 * CutColumns passes over invisible lists.
 */
#include "tests/common/CaptionFit.h"

#include "framework/core/EventLoop.h"
#include "framework/gui/Controls.h"
#include "tests/common/TestSupport.h"

#include <QCheckBox>
#include <QDir>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QToolButton>
#include <QTreeView>
#include <gtest/gtest.h>

namespace testsupport {

namespace {

// "Name(index) Class" for a framework control, else the Qt class and object name.
QString Describe(const QWidget &w) {
    // A framework control has no meta-object of its own, so the class printed for it is that of
    // its nearest Qt base.
    const QString cls = QString::fromLatin1(w.metaObject()->className());
    if (const auto *c = dynamic_cast<const fw::Control *>(&w)) {
        QString n = c->Name().isEmpty() ? QStringLiteral("?") : c->Name();
        // A negative index adds nothing: "Name Class" instead of "Name(2) Class".
        if (c->Index() >= 0)
            n += QStringLiteral("(%1)").arg(c->Index());
        return n + ' ' + cls;
    }
    return w.objectName().isEmpty() ? cls : w.objectName() + ' ' + cls;
}

void Add(std::vector<ClippedCaption> &out, const QString &control, const QString &text, QSize needed,
         QSize room) {
    out.push_back({control, text, needed, room});
}

void CheckLabel(const QLabel &l, std::vector<ClippedCaption> &out) {
    const QString text = l.text();
    // Font metrics would count the markup of rich text as visible characters, so such labels are
    // not measured.
    if (text.isEmpty() || l.textFormat() == Qt::RichText)
        return;
    const int m = l.margin();
    const QRect room = l.contentsRect().adjusted(m, m, -m, -m);
    int flags = int(l.alignment());
    if (l.wordWrap())
        flags |= Qt::TextWordWrap;
    // Lays the text out inside the room with the label's own alignment and wrapping. A wrapped
    // text that is too long grows downwards, so the containment test catches excess height as well
    // as width.
    const QRect used = QFontMetrics(l.font()).boundingRect(room, flags, text);
    if (!room.contains(used))
        Add(out, Describe(l), text, used.size(), room.size());
}

// Text of a button-like control against the rectangle the style gives it.
void CheckText(const QWidget &w, const QString &text, const QRect &room, std::vector<ClippedCaption> &out) {
    if (text.isEmpty())
        return;
    // With TextShowMnemonic the "&" that marks a shortcut takes no width, just as when it is
    // drawn. It is also removed from the reported text.
    const QSize needed = QFontMetrics(w.font()).size(Qt::TextShowMnemonic, text);
    if (needed.width() > room.width() || needed.height() > room.height())
        Add(out, Describe(w), QString(text).remove('&'), needed, room.size());
}

// The style decides how much of a button is left for its text, after the indicator of a check box
// or radio button, or the frame of a push button. The option must therefore describe the same kind
// and state as the real widget.
void CheckButton(const QAbstractButton &b, std::vector<ClippedCaption> &out) {
    QStyleOptionButton opt;
    opt.initFrom(&b);
    opt.text = b.text();
    QStyle::SubElement element = QStyle::SE_PushButtonContents;
    if (qobject_cast<const QCheckBox *>(&b)) {
        element = QStyle::SE_CheckBoxContents;
    } else if (qobject_cast<const QRadioButton *>(&b)) {
        element = QStyle::SE_RadioButtonContents;
    } else if (const auto *pb = qobject_cast<const QPushButton *>(&b)) {
        // A style may reserve an extra border for default buttons, which makes the contents
        // rectangle smaller.
        if (pb->autoDefault())
            opt.features |= QStyleOptionButton::AutoDefaultButton;
        if (pb->isDefault())
            opt.features |= QStyleOptionButton::DefaultButton;
    } else if (qobject_cast<const QToolButton *>(&b)) {
        // Tool buttons are measured against their whole rectangle less the frame: 24x22 with a
        // frame of 2 leaves 20x18.
        const int fw = b.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, &b);
        CheckText(b, b.text(), b.rect().adjusted(fw, fw, -fw, -fw), out);
        return;
    } else {
        return;
    }
    CheckText(b, b.text(), b.style()->subElementRect(element, &opt, &b), out);
}

void CheckGroupBox(const QGroupBox &g, std::vector<ClippedCaption> &out) {
    if (g.title().isEmpty())
        return;
    QStyleOptionGroupBox opt;
    opt.initFrom(&g);
    opt.text = g.title();
    opt.textAlignment = g.alignment();
    opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    opt.lineWidth = 1;
    // The title fails if its rectangle leaves the box or is narrower than the text. The room
    // reported is the part of that rectangle inside the box.
    const QRect label = g.style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, &g);
    const QSize needed = QFontMetrics(g.font()).size(Qt::TextShowMnemonic, g.title());
    if (!g.rect().contains(label) || label.width() < needed.width())
        Add(out, Describe(g), g.title(), needed, label.intersected(g.rect()).size());
}

void CheckTabBar(const QTabBar &bar, std::vector<ClippedCaption> &out) {
    // The size hint covers all tabs side by side, so a bar narrower than it cannot show them all
    // in full. One entry stands for the whole bar, named after its parent where it has one.
    const QSize needed = bar.sizeHint();
    if (bar.count() > 0 && needed.width() > bar.width()) {
        QStringList captions;
        for (int i = 0; i < bar.count(); ++i)
            captions << bar.tabText(i);
        const QWidget *owner = bar.parentWidget() ? bar.parentWidget() : &bar;
        Add(out, Describe(*owner) + QStringLiteral(" tabs"), captions.join(QStringLiteral(" | ")), needed,
            bar.size());
    }
}

void CheckHeadings(const QTreeView &view, std::vector<ClippedCaption> &out) {
    const QHeaderView *h = view.header();
    if (!h || view.isHeaderHidden() || !view.model())
        return;
    const QFontMetrics fm(h->font());
    const int height = std::max(h->height(), h->sizeHint().height());
    for (int col = 0; col < h->count(); ++col) {
        if (h->isSectionHidden(col) || h->sectionSize(col) <= 0)
            continue;
        const QString text = view.model()->headerData(col, Qt::Horizontal, Qt::DisplayRole).toString();
        if (text.isEmpty())
            continue;
        QStyleOptionHeader opt;
        opt.initFrom(h);
        opt.state |= QStyle::State_Horizontal;
        opt.orientation = Qt::Horizontal;
        opt.section = col;
        opt.text = text;
        opt.rect = QRect(0, 0, h->sectionSize(col), height);
        // The sort arrow takes room from the label, so it is set just for the column that shows
        // it.
        if (h->isSortIndicatorShown() && h->sortIndicatorSection() == col)
            opt.sortIndicator = h->sortIndicatorOrder() == Qt::AscendingOrder ? QStyleOptionHeader::SortDown
                                                                              : QStyleOptionHeader::SortUp;
        const QRect room = h->style()->subElementRect(QStyle::SE_HeaderLabel, &opt, h);
        const QSize needed(fm.horizontalAdvance(text), fm.height());
        // Width alone decides here; the heights are there for the message.
        if (needed.width() > room.width())
            Add(out, Describe(view) + QStringLiteral(" heading %1").arg(col), text, needed, room.size());
    }
}

} // namespace

// Visibility is not asked about, so captions on tab pages not currently shown are measured too.
std::vector<ClippedCaption> ClippedCaptions(const QWidget &window) {
    std::vector<ClippedCaption> out;
    const auto widgets = window.findChildren<QWidget *>();
    for (const QWidget *w : widgets) {
        if (w->isWindow())
            continue; // popups of combo boxes and the like
        if (const auto *l = qobject_cast<const QLabel *>(w))
            CheckLabel(*l, out);
        else if (const auto *b = qobject_cast<const QAbstractButton *>(w))
            CheckButton(*b, out);
        else if (const auto *g = qobject_cast<const QGroupBox *>(w))
            CheckGroupBox(*g, out);
        else if (const auto *t = qobject_cast<const QTabBar *>(w))
            CheckTabBar(*t, out);
        else if (const auto *v = qobject_cast<const QTreeView *>(w))
            CheckHeadings(*v, out);
    }
    return out;
}

QString Describe(const std::vector<ClippedCaption> &clipped) {
    QStringList lines;
    for (const ClippedCaption &c : clipped)
        lines << QStringLiteral("%1 \"%2\": needs %3x%4, has %5x%6")
                     .arg(c.control, c.text)
                     .arg(c.needed.width())
                     .arg(c.needed.height())
                     .arg(c.room.width())
                     .arg(c.room.height());
    return lines.join('\n');
}

std::vector<ClippedCaption> CutColumns(const QWidget &window) {
    std::vector<ClippedCaption> out;
    for (const QTreeView *v : window.findChildren<QTreeView *>()) {
        if (!v->isVisible() || !v->header())
            continue;
        // Only lists whose columns would fit beside the scroll bar's room; a list with more
        // columns than its whole width scrolls sideways by design.
        const int columns = v->header()->length(), room = v->viewport()->width();
        // The width the columns would have without a vertical scroll bar. With a view 200 wide, a
        // frame of 1 and a viewport of 182, full is 198: columns of 180 fit, 190 are reported, and
        // 250 are left to scroll.
        const int full = v->width() - 2 * v->frameWidth();
        if (columns <= room || columns > full)
            continue;
        QStringList headings;
        for (int c = 0; v->model() && c < v->model()->columnCount(); ++c)
            headings << v->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        Add(out, Describe(*v) + QStringLiteral(" columns"), headings.join(QStringLiteral(" | ")),
            QSize(columns, v->header()->height()), v->viewport()->size());
    }
    return out;
}

void ExpectCaptionsFit(QWidget &window, const QString &name) {
    // ADD_FAILURE does not end the test, so every clipped caption is reported in one run.
    for (const ClippedCaption &c : ClippedCaptions(window))
        ADD_FAILURE() << name.toStdString() << ": " << Describe({c}).toStdString();
    auto checkShown = [&window](const QString &shot) {
        // Scroll bars are laid out from the event loop.
        fw::DoEvents(0);
        // Waits for the layout to settle, then asks CutColumns again after the picture is taken;
        // what is still cut then is a failure.
        PumpUntil([&window] { return CutColumns(window).empty(); }, 200);
        Screenshot(window, shot);
        for (const ClippedCaption &c : CutColumns(window))
            ADD_FAILURE() << shot.toStdString() << ": " << Describe({c}).toStdString();
    };
    checkShown(name);
    if (!qEnvironmentVariable("TARVIK_SCREENSHOTS").isEmpty()) {
        for (QMenuBar *bar : window.findChildren<QMenuBar *>(Qt::FindDirectChildrenOnly)) {
            if (bar->isHidden())
                continue; // one being replaced
            for (QAction *a : bar->actions())
                if (QMenu *menu = a->menu()) {
                    // The menu has not been opened, so it needs its size before it is grabbed.
                    menu->adjustSize();
                    Screenshot(*menu, name + QStringLiteral("-menu-") + QString(a->text()).remove('&'));
                }
        }
    }
    // The framework's controls carry no meta-object of their own: find them by their C++ type.
    for (QWidget *w : window.findChildren<QWidget *>()) {
        auto *panel = dynamic_cast<fw::TabPanel *>(w);
        if (!panel)
            continue;
        // CutColumns sees only visible lists, so each page has to be brought up in turn. The page
        // shown at the start is put back afterwards.
        const int shown = panel->Value();
        for (int page = 0; page < panel->PanelCount(); ++page) {
            panel->SetValue(page);
            checkShown(QStringLiteral("%1-%2-%3").arg(name, panel->Name()).arg(page));
        }
        panel->SetValue(shown);
    }
}

// Does nothing unless TARVIK_SCREENSHOTS names a folder, which is created if needed. The name
// becomes the file name, so callers keep it distinct per page and menu, as in
// "callimport-Window1-menu-" plus the menu's text.
void Screenshot(QWidget &window, const QString &name) {
    const QString folder = qEnvironmentVariable("TARVIK_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    window.grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

} // namespace testsupport
