/*
 * Drives the program through its own widgets and scripted dialog answers and gathers the outcome
 * as text lines. A HarnessContest from the corpus goes to one of three runs, which save its
 * definition if it has one, start on a new log, type and edit the QSOs, and import or export. The
 * steps report through Say into `dump`, and TypeQso also fills `typedRecords`, from which an ADIF
 * file can be built. Rows are read from the one open log behind DBModul, so each run reads them
 * before it releases the window, closes the log and shuts the plugin down, in that order.
 */
#pragma once
// The exchange paths' harness: a log per contest (the built-in ones, shipped definitions and
// definitions saved by Ruleforge), the same inputs typed with the keys of the entry line and
// Return, changed on the edit page, brought in by Log > Import (ADIF and another log), then
// written by the Cabrillo export. What each step said and stored goes into a dump of lines.
#include "tests/tarvik/mainwindow/LogFileDialogs.h"
#include "tests/tarvik/mainwindow/StartupTestSupport.h"

#include "ruleforge/WinMain.h"

#include "tarvik/logdb/LogRows.h"

#include "framework/core/EventLoop.h"

#include <QFile>
#include <QRegularExpression>
#include <QtTest/QTest>

namespace wintest {

using namespace tarvik;

namespace {

// One QSO as typed: the call, Tab (or Space), the exchange (a blank is the Space key), Return.
struct HarnessQso {
    const char *call;
    // An empty exchange types nothing, so Return is pressed on whatever the entry line has filled
    // in by itself.
    const char *exchange;
    int mode = 0;       // the mode popup's row: 0 CW, 1 RTTY, 2 SSB
    int band = 4;       // the band popup's row: 4 20 m
    bool space = false; // Space after the call instead of Tab
};

// A QSO typed as an ADIF record carries it: its band and mode as the entry line had them.
struct TypedRecord {
    QString call, band, mode, exchange;
};

// The received exchange of a stored QSO changed on the edit page.
struct HarnessEdit {
    const char *call;
    const char *numrx;
    const char *numtx = nullptr; // nullptr: left as it is
};

// The corpus fills this type by position, so a new member belongs at the end with a default value.
// Put in the middle, it would shift the values of the entries behind it.
struct HarnessContest {
    const char *name;
    // A built-in contest's constant, or kDefinitionFile when the rules come from a definition file
    // named in `info`.
    int contest;
    // The rows handed to the new log as its set-up. What MyInfo_1 to MyInfo_3 hold depends on the
    // contest: in CQ WW the second is the zone, in WPX the continent.
    Rows info;
    int notes = 0;
    std::function<void(ruleforge::WinMain &)> definition; // saved by Ruleforge as `name`.plist
    std::vector<HarnessQso> typed;
    std::vector<HarnessEdit> edits;
    // Picks 2 m instead of 20 m for the files to be imported. Whether a Cabrillo file is written
    // does not depend on this but on the contest's own capabilities.
    bool vhf = false;
    // Lets a shared list such as DefinitionTyping, whose QSOs default to row 4, serve a contest on
    // another band: DARC 10m puts all of its QSOs on row 8.
    int band = -1; // the band popup's row for every QSO (-1: each QSO's own)
};

// ADIF gives the length in front of the value, and it must count bytes, not characters. Text
// therefore has to be encoded before it comes here. "12 ny" as srx_string becomes <srx_string:5>12
// ny.
QByteArray AdifField(const char *name, const QByteArray &value) {
    return "<" + QByteArray(name) + ":" + QByteArray::number(value.size()) + ">" + value;
}

// Records of other loggers: a serial alone without a sent one, exchange strings in small
// letters, ADIF's own fields of the zones, the state, the class and section, the locator.
QByteArray AdifRecords(bool vhf) {
    const QByteArray band = vhf ? "2m" : "20m";
    struct Rec {
        const char *call, *mode;
        std::vector<std::pair<const char *, QByteArray>> fields;
    };
    const Rec recs[] = {
        {"DL1XYZ", "CW", {{"srx", "1234"}}},
        {"K1IMP", "CW", {{"srx_string", "12 ny"}, {"stx_string", "7"}}},
        {"K2IMP", "CW", {{"srx", "5"}, {"state", "NJ"}}},
        {"JA1IMP", "CW", {{"cqz", "25"}, {"ituz", "45"}}},
        {"K3IMP", "RTTY", {{"srx_string", "599 05 ma"}}},
        {"DL2IMP", "CW", {{"srx", "3"}, {"gridsquare", "JO51AA"}}},
        {"K4IMP", "CW", {{"class", "2A"}, {"arrl_sect", "EPA"}}},
        {"G3IMP", "CW", {{"stx", "7"}, {"srx", "8"}}},
        {"VE3IMP", "CW", {{"srx_string", "2a wpa"}}},
        {"F5IMP", "SSB", {{"srx_string", "59 100"}, {"rst_rcvd", "59"}, {"rst_sent", "59"}}},
    };
    // The word before the first tag is needed: ADIF takes a file that begins with a tag as one
    // without a header.
    QByteArray out = "Harness\n<adif_ver:5>3.1.0<eoh>\n";
    // Counts up before use, so the ten records run from 1201 to 1210 and no two share a time.
    int minute = 0;
    for (const Rec &r : recs) {
        out += AdifField("call", r.call) + AdifField("qso_date", "20251129") +
               AdifField("time_on", "12" + QByteArray::number(++minute).rightJustified(2, '0')) +
               AdifField("band", band) + AdifField("mode", r.mode);
        for (const auto &[name, value] : r.fields)
            out += AdifField(name, value);
        out += "<eor>\n";
    }
    return out;
}

class ExchangeHarness : public StartupTest {
protected:
    QStringList dump;
    // Emptied at the start of a run that types QSOs for a second log, so that records of the
    // contest before do not reach this one's file.
    std::vector<TypedRecord> typedRecords; // the QSOs typed into the open log

