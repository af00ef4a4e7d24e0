#include "framework/gui/Framework.h"

#include <QCoreApplication>
#include <QPainter>
#include <QStyleOptionViewItem>
#include <gtest/gtest.h>

namespace {

class ListTest : public testing::Test {
protected:
    fw::Window w;
    fw::ListBox list{&w, 0, 0, 400, 200, 3};
    int changes = 0;
    void SetUp() override {
        list.SetHeadings({"Call", "Band", "Points"});
        list.Change = [this] { ++changes; };
        list.AddRow(QStringList{"DL1ABC", "20", "3"});
        list.AddRow(QStringList{"ok1xyz", "40", "10"});
        list.AddRow(QStringList{"G4AAA", "80", "2"});
    }
    QStringList Column(int col) {
        QStringList out;
        for (int r = 0; r < list.ListCount(); ++r)
            out << list.Cell(r, col);
        return out;
    }
};

TEST_F(ListTest, RowsCellsAndTags) {
    EXPECT_EQ(list.ListCount(), 3);
    EXPECT_EQ(list.LastIndex(), 2);
    EXPECT_EQ(list.Cell(1, 0), "ok1xyz");
    EXPECT_EQ(list.List(2), "G4AAA");
    EXPECT_EQ(list.Cell(9, 0), ""); // out of range reads empty
    list.SetCell(0, 2, "5");
    EXPECT_EQ(list.Cell(0, 2), "5");
    list.SetRowTag(1, 77);
    list.SetCellTag(1, 2, "x");
    EXPECT_EQ(list.RowTag(1).toInt(), 77);
    EXPECT_EQ(list.CellTag(1, 2).toString(), "x");
    list.InsertRow(0, "TOP");
    EXPECT_EQ(list.List(0), "TOP");
    EXPECT_EQ(list.LastIndex(), 0);
    EXPECT_EQ(list.RowTag(2).toInt(), 77); // tags move with their rows
    list.RemoveRow(0);
    EXPECT_EQ(Column(0), (QStringList{"DL1ABC", "ok1xyz", "G4AAA"}));
    EXPECT_EQ(changes, 0);
}

TEST_F(ListTest, ChangeOnSelectionOnlyWhenItChanges) {
    list.SetListIndex(1);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(list.ListIndex(), 1);
    list.SetListIndex(1);
    EXPECT_EQ(changes, 1);
    list.InsertRow(0, "TOP"); // the same row stays selected
    EXPECT_EQ(list.ListIndex(), 2);
    EXPECT_EQ(changes, 1);
    list.RemoveRow(2); // the selected row goes
    EXPECT_EQ(list.ListIndex(), -1);
    EXPECT_EQ(changes, 2);
    list.SetListIndex(0);
    EXPECT_EQ(changes, 3);
    list.DeleteAllRows();
    EXPECT_EQ(changes, 4);
    EXPECT_EQ(list.ListCount(), 0);
    list.DeleteAllRows();
    EXPECT_EQ(changes, 4);
}

TEST_F(ListTest, MultipleSelection) {
    list.SetSelectionType(fw::ListBox::SelectMultiple);
    list.SetSelected(0, true);
    list.SetSelected(2, true);
    EXPECT_TRUE(list.Selected(0));
    EXPECT_FALSE(list.Selected(1));
    EXPECT_TRUE(list.Selected(2));
    EXPECT_EQ(list.SelCount(), 2);
    EXPECT_EQ(list.ListIndex(), 0);
    EXPECT_EQ(changes, 2);
    list.SetListIndex(-1);
    EXPECT_EQ(list.SelCount(), 0);
}

TEST_F(ListTest, HeaderClickSortsAndReverses) {
    list.PressHeader(0);
    EXPECT_EQ(Column(0), (QStringList{"DL1ABC", "G4AAA", "ok1xyz"})); // letter case ignored
    list.PressHeader(0);
    EXPECT_EQ(Column(0), (QStringList{"ok1xyz", "G4AAA", "DL1ABC"}));
    EXPECT_EQ(list.SortedColumn(), 0);
    EXPECT_EQ(list.ColumnSortDirection(0), fw::ListBox::SortDescending);
}

TEST_F(ListTest, HeaderPressedMayRefuse) {
    list.HeaderPressed = [](int col) { return col == 1; };
    list.PressHeader(1);
    EXPECT_EQ(Column(0), (QStringList{"DL1ABC", "ok1xyz", "G4AAA"}));
    EXPECT_EQ(list.SortedColumn(), -1);
}

TEST_F(ListTest, CompareRowsDecidesAndSelectionFollowsTheRow) {
    list.SetListIndex(1); // ok1xyz
    changes = 0;
    std::vector<std::pair<int, int>> asked;
    list.CompareRows = [&](int a, int b, int col, int &result) {
        asked.push_back({a, b});
        if (col != 2)
            return false;
        result = list.Cell(a, 2).toInt() - list.Cell(b, 2).toInt(); // numeric
        result = result < 0 ? -1 : result > 0 ? 1 : 0;
        return true;
    };
    list.SetSortedColumn(2);
    list.Sort();
    EXPECT_EQ(Column(2), (QStringList{"2", "3", "10"}));
    EXPECT_FALSE(asked.empty());
    EXPECT_EQ(list.ListIndex(), 2);
    EXPECT_EQ(list.Cell(list.ListIndex(), 0), "ok1xyz");
    EXPECT_EQ(changes, 0); // the same row is selected
    // Text order where CompareRows declines.
    list.SetSortedColumn(1);
    list.Sort();
    EXPECT_EQ(Column(1), (QStringList{"20", "40", "80"}));
}

TEST_F(ListTest, EditableAndCheckBoxCellsRaiseCellAction) {
    list.SetColumnType(1, fw::ListBox::TypeEditable);
    list.SetColumnType(2, fw::ListBox::TypeCheckbox);
    std::vector<QString> log;
    list.CellAction = [&](int r, int c) { log.push_back(QString("action %1,%2").arg(r).arg(c)); };
    list.CellLostFocus = [&](int r, int c) { log.push_back(QString("lost %1,%2").arg(r).arg(c)); };
    list.EditCellText(0, 1, "15");
    EXPECT_EQ(list.Cell(0, 1), "15");
    list.SetCellCheck(2, 2, true);
    EXPECT_TRUE(list.CellCheck(2, 2));
    list.SetCellCheck(2, 2, true); // unchanged
    list.SetCell(1, 1, "160");     // code writing a cell raises nothing
    EXPECT_EQ(log, (std::vector<QString>{"action 0,1", "lost 0,1", "action 2,2"}));
    EXPECT_EQ(list.CellType(0, 1), fw::ListBox::TypeEditable);
    list.SetCellType(0, 1, fw::ListBox::TypeNormal);
    EXPECT_EQ(list.CellType(0, 1), fw::ListBox::TypeNormal);
    // Through the model, as the in-place editor commits.
    QModelIndex i = list.model()->index(1, 2);
    list.model()->setData(i, Qt::Checked, Qt::CheckStateRole);
    EXPECT_TRUE(list.CellCheck(1, 2));
    EXPECT_EQ(log.back(), "action 1,2");
}

TEST_F(ListTest, AddRowsAppendsManyRowsAtOnceAndKeepsTheSelection) {
    list.SetListIndex(1);
    changes = 0;
    list.AddRows({{"K1AA", "20", "1"}, {"JA1AA"}});
    list.AddRows({});
    EXPECT_EQ(Column(0), (QStringList{"DL1ABC", "ok1xyz", "G4AAA", "K1AA", "JA1AA"}));
    EXPECT_EQ(list.Cell(4, 1), "");
    EXPECT_EQ(list.LastIndex(), 4);
    EXPECT_EQ(list.ListIndex(), 1);
    EXPECT_EQ(changes, 0);
    list.SetListIndex(3);
    EXPECT_EQ(list.List(list.ListIndex()), "K1AA");
}

TEST(GuiListBox, ColumnWidthsStarsPixelsAndHidden) {
    fw::Window w;
    fw::ListBox list(&w, 0, 0, 400, 200, 4);
    list.SetColumnWidths("100,*,0,2*");
    EXPECT_EQ(list.ColumnPixelWidth(0), 100);
    EXPECT_EQ(list.ColumnPixelWidth(2), 0);
    EXPECT_TRUE(list.isColumnHidden(2));
    int one = list.ColumnPixelWidth(1), two = list.ColumnPixelWidth(3);
    EXPECT_GT(one, 80);
    EXPECT_NEAR(two, 2 * one, 2);
    EXPECT_NEAR(100 + one + two, list.contentsRect().width(), 2);
    // Resizing keeps the shares.
    list.SetWidth(700);
    EXPECT_EQ(list.ColumnPixelWidth(0), 100);
    EXPECT_GT(list.ColumnPixelWidth(1), one + 90);
}

TEST(GuiListBox, CellBackgroundPaintIsAskedWhenDrawn) {
    fw::Window w;
    fw::ListBox list(&w, 0, 0, 200, 100, 2);
    list.AddRow(QStringList{"DL1ABC", "X"});
    list.SetColumnAlignment(1, fw::AlignDecimal);
    list.SetCell(0, 1, "12.5");
    int asked = 0;
    list.CellBackgroundPaint = [&](fw::Graphics &g, int row, int) {
        ++asked;
        g.SetForeColor(row == 0 ? Qt::red : Qt::white);
        g.FillRect(0, 0, g.Width(), g.Height());
        return true;
    };
    w.Show();
    QImage img = list.viewport()->grab().toImage();
    EXPECT_GT(asked, 0);
    EXPECT_EQ(QColor(img.pixel(list.ColumnPixelWidth(0) / 2, 2)).red(), 255);
    w.Close();
}

// A cell the style has nothing to draw for is not handed to it: drawn over the list, the style
// adds nothing to such a cell, and a selected row is still marked.
TEST(GuiListBox, CellsLeftToTheListLookAsTheStyleWouldDrawThem) {
    fw::Window w;
    fw::ListBox list(&w, 0, 0, 200, 100, 2);
    for (const char *call : {"DL1ABC", "PA0XYZ", "K1AB"})
        list.AddRow(QStringList{call, "599"});
    list.CellBackgroundPaint = [](fw::Graphics &g, int row, int) {
        g.SetForeColor(row % 2 != 0 ? QColor(230, 240, 255) : QColor(Qt::white));
        g.FillRect(0, 0, g.Width(), g.Height());
        return false; // the style may still draw on it
    };
    list.SetListIndex(1);
    w.Show();
    list.setFocus();
    QApplication::processEvents();
    const QImage shown = list.viewport()->grab().toImage();
    QImage styled = shown;
    {
        QPainter p(&styled);
        for (int row : {0, 2})
            for (int column = 0; column < 2; ++column) {
                QStyleOptionViewItem o;
                o.initFrom(list.viewport());
                o.rect = list.visualRect(list.model()->index(row, column));
                o.state &= ~QStyle::State_HasFocus; // a row not selected shows no focus
                o.showDecorationSelected = true;
                list.style()->drawControl(QStyle::CE_ItemViewItem, &o, &p, list.viewport());
            }
    }
    EXPECT_EQ(styled, shown);
    const QRect selected = list.visualRect(list.model()->index(1, 0));
    // The highlight, not the row's light stripe.
    const QPoint inSelected =
        QPointF(QPointF(selected.right() - 3, selected.center().y()) * shown.devicePixelRatio()).toPoint();
    EXPECT_LT(shown.pixelColor(inSelected).lightness(), 180);
    w.Close();
}

// A list with the keyboard focus marks only a selected row: its current row, with nothing
// selected, is painted as it is without the focus.
TEST(GuiListBox, FocusAloneMarksNoRow) {
    fw::Window w;
    fw::ListBox list(&w, 0, 0, 200, 100, 1);
    list.AddRow("DL1ABC");
    w.Show();
    const QModelIndex idx = list.model()->index(0, 0);
    const auto paint = [&](QStyle::State extra) {
        QStyleOptionViewItem o;
        o.initFrom(list.viewport());
        o.rect = QRect(0, 0, 200, 20);
        o.state |= extra;
        QImage img(200, 20, QImage::Format_ARGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        list.itemDelegate()->paint(&p, o, idx);
        return img;
    };
    EXPECT_EQ(paint(QStyle::State_HasFocus), paint({}));
    EXPECT_NE(paint(QStyle::State_Selected), paint({})); // a selected row is marked
    w.Close();
}

TEST(GuiListBox, MoveRowKeepsRowData) {
    fw::Window w;
    fw::ListBox list(&w, 0, 0, 200, 100, 1);
    for (QString s : {"a", "b", "c"})
        list.AddRow(s);
    std::pair<int, int> moved{-1, -1};
    list.RowMoved = [&](int f, int t) { moved = {f, t}; };
    list.MoveRow(0, 2);
    EXPECT_EQ(list.List(0), "b");
    EXPECT_EQ(list.List(2), "a");
    EXPECT_EQ(moved, std::make_pair(0, 2));
}

} // namespace

namespace {

// Rows kept outside the list: a vector of calls, each row's key its call's number.
struct CallSource : fw::ListRowSource {
    std::vector<std::pair<quint64, QString>> rows;
    mutable int asked = 0;
    int RowCount() const override { return int(rows.size()); }
    QString CellText(int row, int col) const override {
        ++asked;
        if (row < 0 || row >= RowCount())
            return {};
        return col == 0 ? QString::number(rows[size_t(row)].first) : rows[size_t(row)].second;
    }
    quint64 RowKey(int row) const override {
        return row >= 0 && row < RowCount() ? rows[size_t(row)].first : 0;
    }
};

} // namespace

TEST(GuiListBox, RowSourceShowsItsRowsAndTheSelectionFollowsThem) {
    fw::Window w;
    fw::ListBox list(&w, 0, 0, 300, 200, 2);
    list.AddRow(QStringList{"own", "row"});
    CallSource src;
    for (quint64 i = 1; i <= 100000; ++i)
        src.rows.push_back({i, QStringLiteral("C%1").arg(i)});
    int changes = 0;
    list.Change = [&] { ++changes; };
    list.SetRowSource(&src);
    EXPECT_EQ(list.RowSource(), &src);
    EXPECT_EQ(list.ListCount(), 100000);
    EXPECT_EQ(list.Cell(99999, 1), "C100000");
    EXPECT_EQ(list.Cell(100000, 1), "");
    // Shown, the list asks only for the rows in view.
    w.Show();
    QCoreApplication::processEvents();
    EXPECT_LT(src.asked, 2000);

    // The list's own row operations leave the source's rows alone.
    list.AddRow("x");
    list.RemoveRow(0);
    list.DeleteAllRows();
    list.SetCell(0, 1, "changed");
    EXPECT_EQ(list.ListCount(), 100000);
    EXPECT_EQ(list.Cell(0, 1), "C1");

    list.SetListIndex(5); // key 6
    EXPECT_EQ(changes, 1);
    // A row inserted above moves the selection down with its row: no Change.
    src.rows.insert(src.rows.begin(), {0, "NEW"});
    list.SourceInserted(0);
    EXPECT_EQ(list.ListIndex(), 6);
    EXPECT_EQ(changes, 1);
    // A row removed above: the selection stays with its row.
    src.rows.erase(src.rows.begin() + 2);
    list.SourceRemoved(2);
    EXPECT_EQ(list.ListIndex(), 5);
    EXPECT_EQ(list.Cell(5, 1), "C6");
    EXPECT_EQ(changes, 1);
    // The selected row removed: nothing is selected (no neighbour takes it).
    src.rows.erase(src.rows.begin() + 5);
    list.SourceRemoved(5);
    EXPECT_EQ(list.ListIndex(), -1);
    EXPECT_EQ(changes, 2);

    list.SetListIndex(3);
    src.rows.resize(10);
    list.SourceReset();
    EXPECT_EQ(list.ListCount(), 10);
    EXPECT_EQ(list.ListIndex(), -1);
    EXPECT_EQ(changes, 4);

    list.SetRowSource(nullptr);
    EXPECT_EQ(list.ListCount(), 0);
    list.AddRow("own again");
    EXPECT_EQ(list.Cell(0, 0), "own again");
}
