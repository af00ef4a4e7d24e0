// Multi-column list with headings, sorting, editable and check-box cells.
//
// Column widths: a comma-separated list; each entry is pixels ("100"), a
// share of the remaining width ("*", "1.5*") or a percentage ("20%"); "0"
// hides the column. Entries missing at the end count as "*".
// Sorting: a heading click raises HeaderPressed (true refuses), then the
// column becomes the sorted column (a second click on it reverses the
// direction) and the rows are sorted. CompareRows may decide any comparison
// (return true and set result -1/0/1); otherwise cells compare as text.
// Change fires whenever the selection changes, from code or the operator
// (not when set to what it already is); DeleteAllRows on a list with a
// selection raises Change too.
// Rows kept elsewhere (a long query): SetRowSource makes the list show the source's rows,
// asking for the texts of the rows it paints; the source tells it of its changes.
// Kept rows (SetKeepsRowImages): each row is painted once and drawn again from its image while
// nothing it shows changes, so a row added at the top paints that row only. For lists whose
// CellBackgroundPaint and CellTextPaint depend on the row's parity, its column and its cells
// alone; anything else they show calls RefreshRow or RefreshCell. At a device pixel ratio that is
// not whole (1.25, 1.5) the rows are painted anew each time, as an image would lie off the row.
#pragma once

#include "framework/gui/Control.h"

#include <QAbstractTableModel>
#include <QTreeView>
#include <climits>
#include <memory>
#include <vector>

namespace fw {

class ListBoxModel;
struct KeptRowImages;

// The rows of a list that lives outside it. Texts are asked for as rows are shown; a row
// or column out of range gives the empty text.
class ListRowSource {
public:
    virtual ~ListRowSource() = default;
    virtual int RowCount() const = 0;
    virtual QString CellText(int row, int col) const = 0;
    // Stays with the row while it is in the list (the selection follows it).
    virtual quint64 RowKey(int row) const = 0;
};

class ListBox : public ControlImpl<QTreeView> {
public:
    enum { TypeDefault = 0, TypeNormal = 1, TypeCheckbox = 2, TypeEditable = 3 };
    enum { SortNone = 0, SortAscending = 1, SortDescending = -1 };
    enum { SelectSingle = 0, SelectMultiple = 1 };

    ListBox(QWidget *parent, int left = 0, int top = 0, int width = 200, int height = 100, int columns = 1);
    ~ListBox() override;

    // Columns
    int ColumnCount() const;
    void SetColumnCount(int n);
    QString ColumnWidths() const { return widths_; }
    void SetColumnWidths(const QString &spec);
    int ColumnPixelWidth(int col) const; // as laid out now
    bool HasHeading() const { return !isHeaderHidden(); }
    void SetHasHeading(bool on) { setHeaderHidden(!on); }
    QString Heading(int col) const;
    void SetHeading(int col, const QString &text);
    void SetHeadings(const QStringList &texts);
    int ColumnAlignment(int col) const;
    void SetColumnAlignment(int col, int align);
    int ColumnAlignmentOffset(int col) const;
    void SetColumnAlignmentOffset(int col, int px);
    int ColumnType(int col) const;
    void SetColumnType(int col, int type);
    void SetColumnsResizable(bool on);

    // Rows
    // Shows the rows of source (not owned) instead of the list's own, which are dropped;
    // nullptr: own rows again (none). While a source is set, AddRow, InsertRow, RemoveRow,
    // DeleteAllRows, MoveRow, the cell setters and sorting do nothing.
    void SetRowSource(ListRowSource *source);
    void SetKeepsRowImages(bool on);
    ListRowSource *RowSource() const;
    // What changed in the source: every row, or one row (already inserted, removed or
    // changed there). A removed row leaves the selection; the other rows keep theirs.
    void SourceReset();
    void SourceInserted(int row);
    void SourceRemoved(int row);
    void SourceChanged(int row);

    int ListCount() const;
    int LastIndex() const { return lastIndex_; } // row of the last AddRow/InsertRow
    void AddRow(const QString &first = {});
    void AddRow(const QStringList &cells);
    // Many rows at the end at once (one insertion for the view, however many rows).
    void AddRows(const std::vector<QStringList> &rows);
    void InsertRow(int row, const QString &first = {}); // row 0 inserts at the top
    void InsertRow(int row, const QStringList &cells);
    void RemoveRow(int row);
    void DeleteAllRows();

