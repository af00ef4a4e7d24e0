/*
 * Shows rows of cells in a QTreeView, either its own rows or rows read through a ListRowSource,
 * and reports selection, edits, clicks and moves through callbacks. Setters write into the model's
 * vectors, and the delegate paints cells from them after asking the paint callbacks. Own rows
 * carry ids that outlast their numbers, by which sorting and removing find the selection again.
 * Changes of the rows run with suppressChange_ set and end in SelectionChanged, which compares row
 * keys before it calls Change. With row images on, paintEvent prepares what drawRow needs, and
 * whatever changes a row's look must forget its image.
 */
#include "framework/gui/ListBox.h"

#include "framework/gui/CachedStyle.h"
#include "framework/gui/LaidOutText.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <algorithm>
#include <climits>
#include <memory>
#include <numeric>
#include <unordered_map>

namespace fw {

namespace {
// What few cells have, kept apart so that a plain cell stays small.
struct LbCellExtras {
    QVariant tag;
    QColor color;
    QString help;
};
// Read by each cell without extras, so asking for a tag, colour or help text allocates nothing.
const LbCellExtras kNoExtras;

// The unique_ptr makes a cell movable but not copyable, and the row that holds it likewise. Rows
// are therefore built once and then moved, as Sort and MoveRow do.
struct LbCell {
    QString text;
    std::unique_ptr<LbCellExtras> extras;
    int type = -1; // -1: the column's type
    bool check = false;
    bool bold = false;
    const LbCellExtras &Extras() const { return extras ? *extras : kNoExtras; }
    // Allocates on first use, so storing even an empty value gives the cell its extras. Readers go
    // through Extras instead.
    LbCellExtras &MutableExtras() {
        if (!extras)
            extras = std::make_unique<LbCellExtras>();
        return *extras;
    }
};
struct LbRow {
    quint64 id = 0;
    std::vector<LbCell> cells;
    QVariant tag;
    bool bold = false;
};
// Shared by all lists and only counted up, so a removed row's id does not come back on a new one.
// It starts at 1, which leaves 0 free to mean no row in RowKeyOf and Sort.
quint64 nextRowId = 1;

LbRow NewRow(const QStringList &texts) {
    LbRow r;
    r.id = nextRowId++;
    r.cells.resize(size_t(texts.size()));
    for (qsizetype i = 0; i < texts.size(); ++i)
        r.cells[size_t(i)].text = texts[i];
    return r;
}
} // namespace

// Images of rows painted whole, by the row's key and parity (the lists stripe their rows).
struct KeptRowImages {
    // What a row's image depends on besides its cells.
    struct Look {
        // offset is the header's horizontal scroll and state the style flags of the row. A
        // difference in any field makes drawRow paint the image again.
        int width = 0, height = 0, offset = 0, state = 0;
        qreal dpr = 0;
        qint64 palette = 0;
        bool operator==(const Look &) const = default;
    };
    struct Image {
        QPixmap pixmap;
        Look look;
        quint64 paint = 0; // the paint event that drew it last
    };
    // Doubling leaves the lowest bit for the parity: key 5 gives 11 on row 3 and 10 on row 4. A
    // row that moves by one place thus looks up another image instead of one with the wrong
    // stripe.
    static quint64 Key(quint64 rowKey, int row) { return rowKey * 2 + quint64(row & 1); }
    std::unordered_map<quint64, Image> images;
    quint64 paint = 0;      // paint events so far
    bool wholeRows = false; // this paint event's area spans the viewport's width
    int hoverRow = -1;
};

// Holds the data in one of two modes: with source set, texts and the row count come from there;
// otherwise rows holds everything. ListBox writes the members directly and must put every change
// of row numbers between the matching Begin and End calls, or the indexes kept by the view and the
// selection go stale.
class ListBoxModel : public QAbstractTableModel {
public:
    explicit ListBoxModel(ListBox *lb) : lb_(lb) {}

    // A valid parent has no rows, which makes the tree view a flat table. For a source the stored
    // count is returned rather than a fresh one, because Qt expects the count to change only
    // between the Begin and End calls.
    int rowCount(const QModelIndex &parent = {}) const override {
        return parent.isValid() ? 0 : source ? sourceRows : int(rows.size());
    }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : cols; }

    bool Valid(int row, int col) const { return row >= 0 && row < rowCount() && col >= 0 && col < cols; }
    // The list's own row, null for rows of a source.
    const LbRow *RowAt(int row) const {
        return !source && row >= 0 && row < int(rows.size()) ? &rows[size_t(row)] : nullptr;
    }
    LbRow *RowAt(int row) {
        return !source && row >= 0 && row < int(rows.size()) ? &rows[size_t(row)] : nullptr;
    }
    // A row may store fewer cells than there are columns, and a missing one reads as empty_. With
    // three columns, a row added with one text gives &empty_ for column 2. Null means a place
    // outside the list, or a list fed by a source.
    const LbCell *CellAt(int row, int col) const {
        if (source || !Valid(row, col))
            return nullptr;
        const auto &cells = rows[size_t(row)].cells;
        return col < int(cells.size()) ? &cells[size_t(col)] : &empty_;
    }
    // Lengthens the row as far as col, so that a write lands in the row and not in the shared
    // empty_. The pointer holds until the row's cells grow or the rows are rearranged.
    LbCell *MutableCell(int row, int col) {
        if (source || !Valid(row, col))
            return nullptr;
        auto &cells = rows[size_t(row)].cells;
        if (col >= int(cells.size()))
            cells.resize(size_t(col) + 1);
        return &cells[size_t(col)];
    }
    // A cell's own type wins, but both -1 and TypeDefault fall through to the column's type. With
    // a source CellAt gives null, so the column alone decides.
    int TypeOf(int row, int col) const {
        const LbCell *c = CellAt(row, col);
        if (c && c->type >= 0 && c->type != ListBox::TypeDefault)
            return c->type;
        return col < int(colType.size()) ? colType[size_t(col)] : ListBox::TypeDefault;
    }
    int AlignOf(int col) const { return col < int(align.size()) ? align[size_t(col)] : AlignDefault; }

