#include "framework/gui/WordListArea.h"

#include "framework/gui/WheelControls.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QHash>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <climits>

namespace fw {

// The advances of a font's characters, in 1/64 pixel as the text layout adds them up, and how
// far a character's ink reaches past its advance (a line that ends in it is that much wider).
class WordListArea::Widths {
public:
    Widths(const QFont &font, bool bold, double size) : bold(bold), size(size), metrics_(font) {
        for (char16_t c = kFirst; c < kEnd; ++c)
            ascii_[c - kFirst] = Measure(QChar(c));
        for (char16_t c = 0; c < 128; ++c)
            inWord_[c] = c == ' ' || c == '\n' ? -1 : Of(QChar(c)).advance;
    }
    const bool bold;
    const double size;

    struct Width {
        int advance = 0;
        int overhang = 0;
    };
    // The advance of a character of the first 128 that goes in a word, -1 for a blank and a
    // line break.
    const int *InWord() const { return inWord_; }
    Width Of(QChar c) {
        const char16_t u = c.unicode();
        if (u >= kFirst && u < kEnd) [[likely]]
            return ascii_[u - kFirst];
        auto it = other_.constFind(u);
        if (it == other_.cend())
            it = other_.insert(u, Measure(c));
        return *it;
    }

private:
    static constexpr char16_t kFirst = 0x20, kEnd = 0x7f;
    Width Measure(QChar c) const {
        return {qRound(metrics_.horizontalAdvance(c) * 64),
                std::max(0, qRound(-metrics_.rightBearing(c) * 64))};
    }
    QFontMetricsF metrics_;
    Width ascii_[kEnd - kFirst];
    int inWord_[128];
    QHash<char16_t, Width> other_;
};

// The view's scroll bar: a range or page the view sets is fitted to the lines the view shows.
class WordListArea::LineScrollBar : public QScrollBar {
public:
    explicit LineScrollBar(WordListArea *area) : QScrollBar(Qt::Vertical, area), area_(area) {}

protected:
    void sliderChange(SliderChange change) override {
        QScrollBar::sliderChange(change);
        if (fitting_ || (change != SliderRangeChange && change != SliderStepsChange))
            return;
        fitting_ = true;
        area_->FitScrollRange();
        fitting_ = false;
    }

private:
    WordListArea *area_;
    bool fitting_ = false;
};

namespace {

TextArea::Run InItsLook(TextArea::Run r) {
    if (r.text.contains(QLatin1Char('\r')))
        r.text = TextArea::Normalised(r.text);
    if (!r.color.isValid())
        r.color = Qt::black;
    r.size = r.size > 0 ? int(r.size + 0.5) : 0;
    return r;
}

bool SameLook(const TextArea::Run &a, const TextArea::Run &b) {
    return a.color == b.color && a.bold == b.bold && a.size == b.size;
}

} // namespace

WordListArea::WordListArea(QWidget *parent, int left, int top, int width, int height, const QString &text)
    : ControlImpl<QPlainTextEdit>(parent) {
    SetBounds(left, top, width, height);
    setReadOnly(true);
    setTabChangesFocus(true);
    document()->setUndoRedoEnabled(false);
    setVerticalScrollBar(new LineScrollBar(this));
    connect(this, &QPlainTextEdit::selectionChanged, this, [this] {
        if (SelChange)
            SelChange();
    });
    SetText(text);
}

WordListArea::~WordListArea() = default;

void WordListArea::SetText(const QString &t) {
    SetStyledRuns({{t, QColor()}}); // in the text colour, whatever was there
}

void WordListArea::SetStyledRuns(const std::vector<Run> &runs) {
    std::vector<Run> looks;
    looks.reserve(runs.size());
    QString text;
    for (const Run &r : runs) {
        looks.push_back(InItsLook(r));
        text += looks.back().text;
    }
    if (looks == runs_) {
        setTextCursor(QTextCursor(document()));
        SetScrollPosition(0);
        return;
    }
    const bool changed = text != text_;
    runs_ = std::move(looks);
    text_ = std::move(text);
    LayOut();
    if (changed && TextChange)
        TextChange();
}

std::vector<TextArea::Run> WordListArea::StyledRuns() const {
    std::vector<Run> runs;
    for (const Run &r : runs_) {
        if (r.text.isEmpty())
            continue;
        if (!runs.empty() && SameLook(runs.back(), r))
            runs.back().text += r.text;
        else
            runs.push_back(r);
    }
    return runs;
}

WordListArea::Widths &WordListArea::WidthsOf(const Run &r) {
    for (const auto &w : widths_)
        if (w->bold == r.bold && w->size == r.size)
            return *w;
    QFont f = font();
    f.setWeight(r.bold ? QFont::Bold : QFont::Normal);
    if (r.size > 0)
        f.setPixelSize(int(r.size));
    widths_.push_back(std::make_unique<Widths>(f, r.bold, r.size));
    return *widths_.back();
}

void WordListArea::LayOut() {
    QTextDocument *doc = document();
    laidOutTo_ = viewport()->width(); // the width the view lays its lines out to
    // Not laid out to a width yet: no line of its own breaks.
    const qint64 room =
        laidOutTo_ > 0 ? qRound64((laidOutTo_ - 2 * doc->documentMargin()) * 64) : qint64(INT_MAX) * 64;

    // Where the lines break, as the layout would break them at blanks only: a word goes on the
    // line while the line, up to the word's ink, fits; a word wider than a line is a line of its
    // own, which the layout wraps inside the word. The blank before a word that does not fit
    // becomes the line's end.
    struct End {
        qsizetype at; // the blank or line break that ends the line
        int lines;    // lines shown: more than one where a word is wider than a line
    };
    std::vector<End> ends;
    ends.reserve(size_t(text_.size() / 16));
    const QChar *s = text_.constData();
    qint64 width = 0, blanks = 0, word = 0; // the line up to its last word; the blanks after it
    int overhang = 0;                       // of the word's last character
    qsizetype lastBlank = -1;
    bool hasWord = false, inWord = false;
    const auto linesOf = [room](qint64 w) { // a line holding w, wrapped inside a wide word
        return w > room ? int(std::min<qint64>(INT_MAX / 2, (w + room - 1) / room)) : 1;
    };
    const auto placeWord = [&] {
        if (!hasWord || width + blanks + word + overhang <= room) {
            width += blanks + word;
        } else {
            ends.push_back({lastBlank, linesOf(width)});
            width = word;
        }
        hasWord = true;
        inWord = false;
        blanks = word = 0;
    };
    qsizetype i = 0;
    for (const Run &r : runs_) {
        Widths &widths = WidthsOf(r);
        const qsizetype end = i + r.text.size();
        while (i < end) {
            const QChar c = s[i];
            if (c == QLatin1Char(' ')) {
                if (inWord)
                    placeWord();
                blanks += widths.Of(c).advance;
                lastBlank = i++;
            } else if (c == QLatin1Char('\n')) {
                if (inWord)
                    placeWord();
                ends.push_back({i++, linesOf(width)});
                width = blanks = 0;
                hasWord = false;
            } else { // a word, or the part of it in this run
                const int *advances = widths.InWord();
                qint64 part = 0;
                for (; i < end; ++i) {
                    const char16_t u = s[i].unicode();
                    const int advance = u < 128 ? advances[u] : widths.Of(s[i]).advance;
                    if (advance < 0)
                        break;
                    part += advance;
                }
                word += part;
                overhang = widths.Of(s[i - 1]).overhang;
                inWord = true;
            }
        }
    }
    if (inWord)
        placeWord();
    const int lastLines = linesOf(width);

    // The first two pages' lines and the last page's are a paragraph each: the view lays out the
    // lines it shows first and the last page (for its scroll bar). The others go by eight pages
    // into one, laid out when scrolled to.
    const int page = std::max(2, viewport()->height() / std::max(1, fontMetrics().lineSpacing()));
    const size_t alone = size_t(2 * page), last = size_t(page + 1);
    const int together = 8 * page;
    QString shown = text_;
    QChar *d = shown.data();
    std::vector<int> blockLines; // lines of each paragraph
    int inBlock = 0;
    for (size_t j = 0; j < ends.size(); ++j) {
        const End &e = ends[j];
        inBlock += e.lines;
        if (j < alone || j + last >= ends.size() || inBlock >= together || d[e.at] == QLatin1Char('\n')) {
            d[e.at] = QChar::ParagraphSeparator;
            blockLines.push_back(inBlock);
            inBlock = 0;
        } else {
            d[e.at] = QChar::LineSeparator;
        }
    }
    blockLines.push_back(inBlock + lastLines);

    // The new text in place of the old in one change, then the view at its start. No cursor of
    // the view's goes along with the text: one at its end would have the last paragraph laid out.
    setTextCursor(QTextCursor());
    doc->clear();
    QTextCursor c(doc);
    c.beginEditBlock();
    qsizetype at = 0;
    for (const Run &r : runs_) {
        if (!r.text.isEmpty()) // the document copies the text, no copy before
            c.insertText(QString::fromRawData(shown.constData() + at, r.text.size()), TextArea::Format(r));
        at += r.text.size();
    }
    // Paragraphs not laid out yet count their lines as they will be laid out.
    QTextBlock b = doc->begin();
    for (int lines : blockLines) {
        if (!b.isValid())
            break;
        if (lines != 1)
            b.setLineCount(lines);
        b = b.next();
    }
    c.endEditBlock();
    setTextCursor(QTextCursor(doc));
    verticalScrollBar()->setValue(0);
}

void WordListArea::FitScrollRange() {
    if (!isVisible() || centerOnScroll())
        return; // the view's own range then: every line may come to the top
    // The lines that fit from the last one up: a line at the top of the view stands at its top,
    // the text's margin below the last line.
    const QAbstractTextDocumentLayout *layout = document()->documentLayout();
    const qreal room = viewport()->height() - 1;
    qreal y = 0;
    int fit = 0;
    for (QTextBlock b = document()->lastBlock(); b.isValid(); b = b.previous()) {
        if (!b.isVisible())
            continue;
        const qreal height = layout->blockBoundingRect(b).height(); // lays the paragraph out
        const QTextLayout *laid = b.layout();
        if (y + height > room) {
            for (int i = laid->lineCount() - 1; i >= 0; --i) {
                const QTextLine l = laid->lineAt(i);
                if (y + height - l.y() > room)
                    break;
                ++fit;
            }
            break;
        }
        y += height;
        fit += laid->lineCount();
    }
    QScrollBar *bar = verticalScrollBar();
    bar->setRange(0, std::max(0, document()->lineCount() - fit));
    bar->setPageStep(std::max(1, fit));
}

void WordListArea::LayOutAgain() {
    if (viewport()->width() == laidOutTo_)
        return;
    const QSignalBlocker quiet(this); // text and selection stay as they are
    const QTextCursor was = textCursor();
    const int anchor = was.anchor(), position = was.position();
    const int top = verticalScrollBar()->value() > 0 ? cursorForPosition(QPoint(0, 0)).position() : 0;
    LayOut();
    QTextCursor c(document());
    c.setPosition(anchor);
    c.setPosition(position, QTextCursor::KeepAnchor);
    setTextCursor(c);
    const QTextBlock b = document()->findBlock(top);
    int line = b.firstLineNumber();
    document()->documentLayout()->blockBoundingRect(b); // lays the paragraph out
    if (const QTextLayout *laid = b.layout(); laid && laid->lineCount() > 0)
        line += laid->lineForTextPosition(top - b.position()).lineNumber();
    verticalScrollBar()->setValue(line);
}

QString WordListArea::SelText() const {
    const QTextCursor c = textCursor();
    return text_.mid(c.selectionStart(), c.selectionEnd() - c.selectionStart());
}

void WordListArea::SetSelText(const QString &t) {
    const QTextCursor c = textCursor();
    const int from = c.selectionStart(), to = c.selectionEnd();
    const QString in = TextArea::Normalised(t);
    // The runs as they will be: the selection's part of each goes, the text goes into the run
    // the selection begins in.
    std::vector<Run> runs = runs_;
    qsizetype start = 0;
    bool placed = false;
    for (Run &r : runs) {
        const qsizetype end = start + r.text.size();
        const qsizetype cutFrom = std::clamp<qsizetype>(from - start, 0, r.text.size());
        const qsizetype cutTo = std::clamp<qsizetype>(to - start, 0, r.text.size());
        r.text.remove(cutFrom, cutTo - cutFrom);
        if (!placed && from >= start && (from < end || &r == &runs.back())) {
            r.text.insert(cutFrom, in);
            placed = true;
        }
        start = end;
    }
    if (!placed)
        runs.push_back(InItsLook({in, QColor()}));
    QString text;
    for (const Run &r : runs)
        text += r.text;
    const int scrolled = verticalScrollBar()->value();
    const bool changed = text != text_;
    runs_ = std::move(runs);
    text_ = std::move(text);
    LayOut();
    QTextCursor after(document());
    after.setPosition(std::min(from + int(in.size()), document()->characterCount() - 1));
    setTextCursor(after);
    verticalScrollBar()->setValue(scrolled);
    if (changed && TextChange)
        TextChange();
}

int WordListArea::SelStart() const {
    return textCursor().selectionStart();
}

void WordListArea::SetSelStart(int pos) {
    QTextCursor c = textCursor();
    c.setPosition(qBound(0, pos, document()->characterCount() - 1));
    setTextCursor(c);
}

int WordListArea::SelLength() const {
    return textCursor().selectionEnd() - textCursor().selectionStart();
}

void WordListArea::SetSelLength(int n) {
    QTextCursor c = textCursor();
    const int start = c.selectionStart();
    c.setPosition(start);
    c.setPosition(qBound(0, start + n, document()->characterCount() - 1), QTextCursor::KeepAnchor);
    setTextCursor(c);
}

int WordListArea::LineCount() const {
    return document()->lineCount();
}

int WordListArea::ScrollPosition() const {
    return verticalScrollBar()->value();
}

void WordListArea::SetScrollPosition(int line) {
    verticalScrollBar()->setValue(line);
}

void WordListArea::ScrollToEnd() {
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void WordListArea::Scroll(QAbstractSlider::SliderAction how) {
    verticalScrollBar()->triggerAction(how);
}

void WordListArea::keyPressEvent(QKeyEvent *e) {
    // A text area without a caret scrolls to its ends with Home and End, not Ctrl+Home, Ctrl+End;
    // with one (keys select), Ctrl+Home and Ctrl+End take the caret there.
    const bool start = e->matches(QKeySequence::MoveToStartOfDocument);
    if ((start || e->matches(QKeySequence::MoveToEndOfDocument)) &&
        !(textInteractionFlags() & Qt::TextSelectableByKeyboard) && !HandleKeyPress(e)) {
        Scroll(start ? QAbstractSlider::SliderToMinimum : QAbstractSlider::SliderToMaximum);
        e->accept();
        return;
    }
    ControlImpl<QPlainTextEdit>::keyPressEvent(e);
}

void WordListArea::resizeEvent(QResizeEvent *e) {
    ControlImpl<QPlainTextEdit>::resizeEvent(e); // the view takes the new width
    LayOutAgain();
}

void WordListArea::changeEvent(QEvent *e) {
    ControlImpl<QPlainTextEdit>::changeEvent(e);
    if (e->type() == QEvent::FontChange) {
        widths_.clear();
        laidOutTo_ = -1;
        LayOutAgain();
    }
}

void WordListArea::wheelEvent(QWheelEvent *e) {
    if (ReportWheel(MouseWheel, this, e)) {
        e->accept();
        return;
    }
    ControlImpl<QPlainTextEdit>::wheelEvent(e);
}

void WordListArea::mouseDoubleClickEvent(QMouseEvent *e) {
    ControlImpl<QPlainTextEdit>::mouseDoubleClickEvent(e);
    if (e->button() != Qt::LeftButton)
        return;
    // Only a double-click on a line's text: the view's nearest position, on the line it stands on.
    const QPoint at = e->position().toPoint();
    const int pos = cursorForPosition(at).position();
    const QTextBlock b = document()->findBlock(pos);
    const QTextLayout *laid = b.layout();
    if (!laid || laid->lineCount() == 0)
        return;
    const QTextLine l = laid->lineForTextPosition(pos - b.position());
    if (!l.isValid() || !l.naturalTextRect()
                             .translated(blockBoundingGeometry(b).translated(contentOffset()).topLeft())
                             .contains(at))
        return;
    // The word reaches from blank to blank, "/" and all.
    int start = pos, end = pos;
    while (start > 0 && !text_.at(start - 1).isSpace())
        --start;
    while (end < text_.size() && !text_.at(end).isSpace())
        ++end;
    if (start == end)
        return;
    QTextCursor c = textCursor();
    c.setPosition(start);
    c.setPosition(end, QTextCursor::KeepAnchor);
    setTextCursor(c);
    if (DoubleClick)
        DoubleClick(text_.mid(start, end - start));
}

QMimeData *WordListArea::createMimeDataFromSelection() const {
    auto *data = new QMimeData;
    data->setText(SelText());
    return data;
}

} // namespace fw
