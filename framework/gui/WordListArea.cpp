#include "framework/gui/WordListArea.h"

#include <QAbstractTextDocumentLayout>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

namespace fw {

WordListArea::WordListArea(QWidget *parent, int left, int top, int width, int height, const QString &text)
    : WheelTextArea(parent, left, top, width, height) {
    SetReadOnly(true);
    SetText(text);
}

template <class Change> void WordListArea::OnText(Change change) {
    {
        // The line ends come and go unseen: TextChange and SelChange follow the text as set.
        const QSignalBlocker quiet(this);
        JoinLines();
    }
    change();
    const QSignalBlocker quiet(this);
    BreakLines();
}

void WordListArea::BreakLines() {
    QTextDocument *doc = document();
    if (doc->textWidth() <= 0 || !breaks_.empty())
        return; // not laid out to a width yet
    // Each paragraph laid out once more, line by line, each line ended at its last blank; a word
    // wider than a line wraps inside itself and its line ends at the blank after it.
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        doc->documentLayout()->blockBoundingRect(b); // lays the paragraph out
        QTextLayout *laidOut = b.layout();
        if (!laidOut || laidOut->lineCount() < 2)
            continue;
        const QString text = b.text();
        const qreal width = laidOut->lineAt(0).width();
        laidOut->beginLayout();
        for (QTextLine line = laidOut->createLine(); line.isValid(); line = laidOut->createLine()) {
            line.setLineWidth(width);
            const int start = line.textStart(), end = start + line.textLength();
            if (end >= text.size())
                break;
            int blank = text.lastIndexOf(QLatin1Char(' '), end - 1);
            if (blank <= start)
                blank = text.indexOf(QLatin1Char(' '), end);
            if (blank < 0)
                break;
            line.setNumColumns(blank + 1 - start);
            breaks_.push_back(b.position() + blank);
        }
        laidOut->endLayout();
    }
    const bool undo = doc->isUndoRedoEnabled();
    doc->setUndoRedoEnabled(false);
    QTextCursor c(doc);
    c.beginEditBlock(); // laid out once, after the last line's end
    for (auto it = breaks_.rbegin(); it != breaks_.rend(); ++it) {
        c.setPosition(*it);
        c.setPosition(*it + 1, QTextCursor::KeepAnchor);
        c.removeSelectedText();
        c.insertBlock();
    }
    c.endEditBlock();
    doc->markContentsDirty(0, doc->characterCount()); // the paragraphs laid out here are laid out anew
    doc->setUndoRedoEnabled(undo);
}

void WordListArea::JoinLines() {
    QTextDocument *doc = document();
    const bool undo = doc->isUndoRedoEnabled();
    doc->setUndoRedoEnabled(false);
    QTextCursor c(doc);
    c.beginEditBlock();
    for (auto it = breaks_.rbegin(); it != breaks_.rend(); ++it) {
        c.setPosition(*it);
        c.setPosition(*it + 1, QTextCursor::KeepAnchor);
        c.insertText(QStringLiteral(" "));
    }
    c.endEditBlock();
    breaks_.clear();
    doc->setUndoRedoEnabled(undo);
}

QString WordListArea::AsSet(QString shown, int from) const {
    for (int at : breaks_)
        if (at >= from && at - from < shown.size())
            shown[at - from] = QLatin1Char(' ');
    return shown;
}

QString WordListArea::Text() const {
    return AsSet(TextArea::Text(), 0);
}

void WordListArea::SetText(const QString &t) {
    OnText([&] { TextArea::SetStyledRuns({{t, QColor()}}); }); // in the text colour, whatever was there
}

void WordListArea::SetStyledRuns(const std::vector<Run> &runs) {
    OnText([&] { TextArea::SetStyledRuns(runs); });
}

std::vector<TextArea::Run> WordListArea::StyledRuns() const {
    std::vector<Run> runs;
    int at = 0;
    for (Run r : TextArea::StyledRuns()) {
        const int length = int(r.text.size());
        r.text = AsSet(r.text, at);
        at += length;
        if (r.text.isEmpty())
            continue;
        if (!runs.empty() && runs.back().color == r.color && runs.back().bold == r.bold &&
            runs.back().size == r.size)
            runs.back().text += r.text;
        else
            runs.push_back(std::move(r));
    }
    return runs;
}

QString WordListArea::SelText() const {
    const QTextCursor c = textCursor();
    return AsSet(c.selectedText(), c.selectionStart()).replace(QChar(QChar::ParagraphSeparator), '\n');
}

void WordListArea::SetSelText(const QString &t) {
    OnText([&] { TextArea::SetSelText(t); });
}

void WordListArea::keyPressEvent(QKeyEvent *e) {
    // A text area without a caret scrolls to its ends with Home and End, not Ctrl+Home, Ctrl+End.
    const bool start = e->matches(QKeySequence::MoveToStartOfDocument);
    if ((start || e->matches(QKeySequence::MoveToEndOfDocument)) && !HandleKeyPress(e)) {
        verticalScrollBar()->triggerAction(start ? QAbstractSlider::SliderToMinimum
                                                 : QAbstractSlider::SliderToMaximum);
        e->accept();
        return;
    }
    WheelTextArea::keyPressEvent(e);
}

void WordListArea::resizeEvent(QResizeEvent *e) {
    WheelTextArea::resizeEvent(e); // lays the text out to the new width
    OnText([] {});
}

void WordListArea::changeEvent(QEvent *e) {
    WheelTextArea::changeEvent(e);
    if (e->type() == QEvent::FontChange)
        OnText([] {});
}

void WordListArea::mouseDoubleClickEvent(QMouseEvent *e) {
    WheelTextArea::mouseDoubleClickEvent(e);
    if (e->button() != Qt::LeftButton)
        return;
    const QPointF inText =
        e->position() + QPointF(horizontalScrollBar()->value(), verticalScrollBar()->value());
    const int at = document()->documentLayout()->hitTest(inText, Qt::ExactHit);
    const QString text = Text();
    if (at < 0 || at > text.size())
        return;
    // The word reaches from blank to blank, "/" and all.
    int start = at, end = at;
    while (start > 0 && !text.at(start - 1).isSpace())
        --start;
    while (end < text.size() && !text.at(end).isSpace())
        ++end;
    if (start == end)
        return;
    QTextCursor c = textCursor();
    c.setPosition(start);
    c.setPosition(end, QTextCursor::KeepAnchor);
    setTextCursor(c);
    if (DoubleClick)
        DoubleClick(text.mid(start, end - start));
}

QMimeData *WordListArea::createMimeDataFromSelection() const {
    auto *data = new QMimeData;
    data->setText(SelText());
    return data;
}

} // namespace fw
