/*
 * Shows read-only styled text that can be selected and copied, in a scrolling area that wraps the
 * lines itself. SetText, SetStyledRuns and SetSelText all hand joined runs to Show, which rebuilds
 * the flat text and has Relayout break it into lines. A line is only a start and a length in that
 * text until painting or a mouse hit needs its QTextLayout, which LaidOut makes and keeps until
 * the next Relayout. Positions are therefore offsets into the flat text, and runs, text and lines
 * must change together. Mouse, keys and focus work on the anchor and cursor through Select.
 */
#include "framework/gui/RunsView.h"

#include "framework/gui/WheelControls.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QTextLayout>

#include <algorithm>
#include <array>
#include <cmath>

namespace fw {

namespace {

constexpr int kMargin = 4;      // around the text, as a text area's document has it
constexpr int kScrollStep = 20; // pixels per arrow key or wheel line, as in a text area

bool IsBlank(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// What ends a word: a blank or a line break.
bool EndsWord(QChar c) {
    return IsBlank(c) || c == QLatin1Char('\n');
}

bool SameLook(const TextArea::Run &a, const TextArea::Run &b) {
    return a.color == b.color && a.bold == b.bold && a.size == b.size;
}

// Neighbours of one look joined, empty runs left out.
std::vector<TextArea::Run> Joined(std::vector<TextArea::Run> runs) {
    // The result is the one form in which runs are stored: "ab" and "cd" of one look become
    // "abcd". SetRuns relies on this, since its comparison would otherwise take the same text cut
    // differently for a new one.
    std::vector<TextArea::Run> joined;
    for (TextArea::Run &r : runs) {
        if (r.text.isEmpty())
            continue;
        if (!joined.empty() && SameLook(joined.back(), r))
            joined.back().text += r.text;
        else
            joined.push_back(std::move(r));
    }
    return joined;
}

// The advances of one font's characters, the first 128 kept in a table: a few hundred calls are
// wrapped with every key, and asking the font for each character cost more than the wrapping.
class Advances {
public:
    // -1 marks a character not measured yet; 0 would not do, because a character may really have
    // no advance.
    explicit Advances(const QFont &font) : metrics_(font) { ascii_.fill(-1); }
    qreal Of(QChar c) {
        const ushort u = c.unicode();
        if (u < ascii_.size()) {
            qreal &a = ascii_[u];
            if (a < 0)
                a = metrics_.horizontalAdvance(c);
            return a;
        }
        return metrics_.horizontalAdvance(c);
    }

private:
    QFontMetricsF metrics_;
    std::array<qreal, 128> ascii_;
};

} // namespace

RunsView::RunsView(QWidget *parent, int left, int top, int width, int height, const QString &text)
    : ControlImpl<QAbstractScrollArea>(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalScrollBar()->setSingleStep(kScrollStep);
    viewport()->setCursor(Qt::IBeamCursor);
    SetBounds(left, top, width, height);
    // An empty text equals the empty runs already there, so SetText would lay out nothing; this
    // call sets the line height and the scroll range in that case.
    Relayout();
    SetText(text);
}

RunsView::~RunsView() = default;

void RunsView::SetText(const QString &t) {
    // The invalid colour and the size 0 mean "as the area has it": the palette's text colour and
    // the area's own font size.
    SetRuns({Run{TextArea::Normalised(t), QColor(), false, 0}});
}

void RunsView::SetStyledRuns(const std::vector<Run> &runs) {
    std::vector<Run> given;
    given.reserve(runs.size());
    // Here a run without a colour becomes black, not the palette's text colour as in SetText.
    // StyledRuns reports an unset colour as black too.
    for (const Run &r : runs)
        given.push_back(Run{TextArea::Normalised(r.text), r.color.isValid() ? r.color : QColor(Qt::black),
                            r.bold, r.size});
    SetRuns(std::move(given));
}

void RunsView::SetRuns(std::vector<Run> runs) {
    runs = Joined(std::move(runs));
    // Taken before anything changes, because both ways out of here collapse the selection and must
    // still know whether SelChange is due.
    const bool hadSelection = SelLength() > 0;
    if (runs != runs_) {
        Show(std::move(runs), 0, 0, hadSelection);
        return;
    }
    // The same content again only puts the cursor and the scrolling back to the top; no layout is
    // made and TextChange isn't called.
    anchor_ = cursor_ = 0;
    verticalScrollBar()->setValue(0);
    if (hadSelection) {
        viewport()->update();
        if (SelChange)
            SelChange();
    }
}

void RunsView::Show(std::vector<Run> runs, int caret, int scrolled, bool hadSelection) {
    QString text;
    for (const Run &r : runs)
        text += r.text;
    runs_ = std::move(runs);
    // Compared before text_ is overwritten. New colours or sizes on the same characters redraw the
    // area without calling TextChange.
    const bool changed = text != text_;
    text_ = std::move(text);
    anchor_ = cursor_ = caret;
    Relayout();
    // Must follow Relayout, which sets the scroll bar's range: a value set earlier would be cut to
    // the range of the old text.
    verticalScrollBar()->setValue(scrolled);
    viewport()->update();
    // The handlers run last, when runs, text, lines and cursor agree again, so they may read the
    // control or set it anew.
    if (changed && TextChange)
        TextChange();
    if (hadSelection && SelChange)
        SelChange();
}

std::vector<RunsView::Run> RunsView::StyledRuns() const {
    std::vector<Run> out = runs_;
    for (Run &r : out)
        if (!r.color.isValid())
            r.color = Qt::black;
    return out;
}

QFont RunsView::FontOf(const Run &r) const {
    QFont f = font();
    if (r.bold)
        f.setBold(true);
    // Sizes are pixels rounded to whole ones, 12.5 to 13. Relayout's key for a look and LaidOut's
    // format round the same way, so measured and drawn sizes match.
    if (r.size > 0)
        f.setPixelSize(int(r.size + 0.5));
    return f;
}

// Breaks the text into lines as a text area wraps it: after the blank before the word that
// would pass the right edge (blanks at a line's end may pass it), at every line break, and
// within a word wider than the area where it reaches the edge.
void RunsView::Relayout() {
    // Drops the kept layouts as well. They hold the text, fonts and colours of their line, so a
    // change to any of these has to come through here.
    lines_.clear();
    const qreal width = std::max(1, viewport()->width() - 2 * kMargin);
    std::vector<Advances> fonts;
    fonts.reserve(runs_.size());
    qreal ascent = 0, descent = 0;
    // The runs' fonts differ from the area's by weight and size alone.
    std::vector<std::pair<bool, double>> looks;
    // For each run, the index of its look; looks and fonts grow together, so one index serves both
    // and runs of one look share a table of advances.
    std::vector<size_t> runFont;
    for (const Run &r : runs_) {
        const std::pair<bool, double> look{r.bold, r.size > 0 ? std::round(r.size) : 0};
        auto it = std::find(looks.begin(), looks.end(), look);
        if (it == looks.end()) {
            const QFont f = FontOf(r);
            it = looks.insert(looks.end(), look);
            fonts.emplace_back(f);
            const QFontMetricsF m(f, viewport());
            ascent = std::max(ascent, m.ascent());
            descent = std::max(descent, m.descent());
        }
        runFont.push_back(size_t(it - looks.begin()));
    }
    if (runs_.empty()) {
        const QFontMetricsF m(font(), viewport());
        ascent = m.ascent();
        descent = m.descent();
    }
    // All lines get one height, that of the tallest ascent and descent among the runs. This lets
    // the other methods turn a y into a line by plain division, and the minimum of 1 keeps that
    // division valid.
    ascent_ = int(std::ceil(ascent));
    lineHeight_ = std::max(1, ascent_ + int(std::ceil(descent)));

    // lastBreak is the position after the latest blank and widthAtBreak the width up to there.
    // With 10 pixels a character and a width of 50, "ab cdef" reaches 50 after "d"; "e" would pass
    // the edge, so "ab " becomes a line of length 3 and the next one starts at 3 with 50 - 30 = 20
    // pixels already used.
    int lineStart = 0, lastBreak = 0;
    qreal lineWidth = 0, widthAtBreak = 0;
    int pos = 0;
    for (size_t ri = 0; ri < runs_.size(); ++ri) {
        Advances &adv = fonts[runFont[ri]];
        for (const QChar c : runs_[ri].text) {
            if (c == QLatin1Char('\n')) {
                // The line break belongs to no line: the length leaves it out and the next line
                // starts after it.
                lines_.push_back(Line{lineStart, pos - lineStart, nullptr});
                lineStart = lastBreak = pos + 1;
                lineWidth = widthAtBreak = 0;
            } else {
                const qreal a = adv.Of(c);
                if (IsBlank(c)) {
                    lineWidth += a;
                    lastBreak = pos + 1;
                    widthAtBreak = lineWidth;
                } else {
                    if (lineWidth + a > width && lastBreak > lineStart) {
                        lines_.push_back(Line{lineStart, lastBreak - lineStart, nullptr});
                        lineStart = lastBreak;
                        lineWidth -= widthAtBreak;
                        widthAtBreak = 0;
                    }
                    // Tested again after a wrap at a blank, as the rest may still be too wide. pos
                    // > lineStart leaves at least one character on a line, even in an area
                    // narrower than that character.
                    if (lineWidth + a > width && pos > lineStart) { // within a word wider than the area
                        lines_.push_back(Line{lineStart, pos - lineStart, nullptr});
                        lineStart = lastBreak = pos;
                        lineWidth = widthAtBreak = 0;
                    }
                    lineWidth += a;
                }
            }
            ++pos;
        }
    }
    // A text ending in a line break gets an empty last line. An empty text gets no line at all,
    // which is why painting and hit testing check for an empty lines_.
    if (lineStart < pos || text_.endsWith(QLatin1Char('\n')))
        lines_.push_back(Line{lineStart, pos - lineStart, nullptr});
    // Kept as the last step: a new range can show or hide the scroll bar, which resizes the
    // viewport and calls Relayout again from within.
    UpdateScrollBar();
}

void RunsView::UpdateScrollBar() {
    QScrollBar *bar = verticalScrollBar();
    const int page = viewport()->height();
    const int total = int(lines_.size()) * lineHeight_ + 2 * kMargin;
    bar->setPageStep(page);
    // Ten lines of 16 pixels with both margins make 168; on a page of 100 the bar runs from 0 to
    // 68. Text shorter than the page gives the range 0 to 0.
    bar->setRange(0, std::max(0, total - page));
}

// The index must be that of an existing line. The reference returned is good only until the next
// Relayout, which destroys the layout.
QTextLayout &RunsView::LaidOut(int index) const {
    const Line &line = lines_[size_t(index)];
    if (line.laidOut)
        return *line.laidOut;
    auto layout = std::make_unique<QTextLayout>(text_.mid(line.start, line.length), font(), viewport());
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout->setTextOption(option);
    QList<QTextLayout::FormatRange> formats;
    int runStart = 0;
    const int lineEnd = line.start + line.length;
    for (const Run &r : runs_) {
        const int runEnd = runStart + int(r.text.size());
        // The part of the run that lies on this line, then counted from the line's start: a run
        // over 8 to 12 on a line starting at 10 gives start 0 and length 2.
        const int from = std::max(runStart, line.start), to = std::min(runEnd, lineEnd);
        if (from < to) {
            QTextLayout::FormatRange f;
            f.start = from - line.start;
            f.length = to - from;
            if (r.color.isValid())
                f.format.setForeground(r.color);
            if (r.bold)
                f.format.setFontWeight(QFont::Bold);
            if (r.size > 0)
                f.format.setProperty(QTextFormat::FontPixelSize, int(r.size + 0.5));
            formats.append(f);
        }
        if (runEnd >= lineEnd)
            break;
        runStart = runEnd;
    }
    layout->setFormats(formats);
    layout->beginLayout();
    QTextLine l = layout->createLine();
    if (l.isValid()) {
        // Relayout has already decided where lines end, so the width is made large enough for the
        // whole piece to stay one QTextLine.
        l.setLineWidth(1e6);
        // Puts the baseline ascent_ below the line's top whatever fonts the line has, so that
        // small and large text stand on evenly spaced baselines.
        l.setPosition(QPointF(0, ascent_ - l.ascent()));
    }
    layout->endLayout();
    line.laidOut = std::move(layout);
    return *line.laidOut;
}

void RunsView::paintEvent(QPaintEvent *e) {
    if (lines_.empty())
        return;
    QPainter p(viewport());
    // Runs without a colour of their own are drawn with this pen, so they follow the palette
    // without a new layout.
    p.setPen(palette().color(QPalette::Text));
    const int scrolled = verticalScrollBar()->value();
    const QRect r = e->rect();
    // Only lines touching the exposed rectangle are drawn, and so only those get layouts. Scrolled
    // by 100 with lines of 16 pixels, the first is (100 - 4) / 16 = 6.
    const int first = std::max(0, (r.top() + scrolled - kMargin) / lineHeight_);
    const int last = std::min(int(lines_.size()) - 1, (r.bottom() + scrolled - kMargin) / lineHeight_);
    const int selStart = SelStart(), selEnd = SelStart() + SelLength();
    // The selection is kept but not shown while the focus is elsewhere; the two focus handlers
    // repaint for this reason.
    const bool showSelection = selEnd > selStart && hasFocus();
    QTextCharFormat selected;
    selected.setBackground(palette().brush(QPalette::Active, QPalette::Highlight));
    selected.setForeground(palette().brush(QPalette::Active, QPalette::HighlightedText));
    for (int i = first; i <= last; ++i) {
        const Line &line = lines_[size_t(i)];
        QList<QTextLayout::FormatRange> selection;
        if (showSelection) {
            const int from = std::max(selStart, line.start), to = std::min(selEnd, line.start + line.length);
            if (from < to)
                selection.append({from - line.start, to - from, selected});
        }
        LaidOut(i).draw(&p, QPointF(kMargin, kMargin + i * lineHeight_ - scrolled), selection);
    }
}

void RunsView::resizeEvent(QResizeEvent *e) {
    ControlImpl<QAbstractScrollArea>::resizeEvent(e);
    // Needed for a change of height too, since the page step and the scroll range depend on it.
    Relayout();
}

void RunsView::changeEvent(QEvent *e) {
    ControlImpl<QAbstractScrollArea>::changeEvent(e);
    if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange) {
        Relayout();
        viewport()->update();
    }
}

bool RunsView::event(QEvent *e) {
    // Copy is the area's own while nothing else claims the key.
    if (e->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent *>(e) == QKeySequence::Copy &&
        !IsMenuKey(static_cast<QKeyEvent *>(e))) {
        // Accepting the override makes Qt deliver the key as an ordinary key press, which
        // keyPressEvent turns into Copy. A key that IsMenuKey claims is left to the menu.
        e->accept();
        return true;
    }
    return ControlImpl<QAbstractScrollArea>::event(e);
}

int RunsView::ScrollPosition() const {
    const int scrolled = verticalScrollBar()->value();
    return scrolled <= kMargin ? 0 : (scrolled - kMargin) / lineHeight_;
}

void RunsView::SetScrollPosition(int line) {
    if (line < 0 || line >= std::max(1, LineCount()))
        return;
    verticalScrollBar()->setValue(line == 0 ? 0 : kMargin + line * lineHeight_);
}

// The anchor stays put while the cursor moves, and may lie after it. SelChange is called only if
// there was a selection or is one now, so moving a bare cursor is silent.
void RunsView::Select(int anchor, int cursor) {
    anchor = std::clamp(anchor, 0, int(text_.size()));
    cursor = std::clamp(cursor, 0, int(text_.size()));
    if (anchor == anchor_ && cursor == cursor_)
        return;
    const bool had = SelLength() > 0;
    anchor_ = anchor;
    cursor_ = cursor;
    if (had || SelLength() > 0) {
        viewport()->update();
        if (SelChange)
            SelChange();
    }
}

void RunsView::SetSelStart(int pos) {
    Select(pos, pos);
}

void RunsView::SetSelLength(int n) {
    const int start = SelStart();
    Select(start, start + std::max(0, n));
}

void RunsView::SetSelText(const QString &t) {
    const QString typed = TextArea::Normalised(t);
    const int start = SelStart(), end = start + SelLength();
    if (start == end && typed.isEmpty())
        return;
    // The new text takes the look of the character before it (of the first one at the start).
    std::vector<Run> runs;
    int runStart = 0;
    bool placed = false;
    for (const Run &r : runs_) {
        const int runEnd = runStart + int(r.text.size());
        Run kept = r;
        // Clamping the selection to the run gives the part to cut, empty for runs outside it. With
        // runs "abc" and "def", selection 2 to 4 and new text "X", the first run becomes "abX" and
        // the second "ef".
        const int from = std::clamp(start, runStart, runEnd), to = std::clamp(end, runStart, runEnd);
        kept.text = r.text.left(from - runStart) + r.text.mid(to - runStart);
        // At a border between runs the earlier one takes the text, because start may equal its end
        // but not the next one's beginning.
        if (!placed && (start == 0 || (start > runStart && start <= runEnd))) {
            kept.text.insert(from - runStart, typed);
            placed = true;
        }
        runs.push_back(std::move(kept));
        runStart = runEnd;
    }
    // Reached only when there are no runs, so text put into an empty area has the area's plain
    // look.
    if (!placed)
        runs.push_back(Run{typed, QColor(), false, 0});
    // Joined removes runs the cut has emptied. The cursor goes after the new text, and the
    // scrolling stays where it was as far as the new range allows.
    Show(Joined(std::move(runs)), start + int(typed.size()), verticalScrollBar()->value(), end > start);
}

int RunsView::YInText(const QPoint &viewportPos) const {
    return viewportPos.y() + verticalScrollBar()->value() - kMargin;
}

// With onCharacter the result is the character under the point, as a double-click needs; without
// it, the gap between characters nearest the point, as a cursor needs.
int RunsView::XInLine(int index, const QPoint &viewportPos, bool onCharacter) const {
    QTextLayout &l = LaidOut(index);
    const auto where = onCharacter ? QTextLine::CursorOnCharacter : QTextLine::CursorBetweenCharacters;
    return l.lineCount() > 0 ? l.lineAt(0).xToCursor(viewportPos.x() - kMargin, where) : 0;
}

int RunsView::CharAt(const QPoint &at) const {
    if (lines_.empty())
        return 0;
    const int y = YInText(at);
    if (y < 0)
        return 0;
    const int index = y / lineHeight_;
    if (index >= int(lines_.size()))
        return int(text_.size());
    const Line &line = lines_[size_t(index)];
    int inLine = XInLine(index, at);
    // A click past a wrapped line's end puts the cursor before the blank it wraps at.
    if (index + 1 < int(lines_.size()) && inLine >= line.length && line.length > 0 &&
        IsBlank(text_.at(line.start + line.length - 1)))
        inLine = line.length - 1;
    return line.start + std::clamp(inLine, 0, line.length);
}

void RunsView::keyPressEvent(QKeyEvent *e) {
    if (HandleKeyPress(e))
        return;
    QScrollBar *bar = verticalScrollBar();
    if (e == QKeySequence::Copy) {
        Copy();
        e->accept();
        return;
    }
    // The keypad flag is dropped so that Home and End on the numeric keypad count as unmodified.
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    if (e->key() == Qt::Key_Space && (mods == Qt::NoModifier || mods == Qt::ShiftModifier)) {
        bar->triggerAction(mods ? QAbstractSlider::SliderPageStepSub : QAbstractSlider::SliderPageStepAdd);
        e->accept();
        return;
    }
    if (mods == Qt::NoModifier && (e->key() == Qt::Key_Home || e->key() == Qt::Key_End)) {
        bar->triggerAction(e->key() == Qt::Key_Home ? QAbstractSlider::SliderToMinimum
                                                    : QAbstractSlider::SliderToMaximum);
        e->accept();
        return;
    }
    QAbstractScrollArea::keyPressEvent(e);
}

void RunsView::mousePressEvent(QMouseEvent *e) {
    if (HandleMousePress(e))
        return;
    if (e->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(e);
        return;
    }
    const int at = CharAt(e->position().toPoint());
    dragging_ = true;
    // With Shift the old anchor is kept, so the click extends the selection; otherwise both ends
    // go to the click and any selection collapses.
    Select(e->modifiers() & Qt::ShiftModifier ? anchor_ : at, at);
    e->accept();
}

void RunsView::mouseMoveEvent(QMouseEvent *e) {
    HandleMouseMove(e);
    if (dragging_ && (e->buttons() & Qt::LeftButton))
        Select(anchor_, CharAt(e->position().toPoint()));
    e->accept();
}

void RunsView::mouseReleaseEvent(QMouseEvent *e) {
    HandleMouseRelease(e);
    if (dragging_ && e->button() == Qt::LeftButton) {
        dragging_ = false;
        // Only where the platform has a separate selection clipboard, as X11 does; the ordinary
        // clipboard changes only through Copy.
        if (SelLength() > 0 && QApplication::clipboard()->supportsSelection())
            QApplication::clipboard()->setText(SelText(), QClipboard::Selection);
    }
    e->accept();
}

// A double-click selects the word under the pointer, without the blanks around it.
void RunsView::mouseDoubleClickEvent(QMouseEvent *e) {
    if (e->button() != Qt::LeftButton || lines_.empty()) {
        QAbstractScrollArea::mouseDoubleClickEvent(e);
        return;
    }
    const QPoint at = e->position().toPoint();
    const int index = std::clamp(YInText(at) / lineHeight_, 0, int(lines_.size()) - 1);
    const Line &line = lines_[size_t(index)];
    int pos = line.start + std::clamp(XInLine(index, at, true), 0, std::max(0, line.length - 1));
    // In "ab cd" a double-click on the blank at 2 steps back to "b" and selects 0 to 2. On an
    // empty line the step back finds a line break or the start of the text, and nothing is
    // selected.
    if (pos >= int(text_.size()) || EndsWord(text_.at(pos)))
        --pos; // the word before a blank
    if (pos < 0 || EndsWord(text_.at(pos))) {
        e->accept();
        return;
    }
    int start = pos, end = pos + 1;
    // The search runs over the whole text, not the line, so a word broken at the area's edge is
    // selected complete.
    while (start > 0 && !EndsWord(text_.at(start - 1)))
        --start;
    while (end < int(text_.size()) && !EndsWord(text_.at(end)))
        ++end;
    dragging_ = false;
    Select(start, end);
    e->accept();
}

void RunsView::wheelEvent(QWheelEvent *e) {
    if (ReportWheel(MouseWheel, this, e)) {
        e->accept();
        return;
    }
    QAbstractScrollArea::wheelEvent(e);
}

void RunsView::contextMenuEvent(QContextMenuEvent *e) {
    QMenu menu(this);
    QAction *copy = menu.addAction(tr("&Copy"));
    copy->setShortcut(QKeySequence::Copy);
    copy->setEnabled(SelLength() > 0);
    QAction *all = menu.addAction(tr("Select All"));
    all->setEnabled(!text_.isEmpty());
    QAction *chosen = menu.exec(e->globalPos());
    // A menu closed without a choice returns null, which matches neither action.
    if (chosen == copy)
        Copy();
    else if (chosen == all)
        Select(0, int(text_.size()));
}

void RunsView::focusInEvent(QFocusEvent *e) {
    ControlImpl<QAbstractScrollArea>::focusInEvent(e);
    if (SelLength() > 0)
        viewport()->update();
}

void RunsView::focusOutEvent(QFocusEvent *e) {
    ControlImpl<QAbstractScrollArea>::focusOutEvent(e);
    if (SelLength() > 0)
        viewport()->update();
}

void RunsView::Copy() const {
    // Without a selection the clipboard keeps what it holds.
    if (SelLength() > 0)
        QApplication::clipboard()->setText(SelText());
}

} // namespace fw
