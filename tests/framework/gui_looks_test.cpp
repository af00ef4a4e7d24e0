// How the framework draws: the application font, check marks in menus, list
// columns beside the scroll bar, window position and size, disabled labels,
// line widths, and scroll bars and field panels drawn from the cache.
#include "framework/gui/CachedStyle.h"
#include "framework/gui/Framework.h"
#include "tests/common/FrameColour.h"
#include "tests/common/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QFontInfo>
#include <QFrame>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QScrollBar>
#include <QSemaphore>
#include <QStyleFactory>
#include <QStyleOptionFrame>
#include <QStyleOptionHeader>
#include <QStyleOptionSlider>
#include <QThreadPool>
#include <QtMath>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace {

// Pixels of `image` inside `r` that are not `background`.
int InkIn(const QImage &image, const QRect &r, QRgb background) {
    int n = 0;
    for (int y = std::max(0, r.top()); y <= std::min(image.height() - 1, r.bottom()); ++y)
        for (int x = std::max(0, r.left()); x <= std::min(image.width() - 1, r.right()); ++x)
            n += (image.pixel(x, y) & 0xFFFFFF) != (background & 0xFFFFFF);
    return n;
}

// The device pixels of `image` that lie wholly inside the logical rectangle `r` (an image
// grabbed from a widget has the screen's pixel ratio, 1.5 say).
QRect Inside(const QImage &image, const QRect &r) {
    const qreal d = image.devicePixelRatio();
    return QRect(QPoint(qCeil(r.left() * d), qCeil(r.top() * d)),
                 QPoint(qFloor((r.right() + 1) * d) - 1, qFloor((r.bottom() + 1) * d) - 1));
}

// A pixmap of `size` for the screen's pixel ratio, filled with `fill`.
QPixmap ScreenPixmap(const QSize &size, const QColor &fill) {
    const qreal ratio = qApp->devicePixelRatio();
    QPixmap pixmap((QSizeF(size) * ratio).toSize());
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(fill);
    return pixmap;
}

