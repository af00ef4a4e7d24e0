// The simple controls. Events fire when code changes a value exactly as when
// the operator does: SetText -> TextChange (nested inside the write), SetValue
// on a check box -> Action, SetListIndex -> Change (none when unchanged).
#pragma once

#include "framework/core/ShownText.h"
#include "framework/gui/Control.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabBar>
#include <QTextBrowser>
#include <QTextEdit>
#include <QToolButton>

namespace fw {

// What a box shows of `text`, where `fits` tells whether a text fits it: the text itself; else
// the text with the folders of its longest path (a word with a "/") left out for "…" before
// its last name; else the start of that path, so that the end of its name shows; else (its
// folders left out) the text's start in whole words and "…", so that what it says first stays;
// else as much of its first word as fits; as little left out as fits. A text that may be cut
// says what matters first.
QString FitText(const QString &text, const std::function<bool(const QString &)> &fits);

class Label : public ControlImpl<QLabel> {
public:
    Label(QWidget *parent, int left = 0, int top = 0, int width = 100, int height = 20,
          const QString &text = {});
    // The text as it shows: plain, control characters escaped (ShownMessage).
    QString Text() const { return text(); }
    void SetText(const QString &t) { setText(ShownMessage(t)); }
    // Shows `text` whole: over as many lines as the label is high (word-wrapped), else shortened
    // as FitText does, with the whole text as the label's help tag.
    void SetFittingText(const QString &text);
    // Whether `text` fits the label on one line.
    bool FitsOneLine(const QString &text) const;
    int Alignment() const { return align_; }
    void SetAlignment(int a);
    void SetMultiline(bool on) { setWordWrap(on); }
    void SetTextColor(const QColor &c) override;

private:
    int align_ = AlignDefault;
};

class PushButton : public ControlImpl<QPushButton> {
public:
    PushButton(QWidget *parent, int left = 0, int top = 0, int width = 80, int height = 22,
               const QString &caption = {});
    QString Caption() const; // without the "&" access marks
    void SetCaption(const QString &c) { setText(c); }
    bool Default() const { return default_; }
    void SetDefault(bool on); // Return pushes it
    bool Cancel() const { return cancel_; }
    void SetCancel(bool on); // Escape pushes it
    // Pushes the button as the operator would (nothing when disabled).
    void Push();
    std::function<void()> Action;

private:
    bool default_ = false, cancel_ = false;
};

// A button that can hold a value (toggle) and carries colours.
class BevelButton : public ControlImpl<QToolButton> {
public:
    enum { TypeNormal = 0, TypeToggle = 1, TypeSticky = 2 };
    BevelButton(QWidget *parent, int left = 0, int top = 0, int width = 80, int height = 22,
                const QString &caption = {});
    QString Caption() const { return text(); }
    void SetCaption(const QString &c) { setText(c); }
    int ButtonType() const { return type_; }
    void SetButtonType(int t);
    bool Value() const { return isChecked(); }
    void SetValue(bool on);
    void SetTextColor(const QColor &c) override;
    void SetBackColor(const QColor &c) override;
    void SetIcon(const Picture &p);
    void Push();
    std::function<void()> Action;

private:
    int type_ = TypeNormal;
};

// One-line text field.
// Mask: ">" upper-cases everything typed after it, "&" one printable
// character, "9" and "#" one digit, "\" makes the next character a literal;
// a masked field takes no more characters than the mask has places. An empty
// mask accepts anything. LimitText 0: no limit. Mask and limit apply to typed
// and pasted text; SetText stores what it is given.
class TextField : public ControlImpl<QLineEdit> {
public:
    TextField(QWidget *parent, int left = 0, int top = 0, int width = 100, int height = 22,
              const QString &text = {});
    QString Text() const { return text(); }
    void SetText(const QString &t);
    QString Mask() const { return mask_; }
    void SetMask(const QString &m);
    int LimitText() const { return limit_; }
    void SetLimitText(int n);
    bool UpperCase() const { return upper_; }
    void SetUpperCase(bool on); // everything typed becomes upper case
    bool ReadOnly() const { return isReadOnly(); }
    void SetReadOnly(bool on) { setReadOnly(on); }
    void SetPassword(bool on) { setEchoMode(on ? QLineEdit::Password : QLineEdit::Normal); }
    int Alignment() const { return align_; }
    void SetAlignment(int a);
    void SetCueText(const QString &t) { setPlaceholderText(t); }
    int SelStart() const;
    void SetSelStart(int pos);
    int SelLength() const { return selectedText().size(); }
    void SetSelLength(int n);
    QString SelText() const { return selectedText(); }
    void SetSelText(const QString &t); // replaces the selection
    void SelectAll() { selectAll(); }
    void SetTextColor(const QColor &c) override;
    void SetBackColor(const QColor &c) override;

