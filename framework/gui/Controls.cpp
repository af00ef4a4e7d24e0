/*
 * Joins Qt widgets to Control's coordinates and std::function events: constructors place the
 * widget with SetBounds, and many connect its signals to handlers such as Action, TextChange or
 * Change. What the user types into a text field or area is filtered by ApplyMask, while text set
 * by code goes round that filter. The popup menu and the panels keep their own chosen index and
 * push it to the Qt widget with signals blocked, so Qt's own side effects do not raise Change.
 * Shapes and the canvas paint themselves from stored properties. Handlers run synchronously,
 * inside the call that caused them.
 */
#include "framework/gui/Controls.h"

#include "framework/gui/Accessible.h"
#include "framework/gui/CachedStyle.h"
#include "framework/gui/Window.h"

#include <QMimeData>
#include <QPainter>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBlock>
#include <QValidator>

namespace fw {

namespace {
// Text is centred vertically in each case; AlignDefault, AlignDecimal and unknown values fall
// through to left.
Qt::Alignment ToQt(int a) {
    switch (a) {
    case AlignCenter:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    case AlignRight:
        return Qt::AlignRight | Qt::AlignVCenter;
    default:
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

// One character position of a parsed mask. ch is meaningful for Literal only; caseMode is the case
// marker in force where the place was read.
struct Place {
    enum Type { Any, Digit, DigitSign, Literal } type;
    QChar ch;
    int caseMode; // 0 as typed, 1 upper, -1 lower
};

// Case markers take no place themselves but hold for the places after them until the next marker.
// A backslash makes the next character a literal: ">A\9" gives two places, an upper-cased Any and
// the literal '9'. A backslash that ends the mask has nothing to escape and is itself a literal.
std::vector<Place> ParseMask(const QString &mask) {
    std::vector<Place> places;
    int caseMode = 0;
    for (int i = 0; i < mask.size(); ++i) {
        QChar c = mask[i];
        if (c == '>')
            caseMode = 1;
        else if (c == '<')
            caseMode = -1;
        else if (c == '&' || c == 'C' || c == 'A' || c == 'a' || c == '?')
            places.push_back({Place::Any, {}, caseMode});
        else if (c == '9' || c == '0')
            places.push_back({Place::Digit, {}, caseMode});
        else if (c == '#')
            places.push_back({Place::DigitSign, {}, caseMode});
        else if (c == '\\' && i + 1 < mask.size())
            places.push_back({Place::Literal, mask[++i], caseMode});
        else
            places.push_back({Place::Literal, c, caseMode});
    }
    return places;
}

// Checks typed text against a mask and a limit; upper-cases as the mask says.
bool ApplyMask(const QString &mask, int limit, bool upper, const QString &in, QString *out) {
    // Upper-casing comes first, so a '<' in the mask still wins: "b" becomes "B" here and "b"
    // again below. The lengths are also checked on this converted text, which can be longer than
    // the input ("ß" becomes "SS").
    QString t = upper ? in.toUpper() : in;
    if (!mask.isEmpty()) {
        auto places = ParseMask(mask);
        // Only case markers: no places means no length limit.
        bool onlyCase = places.empty();
        // Only text longer than the mask fails here. Shorter text is checked as far as it goes,
        // because a field is filled one character at a time: "1" passes the mask "99-99".
        if (!onlyCase && t.size() > int(places.size()))
            return false;
        // With nothing but case markers the last one decides for the whole text, so "><" lowers
        // it.
        int trailingCase = 0;
        for (QChar c : mask)
            if (c == '>')
                trailingCase = 1;
            else if (c == '<')
                trailingCase = -1;
        for (int i = 0; i < t.size(); ++i) {
            QChar c = t[i];
            if (onlyCase) {
                if (trailingCase == 1)
                    t[i] = c.toUpper();
                else if (trailingCase == -1)
                    t[i] = c.toLower();
                continue;
            }
            // Place i belongs to character i; the size check above keeps this index in range.
            const Place &p = places[size_t(i)];
            if (p.caseMode == 1)
                c = c.toUpper();
            else if (p.caseMode == -1)
                c = c.toLower();
            switch (p.type) {
            case Place::Any:
                if (!c.isPrint())
                    return false;
                break;
            case Place::Digit:
                if (!c.isDigit())
                    return false;
                break;
            case Place::DigitSign:
                if (!c.isDigit() && c != '+' && c != '-')
                    return false;
                break;
            case Place::Literal:
                if (c != p.ch)
                    return false;
                break;
            }
            t[i] = c;
        }
    }
    // The limit holds in addition to the mask; zero or a negative number means no limit.
    if (limit > 0 && t.size() > limit)
        return false;
    // The caller's string is written only on success, so a refused text leaves it as it was.
    if (out)
        *out = t;
    return true;
}

// Answers Invalid or Acceptable and never Intermediate, so the line edit refuses an offending edit
// at once instead of waiting for the end of input. The field is its parent and deletes it, so
// field_ stays valid as long as the validator is in use.
class MaskValidator : public QValidator {
public:
    explicit MaskValidator(TextField *f) : QValidator(f), field_(f) {}
    State validate(QString &input, int &pos) const override {
        (void)pos;
        QString r;
        if (!field_->Accepts(input, &r))
            return Invalid;
        // Handing the converted text back is what makes the mask's upper or lower case appear in
        // the field.
        input = r;
        return Acceptable;
    }

private:
    TextField *field_;
};
} // namespace

// ---- Label

Label::Label(QWidget *parent, int left, int top, int width, int height, const QString &text)
    : ControlImpl<QLabel>(parent) {
    SetBounds(left, top, width, height);
    // Keeps text that looks like markup from being drawn as rich text.
    setTextFormat(Qt::PlainText);
    SetText(text);
    setAlignment(ToQt(AlignDefault));
}
// Shortens in stages and returns the first candidate that `fits` takes: folders of the longest
// path, then the path's start, then words from the end, then single characters. For "Open
// /usr/lib/x/file.txt failed" the folder stage tries "Open /usr/lib…/file.txt failed", then
// "/usr…/file.txt" and "/…/file.txt" between the same words.
QString FitText(const QString &text, const std::function<bool(const QString &)> &fits) {
    if (fits(text))
        return text;
    static const QRegularExpression path(QStringLiteral("\\S*/\\S*"));
    qsizetype from = -1, size = 0;
    for (auto m = path.globalMatch(text); m.hasNext();) {
        const auto match = m.next();
        // The strict comparison keeps the first of several equally long paths.
        if (match.capturedLength() > size) {
            from = match.capturedStart();
            size = match.capturedLength();
        }
    }
    QString shortest = text; // the text with the folders of its longest path left out
    if (from >= 0) {
        // Whole folders before the path's last name go first, the last of them first.
        const qsizetype last = text.lastIndexOf(QLatin1Char('/'), from + size - 1);
        // head counts characters of the path that stay in front of the ellipsis. It stops at
        // slashes, and at 1 as a last try that keeps only the path's first character. A path whose
        // last slash is its first or second character has no folder to drop and skips the loop.
        for (qsizetype head = last - from - 1; head >= 1; --head)
            if (head == 1 || text.at(from + head) == QLatin1Char('/')) {
                // Stays set when it does not fit, so the word stage below starts from the text
                // with the most folders already gone.
                shortest = text.left(from + head) + QChar(0x2026) + text.mid(last);
                if (fits(shortest))
                    return shortest;
            }
        // Then the path's start, so that the end of its name (a device's serial number and
        // port) shows; the words around it stay whole.
        for (qsizetype cut = 1; cut < size; ++cut)
            if (const QString t = text.left(from) + QChar(0x2026) + text.mid(from + cut); fits(t))
                return t;
    }
    // Then whole words from the end: what the text says first stays.
    static const QString trailing = QStringLiteral(" ,;:-(");
    // Cuts `shortest` at its spaces, from the last to the first. Punctuation before the cut goes
    // too: "Copy failed: disk full" is tried as "Copy failed: disk…" and then as "Copy failed…",
    // without the colon.
    for (qsizetype end = shortest.lastIndexOf(QLatin1Char(' ')); end > 0;
         end = shortest.lastIndexOf(QLatin1Char(' '), end - 1)) {
        qsizetype keep = end;
        while (keep > 0 && trailing.contains(shortest.at(keep - 1)))
            --keep;
        if (keep > 0)
            if (const QString t = shortest.left(keep) + QChar(0x2026); fits(t))
                return t;
    }
    // Not even the first word: as much of it as fits.
    for (qsizetype keep = shortest.size() - 1; keep > 0; --keep)
        if (const QString t = shortest.left(keep) + QChar(0x2026); fits(t))
            return t;
    // Returned without asking `fits`, so the result is never empty for a text that did not fit.
    return QString(QChar(0x2026));
}

// Measures against the contents rectangle, so the label's margins do not count as room.
bool Label::FitsOneLine(const QString &text) const {
    return fontMetrics().horizontalAdvance(text) <= contentsRect().width();
}

// Shows the text, shortened by FitText if the label is too small for it. It measures with the
// font, size and alignment of this moment, so it has to be called again after one of them changes.
void Label::SetFittingText(const QString &text) {
    const QString whole = ShownMessage(text);
    const QFontMetrics fm = fontMetrics();
    const QRect box = contentsRect();
    // Wrapping is used only if two full lines have room: with a line spacing of 16, a box 32 high
    // wraps and one 31 high stays on one line.
    const bool lines = box.height() >= 2 * fm.lineSpacing();
    if (wordWrap() != lines)
        setWordWrap(lines);
    const auto fits = [&](const QString &t) {
        if (!lines)
            return fm.horizontalAdvance(t) <= box.width();
        // Word wrap does not break a long word, which can make the needed rectangle wider than the
        // box; hence the width is checked as well as the height.
        const QRect need = fm.boundingRect(box, int(alignment()) | Qt::TextWordWrap, t);
        return need.width() <= box.width() && need.height() <= box.height();
    };
    const QString shown = FitText(whole, fits);
    setText(shown);
    // The help tag carries the full text only while the label shows a shortened one; otherwise it
    // is cleared, so a tag from an earlier text does not linger.
    SetHelpTag(shown == whole ? QString() : whole);
}

void Label::SetAlignment(int a) {
    align_ = a;
    setAlignment(ToQt(a));
}
void Label::SetTextColor(const QColor &c) {
    Control::SetTextColor(c);
}

// ---- PushButton

PushButton::PushButton(QWidget *parent, int left, int top, int width, int height, const QString &caption)
    : ControlImpl<QPushButton>(parent) {
    SetBounds(left, top, width, height);
    setText(caption);
    // In a dialog Qt would let a focused button take over the Enter key; here only SetDefault
    // gives a button that role.
    setAutoDefault(false);
    // clicked is also emitted by click(), so Push runs Action by the same path as the mouse.
    connect(this, &QPushButton::clicked, this, [this] {
        if (Action)
            Action();
    });
}
// Drops the mnemonic marker, so "&Save" reads back as "Save".
QString PushButton::Caption() const {
    return QString(text()).remove('&');
}
void PushButton::SetDefault(bool on) {
    default_ = on;
    setDefault(on);
    // Turning the role off clears the window's default button only if it is this one; another
    // button that has taken the role keeps it. Without a window only the flag and Qt's own state
    // change.
    if (auto *w = Window())
        w->SetDefaultButton(on ? this : (w->DefaultButton() == this ? nullptr : w->DefaultButton()));
}
void PushButton::SetCancel(bool on) {
    cancel_ = on;
    // Same rule as for the default button: switching off does not take the role from another
    // button.
    if (auto *w = Window())
        w->SetCancelButton(on ? this : (w->CancelButton() == this ? nullptr : w->CancelButton()));
}
void PushButton::Push() {
    if (isEnabled())
        click();
}

// ---- BevelButton

BevelButton::BevelButton(QWidget *parent, int left, int top, int width, int height, const QString &caption)
    : ControlImpl<QToolButton>(parent) {
    SetBounds(left, top, width, height);
    setText(caption);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    connect(this, &QToolButton::clicked, this, [this] {
        if (Action)
            Action();
    });
}
void BevelButton::SetButtonType(int t) {
    type_ = t;
    setCheckable(t != TypeNormal);
}
// Does not run Action, since setChecked emits toggled and not clicked.
void BevelButton::SetValue(bool on) {
    // Qt ignores setChecked on a button that is not checkable, so a normal button becomes
    // checkable here; type_ stays as it was.
    if (!isCheckable())
        setCheckable(true);
    setChecked(on);
}
void BevelButton::SetTextColor(const QColor &c) {
    Control::SetTextColor(c);
}
// An invalid colour removes the sheet and gives the button its normal look back. With a valid one
// the sheet fixes the text colour too, black if none is set.
void BevelButton::SetBackColor(const QColor &c) {
    Control::SetBackColor(c);
    setAutoFillBackground(c.isValid());
    const QString sheet =
        c.isValid() ? QString("QToolButton{background:%1;color:%2;border:1px solid #888;}")
                          .arg(c.name(), textColor_.isValid() ? textColor_.name() : QString("black"))
                    : QString();
    if (sheet != styleSheet()) // the same sheet again would restyle the button
        setStyleSheet(sheet);
}
void BevelButton::SetIcon(const Picture &p) {
    setIcon(QIcon(QPixmap::fromImage(p.Image())));
    // An empty caption gets the icon alone, so no room is kept for text beside it.
    setToolButtonStyle(text().isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
}
void BevelButton::Push() {
    if (isEnabled())
        click();
}

// ---- TextField

TextField::TextField(QWidget *parent, int left, int top, int width, int height, const QString &text)
    : ControlImpl<QLineEdit>(parent) {
    SetBounds(left, top, width, height);
    setText(text);
    // textChanged comes for typing and for text set by code alike, so a TextChange handler that
    // sets this field's text is entered again.
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (TextChange)
            TextChange();
    });
}

// Keeps plain characters for typing when a shortcut uses the same key. Other combinations, such as
// Ctrl+A, go on to ControlImpl, where a menu item may claim them.
bool TextField::event(QEvent *e) {
    if (e->type() == QEvent::ShortcutOverride) {
        auto *k = static_cast<QKeyEvent *>(e);
        const Qt::KeyboardModifiers mods = k->modifiers();
        // Qt's codes for keys that produce no character start at Key_Escape, so smaller ones are
        // character keys. Shift and the keypad still count as plain typing.
        if (k->key() < Qt::Key_Escape &&
            (mods == Qt::NoModifier || mods == Qt::ShiftModifier || mods == Qt::KeypadModifier)) {
            // Accepting the override makes Qt deliver the key as a key press instead of running
            // the shortcut. A read-only field does not accept it, so the shortcut can run.
            if (!isReadOnly())
                k->accept();
            return QWidget::event(e);
        }
    }
    return ControlImpl<QLineEdit>::event(e);
}

// With this attribute Qt no longer paints what lies beneath the field, so paintEvent has to fill
// the background itself.
void TextField::SetOverPlainBackground(bool on) {
    setAttribute(Qt::WA_OpaquePaintEvent, on);
}

void TextField::paintEvent(QPaintEvent *e) {
    if (testAttribute(Qt::WA_OpaquePaintEvent)) {
        const QWidget *under = parentWidget();
        // Climbs to the nearest ancestor that fills its own background, or to the window, because
        // that one's brush is what would be seen behind the field.
        while (under && !under->isWindow() && !under->autoFillBackground())
            under = under->parentWidget();
        if (under) {
            QPainter p(this);
            // Starts the brush at the ancestor's origin so that a pattern or gradient continues
            // without a seam: for a field at (40, 10) in the ancestor the origin is (-40, -10).
            p.setBrushOrigin(-mapTo(under, QPoint(0, 0)));
            p.fillRect(e->rect(), under->palette().brush(under->backgroundRole()));
        }
    }
    ControlImpl<QLineEdit>::paintEvent(e);
}

// Passes over QLineEdit's release handling. QWidget's version ignores the event, so the release
// travels on to the parent.
void TextField::keyReleaseEvent(QKeyEvent *e) {
    HandleKeyRelease(e);
    QWidget::keyReleaseEvent(e);
}

void TextField::SetText(const QString &t) {
    // Code may store any text; mask and limit only filter typing.
    const QValidator *v = validator();
    if (v)
        setValidator(nullptr);
    // TextChange runs inside this call, while the validator is still detached.
    setText(t);
    if (v)
        UpdateValidator();
}

// The single test behind the validator; `result` may be null if only the answer is wanted.
bool TextField::Accepts(const QString &typed, QString *result) const {
    return ApplyMask(mask_, limit_, upper_, typed, result);
}

void TextField::UpdateValidator() {
    // Detaching does not delete the validator: it remains a child of the field and is found again
    // below when a mask or limit returns.
    if (mask_.isEmpty() && limit_ <= 0 && !upper_) {
        setValidator(nullptr);
        return;
    }
    // The field's one validator reads its mask and limit as they are when it checks: it is
    // made once and put back after each text set by code.
    QValidator *v = findChild<QValidator *>(QString(), Qt::FindDirectChildrenOnly);
    if (!v)
        v = new MaskValidator(this);
    if (validator() != v)
        setValidator(v);
}

void TextField::SetMask(const QString &m) {
    mask_ = m;
    UpdateValidator();
}
void TextField::SetLimitText(int n) {
    limit_ = n;
    UpdateValidator();
}
void TextField::SetUpperCase(bool on) {
    upper_ = on;
    UpdateValidator();
}
void TextField::SetAlignment(int a) {
    align_ = a;
    setAlignment(ToQt(a));
}
// Without a selection the cursor position stands for the start, which lets SetSelLength select
// from the cursor.
int TextField::SelStart() const {
    return hasSelectedText() ? selectionStart() : cursorPosition();
}
// Moving the cursor drops the selection, so set the start first and the length after it.
void TextField::SetSelStart(int pos) {
    setCursorPosition(pos);
}
void TextField::SetSelLength(int n) {
    setSelection(SelStart(), n);
}
// insert replaces the selected text, or inserts at the cursor if there is none. The validator is
// off meanwhile, as in SetText, so the text goes in unfiltered.
void TextField::SetSelText(const QString &t) {
    const QValidator *v = validator();
    if (v)
        setValidator(nullptr);
    insert(t);
    if (v)
        UpdateValidator();
}
void TextField::SetTextColor(const QColor &c) {
    Control::SetTextColor(c);
}
void TextField::SetBackColor(const QColor &c) {
    Control::SetBackColor(c);
}

// ---- TextArea

TextArea::TextArea(QWidget *parent, int left, int top, int width, int height, const QString &text)
    : ControlImpl<QTextEdit>(parent) {
    SetBounds(left, top, width, height);
    setAcceptRichText(false);
    // Tab moves to the next control instead of entering a tab character.
    setTabChangesFocus(true);
    setPlainText(text);
    // Qt emits textChanged for format changes too. The last text is shared with the lambda, which
    // compares it so that TextChange runs only when the characters differ.
    auto last = std::make_shared<QString>(text);
    connect(this, &QTextEdit::textChanged, this, [this, last] {
        QString now = toPlainText();
        if (now == *last)
            return; // formatting only
        *last = now;
        if (TextChange)
            TextChange();
    });
    // Any edit, a change of format included, marks the runs as out of date. SetStyledRuns
    // therefore sets the flag again after its own edits.
    connect(document(), &QTextDocument::contentsChanged, this, [this] { runsCurrent_ = false; });
}

QString TextArea::Text() const {
    return toPlainText();
}

namespace {
// What code writes into a text area (text, appends, replaced selection, formats) keeps no
// undo history and ends what there was, as setting the text does: off, the document also
// lets go of the text it held only for undoing, so an area that code appends to and cuts
// back holds only its text, whatever went through it.
template <class Change> void Unrecorded(QTextDocument *doc, Change change) {
    // The earlier setting is put back, so an area whose undo was off stays that way.
    const bool undo = doc->isUndoRedoEnabled();
    doc->setUndoRedoEnabled(false);
    change();
    doc->setUndoRedoEnabled(undo);
}

} // namespace

// The pair has to go first: "a\r\nb" becomes "a\nb", while replacing '\r' first would leave two
// line breaks.
QString TextArea::Normalised(QString t) {
    t.replace("\r\n", "\n");
    t.replace('\r', '\n');
    return t;
}

void TextArea::SetText(const QString &t) {
    setPlainText(Normalised(t));
}

// Uses a cursor of its own, so the place of insertion does not depend on the user's cursor or
// selection. The text takes the format of what stands at the end; AppendStyled gives it one
// explicitly.
void TextArea::AppendText(const QString &t) {
    Unrecorded(document(), [&] {
        QTextCursor c(document());
        c.movePosition(QTextCursor::End);
        c.insertText(Normalised(t));
    });
}

namespace {
// An invalid colour means black. Sizes are rounded to whole pixels (12.5 gives 13); zero or less
// sets no size, so the area's font decides.
QTextCharFormat RunFormat(const QColor &color, bool bold, double size) {
    QTextCharFormat f;
    f.setForeground(color.isValid() ? color : QColor(Qt::black));
    f.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    if (size > 0)
        f.setProperty(QTextFormat::FontPixelSize, int(size + 0.5));
    return f;
}
} // namespace

QTextCharFormat TextArea::Format(const Run &r) {
    return RunFormat(r.color, r.bold, r.size);
}

void TextArea::AppendStyled(const QString &t, const QColor &color, bool bold, double size) {
    Unrecorded(document(), [&] {
        QTextCursor c(document());
        c.movePosition(QTextCursor::End);
        c.insertText(Normalised(t), RunFormat(color, bold, size));
    });
}

// True only if the cursor stands at the start with nothing selected and both scroll bars are at
// zero. Callers use it to skip setting a cursor that is already right.
bool TextArea::ShowsStart() const {
    const QTextCursor c = textCursor();
    return c.position() == 0 && !c.hasSelection() && verticalScrollBar()->value() == 0 &&
           horizontalScrollBar()->value() == 0;
}

void TextArea::SetStyledRuns(const std::vector<Run> &runs) {
    const bool atStart = ShowsStart();
    // The same runs again, with no edit since, need no new layout; only the cursor returns to the
    // start.
    if (runsCurrent_ && runs == runsShown_) {
        if (!atStart)
            setTextCursor(QTextCursor(document()));
        return;
    }
    // As SetText does, the cursor goes to the new text's start. The new text goes in after the
    // old, which then goes: a cursor at the start stays there and need not be set again
    // (setting it makes the area lay its text out at once to show the cursor).
    bool oldEmpty = false;
    Unrecorded(document(), [&] {
        QTextCursor c(document());
        // Groups the insertions and the removal, so the area does not react to the state that
        // holds old and new text together.
        c.beginEditBlock();
        c.movePosition(QTextCursor::End);
        const int oldEnd = c.position();
        oldEmpty = oldEnd == 0;
        for (const Run &r : runs)
            c.insertText(Normalised(r.text), Format(r));
        // Removes the old text in front: with "ab" shown and "xyz" new, the document is "abxyz"
        // and positions 0 to 2 go.
        c.setPosition(0);
        c.setPosition(oldEnd, QTextCursor::KeepAnchor);
        c.removeSelectedText();
        c.select(QTextCursor::Document);
        // Gives the paragraphs a plain block format, so none inherits that of an old paragraph it
        // was joined to.
        c.setBlockFormat(QTextBlockFormat());
        c.endEditBlock();
    });
    // Must follow the edits, because contentsChanged has just cleared runsCurrent_.
    runsShown_ = runs;
    runsCurrent_ = true; // until the text changes otherwise
    // In an empty document start and end are the same position, so the insertion pushes the cursor
    // along with it and it has to be set back.
    if (!atStart || oldEmpty)
        setTextCursor(QTextCursor(document()));
}

// Reads the document back as runs. A paragraph break is added to the run before it, so red "ab", a
// break and black "cd" come back as "ab\n" and "cd". Only a break with no run before it makes a
// run of its own. The division can thus differ from the one given to SetStyledRuns.
std::vector<TextArea::Run> TextArea::StyledRuns() const {
    std::vector<Run> runs;
    for (QTextBlock b = document()->begin(); b.isValid(); b = b.next()) {
        if (b != document()->begin()) {
            if (runs.empty())
                runs.push_back(Run{"\n", Qt::black, false, 0});
            else
                runs.back().text += "\n";
        }
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            QTextFragment fr = it.fragment();
            if (!fr.isValid())
                continue;
            QTextCharFormat f = fr.charFormat();
            Run r;
            r.text = fr.text();
            r.color = f.foreground().style() == Qt::NoBrush ? QColor(Qt::black) : f.foreground().color();
            r.bold = f.fontWeight() >= QFont::Bold;
            // Zero means that no pixel size is set, the same meaning RunFormat gives it.
            r.size =
                f.hasProperty(QTextFormat::FontPixelSize) ? f.intProperty(QTextFormat::FontPixelSize) : 0;
            runs.push_back(r);
        }
    }
    return runs;
}

// Changes the paragraphs that exist now. Merging touches the alignment alone and leaves their
// other block properties.
void TextArea::SetAlignment(int a) {
    align_ = a;
    Unrecorded(document(), [&] {
        QTextCursor c(document());
        c.select(QTextCursor::Document);
        QTextBlockFormat bf;
        bf.setAlignment(a == AlignCenter  ? Qt::AlignHCenter
                        : a == AlignRight ? Qt::AlignRight
                                          : Qt::AlignLeft);
        c.mergeBlockFormat(bf);
    });
}

int TextArea::SelStart() const {
    return textCursor().selectionStart();
}
void TextArea::SetSelStart(int pos) {
    QTextCursor c = textCursor();
    // characterCount includes the final paragraph separator, so the last valid position is one
    // less: "abc" counts 4 and allows 0 to 3.
    c.setPosition(qBound(0, pos, document()->characterCount() - 1));
    setTextCursor(c);
}
int TextArea::SelLength() const {
    return textCursor().selectionEnd() - textCursor().selectionStart();
}
// Keeps the selection's start and clamps its end to the text: in "abc", start 1 and length 10
// select "bc".
void TextArea::SetSelLength(int n) {
    QTextCursor c = textCursor();
    int start = c.selectionStart();
    c.setPosition(start);
    c.setPosition(qBound(0, start + n, document()->characterCount() - 1), QTextCursor::KeepAnchor);
    setTextCursor(c);
}
QString TextArea::SelText() const {
    // Qt separates paragraphs in selected text with U+2029; callers get ordinary line breaks.
    return textCursor().selectedText().replace(QChar(0x2029), '\n');
}
void TextArea::SetSelText(const QString &t) {
    QTextCursor c = textCursor();
    Unrecorded(document(), [&] { c.insertText(Normalised(t)); });
    // textCursor() returns a copy, so the cursor behind the inserted text has to be handed back to
    // become the visible one.
    setTextCursor(c);
}
// Merges the colour into the selected text and leaves weight and size alone; the two setters below
// work the same way.
void TextArea::SetSelTextColor(const QColor &col) {
    QTextCharFormat f;
    f.setForeground(col);
    Unrecorded(document(), [&] { textCursor().mergeCharFormat(f); });
}
void TextArea::SetSelBold(bool on) {
    QTextCharFormat f;
    f.setFontWeight(on ? QFont::Bold : QFont::Normal);
    Unrecorded(document(), [&] { textCursor().mergeCharFormat(f); });
}
void TextArea::SetSelTextSize(double px) {
    QTextCharFormat f;
    f.setProperty(QTextFormat::FontPixelSize, int(px + 0.5));
    Unrecorded(document(), [&] { textCursor().mergeCharFormat(f); });
}
// Counts paragraphs, not wrapped lines: the result is the number of the paragraph at the top left
// corner of the view.
int TextArea::ScrollPosition() const {
    QTextCursor c = cursorForPosition(QPoint(0, 0));
    return c.blockNumber();
}
// Scrolls by moving the cursor to the paragraph's start, which also drops a selection. A number
// beyond the last paragraph changes nothing.
void TextArea::SetScrollPosition(int line) {
    if (line == 0 && ShowsStart())
        return;
    QTextBlock b = document()->findBlockByNumber(line);
    if (!b.isValid())
        return;
    QTextCursor c(b);
    setTextCursor(c);
    ensureCursorVisible();
}
void TextArea::ScrollToEnd() {
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}
void TextArea::SetTextColor(const QColor &c) {
    Control::SetTextColor(c);
    // QTextEdit's own colour is what newly typed text takes.
    setTextColor(c);
}
void TextArea::SetBackColor(const QColor &c) {
    Control::SetBackColor(c);
}

// The KeyDown handler comes first and may swallow the key. Printable keys are then checked here if
// a mask or limit is set; the rest, such as arrows and Ctrl combinations, is left to QTextEdit.
void TextArea::keyPressEvent(QKeyEvent *e) {
    if (HandleKeyPress(e))
        return;
    QString typed = e->text();
    bool printable = !typed.isEmpty() && typed.at(0).isPrint() &&
                     !(e->modifiers() & (Qt::ControlModifier | Qt::MetaModifier));
    if (printable && (!mask_.isEmpty() || limit_ > 0) && !isReadOnly()) {
        QTextCursor c = textCursor();
        QString now = toPlainText();
        // The mask goes by position, so the whole text is tested as it would be after the key:
        // "12" with the cursor after the 1 and a typed 5 is tested as "152".
        QString next = now.left(c.selectionStart()) + typed + now.mid(c.selectionEnd());
        QString result;
        if (!ApplyMask(mask_, limit_, false, next, &result)) {
            Beep();
            e->accept();
            return;
        }
        // Insert the typed text in the case the mask asks for.
        QString ins = result.mid(c.selectionStart(), typed.size());
        // Only the typed part of the converted result goes in: with mask ">AAA", "A" and a typed
        // "b" give "AB", of which "B" is inserted.
        c.insertText(ins);
        setTextCursor(c);
        e->accept();
        return;
    }
    QTextEdit::keyPressEvent(e);
}

// Pasted and dropped text arrives here and not as key presses, so the mask and limit are applied
// again. The text is taken whole or refused with a beep; it is not cut to fit.
void TextArea::insertFromMimeData(const QMimeData *source) {
    if (!source->hasText())
        return;
    if (mask_.isEmpty() && limit_ <= 0) {
        insertPlainText(source->text());
        return;
    }
    QTextCursor c = textCursor();
    QString now = toPlainText();
    QString next = now.left(c.selectionStart()) + source->text() + now.mid(c.selectionEnd());
    QString result;
    if (!ApplyMask(mask_, limit_, false, next, &result)) {
        Beep();
        return;
    }
    c.insertText(result.mid(c.selectionStart(), source->text().size()));
}

// ---- CheckBox / RadioButton

CheckBox::CheckBox(QWidget *parent, int left, int top, int width, int height, const QString &caption)
    : ControlImpl<QCheckBox>(parent) {
    SetBounds(left, top, width, height);
    setText(caption);
    // stateChanged also follows SetValue and SetState when they change the state, so Action runs
    // for code as well as for clicks.
    connect(this, &QCheckBox::stateChanged, this, [this](int) {
        if (Action)
            Action();
    });
}
void CheckBox::SetValue(bool on) {
    setCheckState(on ? Qt::Checked : Qt::Unchecked);
}
int CheckBox::State() const {
    switch (checkState()) {
    case Qt::Checked:
        return Checked;
    case Qt::PartiallyChecked:
        return Indeterminate;
    default:
        return Unchecked;
    }
}
void CheckBox::SetState(int s) {
    // Tristate stays on afterwards, so later clicks by the user pass through the indeterminate
    // state too.
    if (s == Indeterminate)
        setTristate(true);
    setCheckState(s == Checked ? Qt::Checked : s == Indeterminate ? Qt::PartiallyChecked : Qt::Unchecked);
}

RadioButton::RadioButton(QWidget *parent, int left, int top, int width, int height, const QString &caption)
    : ControlImpl<QRadioButton>(parent) {
    SetBounds(left, top, width, height);
    setText(caption);
    // When one button of a group goes on, another goes off and is toggled as well; the test makes
    // only the newly chosen one run Action.
    connect(this, &QRadioButton::toggled, this, [this](bool on) {
        if (on && Action)
            Action();
    });
}
void RadioButton::SetValue(bool on) {
    setChecked(on);
}

// ---- PopupMenu

PopupMenu::PopupMenu(QWidget *parent, int left, int top, int width, int height)
    : ControlImpl<QComboBox>(parent) {
    NamePopupsByLabel();
    SetBounds(left, top, width, height);
    setMaxVisibleItems(30);
    // Also comes when the user picks the row already chosen; SetListIndex then raises no Change.
    connect(this, QOverload<int>::of(&QComboBox::activated), this, [this](int i) { SetListIndex(i); });
    // Keep our index when Qt changes the current item on its own.
    connect(this, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this](int i) {
        if (i != index_)
            SetListIndex(i);
    });
}

