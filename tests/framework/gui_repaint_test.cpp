// Controls repaint only what changed: a property or a cell set to what a control shows already
// changes nothing, and a heading, cell or row painted again paints itself only.
#include "framework/gui/Framework.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QKeyEvent>
#include <QTextDocument>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

namespace {

// Counts the paint, font, palette and style events that reach a widget.
class RedrawCount : public QObject {
public:
    explicit RedrawCount(QWidget *target) { target->installEventFilter(this); }
    int n = 0;

protected:
    bool eventFilter(QObject *, QEvent *e) override {
        switch (e->type()) {
        case QEvent::Paint:
        case QEvent::FontChange:
        case QEvent::PaletteChange:
        case QEvent::StyleChange:
            ++n;
            break;
        default:
            break;
        }
        return false;
    }
};

TEST(GuiRepaint, PropertiesSetToWhatTheControlShowsChangeNothing) {
    fw::Window w;
    w.SetBounds(0, 0, 300, 200);
    auto *label = new fw::Label(&w, 10, 10, 150, 20);
    auto *field = new fw::TextField(&w, 10, 40, 150, 22);
    w.Show();
    const QColor red(230, 0, 0), back(234, 255, 203);
    // Each control's properties as the logger sets them again and again.
    const std::vector<std::pair<fw::Control *, std::function<void()>>> setters{
        {label, [&] { label->SetText("DL1ABC"); }},  {label, [&] { label->SetTextColor(red); }},
        {label, [&] { label->SetBackColor(back); }}, {label, [&] { label->SetBold(true); }},
        {label, [&] { label->SetItalic(false); }},   {label, [&] { label->SetUnderline(false); }},
        {label, [&] { label->SetTextSize(11); }},    {label, [&] { label->SetTextFont("System"); }},
        {label, [&] { label->SetVisible(true); }},   {field, [&] { field->SetText("14"); }},
        {field, [&] { field->SetTextColor(red); }},  {field, [&] { field->SetBackColor(back); }},
        {field, [&] { field->SetBold(false); }},
    };
    for (const auto &[control, set] : setters)
        set();
    QApplication::processEvents();
    std::map<fw::Control *, std::unique_ptr<RedrawCount>> counts;
    for (const auto &[control, set] : setters)
        if (!counts.count(control))
            counts[control] = std::make_unique<RedrawCount>(control->Widget());
    for (int i = 0; i < 3; ++i)
        for (const auto &[control, set] : setters)
            set();
    QApplication::processEvents();
    for (const auto &[control, count] : counts)
        EXPECT_EQ(count->n, 0) << control->Widget()->metaObject()->className();
    // A real change is still shown.
    label->SetText("DL2ABC");
    label->SetBold(false);
    QApplication::processEvents();
    EXPECT_GT(counts[label]->n, 0);
    EXPECT_EQ(label->Text(), "DL2ABC");
    EXPECT_FALSE(label->Widget()->font().bold());
    w.Close();
}

// A key typed into a field paints the field once: for the press, not again for the release.
TEST(GuiRepaint, AKeyTypedPaintsTheFieldOnce) {
    fw::Window w;
    w.SetBounds(0, 0, 300, 100);
    auto *field = new fw::TextField(&w, 10, 10, 150, 22);
    w.Show();
    field->SetFocus();
    QApplication::processEvents();
    RedrawCount count(field);
    QString released;
    field->KeyUp = [&released](const fw::Key &k) { released += k.text; };
    QKeyEvent press(QEvent::KeyPress, Qt::Key_D, Qt::NoModifier, "d");
    QApplication::sendEvent(field, &press);
    QApplication::processEvents();
    EXPECT_EQ(field->Text(), "d");
    EXPECT_EQ(count.n, 1);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_D, Qt::NoModifier, "d");
    QApplication::sendEvent(field, &release);
    QApplication::processEvents();
    EXPECT_EQ(count.n, 1);
    EXPECT_EQ(released, "d"); // the release still reaches the field's handler
}

