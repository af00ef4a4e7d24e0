/*
 * Writes a log as STF text in two shapes. StfText makes one file: opening lines, header rows, a
 * QSO list and, for contests that have them, the QTC blocks. StfVhfFiles makes one file for each
 * band that holds QSOs and gathers the lines before the header, because the header carries their
 * count and points. Both share Opening and HeaderRows, and text from the log passes through
 * OneLine before it is put into columns, so a stray line end cannot split a record. The functions
 * at the end supply the contest choices and default field values.
 */
#include "tarvik/logio/StfWriter.h"

#include "tarvik/contest/ContestDescription.h"

#include "tarvik/logdb/ExportRows.h"
#include "tarvik/logio/ExportRowsOpen.h"
#include "tarvik/logio/OneLine.h"

#include "common/country/ContestTypes.h"
#include "common/country/Stringfunktionen.h"

namespace tarvik::logio {

using namespace detail;
using Stringfunktionen::FillLeft;
using Stringfunktionen::FillRight;

namespace {

const QString &LE = kExportLineEnd;

// The word selects the band's rows in the log, the label goes into the file's header. Order
// counts: an entry's position gives the category number in StfVhfFiles, so a band inserted in the
// middle renumbers those after it.
struct VhfBand {
    const char *word;
    const char *label;
};
const VhfBand kVhfBands[] = {
    {"2m", "144 MHz"},  {"70cm", "432 MHz"}, {"23cm", "1,2 GHz"},  {"13cm", "2,3 GHz"}, {"9cm", "3,4 GHz"},
    {"6cm", "5,7 GHz"}, {"3cm", "10 GHz"},   {"1.25cm", "24 GHz"}, {"6mm", "47 GHz"},   {"4mm", "76 GHz"}};

// Cuts by position, so the text has to be laid out like 2015-01-14 08:05:00, which gives 20150114.
QString DateField(const QString &dt) {
    return dt.left(10).remove(QLatin1Char('-'));
}
// Hours stand at position 11 and minutes at 14, so 2015-01-14 08:05:00 gives 0805. A text that is
// too short gives fewer digits or none, not an error.
QString TimeField(const QString &dt) {
    return dt.mid(11, 2) + dt.mid(14, 2);
}
QString BandField(const QString &band) {
    return FillLeft(Stringfunktionen::UnRight(band, 1), 4);
}
// The mode word of the file: the log's BPSK is PSK.
QString ModeWord(const QString &mode) {
    return mode.compare(QLatin1String("BPSK"), Qt::CaseInsensitive) == 0 ? QStringLiteral("PSK") : mode;
}
QString Key(const QString &key) {
    return FillRight(key, 15);
}

// Lines 1 to 7 of every STF file.
void Opening(QString &out, const StfJob &job) {
    out += QStringLiteral("STF1") + LE;
    // The z is added outside the format string, where Qt would read it as milliseconds. The time
    // is printed as it was given, without conversion.
    out += QStringLiteral("# Data written by  'Tarvik' at ") +
           job.written.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral("z") + LE;
    out += QStringLiteral("# Program: Tarvik Ver. %1.%2.%3")
               .arg(job.version[0])
               .arg(job.version[1])
               .arg(job.version[2]) +
           LE;
    out += QStringLiteral("# Logdatabase: ") + OneLine(job.logTitle) + LE;
    out += QStringLiteral("# Format: STF1") + LE;
    out += LE;
    out += QStringLiteral("Header") + LE;
}

// The values come apart from the header because the VHF files replace some of them for each band,
// while keys and soapbox are shared. Rows 0 to 16 are written even when empty, so both arrays must
// reach index 16.
void HeaderRows(QString &out, const StfHeader &h, const std::array<QString, kStfRows> &values) {
    for (int row = 0; row <= 16; ++row)
        out += Key(OneLine(h.key[static_cast<size_t>(row)])) + OneLine(values[static_cast<size_t>(row)]) + LE;
    for (const QString &line : StfSoapboxLines(h.soapbox))
        out += line + LE;
}

// The columns must keep the order that StfText announces in its QsoOrder line; change both
// together. Without an exchange the line stops after the two reports. The caller adds the line
// end.
QString HfQsoLine(const DBModul::LogRow &r, int contestIdx) {
    const QString datetime = OneLine(r.datetime);
    QString l = DateField(datetime) + QLatin1Char(' ') + TimeField(datetime) + QLatin1Char(' ') +
                FillRight(OneLine(r.callsign), 13) + QLatin1Char(' ') + BandField(OneLine(r.band)) +
                QStringLiteral("  ") + FillRight(ModeWord(OneLine(r.mode)), 5) + QLatin1Char(' ');
    if (!ContestCaps(contestIdx).exchange)
        return l + FillLeft(QString::number(r.rsttx), 3) + QLatin1Char(' ') +
               FillLeft(QString::number(r.rstrx), 3) + QLatin1Char(' ');
    return l + FillLeft(QString::number(r.rsttx), 3) + QLatin1Char(' ') + FillLeft(OneLine(r.numtx), 6) +
           QLatin1Char(' ') + FillLeft(QString::number(r.rstrx), 3) + QLatin1Char(' ') +
           FillLeft(OneLine(r.numrx), 6) + QLatin1Char(' ');
}

// The received ("RX") or sent ("TX") QTC block; nothing when the log has none of them.
bool QtcBlock(fw::Database &db, const QString &trx, const QString &name, QString &out, QString *error) {
    // Each call reads all QTC rows and keeps one direction. The lines are gathered aside, so on a
    // read failure out is left as it was.
    DBModul::ExportRows rows;
    if (!rows.OpenQtcs(db)) {
        *error = ReadFailure(rows.Error());
        return false;
    }
    const int dt = rows.Column("datetime"), band = rows.Column("band"), mode = rows.Column("mode"),
              call = rows.Column("callsign"), number = rows.Column("qtcnumber"), time = rows.Column("time"),
              dxcall = rows.Column("dxcall"), num = rows.Column("num"), dir = rows.Column("trx");
    QString lines;
    while (rows.Next()) {
        if (rows.Text(dir).compare(trx, Qt::CaseInsensitive) != 0)
            continue;
        const auto text = [&rows](int column) { return OneLine(rows.Text(column)); };
        const QString d = text(dt);
        lines += DateField(d) + QLatin1Char(' ') + TimeField(d) + QLatin1Char(' ') + BandField(text(band)) +
                 QStringLiteral("  ") + FillRight(ModeWord(text(mode)), 5) + QLatin1Char(' ') +
                 FillRight(text(call), 13) + QLatin1Char(' ') + FillRight(text(number), 7) +
                 QLatin1Char(' ') + text(time) + QLatin1Char(' ') + FillRight(text(dxcall), 13) +
                 QLatin1Char(' ') + FillLeft(text(num), 4) + LE;
    }
    // The loop also ends when a read fails; this test tells a complete list from one cut short.
    if (rows.Failed()) {
        *error = ReadFailure(rows.Error());
        return false;
    }
    if (!lines.isEmpty())
        out += LE + QStringLiteral("Qtc") + name + LE + lines + QStringLiteral("EndQtc") + name + LE;
    return true;
}

// The first and second blank-separated pieces of a text.
QString Piece(const QString &s, int n) {
    // Blanks in a row give empty pieces: "001 JO31" has JO31 as piece 1, but with two blanks
    // between them piece 1 is empty.
    const QStringList parts = s.split(QLatin1Char(' '));
    return n < parts.size() ? parts[n] : QString();
}

// The names of a list as texts.
QStringList Texts(const NameList &names) {
    QStringList out;
    for (const char *name : names)
        out << QString::fromLatin1(name);
    return out;
}

} // namespace

// Cuts at 60 characters without regard to words: 130 characters give lines of 60, 60 and 10. Line
// ends inside the text are blanks by then and start no new line. An empty text gives no lines.
QStringList StfSoapboxLines(const QString &soapbox) {
    const QString s = OneLine(soapbox);
    QStringList lines;
    for (qsizetype i = 0; i < s.size(); i += 60)
        lines << Key(QStringLiteral("Soapbox")) + s.mid(i, 60);
    return lines;
}

TextResult StfText(fw::Database &db, const StfJob &job) {
    TextResult r;
    DBModul::LogRowReader rows;
    ExportJob rowJob;
    rowJob.rows = job.rows;
    if (!OpenJobRows(db, rowJob, rows, r))
        return r;
    // The QSO lines print both reports, so a log without one of these columns is turned down here,
    // before any of the file is built.
    for (const char *c : {"rsttx", "rstrx"})
        if (!rows.Has(QLatin1String(c))) {
            r.error = MissingColumnText(QLatin1String(c));
            return r;
        }
    QString &out = r.text;
    Opening(out, job);
    HeaderRows(out, job.header, job.header.value);
    out += Key(QStringLiteral("QsoOrder")) +
           (!ContestCaps(job.contestIdx).exchange
                ? QStringLiteral("Date Time Call Band Mode SRst RRst")
                : QStringLiteral("Date Time Call Band Mode SRst Sent RRst Rcvd ")) +
           LE;
    if (ContestCaps(job.contestIdx).qtcs)
        out += Key(QStringLiteral("QtcOrder")) +
               QStringLiteral("Date Time Band Mode Call QTCn Qtim Qcal Qinf") + LE;
    out += QStringLiteral("EndHeader") + LE + LE + QStringLiteral("QsoList") + LE;
    DBModul::LogRow row;
    while (rows.Next(row))
        out += HfQsoLine(row, job.contestIdx) + LE;
    if (!Finished(rows, r))
        return r;
    out += QStringLiteral("EndQsoList") + LE;
    if (ContestCaps(job.contestIdx).qtcs) {
        // The QSO list already stands in r.text, so a failed QTC read clears it and the caller
        // gets the error without a partial file. If the received block fails, the sent one is not
        // tried.
        if (!QtcBlock(db, QStringLiteral("RX"), QStringLiteral("Rcvd"), out, &r.error) ||
            !QtcBlock(db, QStringLiteral("TX"), QStringLiteral("Sent"), out, &r.error))
            r.text.clear();
    }
    return r;
}

QString StfBandFileName(const QString &chosen, const QString &label) {
    return chosen + QLatin1Char('_') + label + QStringLiteral(".stf");
}

bool StfVhfFiles(fw::Database &db, const StfJob &job, std::vector<StfBandFile> &files, QString *error,
                 QString *note) {
    // The result is complete only when true is returned: a read failure at a later band leaves the
    // files of the earlier ones in the list. error must point to a string, note may be null.
    files.clear();
    QStringList unnumbered; // the QSOs stored without their sent serial
    int unnumberedCount = 0;
    int b = 0;
    for (const VhfBand &band : kVhfBands) {
        // Counted for bands without QSOs too, so the category number stays tied to the band and
        // not to the number of files.
        ++b;
        DBModul::LogRowReader rows;
        if (!rows.OpenBand(db, QLatin1String(band.word))) {
            *error = ReadFailure(rows.Error());
            return false;
        }
        QString lines;
        std::int64_t count = 0, points = 0;
        DBModul::LogRow r;
        while (rows.Next(r)) {
            ++count;
            points += r.points;
            const QString datetime = OneLine(r.datetime), numtx = OneLine(r.numtx), numrx = OneLine(r.numrx);
            QStringList missing;
            // Called for its list of missing parts; the returned value is not used. Where the
            // serial is missing, its column stays blank, so the first piece of numtx is not passed
            // off as one.
            StoredSent(SentForm::SerialAndLocator, numtx, &missing);
            const bool serial = !missing.contains(QStringLiteral("serial"));
            // Counts each such QSO but names the first five; with eight of them the note ends in
            // "and 3 more".
            if (!serial && ++unnumberedCount <= 5)
                unnumbered << OneLine(r.callsign) + QLatin1Char(' ') + datetime;
            lines += DateField(datetime) + QLatin1Char(' ') + TimeField(datetime) + QLatin1Char(' ') +
                     FillRight(OneLine(r.callsign), 13) + QLatin1Char(' ') +
                     FillLeft(QString::number(r.rsttx), 3) + QLatin1Char(' ') +
                     FillLeft(serial ? Piece(numtx, 0) : QString(), 4) + QLatin1Char(' ') +
                     FillLeft(QString::number(r.rstrx), 3) + QLatin1Char(' ') + FillLeft(Piece(numrx, 0), 4) +
                     QLatin1Char(' ') + Piece(numrx, 1) + FillLeft(QString::number(r.points), 6) + LE;
        }
        if (rows.Failed()) {
            *error = ReadFailure(rows.Error());
            return false;
        }
        if (count == 0)
            continue;
        // A copy for each band, so the changes to elements 2, 8, 10 and 12 do not carry over into
        // the next file.
        std::array<QString, kStfRows> values = job.header.value;
        // Two numbers for each band, the even one when categoryIndex is 1. 70cm is the second
        // band, so it gets 2 * 2 - 1 = 3 or 4, and element 2 begins "03 432 MHz" or "04 432 MHz".
        const int category = 2 * b - 1 + (job.header.categoryIndex == 1 ? 1 : 0);
        values[2] = QStringLiteral("%1 %2 %3")
                        .arg(category, 2, 10, QLatin1Char('0'))
                        .arg(QLatin1String(band.label), job.header.value[2]);
        values[8] = QString::number(count);
        // The claimed points of the band: the sum of its QSO points, as the score adds them.
        values[10] = values[12] = QString::number(points);
        StfBandFile f{QLatin1String(band.word), QLatin1String(band.label), QString()};
        Opening(f.text, job);
        HeaderRows(f.text, job.header, values);
        f.text += Key(QStringLiteral("QsoOrder")) +
                  QStringLiteral("Date Time Call SRst Sent RRst Rcvd Rcvd2 Pts") + LE +
                  QStringLiteral("EndHeader") + LE + LE + QStringLiteral("QsoList") + LE + lines +
                  QStringLiteral("EndQsoList") + LE;
        files.push_back(std::move(f));
    }
    if (note && unnumberedCount > 0) {
        *note = (unnumberedCount == 1
                     ? QStringLiteral("1 QSO is written without its sent serial (the log holds none): ")
                     : QStringLiteral("%1 QSOs are written without their sent serial (the log holds none): ")
                           .arg(unnumberedCount)) +
                unnumbered.join(QStringLiteral(", "));
        if (unnumberedCount > unnumbered.size())
            *note += QStringLiteral(" and %1 more").arg(unnumberedCount - unnumbered.size());
    }
    return true;
}

QStringList StfContestNames(int contestIdx) {
    return Texts(ContestCaps(contestIdx).stf.contests);
}

QStringList StfCategories(int contestIdx) {
    return Texts(ContestCaps(contestIdx).stf.categories);
}

// The first rule that applies decides: no contest names give -1, a contest not split by mode has
// its fixed choice, then the main mode of the log counts, and last the given modeIndex if it is 0
// to 2. With no main mode found, modeIndex 2 gives 2 and modeIndex 3 gives -1.
int StfContestChoice(int contestIdx, const LogModes &log, int modeIndex) {
    if (StfContestNames(contestIdx).isEmpty())
        return -1;
    if (!ContestCaps(contestIdx).stf.byMode)
        return ContestCaps(contestIdx).stf.choice;
    if (const int main = MainModeOfLog(log, modeIndex); main >= 0)
        return main;
    return modeIndex >= 0 && modeIndex < 3 ? modeIndex : -1;
}

std::vector<StfFieldDefault> StfFieldDefaults(const ExportSource &s) {
    const ContestType &c = ContestCaps(s.contestIdx);
    if (c.stf.contests.empty())
        return {};
    std::vector<StfFieldDefault> d{{1, s.myCall, false}};
    const QString score = QString::number(s.totalPoints);
    const QString careless = QStringLiteral("Don't care about it");
    // The VHF test comes first, so such a contest takes these defaults even if it has a score
    // line. StfVhfFiles later puts each band's own count and points into elements 8, 10 and 12. A
    // contest with neither property gets the call alone.
    if (c.vhfBands) {
        d.push_back({8, careless, true});
        d.push_back({9, s.myLocator, false});
        d.push_back({10, careless, true});
        d.push_back({11, QString(), true});
        d.push_back({12, score, true});
    } else if (c.scoreLine) {
        // Row 11 is the totals row that the summary sheet prints as well.
        d.push_back({8, s.statistics.Cell(11, 5), false});
        d.push_back(c.qtcs ? StfFieldDefault{9, s.statistics.Cell(10, 2), false}
                           : StfFieldDefault{9, QString(), true});
        d.push_back({10, QString::number(s.claimedPoints), false});
        d.push_back({11, QString::number(s.claimedMultipliers), false});
        d.push_back({12, score, false});
    }
    return d;
}

} // namespace tarvik::logio