    void Say(const QString &line) { dump << line; }

    // The typed QSOs as another logger's ADIF file gives them: the exchange as typed in
    // SRX_STRING, with no report of its own.
    static QByteArray TypedAdif(const std::vector<TypedRecord> &recs) {
        QByteArray out = "Typed\n<adif_ver:5>3.1.0<eoh>\n";
        int minute = 0;
        for (const TypedRecord &r : recs) {
            ++minute;
            // The hour carries over from the minutes: the first record is at 1001, the 59th at
            // 1059 and the 60th at 1100. The times stay valid up to 839 records, after which the
            // hour would reach 24.
            const QByteArray time = QByteArray::number(10 + minute / 60).rightJustified(2, '0') +
                                    QByteArray::number(minute % 60).rightJustified(2, '0');
            out += AdifField("call", r.call.toUtf8()) + AdifField("qso_date", "20251129") +
                   AdifField("time_on", time) + AdifField("band", r.band.toUtf8()) +
                   AdifField("mode", r.mode.toUtf8());
            // A QSO typed without an exchange gets no field at all, rather than one of length
            // zero.
            if (!r.exchange.isEmpty())
                out += AdifField("srx_string", r.exchange.toUtf8());
            out += "<eor>\n";
        }
        return out;
    }

    // Every row of the open log, each as "<prefix> cells".
    void SayRows(const QString &prefix) {
        // Sorting by id gives the rows in the order they were stored, so the dump does not depend
        // on how the database returns them.
        fw::RecordSet rs = DBModul::DBase->SQLSelect("SELECT " + Columns() + " FROM logbook ORDER BY id");
        for (; !rs.AtEOF(); rs.MoveNext())
            Say(prefix + " " + Cells(rs));
    }

    // The corpus of the oracle: each contest's QSOs typed with the keys (and its edits), then
    // the same exchanges imported as another logger's ADIF into a new log of the contest.
    void RunTypedAndImported(const HarnessContest &c, int n) {
        // The number `n` goes into the file name, so several contests run in one test do not
        // overwrite each other's files.
        Say(QString("=== %1").arg(c.name));
        if (c.definition)
            SaveDefinition(c);
        typedRecords.clear();
        {
            WinMain &w = StartOnNewLog(c.contest, c.info, c.notes);
            // Each QSO is copied, because the band override below must not change the corpus
            // entry.
            for (HarnessQso q : c.typed) {
                if (c.band >= 0)
                    q.band = c.band;
                TypeQso(w, q);
            }
            for (const HarnessEdit &e : c.edits)
                EditQso(w, e);
            SayRows("row");
            // The first session is torn down completely before the second starts: the window goes
            // first because it works on the open log, then the log, then the plugin. The inner
            // block ends here too, so its window reference cannot be used afterwards.
            WinMain::ReleaseInstance();
            DBModul::Close();
            Plugin::DeInit();
        }
        const QString adif = Home(QString("typed%1.adi").arg(n));
        QFile f(adif);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(TypedAdif(typedRecords));
        // Closing writes out what the file object still buffers; the import would otherwise read
        // an incomplete file.
        f.close();
        // The second log gets the same contest, station and notes, so differences between "row"
        // and "imported" lines come from the way the QSOs entered.
        WinMain &w = StartOnNewLog(c.contest, c.info, c.notes);
        Import(w, adif, 0);
        SayRows("imported");
        WinMain::ReleaseInstance();
        DBModul::Close();
        Plugin::DeInit();
    }

    // The rows of the open log, each its cells.
    static QStringList Rows() {
        // Inside this class the name of this method hides the list type of the same name that
        // `info` uses.
        QStringList out;
        fw::RecordSet rs = DBModul::DBase->SQLSelect("SELECT " + Columns() + " FROM logbook ORDER BY id");
        for (; !rs.AtEOF(); rs.MoveNext())
            out << Cells(rs);
        return out;
    }

