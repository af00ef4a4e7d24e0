/*
 * Builds the text lines of a Cabrillo file: the header from a CabrilloForm, then QSO and QTC lines
 * from log rows. AppendLineStart writes the tag, frequency, mode, date and time shared by all QSO
 * and QTC lines. After it, AppendBuiltinQsoLine uses fixed widths chosen by the contest's
 * capabilities, DefinitionQsoLine uses the start columns that LayoutOf copies from a contest
 * definition, and AppendQtcLine has a layout of its own. The Append functions add to the end of
 * the caller's string, and no function here writes a line end.
 */
#include "tarvik/logio/CabrilloLines.h"

#include "tarvik/contest/ContestDescription.h"

#include "tarvik/logio/OneLine.h"

#include "common/contestdef/ContestDefinition.h"
#include "common/country/ContestTypes.h"
#include "common/country/DXCC.h"
#include "framework/core/Format.h"

#include <QRegularExpression>

namespace tarvik::logio {

namespace {

constexpr int kSoapboxPiece = 60;

// Left-aligned in n characters; a longer text stays whole.
void AppendRight(QString &out, const QString &s, int n) {
    out += s;
    if (s.size() < n)
        out.resize(out.size() + n - s.size(), QLatin1Char(' '));
}

// Right-aligned in n characters; a longer text stays whole.
void AppendLeft(QString &out, const QString &s, int n) {
    // The width is measured on s alone, not on the whole of out, so fields can be appended one
    // after another to a buffer already holding other lines.
    if (s.size() < n)
        out.resize(out.size() + n - s.size(), QLatin1Char(' '));
    out += s;
}

QString PadRight(const QString &s, int n) {
    QString out;
    AppendRight(out, s, n);
    return out;
}

void ChopBlanks(QString &s) {
    while (!s.isEmpty() && s.back() == QLatin1Char(' '))
        s.chop(1);
}

bool Digits(QStringView s, int &value) {
    // At most four digits keeps the value within 9999, so the sum cannot overflow. An empty text
    // is refused, and value means something only when the result is true.
    if (s.isEmpty() || s.size() > 4)
        return false;
    value = 0;
    for (QChar c : s) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        value = value * 10 + (c.unicode() - '0');
    }
    return true;
}

// "YYYY-MM-DD HH:MM..." (or with "T"), the form every QSO row has.
bool StandardDateTime(QStringView s) {
    int v = 0;
    // The length test must stay first, as the characters up to index 13 are read right after it.
    // Only digits and separators are checked, not the ranges of month, day or hour; v just
    // receives the numbers.
    return s.size() >= 16 && s[4] == QLatin1Char('-') && s[7] == QLatin1Char('-') &&
           (s[10] == QLatin1Char(' ') || s[10] == QLatin1Char('T')) && s[13] == QLatin1Char(':') &&
           Digits(s.mid(0, 4), v) && Digits(s.mid(5, 2), v) && Digits(s.mid(8, 2), v) &&
           Digits(s.mid(11, 2), v) && Digits(s.mid(14, 2), v);
}

QString Two(int v) {
    return QString::number(v).rightJustified(2, QLatin1Char('0'));
}

// The frequency of a QSO: the transmit frequency, or the receive one when the transmit
// frequency is below 1000 kHz; made the band's fixed frequency when it lies outside the band.
QString Frequency(const QsoRow &row) {
    const QString &text = fw::Val(row.qrgtx) < 1000 ? row.qrgrx : row.qrgtx;
    return DXCC::mBand2CabrilloQRG(text, row.band);
}

// "QSO: freq mo date time" and a blank.
void AppendLineStart(QString &out, const char *tag, const QString &frequency, const QString &mode,
                     const QString &datetime, bool version3) {
    out += QLatin1String(tag);
    // Five characters wide: "3505" goes out with one blank before it, "14025" with none.
    AppendLeft(out, frequency, 5);
    out += QLatin1Char(' ');
    out += CabrilloMode(mode, version3);
    out += QLatin1Char(' ');
    const QStringView s(datetime);
    // The usual row is copied piece by piece without temporary strings: "2024-03-16 10:30:00"
    // becomes "2024-03-16 1030". DateAndTime handles the other forms.
    if (StandardDateTime(s)) {
        out += s.left(10);
        out += QLatin1Char(' ');
        out += s.mid(11, 2);
        out += s.mid(14, 2);
    } else {
        QString date, time;
        DateAndTime(datetime, date, time);
        out += date;
        out += QLatin1Char(' ');
        out += time;
    }
    out += QLatin1Char(' ');
}

// Moves the end of a definition-file line to start column p (1-based): blanks up to the
// column, and at least one blank after the text before.
void MoveTo(QString &line, int p) {
    // For a line of 30 characters and p = 35, four blanks are added and the next character lands
    // in column 35. If the line already has 40 characters and ends in a non-blank, it gets one
    // blank and the text starts at column 42. With p = 0 only the separating blank can be added.
    if (p - 1 > line.size())
        line += QString(p - 1 - line.size(), QLatin1Char(' '));
    if (!line.isEmpty() && line.back() != QLatin1Char(' '))
        line += QLatin1Char(' ');
}

// The text before the first blank, and all after it.
void Split(const QString &text, QString &first, QString &second) {
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    if (blank < 0) {
        first = text;
        second.clear();
    } else {
        first = text.left(blank);
        // Only the first blank parts the text, so "5 KW X" gives "5" and "KW X".
        second = text.mid(blank + 1);
    }
}

// Both parts of an exchange at their start columns pa and pb, with the fill-in texts for
// missing parts.
void Exchange(QString &line, const QString &exchange, int pa, int pb, const QString &dummyA,
              const QString &dummyB) {
    const QString text = exchange.trimmed();
    QString first, second;
    // The usual order, or no column of its own for the second part (pb is 0), which then follows
    // after one blank. An empty exchange takes dummyA, which is split too and so may supply both
    // parts; dummyB fills in only if the second is still empty. "1A CT" with columns 45 and 50
    // puts "1A" at 45 and "CT" at 50.
    if (pa < pb || pb == 0) {
        MoveTo(line, pa);
        Split(text.isEmpty() ? dummyA : text, first, second);
        line += first;
        MoveTo(line, pb);
        line += second.isEmpty() ? dummyB : second;
        return;
    }
    if (pa == pb)
        return; // both parts claim one column: the definition leaves the exchange out
    // The second part's column comes first.
    MoveTo(line, pb);
    // The line only grows at its end, so the part with the lower column must be written first: "1A
    // CT" with pa = 50 and pb = 45 puts "CT" at 45 and "1A" at 50.
    if (text.contains(QLatin1Char(' '))) {
        Split(text, first, second);
        line += second;
        MoveTo(line, pa);
        line += first;
    } else {
        // Empty or of one part: the text (or fill-in A) is the first part.
        line += dummyB;
        MoveTo(line, pa);
        line += text.isEmpty() ? dummyA : text;
    }
}

} // namespace

