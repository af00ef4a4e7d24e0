// The definition-file loader: the shipped examples, the reading rules of single keys, what
// a failed load leaves, hostile file names and versions.
#include "tarvik/contest/Plugin.h"

#include "common/contestdef/ContestDefinition.h"
#include "tests/common/TestSupport.h"

#include <QDir>
#include <QFile>

namespace {

// A definition file whose root holds the marker (unless `marker` is empty) and `body`.
QByteArray Definition(const QByteArray &body, const QByteArray &marker = "Ruleforge-Plugin") {
    QByteArray out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                     "<!DOCTYPE plist PUBLIC \"-//Apple Computer//DTD PLIST 1.0//EN\" "
                     "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                     "<plist version=\"1.0\">\n<dict>\n";
    // An empty marker leaves out the whole Application key, not just its value, which gives the
    // "no marker" case below.
    if (!marker.isEmpty())
        out += "\t<key>Application</key>\n\t<string>" + marker + "</string>\n";
    return out + body + "</dict>\n</plist>\n";
}

// The value is inserted as raw XML with no escaping, so callers must not pass text that holds "<"
// or "&".
QByteArray Key(const char *key, const QByteArray &valueXml) {
    return QByteArray("\t<key>") + key + "</key>\n\t" + valueXml + "\n";
}
QByteArray Str(const char *key, const QByteArray &v) {
    return Key(key, "<string>" + v + "</string>");
}
QByteArray Int(const char *key, int v) {
    return Key(key, "<integer>" + QByteArray::number(v) + "</integer>");
}
QByteArray Bool(const char *key, bool v) {
    return Key(key, v ? "<true/>" : "<false/>");
}
// Each entry is a dictionary with a Short and a Long text. Long is always "x", since the tests
// look at the short forms alone.
QByteArray Entries(const char *key, const QList<QByteArray> &shorts) {
    QByteArray a = QByteArray("\t<key>") + key + "</key>\n\t<array>\n";
    for (const QByteArray &s : shorts)
        a += "\t\t<dict>\n\t\t\t<key>Short</key>\n\t\t\t<string>" + s +
             "</string>\n\t\t\t<key>Long</key>\n\t\t\t<string>x</string>\n\t\t</dict>\n";
    return a + "\t</array>\n";
}

// New enough not to raise the warning about older versions, so tests that count messages or
// compare texts aren't disturbed by it.
const QByteArray kCurrent = Str("App-Version", "2.1.0");

QStringList Texts(const Plugin::LoadReport &r) {
    QStringList out;
    for (const Plugin::Message &m : r.messages)
        out << m.text;
    return out;
}

} // namespace

// The tests share one global model through Plugin::Init. It is cleared before each test as well as
// after, so that rules left by other tests in the same process can't show up here.
class PluginLoad : public testsupport::ScratchTest {
protected:
    void SetUp() override { Plugin::DeInit(); }
    void TearDown() override { Plugin::DeInit(); }

    // Writes the text into the scratch folder and loads it by name. With the default name each
    // call replaces the file of the call before, so a test can go through several definitions.
    Plugin::LoadReport Load(const QByteArray &fileText, const QString &name = "test.plist") {
        scratch.Write(name, fileText);
        return Plugin::Init(name, scratch.Path());
    }
    // Refers to the live model, not to a copy: after another Load the same expression shows the
    // new rules.
    const Plugin::Rules &R() { return Plugin::Model(); }
};