// An image to draw on as on the screen: of its pixel ratio (QT_SCALE_FACTOR sets it).
QImage ScreenImage(const QSize &size) {
    const qreal ratio = qApp->devicePixelRatio();
    QImage image((QSizeF(size) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    return image;
}

bool CopiesAtScreenRatio() {
    return fw::CachedStyle::CopiesExactAt(qApp->devicePixelRatio());
}

TEST(GuiLooks, ApplicationFontIsTheOneTheWindowsAreSizedFor) {
    const QFont f = QApplication::font();
    EXPECT_EQ(QFontInfo(f).family(), "Liberation Sans") << "install fonts-liberation2";
    EXPECT_EQ(f.pixelSize(), 12);
}

// ---- menus

class MenuLooks : public testing::Test {
protected:
    fw::MenuBar bar;
    fw::Menu *view = bar.AddMenu("ViewMenu", "View");
    fw::MenuItem *plain = view->Append("ViewPlain", "Plain");
    fw::MenuItem *marked = view->Append("ViewMarked", "Marked");
    QWidget host;
    QAction *Action(const QString &caption) {
        for (QAction *a : host.findChildren<QAction *>())
            if (a->text() == caption)
                return a;
        return nullptr;
    }
};

TEST_F(MenuLooks, OnlyItemsWithACheckMarkAreCheckable) {
    marked->SetChecked(true);
    bar.BuildQtMenuBar(&host);
    ASSERT_TRUE(Action("Plain") && Action("Marked"));
    EXPECT_FALSE(Action("Plain")->isCheckable()); // no empty box beside it
    EXPECT_TRUE(Action("Marked")->isCheckable());
    EXPECT_TRUE(Action("Marked")->isChecked());

    marked->SetChecked(false);
    plain->SetChecked(true);
    EXPECT_FALSE(Action("Marked")->isCheckable());
    EXPECT_TRUE(Action("Plain")->isCheckable());
    EXPECT_TRUE(Action("Plain")->isChecked());
}

TEST_F(MenuLooks, ChoosingAMarkedItemKeepsTheMarkTheModelHas) {
    marked->SetChecked(true);
    bar.BuildQtMenuBar(&host);
    QAction *a = Action("Marked");
    ASSERT_TRUE(a);
    a->trigger(); // Qt would clear the mark of a checkable action; no handler changed it
    EXPECT_TRUE(marked->Checked());
    EXPECT_TRUE(a->isChecked());
}

// ---- list columns

struct ColumnCase {
    const char *widths;
    int columns;
    int rows;
};

class ListColumns : public testing::TestWithParam<ColumnCase> {};

TEST_P(ListColumns, FitBesideTheVerticalScrollBar) {
    const ColumnCase c = GetParam();
    fw::Window w;
    w.SetBounds(10, 10, 560, 300);
    fw::TabPanel tabs(&w, 10, 10, 540, 280, {"One", "Two"});
    // One list on the page shown, one on the hidden page that is shown later.
    fw::ListBox shown(tabs.Page(0), 20, 40, 518, 200, c.columns);
    fw::ListBox later(tabs.Page(1), 20, 40, 518, 200, c.columns);
    for (fw::ListBox *list : {&shown, &later}) {
        list->SetHasHeading(true);
        list->SetColumnWidths(c.widths);
    }
    w.Show();
    for (int r = 0; r < c.rows; ++r)
        for (fw::ListBox *list : {&shown, &later})
            list->AddRow(QStringList{"DL", "Germany", "14", "28", "EU", "230", "JO50"});
    for (int page : {0, 1}) {
        tabs.SetValue(page);
        const fw::ListBox *list = page == 0 ? &shown : &later;
        SCOPED_TRACE(page == 0 ? "list shown" : "list shown later");
        // Qt lays the scroll bars out from the event loop.
        EXPECT_TRUE(testsupport::PumpUntil(
            [list, &c] { return list->verticalScrollBar()->isVisible() == (c.rows > 10); }, 20000));
        fw::DoEvents(0);
        const int total = list->header()->length();
        EXPECT_LE(total, list->viewport()->width());
        EXPECT_GE(total, list->viewport()->width() - 1); // the columns fill the width
        EXPECT_FALSE(list->horizontalScrollBar()->isVisible());
    }
}

INSTANTIATE_TEST_SUITE_P(GuiLooks, ListColumns,
                         testing::Values(ColumnCase{"*,200", 7, 6}, ColumnCase{"*,200", 7, 40},
                                         ColumnCase{"1.3*,4*,*,*,*", 5, 40}, ColumnCase{"25%,*", 2, 3},
                                         ColumnCase{"25%,*", 2, 40}, ColumnCase{"", 4, 40},
                                         ColumnCase{"*,*,100,100,50,0", 6, 40}),
                         [](const testing::TestParamInfo<ColumnCase> &info) {
                             return "Case" + std::to_string(info.index) + "_" +
                                    std::to_string(info.param.rows) + "rows";
                         });

// Lists whose columns fill them, their rows painted to the cells' edges, at every place a list
// can take on the screen's pixels (a logical pixel starts a quarter, a half or three quarters
// into a device pixel at 1.25, 1.5, 1.75): coming in from outside, the first pixel that is not
// the window's is the frame's on every side of every row, and on the list's top and bottom.
// The rows, the heading and the scroll bar stay inside it, as do a text area's lines.
TEST(GuiLooks, ListRowsStayInsideTheFrameAtTheScreenRatio) {
    struct Case {
        int left, top, width, height;
        bool heading;
        int rows;
        int selected; // -1: none
        bool bar;     // more rows than fit: the vertical scroll bar shows
    };
    const Case cases[] = {
        {8, 8, 120, 110, false, 4, -1, false},   {137, 9, 121, 111, false, 4, 1, false},
        {266, 10, 122, 112, true, 4, -1, false}, {395, 11, 123, 113, true, 30, 0, true},
        {8, 140, 270, 198, true, 10, 4, false},  {289, 141, 269, 197, false, 30, -1, true},
        {569, 142, 83, 60, true, 2, 1, false},   {570, 213, 82, 61, false, 8, 7, true},
    };
    fw::Window w;
    w.SetBounds(10, 10, 670, 370);
    w.Show();
    std::vector<std::unique_ptr<fw::ListBox>> lists;
    for (const Case &c : cases) {
        auto list = std::make_unique<fw::ListBox>(&w, c.left, c.top, c.width, c.height, 3);
        list->SetHasHeading(c.heading);
        if (c.heading)
            list->SetHeadings({"Band", "QSO", "Points"});
        list->CellBackgroundPaint = [](fw::Graphics &g, int row, int) {
            g.SetForeColor(row % 2 ? QColor(206, 220, 185) : QColor(240, 240, 240));
            g.FillRect(0, 0, g.Width(), g.Height());
            return false;
        };
        for (int r = 0; r < c.rows; ++r)
            list->AddRow(QStringList{QString::number(160 / (r + 1)) + "m:", QString::number(r), "12"});
        list->SetListIndex(c.selected);
        list->show();
        lists.push_back(std::move(list));
    }
    fw::TextArea text(&w, 571, 283, 81, 70);
    text.SetText(QString("CQ TEST DL1ABC DL1ABC TEST ").repeated(40));
    text.show();
    testsupport::PumpUntil([&] { return lists.back()->isVisible() && text.isVisible(); }, 2000);
    fw::DoEvents(0);

    const QImage shot = w.grab().toImage();
    const qreal ratio = shot.devicePixelRatio();
    const QColor background = w.palette().color(QPalette::Window);
    // From the device pixel at `from`, a step at a time, to the first that is not the window's.
    const auto firstInk = [&](QPoint from, QPoint step) {
        while (QRect(QPoint(0, 0), shot.size()).contains(from + step) && shot.pixelColor(from) == background)
            from += step;
        return from;
    };
    // Each side of the area at `where`, crossed on the lines (device rows or columns) given.
    const auto expectFrame = [&](const QFrame &area, const std::vector<int> &rows,
                                 const std::vector<int> &cols) {
        const QColor frame = testsupport::FrameColour(area);
        const QRect r(area.mapTo(&w, QPoint(0, 0)), area.size());
        const int left = qFloor(r.left() * ratio) - 2, right = qCeil((r.right() + 1) * ratio) + 1;
        const int top = qFloor(r.top() * ratio) - 2, bottom = qCeil((r.bottom() + 1) * ratio) + 1;
        for (int y : rows)
            for (const auto &[from, step] :
                 {std::pair{QPoint(left, y), QPoint(1, 0)}, {QPoint(right, y), QPoint(-1, 0)}}) {
                const QPoint at = firstInk(from, step);
                EXPECT_EQ(shot.pixelColor(at).name(), frame.name())
                    << "device line " << y << " from the " << (step.x() > 0 ? "left" : "right") << ": pixel "
                    << at.x() << " (the area spans " << r.left() * ratio << " to " << (r.right() + 1) * ratio
                    << ")";
            }
        for (int x : cols)
            for (const auto &[from, step] :
                 {std::pair{QPoint(x, top), QPoint(0, 1)}, {QPoint(x, bottom), QPoint(0, -1)}}) {
                const QPoint at = firstInk(from, step);
                EXPECT_EQ(shot.pixelColor(at).name(), frame.name())
                    << "device column " << x << " from the " << (step.y() > 0 ? "top" : "bottom")
                    << ": pixel " << at.y() << " (the area spans " << r.top() * ratio << " to "
                    << (r.bottom() + 1) * ratio << ")";
            }
    };
    for (size_t i = 0; i < lists.size(); ++i) {
        const fw::ListBox &list = *lists[i];
        SCOPED_TRACE(testing::Message()
                     << "list " << i << " at " << cases[i].left << "," << cases[i].top << ", "
                     << cases[i].width << "x" << cases[i].height << ", ratio " << ratio);
        ASSERT_EQ(list.verticalScrollBar()->isVisible(), cases[i].bar) << "the case is as meant";
        std::vector<int> rows;
        for (int row = 0; row < list.ListCount(); ++row) {
            const QRect cell = list.visualRect(list.model()->index(row, 0));
            if (cell.top() >= 0 && cell.bottom() < list.viewport()->height())
                rows.push_back(int(list.viewport()->mapTo(&w, cell.center()).y() * ratio));
        }
        if (list.HasHeading())
            rows.push_back(int(list.header()->mapTo(&w, list.header()->rect().center()).y() * ratio));
        const QPoint mid = list.viewport()->mapTo(&w, list.viewport()->rect().center());
        expectFrame(list, rows, {int(mid.x() * ratio)});
    }
    SCOPED_TRACE("text area");
    const QPoint mid = text.viewport()->mapTo(&w, text.viewport()->rect().center());
    expectFrame(text, {int(mid.y() * ratio)}, {int(mid.x() * ratio)});
}

// ---- windows

TEST(GuiLooks, WindowKeepsItsPositionOverRestarts) {
    int left = 140, top = 90;
    for (int start = 0; start < 5; ++start) {
        fw::Window w;
        w.SetLeft(left);
        w.SetTop(top);
        w.SetWidth(300);
        w.SetHeight(200);
        w.Show();
        fw::DoEvents(0);
        EXPECT_EQ(w.Left(), 140) << "start " << start;
        EXPECT_EQ(w.Top(), 90) << "start " << start;
        left = w.Left();
        top = w.Top();
        w.Close();
    }
}

TEST(GuiLooks, ResizableWindowKeepsItsMinimumSize) {
    fw::Window w;
    w.SetBounds(20, 20, 660, 473);
    w.SetMinSize(600, 235);
    w.SetResizable(true);
    w.Show();
    w.resize(100, 100);
    EXPECT_EQ(w.Width(), 600);
    EXPECT_EQ(w.Height(), 235);
    w.SetResizable(false);
    w.SetResizable(true);
    w.resize(100, 100);
    EXPECT_EQ(w.Width(), 600);
    EXPECT_EQ(w.Height(), 235);
}

TEST(GuiLooks, AnchoredControlsKeepTheirDistancesToTheEdges) {
    fw::Window w;
    w.SetBounds(20, 20, 400, 300);
    w.SetResizable(true);
    auto *grows = new fw::PushButton(&w, 10, 10, 380, 200, "grows");
    auto *corner = new fw::PushButton(&w, 300, 260, 90, 20, "corner");
    auto *fixed = new fw::PushButton(&w, 10, 260, 90, 20, "fixed");
    w.Anchor(grows, true, true, true, true);
    w.Anchor(corner, false, false, true, true);
    w.Anchor(fixed, true, true, false, false);
    w.Show();
    w.SetWidth(500);
    w.SetHeight(350);
    EXPECT_EQ(QRect(grows->Left(), grows->Top(), grows->Width(), grows->Height()), QRect(10, 10, 480, 250));
    EXPECT_EQ(QRect(corner->Left(), corner->Top(), corner->Width(), corner->Height()),
              QRect(400, 310, 90, 20));
    EXPECT_EQ(QRect(fixed->Left(), fixed->Top(), fixed->Width(), fixed->Height()), QRect(10, 260, 90, 20));
}

// ---- controls

TEST(GuiLooks, DisabledLabelIsDrawnGreyed) {
    fw::Window w;
    w.SetBounds(0, 0, 200, 60);
    w.SetMenuBar(nullptr);
    w.SetBackColor(Qt::white);
    fw::Label label(&w, 0, 0, 200, 30, "Enter DXCCs separated by a comma:");
    label.SetTextColor(Qt::black);
    w.Show();
    auto darkest = [&label] {
        const QImage img = label.grab().toImage();
        int dark = 255;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                dark = std::min(dark, qGray(img.pixel(x, y)));
        return dark;
    };
    const int enabled = darkest();
    label.SetEnabled(false);
    const int disabled = darkest();
    EXPECT_LT(enabled, 60);
    EXPECT_GT(disabled, enabled + 60);
}

TEST(GuiLooks, LineIsDrawnWithItsBorderWidth) {
    fw::Window w;
    w.SetMenuBar(nullptr);
    w.SetBounds(0, 0, 100, 60);
    w.SetBackColor(Qt::white);
    fw::Line across(&w, 0, 30, 100, 30);
    across.SetBorderColor(Qt::black);
    across.SetBorderWidth(10);
    w.Show();
    const QImage img = w.grab().toImage();
    // A 10-pixel line centred on y = 30.
    const QRect line = Inside(img, QRect(20, 25, 60, 10));
    EXPECT_EQ(InkIn(img, line, qRgb(255, 255, 255)), line.width() * line.height());
    EXPECT_EQ(InkIn(img, Inside(img, QRect(20, 0, 60, 24)), qRgb(255, 255, 255)), 0);
    EXPECT_EQ(InkIn(img, Inside(img, QRect(20, 36, 60, 24)), qRgb(255, 255, 255)), 0);
    // Setting the width before or after the ends gives the same line.
    fw::Line down(&w, 50, 0, 50, 60);
    down.SetBorderWidth(4);
    EXPECT_EQ(down.Left(), 48);
    EXPECT_EQ(down.Width(), 4);
}

// ---- scroll bars and field panels drawn from the cache

// Fusion, counting the scroll bars and field panels it draws.
class CountingStyle : public QProxyStyle {
public:
    CountingStyle() : QProxyStyle(QStyleFactory::create("Fusion")) {}
    void drawComplexControl(ComplexControl c, const QStyleOptionComplex *o, QPainter *p,
                            const QWidget *w) const override {
        if (c == CC_ScrollBar && FirstBand(p))
            ++drawn;
        QProxyStyle::drawComplexControl(c, o, p, w);
    }
    void drawPrimitive(PrimitiveElement e, const QStyleOption *o, QPainter *p,
                       const QWidget *w) const override {
        if ((e == PE_PanelLineEdit || e == PE_Frame) && FirstBand(p))
            ++drawn;
        QProxyStyle::drawPrimitive(e, o, p, w);
    }
    void drawControl(ControlElement e, const QStyleOption *o, QPainter *p, const QWidget *w) const override {
        if (e == CE_Header)
            ++drawn;
        QProxyStyle::drawControl(e, o, p, w);
    }
    // The cache draws a tall drawing in bands, each moved up by its top: one drawing is counted once.
    static bool FirstBand(const QPainter *p) { return p->transform().dy() >= 0; }
    mutable int drawn = 0;
};

// The two drawings differ by at most 1 in any colour of any pixel.
void ExpectSameDrawing(const QImage &got, const QImage &want) {
    ASSERT_EQ(got.size(), want.size());
    int worst = 0;
    for (int y = 0; y < got.height(); ++y)
        for (int x = 0; x < got.width(); ++x) {
            const QRgb a = got.pixel(x, y), b = want.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                              std::abs(qBlue(a) - qBlue(b))});
        }
    EXPECT_LE(worst, 1);
}