// Makes the combo box follow index_, which is the authority. Qt may select a row by itself, for
// example the first one added to an empty box; with index_ at -1 this takes that choice back.
// shown_ is renewed last, so ShowChoice still gets the previous text.
void PopupMenu::Sync() {
    {
        QSignalBlocker b(this);
        setCurrentIndex(index_);
    }
    ShowChoice(this, shown_);
    shown_ = currentText();
}

void PopupMenu::AddRow(const QString &text) {
    {
        // Blocked so that a row Qt selects by itself does not reach SetListIndex and become a
        // choice. The other row edits block signals for the same reason.
        QSignalBlocker b(this);
        addItem(text);
    }
    Sync();
}
void PopupMenu::AddRows(const QStringList &texts) {
    for (const QString &t : texts)
        AddRow(t);
}
void PopupMenu::InsertRow(int index, const QString &text) {
    {
        QSignalBlocker b(this);
        insertItem(index, text);
    }
    // With row 2 chosen, inserting at 2 moves the choice to 3, while inserting at 3 leaves it.
    // Change does not run, as the item is the same.
    if (index_ >= 0 && index <= index_)
        ++index_; // the same item stays chosen
    Sync();
}
void PopupMenu::RemoveRow(int index) {
    if (index < 0 || index >= count())
        return;
    {
        QSignalBlocker b(this);
        removeItem(index);
    }
    // Losing the chosen row leaves no choice and raises Change. Removing a row above it only
    // renumbers: choice 3 becomes 2 when row 1 goes.
    if (index == index_) {
        index_ = -1;
        Sync();
        if (Change)
            Change();
        return;
    }
    if (index < index_)
        --index_;
    Sync();
}
void PopupMenu::DeleteAllRows() {
    // Remembered before clearing, so that Change runs once and only if something was chosen.
    bool had = index_ >= 0;
    {
        QSignalBlocker b(this);
        clear();
    }
    index_ = -1;
    Sync();
    if (had && Change)
        Change();
}
// An index out of range means no choice. index_ and the box are updated before Change, so a
// handler reads the new choice.
void PopupMenu::SetListIndex(int index) {
    if (index < -1 || index >= count())
        index = -1;
    if (index == index_) {
        // The box may still differ from index_, so it is synchronised even though the choice has
        // not changed.
        Sync();
        return;
    }
    index_ = index;
    Sync();
    if (Change)
        Change();
}
// Takes the first row that matches, ignoring case. Without a match it returns false and keeps the
// present choice.
bool PopupMenu::SelectText(const QString &text) {
    for (int i = 0; i < count(); ++i)
        if (itemText(i).compare(text, Qt::CaseInsensitive) == 0) {
            SetListIndex(i);
            return true;
        }
    return false;
}

