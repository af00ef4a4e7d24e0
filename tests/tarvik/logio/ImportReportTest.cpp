// The import's report: a box of a bounded number of bounded lines however many records were
// refused, and, where it cannot name them all, the whole list of them, one line per record in
// the order of the file, checked against the model of the file that was written.
#include "tests/tarvik/logio/LogioTestSupport.h"

#include "tarvik/logio/LogImport.h"

#include <map>
#include <random>

using namespace tarvik::logio;

namespace importreport {

class ImportReport : public logiotest::CountryLogTest {};

// The ways a record of the file is refused, and the report's words for each.
struct Bad {
    const char *reason;
    QByteArray record; // what replaces the record's mode field ("%1": a number of the record)
};

const Bad kBad[] = {
    {"no mode", ""},
    {"unknown mode XYZ%1", "<MODE:%2>XYZ%1"},
    {"a field length runs into the next field", "<MODE:3>C<NOTES:1>x"},
};

QByteArray Record(int i, const QByteArray &mode) {
    const QByteArray call = "QA" + QByteArray::number(i) + "X";
    const QByteArray time = QByteArray::number(i / 60 % 24).rightJustified(2, '0') +
                            QByteArray::number(i % 60).rightJustified(2, '0');
    return "<CALL:" + QByteArray::number(call.size()) + ">" + call + "<QSO_DATE:8>2015" +
           QByteArray::number(101 + i / 1440 % 28).rightJustified(4, '0') + "<TIME_ON:4>" + time +
           "<BAND:3>20M" + mode + "<EOR>\n";
}

// A file of `count` records, each refused with the chance `bad` (for one of kBad's reasons);
// the lines the whole list is to hold.
struct Written {
    QByteArray bytes;
    std::map<int, QString> refused; // by record
    QStringList Refused() const {
        QStringList out;
        for (const auto &[record, line] : refused)
            out << line;
        return out;
    }
};

Written Write(int count, double bad, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> chance(0, 1);
    Written w;
    w.bytes = "<EOH>\n";
    for (int i = 1; i <= count; ++i) {
        if (chance(rng) >= bad) {
            w.bytes += Record(i, "<MODE:2>CW");
            continue;
        }
        const Bad &b = kBad[rng() % std::size(kBad)];
        const QByteArray n = QByteArray::number(i);
        QByteArray mode = b.record;
        mode.replace("%1", n).replace("%2", QByteArray::number(3 + n.size()));
        w.bytes += Record(i, mode);
        w.refused[i] = QStringLiteral("Record %1: ").arg(i) +
                       QString::fromLatin1(b.reason).replace("%1", QString::number(i));
    }
    return w;
}

} // namespace importreport

using namespace importreport;

TEST_F(ImportReport, TheBoxStaysSmallAndTheListNamesEveryRecord) {
    const struct {
        const char *what;
        int records;
        double bad;
        bool listed; // the box cannot name them all
    } cases[] = {
        {"1 % of 20000 refused", 20000, 0.01, true},
        {"50000 refused", 50000, 1.0, true},
        {"a few, one of each reason", 12, 0.25, false},
        {"none refused", 50, 0, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Open(tarvik::kUnsupported, QString());
        const Written file = Write(c.records, c.bad, 7);
        ImportSettings s;
        s.contestIdx = tarvik::kUnsupported;
        const ImportOutcome o = ImportAdif(db, file.bytes, s);
        ASSERT_EQ(o.refused, int(file.refused.size()));
        EXPECT_EQ(o.stored, c.records - o.refused);

        const QString report = o.Report(QStringLiteral("Sent to the LAN partners."));
        const QStringList lines = report.split(QLatin1Char('\n'));
        EXPECT_TRUE(report.startsWith(o.Summary() + "\nSent to the LAN partners.")) << report.toStdString();
        EXPECT_LE(lines.size(), 13) << report.toStdString();
        for (const QString &line : lines)
            EXPECT_LE(line.size(), 161) << line.toStdString();

        const QString list = o.WholeList();
        if (c.listed) {
            EXPECT_EQ(list.split(QLatin1Char('\n')), file.Refused());
        } else {
            EXPECT_TRUE(list.isEmpty()) << list.left(500).toStdString();
            // The box names each of them itself.
            for (const QString &refused : file.Refused())
                EXPECT_TRUE(report.contains(refused)) << refused.toStdString() << "\n"
                                                      << report.toStdString();
        }
        db.Close();
    }
}

// QSOs the log refuses to store are in the list too, each with its record and its call, in
// the order of the file among the records refused as they were read.
TEST_F(ImportReport, QsosTheLogRefusesAreListedWithTheirRecords) {
    Open(tarvik::kUnsupported, QString());
    ASSERT_TRUE(db.SQLExecute("CREATE TRIGGER refuse BEFORE INSERT ON logbook WHEN NEW.callsign LIKE 'QA%7X' "
                              "BEGIN SELECT RAISE(ABORT, 'refused here'); END"));
    const Written file = Write(100, 0.1, 3);
    ImportSettings s;
    s.contestIdx = tarvik::kUnsupported;
    s.batchSize = 16;
    const ImportOutcome o = ImportAdif(db, file.bytes, s);
    QStringList want;
    int failed = 0;
    for (int i = 1; i <= 100; ++i) {
        if (file.refused.count(i)) {
            want << file.refused.at(i);
        } else if (i % 10 == 7) {
            want << QStringLiteral("Record %1, QA%1X 2015-01-01 %2:%3:00: refused here")
                        .arg(i)
                        .arg(i / 60, 2, 10, QLatin1Char('0'))
                        .arg(i % 60, 2, 10, QLatin1Char('0'));
            ++failed;
        }
    }
    ASSERT_GT(failed, 3);
    EXPECT_EQ(o.failed, failed);
    EXPECT_EQ(o.WholeList().split(QLatin1Char('\n')), want);
}