    // A source answers for the text only: check marks and help texts exist just for the list's own
    // cells.
    QVariant data(const QModelIndex &idx, int role) const override {
        if (source) {
            if ((role == Qt::DisplayRole || role == Qt::EditRole) && Valid(idx.row(), idx.column()))
                return source->CellText(idx.row(), idx.column());
            return {};
        }
        const LbCell *c = CellAt(idx.row(), idx.column());
        if (!c)
            return {};
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return c->text;
        case Qt::CheckStateRole:
            if (TypeOf(idx.row(), idx.column()) == ListBox::TypeCheckbox)
                return c->check ? Qt::Checked : Qt::Unchecked;
            return {};
        case Qt::ToolTipRole:
            return c->Extras().help.isEmpty() ? QVariant() : QVariant(PlainToolTip(c->Extras().help));
        default:
            return {};
        }
    }

    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        if (o == Qt::Horizontal && role == Qt::DisplayRole)
            return section < headings.size() ? headings[section] : QString();
        return {};
    }

    Qt::ItemFlags flags(const QModelIndex &idx) const override {
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
        int t = TypeOf(idx.row(), idx.column());
        if (t == ListBox::TypeEditable)
            f |= Qt::ItemIsEditable;
        if (t == ListBox::TypeCheckbox)
            f |= Qt::ItemIsUserCheckable;
        return f;
    }

    // An unchanged value counts as success but fires nothing, so an editor closed with the same
    // text is no cell action. The value is stored before dataChanged goes out, because listeners
    // read it back, and the cell action comes last, when the view already knows.
    bool setData(const QModelIndex &idx, const QVariant &v, int role) override {
        LbCell *c = MutableCell(idx.row(), idx.column());
        if (!c)
            return false;
        if (role == Qt::EditRole) {
            QString t = v.toString();
            if (t == c->text)
                return true;
            c->text = t;
            emit dataChanged(idx, idx);
            lb_->FireCellAction(idx.row(), idx.column());
            return true;
        }
        if (role == Qt::CheckStateRole) {
            bool on = v.toInt() == Qt::Checked;
            if (on == c->check)
                return true;
            c->check = on;
            emit dataChanged(idx, idx);
            lb_->FireCellAction(idx.row(), idx.column());
            return true;
        }
        return false;
    }

    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }

    void Changed(int row, int col) {
        QModelIndex i = index(row, col);
        emit dataChanged(i, i);
    }
    void BeginReset() { beginResetModel(); }
    void EndReset() { endResetModel(); }
    // Qt wants the last row, not a count: row 4 with count 3 announces rows 4 to 6.
    void BeginInsert(int row, int count = 1) { beginInsertRows({}, row, row + count - 1); }
    void EndInsert() { endInsertRows(); }
    void BeginRemove(int row) { beginRemoveRows({}, row, row); }
    void EndRemove() { endRemoveRows(); }
    void HeaderChanged() { emit headerDataChanged(Qt::Horizontal, 0, cols - 1); }

    ListBox *lb_;
    std::vector<LbRow> rows;
    ListRowSource *source = nullptr;
    int sourceRows = 0; // the source's rows as the view knows them
    int cols = 1;
    QStringList headings;
    std::vector<int> align, alignOffset, colType;

private:
    LbCell empty_;
};

namespace {
// Paints a cell in layers: the background callback, the style's selection mark and check box, the
// text callback, and last the text itself unless that callback drew it. The closeEditor signal
// carries no index, so createEditor notes the cell for the handler in ListBox. Both methods are
// const in Qt, hence the mutable members.
class ListDelegate : public QStyledItemDelegate {
public:
    explicit ListDelegate(ListBox *lb) : QStyledItemDelegate(lb), lb_(lb) {}

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &idx) const override {
        ListBoxModel *m = lb_->Model();
        int row = idx.row(), col = idx.column();
        QStyleOptionViewItem o = option;
        initStyleOption(&o, idx);
        // Only a selected row is marked; the current row alone shows nothing.
        if (!(o.state & QStyle::State_Selected))
            o.state &= ~QStyle::State_HasFocus;
        QWidget *view = lb_;
        QStyle *style = view->style();

        bool custom = false;
        if (lb_->CellBackgroundPaint) {
            // The callback draws with the cell's top left corner as 0,0 and cannot paint past the
            // cell. Save and restore keep the shift and the clip from the layers that follow.
            p->save();
            p->translate(o.rect.topLeft());
            p->setClipRect(0, 0, o.rect.width(), o.rect.height());
            Graphics g(*p, o.rect.width(), o.rect.height());
            custom = lb_->CellBackgroundPaint(g, row, col);
            p->restore();
        }
        // Taken out of o, which is emptied below, so that the style does not draw the text a
        // second time under the one drawn here.
        QString text = o.text;
        // A row-selecting view gives the text the whole cell less the margins: laid out without
        // the text, which the style would measure for nothing.
        if (o.showDecorationSelected)
            o.text.clear();
        QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &o, view);
        o.text.clear();
        // A background painted by the callback replaces the selection mark as well. With
        // State_Selected gone, the text further down takes the Text colour and not
        // HighlightedText.
        if (custom) {
            o.backgroundBrush = Qt::NoBrush;
            o.state &= ~QStyle::State_Selected;
        }
        // Without selection, focus, check box, icon or a background brush of its own, the style
        // has nothing to draw for the cell: its text is drawn here.
        if ((o.state & (QStyle::State_Selected | QStyle::State_HasFocus)) ||
            o.backgroundBrush.style() != Qt::NoBrush ||
            o.features.testFlag(QStyleOptionViewItem::HasCheckIndicator) ||
            o.features.testFlag(QStyleOptionViewItem::HasDecoration))
            style->drawControl(QStyle::CE_ItemViewItem, &o, p, view);