DefinitionLayout LayoutOf(const contestdef::ContestDefinition &def) {
    DefinitionLayout l;
    // Parts are numbered from 1 as in DefinitionQsoLine; element 0 of both arrays is not filled
    // here.
    for (int n = 1; n <= contestdef::kCabrilloParts; ++n) {
        l.start[static_cast<size_t>(n)] = def.CabrilloPosition[static_cast<size_t>(n)];
        l.dummy[static_cast<size_t>(n)] = def.CabrilloDummy[static_cast<size_t>(n)];
    }
    return l;
}

QString CabrilloMode(const QString &mode, bool version3) {
    // BPSK and HELL become DG in version 3 only; for 2.0 they take the general mapping like the
    // other modes.
    if (version3 && (mode.compare(QLatin1String("BPSK"), Qt::CaseInsensitive) == 0 ||
                     mode.compare(QLatin1String("HELL"), Qt::CaseInsensitive) == 0))
        return QStringLiteral("DG");
    return DXCC::Mode2CabrilloMode(mode);
}

QString FewCabrilloMode(const QString &mode) {
    for (const char *m : {"CW", "FM", "RTTY"})
        if (mode.compare(QLatin1String(m), Qt::CaseInsensitive) == 0)
            return m[0] == 'R' ? QStringLiteral("RY") : QString::fromLatin1(m);
    for (const char *m : {"SSB", "AM", "USB", "LSB", "PH"})
        if (mode.compare(QLatin1String(m), Qt::CaseInsensitive) == 0)
            return QStringLiteral("PH");
    return QStringLiteral("DG");
}