// A field over a plain background fills its corners itself: it looks as one the window shows
// through, and a change paints the field alone, nothing under it.
TEST(GuiRepaint, AFieldOverAPlainBackgroundPaintsItselfAlone) {
    fw::Window w;
    w.SetBounds(0, 0, 300, 120);
    QPalette p = w.palette();
    p.setColor(QPalette::Window, QColor(190, 120, 40)); // the corners show it
    w.setPalette(p);
    auto *panel = new fw::PagePanel(&w, 0, 0, 300, 120, 2);
    auto *shown = new fw::TextField(panel->Page(0), 10, 10, 120, 22, "DL1ABC");
    auto *own = new fw::TextField(panel->Page(0), 10, 60, 120, 22, "DL1ABC");
    own->SetOverPlainBackground(true);
    w.Show();
    QApplication::processEvents();
    shown->clearFocus(); // both look alike but for what is asked of one
    QApplication::processEvents();
    const auto look = [&w](const fw::TextField *f) {
        return w.grab(f->geometry().translated(f->parentWidget()->mapTo(&w, QPoint()))).toImage();
    };
    EXPECT_EQ(look(own), look(shown));

    RedrawCount window(&w), page(panel->Page(0)), field(own);
    own->SetText("DL2XYZ");
    QApplication::processEvents();
    EXPECT_EQ(field.n, 1);
    EXPECT_EQ(window.n + page.n, 0);
    shown->SetText("DL2XYZ");
    QApplication::processEvents();
    EXPECT_GT(window.n + page.n, 0); // what a field the window shows through costs
    EXPECT_EQ(look(own), look(shown));
}

