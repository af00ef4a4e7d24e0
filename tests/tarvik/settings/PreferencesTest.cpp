// The preferences file through the key table: every key back as written,
// defaults for missing keys, other parts' keys kept, the groups a save writes,
// refused writes, and what start-up takes into the shared state.
#include "tarvik/settings/Preferences.h"
#include "tarvik/settings/PreferenceKeys.h"

#include "common/plist/plist.h"
#include "tests/common/TestSupport.h"

#include <QFile>
#include <QFileDevice>
#include <QTimeZone>
#include <set>

namespace {

using tarvik::ChangedTabs;
using tarvik::Preferences;
using tarvik::PrefGroup;
using tarvik::PrefKey;
using tarvik::PrefType;
using tarvik::PrefValue;

// A value for the key that differs from its default, different per key.
PrefValue Other(const PrefKey &k, int i) {
    // The index keeps the values of different keys apart, so a key read into the wrong field shows
    // up. Booleans have just two values and take the opposite of their default; array keys all
    // share one list.
    switch (k.type) {
    case PrefType::String:
        return QString("v%1 %2").arg(i).arg(k.key);
    case PrefType::Integer:
        return 100 + i;
    case PrefType::Real:
        // The quarter is exact in binary and marks the value as a real number, so a reader that
        // cut it to an integer would be noticed.
        return 1000.25 + i;
    case PrefType::Boolean:
        return !std::get<bool>(k.deflt);
    case PrefType::StringArray:
        return QStringList{"DB0ABC#db0abc.example.org#7300", "Local#127.0.0.1#"};
    }
    return {};
}

// One flag per settings page, all set, so a save writes every group. A plain ChangedTabs{} has all
// flags off.
ChangedTabs All() {
    ChangedTabs all;
    all.fill(true);
    return all;
}

QString Describe(const PrefValue &v) {
    // Brings every type to text for one common comparison. The type itself gets lost: integer 3510
    // and real 3510 both give "3510", which is why stored types are checked separately. A real
    // number gets six significant digits, enough for 1000.25 up to 9999.99.
    return std::visit(
        [](const auto &x) -> QString {
            using T = std::decay_t<decltype(x)>;
            // The branches have to be constexpr, since join does not compile for a number and
            // QString::number does not compile for a list. A boolean ends up in the last branch
            // and becomes "0" or "1".
            if constexpr (std::is_same_v<T, QString>)
                return x;
            else if constexpr (std::is_same_v<T, QStringList>)
                return x.join('|');
            else
                return QString::number(x);
        },
        v);
}

class PreferencesTest : public testsupport::ScratchTest {
protected:
    QString File() const { return scratch.File("TarvikOwn.plist"); }
};

TEST_F(PreferencesTest, TheTableHoldsEveryKeyOnceInWritingOrder) {
    const auto &keys = tarvik::PreferenceKeys();
    std::set<QString> names;
    int lastGroup = 0;
    // Lower case, because FindPreferenceKey ignores case and two keys differing only in case would
    // hide each other. The group number may stay equal or rise from key to key, but never fall.
    for (const PrefKey &k : keys) {
        EXPECT_TRUE(names.insert(k.key.toLower()).second) << k.key.toStdString();
        EXPECT_GE(int(k.group), lastGroup) << "groups in page order: " << k.key.toStdString();
        lastGroup = int(k.group);
    }
    // Pins the size of the table, so a key added or dropped has to be changed here as well.
    EXPECT_EQ(keys.size(), 225u);
    // Message n and caption n alternate; the four keys named after check boxes keep those names.
    auto pos = [&](const char *key) {
        // A missing key gives -1. The neighbour checks below then fail even if both keys are
        // missing, because -1 is not -1 + 1.
        for (size_t i = 0; i < keys.size(); ++i)
            if (keys[i].key == key)
                return int(i);
        return -1;
    };
    EXPECT_EQ(pos("CWBevelText1"), pos("CWText1") + 1);
    EXPECT_EQ(pos("CWText2"), pos("CWBevelText1") + 1);
    EXPECT_EQ(pos("PhoneBevelText3"), pos("VoiceFile3") + 1);
    for (const char *box : {"CheckDataTermReady", "CheckReqToSend", "CheckUseDTR", "CheckPaddleToneOnly"})
        EXPECT_GE(pos(box), 0) << box;
    EXPECT_EQ(tarvik::FindPreferenceKey("qrg17")->key, "QRG17");
}

TEST_F(PreferencesTest, EveryKeyComesBackAsWritten) {
    Preferences written;
    const auto &keys = tarvik::PreferenceKeys();
    // Goes through the accessors of the table instead of the members, so a new key is covered as
    // soon as it is in the table. A Set and a Get that use different members show up as a
    // difference after loading.
    for (size_t i = 0; i < keys.size(); ++i)
        keys[i].Set(written, Other(keys[i], int(i)));
    ASSERT_TRUE(written.Save(File(), All()));

    QString error;
    const Preferences read = Preferences::Load(File(), &error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    for (const PrefKey &k : keys)
        EXPECT_EQ(Describe(k.Get(read)), Describe(k.Get(written))) << k.key.toStdString();

    // Stored with the types of the table.
    plist doc(File());
    EXPECT_EQ(doc.root->GetType("UTCOffset"), "integer");
    EXPECT_EQ(doc.root->GetType("QRG40"), "real");
    EXPECT_EQ(doc.root->GetType("CWModeBit0"), "boolean");
    EXPECT_EQ(doc.root->GetType("TuningStep5"), "string");
    EXPECT_EQ(doc.root->GetType("Cluster"), "array");
}

// A key stored with a type that cannot stand for its own gives its default and
// is named; a whole number stands for a real one.
TEST_F(PreferencesTest, WrongTypesGiveTheDefaultsAndAreNamed) {
    {
        plist doc(File());
        plistDict &r = *doc.root;
        // AutoUTC is true by default, so its value alone cannot tell whether "yes" was refused.
        // The list of unreadable keys below settles that.
        r.SetString("AutoUTC", "yes");
        r.SetString("UTCOffset", "14");
        r.SetInteger("Station", 123);
        r.SetDouble("Op", 4.5);
        r.SetBoolean("TRCVRPortName", true);
        // TRCVRType has its proper type and QRG5 holds a whole number for a real one. Both are
        // taken over and must not be named as unreadable.
        r.SetInteger("TRCVRType", 12);
        r.SetInteger("CWModeBit0", 1);
        r.SetInteger("QRG5", 3510);
        r.SetString("QRG6", "3580");
        r.SetString("Cluster", "DB0ABC#db0abc.example.org#7300");
        doc.Save();
    }
    QStringList unreadable;
    const Preferences p = Preferences::Load(File(), nullptr, &unreadable);
    EXPECT_TRUE(p.AutoUTC);
    EXPECT_EQ(p.UTCOffset, 12);
    EXPECT_EQ(p.Station, "Station");
    EXPECT_EQ(p.Op, "op");
    EXPECT_EQ(p.TRCVRPortName, "");
    EXPECT_EQ(p.TRCVRType, 12);
    EXPECT_FALSE(p.CWModeBit[0]);
    EXPECT_EQ(p.QRG[5], 3510);
    EXPECT_EQ(p.QRG[6], 0);
    EXPECT_TRUE(p.Cluster.isEmpty());
    // The list is compared with its order, which follows the groups of the table and not the
    // names.
    EXPECT_EQ(unreadable, (QStringList{"AutoUTC", "UTCOffset", "Station", "Op", "TRCVRPortName", "CWModeBit0",
                                       "QRG6", "Cluster"}));

    // An array of nodes with an item that is no text keeps its texts and is named.
    {
        plist doc(File());
        // The key still holds the string from above, so it is removed before an array can take its
        // place.
        doc.root->Remove("Cluster");
        doc.root->AddArray("Cluster");
        doc.root->child("Cluster")->AppendString("DB0ABC#db0abc.example.org#7300");
        doc.root->child("Cluster")->AppendInteger(7);
        doc.Save();
    }
    unreadable.clear();
    const Preferences q = Preferences::Load(File(), nullptr, &unreadable);
    EXPECT_EQ(q.Cluster, QStringList{"DB0ABC#db0abc.example.org#7300"});
    EXPECT_TRUE(unreadable.contains("Cluster"));

    // A save writes the keys of its groups with their own types again.
    ASSERT_TRUE(p.Save(File(), All()));
    unreadable.clear();
    Preferences::Load(File(), nullptr, &unreadable);
    EXPECT_TRUE(unreadable.isEmpty()) << unreadable.join(", ").toStdString();
}

TEST_F(PreferencesTest, MissingFileAndMissingKeysGiveTheDefaults) {
    // No file at all.
    QString error;
    // A missing file is a normal first start: defaults and no error. That differs from a file
    // which exists but cannot be parsed, where Load does report an error.
    const Preferences none = Preferences::Load(File(), &error);
    EXPECT_TRUE(error.isEmpty());
    for (const PrefKey &k : tarvik::PreferenceKeys())
        EXPECT_EQ(Describe(k.Get(none)), Describe(k.deflt)) << k.key.toStdString();

    // A file with a few keys: those are read, the rest are defaults.
    {
        plist doc(File());
        doc.root->SetInteger("TRCVRType", 12);
        doc.root->SetString("CWText3", "TU %MYCALL");
        doc.root->SetDouble("QRG5", 3510);
        doc.Save();
    }
    // The loop above shows only that a loaded value agrees with the default in the table. The
    // literal values here pin the defaults themselves, so changing one in the table fails the
    // test.
    const Preferences some = Preferences::Load(File());
    EXPECT_EQ(some.TRCVRType, 12);
    EXPECT_EQ(some.CWText[3], "TU %MYCALL");
    EXPECT_EQ(some.QRG[5], 3510);
    EXPECT_TRUE(some.AutoUTC);
    EXPECT_EQ(some.UTCOffset, 12);
    EXPECT_EQ(some.Station, "Station");
    EXPECT_EQ(some.Op, "op");
    EXPECT_EQ(some.StartExchangeKey, "+");
    EXPECT_EQ(some.TRCVRBaud, 8);
    EXPECT_EQ(some.KeyerSideTone, 4);
    EXPECT_EQ(some.CWWeighting, 50);
    EXPECT_EQ(some.CWMax, 60);
    EXPECT_EQ(some.AutoCQ_Delay_Delay, 10000);
    EXPECT_EQ(some.VoiceFile[8], "None");
    EXPECT_EQ(some.TuningStep[2], "Off");
    EXPECT_TRUE(some.CheckBand[10]);
    EXPECT_FALSE(some.CWModeBit[0]);
    EXPECT_EQ(some.LanPort, 9090);
    EXPECT_TRUE(some.Cluster.isEmpty());
}

// The file is shared with other parts of the program, so a save has to start from what is on disk
// and replace only its own keys. Nested entries such as WinMain have to survive as well.
TEST_F(PreferencesTest, KeysOfOtherPartsSurviveASave) {
    {
        plist doc(File());
        doc.root->SetString("LogFileName", "/logs/cqww.rsd");
        doc.root->SetBoolean("WinTermIsOpen", true);
        doc.root->SetInteger("ClusterIndex", 3);
        doc.root->child("WinMain")->SetInteger("Left", 40);
        doc.root->SetString("Station", "old");
        doc.Save();
    }
    Preferences p;
    p.Station = "TX2";
    ASSERT_TRUE(p.Save(File(), All()));

    plist doc(File());
    EXPECT_EQ(doc.root->GetString("LogFileName", ""), "/logs/cqww.rsd");
    EXPECT_TRUE(doc.root->GetBoolean("WinTermIsOpen", false));
    EXPECT_EQ(doc.root->GetInteger("ClusterIndex", 0), 3);
    EXPECT_EQ(doc.root->child("WinMain")->GetInteger("Left", 0), 40);
    EXPECT_EQ(doc.root->GetString("Station", ""), "TX2");
}

// A key found with another type than the table's is replaced, not left stale.
TEST_F(PreferencesTest, AKeyStoredWithAnotherTypeTakesTheNewValue) {
    {
        plist doc(File());
        doc.root->SetString("UTCOffset", "fourteen");
        doc.root->SetInteger("Cluster", 2);
        doc.Save();
    }
    Preferences p;
    p.UTCOffset = 14;
    p.Cluster = {"A#a#1"};
    ASSERT_TRUE(p.Save(File(), All()));
    // Reading back would give the default 12 and an empty list if the old string and integer had
    // stayed in the file.
    const Preferences read = Preferences::Load(File());
    EXPECT_EQ(read.UTCOffset, 14);
    EXPECT_EQ(read.Cluster, QStringList{"A#a#1"});
}

// Which keys a save writes for which changed page: General always, every other
// group only with its flag.
TEST_F(PreferencesTest, ASaveWritesTheGeneralKeysAndTheChangedGroupsOnly) {
    // One key per group, placed at the number of its group. The loop below reads probe[g] for
    // every g under kPrefGroups, so a new group needs an entry here too.
    const char *const probe[] = {"Station",       "TRCVRType",     "CWWeighting", "RTTYBaud",    "VoiceKeyer",
                                 "BPSKInterface", "HellInterface", "QRG1",        "AutoConnect", "MultiUser"};
    // -1 stands for no changed page, where Station alone may appear. With page 2, Station and
    // CWWeighting are there and the other eight are not.
    for (int changedPage = -1; changedPage < tarvik::kPrefGroups; ++changedPage) {
        SCOPED_TRACE(changedPage);
        // A save keeps keys it does not own, so those left by the previous round would pass for
        // keys written in this one.
        QFile::remove(File());
        Preferences values;
        const auto &keys = tarvik::PreferenceKeys();
        for (size_t i = 0; i < keys.size(); ++i)
            keys[i].Set(values, Other(keys[i], int(i)));
        ChangedTabs changed{};
        if (changedPage >= 0)
            changed[changedPage] = true;
        ASSERT_TRUE(values.Save(File(), changed));
        plist doc(File());
        for (int g = 0; g < tarvik::kPrefGroups; ++g)
            EXPECT_EQ(doc.root->Exists(probe[g]), g == 0 || g == changedPage) << probe[g];
        // Every key of a written group is there.
        for (const PrefKey &k : keys) {
            if (k.group == PrefGroup::General || int(k.group) == changedPage) {
                EXPECT_TRUE(doc.root->Exists(k.key)) << k.key.toStdString();
            }
        }
    }
}

TEST_F(PreferencesTest, AnUnwritableFileIsReportedAndLeftAsItWas) {
    {
        plist doc(File());
        doc.root->SetString("Op", "DL1ABC");
        doc.Save();
    }
    // Taken as raw bytes before the attempt, so even a rewrite with equal content but another
    // layout would be noticed.
    const QByteArray before = [&] {
        QFile f(File());
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    // The folder refuses new files: the save's temporary file cannot be made.
    testsupport::UnwritableFolder locked(scratch.Path());
    if (!locked.Works())
        GTEST_SKIP() << "no way to lock the folder here";
    Preferences p;
    p.Op = "DK2XY";
    QString error;
    // No page is flagged, yet the General keys are written regardless, so the save really has to
    // try to make its file.
    const bool saved = p.Save(File(), ChangedTabs{}, &error);
    // Unlocked before the checks, since a failing ASSERT leaves the test at once and the folder
    // has to be writable again by then.
    locked.Restore();
    EXPECT_FALSE(saved);
    EXPECT_FALSE(error.isEmpty());
    QFile f(File());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

TEST_F(PreferencesTest, AFileThatIsNoPropertyListIsNeverWrittenOver) {
    scratch.Write("TarvikOwn.plist", "this is not a property list\n");
    QString error;
    const Preferences read = Preferences::Load(File(), &error);
    EXPECT_EQ(error, "Not a plist file");
    EXPECT_EQ(read.Station, "Station");
    // The values in hand are only defaults, because nothing could be read. Writing them would
    // destroy a file whose content is unknown, so the save is refused, and the last check compares
    // the text to prove it.
    EXPECT_FALSE(read.Save(File(), All(), &error));
    EXPECT_EQ(error, "Not a plist file");
    QFile f(File());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "this is not a property list\n");
}

TEST_F(PreferencesTest, StartUpTakesTheValuesIntoTheSharedState) {
    Preferences p;
    p.AutoUTC = false;
    p.UTCOffset = 14;
    p.Station = "TX2";
    p.Op = "DK2XY";
    p.StartExchangeKey = ";";
    p.SunBelow = 2;
    p.KeyerMode = 2;
    p.CWModeBit = {true, false, false, false, true, true};
    p.CWText[1] = "CQ TEST";
    p.CWBevelText[1] = "CQ";
    p.RTTYInterface = 2;
    p.RTTYFontSize = 2;
    p.BPSKFontSize = 8;
    p.TuningStep = {"Off", "50", "2500Hz", "25Hz", "Off", "100Hz"};
    p.VoiceFile[3] = "None";
    p.MultiUser = 1;
    p.LanPort = 9191;
    p.SendDX = p.RefreshLog = true;
    p.LanKey = "team key";
    ASSERT_TRUE(p.Save(File(), All()));

    tarvik::MainState s;
    // Given a value that is neither the stored one nor 0, so that the check below shows that
    // loading resets it. The stored interface 2 goes to RTTYSavedInterface, and the live one
    // becomes 0.
    s.digital.RTTYInterface = 4;
    const Preferences read = Preferences::LoadInto(s, File());
    EXPECT_EQ(read.Station, "TX2");
    EXPECT_FALSE(s.times.AutoUTC);
    // The setting is a list position, not an hour: 14 lies two past the default 12, which fits (14
    // - 12) * 60 = 120 minutes.
    EXPECT_EQ(s.times.utcOffset, 120);
    EXPECT_EQ(s.own.station, "TX2");
    EXPECT_EQ(s.own.op, "DK2XY");
    EXPECT_EQ(s.entry.ExchangeKey, ";");
    EXPECT_EQ(s.times.TwilightHoehe, -18);
    // The six check boxes enclose the two digits of KeyerMode: 1, 0, then mode 2 as 10, then 0, 0,
    // 1, 1.
    EXPECT_EQ(s.keyer.Modestring, "10100011"); // bits 7, 5, 1 and 0
    EXPECT_TRUE(s.TRCVR.CTSpacing);
    EXPECT_EQ(s.keyer.CWText[1], "CQ TEST");
    EXPECT_EQ(s.keyer.CWBevelText[1], "CQ");
    EXPECT_EQ(s.keyer.Weighting, 50);
    EXPECT_EQ(s.keyer.MaxPot, 60);
    EXPECT_EQ(s.digital.RTTYSavedInterface, 2);
    EXPECT_EQ(s.digital.RTTYInterface, 0);
    // The font setting is a position as well: 2 gives size 12 and 8 gives size 18, ten more in
    // both cases.
    EXPECT_EQ(s.digital.RTTYFontSize, 12);
    EXPECT_EQ(s.digital.BPSKFontSize, 18);
    EXPECT_EQ(s.digital.HellFontSize, 10);
    // The texts become numbers of Hz: "Off" turns into 0, and "50" without its unit still reads as
    // 50.
    EXPECT_EQ(s.TRCVR.TuningStep, (std::array<int, 6>{0, 50, 2500, 25, 0, 100}));
    // "None" is the stored word for no voice file and arrives in the state as an empty text.
    EXPECT_TRUE(s.keyer.Voicememory[3].isEmpty());
    EXPECT_EQ(s.keyer.AutoCQ_Voice_Delay, 10000);
    EXPECT_TRUE(s.LAN.LANOn);
    EXPECT_EQ(s.LAN.Port, 9191);
    EXPECT_FALSE(s.LAN.SendDX) << "spots pass only after a save of the settings";
    EXPECT_TRUE(s.LAN.RefreshLog);
    EXPECT_EQ(s.LAN.Key, "team key");

    // An unknown twilight position leaves the angle as it was.
    p.SunBelow = 3;
    // -12 differs from the -18 set by position 2 above, so an angle that is merely reapplied would
    // be noticed. ApplyTo works straight from the values in memory, without a save.
    s.times.TwilightHoehe = -12;
    p.ApplyTo(s);
    EXPECT_EQ(s.times.TwilightHoehe, -12);
}

TEST_F(PreferencesTest, BandEdgesTakeTheBuiltInOnesWhereAStoredEdgeIsMissing) {
    Preferences p;
    bool missing = false;
    // A fresh set has no stored edges, so the whole table is the built-in one.
    EXPECT_EQ(p.BandEdges(&missing), DXCC::DefaultQrgTable());
    EXPECT_TRUE(missing);
    // The stored edges count from 1 in groups of four, one group per band. QRG5 is band (5 - 1) /
    // 4 + 1 = 2, edge 1, and QRG40 is band 10, edge 4.
    for (int n = 1; n <= 40; ++n)
        p.QRG[n] = DXCC::DefaultQrg((n - 1) / 4 + 1, (n - 1) % 4 + 1);
    p.QRG[5] = 3510.5;
    // The flag is still true from the first call, so BandEdges has to write false itself when
    // nothing is missing.
    DXCC::QrgTable edges = p.BandEdges(&missing);
    EXPECT_FALSE(missing);
    EXPECT_EQ(edges[2][1], 3510.5);
    // Zero and a negative number both count as missing. QRG17 and QRG18 are edges 1 and 2 of band
    // 5, and just these two fall back to their built-in values.
    p.QRG[17] = 0;
    p.QRG[18] = -1;
    edges = p.BandEdges(&missing);
    EXPECT_TRUE(missing);
    EXPECT_EQ(edges[5][1], 14000);
    EXPECT_EQ(edges[5][2], 14068);
}

} // namespace
