/*
 * Builds each export in memory as one text or byte buffer. The log exports open the job's rows
 * through OpenJobRows, return at once when that fails, append one line per row and end with
 * Finished, which gets both the reader and the result. The text file and TextLine share one path:
 * Layout picks the fields for a contest, Members turns their names into LogRow member indices, and
 * AppendLine pads and joins the values. The QTC list reads its own rows by column position and
 * handles a read failure itself. CSV works on UTF-8 bytes and takes its columns from the reader.
 */
#include "tarvik/logio/TextExports.h"

#include "tarvik/logdb/ExportRows.h"
#include "tarvik/logio/ByteSink.h"
#include "tarvik/logio/ExportRowsOpen.h"
#include "tarvik/logio/OneLine.h"

#include "common/country/ContestTypes.h"
#include "common/country/Stringfunktionen.h"
#include "framework/core/Format.h"

#include <QDateTime>

#include <charconv>

#include <vector>

namespace tarvik::logio {

using namespace detail;
using DBModul::LogRow;

namespace {

// None writes the value as it is and ignores the width, so whatever follows it shifts with the
// length of the value.
enum class Pad { Left, Right, Mid, None };

// `then` is written after the padded value and is not part of `width`: an id of width 5 followed
// by " " takes six characters.
struct Slot {
    const char *column;
    Pad pad;
    int width;
    const char *then;
};

QString Padded(const QString &v, Pad pad, int width) {
    switch (pad) {
    case Pad::Left:
        return Stringfunktionen::FillLeft(v, width);
    case Pad::Right:
        return Stringfunktionen::FillRight(v, width);
    case Pad::Mid:
        return Stringfunktionen::FillMid(v, width);
    case Pad::None:
        break;
    }
    return v;
}

// The fields of a layout: the DX pedition's, or the general one with its exchange width N,
// points width P and the multiplier fields present or not.
std::vector<Slot> Layout(int contestIdx) {
    const ContestType &contest = ContestCaps(contestIdx);
    // A contest without an exchange has no serials, points or multiplier fields in its lines.
    if (!contest.exchange)
        return {
            {"id", Pad::Left, 5, " "},   {"datetime", Pad::None, 0, " "}, {"callsign", Pad::Right, 15, ""},
            {"band", Pad::Left, 5, " "}, {"mode", Pad::Mid, 5, ""},       {"rsttx", Pad::Left, 6, ""},
            {"rstrx", Pad::Left, 6, ""}, {"qrgtx", Pad::Left, 11, ""},    {"qrgrx", Pad::Left, 11, ""},
            {"doub", Pad::Mid, 7, ""},   {"dxcc", Pad::Mid, 8, ""},       {"cq", Pad::Left, 3, ""},
            {"cnt", Pad::Mid, 5, ""},    {"trcvr", Pad::Right, 15, ""},   {"op", Pad::None, 0, ""}};
    const int n = contest.text.numWidth, p = contest.text.pointsWidth;
    const bool m1 = contest.text.m1, m2 = contest.text.m2;
    std::vector<Slot> s{
        {"id", Pad::Left, 5, " "},    {"datetime", Pad::None, 0, " "}, {"callsign", Pad::Right, 15, ""},
        {"band", Pad::Left, 5, " "},  {"mode", Pad::Mid, 5, ""},       {"rsttx", Pad::Left, 6, ""},
        {"numtx", Pad::Left, n, ""},  {"rstrx", Pad::Left, 6, ""},     {"numrx", Pad::Left, n, ""},
        {"qrgtx", Pad::Left, 11, ""}, {"qrgrx", Pad::Left, 11, ""},    {"points", Pad::Left, p, ""}};
    // Each multiplier field moves all that follows it: with both present, "doub" starts 8 + 4 = 12
    // characters further right than with neither.
    if (m1)
        s.push_back({"m1", Pad::Left, 8, ""});
    if (m2)
        s.push_back({"m2", Pad::Left, 4, ""});
    // The same six fields with the same widths close the layout without an exchange, so a change
    // here belongs there too. "op" stands last and unpadded: a long operator name moves no other
    // field.
    const Slot tail[] = {{"doub", Pad::Mid, 7, ""}, {"dxcc", Pad::Mid, 8, ""},     {"cq", Pad::Left, 3, ""},
                         {"cnt", Pad::Mid, 5, ""},  {"trcvr", Pad::Right, 15, ""}, {"op", Pad::None, 0, ""}};
    s.insert(s.end(), std::begin(tail), std::end(tail));
    return s;
}

void AppendLine(QString &out, const LogRow &row, const std::vector<Slot> &fields,
                const std::vector<int> &members) {
    // `members` must run parallel to `fields`; the index is not checked. OneLine comes before the
    // padding so that the width is applied to the text as it is written.
    for (size_t i = 0; i < fields.size(); ++i) {
        out += Padded(OneLine(DBModul::LogColumnText(row, members[i])), fields[i].pad, fields[i].width);
        out += QLatin1String(fields[i].then);
    }
}

// Looks the names up once for a whole file, so that the loop over the rows works with indices
// alone.
std::vector<int> Members(const std::vector<Slot> &fields) {
    std::vector<int> m;
    for (const Slot &s : fields)
        m.push_back(DBModul::LogColumnIndex(QLatin1String(s.column)));
    return m;
}

// The number a band text begins with, in plain decimal ("160m" 160, "1.25cm" 1.25, "" 0).
QString BandNumber(const QString &band) {
    // Twelve significant digits in 'g' format drop trailing zeros and give band numbers no
    // exponent.
    return QString::number(fw::Val(band), 'g', 12);
}

// English names held here, so the date does not change with the system's language.
const char *const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The stored date-time as UTC (no time-zone rules); invalid when it cannot be read.
QDateTime ReadDateTime(const QString &text) {
    // Works by position: ten characters of date, one separator that is not looked at, eight of
    // time, as in "2024-05-07 18:30:00". The size test (10 + 1 + 8 = 19) also turns away a longer
    // text whose first parts would parse.
    const QDate d = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
    const QTime t = QTime::fromString(text.mid(11, 8), QStringLiteral("HH:mm:ss"));
    if (text.size() != 19 || !d.isValid() || !t.isValid())
        return QDateTime();
    return QDateTime(d, t, Qt::UTC);
}

} // namespace

// Works the layout out again on each call, which suits a single row; TextFileText does so once,
// before its loop.
QString TextLine(const LogRow &row, int contestIdx) {
    const std::vector<Slot> fields = Layout(contestIdx);
    QString line;
    AppendLine(line, row, fields, Members(fields));
    return line;
}

TextResult TextFileText(fw::Database &db, const ExportJob &job) {
    TextResult r;
    DBModul::LogRowReader rows;
    if (!OpenJobRows(db, job, rows, r))
        return r;
    const std::vector<Slot> fields = Layout(job.contestIdx);
    // Checked before the first row is read: a log without one of the columns gives an error naming
    // it, and no text.
    for (const Slot &s : fields) {
        if (!rows.Has(QLatin1String(s.column))) {
            r.error = MissingColumnText(QLatin1String(s.column));
            return r;
        }
    }
    const std::vector<int> members = Members(fields);
    LogRow row;
    while (rows.Next(row)) {
        AppendLine(r.text, row, fields, members);
        r.text += kExportLineEnd;
    }
    Finished(rows, r);
    return r;
}

TextResult QtcTextFileText(fw::Database &db) {
    TextResult r;
    DBModul::ExportRows rows;
    if (!rows.OpenQtcs(db)) {
        r.error = ReadFailure(rows.Error());
        return r;
    }
    // The fields with Pad::None take the length of their value, so the columns after "datetime"
    // and "time" line up only while those texts keep one length.
    const Slot fields[] = {
        {"id", Pad::Left, 5, " "},     {"datetime", Pad::None, 0, " "}, {"callsign", Pad::Right, 15, ""},
        {"band", Pad::Left, 5, " "},   {"mode", Pad::Mid, 5, ""},       {"qtcnumber", Pad::Left, 6, " "},
        {"time", Pad::None, 0, " "},   {"dxcall", Pad::Right, 15, ""},  {"num", Pad::Left, 5, " "},
        {"points", Pad::None, 0, " "}, {"trx", Pad::None, 0, ""}};
    std::vector<int> columns;
    for (const Slot &s : fields) {
        columns.push_back(rows.Column(QLatin1String(s.column)));
        // A negative position means that the rows have no such column.
        if (columns.back() < 0) {
            r.error = MissingColumnText(QLatin1String(s.column));
            return r;
        }
    }
    while (rows.Next()) {
        for (size_t i = 0; i < std::size(fields); ++i) {
            r.text += Padded(OneLine(rows.Text(columns[i])), fields[i].pad, fields[i].width);
            r.text += QLatin1String(fields[i].then);
        }
        r.text += kExportLineEnd;
    }
    // Next also ends the loop when reading fails. The lines gathered so far are dropped then, so
    // that a caller never gets part of a list as if it were whole.
    if (rows.Failed()) {
        r.text.clear();
        r.error = ReadFailure(rows.Error());
    }
    return r;
}

QString CsvField(const QString &stored) {
    static const QString kSpecial = QStringLiteral(",\"");
    const QString value = OneLine(stored);
    bool quote = false;
    for (QChar c : value)
        if (kSpecial.contains(c)) {
            quote = true;
            break;
        }
    if (!quote)
        return value;
    // Inner quotes are doubled before the outer ones are added, or the outer ones would be doubled
    // too: 5,9 "x" becomes "5,9 ""x""".
    QString v = value;
    v.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + v + QLatin1Char('"');
}

namespace {

// CsvField on UTF-8 bytes, appended.
void AppendCsvField(ByteSink &out, QByteArrayView stored) {
    // `value` is only a view and may look into `cleaned`, which therefore has to live until the
    // last Put.
    QByteArray cleaned;
    const QByteArrayView value = OneLineUtf8(stored, cleaned);
    bool quote = false;
    // Comparing single bytes is enough: in UTF-8 the bytes of a character beyond ASCII are all
    // 0x80 or above and never equal a comma or a quote.
    for (char c : value)
        if (c == ',' || c == '"') {
            quote = true;
            break;
        }
    if (!quote) {
        out.Put(value);
        return;
    }
    out.Put('"');
    for (char c : value) {
        if (c == '"')
            out.Put('"');
        out.Put(c);
    }
    out.Put('"');
}

} // namespace

BytesResult CsvText(fw::Database &db, const ExportJob &job) {
    BytesResult r;
    DBModul::LogRowReader rows;
    if (!OpenJobRows(db, job, rows, r))
        return r;
    std::vector<int> members;
    QStringList header;
    // Header and members are filled in one pass, so names and values stay in the same order.
    for (const QString &name : rows.Columns()) {
        members.push_back(DBModul::LogColumnIndex(name));
        header << CsvField(name);
    }
    ByteSink out(1 << 24);
    out.Put(header.join(QLatin1Char(',')).toUtf8());
    out.Put("\r\n");
    DBModul::LogRowUtf8 row;
    char digits[24];
    while (rows.Next(row)) {
        for (size_t i = 0; i < members.size(); ++i) {
            if (i > 0)
                out.Put(',');
            const DBModul::LogColumnValue v = DBModul::LogColumnUtf8(row, members[i]);
            if (v.isNumber) {
                // to_chars writes no terminating zero, so the length comes from its end pointer.
                // 24 characters hold any 64-bit integer with its sign (at most 20). A number needs
                // no quoting and skips AppendCsvField.
                const auto end = std::to_chars(digits, digits + sizeof digits, v.number).ptr;
                out.Put(digits, end - digits);
            } else {
                AppendCsvField(out, v.text);
            }
        }
        out.Put("\r\n");
    }
    r.bytes = out.Take();
    Finished(rows, r);
    return r;
}

// "2024-05-07 18:30:00" gives "07-May-2024".
QString MakeQSLDate(const QString &dateTime) {
    const QDateTime t = ReadDateTime(dateTime);
    if (!t.isValid())
        return QString();
    const QDate d = t.date();
    return QStringLiteral("%1-%2-%3")
        .arg(d.day(), 2, 10, QLatin1Char('0'))
        .arg(QLatin1String(kMonths[d.month() - 1]))
        .arg(d.year());
}

TextResult QslListText(fw::Database &db, const ExportJob &job) {
    TextResult r;
    DBModul::LogRowReader rows;
    if (!OpenJobRows(db, job, rows, r))
        return r;
    r.text += OneLine(job.myCall);
    r.text += kExportLineEnd;
    std::int64_t number = 0;
    LogRow row;
    while (rows.Next(row)) {
        ++number;
        const QString n = QString::number(number);
        // The running number is never cut: past 99999 it takes the room it needs.
        r.text += n.size() > 5 ? n : Stringfunktionen::FillLeft(n, 5);
        r.text += QLatin1Char(' ');
        // A date-time that cannot be read leaves blanks in the date and time fields, and the QSO
        // keeps its line. Otherwise the 11 characters of the date in 12 and the 4 of the time in 5
        // leave one blank after each.
        const QDateTime t = ReadDateTime(row.datetime);
        r.text += Stringfunktionen::FillRight(MakeQSLDate(row.datetime), 12);
        r.text +=
            Stringfunktionen::FillRight(t.isValid() ? t.toString(QStringLiteral("HHmm")) : QString(), 5);
        r.text += Stringfunktionen::FillRight(OneLine(row.callsign), 13);
        r.text += Stringfunktionen::FillRight(OneLine(Stringfunktionen::UnRight(row.band, 1)), 5);
        r.text += Stringfunktionen::FillRight(OneLine(row.mode), 5);
        r.text += kExportLineEnd;
    }
    Finished(rows, r);
    return r;
}

TextResult LogSearchText(fw::Database &db, const ExportJob &job) {
    TextResult r;
    DBModul::LogRowReader rows;
    if (!OpenJobRows(db, job, rows, r))
        return r;
    LogRow row;
    while (rows.Next(row)) {
        r.text += OneLine(row.callsign);
        r.text += QLatin1Char(' ');
        r.text += BandNumber(row.band);
        r.text += QLatin1Char(' ');
        if (const QString mode = OneLine(row.mode); !mode.isEmpty()) {
            // Only the first letter of the mode is written: CW gives C and SSB gives S. A leading
            // B becomes P, so BPSK gives P. Without a mode the line ends after the blank.
            const QChar first = mode.at(0);
            r.text += (first == QLatin1Char('B') || first == QLatin1Char('b')) ? QChar('P') : first;
        }
        r.text += QLatin1Char('\n');
    }
    Finished(rows, r);
    return r;
}

} // namespace tarvik::logio
