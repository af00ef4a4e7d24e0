// The microHAM driver on a fake port and a fake clock: identification and
// the settings image, radio CAT both ways, the WinKeyer set-up, the channel
// functions, FSK text with PTT around it, and the settings sent.

#include "tarvik/rig/MicroHamDriver.h"
#include "common/plist/plist.h"
#include "framework/core/Paths.h"
#include "tarvik/rig/protocol/RouterControl.h"
#include "tests/tarvik/rig/RigTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace microHAM;
using rigtest::Bytes;
namespace RC = TRCVR::RouterControl;
namespace RF = TRCVR::RouterFrames;

namespace {

// Puts a microHAM Driver on a fake port and clock, feeds it router frames through GetData, calls
// its set-up and sending methods, and checks the frames it writes. The helpers build and take
// apart those frames with the RouterControl and RouterFrames functions, so most tests compare
// plain values. A product reply chooses the settings file and the channel functions, which is why
// many tests send one first. Whatever the driver does after a wait shows up only once the test
// advances the clock.
class DriverTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto port = std::make_unique<TRCVR::FakePort>();
        port->clock = &clock;
        // Taken before the port moves into the driver, which owns it from then on.
        fake = port.get();
        driver = std::make_unique<Driver>(std::move(port), [this]() -> TRCVR::Clock & { return clock; });
        DriverHooks &h = driver->hooks;
        // The hooks refer to fixture fields, so changing flags, trxType or reverse in a test takes
        // effect at the driver's next call.
        h.flags = [this] { return flags; };
        h.trxType = [this] { return trxType; };
        h.setTrxType = [this](int t) { trxType = t; };
        h.startRadio = [this] { ++radioStarts; };
        h.radioReply = [this](const QByteArray &r) { replies.push_back(r); };
        h.keyerBytes = [this](const QByteArray &b) { keyer += b; };
        h.keyerSetup = [] {
            // These values come back as bytes in the WinKeyer test: the mode string as 04, the pot
            // limits as 0A and 1E, the weighting as 32.
            TRCVR::WinKeyer::KeyerSetup k;
            k.modeString = "00000100";
            k.minPot = 10;
            k.maxPot = 40;
            k.weighting = 50;
            return k;
        };
        h.keyerOpening = [this] { ++keyerOpenings; };
        h.keyed = [this](bool on) { keyedLog.push_back(on); };
        h.fskSent = [this](char c) { echoed += c; };
        h.txReverse = [this] { return reverse; };
        h.notice = [this](const QString &t) { notices << t; };
        // The settings files are real files on disk. They are removed before and after each test,
        // so an image written by one test is not loaded by the next.
        for (int p : {18, 22})
            QFile::remove(SettingsFilePath(p));
    }
    void TearDown() override {
        for (int p : {18, 22})
            QFile::remove(SettingsFilePath(p));
    }

    // The router's frames for a control message it sends.
    void RouterSends(quint8 command, const QByteArray &data) {
        // A message consists of several writes; joined, they reach the driver as one chunk.
        QByteArray bytes;
        for (const QByteArray &w : RC::Message(command, data))
            bytes += w;
        driver->GetData(bytes);
    }
    void RouterSendsRadio(const QByteArray &text) {
        QByteArray bytes;
        for (const QByteArray &w : RF::RadioText(text))
            bytes += w;
        driver->GetData(bytes);
    }
    // The control values written since `from`.
    std::vector<int> ControlSent(size_t from = 0) const {
        std::vector<int> out;
        // One demultiplexer state runs through all the writes, because a message is spread over
        // several of them.
        RF::DemuxState st;
        for (size_t i = from; i < fake->writes.size(); ++i) {
            RF::Received r;
            RF::Demultiplex(st, fake->writes[i], r);
            // A zero without the data mark carries nothing and is left out. A zero marked as data
            // counts, such as the middle value of 0A 00 8A.
            for (const auto &c : r.control)
                if (c.value != 0 || c.data)
                    out.push_back(c.value);
        }
        return out;
    }
    QByteArray WinKeyerSent(size_t from = 0) const {
        QByteArray out;
        RF::DemuxState st;
        for (size_t i = from; i < fake->writes.size(); ++i) {
            RF::Received r;
            RF::Demultiplex(st, fake->writes[i], r);
            out += r.winKeyer;
        }
        return out;
    }
    // FSK codes and PTT frames in order: "P1", "P0", or the code in hex.
    QStringList FskAndPtt() const {
        QStringList out;
        // PTT frames are recognised by their whole content. Of the other writes only those of 16
        // bytes count, and their last byte without its top bit is the code.
        for (const QByteArray &w : fake->writes) {
            if (w == RF::PttFrame(true))
                out << "P1";
            else if (w == RF::PttFrame(false))
                out << "P0";
            else if (w.size() == 16)
                out << QString::number(static_cast<quint8>(w.at(15)) & 0x7F, 16).toUpper();
        }
        return out;
    }

    TRCVR::FakeClock clock;
    TRCVR::FakePort *fake = nullptr;
    std::unique_ptr<Driver> driver;
    TRCVR::Router::Flags flags{true, true, true, false, false, false};
    int trxType = 1;
    int radioStarts = 0, keyerOpenings = 0;
    bool reverse = false;
    std::vector<QByteArray> replies;
    QByteArray keyer, echoed;
    std::vector<bool> keyedLog;
    QStringList notices;
};

