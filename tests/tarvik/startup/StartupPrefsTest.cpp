// The start-up's reading of the preferences, and the frames of the country editor's link.
#include "tarvik/startup/StartupPrefs.h"
#include "tarvik/startup/CountryEditorLink.h"

#include "common/plist/plist.h"
#include "framework/gui/Dialogs.h"
#include "tests/common/TestSupport.h"
#include <QDir>

using namespace tarvik;

inline void PrintTo(const QString &s, std::ostream *os) {
    *os << '"' << s.toStdString() << '"';
}

class StartupPrefs : public testsupport::ScratchTest {
protected:
    // Reads a preferences file prepared by `fill` (nothing: no file at all).
    StartupPreferences Read(const std::function<void(plistDict &)> &fill = {}, int systemOffset = 60) {
        const QString path = scratch.File("TarvikOwn.plist");
        if (fill) {
            plist doc(path);
            fill(*doc.root);
            doc.Save();
        }
        const QByteArray before = QFile::exists(path) ? ReadFile(path) : QByteArray();
        StartupPreferences p =
            ReadStartupPreferences(path, state, systemOffset, [](const QString &n) { return n == "ttyS0"; });
        EXPECT_EQ(QFile::exists(path) ? ReadFile(path) : QByteArray(), before) << "the start-up only reads";
        return p;
    }
    static QByteArray ReadFile(const QString &path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    MainState state;
};

// Keys of the settings and of the options stored with a wrong type are named
// once, and their defaults stand in.
TEST_F(StartupPrefs, UnreadableKeysAreNamed) {
    const StartupPreferences p = Read([](plistDict &r) {
        r.SetInteger("Station", 42);
        r.SetInteger("Op", 7);
        r.SetString("AllowDupes", "yes");
        r.SetString("SpectrumDB", "3");
        r.SetString("StartExchangeKey", "#");
    });
    EXPECT_EQ(state.own.station, "Station");
    EXPECT_EQ(state.own.op, "op");
    EXPECT_EQ(state.entry.ExchangeKey, "#");
    EXPECT_EQ(p.spectrumDB, 2);
    EXPECT_EQ(p.unreadableKeys, (QStringList{"Station", "Op", "AllowDupes", "SpectrumDB"}));
    EXPECT_EQ(
        UnreadablePreferencesMessage("/home/op/TarvikOwn.plist", p.unreadableKeys),
        "Some preferences in /home/op/TarvikOwn.plist are unreadable; their defaults are used: Station, Op, "
        "AllowDupes, SpectrumDB");
    QFile::remove(scratch.File("TarvikOwn.plist"));
    EXPECT_TRUE(Read([](plistDict &r) { r.SetString("Station", "TX1"); }).unreadableKeys.isEmpty());
}

TEST_F(StartupPrefs, FirstStartTakesTheDefaults) {
    const StartupPreferences p = Read({}, 120);
    EXPECT_EQ(state.own.station, "Station");
    EXPECT_EQ(state.own.op, "op");
    EXPECT_EQ(state.entry.ExchangeKey, "+");
    EXPECT_TRUE(state.times.AutoUTC);
    EXPECT_EQ(state.times.utcOffset, 120);
    EXPECT_EQ(state.keyer.Weighting, 50);
    EXPECT_EQ(state.keyer.MinPot, 0);
    EXPECT_EQ(state.keyer.MaxPot, 60);
    EXPECT_EQ(state.keyer.Modestring, "00000000");
    EXPECT_EQ(state.digital.RTTYFontSize, 10);
    EXPECT_EQ(state.times.TwilightHoehe, -6);
    for (int i = 1; i <= 8; ++i)
        EXPECT_TRUE(state.keyer.CWText[size_t(i)].isEmpty() && state.keyer.Voicememory[size_t(i)].isEmpty());
    for (const char *on : {"LogShowallop", "LogResetrstto599afterlogging", "LogAllowDupes",
                           "RTTYShowcMWindow", "BPSKShowcMMainWindow"})
        EXPECT_TRUE(p.Mark(on, false)) << on;
    for (const char *off : {"LogFullMultiCheck", "LogSearchandPounce", "LogShowMacroButtons", "VoiceAutoCQ"})
        EXPECT_FALSE(p.Mark(off, true)) << off;
    EXPECT_EQ(p.spectrumDB, 2);
    EXPECT_TRUE(p.logFileName.isEmpty());
    EXPECT_TRUE(p.qrgDefaulted);
    EXPECT_EQ(p.qrg[2][1], DXCC::DefaultQrg(2, 1));
    EXPECT_FALSE(p.rttyPortMissing);
}

TEST_F(StartupPrefs, ValuesAndConversions) {
    const StartupPreferences p = Read([](plistDict &d) {
        d.SetBoolean("AutoUTC", false);
        d.SetInteger("UTCOffset", 9);
        d.SetInteger("SunBelow", 2);
        d.SetInteger("KeyerMode", 2);
        d.SetBoolean("CWModeBit0", true);
        d.SetBoolean("CWModeBit4", true);
        d.SetBoolean("CWModeBit5", true);
        d.SetInteger("RTTYFontSize", 2);
        d.SetString("TuningStep0", "50");
        d.SetString("TuningStep1", "Off");
        d.SetString("TuningStep2", " 250Hz");
        d.SetString("CWText3", "TU %MYCALL");
        d.SetString("CWBevelText3", "TU");
        d.SetString("LogFileName", "/logs/a.rsd");
        d.SetBoolean("S+P", true);
        d.SetBoolean("WinK3IsOpen", true);
        for (int n = 1; n <= 40; ++n)
            d.SetDouble("QRG" + QString::number(n), n == 5 ? -1 : 1000 + n);
    });
    EXPECT_EQ(state.times.utcOffset, -180);
    EXPECT_EQ(state.times.TwilightHoehe, -18);
    EXPECT_EQ(state.keyer.Modestring, "10100011"); // bits 7, 5, 1 and 0
    EXPECT_TRUE(state.TRCVR.CTSpacing);
    EXPECT_EQ(state.digital.RTTYFontSize, 12);
    EXPECT_EQ(state.TRCVR.TuningStep[0], 50);
    EXPECT_EQ(state.TRCVR.TuningStep[1], 0);
    EXPECT_EQ(state.TRCVR.TuningStep[2], 250);
    EXPECT_EQ(state.keyer.CWText[3], "TU %MYCALL");
    EXPECT_EQ(state.keyer.CWBevelText[3], "TU");
    EXPECT_EQ(p.logFileName, "/logs/a.rsd");
    EXPECT_TRUE(p.Mark("LogSearchandPounce", false));
    EXPECT_TRUE(p.winK3IsOpen);
    // Only the edge stored as -1 takes the built-in value.
    EXPECT_TRUE(p.qrgDefaulted);
    EXPECT_EQ(p.qrg[2][1], DXCC::DefaultQrg(2, 1));
    EXPECT_EQ(p.qrg[2][2], 1006);
    EXPECT_EQ(p.qrg[10][4], 1040);
}

TEST_F(StartupPrefs, RttyPortCheck) {
    struct Port {
        int iface;
        const char *name;
        bool missing;
    };
    const Port ports[] = {{2, "", true},       {1, "", false},      {1, "ttyS9", true}, {1, "ttyS0", false},
                          {2, "ttyS0", false}, {3, "ttyS9", false}, {0, "ttyS9", false}};
    for (const Port &c : ports) {
        const StartupPreferences p = Read([&](plistDict &d) {
            d.SetInteger("RTTYInterface", c.iface);
            d.SetString("RTTYPortName", c.name);
        });
        EXPECT_EQ(p.rttyPortMissing, c.missing) << c.iface << " " << c.name;
        EXPECT_EQ(state.digital.RTTYInterface, 0);
        EXPECT_EQ(state.digital.RTTYSavedInterface, c.iface);
    }
}

TEST(EditorLinkFrames, SplitAndCommands) {
    const QByteArray reload = QByteArray(1, char(15)) + "ReloadDXCCList,";
    EXPECT_EQ(CountryEditorLink::Frames(reload + reload),
              (QList<QByteArray>{"ReloadDXCCList,", "ReloadDXCCList,"}));
    EXPECT_EQ(CountryEditorLink::Frames(QByteArray(1, char(0)) + reload),
              (QList<QByteArray>{"", "ReloadDXCCList,"}));
    // A frame cut short gives what arrived.
    EXPECT_EQ(CountryEditorLink::Frames(QByteArray(1, char(40)) + "Reload"), QList<QByteArray>{"Reload"});
    // A length above 127 is unsigned.
    const QByteArray longPayload(200, 'x');
    EXPECT_EQ(CountryEditorLink::Frames(QByteArray(1, char(200)) + longPayload),
              QList<QByteArray>{longPayload});
    EXPECT_TRUE(CountryEditorLink::Frames({}).isEmpty());

    EXPECT_TRUE(CountryEditorLink::IsReload("ReloadDXCCList,"));
    EXPECT_TRUE(CountryEditorLink::IsReload("reloaddxcclist,"));
    EXPECT_TRUE(CountryEditorLink::IsReload("ReloadDXCCList,now please"));
    EXPECT_TRUE(CountryEditorLink::IsReload("ReloadDXCCList"));
    EXPECT_FALSE(CountryEditorLink::IsReload("ReloadWAEList,"));
    EXPECT_FALSE(CountryEditorLink::IsReload(""));
    EXPECT_FALSE(CountryEditorLink::IsReload("Reload"));
}

// What the settings window saves and what the quit command saves is what the next start
// puts into the shared state and the menus.
TEST_F(StartupPrefs, TakesWhatTheSettingsAndTheQuitSaved) {
    const QString path = scratch.File("TarvikOwn.plist");
    Preferences saved;
    saved.Station = "TX2";
    saved.Op = "DK2XY";
    saved.CWWeighting = 45;
    saved.CWText[2] = "5NN %NR";
    saved.TuningStep[3] = "25Hz";
    saved.RTTYRXRev = true;
    saved.TRCVRType = 7;
    saved.VoiceFile[1] = "relative.wav"; // not an absolute path: no sound
    saved.QRG[5] = 3505;
    ChangedTabs pages{};
    pages[int(PrefGroup::Cw)] = pages[int(PrefGroup::Rtty)] = pages[int(PrefGroup::Trcvr)] = true;
    pages[int(PrefGroup::Phone)] = true;
    ASSERT_TRUE(saved.Save(path, pages));
    {
        plist doc(path);
        OptionStates quit = OptionStates::Read(*doc.root);
        quit.Set("AllowDupes", false);
        quit.Set("S+P", true);
        quit.Set("FoneESMmode", true);
        quit.Set("SpectrumDB", 4);
        quit.Set("LogFileName", QString("/logs/not-from-quit.rsd"));
        quit.WriteQuitKeys(*doc.root);
        doc.Save();
    }
    // The relative path names a file of the working folder.
    const QString cwd = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(scratch.Path()));
    QFile(scratch.File("relative.wav")).open(QIODevice::WriteOnly);
    const StartupPreferences p = Read();
    QDir::setCurrent(cwd);
    EXPECT_EQ(state.own.station, "TX2");
    EXPECT_EQ(state.own.op, "DK2XY");
    EXPECT_EQ(state.keyer.Weighting, 45);
    EXPECT_EQ(state.keyer.CWText[2], "5NN %NR");
    EXPECT_EQ(state.TRCVR.TuningStep[3], 25);
    EXPECT_TRUE(state.digital.RXRev);
    EXPECT_TRUE(p.Mark("RTTYRXReverse", false));
    EXPECT_FALSE(p.Mark("RTTYTXReverse", true));
    EXPECT_EQ(p.radioType, 7);
    EXPECT_TRUE(state.keyer.Voicememory[1].isEmpty());
    // Band edges are a page of their own: not saved with the others here.
    EXPECT_TRUE(p.qrgDefaulted);
    EXPECT_EQ(p.qrg[2][1], DXCC::DefaultQrg(2, 1));