class Bar : public QScrollBar {
public:
    // As the bar paints itself: every part of it.
    void initStyleOption(QStyleOptionSlider *o) const {
        QScrollBar::initStyleOption(o);
        o->subControls = QStyle::SC_All;
    }
};

// A scroll bar drawn through the cache looks, in every state it passes through, as the style
// draws it; a state seen before is copied, not drawn again, and a changed one is drawn anew.
TEST(GuiLooks, CachedScrollBarsLookAsTheStyleDrawsThem) {
    auto *counting = new CountingStyle; // owned by the cache
    fw::CachedStyle cached(counting);
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create("Fusion"));
    Bar bar;
    bar.resize(14, 105);
    bar.setRange(0, 40);
    bar.setPageStep(10);
    auto draw = [&](const QStyle &style) {
        QImage img = ScreenImage(bar.size());
        img.fill(Qt::white);
        QPainter p(&img);
        QStyleOptionSlider o;
        bar.initStyleOption(&o);
        style.drawComplexControl(QStyle::CC_ScrollBar, &o, &p, &bar);
        p.end();
        return img;
    };
    struct State {
        Qt::Orientation orientation;
        int value;
        bool enabled;
        int drawnBefore; // bars the style drew before this one
        int length = 105;
    };
    // A tall bar is drawn into the cache in bands: the bands meet without a seam.
    const State states[] = {
        {Qt::Vertical, 0, true, 0},       {Qt::Vertical, 20, true, 1},  {Qt::Vertical, 40, true, 2},
        {Qt::Vertical, 0, true, 3},       {Qt::Vertical, 0, false, 3},  {Qt::Horizontal, 0, true, 4},
        {Qt::Vertical, 20, true, 5},      {Qt::Horizontal, 0, true, 5}, {Qt::Vertical, 20, true, 5, 181},
        {Qt::Vertical, 0, false, 6, 400},
    };
    for (const State &s : states) {
        SCOPED_TRACE(testing::Message()
                     << s.orientation << " " << s.value << " " << s.enabled << " " << s.length);
        bar.setOrientation(s.orientation);
        bar.resize(s.orientation == Qt::Vertical ? QSize(14, s.length) : QSize(s.length, 14));
        bar.setValue(s.value);
        bar.setEnabled(s.enabled);
        if (CopiesAtScreenRatio()) { // otherwise every drawing is drawn anew
            EXPECT_EQ(counting->drawn, s.drawnBefore);
        }
        ExpectSameDrawing(draw(cached), draw(*fusion));
    }
}