TEST_F(PluginLoad, ShippedExamplesLoadWithTheirNote) {
    const QString shipped = testsupport::TestData("../../resources/Plugins");
    struct Case {
        const char *name;
        const char *multi1;
        const char *rxName;
        int modes;
        bool tenMetres;
        bool twentyMetres;
    };
    const Case cases[] = {
        {"Helvetia Contest.plist", "rprt", "Canton", 2, true, true},
        {"DARC 10m Contest.plist", "DXCC", "DOK", 2, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Plugin::LoadReport r = Plugin::Init(c.name, shipped);
        ASSERT_TRUE(r.ok());
        // Fatal, as the first message is read next. Exactly one message also means that the
        // examples raise no version warning.
        ASSERT_EQ(r.messages.size(), 1u);
        EXPECT_TRUE(r.messages[0].text.startsWith("Contest Note:\n"));
        EXPECT_FALSE(r.messages[0].beep);
        EXPECT_TRUE(Plugin::Loaded());
        // The model keeps the absolute path, not the bare name that was passed in.
        EXPECT_EQ(R().file, QDir(shipped).absoluteFilePath(c.name));
        EXPECT_EQ(R().Multi1, c.multi1);
        EXPECT_EQ(R().NumberOfMultis, 1);
        EXPECT_EQ(R().RXFixedName, c.rxName);
        EXPECT_EQ(R().NumberOfModes, c.modes);
        EXPECT_EQ(R().TxNumberType, 0);
        EXPECT_EQ(R().RxNumberType, 2);
        // Index 9 is the 10 m band and index 5 the 20 m band, so the 10 m contest has the first
        // without the second.
        EXPECT_EQ(R().AllowedBands[9], c.tenMetres);
        EXPECT_EQ(R().AllowedBands[5], c.twentyMetres);
        EXPECT_FALSE(R().AllowedBands[10]);
        EXPECT_FALSE(R().UseWAE);
    }
}

TEST_F(PluginLoad, KeyReadingRules) {
    // Bands: a missing key allows the band, the WARC bands never are contest bands.
    ASSERT_TRUE(Load(Definition(kCurrent + Bool("AllowedBand_4", true) + Int("BandMulti_6", 3) +
                                Int("BandMulti_5", 2)))
                    .ok());
    EXPECT_TRUE(R().AllowedBands[3]);
    // Band 4 stays forbidden although the file allows it with an explicit true.
    EXPECT_FALSE(R().AllowedBands[4]);
    // Band 6 is refused in the same way: its factor 3 is dropped to 0, while band 5 keeps its 2.
    EXPECT_EQ(R().MultiMultiplier[6], 0);
    EXPECT_EQ(R().MultiMultiplier[5], 2);
    // From here on the keys are missing from the file, so these are the defaults of a successful
    // load.
    EXPECT_EQ(R().RXFixedName, "Multi");
    EXPECT_EQ(R().NumberOfModes, 1);
    EXPECT_EQ(R().List1Max, -1);
    EXPECT_TRUE(R().ShortMultiList.isEmpty());
    EXPECT_TRUE(R().OwnDXCCAllowedForM1);

    // Two lists: list 1's entries first.
    ASSERT_TRUE(Load(Definition(kCurrent + Str("RxNumberName", "") + Entries("MultiList", {"ZH", "BE"}) +
                                Entries("MultiList2", {"A", "B", "C"})))
                    .ok());
    // An empty name is treated like a missing one and falls back to "Multi".
    EXPECT_EQ(R().RXFixedName, "Multi");
    EXPECT_EQ(R().ShortMultiList, QStringList({"ZH", "BE", "A", "B", "C"}));
    // List1Max is the index of list 1's last entry: ZH and BE take 0 and 1, so index 2 and up
    // belong to list 2. Without any list it is -1, as checked above.
    EXPECT_EQ(R().List1Max, 1);

    // Entity lists are split and trimmed, empty fields kept.
    ASSERT_TRUE(
        Load(Definition(kCurrent + Int("AllowedQSOs", 2) + Str("AllowedDXCCs", " DL , F ,,OE"))).ok());
    // The empty field between the two commas stays as an entry of its own, so the text gives four
    // entries and not three.
    EXPECT_EQ(R().AllowedDXCCs, QStringList({"DL", "F", "", "OE"}));

    // Lists and arrays read only under their condition.
    ASSERT_TRUE(Load(Definition(kCurrent + Int("AllowedQSOs", 0) + Str("AllowedDXCCs", "DL") +
                                Bool("AllowedCont_1", true) + Str("CallAreasToUse", "W") +
                                Int("UseDiffPoints", 0) + Int("DiffPoints_3", 5)))
                    .ok());
    // AllowedQSOs is 0 here, so the entity list isn't read even though the file holds one; with 2,
    // as above, it was. DiffPoints_3 likewise needs UseDiffPoints to be set.
    EXPECT_TRUE(R().AllowedDXCCs.isEmpty());
    EXPECT_FALSE(R().AllowedConts[1]);
    EXPECT_TRUE(R().UsedCallAreas.isEmpty());
    EXPECT_EQ(R().DiffPoints[3], 0);

    ASSERT_TRUE(Load(Definition(kCurrent + Int("UseDiffPoints", 1) + Int("DiffPointsRules", 1) +
                                Int("DiffPoints_3", 5) + Bool("DiffConts_2", true)))
                    .ok());
    EXPECT_EQ(R().DiffPointRules, 1);
    EXPECT_EQ(R().DiffPoints[3], 5);
    EXPECT_TRUE(R().DiffConts[2]);

    // Multiplier kinds and count.
    ASSERT_TRUE(Load(Definition(kCurrent + Int("Multi_1", 4) + Int("Multi_2", 1))).ok());
    // The file stores the kinds as numbers and the model as names: 4 becomes "prefix", 1 becomes
    // "DXCC".
    EXPECT_EQ(R().Multi1, "prefix");
    EXPECT_EQ(R().Multi2, "DXCC");
    EXPECT_EQ(R().NumberOfMultis, 2);
    // An unknown kind is refused with the key named, and the model is cleared.
    const Plugin::LoadReport unknown = Load(Definition(kCurrent + Int("Multi_1", 7) + Int("Multi_2", 1)));
    EXPECT_FALSE(unknown.ok());
    // The message names the file, the key, the value found and the allowed range, so that the
    // writer of a definition can find the entry.
    EXPECT_EQ(Texts(unknown),
              QStringList{"Not a valid Contest Plugin file: test.plist: Multi_1 holds 7 (allowed: 0 to 4)"});
    // The load before left "prefix" and 2 here, so empty values prove that the refused file
    // cleared them.
    EXPECT_EQ(R().Multi1, "");
    EXPECT_EQ(R().NumberOfMultis, 0);
}

TEST_F(PluginLoad, VersionsCompareNumberByNumber) {
    struct Case {
        const char *a;
        const char *b;
        int sign;
    };
    // Compared as text, "1.10.0" would come before "1.2.0"; as numbers, 10 is greater than 2. A
    // missing third number counts as 0, a letter behind a number is ignored, and a text without a
    // number ranks below 1.2.0.
    const Case cases[] = {{"1.10.0", "1.2.0", 1}, {"1.1.9", "1.2.0", -1}, {"2.1.0", "1.2.0", 1},
                          {"1.2.0", "1.2.0", 0},  {"1.2", "1.2.0", 0},    {"", "1.2.0", -1},
                          {"1.2.0b", "1.2.0", 0}, {"junk", "1.2.0", -1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        const int got = Plugin::CompareVersions(c.a, c.b);
        // Reduces the result to -1, 0 or 1, since only its sign matters and not its size.
        EXPECT_EQ((got > 0) - (got < 0), c.sign);
    }

    const QString warning = "This contest template was created for an older version of Tarvik.\n"
                            "This plugin may not work correct!";
    struct FileCase {
        QByteArray version;
        bool warns;
    };
    // A file without a version is treated as an old one and warns too.
    const FileCase files[] = {{Str("App-Version", "2.1.0"), false},
                              {Str("App-Version", "1.10.0"), false},
                              {Str("App-Version", "1.1.9"), true},
                              {"", true}};
    for (const FileCase &f : files) {
        SCOPED_TRACE(f.version.toStdString());
        const Plugin::LoadReport r = Load(Definition(f.version + Str("ContestNote", "Have fun")));
        ASSERT_TRUE(r.ok());
        // A warned file still loads, and the warning comes before the contest's own note.
        const QStringList expected = f.warns ? QStringList{warning, "Contest Note:\nHave fun"}
                                             : QStringList{"Contest Note:\nHave fun"};
        EXPECT_EQ(Texts(r), expected);
    }
}

TEST_F(PluginLoad, MarkerInAnyCaseIsAccepted) {
    EXPECT_TRUE(Load(Definition(kCurrent, "RULEFORGE-plugin")).ok());
    EXPECT_TRUE(Plugin::Loaded());
}

TEST_F(PluginLoad, FailuresLeaveAClearedModel) {
    struct Case {
        const char *what;
        QByteArray text; // written as test.plist; empty: no file
        Plugin::LoadStatus status;
        const char *message;
    };
    // An empty text means that no file is written, so the "empty file" case holds a single blank.
    // The deep nesting is balanced, so it is refused for its depth and not for broken XML. The cut
    // text keeps its marker: the closing lines are 17 bytes long, so taking 20 off the length ends
    // it three bytes early, inside the closing tag of App-Version, before Multi_1 is reached.
    const Case cases[] = {
        {"no marker", Definition(kCurrent, ""), Plugin::LoadStatus::NotDefinition,
         "Not a Contest Plugin file!"},
        {"other marker", Definition(kCurrent, "Landlist"), Plugin::LoadStatus::NotDefinition,
         "Not a Contest Plugin file!"},
        {"not a property list", "TXNumber=1\nthis is no plist\n", Plugin::LoadStatus::NotDefinition,
         "Not a Contest Plugin file!"},
        {"empty file", " ", Plugin::LoadStatus::NotDefinition, "Not a Contest Plugin file!"},
        {"nested too deeply",
         Definition(kCurrent + "\t<key>Deep</key>\n" + QByteArray("<array>\n").repeated(600) +
                    QByteArray("</array>\n").repeated(600)),
         Plugin::LoadStatus::NotDefinition, "Plugin-file nested too deeply: test.plist"},
        {"cut short", Definition(kCurrent + Int("Multi_1", 1)).left(Definition(kCurrent).size() - 20),
         Plugin::LoadStatus::NotDefinition, "Plugin-file cut short: test.plist"},
        {"negative band factor", Definition(kCurrent + Int("BandMulti_3", -3)),
         Plugin::LoadStatus::NotDefinition,
         "Not a valid Contest Plugin file: test.plist: BandMulti_3 holds -3 (allowed: -1 to 6)"},
        {"absurd points", Definition(kCurrent + Int("Points_8", 99999)), Plugin::LoadStatus::NotDefinition,
         "Not a valid Contest Plugin file: test.plist: Points_8 holds 99999 (allowed: 0 to 20)"},
        {"missing", "", Plugin::LoadStatus::NoFile, "Can't find Plugin-file named: test.plist"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A good definition first: none of its rules may survive the failed load.
        ASSERT_TRUE(Load(Definition(kCurrent + Int("Multi_1", 1) + Bool("UseWAEList", true) +
                                    Int("PointRules", 2) + Str("ListStatWidth", "1,2,3")),
                         "good.plist")
                        .ok());
        ASSERT_TRUE(R().UseWAE);
        // The good definition went to good.plist, so test.plist may still be there from the round
        // before; without the removal the "missing" case would load that one.
        QFile::remove(scratch.File("test.plist"));
        if (!c.text.isEmpty())
            scratch.Write("test.plist", c.text);
        const Plugin::LoadReport r = Plugin::Init("test.plist", scratch.Path());
        EXPECT_EQ(r.status, c.status);
        ASSERT_EQ(r.messages.size(), 1u);
        EXPECT_EQ(r.messages[0].text, c.message);
        // A failure beeps, while the contest note of a good load doesn't.
        EXPECT_TRUE(r.messages[0].beep);
        EXPECT_FALSE(Plugin::Loaded());
        EXPECT_FALSE(R().UseWAE);
        EXPECT_EQ(R().Multi1, "");
        EXPECT_EQ(R().NumberOfMultis, 0);
        EXPECT_EQ(R().PointRules, 0);
        EXPECT_EQ(R().ListStatWidth, "");
        // A cleared model has -1 here, because 0 is a real kind, the plain serial number.
        EXPECT_EQ(R().TxNumberType, -1);
    }
}

TEST_F(PluginLoad, HostileNamesNeverLeaveThePluginsFolder) {
    // A definition outside the folder that a hostile name would reach.
    const QString plugins = scratch.File("Plugins");
    // The folder has to exist, or Init could stop at the missing folder before it judges the name.
    ASSERT_TRUE(QDir().mkpath(plugins));
    // A complete, loadable definition right above the folder: if "../outside.plist" got through,
    // the load would succeed and the test would notice.
    scratch.Write("outside.plist", Definition(kCurrent));
    const char *names[] = {"../outside.plist",  "..",         ".", "", "sub/x.plist",
                           "..\\outside.plist", "/etc/passwd"};
    for (const char *name : names) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(Plugin::IsPluginFileName(name));
        const Plugin::LoadReport r = Plugin::Init(name, plugins);
        // BadName rather than NoFile, so the name itself is refused whether or not a file lies
        // behind it.
        EXPECT_EQ(r.status, Plugin::LoadStatus::BadName);
        ASSERT_EQ(r.messages.size(), 1u);
        EXPECT_TRUE(r.messages[0].beep);
        EXPECT_FALSE(Plugin::Loaded());
        EXPECT_TRUE(R().file.isEmpty());
    }
    EXPECT_TRUE(Plugin::IsPluginFileName("Helvetia Contest.plist"));
    // Two dots inside a name are harmless, so the check must not simply look for ".." anywhere in
    // the text.
    EXPECT_TRUE(Plugin::IsPluginFileName("a..b.plist"));
}

TEST_F(PluginLoad, MissingFolder) {
    const Plugin::LoadReport r = Plugin::Init("x.plist", scratch.File("nowhere"));
    // A missing folder has a status of its own, told apart from a missing file in an existing
    // folder.
    EXPECT_EQ(r.status, Plugin::LoadStatus::NoFolder);
    ASSERT_EQ(r.messages.size(), 1u);
    EXPECT_EQ(r.messages[0].text, "Can't find Plugin folder!");
}

TEST_F(PluginLoad, ClearResetsEverythingButTheLayoutCode) {
    ASSERT_TRUE(
        Load(Definition(kCurrent + Int("TXNumber", 2) + Int("Multi_1", 2) + Entries("MultiList", {"A"})))
            .ok());
    // Set by hand to a value that isn't 0, so that the last check can tell a kept code from a
    // reset one.
    Plugin::Model().QSOListMode = 7;
    Plugin::DeInit();
    EXPECT_FALSE(Plugin::Loaded());
    EXPECT_EQ(R().TxNumberType, -1);
    EXPECT_EQ(R().RxNumberType, -1);
    // A cleared model has 0 here, unlike a loaded definition without lists, which has -1.
    EXPECT_EQ(R().List1Max, 0);
    EXPECT_EQ(R().NumberOfMultis, 0);
    EXPECT_TRUE(R().ShortMultiList.isEmpty());
    EXPECT_TRUE(R().file.isEmpty());
    EXPECT_EQ(R().QSOListMode, 7);
}