    // Cells
    QString Cell(int row, int col) const;
    void SetCell(int row, int col, const QString &text);
    QString List(int row) const { return Cell(row, 0); }
    QVariant CellTag(int row, int col) const;
    void SetCellTag(int row, int col, const QVariant &tag);
    QVariant RowTag(int row) const;
    void SetRowTag(int row, const QVariant &tag);
    bool CellCheck(int row, int col) const;
    void SetCellCheck(int row, int col, bool on); // CellAction as if clicked
    int CellType(int row, int col) const;         // the cell's own type, else the column's
    void SetCellType(int row, int col, int type);
    bool CellBold(int row, int col) const;
    void SetCellBold(int row, int col, bool on);
    QColor CellTextColor(int row, int col) const;
    void SetCellTextColor(int row, int col, const QColor &c);
    QString CellHelpTag(int row, int col) const;
    void SetCellHelpTag(int row, int col, const QString &t);
    bool RowBold(int row) const;
    void SetRowBold(int row, bool on);
    // Paints one cell again (for painting that depends on more than the cell's own values).
    void RefreshCell(int row, int col);
    void RefreshRow(int row);
    // Edits a cell as the operator would by typing: the text is stored,
    // CellAction runs, then CellLostFocus.
    void EditCellText(int row, int col, const QString &text);
    // Opens the in-place editor on a cell.
    void EditCell(int row, int col);

    // Selection
    int SelectionType() const { return selType_; }
    void SetSelectionType(int t);
    int ListIndex() const;      // first selected row, -1 for none
    void SetListIndex(int row); // -1 clears the selection
    bool Selected(int row) const;
    void SetSelected(int row, bool on);
    int SelCount() const;

    // Sorting and scrolling
    int SortedColumn() const { return sortedCol_; }
    void SetSortedColumn(int col);
    int ColumnSortDirection(int col) const;
    void SetColumnSortDirection(int col, int dir);
    void Sort();
    // Simulates a click on a heading (HeaderPressed, then sorting).
    void PressHeader(int col);
    int ScrollPosition() const;
    void SetScrollPosition(int row);

    // Rows can be reordered by dragging; the operator's drop raises DragReorder.
    void SetEnableDragReorder(bool on);
    // Moves a row as a drag would (RowMoved is raised).
    void MoveRow(int from, int to);

    // Events
    std::function<void()> Change;
    std::function<void(int row, int col)> CellAction;
    std::function<void(int row, int col)> CellLostFocus;
    std::function<void(int row, int col)> CellGotFocus;
    std::function<bool(int col)> HeaderPressed; // true refuses the sort
    std::function<bool(int row1, int row2, int col, int &result)> CompareRows;
    std::function<bool(Graphics &g, int row, int col)> CellBackgroundPaint; // true: no default background
    std::function<bool(Graphics &g, int row, int col, int x, int y)> CellTextPaint; // true: no default text
    std::function<bool(int row, int col, int x, int y)> CellClick;                  // true swallows the click
    std::function<void()> DoubleClick;
    std::function<void(int from, int to)> RowMoved;

    // Internal
    ListBoxModel *Model() const { return model_.get(); }
    void FireCellAction(int row, int col) {
        if (CellAction)
            CellAction(row, col);
    }
    void FireCellLostFocus(int row, int col) {
        if (CellLostFocus)
            CellLostFocus(row, col);
    }

    void BoundsChanged() override { ApplyWidths(); }

protected:
    void resizeEvent(QResizeEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void drawRow(QPainter *painter, const QStyleOptionViewItem &options,
                 const QModelIndex &index) const override;
    void dropEvent(QDropEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    bool viewportEvent(QEvent *e) override;
    void changeEvent(QEvent *e) override;

private:
    void ApplyWidths();
    int RowsBesideNoBar() const;
    void SelectionChanged();
    quint64 RowKeyOf(int row) const;
    bool RowImageFits(int row) const;
    void ForgetRowImage(int row);
    void ForgetRowImages();
    std::unique_ptr<ListBoxModel> model_;
    std::unique_ptr<KeptRowImages> kept_; // null unless the rows' images are kept
    QString widths_;
    int selType_ = SelectSingle;
    int sortedCol_ = -1;
    int lastIndex_ = -1;
    int rowsBesideNoBar_ = INT_MAX; // rows shown without the vertical scroll bar
    bool barReserved_ = false;      // the column widths leave room for it
    bool suppressChange_ = false;
    QList<quint64> lastSelection_;
    std::vector<int> sortDir_;
};

} // namespace fw
