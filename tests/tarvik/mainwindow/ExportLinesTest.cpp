// Every export writes each value within its line, whatever the log holds: a WAEDC log of an
// older build whose QSOs and QTC lines carry line ends, tabs and other control characters in
// their values (a received exchange that reads as a Cabrillo QSO line among them) goes out
// through Log > Export in every format; each file has one line per QSO (and QTC), no control
// character inside a line, and the ADIF file reads back as the same number of QSOs.
#include "tests/tarvik/mainwindow/LogFileDialogs.h"
#include "tests/tarvik/mainwindow/SaveWindowSupport.h"

#include "tarvik/windows/WinSTF.h"

#include <QStringList>

using namespace tarvik;

namespace {

class ExportLines : public wintest::SaveWindow {
protected:
    QTemporaryDir out;
};

// A control character or a line or paragraph separator inside a line.
bool BreaksALine(const QString &line) {
    for (const QChar c : line) {
        const char16_t u = c.unicode();
        if (u < 0x20 || (u >= 0x7f && u <= 0x9f) || u == 0x2028 || u == 0x2029)
            return true;
    }
    return false;
}

constexpr int kStf = 6; // the export dialog's row for STF in a WAEDC log

const QString kForged = "001\r\nQSO: 14000 CW 2024-05-01 1201 QQ0XYZ 599 001 K1FAKE 599 002";

TEST_F(ExportLines, EveryExportWritesEachValueWithinItsLine) {
    OpenLog(5);
    w->State().own.MyCall = "QX1AA";
    struct Row {
        QString call, numrx, numtx, op, note, trcvr, qrgrx, dxcc, cnt;
    };
    const std::vector<Row> rows = {
        {"W1AW", "001", "001", "", "", "Run", "14025", "W", "NA"},
        {"K2ABC", kForged, "002\u2028X", "O\x1bP", "one\ntwo\u2029three", "Run\rA", "14025\n", "W", "NA"},
        {"QQ1\nABC", "\t003\x0b", "003", "", QString(QChar(0x85)), "Run", "14030", "W\n", "NA\x7f"},
    };
    int minute = 0;
    for (const Row &r : rows)
        ASSERT_TRUE(DBModul::DBase->SQLExecute(
            "INSERT INTO logbook (datetime, callsign, band, mode, rsttx, rstrx, numtx, numrx, qrgrx, dxcc, "
            "cnt, "
            "trcvr, op, note, doub, points, m1, m2, qtc) VALUES (?1, ?2, '20m', 'CW', 599, 599, ?3, ?4, ?5, "
            "?6, "
            "?7, ?8, ?9, ?10, '', 1, '', '', '')",
            {QString("2024-08-10 12:%1:00").arg(minute++, 2, 10, QChar('0')), r.call, r.numtx, r.numrx,
             r.qrgrx, r.dxcc, r.cnt, r.trcvr, r.op, r.note}));
    ASSERT_TRUE(DBModul::DBase->SQLExecute(
        "INSERT INTO qtc (datetime, callsign, band, mode, qtcnumber, time, dxcall, num, points, trx) VALUES "
        "('2024-08-10 12:10:00', 'W1AW', '20m', 'CW', '1/1\n', '1200\r\n', 'QQ9\nZZ', '001\tX', 1, 'RX')"));
    const int qsos = static_cast<int>(rows.size());

    struct Format {
        const char *what;
        int format;
        const char *lineEnd;
        bool qtcList; // the check reads the text export's QTC list
        // The lines that stand for QSOs (and QTCs), and how many there must be.
        std::function<bool(const QString &)> record;
        int records;
    };
    const auto starts = [](const char *text) {
        return [text](const QString &line) { return line.startsWith(text); };
    };
    const Format formats[] = {
        {"text file", wintest::kTextFile, "\r\n", false, [](const QString &) { return true; }, qsos},
        {"QTC list", wintest::kTextFile, "\r\n", true, [](const QString &) { return true; }, 1},
        {"CSV", wintest::kCsv, "\r\n", false, [](const QString &) { return true; }, 1 + qsos},
        {"QSL list", wintest::kQslList, "\r\n", false, [](const QString &) { return true; }, 1 + qsos},
        {"Cabrillo QSO lines", wintest::kCabrillo, "\r\n", false, starts("QSO:"), qsos},
        {"Cabrillo QTC lines", wintest::kCabrillo, "\r\n", false, starts("QTC:"), 1},
        {"log search", wintest::kLogSearch, "\n", false, [](const QString &) { return true; }, qsos},
        {"STF", kStf, "\r\n", false, starts("2024"), qsos + 1},
        {"ADIF", wintest::kAdif, "\r\n", false, starts("<rst_sent:"), qsos},
    };
    const QString adif = out.filePath("export.adi"), qtcList = out.filePath("qtcs.txt");
    for (const Format &f : formats) {
        SCOPED_TRACE(f.what);
        const QString path =
            f.format == wintest::kAdif ? adif : out.filePath(QString("export%1.txt").arg(f.format));
        if (f.format == wintest::kCabrillo) {
            wintest::ExportThroughDialog(*w, f.format, path, [](WinCabrillo &) {});
        } else if (f.format == kStf) {
            wintest::ExportThroughForm(*w, f.format, path, [path](fw::Window &win) {
                auto *stf = dynamic_cast<WinSTF *>(&win);
                ASSERT_NE(stf, nullptr);
                fw::DialogScript::PushFile(path);
                stf->PushSave->Push();
            });
        } else if (f.format == wintest::kTextFile) { // and the QTC list beside it
            fw::DialogScript::PushAction([&](fw::Window &win) {
                auto *dialog = dynamic_cast<WinExport *>(&win);
                ASSERT_NE(dialog, nullptr);
                dialog->PopSaveAs->SetListIndex(f.format);
                fw::DialogScript::PushFile(path);
                fw::DialogScript::PushFile(qtcList);
                dialog->PushSave->Push();
            });
            EXPECT_TRUE(w->_LogExport_Action());
        } else {
            wintest::ExportThroughDialog(*w, f.format, path);
        }
        const QString text = QString::fromUtf8(wintest::FileBytes(f.qtcList ? qtcList : path));
        ASSERT_TRUE(text.endsWith(f.lineEnd)) << text.toStdString();
        QStringList lines = text.split(f.lineEnd);
        lines.removeLast();
        int records = 0;
        for (const QString &line : lines) {
            EXPECT_FALSE(BreaksALine(line)) << line.toStdString();
            records += f.record(line) ? 1 : 0;
        }
        EXPECT_EQ(records, f.records) << text.toStdString();
    }

    // The ADIF file reads back: the QSO whose call holds a line end is no call any more, and the
    // forged exchange, now words on one line, is longer than an exchange: both are named.
    EXPECT_TRUE(QString::fromUtf8(wintest::FileBytes(adif)).contains("<srx_string:64>001  QSO: 14000 CW"));
    OpenLog(5);
    wintest::ImportThroughDialog(*w, adif);
    const QString report = fw::DialogScript::Last().text;
    EXPECT_TRUE(
        report.startsWith("1 QSO imported, 1 unreadable record skipped, 1 QSO the contest cannot hold"))
        << report.toStdString();
    EXPECT_TRUE(report.contains("Record 2: Exchange is longer than 40 characters")) << report.toStdString();
    EXPECT_EQ(Column("callsign"), QStringList{"W1AW"});
}

} // namespace
