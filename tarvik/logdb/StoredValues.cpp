/*
 * Turns the texts of a QSO into the form the log stores. KindOf sorts each code point into kept,
 * dropped or blank; StoredText rebuilds a text from that, and AddUnstored only notes which of the
 * last two occur. ToStored and UnstoredOf walk the same columns through Texts and take the note
 * apart, as it alone keeps line breaks and tabs. Nothing here shortens a text: LengthFault and
 * NoteFault only word the complaint.
 */
#include "tarvik/logdb/StoredValues.h"

#include "framework/core/Database.h"

#include <algorithm>
#include <array>

namespace DBModul {

namespace {

enum class Kind { Kept, Dropped, Blank };

// Line breaks and tabs are control characters by category, so the test for lines must come before
// the switch. The ordinary space is Kept: only control characters and separators open a run.
Kind KindOf(char32_t c, bool lines) {
    if (lines && (c == U'\n' || c == U'\r' || c == U'\t'))
        return Kind::Kept;
    switch (QChar::category(c)) {
    case QChar::Other_Format:
        return Kind::Dropped;
    case QChar::Other_Control:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return Kind::Blank;
    default:
        return Kind::Kept;
    }
}

bool Blank(QChar c, bool lines) {
    return c == QLatin1Char(' ') ||
           (lines && (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\t')));
}

} // namespace

// One pass copies the kept characters and remembers a pending run; the ends are trimmed
// afterwards. Without lines "A", tab, line feed, "B" gives "A B", while two ordinary spaces
// between A and B both stay.
QString StoredText(const QString &text, bool lines) {
    // Printable ASCII without a blank at either end is stored as it stands (most values are).
    const auto printable = [](QChar c) { return c >= QLatin1Char(' ') && c <= QLatin1Char('~'); };
    if (text.isEmpty() || (text.front() != QLatin1Char(' ') && text.back() != QLatin1Char(' ') &&
                           std::all_of(text.begin(), text.end(), printable)))
        return text;
    QString out;
    out.reserve(text.size());
    bool run = false; // a run of characters that become one blank
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        qsizetype width = 1;
        // A pair is judged as one code point; a lone surrogate goes through KindOf by itself.
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            width = 2;
        }
        switch (KindOf(c, lines)) {
        case Kind::Dropped:
            // A dropped character does not end a run, so control characters on both sides of it
            // still make one blank.
            break;
        case Kind::Blank:
            run = true;
            break;
        case Kind::Kept:
            // A run becomes one blank, none beside a blank that stands there already.
            if (run && !out.isEmpty() && !Blank(out.back(), lines) && !Blank(text[i], lines))
                out += QLatin1Char(' ');
            run = false;
            out += QStringView(text).mid(i, width);
            break;
        }
        i += width - 1;
    }
    // Trimming waits until here because a dropped character can uncover a blank: a zero-width
    // space before " A" leaves " A" in out.
    qsizetype from = 0, to = out.size();
    while (from < to && Blank(out[from], lines))
        ++from;
    while (to > from && Blank(out[to - 1], lines))
        --to;
    return from == 0 && to == out.size() ? out : out.mid(from, to - from);
}

fw::DatabaseRecord StoredRecord(const fw::DatabaseRecord &row) {
    fw::DatabaseRecord out;
    for (int i = 0; i < row.Count(); ++i) {
        const fw::SqlValue &v = row.ValueAt(i);
        if (v.type() == fw::SqlValue::Type::Text)
            out.Set(row.Name(i), StoredText(v.StringValue(), row.Name(i).compare(QLatin1String("note"),
                                                                                 Qt::CaseInsensitive) == 0));
        else
            out.Set(row.Name(i), v);
    }
    return out;
}

namespace {

// The text columns of a QSO but its note (a QSO or a const one).
template <typename Q> auto Texts(Q &q) {
    // Pointers into q, const when q is const. A text column missing here is passed over by
    // ToStored and UnstoredOf alike.
    return std::array{&q.DateTime, &q.Callsign, &q.Band,    &q.QRGRX,   &q.doubble,  &q.QRGTX,    &q.Mode,
                      &q.Cnt,      &q.DXCC,     &q.Country, &q.op,      &q.m1,       &q.m2,       &q.NumRX,
                      &q.NumTX,    &q.QTC,      &q.trcvr,   &q.Locator, &q.CallArea, &q.WPXPrefix};
}

// Blanks trimmed at the ends set no flag, so ToStored can change a QSO for which both flags are
// false.
void AddUnstored(const QString &text, bool lines, Unstored &u) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        const Kind k = KindOf(c, lines);
        u.controls = u.controls || k == Kind::Blank;
        u.formats = u.formats || k == Kind::Dropped;
    }
}

} // namespace

Unstored UnstoredOf(const QSO &q) {
    Unstored u;
    for (const QString *t : Texts(q))
        AddUnstored(*t, false, u);
    AddUnstored(q.note, true, u);
    return u;
}

bool ToStored(QSO &q) {
    bool changed = false;
    for (QString *t : Texts(q)) {
        QString stored = StoredText(*t);
        if (stored != *t) {
            *t = std::move(stored);
            changed = true;
        }
    }
    QString note = StoredText(q.note, true);
    if (note != q.note) {
        q.note = std::move(note);
        changed = true;
    }
    return changed;
}

// Counts UTF-16 units: a text of exactly limit units passes, and a character outside the basic
// plane counts as two.
std::optional<QString> LengthFault(const QString &text, int limit, const char *name) {
    if (text.size() <= limit)
        return std::nullopt;
    return QLatin1String(name) + QStringLiteral(" is longer than %1 characters").arg(limit);
}

std::optional<QString> NoteFault(const QString &note) {
    return LengthFault(note, kMaxNote, "Note");
}

} // namespace DBModul
