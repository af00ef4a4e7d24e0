// A read-only text area for a text of coloured runs that wraps at its blanks, such as a list
// of calls: it holds the runs and where its lines break, and lays out and paints only the lines
// in view. A text area lays its whole text out again for every change, which for a list of a
// few hundred calls that changes with every key costs more than all the rest of the key.
//
// For the operator it is a read-only text area with a vertical scroll bar: the mouse selects
// (drag, Shift+click, double-click a word), Ctrl+C and the context menu copy, Space, Page
// Up/Down, Home, End and the arrow keys scroll, the wheel scrolls unless MouseWheel takes the
// turn, and the selection shows only while the area has the focus. Code sets the text, the runs
// and the selection as for a text area; TextChange and SelChange follow as there. Its lines are
// all as high as the tallest font among the runs.
#pragma once

#include "framework/gui/Control.h"
#include "framework/gui/Controls.h"

#include <QAbstractScrollArea>

#include <functional>
#include <memory>
#include <vector>

class QTextLayout;

namespace fw {

class RunsView : public ControlImpl<QAbstractScrollArea> {
public:
    using Run = TextArea::Run;
    RunsView(QWidget *parent, int left = 0, int top = 0, int width = 200, int height = 100,
             const QString &text = {});
    ~RunsView() override;

    QString Text() const { return text_; }
    void SetText(const QString &t); // one run in the area's text colour
    // Replaces the text with the runs: one TextChange when the text changes. The selection goes
    // and the area shows the start, also when the runs are those it shows.
    void SetStyledRuns(const std::vector<Run> &runs);
    std::vector<Run> StyledRuns() const; // neighbours of one look joined, empty runs left out
    bool IsEmpty() const { return text_.isEmpty(); }

    int SelStart() const { return std::min(anchor_, cursor_); }
    void SetSelStart(int pos); // the selection goes; the cursor is at pos
    int SelLength() const { return std::abs(cursor_ - anchor_); }
    void SetSelLength(int n); // selects n characters from SelStart
    QString SelText() const { return text_.mid(SelStart(), SelLength()); }
    void SetSelText(const QString &t); // replaces the selection, in the look of the character before it

    int LineCount() const { return int(lines_.size()); }
    int ScrollPosition() const; // first line in view
    void SetScrollPosition(int line);

    std::function<void()> TextChange;
    std::function<void()> SelChange;                              // the selection moved or changed
    std::function<bool(int x, int y, int dx, int dy)> MouseWheel; // as WheelTextArea's

protected:
    bool event(QEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;
    void contextMenuEvent(QContextMenuEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void changeEvent(QEvent *e) override;

private:
    struct Line {
        int start = 0, length = 0;
        mutable std::unique_ptr<QTextLayout> laidOut; // made when the line is first painted
    };
    void SetRuns(std::vector<Run> runs);
    // Shows runs (joined) with the cursor at caret, scrolled by that many pixels.
    void Show(std::vector<Run> runs, int caret, int scrolled, bool hadSelection);
    void Relayout();
    void UpdateScrollBar();
    QFont FontOf(const Run &r) const;
    QTextLayout &LaidOut(int line) const;
    int LineHeight() const { return lineHeight_; }
    int YInText(const QPoint &viewportPos) const; // from the top of the first line
    // The place in line index nearest viewportPos's x (onCharacter: of the character under it).
    int XInLine(int index, const QPoint &viewportPos, bool onCharacter = false) const;
    int CharAt(const QPoint &viewportPos) const; // the position a click there puts the cursor at
    void Select(int anchor, int cursor);
    void Copy() const;

    QString text_;
    std::vector<Run> runs_; // cover text_ in order
    std::vector<Line> lines_;
    int lineHeight_ = 1, ascent_ = 0;
    int anchor_ = 0, cursor_ = 0;
    bool dragging_ = false;
};

} // namespace fw
