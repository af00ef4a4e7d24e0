/*
 * Turns raw modem text into bounded lines and finds the call signs in it. LineEnds::Take reduces
 * line ends to LF and BoundLines breaks overlong lines; Scan then colours and lists the calls, and
 * reports through CutBack how much to delete from the front. Scan keeps no state: the caller
 * passes the returned words back as the next fromField. Only LineEnds remembers anything between
 * calls.
 */
#include "tarvik/digital/Pickup.h"

#include <algorithm>

#include <QSet>
#include <QTextBoundaryFinder>

namespace tarvik::digital {

namespace {
bool IsBreak(QChar c) {
    return c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QChar(0x2029);
}
} // namespace

bool CheckIfCall(const QString &word) {
    if (word.size() < 3 || word.size() > 10)
        return false;
    // The accepted codes are 47 to 57 ("/" and the digits) and 65 to 90 (A to Z). Lower case
    // fails, so Scan converts a word to upper case before asking.
    for (QChar c : word) {
        const ushort u = c.unicode();
        if (u < 47 || u > 90 || (u >= 58 && u <= 64))
            return false;
    }
    return true;
}

QColor StatusColour(int step) {
    switch (step) {
    case 1:
        return QColor(0, 220, 0);
    case 2:
        return QColor(220, 0, 0);
    case 3:
        return QColor(250, 250, 250);
    default:
        return QColor(128, 128, 128);
    }
}

QColor YellowCaret() {
    return QColor(220, 220, 0);
}

// Counts separators plus one, so empty text has one field and "DE K1AB " has three, the last one
// empty. Scan numbers fields the same way, which lets the two results be interchanged.
int FieldCount(const QString &text) {
    int n = 1;
    for (QChar c : text)
        if (c == QLatin1Char(' ') || IsBreak(c))
            ++n;
    return n;
}

// The last field may still be growing, so it is left out and its number is returned as the next
// starting point. In "DE K1AB " fields 1 and 2 are examined and words is 3; without the final
// blank K1AB would wait for the next scan.
PickupResult Scan(const QString &text, int fromField, const PickupLookups &lk) {
    PickupResult res;
    // Field starts (1-based field numbers; starts[i] is the offset of field i).
    std::vector<int> starts{0, 0};
    starts.reserve(static_cast<size_t>(text.size() / 4 + 2));
    for (int k = 0; k < text.size(); ++k) {
        const QChar c = text.at(k);
        if (c == QLatin1Char(' ') || IsBreak(c))
            starts.push_back(k + 1);
    }
    const int n = static_cast<int>(starts.size()) - 1;
    // A field ends one before the next start, leaving out its separator; the last one runs to the
    // end of the text.
    auto field = [&](int i) {
        const int b = starts[static_cast<size_t>(i)];
        const int e = i < n ? starts[static_cast<size_t>(i) + 1] - 1 : int(text.size());
        return QStringView(text).mid(b, e - b);
    };
    QSet<QString> listed;
    for (int i = std::max(fromField, 1); i <= n - 1; ++i) {
        const QStringView raw = field(i).trimmed();
        if (raw.size() < 3 || raw.size() > 10)
            continue;
        const QString word = raw.toString().toUpper();
        if (!CheckIfCall(word))
            continue;
        int status = lk.inLog ? lk.inLog(word) : 0;
        QColor colour;
        if (status == 1)
            colour = StatusColour(1);
        else if (status == 2)
            colour = StatusColour(2);
        // The database and then "DE" are tried only while the status is still 0, so a log colour
        // takes precedence. Both set status 1, which also puts the call on the list.
        if (status == 0 && lk.inMaster && lk.inMaster(word)) {
            status = 1;
            colour = StatusColour(3);
        }
        if (status == 0 && i >= 2 && field(i - 1).compare(QLatin1String("DE"), Qt::CaseInsensitive) == 0) {
            status = 1;
            colour = StatusColour(4);
        }
        // The user's own call is dropped after the lookups, so it is neither coloured nor listed,
        // whichever lookup matched.
        if (status > 0 && word.compare(lk.myCall, Qt::CaseInsensitive) == 0)
            status = 0;
        if (status <= 0)
            continue;
        // The separators on both sides are coloured too; the first field has none before it.
        const int p = starts[static_cast<size_t>(i)] - 1;
        // For K1AB in "DE K1AB " the field starts at 3 and p is 2, giving start 2, end 8 and
        // length 6. In the first field p is -1, hence the lower bound; the upper bound keeps the
        // range inside the text.
        const int start = std::max(p, 0);
        const int end = std::min(p + int(word.size()) + 2, int(text.size()));
        res.colours.push_back({start, end - start, colour});
        // Status 2 is coloured but not listed, and a call found twice in one scan is coloured
        // twice but listed once.
        if (status == 1 && !listed.contains(word)) {
            listed.insert(word);
            res.listed << word;
        }
    }
    res.cutChars = CutBack(text);
    // Deleting the front renumbers the fields, so the count is taken on what remains. The colour
    // offsets still refer to the text before the cut.
    res.words = res.cutChars > 0 ? FieldCount(text.mid(res.cutChars)) : n;
    return res;
}

int CutBack(const QString &text) {
    if (text.size() <= kMaxReceivedChars)
        return 0;
    // With 50001 characters the search starts at 45001; a break at 45100 gives a cut of 45101, so
    // the remaining text begins on a fresh line.
    const int tailStart = int(text.size()) - kKeptTailChars;
    for (int k = tailStart; k < text.size(); ++k)
        if (IsBreak(text.at(k)))
            return k + 1;
    return tailStart;
}

QString BoundLines(const QString &lastLine, const QString &text) {
    // The characters are those the reader sees (a letter with its accents, a symbol made of two
    // code units): the last line's, then the text's, whose first may still belong to the last
    // one of the line.
    const QString all = lastLine + text;
    // The last line is walked again only to count its characters; nothing before this offset is
    // copied to the output.
    const qsizetype from = lastLine.size();
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, all);
    QString out;
    out.reserve(text.size() + text.size() / kMaxLineChars + 1);
    int line = 0;
    qsizetype clusterEnd = 0;
    for (qsizetype at = 0; at < all.size();) {
        // After an oversized character has been split, at still lies inside it, so the next
        // boundary is sought only once its end is reached.
        if (at >= clusterEnd) {
            characters.setPosition(at);
            clusterEnd = characters.toNextBoundary();
            // toNextBoundary gives -1 when there is no further boundary; taking the end of the
            // text instead keeps the loop moving forward.
            if (clusterEnd <= at || clusterEnd > all.size())
                clusterEnd = all.size();
        }
        // A character with ever more marks on it counts as more, cut between code points.
        qsizetype end = clusterEnd;
        // A character of 70 units is taken as pieces of 32, 32 and 6 and counts as three. A piece
        // that would end on a high surrogate gives that unit to the next one, so no pair is torn.
        if (end - at > kMaxCharacterUnits) {
            end = at + kMaxCharacterUnits;
            if (all.at(end - 1).isHighSurrogate())
                --end;
        }
        if (IsBreak(all.at(at))) {
            line = 0;
        } else if (line >= kMaxLineChars && at >= from) {
            // The LF goes before the character that no longer fits, which then counts as the first
            // of the new line. After a last line of 1024 letters, "AB" comes out as LF, A, B.
            out += QLatin1Char('\n');
            line = 1;
        } else {
            ++line;
        }
        // A character begun in the last line contributes only the units that arrived with the new
        // text, such as an accent.
        if (end > from)
            out += QStringView(all).mid(std::max(at, from), end - std::max(at, from));
        at = end;
    }
    return out;
}

