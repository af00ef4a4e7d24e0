// The model in memory: every key survives write and read, the writer's order
// and types, and the reader's handling of odd values.
#include "common/contestdef/ContestDefinition.h"
#include "common/plist/plist.h"
#include "tests/common/TestSupport.h"

using namespace contestdef;

namespace {

// Gives every key a value that differs from the default and from the other keys.
struct Filler {
    // Counts the Integer calls, so that neighbouring keys get different numbers and a mix-up
    // between them shows.
    int n = 0;
    void String(const QString &k, QString &v) { v = k + " text"; }
    // The line break and the two spaces at the end would be lost by a reader or writer that trims
    // or joins lines.
    void Text(const QString &k, QString &v) { v = k + "\nsecond line  "; }
    // Within the key's range where it has one (never 0), else any number of either sign.
    void Integer(const QString &k, int &v) {
        ++n;
        const std::optional<KeyRange> r = RangeOfKey(k);
        // For 0 to 20 this gives 1 to 20. For -1 to 6 it gives n % 7, which is 0 at n = 7, and the
        // step below turns that into 6. A zero has to go because it is the default of many keys
        // and would hide a lost value. The range must span more than one number, or the remainder
        // would divide by zero.
        v = r ? r->low + 1 + n % (r->high - r->low) : (n % 2 ? n : -n);
        if (v == 0)
            v = r->high;
    }
    void Boolean(const QString &, bool &v) { v = !v; }
    void Strings(const QString &k, QStringList &v) { v = {k + " 1", k + " 2"}; }
    void Entries(const QString &k, QVector<MultiEntry> &v) { v = {{k, "long 1"}, {"S2", k + " long"}}; }
    void Width(const QString &k, std::optional<QString> &v) { v = k + "40,60"; }
};

// VisitKeys hands over each key with its field, and the field's type picks the Filler method. A
// key added to the visit is thus filled and tested with no change here.
ContestDefinition Filled() {
    ContestDefinition d;
    VisitKeys(d, Filler{});
    return d;
}

// A root dictionary of a document made from `body` (lines inside the root).
std::unique_ptr<plist> Document(const testsupport::ScratchDir &dir, const QByteArray &body) {
    return std::make_unique<plist>(
        dir.Write("doc.plist", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
                               "\t<key>Application</key>\n\t<string>Ruleforge-Plugin</string>\n" +
                                   body + "</dict>\n</plist>\n"));
}

// Walks with the dictionary's own cursor, which is why root is not const, and leaves that cursor
// at the end. eof is looked at again after CurrentKey, so a key fetched while running off the end
// is not listed.
QStringList RootKeys(plistDict &root) {
    QStringList keys;
    for (root.MoveFirst(); !root.eof; root.MoveNext()) {
        const QString k = root.CurrentKey();
        if (!root.eof)
            keys << k;
    }
    return keys;
}

} // namespace

class ContestDefModel : public testsupport::ScratchTest {};

TEST_F(ContestDefModel, EveryKeySurvivesWriteAndRead) {
    const ContestDefinition d = Filled();
    // Without this check a filler that did nothing would let the test pass, with defaults compared
    // to defaults.
    ASSERT_FALSE(d == ContestDefinition{});
    plistDict root;
    EXPECT_TRUE(WriteDefinition(d, root).isEmpty());
    const ReadResult r = ReadDefinition(root);
    ASSERT_TRUE(r.ok());
    EXPECT_TRUE(r.definition == d);

    // and through a file
    const QString path = scratch.File("filled.plist");
    ASSERT_TRUE(SaveDefinition(d, path).ok());
    const ReadResult fromFile = ReadDefinition(path);
    ASSERT_TRUE(fromFile.ok());
    // Compared on its own first, because a failure then prints the text, while the comparison of
    // whole definitions only says false.
    EXPECT_EQ(fromFile.definition.ContestNote, d.ContestNote);
    EXPECT_TRUE(fromFile.definition == d);
}