// ---- GroupBox

GroupBox::GroupBox(QWidget *parent, int left, int top, int width, int height, const QString &caption)
    : ControlImpl<QGroupBox>(parent) {
    SetBounds(left, top, width, height);
    setTitle(caption);
}

// ---- PagePanel / TabPanel

PagePanel::PagePanel(QWidget *parent, int left, int top, int width, int height, int pages)
    : ControlImpl<QWidget>(parent) {
    SetBounds(left, top, width, height);
    for (int i = 0; i < pages; ++i)
        AppendPanel();
}

QWidget *PagePanel::Page(int index) const {
    if (index < 0 || index >= PanelCount())
        return nullptr;
    return pages_[size_t(index)];
}

QRect PagePanel::PageRect() const {
    return QRect(0, 0, width(), height());
}

void PagePanel::AppendPanel() {
    auto *p = new QWidget(this);
    p->setGeometry(PageRect());
    // The size before push_back is the new page's index, so a page starts hidden unless it is the
    // current one.
    p->setVisible(int(pages_.size()) == value_);
    pages_.push_back(p);
}

void PagePanel::SetValue(int page) {
    // A page that does not exist or is already shown is ignored without raising Change.
    if (page < 0 || page >= PanelCount() || page == value_)
        return;
    value_ = page;
    for (int i = 0; i < PanelCount(); ++i)
        pages_[size_t(i)]->setVisible(i == value_);
    if (Change)
        Change();
}