QString LineEnds::Take(const QString &text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const bool cr = c == QLatin1Char('\r'), lf = c == QLatin1Char('\n');
        // A line end is a run of CRs with the LF after it, or a LF with the CR after it.
        if (cr && (after_ == After::Cr || after_ == After::Lf)) {
            // A further CR keeps waiting for the LF, so CR CR LF yields one LF, while a CR after a
            // LF completes that line end. Two LFs in a row still yield two lines.
            after_ = after_ == After::Cr ? After::Cr : After::None;
        } else if (lf && after_ == After::Cr) {
            after_ = After::None;
        } else if (cr || lf) {
            out += QLatin1Char('\n');
            after_ = cr ? After::Cr : After::Lf;
        } else {
            out += c;
            after_ = After::None;
        }
    }
    return out;
}

// A call already listed keeps its row. The comparison is case-sensitive, so the rows must be in
// upper case for duplicates to be found.
QStringList WithCall(QStringList rows, const QString &call) {
    const QString up = call.toUpper();
    if (rows.contains(up))
        return rows;
    rows.prepend(up);
    while (rows.size() > kPickedRows)
        rows.removeLast();
    return rows;
}

QString WordAt(const QString &text, int pos) {
    if (pos < 0 || pos >= text.size())
        return {};
    auto sep = [](QChar c) {
        return c == QLatin1Char(' ') || c == QLatin1Char('\n') || c == QLatin1Char('\r') ||
               c == QChar(0x2029);
    };
    if (sep(text.at(pos)))
        return {};
    int b = pos, e = pos;
    while (b > 0 && !sep(text.at(b - 1)))
        --b;
    while (e < text.size() && !sep(text.at(e)))
        ++e;
    QString word = text.mid(b, e - b);
    word.remove(QLatin1Char('\''));
    // The length is tested after the apostrophes are gone: "K1'" shrinks to two characters and
    // gives an empty result.
    return word.size() > 2 ? word.toUpper() : QString();
}

} // namespace tarvik::digital