// A list whose range grows with every QSO leaves a new scroll bar state each time: the cache
// keeps the drawings used last, as many as its size holds, and draws an old one again.
TEST(GuiLooks, ScrollBarCacheKeepsTheDrawingsUsedLastWithinItsSize) {
    auto *counting = new CountingStyle; // owned by the cache
    fw::CachedStyle cached(counting);
    Bar bar;
    bar.resize(16, 400);
    bar.setPageStep(10);
    auto draw = [&](int maximum) {
        bar.setRange(0, maximum);
        QImage img(bar.size(), QImage::Format_ARGB32_Premultiplied);
        QPainter p(&img);
        QStyleOptionSlider o;
        bar.initStyleOption(&o);
        cached.drawComplexControl(QStyle::CC_ScrollBar, &o, &p, &bar);
    };
    const int fit = fw::CachedStyle::kCacheBytes / (16 * 400 * 4);
    ASSERT_GT(fit, 2);
    for (int qsos = 1; qsos <= 10 * fit; ++qsos)
        draw(qsos);
    EXPECT_EQ(counting->drawn, 10 * fit);
    draw(10 * fit); // the last state: copied
    EXPECT_EQ(counting->drawn, 10 * fit);
    draw(1); // long gone: drawn again
    EXPECT_EQ(counting->drawn, 10 * fit + 1);
}