TEST(GuiRepaint, ACellSetToItsOwnTextRedrawsNothing) {
    fw::Window w;
    auto *list = new fw::ListBox(&w, 0, 0, 200, 100);
    list->SetColumnCount(2);
    list->AddRow(QStringList{"20m", "12"});
    list->AddRow(QStringList{"40m", "7"});
    QStringList changed;
    QObject::connect(
        list->model(), &QAbstractItemModel::dataChanged, &w,
        [&](const QModelIndex &from, const QModelIndex &to) {
            changed
                << QString("%1,%2-%3,%4").arg(from.row()).arg(from.column()).arg(to.row()).arg(to.column());
        });
    list->SetCell(0, 1, "12");
    list->SetCell(1, 0, "40m");
    EXPECT_TRUE(changed.isEmpty());
    list->SetCell(0, 1, "13"); // only that cell
    EXPECT_EQ(changed, QStringList{"0,1-0,1"});
    EXPECT_EQ(list->Cell(0, 1), "13");
}

} // namespace
namespace {

// Runs set to what the text area shows lay nothing out and paint nothing; after another change
// of the text they are set again.
TEST(GuiRepaint, StyledRunsSetToWhatTheAreaShowsChangeNothing) {
    fw::Window w;
    w.SetBounds(0, 0, 300, 200);
    auto *area = new fw::TextArea(&w, 10, 10, 250, 100);
    w.Show();
    const std::vector<fw::TextArea::Run> runs{{"DL1ABC ", QColor(230, 0, 0)}, {"DK1ABC ", QColor(0, 0, 0)}};
    area->SetStyledRuns(runs);
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    RedrawCount painted(area->viewport());
    int layouts = 0;
    QObject::connect(area->document()->documentLayout(), &QAbstractTextDocumentLayout::update, &w,
                     [&] { ++layouts; });
    for (int i = 0; i < 3; ++i)
        area->SetStyledRuns(runs);
    QApplication::processEvents();
    EXPECT_EQ(painted.n, 0);
    EXPECT_EQ(layouts, 0);
    area->AppendText("F5XYZ");
    area->SetStyledRuns(runs);
    EXPECT_EQ(area->StyledRuns(), runs);
    area->SetTextColor(Qt::blue); // a change of format alone
    area->SetStyledRuns(runs);
    EXPECT_EQ(area->StyledRuns(), runs);
}

// A shown list of five rows of four columns, noting the cells it paints.
class PaintedList : public testing::Test {
protected:
    void SetUp() override {
        w.SetBounds(0, 0, 300, 300);
        list = new fw::ListBox(&w, 0, 0, 250, 200);
        list->SetColumnCount(4);
        list->SetHeadings({"Band", "CW", "SSB", "DIG"});
        for (int i = 0; i < 5; ++i)
            list->AddRow(QStringList{"20m", "12", "3", "1"});
        list->CellBackgroundPaint = [this](fw::Graphics &, int row, int col) {
            painted.insert({row, col});
            return false;
        };
        w.Show();
        QApplication::processEvents();
        painted.clear();
    }
    // The cells painted by what f does.
    std::set<std::pair<int, int>> PaintedBy(const std::function<void()> &f) {
        painted.clear();
        f();
        for (int i = 0; i < 3; ++i) // a relayout comes in a later round
            QApplication::processEvents();
        return painted;
    }
    fw::Window w;
    fw::ListBox *list = nullptr;
    std::set<std::pair<int, int>> painted;
};

// A new heading paints the header, no row; a cell or row asked to paint again paints itself only.
TEST_F(PaintedList, PaintsOnlyWhatChanged) {
    using Cells = std::set<std::pair<int, int>>;
    EXPECT_EQ(PaintedBy([&] { list->SetHeading(0, "DL1ABC"); }), Cells{});
    EXPECT_EQ(list->model()->headerData(0, Qt::Horizontal).toString(), "DL1ABC");
    EXPECT_EQ(PaintedBy([&] { list->SetHeading(0, "DL1ABC"); }), Cells{});
    EXPECT_EQ(PaintedBy([&] { list->RefreshCell(2, 1); }), (Cells{{2, 1}}));
    EXPECT_EQ(PaintedBy([&] { list->RefreshRow(3); }), (Cells{{3, 0}, {3, 1}, {3, 2}, {3, 3}}));
    EXPECT_EQ(PaintedBy([&] { list->SetCell(1, 2, "4"); }), (Cells{{1, 2}}));
    // Out of range: nothing.
    EXPECT_EQ(PaintedBy([&] {
                  list->RefreshCell(9, 0);
                  list->RefreshRow(-1);
              }),
              Cells{});
}

// A list that keeps its rows' images paints a row added on top and the row it moves from the
// top (its stripe changes); the rows moved on come from their images, as does a list shown again.
TEST_F(PaintedList, AKeptListPaintsTheRowsThatChangedOnly) {
    using Cells = std::set<std::pair<int, int>>;
    list->SetKeepsRowImages(true);
    list->clearFocus(); // as in the logger: the focus stays in the entry line
    for (int i = 0; i < 4; ++i)
        list->AddRow(QStringList{"40m", "1", "2", "3"});
    list->CellBackgroundPaint = [this](fw::Graphics &g, int row, int col) {
        painted.insert({row, col});
        g.SetForeColor(row % 2 == 0 ? Qt::white : Qt::lightGray);
        g.FillRect(0, 0, g.Width(), g.Height());
        return false;
    };
    list->viewport()->update();
    const auto row = [](int r) { return Cells{{r, 0}, {r, 1}, {r, 2}, {r, 3}}; };
    EXPECT_EQ(PaintedBy([] {}).size(), 9u * 4) << "every row painted once";
    EXPECT_EQ(PaintedBy([&] {
                  list->InsertRow(0, QStringList{"15m", "4", "5", "6"});
              }).size(),
              10u * 4)
        << "each row is painted in its other stripe";
    Cells twoRows = row(0);
    twoRows.merge(row(1));
    EXPECT_EQ(PaintedBy([&] { list->InsertRow(0, QStringList{"10m", "7", "8", "9"}); }), twoRows);
    EXPECT_EQ(PaintedBy([&] {
                  list->SetVisible(false);
                  QApplication::processEvents();
                  list->SetVisible(true);
              }),
              Cells{});
    EXPECT_EQ(PaintedBy([&] { list->SetCell(5, 2, "12"); }), (Cells{{5, 2}}));
    EXPECT_EQ(PaintedBy([&] { list->RefreshRow(6); }), row(6));
    EXPECT_EQ(PaintedBy([&] { list->SetListIndex(3); }), row(3));
}

} // namespace