        if (lb_->CellTextPaint) {
            p->save();
            p->translate(o.rect.topLeft());
            p->setClipRect(0, 0, o.rect.width(), o.rect.height());
            Graphics g(*p, o.rect.width(), o.rect.height());
            QFontMetrics fm(o.font);
            // The last argument is the baseline that centres one line. In a cell 20 high, with
            // ascent 12 and descent 4, it is 14, which leaves 2 pixels above and 2 below.
            bool done = lb_->CellTextPaint(g, row, col, textRect.x() - o.rect.x(),
                                           (o.rect.height() + fm.ascent() - fm.descent()) / 2);
            p->restore();
            if (done)
                return;
        }
        if (text.isEmpty())
            return;
        const LbCell *c = m->CellAt(row, col);
        QFont f = o.font;
        const LbRow *lr = m->RowAt(row);
        if ((c && c->bold) || (lr && lr->bold))
            f.setBold(true);
        // A colour set on the cell holds in a selected row too; only without one does the
        // selection choose the colour.
        QColor color = (c && c->Extras().color.isValid())   ? c->Extras().color
                       : (o.state & QStyle::State_Selected) ? o.palette.color(QPalette::HighlightedText)
                                                            : o.palette.color(QPalette::Text);
        p->save();
        p->setFont(f);
        p->setPen(color);
        int a = m->AlignOf(col);
        int off = col < int(m->alignOffset.size()) ? m->alignOffset[size_t(col)] : 0;
        QRect r = textRect;
        int qa = Qt::AlignLeft, elideTo = -1;
        if (a == AlignDecimal) {
            // Places the text so that the decimal points of a column fall on one vertical line,
            // with room for two decimals. If r.right() is 99, off 0 and ".00" 15 wide, the point
            // stands at 81: "12.5" with "12" 14 wide starts at 67. A text without a point ends
            // where the others have theirs, and nothing is elided.
            const int dot = text.indexOf('.');
            const int x = r.right() - 3 + off - texts_.Advance(QStringLiteral(".00"), f) -
                          texts_.Advance(dot >= 0 ? text.left(dot) : text, f);
            r = QRect(x, r.y(), r.right() - x + 1, r.height());
        } else {
            // Only right alignment uses the offset here. The rectangle is moved, not narrowed, so
            // the width for eliding stays that of the cell.
            qa = a == AlignCenter ? Qt::AlignHCenter : a == AlignRight ? Qt::AlignRight : Qt::AlignLeft;
            r.translate(a == AlignRight ? off : 0, 0);
            elideTo = r.width();
        }
        // Placed as drawText places one line, from the text laid out once.
        if (LaidOutTexts::Plain(text))
            LaidOutTexts::Draw(*p, r, qa | Qt::AlignVCenter, texts_.Get(text, f, elideTo));
        else
            p->drawText(r, qa | Qt::AlignVCenter,
                        elideTo < 0 ? text : QFontMetrics(f).elidedText(text, Qt::ElideRight, elideTo));
        p->restore();
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &o,
                          const QModelIndex &idx) const override {
        // Being persistent, the index follows its cell when rows come or go during the edit and
        // turns invalid when its row is removed. The closeEditor handler tests for that before it
        // reports the lost focus.
        editing_ = idx;
        return QStyledItemDelegate::createEditor(parent, o, idx);
    }

    QPersistentModelIndex &Editing() const { return editing_; }

private:
    ListBox *lb_;
    mutable QPersistentModelIndex editing_;
    mutable LaidOutTexts texts_;
};
} // namespace

ListBox::ListBox(QWidget *parent, int left, int top, int width, int height, int columns)
    : ControlImpl<QTreeView>(parent), model_(std::make_unique<ListBoxModel>(this)) {
    model_->cols = std::max(1, columns);
    setModel(model_.get());
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::SelectedClicked);
    setHeaderHidden(true);
    header()->setStretchLastSection(false);
    header()->setSectionsMovable(false);
    header()->setSectionsClickable(true);
    header()->setSectionResizeMode(QHeaderView::Interactive);
    auto *d = new ListDelegate(this);
    setItemDelegate(d);
    connect(d, &QAbstractItemDelegate::closeEditor, this,
            [this, d](QWidget *, QAbstractItemDelegate::EndEditHint) {
                QPersistentModelIndex idx = d->Editing();
                if (idx.isValid())
                    FireCellLostFocus(idx.row(), idx.column());
            });
    // A hidden list learns of its scroll bar from its row count.
    auto rowsChanged = [this] {
        // New widths are due only when the need for the bar changes: with room for 10 rows, the
        // eleventh row calls for them and the twelfth does not. A shown list gets there through
        // resizeEvent.
        if (!isVisible() && (ListCount() > rowsBesideNoBar_) != barReserved_)
            ApplyWidths();
    };
    connect(model_.get(), &QAbstractItemModel::rowsInserted, this, rowsChanged);
    connect(model_.get(), &QAbstractItemModel::rowsRemoved, this, rowsChanged);
    connect(model_.get(), &QAbstractItemModel::modelReset, this, rowsChanged);
    connect(header(), &QHeaderView::sectionClicked, this, [this](int col) { PressHeader(col); });
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { SelectionChanged(); });
    // Kept row images go with what they show.
    connect(model_.get(), &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &from, const QModelIndex &to) {
                // Testing kept_ in the loop condition skips the whole range at once when no images
                // are kept.
                for (int row = from.row(); kept_ && row <= to.row(); ++row)
                    ForgetRowImage(row);
            });
    connect(model_.get(), &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &, int from, int to) {
                for (int row = from; kept_ && row <= to; ++row) // a key used again
                    ForgetRowImage(row);
            });
    connect(model_.get(), &QAbstractItemModel::modelReset, this, [this] { ForgetRowImages(); });
    connect(header(), &QHeaderView::sectionResized, this, [this] { ForgetRowImages(); });
    connect(header(), &QHeaderView::sectionMoved, this, [this] { ForgetRowImages(); });
    SetBounds(left, top, width, height);
    ApplyWidths();
}

// The selection model is disconnected first, so that taking the model away cannot reach
// SelectionChanged and call Change on a list being destroyed. It has to happen in the body, since
// model_ is destroyed before the QTreeView base.
ListBox::~ListBox() {
    // The view must let go of the model before the model goes.
    QObject::disconnect(selectionModel(), nullptr, this, nullptr);
    setModel(nullptr);
}

// ---- columns

int ListBox::ColumnCount() const {
    return model_->cols;
}

// Cells past a smaller count stay stored in their rows and show again when the count grows. A
// model reset clears the selection without a signal from the selection model, so SelectionChanged
// is called by hand here and after the other resets.
void ListBox::SetColumnCount(int n) {
    n = std::max(1, n);
    if (n == model_->cols)
        return;
    model_->BeginReset();
    model_->cols = n;
    model_->EndReset();
    ApplyWidths();
    SelectionChanged();
}

// The spec is a comma-separated list: a plain number is pixels, "%" a part of the available width,
// "*" a share of what is left. An empty or missing part counts as "*". In 400 pixels
// "100,25%,*,3*" gives 100, 100, 50 and 150.
void ListBox::SetColumnWidths(const QString &spec) {
    widths_ = spec;
    ApplyWidths();
}

// How many rows fit without the vertical scroll bar (INT_MAX: the bar never
// shows, -1: it always does), judged from the row height: a hidden list has
// no laid-out viewport to ask.
int ListBox::RowsBesideNoBar() const {
    if (verticalScrollBarPolicy() != Qt::ScrollBarAsNeeded)
        return verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn ? -1 : INT_MAX;
    QStyleOptionViewItem opt;
    initViewItemOption(&opt);
    int rowHeight = 1;
    // Row heights are uniform, so the tallest cell of the first row speaks for all; an empty list
    // goes by its font. With 200 pixels of contents, a header of 20 and rows of 18, ten rows fit.
    const QModelIndex probe = model_->index(0, 0);
    for (int c = 0; probe.isValid() && c < model_->cols; ++c)
        rowHeight = std::max(rowHeight, itemDelegate()->sizeHint(opt, model_->index(0, c)).height());
    if (!probe.isValid())
        rowHeight = std::max(rowHeight, QFontMetrics(font()).height() + 2);
    const int headerHeight = isHeaderHidden() ? 0 : header()->sizeHint().height();
    return std::max(0, contentsRect().height() - headerHeight) / rowHeight;
}