class Field : public QLineEdit {
public:
    using QLineEdit::initStyleOption;
};

// A field's panel drawn through the cache looks as the style draws it, with and without the
// focus, disabled, read-only and in its own colour; a state seen before is copied.
TEST(GuiLooks, CachedFieldPanelsLookAsTheStyleDrawsThem) {
    auto *counting = new CountingStyle; // owned by the cache
    fw::CachedStyle cached(counting);
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create("Fusion"));
    Field field;
    auto draw = [&](const QStyle &style, bool focus) {
        QImage img = ScreenImage(field.size());
        img.fill(QColor(230, 230, 230));
        QPainter p(&img);
        QStyleOptionFrame o;
        field.initStyleOption(&o);
        o.state.setFlag(QStyle::State_HasFocus, focus);
        style.drawPrimitive(QStyle::PE_PanelLineEdit, &o, &p, &field);
        p.end();
        return img;
    };
    struct State {
        int width;
        bool focus, enabled, readOnly;
        QColor base; // invalid: the palette's
        int drawnBefore;
    };
    const State states[] = {
        {80, false, true, false, {}, 0},        {80, true, true, false, {}, 1},
        {80, false, true, false, {}, 2},        {80, true, true, false, {}, 2},
        {80, false, false, false, {}, 2},       {80, false, true, true, {}, 3},
        {120, false, true, false, {}, 4},       {80, false, true, false, Qt::yellow, 5},
        {80, true, true, false, Qt::yellow, 6},
    };
    for (const State &s : states) {
        SCOPED_TRACE(testing::Message() << s.width << " " << s.focus << " " << s.enabled << " " << s.readOnly
                                        << " " << qPrintable(s.base.name()));
        field.resize(s.width, 22);
        field.setEnabled(s.enabled);
        field.setReadOnly(s.readOnly);
        if (s.base.isValid() && field.palette().color(QPalette::Base) != s.base) {
            QPalette pal = field.palette();
            pal.setColor(QPalette::Base, s.base);
            field.setPalette(pal);
        }
        if (CopiesAtScreenRatio()) { // otherwise every drawing is drawn anew
            EXPECT_EQ(counting->drawn, s.drawnBefore);
        }
        ExpectSameDrawing(draw(cached, s.focus), draw(*fusion, s.focus));
    }
}

// Fusion with something painted inside its frames.
class FilledFrames : public CountingStyle {
public:
    void drawPrimitive(PrimitiveElement e, const QStyleOption *o, QPainter *p,
                       const QWidget *w) const override {
        if (e == PE_Frame)
            p->fillRect(o->rect.adjusted(2, 2, -2, -2), QColor(200, 220, 255));
        CountingStyle::drawPrimitive(e, o, p, w);
    }
};

// A list's or text area's frame drawn through the cache looks as the style draws it in every
// look and size it takes, on the first paint and copied after; a frame with something inside
// is copied whole and looks as drawn too.
TEST(GuiLooks, CachedFramesLookAsTheStyleDrawsThem) {
    QFrame widget;
    struct Case {
        QSize size;
        int shape, shadow;
        bool enabled, filled;
        int drawnBefore;
    };
    const int styled = QFrame::StyledPanel, box = QFrame::Box, sunken = QFrame::Sunken;
    const Case cases[] = {
        {{270, 107}, styled, sunken, true, false, 0},  {{270, 107}, styled, sunken, true, false, 1},
        {{476, 182}, styled, sunken, true, false, 1},  {{476, 182}, styled, QFrame::Raised, true, false, 2},
        {{476, 182}, styled, sunken, false, false, 3}, {{60, 20}, box, QFrame::Plain, true, false, 4},
        {{3, 3}, styled, sunken, true, false, 5},      {{2, 40}, styled, sunken, true, false, 6},
        {{120, 60}, styled, sunken, true, true, 0},    {{120, 60}, styled, sunken, true, true, 1},
    };
    auto *counting = new CountingStyle; // owned by the cache
    auto *filling = new FilledFrames;   // owned by the other cache
    fw::CachedStyle cached(counting), cachedFilled(filling);
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create("Fusion"));
    const FilledFrames filled;
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.size.width() << "x" << c.size.height() << " shape " << c.shape << " shadow "
                     << c.shadow << " enabled " << c.enabled << " filled " << c.filled);
        widget.setEnabled(c.enabled);
        auto draw = [&](const QStyle &style) {
            QImage img = ScreenImage(c.size + QSize(20, 20));
            img.fill(QColor(120, 160, 90));
            QPainter p(&img);
            QStyleOptionFrame o;
            o.initFrom(&widget);
            o.rect = QRect(QPoint(10, 10), c.size);
            o.frameShape = QFrame::Shape(c.shape);
            o.lineWidth = 1;
            o.state |= c.shadow == sunken ? QStyle::State_Sunken : QStyle::State_Raised;
            style.drawPrimitive(QStyle::PE_Frame, &o, &p, &widget);
            p.end();
            return img;
        };
        CountingStyle *base = c.filled ? filling : counting;
        if (qApp->devicePixelRatio() == 1.0) { // frames are copied at that ratio alone
            EXPECT_EQ(base->drawn, c.drawnBefore);
        }
        const QImage want = c.filled ? draw(filled) : draw(*fusion);
        ExpectSameDrawing(draw(c.filled ? cachedFilled : cached), want);
        ExpectSameDrawing(draw(c.filled ? cachedFilled : cached), want); // copied
    }
}