void DateAndTime(const QString &datetime, QString &date, QString &time) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0;
    if (StandardDateTime(datetime)) {
        date = datetime.left(10);
        time = datetime.mid(11, 2) + datetime.mid(14, 2);
        return;
    }
    // Typed texts: one-digit fields, no seconds, or a date alone (midnight).
    const QString t = datetime.trimmed();
    // "2024-3-6 9:05" parts into 2024, 3, 6 and 9, 05 and comes out as "2024-03-06" and "0905". A
    // date alone gets the time parts 0 and 0, hence "0000".
    const qsizetype sep = t.indexOf(QRegularExpression(QStringLiteral("[ T]")));
    const QStringList dateParts = (sep < 0 ? t : t.left(sep)).split(QLatin1Char('-'));
    const QStringList timeParts =
        sep < 0 ? QStringList{QStringLiteral("0"), QStringLiteral("0")} : t.mid(sep + 1).trimmed().split(':');
    // The part counts are tested before the parts are read, and each Digits call before its number
    // is compared. The day is only held to 1 to 31, whatever the month.
    if (dateParts.size() == 3 && timeParts.size() >= 2 && Digits(dateParts[0], y) &&
        Digits(dateParts[1], mo) && Digits(dateParts[2], d) && Digits(timeParts[0], h) &&
        Digits(timeParts[1], mi) && mo >= 1 && mo <= 12 && d >= 1 && d <= 31 && h <= 23 && mi <= 59) {
        date = QString::number(y).rightJustified(4, QLatin1Char('0')) + QLatin1Char('-') + Two(mo) +
               QLatin1Char('-') + Two(d);
        time = Two(h) + Two(mi);
        return;
    }
    // A text that cannot be read stays visible in the date field as a single line, with the time
    // left empty.
    date = OneLine(datetime);
    time.clear();
}

QStringList SoapboxPieces(const QString &soapbox) {
    const QString text = OneLine(soapbox);
    QStringList pieces;
    qsizetype start = 0;
    int count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A character made of two UTF-16 units is never parted.
        if (text[i].isHighSurrogate() && i + 1 < text.size())
            ++i;
        // Characters are counted, not UTF-16 units. A text of 130 characters gives pieces of 60,
        // 60 and 10; one of 120 gives two, because start has then reached the end and no empty
        // piece follows.
        if (++count == kSoapboxPiece) {
            pieces << text.mid(start, i + 1 - start);
            start = i + 1;
            count = 0;
        }
    }
    if (start < text.size())
        pieces << text.mid(start);
    return pieces;
}

