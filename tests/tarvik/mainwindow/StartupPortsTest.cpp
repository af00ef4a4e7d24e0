// A port named in the preferences that is not there when the logger starts: it is told in the
// status line as a lost one, and nothing waits for an answer. The operator types a QSO into the
// window at once and it is logged.
#include "tests/tarvik/mainwindow/StartupTestSupport.h"

#include "framework/core/EventLoop.h"

#include <QWindow>
#include <QtTest/QTest>

using namespace tarvik;

namespace wintest {

namespace {

// Keys as the keyboard sends them to the window: a box that holds the window up takes them.
void Keys(QWindow *window, const QString &text) {
    for (const QChar c : text)
        QTest::keyClick(window, c.toLatin1());
}

} // namespace

TEST_F(StartupTest, APortMissingAtStartIsToldInTheStatusLineAndTypingLogs) {
    const QString gone = "/dev/serial/by-id/usb-gone-if00-port0";
    struct Case {
        const char *device;
        std::function<void(plistDict &)> prefs;
        QString told;
        bool standing = true; // tried again while away (the TNC is tried when RTTY starts)
    };
    const Case cases[] = {
        {"radio",
         [&](plistDict &p) {
             p.SetString("TRCVRPortName", gone);
             p.SetInteger("TRCVRType", 16);
         },
         "TRCVR port lost: " + gone + ": no such device"},
        {"keyer",
         [&](plistDict &p) {
             p.SetInteger("CWInterface", 1);
             p.SetString("CWPortName", gone);
         },
         "WinKey port lost: " + gone + ": no such device"},
        {"router",
         [&](plistDict &p) {
             p.SetString("microHAMport", gone);
             p.SetBoolean("UseMHCW", true);
         },
         "microHAM port lost: " + gone + ": no such device"},
        {"TNC",
         [&](plistDict &p) {
             p.SetInteger("RTTYInterface", 1);
             p.SetString("RTTYPortName", gone);
         },
         "TNC port lost: " + gone + ": no such device", false},
    };
    Seed();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.device);
        const QString log =
            MakeLog(QString("%1.rsd").arg(c.device), 6, {{"MyInfo_1", "DL"}, {"MyInfo_2", "Eu"}});
        QFile::remove(PrefsPath()); // only this device
        WritePrefs(log, c.prefs);
        WinMain &w = WinMain::Instance();
        fw::DoEvents(0);

        // No box: every one would hold the window until answered (and is a script error here).
        EXPECT_EQ(Messages(), QStringList());
        EXPECT_EQ(w.State().entry.status, c.told);
        EXPECT_TRUE(w.Entry().StaticStatus->Text().endsWith(": no such device"))
            << w.Entry().StaticStatus->Text().toStdString();      // the path may be cut short
        ASSERT_EQ(w.focusWidget(), w.Entry().EditCall->Widget()); // where the keys go

        QWindow *window = w.windowHandle();
        ASSERT_NE(window, nullptr);
        Keys(window, "dl1abc");
        QTest::keyClick(window, Qt::Key_Space);
        Keys(window, "123");
        QTest::keyClick(window, Qt::Key_Return);
        fw::DoEvents(0);
        fw::RecordSet rs = DBModul::DBase->SQLSelect("SELECT callsign, numrx FROM logbook");
        ASSERT_EQ(rs.RecordCount(), 1);
        EXPECT_EQ(rs.Field(0).StringValue(), "DL1ABC");
        EXPECT_EQ(rs.Field(1).StringValue(), "123");
        // While the port is away its report comes back once the call check has had its say.
        if (c.standing) {
            EXPECT_EQ(w.State().entry.status, c.told) << "after the QSO";
            EXPECT_EQ(w.Entry().StaticStatus->TextColor(), QColor(255, 0, 0));
            Keys(window, "ok1x");
            fw::DoEvents(0);
            QTest::keyClick(window, Qt::Key_Escape);
            for (int i = 0; i < 4; ++i)
                QTest::keyClick(window, Qt::Key_Backspace);
            fw::DoEvents(0);
            EXPECT_EQ(w.State().entry.status, c.told) << "after a call typed and taken back";
            // A check's text that brings no colour of its own is not shown in the report's red.
            w.Entry().ShowStatus("*** W needed country  ***");
            EXPECT_NE(w.Entry().StaticStatus->palette().color(QPalette::WindowText), QColor(255, 0, 0));
        }

        WinMain::ReleaseInstance();
        DBModul::Close();
    }
}

} // namespace wintest