// A list cell's text lies where drawText puts it in the cell's text rectangle, in every
// alignment, bold, elided, coloured and with spaces around it, and stays there when the same
// texts are painted again.
class OpenList : public fw::ListBox {
public:
    using fw::ListBox::ListBox;
    // The rectangle the style gives a cell's text.
    QRect TextRect(int row, int col, const QString &text) const {
        QStyleOptionViewItem o;
        initViewItemOption(&o);
        o.rect = visualRect(model()->index(row, col));
        o.features |= QStyleOptionViewItem::HasDisplay;
        o.text = o.showDecorationSelected ? QString() : text;
        return style()->subElementRect(QStyle::SE_ItemViewItemText, &o, this);
    }
};

// A heading's section drawn through the cache looks as the style draws it, in every state, text
// and place it has; a section seen before is copied.
TEST(GuiLooks, CachedHeadingSectionsLookAsTheStyleDrawsThem) {
    auto *counting = new CountingStyle; // owned by the cache
    fw::CachedStyle cached(counting);
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create("Fusion"));
    QHeaderView heading(Qt::Horizontal);
    QFont bold = heading.font();
    bold.setBold(true);
    struct Section {
        QString text;
        int width;
        Qt::Alignment align;
        QStyleOptionHeader::SectionPosition position;
        QStyleOptionHeader::SortIndicator sort;
        bool pressed, disabled, boldFont;
        int drawnBefore;
    };
    using H = QStyleOptionHeader;
    const Section sections[] = {
        {"Call", 80, Qt::AlignLeft, H::Beginning, H::None, false, false, false, 0},
        {"Call", 80, Qt::AlignLeft, H::Beginning, H::None, false, false, false, 1},
        {"Band", 80, Qt::AlignLeft, H::Beginning, H::None, false, false, false, 1},
        {"Call", 80, Qt::AlignCenter, H::Middle, H::None, false, false, false, 2},
        {"Call", 60, Qt::AlignLeft, H::End, H::SortUp, false, false, false, 3},
        {"Call", 80, Qt::AlignLeft, H::Beginning, H::None, true, false, false, 4},
        {"Call", 80, Qt::AlignLeft, H::Beginning, H::None, false, true, false, 5},
        {"Call", 80, Qt::AlignLeft, H::Beginning, H::None, false, false, true, 6},
        {"YYYY-MM-DD HH:MM:SS", 80, Qt::AlignLeft, H::OnlyOneSection, H::None, false, false, false, 7},
    };
    for (const Section &s : sections) {
        SCOPED_TRACE(testing::Message() << s.text.toStdString() << " " << s.width << " " << s.drawnBefore);
        QStyleOptionHeaderV2 o;
        o.initFrom(&heading);
        o.rect = QRect(0, 0, s.width, 18);
        o.text = s.text;
        o.textAlignment = s.align;
        o.position = s.position;
        o.sortIndicator = s.sort;
        o.state |= QStyle::State_Raised | QStyle::State_Horizontal;
        if (s.pressed)
            o.state |= QStyle::State_Sunken;
        if (s.disabled)
            o.state &= ~QStyle::State_Enabled;
        auto draw = [&](const QStyle &style) {
            QImage img = ScreenImage(QSize(s.width + 20, 18));
            img.fill(QColor(230, 230, 230));
            QPainter p(&img);
            p.setFont(s.boldFont ? bold : heading.font());
            p.translate(10, 0);
            style.drawControl(QStyle::CE_Header, &o, &p, &heading);
            p.end();
            return img;
        };
        if (CopiesAtScreenRatio()) { // otherwise every drawing is drawn anew
            EXPECT_EQ(counting->drawn, s.drawnBefore);
        }
        ExpectSameDrawing(draw(cached), draw(*fusion));
    }
}

