// The reload link to a running logger: 16-byte frame, both start orders, a lost peer.
#include "tests/landlist/LandlistTestUtil.h"

#include "landlist/core/ReloadLink.h"

#include "tests/common/TestSupport.h"

#include <QFileInfo>

using namespace landlist;

using namespace landlisttest;

namespace {

// Adds nothing to EditorTest; it only gives the tests that need a window or sockets a suite name
// of their own. The frame test below needs neither and is a plain TEST.
class Reload : public EditorTest {};

TEST(ReloadFrame, IsLengthByteThenCommand) {
    const QByteArray frame = ReloadLink::ReloadFrame();
    ASSERT_EQ(frame.size(), 16);
    // The length byte counts the command but not itself: "ReloadDXCCList," is 15 characters with
    // its comma, so 0x0F, and 1 + 15 gives the 16 bytes.
    EXPECT_EQ(frame.at(0), char(0x0F));
    EXPECT_EQ(frame.mid(1), QByteArray("ReloadDXCCList,"));
}

TEST_F(Reload, LoggerListeningFirstGetsTheFrame) {
    // The logger has to listen before open(), or the editor would find nobody at that name and
    // this would be the other start order.
    fw::IpcSocket logger;
    logger.SetName("LandlisttoTvk");
    ASSERT_TRUE(logger.Listen());
    QByteArray received;
    // Appends, because a stream keeps no frame borders: two frames may arrive in one piece, or one
    // frame in several.
    logger.DataAvailable = [&] { received += logger.ReadAll(); };

    WinMain &w = open();
    EXPECT_EQ(w.IPCTarvik->Path(), fw::Paths::RuntimeFile("LandlisttoTvk"));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return w.PushRelodTvk->Enabled(); }));
    EXPECT_FALSE(w.PushRelodLog->Enabled()); // the two links are independent

    // Two pushes must give 2 x 16 = 32 bytes, back to back with nothing between them, which also
    // shows that the link outlives the first frame.
    w.PushRelodTvk->Push();
    w.PushRelodTvk->Push();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return received.size() >= 32; }));
    EXPECT_EQ(received, ReloadLink::ReloadFrame() + ReloadLink::ReloadFrame());
    logger.Close();
}

TEST_F(Reload, EditorListensWhenNoLoggerRunsAndAgainAfterItQuits) {
    WinMain &w = open();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return w.IPCTarvik->IsListening(); }));
    EXPECT_FALSE(w.PushRelodTvk->Enabled());
    const QFileInfo socketFile(fw::Paths::RuntimeFile("LandlisttoTvk"));
    EXPECT_TRUE(socketFile.exists());
    // The mask leaves just the read and write bits of other users; both must be clear, so the
    // result is 0.
    EXPECT_EQ(QFileInfo(fw::Paths::RuntimeFolder()).permissions() & (QFile::ReadOther | QFile::WriteOther),
              0);

    {
        fw::IpcSocket logger;
        logger.SetName("LandlisttoTvk");
        QByteArray received;
        logger.DataAvailable = [&] { received += logger.ReadAll(); };
        ASSERT_TRUE(logger.Connect());
        ASSERT_TRUE(testsupport::PumpUntil([&] { return w.PushRelodTvk->Enabled(); }));
        w.PushRelodTvk->Push();
        ASSERT_TRUE(testsupport::PumpUntil([&] { return received.size() >= 16; }));
        EXPECT_EQ(received, ReloadLink::ReloadFrame());
        logger.Close();
    }
    // The disabled button shows that the editor has noticed the loss. The wait for listening comes
    // next, since the later logger's single Connect() needs an end to reach.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !w.PushRelodTvk->Enabled(); }));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return w.IPCTarvik->IsListening(); }));

    // A logger started later connects again.
    fw::IpcSocket logger;
    logger.SetName("LandlisttoTvk");
    ASSERT_TRUE(logger.Connect());
    EXPECT_TRUE(testsupport::PumpUntil([&] { return w.PushRelodTvk->Enabled(); }));
    logger.Close();
}

TEST_F(Reload, StaleSocketFileIsReplaced) {
    const QString path = fw::Paths::RuntimeFile("LandlisttoTvk");
    {
        // An ordinary empty file takes the socket's place, with nobody answering behind it. The
        // inner block closes it before the editor starts.
        QFile stale(path);
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    }
    WinMain &w = open();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return w.IPCTarvik->IsListening(); }));
    fw::IpcSocket logger;
    logger.SetName("LandlisttoTvk");
    EXPECT_TRUE(logger.Connect());
    logger.Close();
}

// A second editor never links to the first one (whose listening end belongs to the logger):
// it waits, the logger links with the first editor, and the second takes over once the first
// has ended.
TEST_F(Reload, OnlyOneEditorTakesPartInALink) {
    ReloadLink first("LandlisttoTvk"), second("LandlisttoTvk");
    // The first link must be listening before the second tries, otherwise which of them holds the
    // editor's end would be left to chance.
    first.Connect();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return first.IsListening(); }));
    second.Connect();
    // Nothing should change here, so there is no condition to wait for: events run for a while,
    // then the states are checked.
    fw::DoEvents(50);
    EXPECT_FALSE(second.IsEditorEnd());
    EXPECT_FALSE(second.IsLinked());
    EXPECT_FALSE(second.IsListening());
    EXPECT_FALSE(first.IsLinked());

    fw::IpcSocket logger;
    logger.SetName("LandlisttoTvk");
    ASSERT_TRUE(logger.Connect());
    ASSERT_TRUE(testsupport::PumpUntil([&] { return first.IsLinked(); }));
    EXPECT_FALSE(second.IsLinked());
    // Closed before the first link goes, so that the same socket object can connect afresh to the
    // second one below.
    logger.Close();

    first.Close();
    // No new Connect() is made on the second link: it must take over by its own retries, hence a
    // limit of three retry pauses.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return second.IsListening(); }, 3 * ReloadLink::kRetryPause));
    EXPECT_TRUE(second.IsEditorEnd());
    ASSERT_TRUE(logger.Connect());
    EXPECT_TRUE(testsupport::PumpUntil([&] { return second.IsLinked(); }));
    logger.Close();
    second.Close();
}

} // namespace