    EXPECT_FALSE(p.Mark("LogAllowDupes", true));
    EXPECT_TRUE(p.Mark("LogSearchandPounce", false));
    EXPECT_TRUE(p.Mark("LogShowallop", false)) << "an option the quit left alone keeps its default";
    EXPECT_TRUE(state.entry.ESMFone);
    EXPECT_FALSE(state.entry.ESMCW);
    EXPECT_EQ(p.spectrumDB, 4);
    EXPECT_TRUE(p.logFileName.isEmpty()) << "the quit never writes the log's name";
}

// A preferences file cut off by a crash: the start-up moves it aside and says so once, the
// defaults stand (none of the part that was still there), and the settings and the quit's
// option states are saved to a fresh file that the next start reads.
TEST_F(StartupPrefs, DamagedFileIsSetAsideAndTheNextSaveWritesAFreshOne) {
    const QString path = scratch.File("TarvikOwn.plist");
    Preferences saved;
    saved.Station = "TX2";
    saved.CWText[2] = "5NN %NR";
    ASSERT_TRUE(saved.Save(path, ChangedTabs{}));
    const QByteArray whole = ReadFile(path);
    const QByteArray cut = whole.left(whole.lastIndexOf('\n', whole.size() / 2) + 1); // at a line end
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(cut);
    }

    fw::DialogScript::ClearShown();
    fw::DialogScript::Push("OK");
    StartupPreferences p = ReadStartupPreferences(path, state, 60, {});
    ASSERT_EQ(fw::DialogScript::Shown().size(), 1u);
    EXPECT_TRUE(fw::DialogScript::Last().text.startsWith(
        "The preferences file \"TarvikOwn.plist\" could not be read (the file ends too early); the default "
        "settings are used."));
    EXPECT_TRUE(p.unreadableKeys.isEmpty());
    EXPECT_EQ(state.own.station, "Station");
    EXPECT_TRUE(state.keyer.CWText[2].isEmpty());
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(ReadFile(path + ".damaged"), cut);

    saved.Station = "TX3";
    ASSERT_TRUE(saved.Save(path, ChangedTabs{}));
    {
        plist doc(path);
        OptionStates quit = OptionStates::Read(*doc.root);
        quit.Set("S+P", true);
        quit.WriteQuitKeys(*doc.root);
        doc.Save();
        ASSERT_FALSE(doc.error) << doc.errorMessage.toStdString();
    }
    MainState next;
    p = ReadStartupPreferences(path, next, 60, {});
    EXPECT_EQ(fw::DialogScript::Shown().size(), 1u) << "said once";
    EXPECT_EQ(next.own.station, "TX3");
    EXPECT_TRUE(p.Mark("LogSearchandPounce", false));
    EXPECT_EQ(ReadFile(path + ".damaged"), cut);
}