// Qt's raster engine gives a fill of many lines to its thread pool and waits for it. A drawing
// made for the cache, however tall, is filled on the thread that paints: with the pool's only
// thread held, a tall scroll bar and a tall field panel are drawn at once, not after the hold.
TEST(GuiLooks, CachedDrawingsAreFilledOnThePaintingThread) {
    QThreadPool *pool = QThreadPool::globalInstance();
    const int threads = pool->maxThreadCount();
    pool->setMaxThreadCount(1);
    QSemaphore held, release;
    std::atomic<bool> heldTooLong = false;
    pool->start([&] {
        held.release();
        heldTooLong = !release.tryAcquire(1, 5000);
    });
    held.acquire();
    fw::CachedStyle cached(QStyleFactory::create("Fusion"));
    Bar bar;
    bar.resize(16, 600);
    bar.setRange(0, 1000);
    Field field;
    field.resize(300, 300);
    QImage img(300, 600, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    QPainter p(&img);
    QStyleOptionSlider o;
    bar.initStyleOption(&o);
    cached.drawComplexControl(QStyle::CC_ScrollBar, &o, &p, &bar);
    QStyleOptionFrame f;
    field.initStyleOption(&f);
    cached.drawPrimitive(QStyle::PE_PanelLineEdit, &f, &p, &field);
    p.end();
    release.release();
    pool->waitForDone();
    pool->setMaxThreadCount(threads);
    EXPECT_FALSE(heldTooLong);
}

TEST(GuiLooks, ListCellTextsLookAsDrawTextDrawsThem) {
    fw::Window w;
    w.SetBounds(10, 10, 460, 200);
    OpenList list(&w, 10, 10, 440, 160, 5);
    list.SetColumnWidths("70,50,60,70,*");
    list.SetColumnAlignment(1, fw::AlignCenter);
    list.SetColumnAlignment(2, fw::AlignRight);
    list.SetColumnAlignmentOffset(2, -4);
    list.SetColumnAlignment(3, fw::AlignDecimal);
    list.SetColumnAlignmentOffset(3, 6);
    const std::vector<QStringList> rows = {
        {"DL1ABC", "599", "14", "7.5", "Fed. Rep. of Germany and a text far too long for its cell"},
        {"K1A  ", "5nn", "123", "12.25", "  NA"},
        {"JA1XYZ/MM", "59", "1", "1234", "Japan"},
        {"VE3AB", "", "7", ".5", "Canada"},
    };
    list.AddRows(rows);
    list.SetRowBold(1, true);
    list.SetCellBold(2, 0, true);
    list.SetCellTextColor(3, 4, Qt::red);
    list.SetCellTextColor(2, 1, Qt::darkGreen);
    list.setFocusPolicy(Qt::NoFocus); // the focus frame is drawn over the texts
    w.Show();
    fw::DoEvents(0);
    const QImage first = list.viewport()->grab().toImage();
    const QImage again = list.viewport()->grab().toImage();

    // The same list without texts, the texts drawn on it by drawText.
    for (int r = 0; r < int(rows.size()); ++r)
        for (int c = 0; c < 5; ++c)
            list.SetCell(r, c, "");
    fw::DoEvents(0);
    QPixmap drawn = list.viewport()->grab(); // a pixmap: text on it blends as on the screen
    QPainter p(&drawn);
    for (int r = 0; r < int(rows.size()); ++r)
        for (int c = 0; c < 5; ++c) {
            const QString text = rows[size_t(r)][c];
            QFont f = list.font();
            f.setBold(list.RowBold(r) || list.CellBold(r, c));
            const QFontMetrics fm(f);
            p.setFont(f);
            p.setPen(list.CellTextColor(r, c).isValid() ? list.CellTextColor(r, c)
                                                        : list.palette().color(QPalette::Text));
            QRect tr = list.TextRect(r, c, text);
            const int a = list.ColumnAlignment(c), off = list.ColumnAlignmentOffset(c);
            if (a == fw::AlignDecimal) {
                const int dot = text.indexOf('.');
                const int x = tr.right() - 3 + off - fm.horizontalAdvance(".00") -
                              fm.horizontalAdvance(dot >= 0 ? text.left(dot) : text);
                p.drawText(QRect(x, tr.y(), tr.right() - x + 1, tr.height()),
                           Qt::AlignLeft | Qt::AlignVCenter, text);
                continue;
            }
            if (a == fw::AlignRight)
                tr.translate(off, 0);
            const Qt::Alignment qa = a == fw::AlignCenter  ? Qt::AlignHCenter
                                     : a == fw::AlignRight ? Qt::AlignRight
                                                           : Qt::AlignLeft;
            p.drawText(tr, qa | Qt::AlignVCenter, fm.elidedText(text, Qt::ElideRight, tr.width()));
        }
    p.end();
    const QImage want = drawn.toImage();
    {
        SCOPED_TRACE("first paint");
        ExpectSameDrawing(first, want);
    }
    {
        SCOPED_TRACE("painted again");
        ExpectSameDrawing(again, want);
    }
}

} // namespace