void WriteImageFile(const QString &path, const std::function<void(plistDict &)> &fill) {
    QDir().mkpath(QFileInfo(path).path());
    plist doc(path);
    fill(*doc.root);
    doc.Save();
}

TEST_F(DriverTest, ProductReplyLoadsTheImageOfItsFile) {
    WriteImageFile(SettingsFilePath(18), [](plistDict &r) {
        // Key 7 is left out to show that a missing key reads as 0. The others hold their index
        // plus 100, so a shifted image would be noticed.
        for (int i = 0; i < 56; ++i)
            if (i != 7)
                r.SetInteger("X_" + QString::number(i), i + 100);
    });
    // The third data byte is the product: 0x12 is 18, and 0x16 further down is 22.
    RouterSends(0x05, QByteArray("\x01\x02\x12", 3));
    EXPECT_EQ(driver->State().ProductType, 18);
    EXPECT_EQ(driver->State().Xinit.At(0), 100);
    EXPECT_EQ(driver->State().Xinit.At(7), 0) << "a missing key reads as 0";
    EXPECT_EQ(driver->State().Xinit.At(55), 155);
    EXPECT_TRUE(notices.isEmpty());

    // The digiKeyer II reads its own file; none there: all 0.
    RouterSends(0x05, QByteArray("\x01\x02\x16", 3));
    EXPECT_EQ(driver->State().ProductType, 22);
    EXPECT_EQ(driver->State().Xinit, SettingsImage());

    // A reply with a wrong end byte changes nothing.
    QByteArray bytes;
    // A message ends with its command plus 0x80, so 05 would need 85; this one ends with 86.
    bytes += RF::ControlByte(0x05, false) + RF::ControlByte(0x12, true) + RF::ControlByte(0x86, false);
    driver->GetData(bytes);
    EXPECT_EQ(driver->State().ProductType, 22);
}