void PagePanel::resizeEvent(QResizeEvent *e) {
    QWidget::resizeEvent(e);
    // No layout manages the pages, so they are resized by hand.
    for (QWidget *p : pages_)
        p->setGeometry(PageRect());
}

// Starts the base with no pages; AppendTab then adds a tab and its page together, so both have the
// same index.
TabPanel::TabPanel(QWidget *parent, int left, int top, int width, int height, const QStringList &captions)
    : PagePanel(parent, left, top, width, height, 0) {
    bar_ = new QTabBar(this);
    bar_->setDrawBase(false);
    bar_->setExpanding(false);
    for (const QString &c : captions)
        AppendTab(c);
    // The bar is measured after its tabs are in, and the pages are then placed below that final
    // height.
    bar_->setGeometry(0, 0, width, bar_->sizeHint().height());
    for (QWidget *p : pages_)
        p->setGeometry(PageRect());
    // Connected last, so filling the bar does not switch pages.
    connect(bar_, &QTabBar::currentChanged, this, [this](int i) { SetValue(i); });
}

void TabPanel::AppendTab(const QString &caption) {
    {
        // The first tab added becomes current in Qt and would be reported as a page change.
        QSignalBlocker b(bar_);
        bar_->addTab(caption);
        bar_->setCurrentIndex(value_);
    }
    AppendPanel();
    pages_.back()->setGeometry(PageRect());
}