// The key line of the operator deleted: its value would become the station's name, written
// back by the next Preferences > OK. The file is damaged instead: set aside, told once, the
// defaults stand.
TEST_F(StartupPrefs, MissingKeyLineMakesTheFileDamaged) {
    const QString path = scratch.File("TarvikOwn.plist");
    Preferences saved;
    saved.Station = "TX2";
    saved.Op = "DL1ABC";
    ASSERT_TRUE(saved.Save(path, ChangedTabs{}));
    QByteArray bytes = ReadFile(path);
    const qsizetype key = bytes.indexOf("<key>Op</key>");
    ASSERT_GE(key, 0);
    const qsizetype lineStart = bytes.lastIndexOf('\n', key) + 1;
    bytes.remove(lineStart, bytes.indexOf('\n', key) + 1 - lineStart);
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

    fw::DialogScript::ClearShown();
    fw::DialogScript::Push("OK");
    ReadStartupPreferences(path, state, 60, {});
    ASSERT_EQ(fw::DialogScript::Shown().size(), 1u);
    EXPECT_TRUE(fw::DialogScript::Last().text.startsWith(
        "The preferences file \"TarvikOwn.plist\" could not be read (Not a plist file)"))
        << fw::DialogScript::Last().text.toStdString();
    EXPECT_EQ(state.own.station, "Station");
    EXPECT_EQ(state.own.op, "op");
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(ReadFile(path + ".damaged"), bytes);
}
