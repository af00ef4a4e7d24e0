// The main window's part of what comes up unbidden: a LAN notice is a line of the LAN window and
// the status line's word, which never overwrites what the call check says there and goes once the
// operator looks at the LAN window; a question waits, marked, while QSOs are typed and stored, and is
// answered only once he opens it (Ctrl+J or a double click on its line); a notice of another source
// is one box per cause that takes no keyboard, its text counted; a question withdrawn or about a log
// no longer open is answered with its cancel, one about the open log stays.
#include "SaveWindowSupport.h"

#include "tarvik/windows/WinLAN.h"

#include "framework/gui/Dialogs.h"

#include <QtTest/QTest>

namespace {

using tarvik::unbidden::Source;
using wintest::SaveWindow;

class UnbiddenWindow : public SaveWindow {
protected:
    void SetUp() override {
        SaveWindow::SetUp();
        OpenLog(6);
        fw::DialogScript::ClearShown();
    }
    void TearDown() override {
        if (tarvik::WinLAN *l = tarvik::WinLAN::IfOpen())
            l->Close();
        fw::DialogScript::Clear();
        SaveWindow::TearDown();
    }
    QString Status() const { return w->State().entry.status; }
    // The LAN window's notice rows as shown: time and text.
    static QStringList NoticeRows(tarvik::WinLAN &lan) {
        QStringList out;
        for (int r = 0; r < lan.ListNotices->ListCount(); ++r)
            out << lan.ListNotices->Cell(r, 1);
        return out;
    }
};

TEST_F(UnbiddenWindow, ALanNoticeWaitsForTheStatusLineAndGoesOnceTheLanWindowIsLookedAt) {
    tarvik::WinLAN &lan = tarvik::WinLAN::Open();
    w->Entry().EditCall->TypeText("dl1abc");
    const QString checked = Status();
    w->TellUnbidden(Source::LanNotice, "The station 'P2' does not take AddQSO DL1ZAQ 20m CW");
    EXPECT_EQ(Status(), checked) << "what the call check says stays";
    EXPECT_EQ(w->Entry().EditCall->Text(), "DL1ABC");
    EXPECT_TRUE(fw::DialogScript::Shown().empty()) << "no box";
    EXPECT_EQ(NoticeRows(lan), QStringList{"The station 'P2' does not take AddQSO DL1ZAQ 20m CW"});
    // The QSO stored, the status line free: the word stands there.
    Enter("DL1ABC", "1");
    EXPECT_EQ(Column("callsign"), QStringList{"DL1ABC"});
    w->Entry().ShowStatus({});
    EXPECT_EQ(Status(), "LAN: The station 'P2' does not take AddQSO DL1ZAQ 20m CW");
    // Told again: one line with its count.
    w->TellUnbidden(Source::LanNotice, "The station 'P2' does not take AddQSO DL1ZAQ 20m CW");
    ASSERT_EQ(NoticeRows(lan).size(), 1);
    EXPECT_TRUE(NoticeRows(lan)[0].contains("(2 times, the first at ")) << NoticeRows(lan)[0].toStdString();
    // Looked at (Window > LAN): read, the word goes.
    tarvik::WinLAN::Look();
    EXPECT_EQ(Status(), "");
    w->Entry().ShowStatus({});
    EXPECT_EQ(Status(), "");
    if (qEnvironmentVariableIsSet("TARVIK_SHOT"))
        lan.grab().save(qEnvironmentVariable("TARVIK_SHOT"));
}

TEST_F(UnbiddenWindow, AQuestionWaitsWhileQsosAreTypedAndIsAnsweredOnceOpened) {
    tarvik::WinLAN &lan = tarvik::WinLAN::Open();
    std::vector<int> answers;
    w->AskUnbidden(Source::LanQuestion, "The station 'P2' at 127.0.0.3 wants to sync with your log",
                   fw::MsgBoxOKCancel, [&](int a) { answers.push_back(a); });
    EXPECT_EQ(Status(), "A question waits: Ctrl+J opens it");
    ASSERT_EQ(lan.ListNotices->ListCount(), 1);
    EXPECT_TRUE(NoticeRows(lan)[0].startsWith("Question (Ctrl+J or a double click): The station 'P2'"));
    EXPECT_NE(lan.QuestionOf(0), 0);
    // Typed QSOs: stored, the question untouched.
    for (const char *call : {"DL1ZAQ", "DL2ZKAQ", "DL3ZLAQ"}) {
        w->Entry().EditCall->TypeText(call);
        Key(w->Entry().EditCall, Qt::Key_Space, " ");
        w->Entry().EditNumRX->TypeText("5");
        Key(w->Entry().EditNumRX, Qt::Key_Return, "\r");
    }
    EXPECT_EQ(Column("callsign"), (QStringList{"DL1ZAQ", "DL2ZKAQ", "DL3ZLAQ"}));
    EXPECT_TRUE(answers.empty());
    EXPECT_TRUE(fw::DialogScript::Shown().empty());
    EXPECT_EQ(w->Unbidden().Waiting().size(), 1u);
    if (qEnvironmentVariableIsSet("TARVIK_SHOT"))
        lan.grab().save(qEnvironmentVariable("TARVIK_SHOT"));
    // A double click on its line opens it: the box, answered OK.
    fw::DialogScript::Push("OK");
    lan.ListNotices->SetListIndex(0);
    lan.ListNotices_DoubleClick();
    ASSERT_EQ(fw::DialogScript::Shown().size(), 1u);
    EXPECT_EQ(fw::DialogScript::Last().text, "The station 'P2' at 127.0.0.3 wants to sync with your log");
    EXPECT_EQ(answers, std::vector<int>{fw::AnswerOK});
    EXPECT_TRUE(w->Unbidden().Waiting().empty());
    EXPECT_EQ(Status(), "");
    EXPECT_TRUE(NoticeRows(lan)[0].startsWith("Answered: ")) << NoticeRows(lan)[0].toStdString();
    EXPECT_EQ(lan.QuestionOf(0), 0);
    EXPECT_FALSE(w->OpenQuestion()) << "none waits";
}

TEST_F(UnbiddenWindow, ANoticeOfAnotherSourceIsOneBoxPerCauseWithItsCount) {
    w->TellUnbidden(Source::HistoryFinding, "The log was changed by another program.", {}, "history");
    w->TellUnbidden(Source::HistoryFinding, "The log was put back from a copy.", {}, "history");
    w->TellUnbidden(Source::CountryTables, "DXCC.rsd: 3 prefixes twice.");
    const std::vector<fw::DialogRecord> shown = fw::DialogScript::Shown();
    ASSERT_EQ(shown.size(), 3u);
    for (const fw::DialogRecord &r : shown)
        EXPECT_EQ(r.kind, "Notice") << r.text.toStdString() << ": a box that takes no keyboard";
    EXPECT_EQ(shown[0].text, "The log was changed by another program.");
    EXPECT_TRUE(shown[1].text.startsWith("The log was put back from a copy. (2 times, the first at "))
        << shown[1].text.toStdString();
    EXPECT_EQ(shown[2].text, "DXCC.rsd: 3 prefixes twice.");
    EXPECT_TRUE(w->Unbidden().Lines().empty()) << "not the LAN's";
    EXPECT_EQ(Status(), "");
}

TEST_F(UnbiddenWindow, AQuestionWithdrawnOrAboutTheLogBeforeIsAnsweredWithItsCancel) {
    const QString before = DBModul::DBfile.Path();
    std::vector<QString> answers;
    const auto ask = [&](const QString &log, const QString &cause) {
        w->AskUnbidden(
            Source::DamageQuestion, "Rebuild the indexes of " + log + "?", fw::MsgBoxYesNo,
            [&answers, cause](int a) { answers.push_back(cause + (a == fw::AnswerNo ? " No" : " ?")); }, log,
            cause);
    };
    ask(before, "indexes");
    ask(before, "table");
    EXPECT_EQ(Status(), "2 questions wait: Ctrl+J opens the first");
    w->WithdrawUnbidden(Source::DamageQuestion, before, "indexes");
    EXPECT_EQ(answers, std::vector<QString>{"indexes No"});
    EXPECT_EQ(Status(), "A question waits: Ctrl+J opens it");
    // Another log opens: the question about the one before is answered No; one about it stays.
    OpenLog(6);
    ASSERT_NE(DBModul::DBfile.Path(), before);
    EXPECT_EQ(answers, (std::vector<QString>{"indexes No", "table No"}));
    ask(DBModul::DBfile.Path(), "new");
    tarvik::LogEvent again; // the same log opened again: its question stays
    again.kind = tarvik::LogEvent::Kind::LogOpened;
    w->Events().Publish(again);
    EXPECT_EQ(answers.size(), 2u);
    EXPECT_EQ(w->Unbidden().Waiting().size(), 1u);
    OpenLog(6);
    EXPECT_EQ(answers, (std::vector<QString>{"indexes No", "table No", "new No"}));
    EXPECT_TRUE(fw::DialogScript::Shown().empty()) << "nothing was shown the operator did not open";
}

} // namespace