    // A contest's QSOs typed with the keys, the log written by the ADIF export and the file
    // imported into a new log of the contest: the typed rows and the imported ones.
    std::pair<QStringList, QStringList> ExportedAndImported(const HarnessContest &c, int n) {
        // Unlike RunTypedAndImported, the file comes from the program's own export and so includes
        // the edits. The two row lists are returned for the caller to compare and are not put into
        // the dump, although typing and importing still add their lines there.
        if (c.definition)
            SaveDefinition(c);
        typedRecords.clear();
        const QString adif = Home(QString("exported%1.adi").arg(n));
        QStringList typed, imported;
        {
            WinMain &w = StartOnNewLog(c.contest, c.info, c.notes);
            for (HarnessQso q : c.typed) {
                if (c.band >= 0)
                    q.band = c.band;
                TypeQso(w, q);
            }
            for (const HarnessEdit &e : c.edits)
                EditQso(w, e);
            // Taken after the edits, so it matches what the export is about to write, and while
            // the log is still open.
            typed = Rows();
            ExportThroughDialog(w, kAdif, adif);
            WinMain::ReleaseInstance();
            DBModul::Close();
            Plugin::DeInit();
        }
        WinMain &w = StartOnNewLog(c.contest, c.info, c.notes);
        Import(w, adif, 0);
        imported = Rows();
        WinMain::ReleaseInstance();
        DBModul::Close();
        Plugin::DeInit();
        return {typed, imported};
    }

    static ruleforge::WinMain &Ruleforge() { return fw::Instance<ruleforge::WinMain>(); }

    // Needs an entry whose `definition` is set, as calling an empty function object throws; the
    // runs test for it first. It must also come before the log is started, because the log's
    // set-up names the file that is written here.
    void SaveDefinition(const HarnessContest &c) {
        // The window rules are a global setting. They are switched for the Ruleforge window only
        // and set back at the end, before the logger's own window opens.
        plist::SetDefaultWindowRules(plistWindowRules::Ruleforge);
        auto &rf = Ruleforge();
        rf.EditContestName->SetText(c.name);
        c.definition(rf);
        QDir().mkpath(fw::Paths::DataFile("Plugins"));
        // The answer to the file dialog is queued before the save action asks for it. The name has
        // to agree with the PluginFilename row made by DefinitionInfo, for example "Power.plist".
        fw::DialogScript::PushFile(fw::Paths::DataFile(QString("Plugins/%1.plist").arg(c.name)));
        rf._FileSaveas_Action();
        // Marked as saved before it closes, so the window does not count as changed at that point.
        rf.MarkSaved();
        rf.Close();
        fw::DoEvents(0);
        plist::SetDefaultWindowRules(plistWindowRules::Standard);
    }

    // Text typed into the field with the keyboard: a blank is the Space key.
    static void Keys(const QString &text) {
        // A blank is sent as a key press and not as text, so the entry line can react to Space.
        // "599 05 ma" thus goes out as three runs of characters with two Space presses between
        // them.
        for (const QChar ch : text) {
            if (ch == ' ')
                Press(Qt::Key_Space);
            else
                Type(QString(ch));
        }
    }

    // Answers every question a step may put, and says which were put.
    void AnswerQuestions(const std::function<void()> &step) {
        // Forgets the earlier dialogs, so that only those of this step are reported. Four answers
        // are queued in advance because the number of questions is not known; the ones left over
        // are dropped at the end, or they would answer a dialog of a later step.
        fw::DialogScript::ClearShown();
        for (int i = 0; i < 4; ++i)
            fw::DialogScript::Push("OK");
        step();
        for (const auto &r : fw::DialogScript::Shown())
            if (r.kind == "MsgBox" || r.kind == "MessageDialog")
                Say("  asked: " + QString(r.text).replace('\n', ' '));
        fw::DialogScript::Clear();
    }

    // Types one QSO and says whether it was stored or refused. The order follows an operator: band
    // and mode, the call, the key that leaves it, the exchange, then Return.
    void TypeQso(WinMain &w, const HarnessQso &q) {
        EntryPanel &e = w.Entry();
        // Moves the clock on for every QSO, so that consecutive ones do not fall on the same time.
        w.State().times.ServerTimeOffset += 60;
        e.PopBand->SetListIndex(q.band);
        e.PopMode->SetListIndex(q.mode);
        e.EditCall->SetFocus();
        // Selecting everything makes the typed call replace any text still in the field instead of
        // adding to it.
        e.EditCall->SelectAll();
        Type(q.call);
        Press(q.space ? Qt::Key_Space : Qt::Key_Tab);
        Keys(q.exchange);
        // Recorded before Return, so a QSO that the entry line refuses is in the list as well and
        // is offered to the import later. The log made from the file can therefore differ in its
        // number of rows.
        typedRecords.push_back({q.call, e.PopBand->Text(), e.PopMode->Text(), q.exchange});
        // Acceptance is judged by the log itself: exactly one more stored QSO counts as logged. In
        // any other case the status text of the entry line is given as the reason.
        const int before = StoredQsos();
        AnswerQuestions([&] { Press(Qt::Key_Return); });
        const QString what = QString("typed %1 '%2' (%3)").arg(q.call, q.exchange, e.PopMode->Text());
        if (StoredQsos() == before + 1)
            Say(what + " -> " + Newest());
        else
            Say(what + " -> refused: " + w.State().entry.status);
        // The entry line empty for the next.
        e.EditCall->SetFocus();
        e.EditCall->SelectAll();
        Press(Qt::Key_Escape);
        // The fields are emptied directly after Escape as well, so nothing prefilled or refused
        // gets into the next QSO. The locator field is tested first because it may not exist.
        e.EditCall->SetText(QString());
        e.EditNumRX->SetText(QString());
        if (e.EditRxLocator)
            e.EditRxLocator->SetText(QString());
    }