namespace {

// A list that keeps its rows' images looks as one that paints every row anew, through the changes
// a log list goes through.
TEST(GuiLooks, KeptRowImagesLookAsRowsPaintedAnew) {
    fw::Window w;
    w.SetBounds(10, 10, 340, 420);
    fw::ListBox kept(&w, 10, 10, 300, 190, 5), painted(&w, 10, 210, 300, 190, 5);
    kept.SetKeepsRowImages(true);
    std::vector<QStringList> rows;
    for (int i = 0; i < 14; ++i)
        rows.push_back({QString("DL%1ABC").arg(i), "20m", "599", QString::number(i * 7), "Germany"});
    int keptPaints = 0;
    for (fw::ListBox *l : {&kept, &painted}) {
        l->SetHasHeading(true);
        l->SetHeadings({"Call", "Band", "RST", "Nr", "Country"});
        l->SetColumnWidths("80,50,40,40,140"); // wider than the list: it scrolls sideways
        l->SetColumnAlignment(3, fw::AlignRight);
        l->AddRows(rows);
        l->CellBackgroundPaint = [l, &kept, &keptPaints](fw::Graphics &g, int row, int) {
            keptPaints += l == &kept;
            g.SetForeColor(row % 2 == 0 ? QColor(0xF4, 0xFF, 0xE8) : Qt::white);
            g.FillRect(0, 0, g.Width(), g.Height());
            return false;
        };
        l->setFocusPolicy(Qt::NoFocus); // the focus frame is drawn over the rows
    }
    w.Show();
    fw::DoEvents(0);
    const QStringList added{"OH2XYZ", "40m", "59", "21", "Finland"};
    const std::vector<std::pair<const char *, std::function<void(fw::ListBox &)>>> steps{
        {"shown", [](fw::ListBox &) {}},
        {"a row on top", [&](fw::ListBox &l) { l.InsertRow(0, added); }},
        {"another row on top", [&](fw::ListBox &l) { l.InsertRow(0, added); }},
        {"a cell changed", [](fw::ListBox &l) { l.SetCell(3, 4, "Aland Islands"); }},
        {"a bold row", [](fw::ListBox &l) { l.SetRowBold(2, true); }},
        {"a coloured cell", [](fw::ListBox &l) { l.SetCellTextColor(5, 0, Qt::red); }},
        {"a selected row", [](fw::ListBox &l) { l.SetListIndex(4); }},
        {"no selection", [](fw::ListBox &l) { l.SetListIndex(-1); }},
        {"a column centred", [](fw::ListBox &l) { l.SetColumnAlignment(1, fw::AlignCenter); }},
        {"a column wider", [](fw::ListBox &l) { l.SetColumnWidths("100,50,40,40,140"); }},
        {"scrolled right", [](fw::ListBox &l) { l.horizontalScrollBar()->setValue(40); }},
        {"scrolled down", [](fw::ListBox &l) { l.verticalScrollBar()->setValue(3); }},
        {"scrolled back",
         [](fw::ListBox &l) {
             l.horizontalScrollBar()->setValue(0);
             l.verticalScrollBar()->setValue(0);
         }},
        {"a larger font",
         [](fw::ListBox &l) {
             QFont f = l.font();
             f.setPixelSize(14);
             l.setFont(f);
         }},
        {"the bottom row gone", [](fw::ListBox &l) { l.RemoveRow(l.ListCount() - 1); }},
        {"disabled", [](fw::ListBox &l) { l.setEnabled(false); }},
        {"all rows new",
         [&](fw::ListBox &l) {
             l.setEnabled(true);
             l.DeleteAllRows();
             l.AddRows(rows);
         }},
    };
    for (const auto &[name, step] : steps) {
        SCOPED_TRACE(name);
        step(kept);
        step(painted);
        fw::DoEvents(0);
        ExpectSameDrawing(kept.grab().toImage(), painted.grab().toImage());
    }
    // The rows shown were drawn from their images, not painted again; at a pixel ratio such as
    // 1.5 they are painted anew each time.
    keptPaints = 0;
    const QImage again = kept.grab().toImage();
    if (fw::CachedStyle::CopiesExactAt(kept.devicePixelRatio()))
        EXPECT_EQ(keptPaints, 0);
    else
        EXPECT_GT(keptPaints, 0);
    ExpectSameDrawing(again, painted.grab().toImage());
}

} // namespace

namespace {

// A rounded rectangle or an oval copied from the style's cache looks as one drawn anew on the
// window, in each look, the first time and again.
TEST(GuiLooks, ShapesCopiedLookAsDrawnAnew) {
    struct Case {
        const char *name;
        bool oval;
        int width, height, corner;
        QColor fill, border;
        int borderWidth;
    };
    const QColor back(0xEC, 0xE9, 0xD8);
    const Case cases[] = {
        {"status frame", false, 280, 48, 10, QColor(0xCE, 0xDC, 0xB9), Qt::black, 1},
        {"no border", false, 44, 24, 10, QColor(0x9C, 0xFF, 0x3E), Qt::black, 0},
        {"wide border, round corners", false, 120, 24, 20, Qt::white, QColor(0x33, 0x4F, 0x9B), 3},
        {"square corners", false, 15, 15, 0, QColor(0xEA, 0xFF, 0xCB), Qt::red, 1},
        {"half transparent", false, 60, 30, 8, QColor(255, 0, 0, 128), Qt::black, 1},
        {"oval", true, 40, 22, 0, Qt::yellow, Qt::darkGreen, 2},
        {"taller than a band of the cache", false, 125, 102, 10, QColor(0xCE, 0xDC, 0xB9), Qt::black, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fw::Window w;
        w.SetBounds(0, 0, 320, 130);
        QPalette pal = w.palette();
        pal.setColor(QPalette::Window, back);
        w.setPalette(pal);
        w.setAutoFillBackground(true);
        fw::Shape *shape = c.oval ? static_cast<fw::Shape *>(new fw::Oval(&w, 10, 10, c.width, c.height))
                                  : new fw::RoundRectangle(&w, 10, 10, c.width, c.height);
        if (!c.oval)
            static_cast<fw::RoundRectangle *>(shape)->SetCorner(c.corner, c.corner);
        shape->SetFillColor(c.fill);
        shape->SetBorderColor(c.border);
        shape->SetBorderWidth(c.borderWidth);
        w.Show();
        fw::DoEvents(0);
        ASSERT_NE(qobject_cast<const fw::CachedStyle *>(shape->style()), nullptr);

        const auto drawn = [&](const QColor &fill) {
            QPixmap pixmap = ScreenPixmap(shape->size(), back);
            QPainter p(&pixmap);
            p.setRenderHint(QPainter::Antialiasing);
            p.setBrush(fill);
            QPen pen(c.border);
            pen.setWidth(c.borderWidth);
            p.setPen(c.borderWidth > 0 ? pen : QPen(Qt::NoPen));
            const QRect r(0, 0, c.width - 1, c.height - 1);
            if (c.oval)
                p.drawEllipse(r);
            else
                p.drawRoundedRect(r, c.corner / 2.0, c.corner / 2.0);
            p.end();
            return pixmap.toImage();
        };
        ExpectSameDrawing(w.grab(shape->geometry()).toImage(), drawn(c.fill));
        ExpectSameDrawing(w.grab(shape->geometry()).toImage(), drawn(c.fill));
        // Another fill is another look.
        shape->SetFillColor(Qt::blue);
        ExpectSameDrawing(w.grab(shape->geometry()).toImage(), drawn(Qt::blue));
    }
}

} // namespace