TEST_F(ContestDefModel, WriterSetsEveryKeyInOrderWithItsType) {
    plistDict root;
    ASSERT_TRUE(WriteDefinition(ContestDefinition{}, root).isEmpty());
    const QStringList keys = RootKeys(root);
    // An exact count, so a key added to or dropped from the format has to be changed here too, as
    // does the 182 below.
    ASSERT_EQ(keys.size(), 181); // the widths are absent
    EXPECT_EQ(keys.mid(0, 6), (QStringList{"Application", "App-Version", "Author", "PluginVersion",
                                           "ContestName", "AllowedModes"}));
    // Checks that the second key directly follows the first. Were both absent, 0 would be compared
    // with -1 and the check would still fail.
    EXPECT_EQ(keys.indexOf("AllowedBand_10") + 1, keys.indexOf("AllowedQSOs"));
    EXPECT_EQ(keys.indexOf("CabrilloPosition_1") + 1, keys.indexOf("CabrilloDummy_1"));
    EXPECT_EQ(keys.last(), "ContestNote");
    // Numbers the arrays have a slot for but the format has no key for must not be written just
    // because the slot exists.
    for (const char *absent : {"AllowedBand_4", "AllowedBand_6", "AllowedBand_8", "BandMulti_4",
                               "BandMulti_6", "BandMulti_8", "Points_0", "ListStatWidth"})
        EXPECT_FALSE(keys.contains(absent)) << absent;
    const struct {
        const char *key;
        const char *type;
    } types[] = {{"Application", "string"},    {"AllowedModes", "integer"}, {"AllowedBand_1", "boolean"},
                 {"AllowedDXCCs", "string"},   {"Points_63", "integer"},    {"DiffConts_7", "boolean"},
                 {"MultiList", "array"},       {"Category", "array"},       {"CabrilloPosition_8", "integer"},
                 {"CabrilloDummy_8", "string"}};
    for (const auto &t : types)
        EXPECT_EQ(root.GetType(t.key), t.type) << t.key;
    EXPECT_EQ(root.GetString("Author"), "Unknown");

    plistDict withWidths;
    ContestDefinition d;
    // An empty width is still a set one, so it is written: 181 keys and this one make 182.
    d.ListLogLogWidth = "";
    WriteDefinition(d, withWidths);
    EXPECT_EQ(RootKeys(withWidths).size(), 182);
    EXPECT_EQ(withWidths.GetType("ListLogLogWidth"), "string");
}

TEST_F(ContestDefModel, ReadingLeavesTheTreeAsItWas) {
    auto doc = Document(scratch, "\t<key>ContestName</key>\n\t<string>X</string>\n");
    // The document has two entries and lacks nearly all the keys the reader asks for. A lookup
    // that created what it did not find would raise the count.
    const int before = doc->root->count();
    ASSERT_TRUE(ReadDefinition(*doc->root).ok());
    EXPECT_EQ(doc->root->count(), before);
}

TEST_F(ContestDefModel, OddValuesReadWithoutHarm) {
    auto doc =
        Document(scratch, "\t<key>ContestNote</key>\n\t<string>Line one\n\tLine two</string>\n"
                          "\t<key>Points_3</key>\n\t<string>7</string>\n"
                          "\t<key>BandMulti_5</key>\n\t<date>2011-03-05T07:08:09Z</date>\n"
                          "\t<key>BandMulti_3</key>\n\t<integer>-1</integer>\n"
                          "\t<key>MultiList</key>\n\t<array>\n"
                          "\t\t<string>plain</string>\n"
                          "\t\t<dict>\n\t\t\t<key>SHORT</key>\n\t\t\t<string>AG</string>\n\t\t</dict>\n"
                          "\t</array>\n"
                          "\t<key>MultiList2</key>\n\t<string>not an array</string>\n"
                          "\t<key>CategoryOverlay</key>\n\t<dict>\n"
                          "\t\t<key>a</key>\n\t\t<string>b</string>\n\t</dict>\n");
    // The date read as -1 still lies within -1 to 6, so BandMulti_5 does not refuse the file.
    const ReadResult r = ReadDefinition(*doc->root);
    ASSERT_TRUE(r.ok());
    const ContestDefinition &d = r.definition;
    EXPECT_EQ(d.ContestNote, "Line one\n\tLine two"); // kept exactly as the file holds it
    EXPECT_EQ(d.Points[3], 7);
    EXPECT_EQ(d.BandMulti[5], -1); // a date where a number belongs reads as -1
    EXPECT_EQ(d.BandMulti[3], -1);
    // an element that is no dictionary is an empty entry; key case does not matter
    EXPECT_EQ(d.MultiList, (QVector<MultiEntry>{{}, {"AG", ""}}));
    // A plain string and a dictionary where a list belongs both give an empty list, not a list
    // with one element.
    EXPECT_TRUE(d.MultiList2.isEmpty());
    EXPECT_TRUE(d.CategoryOverlay.isEmpty());
}