void ListBox::ApplyWidths() {
    QStringList parts = widths_.split(',', Qt::KeepEmptyParts);
    int n = model_->cols;
    // A shown list has its viewport laid out beside the scroll bars; a hidden
    // one is measured from its frame, less the scroll bar its rows will need.
    int avail = viewport()->width();
    // Both values are kept for the row handler set up in the constructor, which compares them with
    // the new row count to see whether a hidden list must be measured again.
    rowsBesideNoBar_ = RowsBesideNoBar();
    barReserved_ = ListCount() > rowsBesideNoBar_;
    if (!isVisible()) {
        avail = contentsRect().width();
        if (barReserved_)
            avail -= style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    }
    // A column has either a width in px or a share in star, and the other stays 0. Shares can be
    // dealt out only after all fixed widths are added up, hence the separate loop below.
    std::vector<double> px(size_t(n), 0), star(size_t(n), 0);
    double used = 0, stars = 0;
    for (int i = 0; i < n; ++i) {
        QString s = i < parts.size() ? parts[i].trimmed() : QString("*");
        if (s.isEmpty())
            s = "*";
        if (s.endsWith('*')) {
            QString f = s.left(s.size() - 1).trimmed();
            double share = f.isEmpty() ? 1.0 : std::max(0.0, f.toDouble());
            star[size_t(i)] = share;
            stars += share;
        } else if (s.endsWith('%')) {
            px[size_t(i)] = avail * s.left(s.size() - 1).toDouble() / 100.0;
            used += px[size_t(i)];
        } else {
            px[size_t(i)] = std::max(0.0, s.toDouble());
            used += px[size_t(i)];
        }
    }
    // Fixed widths may use up the whole space. The columns with shares then get nothing and are
    // hidden.
    double rest = std::max(0.0, avail - used);
    // A share of 0 ("*0") or a width of 0 hides its column; a list whose widths would hide
    // every column shows them all in equal shares instead.
    if (n > 0 && stars <= 0 && used <= 0) {
        std::fill(star.begin(), star.end(), 1.0);
        stars = n;
    }
    // Column edges are rounded, not the widths, so the columns add up to the
    // width they share and never call for a horizontal scroll bar.
    double edge = 0;
    // Three equal shares of 100 pixels have edges at 33.3, 66.7 and 100, rounded to 33, 67 and
    // 100. The widths become 33, 34 and 33 and still add up to 100.
    int left = 0;
    for (int i = 0; i < n; ++i) {
        edge += star[size_t(i)] > 0 ? rest * star[size_t(i)] / stars : px[size_t(i)];
        int right = int(edge + 0.5);
        int wi = right - left;
        bool hide = (wi <= 0);
        setColumnHidden(i, hide);
        if (!hide) {
            header()->resizeSection(i, wi);
            left = right;
        }
    }
}

int ListBox::ColumnPixelWidth(int col) const {
    return isColumnHidden(col) ? 0 : header()->sectionSize(col);
}

QString ListBox::Heading(int col) const {
    return col < model_->headings.size() ? model_->headings[col] : QString();
}

void ListBox::SetHeading(int col, const QString &text) {
    if (col < 0)
        return;
    // Columns before col without a heading get an empty one. The list need not be as long as the
    // column count, because headerData gives an empty string past its end.
    while (model_->headings.size() <= col)
        model_->headings << QString();
    if (model_->headings[col] == text)
        return;
    model_->headings[col] = text;
    // The header alone paints the new text: the model's signal would lay the rows out and
    // paint every one again. A heading that changes the header's height needs that.
    const int height = header()->sizeHint().height();
    header()->headerDataChanged(Qt::Horizontal, col, col);
    if (header()->sizeHint().height() != height)
        model_->HeaderChanged();
}

void ListBox::SetHeadings(const QStringList &texts) {
    model_->headings = texts;
    model_->HeaderChanged();
    SetHasHeading(true);
}

namespace {
// Columns skipped on the way get fill too, so it has to be the value that the getter reports for a
// column not set. The vector is not shortened here.
void Grow(std::vector<int> &v, int col, int fill) {
    if (col >= int(v.size()))
        v.resize(size_t(col) + 1, fill);
}
} // namespace

int ListBox::ColumnAlignment(int col) const {
    return model_->AlignOf(col);
}
// No model signal covers a column setting, so the images are dropped and the viewport is repainted
// by hand. The offset and the type below do the same.
void ListBox::SetColumnAlignment(int col, int align) {
    if (col < 0)
        return;
    Grow(model_->align, col, AlignDefault);
    model_->align[size_t(col)] = align;
    ForgetRowImages();
    viewport()->update();
}
int ListBox::ColumnAlignmentOffset(int col) const {
    return col >= 0 && col < int(model_->alignOffset.size()) ? model_->alignOffset[size_t(col)] : 0;
}
void ListBox::SetColumnAlignmentOffset(int col, int px) {
    if (col < 0)
        return;
    Grow(model_->alignOffset, col, 0);
    model_->alignOffset[size_t(col)] = px;
    ForgetRowImages();
    viewport()->update();
}
int ListBox::ColumnType(int col) const {
    return col >= 0 && col < int(model_->colType.size()) ? model_->colType[size_t(col)] : TypeDefault;
}
void ListBox::SetColumnType(int col, int type) {
    if (col < 0)
        return;
    Grow(model_->colType, col, TypeDefault);
    model_->colType[size_t(col)] = type;
    ForgetRowImages();
    viewport()->update();
}
void ListBox::SetColumnsResizable(bool on) {
    header()->setSectionResizeMode(on ? QHeaderView::Interactive : QHeaderView::Fixed);
}

// ---- rows

int ListBox::ListCount() const {
    return model_->rowCount();
}

// Drops the list's own rows, and null returns to an empty list that owns its rows. suppressChange_
// keeps Change from running while the list is half switched; the call at the end reports a
// selection that was lost. Only the pointer is stored, so the source must live as long as it is
// set here.
void ListBox::SetRowSource(ListRowSource *source) {
    suppressChange_ = true;
    model_->BeginReset();
    model_->rows.clear();
    model_->source = source;
    model_->sourceRows = source ? source->RowCount() : 0;
    model_->EndReset();
    suppressChange_ = false;
    lastIndex_ = -1;
    SelectionChanged();
}

ListRowSource *ListBox::RowSource() const {
    return model_->source;
}

// Reads the row count afresh for changes that the single-row notices below do not describe. The
// reset drops the selection, so Change follows if rows were selected.
void ListBox::SourceReset() {
    if (!model_->source)
        return;
    suppressChange_ = true;
    model_->BeginReset();
    model_->sourceRows = model_->source->RowCount();
    model_->EndReset();
    suppressChange_ = false;
    SelectionChanged();
}