    // Compares the call with column 2 of the list and returns the first match from the top, or -1.
    // Only rows shown in the list can be found.
    static int ListRowOf(WinMain &w, const QString &call) {
        for (int r = 0; r < w.ListLog->ListCount(); ++r)
            if (w.ListLog->Cell(r, 2) == call)
                return r;
        return -1;
    }

    void EditQso(WinMain &w, const HarnessEdit &edit) {
        const int row = ListRowOf(w, edit.call);
        // A QSO that was refused when typed is not there to be edited. That becomes a line of the
        // dump and not a test failure, and the run goes on.
        if (row < 0) {
            Say(QString("edit %1: not in the list").arg(edit.call));
            return;
        }
        w.ListLog->SetListIndex(row);
        w._QSOEdit_Action();
        // Page 1 is the edit page. If it did not open, the fields below must not be filled.
        if (w.PagePanel1->Value() != 1) {
            Say(QString("edit %1: no edit page").arg(edit.call));
            return;
        }
        // An empty `numrx` clears the field, as in the IARU entry for JA1ABC. For the sent number
        // an empty string would do the same, and only nullptr leaves it as it is.
        w.EditEditNumRX->SetText(edit.numrx);
        if (edit.numtx)
            w.EditEditNumTX->SetText(edit.numtx);
        w.EditEditNumRX->SetFocus();
        AnswerQuestions([&] { QTest::keyClick(w.EditEditNumRX, Qt::Key_Return); });
        // The row is read back from the database, so the line shows what was really stored, even
        // if the edit was refused and the page is still open.
        Say(QString("edit %1 '%2'%3 -> %4")
                .arg(edit.call, edit.numrx, edit.numtx ? QString(" sent '%1'").arg(edit.numtx) : QString(),
                     RowOfCall(edit.call)));
        // A refused edit leaves the page open. It is cancelled here, because the next step expects
        // to start from the entry line.
        if (w.PagePanel1->Value() == 1)
            w.PushCancel->Push();
        fw::DoEvents(0);
    }

    static QString Cells(fw::RecordSet &rs) {
        QStringList v;
        for (int i = 0; i < rs.FieldCount(); ++i)
            v << rs.Field(i).StringValue();
        return v.join(" | ");
    }
    // The columns of the log's layout among those the contests derive or keep.
    static QString Columns() {
        // The layout of a log depends on its contest, so the names are checked against the open
        // log, and the same cell position can mean different columns in two contests. The note is
        // listed only where there is no `numrx` column.
        QStringList names;
        for (const char *c : {"callsign", "band", "mode", "rstrx", "rsttx", "dxcc", "cq", "doub", "numtx",
                              "numrx", "m1", "m2", "points", "callarea", "note"})
            if (DBModul::LogHasColumn(*DBModul::DBase, c) &&
                (QString(c) != "note" || !DBModul::LogHasColumn(*DBModul::DBase, "numrx")))
                names << c;
        return names.join(", ");
    }
    static QString Newest() {
        fw::RecordSet rs =
            DBModul::DBase->SQLSelect("SELECT " + Columns() + " FROM logbook ORDER BY id DESC LIMIT 1");
        // An empty log gives an empty string here, while RowOfCall answers "(none)" for a call it
        // cannot find.
        return rs.RecordCount() == 0 ? QString() : Cells(rs);
    }
    static QString RowOfCall(const QString &call) {
        fw::RecordSet rs = DBModul::DBase->SQLSelect(
            "SELECT " + Columns() + " FROM logbook WHERE callsign = ?1 ORDER BY id DESC LIMIT 1", {call});
        return rs.RecordCount() == 0 ? QString("(none)") : Cells(rs);
    }