TEST_F(DriverTest, DamagedOrForeignSettingsFileIsReportedAndTheImageKept) {
    RouterSends(0x0A, {}); // nothing
    WriteImageFile(SettingsFilePath(18), [](plistDict &r) { r.SetInteger("X_1", 0x41); });
    RouterSends(0x05, QByteArray("\x01\x02\x12", 3));
    // The known value 0x41 has to be in the image first; otherwise the checks below could not tell
    // a kept image from an empty one.
    ASSERT_EQ(driver->State().Xinit.At(1), 0x41);

    QFile f(SettingsFilePath(18));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The text breaks off inside the integer, as after an interrupted save. Taking over what can
    // be read would put a 3 in place of 0x41.
    f.write("<?xml version=\"1.0\"?>\n<plist><dict><key>X_1</key><integer>3");
    f.close();
    RouterSends(0x05, QByteArray("\x01\x02\x12", 3));
    EXPECT_EQ(driver->State().Xinit.At(1), 0x41) << "the damaged file does not replace the image";
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices[0].contains("microKeyerTwo.plist"));

    // A whole file of another kind: a value that is no byte.
    ASSERT_TRUE(QFile::remove(SettingsFilePath(18)));
    WriteImageFile(SettingsFilePath(18), [](plistDict &r) { r.SetString("X_1", "routing"); });
    RouterSends(0x05, QByteArray("\x01\x02\x12", 3));
    EXPECT_EQ(driver->State().Xinit.At(1), 0x41);
    EXPECT_EQ(notices.size(), 2);
}

TEST_F(DriverTest, RadioTextOneWritePerCharacter) {
    driver->SendTRX("FA;");
    // Each character takes 8 bytes and travels with its top bit set: F is 46 and becomes C6, A is
    // 41 and becomes C1, the semicolon is 3B and becomes BB.
    EXPECT_EQ(fake->writes,
              std::vector<QByteArray>({Bytes("00 80 80 80 60 C6 80 80"), Bytes("00 80 80 80 60 C1 80 80"),
                                       Bytes("00 80 80 80 60 BB 80 80")}));
}

TEST_F(DriverTest, SplitRepliesJoinedAndStalePartialsDropped) {
    RouterSendsRadio("FA000140");
    EXPECT_TRUE(replies.empty());
    // Still within the time-out, so the two halves are joined. The second chunk also leaves "IF"
    // behind as the start of another reply.
    clock.Advance(200);
    RouterSendsRadio("25000;IF");
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0], "FA00014025000;");
    // "IF" never completes: after the time-out it is not joined to the next reply.
    clock.Advance(Driver::kPartialReplyMs + 1);
    RouterSendsRadio("FB00007000000;");
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_EQ(replies[1], "FB00007000000;");

    // An Icom radio: frames end at FD, whatever the split.
    trxType = 2;
    // The end of a reply is found by radio type: a semicolon before, the byte FD from here on.
    replies.clear();
    RouterSendsRadio(Bytes("FE FE E0 58 03 00 50"));
    RouterSendsRadio(Bytes("02 14 00 FD"));
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0], Bytes("FE FE E0 58 03 00 50 02 14 00 FD"));
    // No radio: the bytes are dropped.
    trxType = 0;
    replies.clear();
    RouterSendsRadio("FA;");
    EXPECT_TRUE(replies.empty());
}

TEST_F(DriverTest, RadioPortFromTheRigSettings) {
    TRCVR::RigPortSettings s;
    s.type = 12;
    driver->InitTRX(s);
    // Command 01 and its end 81 enclose three data bytes. The type is handed on and the radio
    // started once, as the next two checks show.
    EXPECT_EQ(ControlSent(), (std::vector<int>{0x01, 0x80, 0x04, 0x60, 0x81}));
    EXPECT_EQ(trxType, 12);
    EXPECT_EQ(radioStarts, 1);
    fake->writes.clear();
    // Type 0 leaves everything alone: nothing is written or started, and the type set before stays
    // 12.
    s.type = 0;
    driver->InitTRX(s);
    EXPECT_TRUE(fake->writes.empty());
    EXPECT_EQ(radioStarts, 1);
    EXPECT_EQ(trxType, 12);
}