QStringList HeaderLines(const CabrilloForm &form) {
    QStringList lines;
    auto row = [&](int i) {
        // Whether a line is written depends on the field as entered; what is written is the
        // one-line form from Value.
        if (!form.field[static_cast<size_t>(i)].isEmpty())
            lines << RowTag(i) + QLatin1Char(' ') + form.Value(i);
    };
    lines << (form.version2 ? QStringLiteral("START-OF-LOG: 2.0") : QStringLiteral("START-OF-LOG: 3.0"));
    row(1);
    row(2);
    // CONTEST is row 13 but goes out here, ahead of the categories, which is why row 12 is written
    // singly below and the last loop starts at 14.
    if (form.contestChosen)
        lines << RowTag(kContestRow) + QLatin1Char(' ') + form.Value(kContestRow);
    // The two versions exclude each other: 2.0 has one CATEGORY line, 3.0 a line for each category
    // row that is filled.
    if (form.version2) {
        lines << QStringLiteral("CATEGORY: ") + OneLine(form.category2);
    } else {
        for (int i = kFirstCategoryRow; i <= kLastCategoryRow; ++i)
            row(i);
    }
    row(12);
    for (int i = 14; i <= kLastHeaderRow; ++i)
        row(i);
    // The array holds begin and end in turn, so k steps over pairs (0 and 1, 2 and 3, 4 and 5). A
    // pair without a begin is left out even if its end is filled.
    for (size_t k = 0; k < form.offTime.size(); k += 2)
        if (!form.offTime[k].isEmpty())
            lines << QStringLiteral("OFFTIME: ") + OneLine(form.offTime[k]) + QLatin1Char(' ') +
                         OneLine(form.offTime[k + 1]);
    for (const QString &piece : SoapboxPieces(form.soapbox))
        lines << QStringLiteral("SOAPBOX: ") + piece;
    return lines;
}

QString FrequencyMemo::Of(const QsoRow &row) {
    constexpr qsizetype kMaxKept = 4096;
    // The key must contain everything Frequency reads from the row. The tabs keep neighbouring
    // texts apart, so "1" with "23" does not match "12" with "3".
    key_.clear();
    key_ += row.qrgtx;
    key_ += QLatin1Char('\t');
    key_ += row.qrgrx;
    key_ += QLatin1Char('\t');
    key_ += row.band;
    const auto it = fields_.constFind(key_);
    if (it != fields_.constEnd())
        return *it;
    // Emptying the table once it holds 4096 entries bounds its memory; the cost is only that
    // frequencies are worked out again.
    if (fields_.size() >= kMaxKept)
        fields_.clear();
    const QString field = Frequency(row);
    fields_.insert(key_, field);
    return field;
}

void AppendBuiltinQsoLine(QString &out, const QsoRow &row, int contestIdx, int transmitter,
                          const LineStyle &style, FrequencyMemo *memo) {
    const ContestType &caps = ContestCaps(contestIdx);
    // Without a memo the frequency is worked out for each row. The code from FewCabrilloMode still
    // passes through CabrilloMode in AppendLineStart, so a change to that mapping reaches these
    // contests too.
    AppendLineStart(out, "QSO: ", memo ? memo->Of(row) : Frequency(row),
                    caps.cabrilloFewModes ? FewCabrilloMode(row.mode) : row.mode, row.datetime,
                    style.version3);
    const CabrilloExchange form = caps.cabrilloExchange;
    // Each form takes up at least six characters, so the callsign column does not shift; Blank
    // ignores the text and writes six blanks.
    auto exchange = [&](const QString &text) {
        if (form == CabrilloExchange::Blank)
            out.resize(out.size() + 6, QLatin1Char(' '));
        else if (form == CabrilloExchange::Right)
            AppendRight(out, text, 6);
        else
            AppendLeft(out, text, 6);
    };
    AppendRight(out, style.myCall, 13);
    out += QLatin1Char(' ');
    if (caps.cabrilloReport) {
        AppendRight(out, row.rsttx, 3);
        out += QLatin1Char(' ');
    }
    exchange(CabrilloExchangeText(contestIdx, row.mode, row.numtx));
    out += QLatin1Char(' ');
    AppendRight(out, row.callsign, 13);
    out += QLatin1Char(' ');
    if (caps.cabrilloReport) {
        AppendRight(out, row.rstrx, 3);
        out += QLatin1Char(' ');
    }
    exchange(CabrilloExchangeText(contestIdx, row.mode, row.numrx));
    // The padding of the last exchange is kept when a transmitter number follows, so that the
    // number stays in its column.
    if (style.numbered) {
        out += QLatin1Char(' ');
        out += QString::number(transmitter);
    } else {
        ChopBlanks(out); // the line begins with its tag, so only its own end goes
    }
}