// The source must hold the new row before this call: the insert handler and SelectionChanged ask
// it for keys by the new numbers. A row equal to the old count is allowed and means an append.
void ListBox::SourceInserted(int row) {
    if (!model_->source || row < 0 || row > model_->sourceRows)
        return;
    suppressChange_ = true;
    model_->BeginInsert(row);
    ++model_->sourceRows;
    model_->EndInsert();
    suppressChange_ = false;
    SelectionChanged();
}

void ListBox::SourceRemoved(int row) {
    if (!model_->source || row < 0 || row >= model_->sourceRows)
        return;
    // The rows selected besides the removed one, as they are numbered afterwards (Qt would
    // move the selection of a removed row to a neighbour).
    std::vector<int> keep;
    // Gathered before the removal, while the selection has the old numbers. With rows 2, 5 and 7
    // selected, removing row 5 keeps 2 and 6.
    for (const QModelIndex &i : selectionModel()->selectedRows())
        if (i.row() != row)
            keep.push_back(i.row() < row ? i.row() : i.row() - 1);
    suppressChange_ = true;
    model_->BeginRemove(row);
    --model_->sourceRows;
    model_->EndRemove();
    QItemSelection sel;
    for (int r : keep)
        sel.select(model_->index(r, 0), model_->index(r, model_->cols - 1));
    selectionModel()->select(sel, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    suppressChange_ = false;
    SelectionChanged();
}

void ListBox::SourceChanged(int row) {
    if (!model_->source || row < 0 || row >= model_->sourceRows)
        return;
    // The signal repaints the row and also reaches the constructor's handler, which forgets the
    // row's image.
    emit model_->dataChanged(model_->index(row, 0), model_->index(row, model_->cols - 1));
}

// Names a row independently of its number, for comparing selections and for finding row images. A
// source has to give each row its own key and keep it, or the two would mix rows up. The source is
// asked without a range check, so callers check row first.
quint64 ListBox::RowKeyOf(int row) const {
    if (model_->source)
        return model_->source->RowKey(row);
    const LbRow *r = model_->RowAt(row);
    return r ? r->id : 0;
}

void ListBox::AddRow(const QString &first) {
    InsertRow(ListCount(), QStringList{first});
}
void ListBox::AddRow(const QStringList &cells) {
    InsertRow(ListCount(), cells);
}
void ListBox::AddRows(const std::vector<QStringList> &rows) {
    // An insert of no rows would announce a last row before the first, so an empty batch stops
    // here. Otherwise one notice covers the whole batch, and the view is told once however many
    // rows come.
    if (rows.empty())
        return;
    const int first = ListCount();
    suppressChange_ = true;
    model_->BeginInsert(first, static_cast<int>(rows.size()));
    for (const QStringList &cells : rows) {
        model_->rows.push_back(NewRow(cells));
    }
    model_->EndInsert();
    suppressChange_ = false;
    lastIndex_ = ListCount() - 1;
    SelectionChanged();
}

void ListBox::InsertRow(int row, const QString &first) {
    InsertRow(row, QStringList{first});
}

// A number outside the list is moved to its nearest end: in a list of 3 rows, 99 appends and -5
// inserts at the top. Selected rows below the new one change their numbers but not their keys, so
// Change is not called.
void ListBox::InsertRow(int row, const QStringList &cells) {
    if (model_->source)
        return;
    row = std::clamp(row, 0, ListCount());
    suppressChange_ = true;
    model_->BeginInsert(row);
    model_->rows.insert(model_->rows.begin() + row, NewRow(cells));
    model_->EndInsert();
    suppressChange_ = false;
    lastIndex_ = row;
    SelectionChanged();
}

void ListBox::RemoveRow(int row) {
    if (model_->source || row < 0 || row >= ListCount())
        return;
    // Qt moves the selection to a neighbour of a removed row; the list keeps
    // exactly the rows that were selected.
    std::vector<quint64> keep;
    // Noted by id, which needs no renumbering after the erase. As suppressChange_ hides the steps
    // between, removing an unselected row does not call Change, while removing a selected one
    // does.
    for (const QModelIndex &i : selectionModel()->selectedRows())
        if (i.row() != row)
            keep.push_back(model_->rows[size_t(i.row())].id);
    suppressChange_ = true;
    model_->BeginRemove(row);
    model_->rows.erase(model_->rows.begin() + row);
    model_->EndRemove();
    QItemSelection sel;
    for (int r = 0; r < ListCount(); ++r)
        if (std::find(keep.begin(), keep.end(), model_->rows[size_t(r)].id) != keep.end())
            sel.select(model_->index(r, 0), model_->index(r, model_->cols - 1));
    selectionModel()->select(sel, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    suppressChange_ = false;
    // Removing the only row of a list brings this to -1, the same value that DeleteAllRows sets.
    if (lastIndex_ >= ListCount())
        lastIndex_ = ListCount() - 1;
    SelectionChanged();
}

void ListBox::DeleteAllRows() {
    if (model_->source)
        return;
    suppressChange_ = true;
    model_->BeginReset();
    model_->rows.clear();
    model_->EndReset();
    suppressChange_ = false;
    lastIndex_ = -1;
    SelectionChanged();
}

// ---- cells

QString ListBox::Cell(int row, int col) const {
    if (model_->source)
        return model_->Valid(row, col) ? model_->source->CellText(row, col) : QString();
    const LbCell *c = model_->CellAt(row, col);
    return c ? c->text : QString();
}
// Serves what the paint callbacks draw, of which the model knows nothing. The image must go first,
// or drawRow would copy the old one back.
void ListBox::RefreshCell(int row, int col) {
    if (row < 0 || row >= ListCount() || col < 0 || col >= model_->cols)
        return;
    ForgetRowImage(row);
    viewport()->update(visualRect(model_->index(row, col)));
}

// The first visible column supplies the top and height, as a hidden one has no rectangle. The
// update spans the whole viewport width, which lets drawRow make a new image at once; the narrow
// area of RefreshCell does not.
void ListBox::RefreshRow(int row) {
    if (row < 0 || row >= ListCount())
        return;
    ForgetRowImage(row);
    for (int col = 0; col < model_->cols; ++col)
        if (!isColumnHidden(col)) {
            const QRect cell = visualRect(model_->index(row, col));
            viewport()->update(QRect(0, cell.top(), viewport()->width(), cell.height()));
            return;
        }
}

void ListBox::SetCell(int row, int col, const QString &text) {
    if (LbCell *c = model_->MutableCell(row, col)) {
        if (c->text == text)
            return; // the cell shows it already: nothing to redraw
        c->text = text;
        model_->Changed(row, col);
    }
}
QVariant ListBox::CellTag(int row, int col) const {
    const LbCell *c = model_->CellAt(row, col);
    return c ? c->Extras().tag : QVariant();
}
// A tag is not painted, so no change is signalled. Help texts are stored the same way, as data
// reads them when a tooltip is asked for.
void ListBox::SetCellTag(int row, int col, const QVariant &tag) {
    if (LbCell *c = model_->MutableCell(row, col))
        c->MutableExtras().tag = tag;
}
QVariant ListBox::RowTag(int row) const {
    const LbRow *r = model_->RowAt(row);
    return r ? r->tag : QVariant();
}
void ListBox::SetRowTag(int row, const QVariant &tag) {
    if (LbRow *r = model_->RowAt(row))
        r->tag = tag;
}
bool ListBox::CellCheck(int row, int col) const {
    const LbCell *c = model_->CellAt(row, col);
    return c && c->check;
}
// Fires the cell action just as a click on the box does. Setting the state the cell has already
// does nothing, so a handler that sets the same value again does not run in circles.
void ListBox::SetCellCheck(int row, int col, bool on) {
    LbCell *c = model_->MutableCell(row, col);
    if (!c || c->check == on)
        return;
    c->check = on;
    model_->Changed(row, col);
    FireCellAction(row, col);
}
int ListBox::CellType(int row, int col) const {
    return model_->TypeOf(row, col);
}
void ListBox::SetCellType(int row, int col, int type) {
    if (LbCell *c = model_->MutableCell(row, col)) {
        c->type = type;
        model_->Changed(row, col);
    }
}
bool ListBox::CellBold(int row, int col) const {
    const LbCell *c = model_->CellAt(row, col);
    return c && c->bold;
}
void ListBox::SetCellBold(int row, int col, bool on) {
    if (LbCell *c = model_->MutableCell(row, col)) {
        c->bold = on;
        model_->Changed(row, col);
    }
}
QColor ListBox::CellTextColor(int row, int col) const {
    const LbCell *c = model_->CellAt(row, col);
    return c ? c->Extras().color : QColor();
}
void ListBox::SetCellTextColor(int row, int col, const QColor &color) {
    if (LbCell *c = model_->MutableCell(row, col)) {
        c->MutableExtras().color = color;
        model_->Changed(row, col);
    }
}
QString ListBox::CellHelpTag(int row, int col) const {
    const LbCell *c = model_->CellAt(row, col);
    return c ? c->Extras().help : QString();
}
void ListBox::SetCellHelpTag(int row, int col, const QString &t) {
    if (LbCell *c = model_->MutableCell(row, col))
        c->MutableExtras().help = t;
}
bool ListBox::RowBold(int row) const {
    const LbRow *r = model_->RowAt(row);
    return r && r->bold;
}
void ListBox::SetRowBold(int row, bool on) {
    if (LbRow *r = model_->RowAt(row)) {
        r->bold = on;
        ForgetRowImage(row);
        viewport()->update();
    }
}

// Acts as an edit by the user would: the cell action fires only if the text differs, the lost
// focus in either case. A handler thus sees the new text stored before it is called.
void ListBox::EditCellText(int row, int col, const QString &text) {
    LbCell *c = model_->MutableCell(row, col);
    if (!c)
        return;
    if (c->text != text) {
        c->text = text;
        model_->Changed(row, col);
        FireCellAction(row, col);
    }
    FireCellLostFocus(row, col);
}

// Making the cell current selects its row, so Change may run before the editor opens. The model
// flags only cells of TypeEditable as editable.
void ListBox::EditCell(int row, int col) {
    if (!model_->Valid(row, col))
        return;
    QModelIndex i = model_->index(row, col);
    setCurrentIndex(i);
    edit(i);
}

// ---- selection

void ListBox::SetSelectionType(int t) {
    selType_ = t;
    setSelectionMode(t == SelectMultiple ? QAbstractItemView::ExtendedSelection
                                         : QAbstractItemView::SingleSelection);
}

// The selection model promises no order, so the lowest row is searched for: rows 7 and 3 selected
// give 3, and no selection gives -1.
int ListBox::ListIndex() const {
    int best = -1;
    for (const QModelIndex &i : selectionModel()->selectedRows())
        if (best < 0 || i.row() < best)
            best = i.row();
    return best;
}

// A row outside the list counts as -1 and clears the selection. The second test matters with
// several rows selected: if row is the lowest of them, ListIndex matches already, yet the others
// still have to be deselected.
void ListBox::SetListIndex(int row) {
    if (row < -1 || row >= ListCount())
        row = -1;
    if (row == ListIndex() && SelCount() <= 1)
        return;
    if (row < 0) {
        selectionModel()->clearSelection();
        return;
    }
    QModelIndex i = model_->index(row, 0);
    selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

bool ListBox::Selected(int row) const {
    return row >= 0 && row < ListCount() && selectionModel()->isRowSelected(row, {});
}

// Selecting in single mode goes through the current index and replaces the former row. In the
// other cases only this row is switched, and the rest of the selection and the current row stay.
void ListBox::SetSelected(int row, bool on) {
    if (row < 0 || row >= ListCount() || Selected(row) == on)
        return;
    QModelIndex i = model_->index(row, 0);
    if (selType_ == SelectSingle && on)
        selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    else
        selectionModel()->select(i, (on ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) |
                                        QItemSelectionModel::Rows);
}

int ListBox::SelCount() const {
    return int(selectionModel()->selectedRows().size());
}

// Compares sorted keys, not row numbers. If the row with key 7 moves from 3 to 4 because one is
// inserted above it, the list is still {7} and Change stays quiet. lastSelection_ is set before
// the call, so a Change handler that alters the selection is compared with the new state.
void ListBox::SelectionChanged() {
    if (suppressChange_)
        return;
    QList<quint64> now;
    for (const QModelIndex &i : selectionModel()->selectedRows())
        if (i.row() >= 0 && i.row() < ListCount())
            now << RowKeyOf(i.row());
    std::sort(now.begin(), now.end());
    if (now == lastSelection_)
        return;
    lastSelection_ = now;
    if (Change)
        Change();
}

// ---- sorting, scrolling

void ListBox::SetSortedColumn(int col) {
    // Only moves the indicator in the header; the rows are not sorted here. A negative column
    // hides it and makes Sort do nothing.
    sortedCol_ = col;
    if (col >= 0) {
        header()->setSortIndicatorShown(true);
        header()->setSortIndicator(col,
                                   ColumnSortDirection(col) < 0 ? Qt::DescendingOrder : Qt::AscendingOrder);
    } else {
        header()->setSortIndicatorShown(false);
    }
}

// A column without a direction, or with SortNone, reads as ascending, so Sort and PressHeader need
// not handle a third case.
int ListBox::ColumnSortDirection(int col) const {
    if (col < 0 || col >= int(sortDir_.size()) || sortDir_[size_t(col)] == SortNone)
        return SortAscending;
    return sortDir_[size_t(col)];
}

void ListBox::SetColumnSortDirection(int col, int dir) {
    if (col < 0)
        return;
    if (col >= int(sortDir_.size()))
        sortDir_.resize(size_t(col) + 1, SortNone);
    sortDir_[size_t(col)] = dir;
    if (col == sortedCol_)
        SetSortedColumn(col);
}

// Reorders the list's own rows by the sorted column; rows of a source keep the order the source
// gives them. The order is worked out first on row numbers, then the rows are moved, and at last
// the selection and current row are found again by id.
void ListBox::Sort() {
    int col = sortedCol_;
    if (model_->source || col < 0 || col >= model_->cols || ListCount() < 2)
        return;
    int dir = ColumnSortDirection(col);
    // order[i] is the old number of the row that comes i-th: the texts "b", "a", "c" sorted
    // ascending give 1, 0, 2.
    std::vector<int> order(static_cast<size_t>(ListCount()));
    std::iota(order.begin(), order.end(), 0);
    // CompareRows reads cells by row number: the rows stay in place while the
    // order is worked out.
    auto cmp = [&](int a, int b) {
        int r = 0;
        if (!(CompareRows && CompareRows(a, b, col, r)))
            r = QString::compare(Cell(a, col), Cell(b, col), Qt::CaseInsensitive);
        // Descending order turns the test round instead of reversing the result, so rows that
        // compare equal keep their former order in both directions. Returning false for equal rows
        // is also what stable_sort demands.
        return dir < 0 ? r > 0 : r < 0;
    };
    std::stable_sort(order.begin(), order.end(), cmp);

    std::vector<quint64> selected;
    for (const QModelIndex &i : selectionModel()->selectedRows())
        selected.push_back(model_->rows[size_t(i.row())].id);
    // The 0 for no current row matches none in the loop below, since ids start at 1.
    quint64 current = currentIndex().isValid() ? model_->rows[size_t(currentIndex().row())].id : 0;

    std::vector<LbRow> sorted;
    sorted.reserve(order.size());
    for (int i : order)
        sorted.push_back(std::move(model_->rows[size_t(i)]));
    suppressChange_ = true;
    model_->BeginReset();
    model_->rows = std::move(sorted);
    model_->EndReset();
    QItemSelection sel;
    for (int r = 0; r < ListCount(); ++r) {
        quint64 id = model_->rows[size_t(r)].id;
        if (std::find(selected.begin(), selected.end(), id) != selected.end())
            sel.select(model_->index(r, 0), model_->index(r, model_->cols - 1));
        // NoUpdate moves the current row without touching the selection, which is restored
        // separately below.
        if (id == current)
            selectionModel()->setCurrentIndex(model_->index(r, 0), QItemSelectionModel::NoUpdate);
    }
    // The reset has emptied the selection, so Select without a clear gives exactly the rows that
    // were selected.
    selectionModel()->select(sel, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    suppressChange_ = false;
    SelectionChanged();
    SetSortedColumn(col);
}

// HeaderPressed is asked first and takes the press over by returning true. Otherwise a press on
// the sorted column flips its direction, while another column is sorted in the direction it has.
// Sort returns early for a source or fewer than two rows, so the indicator is set once more after
// it.
void ListBox::PressHeader(int col) {
    if (col < 0 || col >= model_->cols)
        return;
    if (HeaderPressed && HeaderPressed(col)) {
        SetSortedColumn(sortedCol_); // keep the indicator where it was
        return;
    }
    if (col == sortedCol_)
        SetColumnSortDirection(col, ColumnSortDirection(col) < 0 ? SortAscending : SortDescending);
    sortedCol_ = col;
    Sort();
    SetSortedColumn(col);
}

// Gives the row at the top of the viewport, or the scroll bar's value when there is no row there,
// as in an empty list.
int ListBox::ScrollPosition() const {
    QModelIndex i = indexAt(QPoint(1, 1));
    return i.isValid() ? i.row() : verticalScrollBar()->value();
}

void ListBox::SetScrollPosition(int row) {
    if (row < 0 || row >= ListCount())
        return;
    scrollTo(model_->index(row, 0), QAbstractItemView::PositionAtTop);
}

void ListBox::SetEnableDragReorder(bool on) {
    setDragEnabled(on);
    setAcceptDrops(on);
    viewport()->setAcceptDrops(on);
    setDropIndicatorShown(on);
    setDragDropMode(on ? QAbstractItemView::InternalMove : QAbstractItemView::NoDragDrop);
}

// to is the number the row has afterwards, and a number outside the list is moved to its nearest
// end. Whatever was selected before, the moved row alone is selected at the end. RowMoved comes
// last, when rows and selection are settled, and not at all if the row stays in place.
void ListBox::MoveRow(int from, int to) {
    if (model_->source || from < 0 || from >= ListCount())
        return;
    to = std::clamp(to, 0, ListCount() - 1);
    if (from == to)
        return;
    suppressChange_ = true;
    model_->BeginReset();
    // Moving row 1 to 3 in A B C D E first leaves A C D E, then inserts at 3 and gives A C D B E.
    // As the erase comes first, to needs no correction for moves downwards.
    LbRow r = std::move(model_->rows[size_t(from)]);
    model_->rows.erase(model_->rows.begin() + from);
    model_->rows.insert(model_->rows.begin() + to, std::move(r));
    model_->EndReset();
    selectionModel()->setCurrentIndex(model_->index(to, 0),
                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    suppressChange_ = false;
    SelectionChanged();
    if (RowMoved)
        RowMoved(from, to);
}

// ---- Qt events

// Called for resizes of the list and of its viewport (when a scroll bar comes or goes).
void ListBox::resizeEvent(QResizeEvent *e) {
    // The base class goes first, so that ApplyWidths reads the new viewport width and not the
    // former one.
    QTreeView::resizeEvent(e);
    ApplyWidths();
}

void ListBox::showEvent(QShowEvent *e) {
    QTreeView::showEvent(e);
    ApplyWidths();
}

void ListBox::mouseDoubleClickEvent(QMouseEvent *e) {
    QTreeView::mouseDoubleClickEvent(e);
    if (DoubleClick)
        DoubleClick();
}

// CellClick gets the first say, with the position counted from the cell's corner. If it returns
// true, the press ends here: the view neither selects the row nor starts an edit or a drag.
// HandleMousePress can stop it in the same way.
void ListBox::mousePressEvent(QMouseEvent *e) {
    QPoint p = e->position().toPoint();
    QModelIndex i = indexAt(p);
    if (CellClick && i.isValid()) {
        QRect r = visualRect(i);
        if (CellClick(i.row(), i.column(), p.x() - r.x(), p.y() - r.y())) {
            e->accept();
            return;
        }
    }
    if (HandleMousePress(e))
        return;
    QTreeView::mousePressEvent(e);
}

// kept_ doubles as the switch: the code for images tests it first, and turning it off frees the
// images.
void ListBox::SetKeepsRowImages(bool on) {
    if (on == bool(kept_))
        return;
    kept_ = on ? std::make_unique<KeptRowImages>() : nullptr;
}

// A selected, current or hovered row looks apart; a background other than a plain colour
// would not lie under the image as it lies under the row.
bool ListBox::RowImageFits(int row) const {
    // Expects kept_ to be set, which drawRow checks before calling. The current row is left out
    // only while the list has the focus.
    const QWidget *vp = viewport();
    return row != kept_->hoverRow && (row != currentIndex().row() || !hasFocus()) &&
           !selectionModel()->isRowSelected(row) &&
           vp->palette().brush(vp->backgroundRole()).style() == Qt::SolidPattern;
}

// Both parities go, since the row may have an image from an odd and from an even place. This must
// run while row still leads to the key whose image is meant.
void ListBox::ForgetRowImage(int row) {
    if (!kept_ || row < 0 || row >= ListCount())
        return;
    const quint64 key = RowKeyOf(row);
    kept_->images.erase(KeptRowImages::Key(key, 0));
    kept_->images.erase(KeptRowImages::Key(key, 1));
}

void ListBox::ForgetRowImages() {
    if (kept_)
        kept_->images.clear();
}

// Copies a row's kept image if it still matches, and otherwise paints the row into a new one and
// copies that. Rows that look apart are painted directly, and their image stays for when they look
// plain again.
void ListBox::drawRow(QPainter *painter, const QStyleOptionViewItem &options,
                      const QModelIndex &index) const {
    const int row = index.row();
    if (!kept_ || !RowImageFits(row) || !CachedStyle::CopiesExactAt(painter->device()->devicePixelRatio())) {
        QTreeView::drawRow(painter, options, index);
        return;
    }
    const QWidget *vp = viewport();
    const KeptRowImages::Look look{options.rect.width(),
                                   options.rect.height(),
                                   header()->offset(),
                                   int(options.state),
                                   painter->device()->devicePixelRatio(),
                                   vp->palette().cacheKey()};
    const quint64 key = KeptRowImages::Key(RowKeyOf(row), row);
    auto it = kept_->images.find(key);
    if (it == kept_->images.end() || !(it->second.look == look)) {
        // A paint narrower than the viewport paints only the columns in it.
        if (!kept_->wholeRows) {
            QTreeView::drawRow(painter, options, index);
            return;
        }
        // The pixmap is sized in device pixels: a row of 200 by 20 at a ratio of 2 takes 400 by
        // 40. It is filled with the viewport's background, because the row may paint only parts of
        // itself and the copy covers what lay there.
        QPixmap image(QSize(look.width, look.height) * look.dpr);
        image.setDevicePixelRatio(look.dpr);
        image.fill(vp->palette().color(vp->backgroundRole()));
        {
            // Set up as a painter on the viewport starts.
            QPainter p(&image);
            p.setFont(vp->font());
            p.setPen(QPen(vp->palette().brush(vp->foregroundRole()), 1));
            p.setBackground(vp->palette().brush(vp->backgroundRole()));
            // The image starts at 0,0, so the row is drawn there whatever its place in the
            // viewport. The braces end the painter before the pixmap is moved into the map.
            QStyleOptionViewItem o = options;
            o.rect.moveTo(0, 0);
            QTreeView::drawRow(&p, o, index);
        }
        // Replaces an image of the same key that no longer matches its look, so a row keeps at
        // most one for each parity.
        it = kept_->images.insert_or_assign(key, KeptRowImages::Image{std::move(image), look, 0}).first;
    }
    it->second.paint = kept_->paint;
    painter->drawPixmap(options.rect.topLeft(), it->second.pixmap);
}

void ListBox::paintEvent(QPaintEvent *e) {
    if (!kept_) {
        QTreeView::paintEvent(e);
        return;
    }
    const QRect area = e->region().boundingRect();
    // Set before the base class paints, because drawRow reads it during that call. An image made
    // from a narrower area would lack columns and be copied later as if complete.
    kept_->wholeRows = area.left() <= 0 && area.right() >= viewport()->width() - 1;
    ++kept_->paint;
    QTreeView::paintEvent(e);
    // Beyond a few times the rows the viewport holds, the images not drawn now go.
    const size_t most = size_t(4 * (viewport()->height() / std::max(1, fontMetrics().height()) + 1) + 8);
    // A viewport 300 high with a font 15 high allows 4 * 21 + 8 = 92 images. Going by the paint
    // number keeps those just drawn, even if they alone are more than that.
    if (kept_->images.size() > most)
        std::erase_if(kept_->images, [this](const auto &kv) { return kv.second.paint != kept_->paint; });
}

bool ListBox::viewportEvent(QEvent *e) {
    if (kept_) {
        switch (e->type()) {
        case QEvent::HoverEnter:
        case QEvent::HoverMove:
            // Noted before the base class handles the event, so that a repaint it causes already
            // knows the hovered row. Beside the rows indexAt is invalid and gives -1, which
            // matches no row.
            kept_->hoverRow = indexAt(static_cast<QHoverEvent *>(e)->position().toPoint()).row();
            break;
        case QEvent::HoverLeave:
        case QEvent::Leave:
            kept_->hoverRow = -1;
            break;
        default:
            break;
        }
    }
    return QTreeView::viewportEvent(e);
}

// Palette changes need no case here, because the palette's cache key is part of Look and makes the
// image outdated by itself.
void ListBox::changeEvent(QEvent *e) {
    QTreeView::changeEvent(e);
    switch (e->type()) {
    case QEvent::FontChange:
    case QEvent::StyleChange:
    case QEvent::LayoutDirectionChange:
        ForgetRowImages();
        break;
    default:
        break;
    }
}

// Turns the drop into a MoveRow of the current row, which a drag starts from. A drop on no row, as
// in the space below the last one, moves it to the end.
void ListBox::dropEvent(QDropEvent *e) {
    int from = currentIndex().row();
    QModelIndex target = indexAt(e->position().toPoint());
    int to = target.isValid() ? target.row() : ListCount() - 1;
    // With a move action Qt would delete the dragged row after the drop. Ignoring the action
    // prevents that, as MoveRow puts the row in its place itself.
    e->setDropAction(Qt::IgnoreAction);
    e->accept();
    MoveRow(from, to);
}

} // namespace fw