TEST_F(DriverTest, WinKeyerSetUpAndItsBytes) {
    RouterSends(0x05, QByteArray("\x00\x00\x16", 3)); // digiKeyer II
    driver->InitCW();
    // Channel function 0 selects CW on this product. The WinKeyer gets only its opening bytes 00
    // 02 now; its settings wait for kKeyerOpenMs.
    EXPECT_EQ(ControlSent(), (std::vector<int>{0x0A, 0x00, 0x8A}));
    EXPECT_EQ(keyerOpenings, 1);
    EXPECT_EQ(WinKeyerSent(), QByteArray("\x00\x02", 2));
    clock.Advance(Driver::kKeyerOpenMs - 1);
    EXPECT_EQ(WinKeyerSent().size(), 2);
    clock.Advance(1);
    // After the opening come 0E with the mode 04, then 05 with the lowest speed 10 and the range
    // 40 - 10 = 30, then 03 with the weighting 50.
    EXPECT_EQ(WinKeyerSent(), Bytes("00 02 0E 04 05 0A 1E FF 03 32 07"));

    // No product yet: no channel function, the rest the same.
    Driver fresh(std::make_unique<TRCVR::FakePort>(), [this]() -> TRCVR::Clock & { return clock; });
    fresh.InitCW();
    // The clock stands still here, so these are the two opening bytes alone.
    const auto &freshWrites = static_cast<TRCVR::FakePort &>(fresh.port()).writes;
    EXPECT_EQ(freshWrites, std::vector<QByteArray>({RF::WinKeyerByte(0), RF::WinKeyerByte(2)}));

    // Bytes of the router's WinKeyer reach the keyer only while CW goes through it.
    driver->GetData(RF::WinKeyerByte(0xC4) + RF::WinKeyerByte('T'));
    EXPECT_EQ(keyer, Bytes("C4 54"));
    // With CW no longer going through the router, the byte C0 is dropped and the keyer's text
    // stays as it was.
    flags.cw = false;
    driver->GetData(RF::WinKeyerByte(0xC0));
    EXPECT_EQ(keyer, Bytes("C4 54"));
}

TEST_F(DriverTest, ChannelFunctionsByProduct) {
    struct Case {
        int product;
        // AFSK and PSK share function 3, so one list serves both. Voice uses function 1 and exists
        // here for product 18 alone; products 16 and 0 have no functions, and an empty list means
        // that nothing is sent.
        std::vector<int> afsk, voice;
    } cases[] = {
        {18, {0x0A, 3, 0x8A}, {0x0A, 1, 0x8A}}, {22, {0x0A, 3, 0x8A}, {}}, {16, {}, {}}, {0, {}, {}}};
    for (const Case &c : cases) {
        RouterSends(0x05, QByteArray(2, '\0') + static_cast<char>(c.product));
        // Cleared after the product reply, so that only what the set-up call writes is compared.
        fake->writes.clear();
        driver->InitAFSK();
        EXPECT_EQ(ControlSent(), c.afsk) << c.product;
        fake->writes.clear();
        driver->InitPSK();
        EXPECT_EQ(ControlSent(), c.afsk) << c.product;
        fake->writes.clear();
        driver->InitVoice();
        EXPECT_EQ(ControlSent(), c.voice) << c.product;
    }
}

TEST_F(DriverTest, FskSetUpAndReverse) {
    WriteImageFile(SettingsFilePath(18), [](plistDict &r) {
        r.SetInteger("X_0", 0x12);
        r.SetInteger("X_1", 0x05);
    });
    RouterSends(0x05, QByteArray("\x00\x00\x12", 3));
    fake->writes.clear();
    reverse = true;
    driver->InitFSK();
    // The FSK port is set up first; the channel function and the settings follow only after
    // kFskFunctionWaitMs.
    EXPECT_EQ(ControlSent(), (std::vector<int>{0x03, 0x3C, 0x00, 0x08, 0x83}));
    clock.Advance(Driver::kFskFunctionWaitMs);
    // Function 2 is selected, then the first two image bytes are sent. Reverse sets the top bit of
    // the second: 05 becomes 85, and the image the driver keeps is changed with it.
    EXPECT_EQ(ControlSent(5), (std::vector<int>{0x0A, 0x02, 0x8A, 0x09, 0x12, 0x85, 0x89}));
    EXPECT_EQ(driver->State().Xinit.At(1), 0x85);

    // Product 16: no wait, no channel function.
    RouterSends(0x05, QByteArray("\x00\x00\x10", 3));
    fake->writes.clear();
    reverse = false;
    driver->InitFSK();
    // Everything goes out without advancing the clock, and with reverse off the second byte is 05
    // again, its top bit clear.
    EXPECT_EQ(ControlSent(), (std::vector<int>{0x03, 0x3C, 0x00, 0x08, 0x83, 0x09, 0x12, 0x05, 0x89}));
}

