// One main window through one accessor; opened and closed headless nothing is
// opened and nothing is written outside TARVIK_HOME; quitting never makes the
// window again and closes every open port with its lines dropped.
#include "WinMainTestSupport.h"

#include "framework/core/SerialPort.h"
#include "framework/core/SoundPlayer.h"
#include "framework/core/UdpGroupSocket.h"
#include "tests/common/TestSupport.h"
#include "tests/framework/PtyPair.h"

#include <QDirIterator>
#include <QTemporaryDir>

namespace {

using tarvik::WinMain;

void ExpectNothingOpen(WinMain &w) {
    for (fw::SerialPort *p : {w.TX, w.Keyer, w.RTTY, w.microKeyer})
        EXPECT_FALSE(p->IsOpen()) << p->objectName().toStdString();
    EXPECT_FALSE(w.AutoLAN->IsBound());
    EXPECT_FALSE(w.IPCLandlist->IsListening());
    EXPECT_FALSE(w.IPCLandlist->IsConnected());
    EXPECT_NE(w.Entry().CheckPartitial1->State(), fw::Thread::Running);
    EXPECT_NE(w.StatThread1->State(), fw::Thread::Running);
    EXPECT_NE(w.CWThread1->State(), fw::Thread::Running);
    EXPECT_FALSE(w.MovieVoiceKeyer->Playing());
}

QStringList FilesUnder(const QString &dir) {
    QStringList files;
    QDirIterator it(dir, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    return files;
}

// Points the environment at scratch folders for one test and back afterwards.
class EnvironmentGuard {
public:
    void Set(const char *name, const QString &value) {
        saved_.push_back({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
        qputenv(name, value.toLocal8Bit());
    }
    ~EnvironmentGuard() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->wasSet)
                qputenv(it->name, it->value);
            else
                qunsetenv(it->name);
        }
    }

private:
    struct Saved {
        const char *name;
        QByteArray value;
        bool wasSet;
    };
    std::vector<Saved> saved_;
};

TEST(WinMainInstance, OneWindowThroughTheAccessor) {
    WinMain &a = WinMain::Instance();
    EXPECT_EQ(&WinMain::Instance(), &a);
    EXPECT_EQ(WinMain::InstanceIfOpen(), &a);
    EXPECT_TRUE(a.IsOpened());
    EXPECT_TRUE(a.isVisible());

    // The frame: fixed width, 526 high, no close box, the user cannot resize it.
    EXPECT_EQ(a.Title(), "Tarvik");
    EXPECT_EQ(a.Width(), 776);
    EXPECT_EQ(a.Height(), 526);
    EXPECT_EQ(a.minimumSize(), a.maximumSize());
    EXPECT_FALSE(a.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(a.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(a.windowFlags() & Qt::WindowMinimizeButtonHint);

    ASSERT_TRUE(a.Close());
    EXPECT_EQ(WinMain::InstanceIfOpen(), nullptr);
    // After a close the accessor makes a new, opened window with fresh state.
    a.State().own.MyCall = "DL1ABC";
    WinMain &b = WinMain::Instance();
    EXPECT_NE(&b, &a);
    EXPECT_TRUE(b.IsOpened());
    EXPECT_TRUE(b.State().own.MyCall.isEmpty());
    WinMain::ReleaseInstance();
    EXPECT_EQ(WinMain::InstanceIfOpen(), nullptr);
}

TEST(WinMainInstance, NotMadeAgainWhileQuitting) {
    WinMain &a = WinMain::Instance();
    {
        fw::Application program; // the application object that quits
        ASSERT_TRUE(program.Quit());
        EXPECT_TRUE(a.IsClosed());
        // Code running during the quit gets the closed window, not a new one.
        WinMain &during = WinMain::Instance();
        EXPECT_EQ(&during, &a);
        EXPECT_TRUE(during.IsClosed());
        EXPECT_FALSE(during.isVisible());
        // With no window left at all, one is made but neither opened nor shown.
        WinMain::ReleaseInstance();
        WinMain &bare = WinMain::Instance();
        EXPECT_FALSE(bare.IsOpened());
        EXPECT_FALSE(bare.isVisible());
        ExpectNothingOpen(bare);
        EXPECT_EQ(&WinMain::Instance(), &bare);
        WinMain::ReleaseInstance();
    }
    WinMain &again = WinMain::Instance();
    EXPECT_TRUE(again.IsOpened());
    WinMain::ReleaseInstance();
}

TEST(WinMainOpenClose, NothingOpenedNothingWrittenOutsideHome) {
    QTemporaryDir home, outside;
    ASSERT_TRUE(home.isValid() && outside.isValid());
    EnvironmentGuard env;
    env.Set("TARVIK_HOME", home.path());
    env.Set("HOME", outside.path());
    for (const char *var : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME",
                            "XDG_RUNTIME_DIR", "TMPDIR"})
        env.Set(var, outside.filePath(var));
    const bool legacySocket = QFileInfo::exists("/tmp/LandlisttoTvk");

    WinMain &w = WinMain::Instance();
    fw::DoEvents(350); // the running timers tick a few times
    ExpectNothingOpen(w);
    ASSERT_TRUE(w.Close());
    fw::DoEvents(50);
    ExpectNothingOpen(w);
    WinMain::ReleaseInstance();

    EXPECT_EQ(FilesUnder(outside.path()), QStringList());
    if (!legacySocket) {
        EXPECT_FALSE(QFileInfo::exists("/tmp/LandlisttoTvk"));
    }
    for (const QString &f : FilesUnder(home.path()))
        EXPECT_TRUE(QFileInfo(f).isDir()) << f.toStdString(); // at most the folders it keeps its files in
}

TEST(WinMainPorts, QuitClosesEveryOpenPortWithItsLinesDropped) {
    if (!PtyPair::Available())
        TARVIK_SKIP_WITHOUT_PEER("socat is not installed; this test needs it for a pseudo-terminal pair");
    PtyPair rig, keyer;
    ASSERT_TRUE(rig.Ready() && keyer.Ready());
    WinMain &w = WinMain::Instance();
    w.TX->SetDTR(true); // a voice PTT on the rig port's DTR line
    w.TX->SetRTS(true);
    ASSERT_TRUE(w.TX->Open(rig.A())) << w.TX->ErrorString().toStdString();
    ASSERT_TRUE(w.Keyer->Open(keyer.A())) << w.Keyer->ErrorString().toStdString();
    {
        fw::Application program;
        ASSERT_TRUE(program.Quit());
    }
    for (fw::SerialPort *p : {w.TX, w.Keyer}) {
        EXPECT_FALSE(p->IsOpen()) << p->objectName().toStdString();
        EXPECT_FALSE(p->DTR());
        EXPECT_FALSE(p->RTS());
    }
    WinMain::ReleaseInstance();
}

} // namespace
