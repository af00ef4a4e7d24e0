// A read-only text area for words separated by blanks, such as a list of calls: Qt's plain-text
// view (selection by mouse, Select All and Copy, scrolling by keys and wheel, its text for screen
// readers), whose lines break only at blanks. A text area would also break a line after the "/"
// of DL1ABC/P; here the area's own line breaks stand where a blank was, so a word stays whole.
// The first two pages of lines and the last page are a paragraph each, as a screen reader reads
// them; the lines between go by pages into paragraphs, their lines ended by line separators. The area's text,
// its runs, the selected text and what Copy puts on the clipboard are the text as set, with those blanks. A
// change lays the text out once, and only as far as it is shown: where the lines break is worked out from the
// widths of the characters, and the view lays out only the paragraphs it shows. A double-click on a word
// selects it whole and reports it. Keys scroll it as a read-only text area: Space, Page Up/Down, Home and
// End, Ctrl+Home and Ctrl+End, arrows.
#pragma once

#include "framework/gui/Controls.h"

#include <QAbstractSlider>
#include <QPlainTextEdit>

#include <functional>
#include <memory>
#include <vector>

class QMimeData;

namespace fw {

class WordListArea : public ControlImpl<QPlainTextEdit> {
public:
    using Run = TextArea::Run;
    WordListArea(QWidget *parent, int left = 0, int top = 0, int width = 200, int height = 100,
                 const QString &text = {});
    ~WordListArea() override;

    QString Text() const { return text_; }
    void SetText(const QString &t);
    bool IsEmpty() const { return text_.isEmpty(); }
    // As a text area's: one TextChange when the text changes, the cursor at the start; the runs
    // it shows already change nothing.
    void SetStyledRuns(const std::vector<Run> &runs);
    std::vector<Run> StyledRuns() const; // neighbours of one look joined
    int SelStart() const;
    void SetSelStart(int pos);
    int SelLength() const;
    void SetSelLength(int n);
    QString SelText() const;
    void SetSelText(const QString &t);
    int LineCount() const;      // lines shown, an empty text has one
    int ScrollPosition() const; // first line in view
    void SetScrollPosition(int line);
    void ScrollToEnd();
    void Scroll(QAbstractSlider::SliderAction how); // as the scroll bar's own keys would

    std::function<void()> TextChange;
    std::function<void()> SelChange; // the selection moved or changed
    std::function<bool(int x, int y, int dx, int dy)> MouseWheel;
    std::function<void(const QString &word)> DoubleClick; // the word under a double-click

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void changeEvent(QEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    QMimeData *createMimeDataFromSelection() const override;

private:
    class Widths;
    class LineScrollBar;
    // Qt's plain-text view keeps room for the text's top margin under its last page as well, where
    // the view shows none: it would scroll one line past the last and its handle would be a line
    // short. The range set again: the last page holds as many lines as the view shows below its top.
    void FitScrollRange();
    void Set(std::vector<Run> runs, QString text);
    // Puts the runs into the document, lines broken to the width the view lays out to.
    void LayOut();
    // Lays out anew when the width or the font has changed; the view and selection kept.
    void LayOutAgain();
    Widths &WidthsOf(const Run &r);

    QString text_;                                // as set: runs joined, line breaks as \n
    std::vector<Run> runs_;                       // as set, each in the look it is shown in
    int laidOutTo_ = -1;                          // the width of the last lay-out
    std::vector<std::unique_ptr<Widths>> widths_; // per font of the runs
};

} // namespace fw