QRect TabPanel::PageRect() const {
    // The fixed height serves until the bar exists.
    int bh = bar_ ? bar_->sizeHint().height() : 24;
    // Leaves one pixel at the left, right and bottom for the frame: a 200 by 100 panel with a bar
    // 24 high gives a page at (1, 24) of 198 by 75.
    return QRect(1, bh, width() - 2, height() - bh - 1);
}

void TabPanel::SetValue(int page) {
    PagePanel::SetValue(page);
    // The bar is set from value_ and not from `page`, so after a refused page it returns to the
    // tab really shown. Blocking keeps it from calling SetValue again.
    QSignalBlocker b(bar_);
    bar_->setCurrentIndex(value_);
}

void TabPanel::resizeEvent(QResizeEvent *e) {
    bar_->setGeometry(0, 0, width(), bar_->sizeHint().height());
    PagePanel::resizeEvent(e);
}

void TabPanel::paintEvent(QPaintEvent *e) {
    QWidget::paintEvent(e);
    QPainter p(this);
    p.setPen(QColor(160, 160, 160));
    // drawRect reaches one pixel beyond the rectangle's size, so in a 200 by 100 panel the frame
    // ends exactly on the last column and row.
    QRect r = PageRect().adjusted(-1, -1, 0, 0);
    p.drawRect(r);
}

