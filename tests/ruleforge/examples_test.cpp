// The example definitions shipped in resources/Plugins are made by the editor
// itself: this test builds each one through the window and compares it with
// the shipped file. With RULEFORGE_WRITE_EXAMPLES=1 it writes them instead.
#include "tests/ruleforge/RuleforgeFixture.h"

#include <QFileInfo>

using namespace ruleforge;

using namespace rftest;

namespace {

// One table entry per line: short name, comma, long name. Adjacent literals join, so "St. " and
// "Gallen" form one name and the list comes to 26 cantons. Any change here changes the saved file
// and so the comparison with the shipped one.
const char *kCantons =
    "AG,Aargau\nAI,Appenzell Innerrhoden\nAR,Appenzell Ausserrhoden\nBE,Bern\nBL,Basel-Landschaft\n"
    "BS,Basel-Stadt\nFR,Fribourg\nGE,Geneve\nGL,Glarus\nGR,Graubuenden\nJU,Jura\nLU,Luzern\nNE,Neuchatel\n"
    "NW,Nidwalden\nOW,Obwalden\nSG,St. "
    "Gallen\nSH,Schaffhausen\nSO,Solothurn\nSZ,Schwyz\nTG,Thurgau\nTI,Ticino\n"
    "UR,Uri\nVD,Vaud\nVS,Valais\nZG,Zug\nZH,Zuerich\n";

// The 63 menus form three blocks of 21 (own, continent, other), each with three columns of seven
// band rows. For c = 2 and r = 7 the three numbers are 21, 42 and 63.
void AllPoints(WinMain &w, int own, int continent, int other) {
    for (int r = 1; r <= 7; ++r)
        for (int c = 0; c < 3; ++c) {
            // A disabled menu keeps what it holds. Both builders therefore switch bands off before
            // they call this.
            if (w.PopPoint(7 * c + r)->Enabled())
                w.PopPoint(7 * c + r)->SetListIndex(own);
            if (w.PopPoint(21 + 7 * c + r)->Enabled())
                w.PopPoint(21 + 7 * c + r)->SetListIndex(continent);
            if (w.PopPoint(42 + 7 * c + r)->Enabled())
                w.PopPoint(42 + 7 * c + r)->SetListIndex(other);
        }
}

// Rows are appended to what the lists already hold, so the window must start with empty lists.
void Cabrillo(WinMain &w, const QStringList &categories, const QString &contest) {
    for (const QString &c : categories)
        w.ListCategory->AddRow(c);
    w.ListContest->AddRow(contest);
}

void Helvetia(WinMain &w) {
    // The table is made first because its name is picked in PopMultiName further down.
    w.AddMulti("Cantons");
    // PushFillListAll is disabled in a fresh window, so a table is selected and the text entered
    // before it is pushed.
    w.ListMultiNames->SetListIndex(0);
    w.EditMenuEntries->SetText(kCantons);
    w.PushFillListAll->Push();
    w.ListMultiNames->SetListIndex(-1);

    w.EditContestName->SetText("Helvetia Contest");
    w.EditPluginVersion->SetText("1.0");
    w.EditAuthor->SetText("Ruleforge examples");
    w.PopAllowedModes->SetListIndex(1);
    w.CheckMultiPerMode->SetValue(true);
    w.PopQSOperMode->SetListIndex(0);
    w.CheckAllowedBand(10)->SetValue(false);
    w.PopTXNumber->SetListIndex(0);
    w.PopRXNumber->SetListIndex(2);
    w.EditRxFixedName->SetText("Canton");
    w.CheckRXNumbersOnly->SetValue(false);
    w.PopFirstMulti->SetListIndex(2);
    // Index 5 is "Last Word": in a received 599 12 ZH that is ZH, the canton.
    w.PopMultiWhichPart->SetListIndex(5);
    w.CheckMultiPerBand->SetValue(true);
    w.PopPointRules->SetListIndex(0);
    AllPoints(w, 1, 3, 3);
    w.PopMultiName->SelectText("Cantons");
    w.CheckMultiValid->SetValue(false);
    Cabrillo(w, {"SINGLE-OP ALL HIGH", "SINGLE-OP ALL LOW", "SINGLE-OP ALL QRP", "MULTI-ONE", "CHECKLOG"},
             "HELVETIA");
    w.TextNote->SetText("Work Swiss stations: every canton counts once per band and mode.");
}

void Darc10m(WinMain &w) {
    w.EditContestName->SetText("DARC 10m Contest");
    w.EditPluginVersion->SetText("1.0");
    w.EditAuthor->SetText("Ruleforge examples");
    w.PopAllowedModes->SetListIndex(1);
    w.CheckMultiPerMode->SetValue(true);
    // Six of the seven bands go off, which leaves index 9, the 10 m band.
    for (int b : {1, 2, 3, 5, 7, 10})
        w.CheckAllowedBand(b)->SetValue(false);
    w.PopTXNumber->SetListIndex(0);
    w.PopRXNumber->SetListIndex(2);
    w.EditRxFixedName->SetText("DOK");
    w.CheckRXNumbersOnly->SetValue(false);
    w.PopFirstMulti->SetListIndex(1);
    // This box is disabled in a fresh window, where no multiplier is in use, so the first
    // multiplier is chosen before it.
    w.CheckOwnDXCCallowedForM1->SetValue(true);
    w.PopSecondMulti->SetListIndex(0);
    w.CheckMultiPerBand->SetValue(false);
    AllPoints(w, 1, 1, 1);
    w.CheckNoRxNumber->SetValue(false);
    Cabrillo(w, {"SINGLE-OP ALL HIGH", "SINGLE-OP ALL LOW", "SINGLE-OP ALL QRP", "CHECKLOG"}, "DARC-10");
    w.TextNote->SetText("10 m only, CW and SSB; every DXCC entity counts once per mode.");
}

// The file name serves both for the save and for the shipped copy. A new example needs a builder
// and a row in kExamples.
struct Example {
    const char *file;
    void (*build)(WinMain &);
};

const Example kExamples[] = {{"Helvetia Contest.plist", Helvetia}, {"DARC 10m Contest.plist", Darc10m}};

QString ShippedFolder() {
    return testsupport::TestData("../../resources/Plugins");
}

// An unreadable file gives empty bytes, the same as an empty file. The existence check on the made
// file keeps two missing files from comparing equal.
QByteArray Read(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST_F(RuleforgeTest, ShippedExamplesAreMadeByTheEditor) {
    const bool write = qEnvironmentVariableIntValue("RULEFORGE_WRITE_EXAMPLES") == 1;
    for (const Example &e : kExamples) {
        SCOPED_TRACE(e.file);
        // A fresh window for each example, so that no setting of the one before gets into the next
        // file.
        Reopen();
        e.build(*w);
        const QString made = SaveAs(e.file);
        ASSERT_TRUE(QFileInfo::exists(made));
        const QString shipped = QDir(ShippedFolder()).filePath(e.file);
        if (write) {
            QDir().mkpath(ShippedFolder());
            // QFile::copy refuses to overwrite, so the old file has to go first.
            QFile::remove(shipped);
            ASSERT_TRUE(QFile::copy(made, shipped));
        }
        EXPECT_EQ(Read(made), Read(shipped)) << "regenerate with RULEFORGE_WRITE_EXAMPLES=1";
        // it opens without a message and saves back unchanged
        Reopen();
        fw::DialogScript::ClearShown();
        Open(shipped);
        // The one dialog is the file choice itself; a version or error message would make it two.
        EXPECT_EQ(fw::DialogScript::Shown().size(), 1u);
        const QString again = SaveAs(QString("again-") + e.file);
        EXPECT_EQ(Read(again), Read(shipped));
    }
}