    // Runs the import dialog from start to end. `kind` is the row of its pop-up: 0 leaves the row
    // it opens with and is used for ADIF, 1 is used for another log.
    void Import(WinMain &w, const QString &path, int kind) {
        QString report;
        // The action is queued first, because the dialog opens only with the menu action further
        // down. It holds references to this call's arguments, so it has to run before Import
        // returns.
        fw::DialogScript::PushAction([&](fw::Window &win) {
            auto *dialog = dynamic_cast<WinImport *>(&win);
            ASSERT_NE(dialog, nullptr);
            if (kind != 0)
                dialog->PopImport->SetListIndex(kind);
            // The file name and the OK for the report are queued before the button is pushed, as
            // the import asks for both while it runs. The action then waits up to a minute for the
            // dialog to disappear.
            fw::DialogScript::PushFile(path);
            fw::DialogScript::Push("OK"); // the run's report
            dialog->PushImport->Push();
            ASSERT_TRUE(
                testsupport::PumpUntil([] { return fw::InstanceIfOpen<WinImport>() == nullptr; }, 60000));
        });
        fw::DialogScript::ClearShown();
        w._LogImport_Action();
        for (const auto &r : fw::DialogScript::Shown())
            if (r.kind == "MsgBox" || r.kind == "MessageDialog")
                Say("  import said: " + QString(r.text).replace('\n', " / "));
        fw::DialogScript::Clear();
    }

    // Another log of the contest with two QSOs, one in a mode the logger does not know.
    QString OtherLog(const HarnessContest &c, int n) {
        // The file is filled through a connection of its own, so the log open in the window stays
        // the current one.
        const QString path = MakeLog(QString("other%1.rsd").arg(n), c.contest, c.info);
        fw::Database db(path);
        EXPECT_TRUE(db.Connect());
        // Contests without a received exchange have no `numrx` column, and an INSERT that names it
        // would fail there. Those get the shorter statement.
        const bool exchange = DBModul::LogHasColumn(db, "numrx");
        const char *band = c.vhf ? "2m" : "20m";
        // The first letter of the mode sets the minute: CW gives 13:01 and XYZZY 13:02. The
        // exchanges 15 and 16 are stored only where the layout has the column.
        for (const auto &[call, mode, rx] : {std::tuple{"OH1OTH", "CW", "15"}, {"OH2OTH", "XYZZY", "16"}}) {
            if (exchange)
                EXPECT_TRUE(db.SQLExecute(
                    "INSERT INTO logbook (datetime, callsign, band, mode, rstrx, rsttx, "
                    "numtx, numrx, trcvr) VALUES (?1, ?2, ?3, ?4, 599, 599, '001', ?5, "
                    "'Other')",
                    {QString("2025-11-29 13:0%1:00").arg(mode[0] == 'C' ? 1 : 2), call, band, mode, rx}));
            else
                EXPECT_TRUE(db.SQLExecute(
                    "INSERT INTO logbook (datetime, callsign, band, mode, rstrx, rsttx, "
                    "trcvr) VALUES (?1, ?2, ?3, ?4, 599, 599, 'Other')",
                    {QString("2025-11-29 13:0%1:00").arg(mode[0] == 'C' ? 1 : 2), call, band, mode}));
        }
        // Closed before the path is handed on, so the import does not meet a second open
        // connection to the file.
        db.Close();
        return path;
    }

    void Cabrillo(WinMain &w, const QString &path) {
        fw::DialogScript::ClearShown();
        // A box the export shows at its end (what the file lacks) is said, not answered.
        fw::DialogScript::SetFailureHook([](const QString &) {});
        ExportThroughDialog(w, kCabrillo, path, [](WinCabrillo &) {});
        // The hook applies to all dialogs, so the one that reports a failure is put back right
        // after the export. Without this, an unexpected dialog in a later step would pass
        // unnoticed.
        fw::DialogScript::SetFailureHook([](const QString &msg) { ADD_FAILURE() << msg.toStdString(); });
        for (const auto &r : fw::DialogScript::Shown())
            if (r.kind == "MsgBox" || r.kind == "MessageDialog")
                Say("  cabrillo said: " + QString(r.text).replace('\n', " / "));
        QFile f(path);
        // If the export wrote no file, the text of the last dialog is given as the reason. The
        // script is cleared on this way out as well, so nothing stays queued for the next contest.
        if (!f.open(QIODevice::ReadOnly)) {
            Say("cabrillo: no file (" + fw::DialogScript::Last().text + ")");
            fw::DialogScript::Clear();
            return;
        }
        // The QSO lines without their date and time.
        static const QRegularExpression when(QStringLiteral("\\d{4}-\\d\\d-\\d\\d \\d{4}"));
        // Only QSO lines and those beginning with X- are kept, so the header does not reach the
        // dump. The time is replaced by fixed words because it depends on when the QSO was typed:
        // "2025-11-29 1201" becomes "DATE TIME". The file is split at CR LF, the line ends it is
        // expected to have.
        for (const QString &line : QString::fromUtf8(f.readAll()).split("\r\n"))
            if (line.startsWith("QSO:") || line.startsWith("X-QSO:") || line.startsWith("X-"))
                Say("cabrillo " + QString(line).replace(when, "DATE TIME"));
        fw::DialogScript::Clear();
    }