// ---- Shapes

Shape::Shape(QWidget *parent, int left, int top, int width, int height) : ControlImpl<QWidget>(parent) {
    SetBounds(left, top, width, height);
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
}

Line::Line(QWidget *parent, int x1, int y1, int x2, int y2) : Shape(parent, 0, 0, 1, 1) {
    SetEnds(x1, y1, x2, y2);
}

// Keeps the ends as given and derives the widget's box from them. From (10, 10) to (30, 10) with
// width 3, half is 1 and the box is (9, 9) with size 23 by 3.
void Line::SetEnds(int x1, int y1, int x2, int y2) {
    x1_ = x1;
    y1_ = y1;
    x2_ = x2;
    y2_ = y2;
    // The box holds the pen around the line and past its square ends.
    const int w = std::max(1, borderWidth_), half = w / 2;
    int l = std::min(x1, x2), t = std::min(y1, y2);
    SetBounds(l - half, t - half, std::abs(x2 - x1) + w, std::abs(y2 - y1) + w);
    // Swapping the diagonal can leave the box unchanged, and then nothing else would cause a
    // repaint.
    update();
}

void Line::SetBorderWidth(int w) {
    Shape::SetBorderWidth(w);
    // The box depends on the pen's width, so it is worked out again from the stored ends.
    SetEnds(x1_, y1_, x2_, y2_);
}