TEST_F(DriverTest, FskTextPacedAndPttReleasedAtItsEnd) {
    driver->SendFSK("cq 5");
    // The transmitter is keyed at once, but the first code waits for kPttSettleMs.
    EXPECT_EQ(FskAndPtt(), QStringList({"P1"}));
    EXPECT_EQ(keyedLog, std::vector<bool>({true}));
    clock.Advance(Driver::kPttSettleMs);
    EXPECT_EQ(FskAndPtt(), QStringList({"P1", "E"}));
    // Each code is given 180 ms, so the second letter must not appear a millisecond earlier.
    clock.Advance(179);
    EXPECT_EQ(FskAndPtt().size(), 2);
    clock.Advance(1);
    EXPECT_EQ(FskAndPtt(), QStringList({"P1", "E", "17"}));
    clock.Advance(180); // the space: LTRS, space
    EXPECT_EQ(FskAndPtt().mid(3), QStringList({"1F", "4"}));
    // The blank was two codes, LTRS and space, so the next character is due after 2 x 180 ms.
    clock.Advance(360); // "5": FIGS, 5, LTRS
    EXPECT_EQ(FskAndPtt().mid(5), QStringList({"1B", "10", "1F"}));
    EXPECT_TRUE(driver->FSKKeyed());
    // The "5" was three codes, 3 x 180 = 540 ms, and the tail is added before the transmitter is
    // released.
    clock.Advance(540 + Driver::kFskTailMs - 1);
    EXPECT_TRUE(driver->FSKKeyed()) << "the router still sends what it holds";
    clock.Advance(1);
    EXPECT_FALSE(driver->FSKKeyed());
    EXPECT_EQ(FskAndPtt().last(), "P0");
    EXPECT_EQ(keyedLog, std::vector<bool>({true, false}));
    // The echo gives the text as typed, in small letters and without the shift codes that were
    // sent with it.
    EXPECT_EQ(echoed, "cq 5");
    EXPECT_TRUE(clock.Idle());
}

TEST_F(DriverTest, FskTextArrivingAtTheEndKeepsTheTransmitterKeyed) {
    driver->SendFSK("E");
    // The E needs 180 ms after the settling time, so another 50 ms land in the tail, with PTT
    // still on. The T then has to go out without a second P1.
    clock.Advance(Driver::kPttSettleMs + 180 + 50); // in the tail
    driver->SendFSK("T");
    clock.RunAll();
    EXPECT_EQ(FskAndPtt(), QStringList({"P1", "1", "10", "P0"}));
    EXPECT_EQ(keyedLog, std::vector<bool>({true, false}));
}