    // The full course for one contest in one log: typing, edits, the ADIF records, the other log,
    // then the rows, the Cabrillo lines and the score. The rows are read after both imports, so
    // they show typed and imported QSOs together.
    void Run(const HarnessContest &c, int n) {
        Say(QString("=== %1").arg(c.name));
        if (c.definition)
            SaveDefinition(c);
        WinMain &w = StartOnNewLog(c.contest, c.info, c.notes);
        for (HarnessQso q : c.typed) {
            if (c.band >= 0)
                q.band = c.band;
            TypeQso(w, q);
        }
        for (const HarnessEdit &e : c.edits)
            EditQso(w, e);
        const QString adif = Home(QString("in%1.adi").arg(n));
        QFile f(adif);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(AdifRecords(c.vhf));
        f.close();
        Import(w, adif, 0);
        Import(w, OtherLog(c, n), 1);
        fw::RecordSet rs = DBModul::DBase->SQLSelect("SELECT " + Columns() + " FROM logbook ORDER BY id");
        for (; !rs.AtEOF(); rs.MoveNext())
            Say("row " + Cells(rs));
        // Contests on the VHF bands are left out of the Cabrillo export.
        if (!ContestCaps(c.contest).vhfBands)
            Cabrillo(w, Home(QString("out%1.log").arg(n)));
        // The score is read from the window's label, so this has to come before the window is
        // released.
        Say("score " + w.StaticTotal->Text());
        WinMain::ReleaseInstance();
        DBModul::Close();
        Plugin::DeInit();
    }
};

const Rows kWwStation{{"MyInfo_1", "DL"}, {"MyInfo_2", "14"}, {"MyInfo_3", "Eu"}};
const Rows kDefinitionStation{{"MyInfo_1", "DL"}, {"MyInfo_2", "Eu"}};

Rows DefinitionInfo(const char *name, const char *fixed = nullptr) {
    // Works on a copy, so the shared station rows stay unchanged. `name` must be the name of the
    // corpus entry, since SaveDefinition makes the file name from that. The fixed text to be sent,
    // such as "JOE NY", is added only if one is given.
    Rows r = kDefinitionStation;
    r << DBModul::PrefsRow("ContestName", name)
      << DBModul::PrefsRow("PluginFilename", QString(name) + ".plist");
    if (fixed)
        r << DBModul::PrefsRow("Fixed_Number", fixed);
    return r;
}

// What every definition is typed: serials, texts, reports before them and glued to them.
std::vector<HarnessQso> DefinitionTyping() {
    // Twenty different calls, so no QSO is a dupe of another within the list. Each definition
    // meets the same inputs, which suit some and not others: "12" has no text, "ny" has no serial,
    // and "5nn25" has to be split into report and 25. The last one is in SSB with the two-digit
    // report 59.
    return {{"K1AA", "599 12 ny"}, {"K1AB", "12 ny"},       {"K1AC", "599 mid"},  {"K1AD", "5nn ham"},
            {"K1AE", "599 ted"},   {"K1AF", "599 ted oh"},  {"K1AG", "tim"},      {"K1AH", "599tx"},
            {"K1AI", "5nntx"},     {"K1AJ", "5nn25"},       {"K1AK", "5nn12 ct"}, {"K1AL", "ny"},
            {"K1AM", "12"},        {"K1AN", "100"},         {"K1AO", "599kw"},    {"VE3AA", "7 on /p"},
            {"DL2AA", "jo31ab"},   {"DL2AB", "599 14 b01"}, {"K1AP", ""},         {"K1AQ", "59 ny", 2}};
}

// The QSOs and more.
std::vector<HarnessQso> With(std::vector<HarnessQso> qsos, const std::vector<HarnessQso> &more) {
    // The first list is taken by value, so the extra QSOs go into this function's own copy.
    qsos.insert(qsos.end(), more.begin(), more.end());
    return qsos;
}

// Built anew on each call. The name is the heading in the dump, and for entries with a builder
// function it is also the contest and file name, so it has to match the one given to
// DefinitionInfo. Each edit should name a call from the same entry; a call that was refused only
// gives a "not in the list" line.
inline std::vector<HarnessContest> HarnessCorpus() {
    return {
        {"DX pedition",
         kDXpedition,
         {},
         0,
         {},
         {{"K1ABC", "hello there"}, {"JA1ABC", ""}},
         {{"K1ABC", "edited"}}},
        {"CQ WW",
         kWWDX,
         kWwStation,
         0,
         {},
         {{"VE3ABC", "599 4"},
          {"JH1XYZ", "5nn25"},
          {"VE3EJ", "4 /p"},
          {"W1AW", ""},
          {"DL2ABC", "14"},
          {"G3ABC", "14"},
          {"K1ABC", "45"},
          {"K1ABC", "599 05 ma"},
          {"W2ABC", "59 5", 2}},
         {{"W1AW", "4"}, {"G3ABC", "0"}}},
        {"CQ WW RTTY",
         kWWDX,
         kWwStation,
         0,
         {},
         {{"K1ABC", "599 05 ma", 1},
          {"VE3ABC", "599 04 on", 1},
          {"DL2ABC", "14", 1},
          {"G3ABC", "14", 1},
          {"JA1ABC", "25", 1},
          {"W1XYZ", "5", 1},
          {"K2ABC", "05 xx", 1},
          {"KH6ABC", "31", 1},
          {"W3ABC", "5 ny", 0}},
         {{"W1XYZ", "05 ct"}}},
        {"Field Day",
         kFieldDay,
         {{"MyInfo_1", "2A EPA"}, {"MyInfo_2", "1"}},
         0,
         {},
         {{"K1ABC", "2a epa"}, {"K2ABC", "1d dx"}, {"K3ABC", "5A"}, {"K4ABC", "599 3a wpa"}},
         {{"K1ABC", "3a wpa"}}},
        {"IARU",
         kIARU,
         {{"MyInfo_1", "28"}, {"MyInfo_2", "28"}, {"MyInfo_3", "Eu"}},
         0,
         {},
         {{"K1ABC", "8"}, {"DA0HQ", "darc"}, {"JA1ABC", ""}, {"K2ABC", "599 45"}},
         {{"JA1ABC", ""}, {"K1ABC", "7"}}},
        {"WAG in Germany",
         kWAG,
         {{"MyInfo_1", "DL"}, {"MyInfo_2", "B01"}},
         0,
         {},
         {{"DL2ABC", "p03"}, {"K1ABC", "5"}, {"G3ABC", "599 12"}, {"DK3AB", "599 b01"}, {"DL3DOK", "25aj"}},
         {{"K1ABC", "7"}}},
        {"WAG abroad",
         kWAG,
         {{"MyInfo_1", "F"}},
         0,
         {},
         {{"DL2ABC", "b01"}, {"DK3AB", "5nn p03"}, {"K1ABC", ""}, {"DL4DOK", "599 25aj"}},
         {{"DL2ABC", "c02"}}},
        {"WAEDC",
         kWAEDC,
         {{"MyInfo_1", "Eu"}},
         0,
         {},
         {{"K1ABC", "5"}, {"JA1ABC", "599 123"}, {"UA9ABC", "12a"}, {"VK2ABC", "0012"}},
         {{"K1ABC", "6"}}},
        {"WPX",
         kWPX,
         {{"MyInfo_1", "DL"}, {"MyInfo_2", "Eu"}},
         0,
         {},
         {{"K1ABC", "5"},
          {"JA1ABC", "599 12"},
          {"PY2ABC", "1234"},
          {"G3ABC", ""},
          {"F5ABC", "5nn7"},
          {"K2ABC", "5nn10", 0, 4, true}},
         {{"K1ABC", "7"}, {"JA1ABC", "012", "5"}}},
        {"ARRL DX, DX side",
         kARRLDXSide,
         {{"MyInfo_1", "100"}},
         0,
         {},
         {{"K1ABC", "ma"},
          {"VE3ABC", "599 on"},
          {"W6ABC", "xx"},
          {"JA1ABC", ""},
          {"W7ABC", "599tx"},
          {"VO1AA", "", 0, 4, true},
          {"VY2AA", "", 0, 4, true},
          {"VO2AA", "", 0, 4, true},
          {"VE3ABD", "", 0, 4, true}},
         {{"K1ABC", "ct"}}},
        {"ARRL DX, W/VE side",
         kARRLWVESide,
         {{"MyInfo_1", "MA"}},
         0,
         {},
         {{"DL1ABC", "100"},
          {"G3ABC", "599kw"},
          {"JA1ABC", "kw"},
          {"F5ABC", "5nn1k"},
          {"K2ABC", "100"},
          {"DL5PWR", "59 25w", 2},
          {"G5PWR", "25w"}},
         {{"G3ABC", "1kw"}}},
        {"Unsupported",
         kUnsupported,
         {{"MyInfo_1", "1"}},
         0,
         {},
         {{"K1ABC", "whatever 12"}, {"K2ABC", "5"}},
         {}},
        {"IARU R1 VHF",
         kVHF,
         {},
         0,
         {},
         {{"HG1ABC", "7 jn87ab /p", 0, 1}, {"DL1ABC", "599 007 jo80aa", 0, 1}, {"DL3ABC", "9 jo62qm", 0, 1}},
         {{"DL3ABC", "010 jo62qn"}},
         true},
        {"Helvetia",
         kDefinitionFile,
         HelvetiaInfo(),
         1,
         {},
         With(DefinitionTyping(), {{"HB9DD", "599zh", 0, 4, true},
                                   {"G8AA", "5nn8", 0, 4, true},
                                   {"HB9DE", "599 zh", 0, 4, true},
                                   {"G4ABC", "599 7", 0, 4, true},
                                   {"F5ABC", "59 014", 2, 4, true}}),
         {{"K1AA", "15 ma"}}},
        {"DARC 10m",
         kDefinitionFile,
         Darc10mInfo(),
         1,
         {},
         With(DefinitionTyping(), {{"G7AA", "5nn12", 0, 4, true},
                                   {"F7AA", "5nn8", 0, 4, true},
                                   {"F5ABC", "59 014", 2, 4, true},
                                   {"G4ABC", "599 7", 0, 4, true},
                                   {"DL5AA", "599 15 p03", 0, 4, true}}),
         {{"DL2AB", "7 p03"}},
         false,
         8},
        {"Serial Alone",
         kDefinitionFile,
         DefinitionInfo("Serial Alone"),
         0,
         [](ruleforge::WinMain &rf) {
             // The pop-up for the sent number is not touched, so it keeps what the Ruleforge
             // window shows.
             rf.PopRXNumber->SetListIndex(0);
             rf.PopFirstMulti->SetListIndex(1);
         },
         DefinitionTyping(),
         {{"K1AM", "13"}}},
        {"Serial And State",
         kDefinitionFile,
         DefinitionInfo("Serial And State", "NY"),
         0,
         [](ruleforge::WinMain &rf) {
             // Row 2 stands for a serial together with a text on both sides, as the edit "13 ma"
             // shows. "State Alone" uses row 1 for the text by itself.
             rf.PopTXNumber->SetListIndex(2);
             rf.EditTxFixedName->SetText("State");
             rf.PopRXNumber->SetListIndex(2);
             rf.EditRxFixedName->SetText("State");
             rf.PopFirstMulti->SetListIndex(2);
         },
         DefinitionTyping(),
         {{"K1AA", "13 ma"}}},
        {"State Alone",
         kDefinitionFile,
         DefinitionInfo("State Alone", "NY"),
         0,
         [](ruleforge::WinMain &rf) {
             // Only the received text gets a name here. What is sent comes from the log's
             // Fixed_Number, "NY".
             rf.PopTXNumber->SetListIndex(1);
             rf.PopRXNumber->SetListIndex(1);
             rf.EditRxFixedName->SetText("State");
             rf.PopFirstMulti->SetListIndex(2);
         },
         DefinitionTyping(),
         {{"K1AL", "ma"}}},
        {"Name And State",
         kDefinitionFile,
         DefinitionInfo("Name And State", "JOE NY"),
         0,
         [](ruleforge::WinMain &rf) {
             // Two words are received, as in the edit "ann ma", so PopMultiWhichPart has to tell
             // which part counts as the multiplier.
             rf.PopTXNumber->SetListIndex(1);
             rf.PopRXNumber->SetListIndex(3);
             rf.EditRxFixedName->SetText("Name");
             rf.PopMultiWhichPart->SetListIndex(5);
             rf.PopFirstMulti->SetListIndex(2);
         },
         DefinitionTyping(),
         {{"K1AF", "ann ma"}}},
        {"Power",
         kDefinitionFile,
         DefinitionInfo("Power", "100"),
         0,
         [](ruleforge::WinMain &rf) {
             rf.PopTXNumber->SetListIndex(1);
             rf.EditTxFixedName->SetText("Pwr");
             rf.PopRXNumber->SetListIndex(1);
             rf.EditRxFixedName->SetText("Pwr");
             // Row 1 as in "Serial Alone"; the definitions with a state, county, locator or
             // province use row 2 for their first multiplier.
             rf.PopFirstMulti->SetListIndex(1);
         },
         DefinitionTyping(),
         {{"K1AN", "kw"}}},
        {"Optional Serial",
         kDefinitionFile,
         DefinitionInfo("Optional Serial"),
         0,
         [](ruleforge::WinMain &rf) {
             // The same received row as "Serial And State", with a different choice in
             // PopMultiWhichPart. The shared typing tries it with a serial, as in "12 ny", and
             // without one, as in "ny".
             rf.PopRXNumber->SetListIndex(2);
             rf.EditRxFixedName->SetText("County");
             rf.PopMultiWhichPart->SetListIndex(5);
             rf.PopFirstMulti->SetListIndex(2);
         },
         DefinitionTyping(),
         {{"K1AC", "5 ham"}}},
        {"Locator",
         kDefinitionFile,
         DefinitionInfo("Locator", "JO31AB"),
         0,
         [](ruleforge::WinMain &rf) {
             // The edit turns jo31ab into jo32ab, which changes the square and not just the last
             // two letters.
             rf.PopTXNumber->SetListIndex(1);
             rf.PopRXNumber->SetListIndex(1);
             rf.EditRxFixedName->SetText("Locator");
             rf.PopMultiWhichPart->SetListIndex(2);
             rf.PopFirstMulti->SetListIndex(2);
         },
         DefinitionTyping(),
         {{"DL2AA", "jo32ab"}}},
        {"Serial And Province",
         kDefinitionFile,
         DefinitionInfo("Serial And Province"),
         0,
         [](ruleforge::WinMain &rf) {
             rf.PopRXNumber->SetListIndex(2);
             rf.EditRxFixedName->SetText("Prov");
             rf.PopFirstMulti->SetListIndex(2);
             // The only definition built here with a second multiplier; the line below sets the
             // band rule for that second one.
             rf.PopSecondMulti->SetListIndex(1);
             rf.PopBandMultiMulti(2)->SetListIndex(2);
         },
         DefinitionTyping(),
         {{"VE3AA", "8 qc"}}},
    };
}

} // namespace

} // namespace wintest