    // Whether `typed` would be accepted under the mask and limit (after
    // upper-casing), with the resulting text in `result`.
    bool Accepts(const QString &typed, QString *result = nullptr) const;

    // The field fills the corners its frame leaves with the background of the nearest parent
    // that fills one, so that nothing under it is painted again when it changes. Only for a
    // field whose parents up to that one draw nothing where it stands, with nothing under it.
    void SetOverPlainBackground(bool on);

    std::function<void()> TextChange;

protected:
    // A key that types a character is kept from the shortcuts as QLineEdit keeps it, without
    // QLineEdit's look through every standard key sequence first (none of them is such a key).
    bool event(QEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    // The press has shown the cursor and started its blinking anew; QLineEdit does that again
    // on the release, which costs one more paint for each key typed.
    void keyReleaseEvent(QKeyEvent *e) override;

private:
    void UpdateValidator();
    QString mask_;
    int limit_ = 0;
    bool upper_ = false;
    int align_ = AlignDefault;
};

// Multi-line text with styled runs.
class TextArea : public ControlImpl<QTextEdit> {
public:
    struct Run {
        QString text;
        QColor color;
        bool bold = false;
        double size = 0; // pixel size, 0 default
        bool operator==(const Run &) const = default;
    };
    // t with its \r\n and \r line breaks as \n, as the area holds them.
    static QString Normalised(QString t);
    // The character format a run is shown in.
    static QTextCharFormat Format(const Run &r);
    TextArea(QWidget *parent, int left = 0, int top = 0, int width = 200, int height = 100,
             const QString &text = {});
    QString Text() const;
    void SetText(const QString &t);
    void AppendText(const QString &t);
    // Appends a run with its own colour, weight and size.
    void AppendStyled(const QString &t, const QColor &color, bool bold = false, double size = 0);
    // Replaces the text with the runs in one change: laid out once, one TextChange. The runs
    // it shows already, unchanged since, change nothing (the cursor still goes to the start).
    void SetStyledRuns(const std::vector<Run> &runs);
    std::vector<Run> StyledRuns() const;
    QString Mask() const { return mask_; }
    void SetMask(const QString &m) { mask_ = m; }
    int LimitText() const { return limit_; }
    void SetLimitText(int n) { limit_ = n; }
    bool ReadOnly() const { return isReadOnly(); }
    void SetReadOnly(bool on) { setReadOnly(on); }
    void SetMultiline(bool on) { setLineWrapMode(on ? QTextEdit::WidgetWidth : QTextEdit::NoWrap); }
    int Alignment() const { return align_; }
    void SetAlignment(int a);
    int SelStart() const;
    void SetSelStart(int pos);
    int SelLength() const;
    void SetSelLength(int n);
    QString SelText() const;
    void SetSelText(const QString &t);
    void SetSelTextColor(const QColor &c);
    void SetSelBold(bool on);
    void SetSelTextSize(double px);
    int ScrollPosition() const; // first visible line
    void SetScrollPosition(int line);
    void ScrollToEnd();
    void SetTextColor(const QColor &c) override;
    void SetBackColor(const QColor &c) override;