TEST_F(DriverTest, EscapeKeyboardModeAndImmediateRelease) {
    // Escape: the waiting text is dropped, the transmitter unkeyed after what went out.
    driver->SendFSK("TEST TEST");
    // At this moment T and E have gone out, 10 and 1. Abort can't take them back, so PTT is
    // released after them and the other letters never appear.
    clock.Advance(Driver::kPttSettleMs + 180);
    driver->FSKAbort();
    clock.RunAll();
    EXPECT_EQ(FskAndPtt(), QStringList({"P1", "10", "1", "P0"}));

    // Keyboard mode idles with LTRS, then goes back to receive when it is switched off.
    fake->writes.clear();
    driver->SetFSKKeyboardMode(true);
    driver->FSKTransmit();
    clock.Advance(Driver::kPttSettleMs + 3 * 180);
    EXPECT_EQ(FskAndPtt(), QStringList({"P1", "1F", "1F", "1F"}));
    driver->SetFSKKeyboardMode(false);
    clock.RunAll();
    EXPECT_EQ(FskAndPtt().last(), "P0");

    // Keyboard mode left idling ends by itself.
    fake->writes.clear();
    driver->SetFSKKeyboardMode(true);
    driver->FSKTransmit();
    // The mode is still on and no text comes, so it is the idle limit that releases the
    // transmitter; the extra 2000 ms leave room for the last codes and the tail.
    clock.Advance(Driver::kKeyboardIdleLimitMs + 2000);
    EXPECT_FALSE(driver->FSKKeyed());

    // A mode change, quitting or the port closing: unkeyed at once.
    fake->writes.clear();
    driver->SendFSK("CQ CQ CQ");
    clock.Advance(Driver::kPttSettleMs + 180);
    driver->PTToff();
    EXPECT_EQ(FskAndPtt().last(), "P0");
    // The count is taken right after PTToff; a timer still pending from the text would raise it
    // when the clock runs on.
    const int written = static_cast<int>(fake->writes.size());
    clock.RunAll();
    EXPECT_EQ(static_cast<int>(fake->writes.size()), written) << "nothing more after the release";
}

TEST_F(DriverTest, SettingsSentWithDisplayLines) {
    SettingsImage image;
    // Each byte equals its own index, so a swapped or missing position shows in the comparison.
    for (int i = 0; i < 56; ++i)
        image.Set(i, i);
    RouterSends(0x05, QByteArray("\x00\x00\x12", 3));
    fake->writes.clear();
    driver->SendSettings(image, false, "CQ TEST", "");
    std::vector<int> sent = ControlSent();
    // 58 values are the command 09, the 56 image bytes and the end byte.
    ASSERT_EQ(sent.size(), 58u);
    EXPECT_EQ(sent.front(), 0x09);
    EXPECT_EQ(std::vector<int>(sent.begin() + 1, sent.end() - 1), [] {
        std::vector<int> v(56);
        for (int i = 0; i < 56; ++i)
            v[i] = i;
        return v;
    }());
    EXPECT_EQ(driver->State().Xinit, image);
    // The display lines wait until the settings have been applied. Each adds 21 values: 2E, the
    // line number, then the text and what closes the message.
    clock.Advance(Driver::kApplyWaitMs);
    sent = ControlSent();
    ASSERT_EQ(sent.size(), 58u + 21u);
    EXPECT_EQ(sent[58], 0x2E);
    EXPECT_EQ(sent[59], 0);
    EXPECT_EQ(sent[60], 'C');
    clock.Advance(Driver::kDisplayLineWaitMs);
    sent = ControlSent();
    ASSERT_EQ(sent.size(), 58u + 42u);
    // The second message begins at 58 + 21 = 79, so its line number is at 80 and its text at 81.
    // The empty text is sent as blanks.
    EXPECT_EQ(sent[80], 1);
    EXPECT_EQ(sent[81], ' ');

    // Another product stores 13 bytes as its default and gets no display lines.
    RouterSends(0x05, QByteArray("\x00\x00\x16", 3));
    fake->writes.clear();
    // Here true chooses command 08 in place of 09. With 13 data bytes and the end 88 that makes 15
    // values, and the texts A and B are not sent.
    driver->SendSettings(image, true, "A", "B");
    clock.RunAll();
    sent = ControlSent();
    ASSERT_EQ(sent.size(), 15u);
    EXPECT_EQ(sent.front(), 0x08);
    EXPECT_EQ(sent.back(), 0x88);
}

} // namespace