void Line::paintEvent(QPaintEvent *) {
    if (borderWidth_ <= 0)
        return;
    QPainter p(this);
    QPen pen(border_);
    pen.setWidth(borderWidth_);
    pen.setCapStyle(Qt::SquareCap);
    p.setPen(pen);
    // A pen of width 1 covers the pixel right of and below a point; wider pens are centred on it.
    const int half = borderWidth_ / 2;
    // Centres an odd pen on a pixel: with width 3 and ends (10, 10) and (30, 10), the line runs
    // from (1.5, 1.5) to (21.5, 1.5), and with its square caps fills the box of 23 by 3. The
    // corner is computed as in SetEnds and both must agree.
    const double shift = borderWidth_ == 1 ? 0.0 : (borderWidth_ % 2 ? 0.5 : 0.0);
    const int l = std::min(x1_, x2_) - half, t = std::min(y1_, y2_) - half;
    p.drawLine(QPointF(x1_ - l + shift, y1_ - t + shift), QPointF(x2_ - l + shift, y2_ - t + shift));
}

void Rectangle::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.fillRect(rect(), fill_);
    if (borderWidth_ > 0) {
        QPen pen(border_);
        pen.setWidth(borderWidth_);
        p.setPen(pen);
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void Shape::PaintShape(char kind, int cornerW, int cornerH,
                       const std::function<void(QPainter &, const QRect &)> &draw) {
    QPainter p(this);
    const auto paint = [&](QPainter &on, const QRect &r) {
        on.setRenderHint(QPainter::Antialiasing);
        on.setBrush(fill_);
        QPen pen(border_);
        pen.setWidth(borderWidth_);
        // A Qt pen of width 0 still draws a thin line, so no border needs NoPen.
        on.setPen(borderWidth_ > 0 ? pen : QPen(Qt::NoPen));
        draw(on, r);
    };
    const auto *cached = qobject_cast<const CachedStyle *>(style());
    // The key must hold each value that `paint` and `draw` depend on; a property missing from it
    // would bring back a picture made with its old value. `kind` keeps ovals and round rectangles
    // of equal size apart.
    const QByteArray key =
        CachedStyle::Key<8>({kind, width(), height(), cornerW, cornerH, qint64(fill_.rgba64()),
                             qint64(border_.rgba64()), borderWidth_});
    // Paints directly if the style is not a CachedStyle or Copy declines.
    if (!cached || !cached->Copy(key, rect(), &p, paint))
        paint(p, rect());
}

void RoundRectangle::paintEvent(QPaintEvent *) {
    PaintShape('r', cornerW_, cornerH_, [this](QPainter &p, const QRect &r) {
        // The corner sizes are full widths and heights, while Qt takes radii: 16 gives a radius of
        // 8.
        p.drawRoundedRect(r.adjusted(0, 0, -1, -1), cornerW_ / 2.0, cornerH_ / 2.0);
    });
}

void Oval::paintEvent(QPaintEvent *) {
    PaintShape('o', 0, 0, [](QPainter &p, const QRect &r) { p.drawEllipse(r.adjusted(0, 0, -1, -1)); });
}

// ---- Slider / ProgressBar

Slider::Slider(QWidget *parent, int left, int top, int width, int height, bool vertical)
    : ControlImpl<QSlider>(parent) {
    setOrientation(vertical ? Qt::Vertical : Qt::Horizontal);
    SetBounds(left, top, width, height);
    // Follows changes made by code as well as by the user.
    connect(this, &QSlider::valueChanged, this, [this](int) {
        if (ValueChanged)
            ValueChanged();
    });
}

ProgressBar::ProgressBar(QWidget *parent, int left, int top, int width, int height)
    : ControlImpl<QProgressBar>(parent) {
    SetBounds(left, top, width, height);
    setRange(0, 100);
    setValue(0);
    setTextVisible(false);
}

// ---- Canvas

Canvas::Canvas(QWidget *parent, int left, int top, int width, int height) : ControlImpl<QWidget>(parent) {
    SetBounds(left, top, width, height);
    setMouseTracking(false);
}

// The backdrop goes first, so Paint draws over it. The Graphics handed to Paint wraps a painter
// that ends with this event and must not be kept.
void Canvas::paintEvent(QPaintEvent *) {
    QPainter p(this);
    if (!backdrop_.IsNull())
        p.drawImage(0, 0, backdrop_.Image());
    if (Paint) {
        Graphics g(p, width(), height());
        Paint(g);
    }
}

// Grabbing goes through paintEvent, so the picture holds the backdrop and what Paint draws, and
// the Paint handler runs during the call.
Picture Canvas::Render() {
    return Picture(grab().toImage());
}

void Canvas::wheelEvent(QWheelEvent *e) {
    QPoint pos = e->position().toPoint();
    // Qt reports 120 for a usual wheel notch. The sign is turned below, so a vertical delta of
    // -240 reaches the handler as 2.
    QPoint d = e->angleDelta() / 120;
    if (MouseWheel && MouseWheel(pos.x(), pos.y(), -d.x(), -d.y())) {
        e->accept();
        return;
    }
    // A turn that the handler does not take goes on, so a parent can scroll.
    QWidget::wheelEvent(e);
}

// QWidget's version would treat the second press as an ordinary one; it is not called, so
// MouseDown does not run for it.
void Canvas::mouseDoubleClickEvent(QMouseEvent *e) {
    if (DoubleClick) {
        QPoint p = e->position().toPoint();
        DoubleClick(p.x(), p.y());
    }
}

// ---- HTMLViewer

HTMLViewer::HTMLViewer(QWidget *parent, int left, int top, int width, int height)
    : ControlImpl<QTextBrowser>(parent) {
    SetBounds(left, top, width, height);
    setOpenExternalLinks(false);
    // Keeps the viewer from following links itself. anchorClicked is still emitted, and the
    // address goes to ShowURL.
    setOpenLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, [](const QUrl &u) { ShowURL(u.toString()); });
}

// Both events run within this call, one before and one after the content is replaced.
void HTMLViewer::LoadPage(const QString &html) {
    if (DocumentBegin)
        DocumentBegin();
    setHtml(html);
    if (DocumentComplete)
        DocumentComplete();
}

} // namespace fw