QString BuiltinQsoLine(const QsoRow &row, int contestIdx, int transmitter, const LineStyle &style) {
    QString line;
    AppendBuiltinQsoLine(line, row, contestIdx, transmitter, style);
    return line;
}

QString DefinitionQsoLine(const QsoRow &row, int transmitter, const DefinitionLayout &layout,
                          const LineStyle &style) {
    QString line;
    AppendLineStart(line, "QSO: ", Frequency(row), row.mode, row.datetime, style.version3);
    line += style.myCall;
    // Parts by number: 1 report sent, 2 and 3 exchange sent, 4 callsign, 5 report received, 6 and
    // 7 exchange received, 8 transmitter. A column of 0 leaves out a report or the transmitter
    // number; the callsign is written regardless, after one blank if it has no column.
    const auto &p = layout.start;
    const auto &dummy = layout.dummy;
    if (p[1] > 0) {
        MoveTo(line, p[1]);
        line += row.rsttx;
    }
    Exchange(line, row.numtx, p[2], p[3], dummy[2], dummy[3]);
    MoveTo(line, p[4]);
    line += row.callsign;
    if (p[5] > 0) {
        MoveTo(line, p[5]);
        line += row.rstrx;
    }
    Exchange(line, row.numrx, p[6], p[7], dummy[6], dummy[7]);
    if (p[8] > 0 && style.numbered) {
        MoveTo(line, p[8]);
        line += QString::number(transmitter);
    }
    ChopBlanks(line);
    return line;
}

void AppendQtcLine(QString &out, const QtcRow &row, const LineStyle &style) {
    // The frequency "0" lies outside the band, so the band's fixed frequency is written.
    AppendLineStart(out, "QTC: ", DXCC::mBand2CabrilloQRG(QStringLiteral("0"), row.band), row.mode,
                    row.datetime, style.version3);
    const bool received = row.trx.compare(QLatin1String("RX"), Qt::CaseInsensitive) == 0;
    const bool sent = row.trx.compare(QLatin1String("TX"), Qt::CaseInsensitive) == 0;
    // The serial lines up in three columns before the "/".
    const qsizetype serial = row.qtcnumber.section(QLatin1Char('/'), 0, 0).size();
    // "3/10" gets two blanks in front and five behind, "12/10" one in front and five behind; both
    // fill 11 characters.
    QString series = PadRight(QString(serial == 1   ? 2
                                      : serial == 2 ? 1
                                                    : 0,
                                      QLatin1Char(' ')) +
                                  row.qtcnumber,
                              11);
    // PadRight makes the text at least 11 characters long, so back() has a character to read. The
    // extra blank matters for a text that fills the field itself and would otherwise touch the
    // next callsign.
    if (series.back() != QLatin1Char(' '))
        series += QLatin1Char(' ');
    // The receiving station stands before the series and the sending one after it: for RX that is
    // myCall, series, callsign, for TX callsign, series, myCall.
    AppendRight(out, received ? style.myCall : row.callsign, 13);
    out += QLatin1Char(' ');
    out += series;
    AppendRight(out, sent ? style.myCall : row.callsign, 13);
    out += QLatin1Char(' ');
    out += row.time;
    out += QLatin1Char(' ');
    AppendRight(out, row.dxcall, 13);
    out += QLatin1Char(' ');
    AppendLeft(out, row.num, 4);
}

QString QtcLine(const QtcRow &row, const LineStyle &style) {
    QString line;
    AppendQtcLine(line, row, style);
    return line;
}

} // namespace tarvik::logio
