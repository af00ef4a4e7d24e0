// A read-only text area for words separated by blanks, such as a list of calls: Qt's text area
// (selection by mouse and keys, Select All and Copy, scrolling by keys and wheel, its text for
// screen readers), whose lines break only at blanks. A text area would also break a line after
// the "/" of DL1ABC/P; here every line the area shows is a paragraph of its own, ended where a
// blank was, so a word stays whole and a screen reader reads the lines as they are shown. The
// area's text, its runs, the selected text and what Copy puts on the clipboard are the text as
// set, with those blanks. A double-click on a word selects it whole and reports it. Keys scroll
// it as a read-only text area: Space, Page Up/Down, Home and End, Ctrl+Home and Ctrl+End, arrows.
#pragma once

#include "framework/gui/WheelControls.h"

#include <functional>
#include <vector>

class QMimeData;

namespace fw {

class WordListArea : public WheelTextArea {
public:
    WordListArea(QWidget *parent, int left = 0, int top = 0, int width = 200, int height = 100,
                 const QString &text = {});

    QString Text() const;
    void SetText(const QString &t);
    bool IsEmpty() const { return document()->isEmpty(); }
    // As the text area's: one TextChange when the text changes, the cursor at the start.
    void SetStyledRuns(const std::vector<Run> &runs);
    std::vector<Run> StyledRuns() const; // neighbours of one look joined
    QString SelText() const;
    void SetSelText(const QString &t);
    int LineCount() const { return document()->blockCount(); } // lines shown, an empty text has one

    std::function<void(const QString &word)> DoubleClick; // the word under a double-click

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void changeEvent(QEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    QMimeData *createMimeDataFromSelection() const override;

private:
    // Code's changes of the text, made on the text as set (without the line ends) and followed
    // by breaking its lines anew.
    template <class Change> void OnText(Change change);
    void BreakLines();
    void JoinLines();
    QString AsSet(QString shown, int from) const; // shown text from position `from`, blanks back
    std::vector<int> breaks_;                     // positions of the blanks turned into line ends
};

} // namespace fw