    std::function<void()> TextChange;

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    // The cursor at the text's start, nothing selected, the area scrolled to its start.
    bool ShowsStart() const;
    QString mask_;
    int limit_ = 0;
    int align_ = AlignDefault;
    std::vector<Run> runsShown_; // the last SetStyledRuns, while the text is unchanged since
    bool runsCurrent_ = false;
};

class CheckBox : public ControlImpl<QCheckBox> {
public:
    enum { Unchecked = 0, Checked = 1, Indeterminate = 2 };
    CheckBox(QWidget *parent, int left = 0, int top = 0, int width = 100, int height = 20,
             const QString &caption = {});
    QString Caption() const { return text(); }
    void SetCaption(const QString &c) { setText(c); }
    bool Value() const { return isChecked(); }
    void SetValue(bool on); // Action when the value changes
    int State() const;
    void SetState(int s);
    std::function<void()> Action;
};

class RadioButton : public ControlImpl<QRadioButton> {
public:
    RadioButton(QWidget *parent, int left = 0, int top = 0, int width = 100, int height = 20,
                const QString &caption = {});
    QString Caption() const { return text(); }
    void SetCaption(const QString &c) { setText(c); }
    bool Value() const { return isChecked(); }
    void SetValue(bool on); // Action when it becomes set
    std::function<void()> Action;
};

// Drop-down list. ListIndex -1 means no item chosen; adding rows chooses none.
class PopupMenu : public ControlImpl<QComboBox> {
public:
    PopupMenu(QWidget *parent, int left = 0, int top = 0, int width = 100, int height = 22);
    void AddRow(const QString &text);
    void AddRows(const QStringList &texts);
    void InsertRow(int index, const QString &text);
    void RemoveRow(int index);
    void DeleteAllRows(); // Change when an item was chosen
    int ListCount() const { return count(); }
    QString List(int index) const { return itemText(index); }
    void SetList(int index, const QString &text) { setItemText(index, text); }
    QVariant RowTag(int index) const { return itemData(index); }
    void SetRowTag(int index, const QVariant &tag) { setItemData(index, tag); }
    int ListIndex() const { return index_; }
    void SetListIndex(int index); // Change when it differs
    QString Text() const { return index_ >= 0 ? itemText(index_) : QString(); }
    // Chooses the item with this text (letter case ignored); false when none.
    bool SelectText(const QString &text);
    std::function<void()> Change;

private:
    void Sync();
    int index_ = -1;
    QString shown_; // the choice a screen reader was told
};

class GroupBox : public ControlImpl<QGroupBox> {
public:
    GroupBox(QWidget *parent, int left = 0, int top = 0, int width = 200, int height = 100,
             const QString &caption = {});
    QString Caption() const { return title(); }
    void SetCaption(const QString &c) { setTitle(c); }
};

// Panel of pages; controls go on a page by taking Page(i) as their parent.
// Value is the page shown; changing it, also from code, raises Change.
class PagePanel : public ControlImpl<QWidget> {
public:
    PagePanel(QWidget *parent, int left, int top, int width, int height, int pages);
    int PanelCount() const { return int(pages_.size()); }
    QWidget *Page(int index) const;
    int Value() const { return value_; }
    virtual void SetValue(int page);
    void AppendPanel();
    std::function<void()> Change;

protected:
    void resizeEvent(QResizeEvent *e) override;
    virtual QRect PageRect() const;
    std::vector<QWidget *> pages_;
    int value_ = 0;
};

class TabPanel : public PagePanel {
public:
    TabPanel(QWidget *parent, int left, int top, int width, int height, const QStringList &captions);
    QString Caption(int page) const { return bar_->tabText(page); }
    void SetCaption(int page, const QString &c) { bar_->setTabText(page, c); }
    void SetValue(int page) override;
    void AppendTab(const QString &caption);

protected:
    void resizeEvent(QResizeEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    QRect PageRect() const override;

private:
    QTabBar *bar_;
};

// Shapes.
class Shape : public ControlImpl<QWidget> {
public:
    Shape(QWidget *parent, int left, int top, int width, int height);
    QColor FillColor() const { return fill_; }
    void SetFillColor(const QColor &c) {
        fill_ = c;
        update();
    }
    QColor BorderColor() const { return border_; }
    void SetBorderColor(const QColor &c) {
        border_ = c;
        update();
    }
    int BorderWidth() const { return borderWidth_; }
    virtual void SetBorderWidth(int w) {
        borderWidth_ = w;
        update();
    }

protected:
    // Paints the shape as draw draws it in the widget's rectangle: drawn once for its look
    // (kind, corner, colours, border, size) and copied after.
    void PaintShape(char kind, int cornerW, int cornerH,
                    const std::function<void(QPainter &, const QRect &)> &draw);
    QColor fill_ = Qt::white;
    QColor border_ = Qt::black;
    int borderWidth_ = 1;
};

class Line : public Shape {
public:
    // A line from (x1, y1) to (x2, y2) in window coordinates, drawn BorderWidth
    // pixels wide and centred on the points.
    Line(QWidget *parent, int x1, int y1, int x2, int y2);
    void SetEnds(int x1, int y1, int x2, int y2);
    void SetBorderWidth(int w) override;

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    int x1_, y1_, x2_, y2_;
};

class Rectangle : public Shape {
public:
    using Shape::Shape;

protected:
    void paintEvent(QPaintEvent *e) override;
};

class RoundRectangle : public Shape {
public:
    using Shape::Shape;
    void SetCorner(int w, int h) {
        cornerW_ = w;
        cornerH_ = h;
        update();
    }

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    int cornerW_ = 10, cornerH_ = 10;
};

class Oval : public Shape {
public:
    using Shape::Shape;

protected:
    void paintEvent(QPaintEvent *e) override;
};

class Slider : public ControlImpl<QSlider> {
public:
    Slider(QWidget *parent, int left = 0, int top = 0, int width = 100, int height = 20,
           bool vertical = false);
    int Value() const { return value(); }
    void SetValue(int v) { setValue(v); } // ValueChanged when it differs
    int Minimum() const { return minimum(); }
    void SetMinimum(int v) { setMinimum(v); }
    int Maximum() const { return maximum(); }
    void SetMaximum(int v) { setMaximum(v); }
    void SetLineStep(int v) { setSingleStep(v); }
    void SetPageStep(int v) { setPageStep(v); }
    void SetLiveScroll(bool on) { setTracking(on); }
    std::function<void()> ValueChanged;
};

class ProgressBar : public ControlImpl<QProgressBar> {
public:
    ProgressBar(QWidget *parent, int left = 0, int top = 0, int width = 100, int height = 16);
    int Value() const { return value(); }
    void SetValue(int v) { setValue(v); }
    int Maximum() const { return maximum(); }
    void SetMaximum(int v) { setRange(0, v); } // 0: indeterminate
};

// Free drawing surface.
class Canvas : public ControlImpl<QWidget> {
public:
    Canvas(QWidget *parent, int left = 0, int top = 0, int width = 100, int height = 100);
    void SetBackdrop(const Picture &p) {
        backdrop_ = p;
        update();
    }
    const Picture &Backdrop() const { return backdrop_; }
    // Paints the canvas into a picture (as the operator would see it).
    Picture Render();
    std::function<void(Graphics &)> Paint;
    std::function<bool(int x, int y, int dx, int dy)> MouseWheel;
    std::function<void(int x, int y)> DoubleClick;

protected:
    void paintEvent(QPaintEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;

private:
    Picture backdrop_;
};

// Shows HTML given as text (no base location, no network).
class HTMLViewer : public ControlImpl<QTextBrowser> {
public:
    HTMLViewer(QWidget *parent, int left = 0, int top = 0, int width = 300, int height = 200);
    void LoadPage(const QString &html);
    QString PlainText() const { return toPlainText(); }
    std::function<void()> DocumentBegin;
    std::function<void()> DocumentComplete;
};

} // namespace fw
