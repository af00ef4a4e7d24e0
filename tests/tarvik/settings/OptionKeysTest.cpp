// The option keys: defaults, values stored with another type, and what the quit writes.
#include "tarvik/settings/OptionKeys.h"

#include "common/plist/plist.h"
#include "tests/common/TestSupport.h"

#include <set>

namespace {

using tarvik::OptionKey;
using tarvik::OptionKeys;
using tarvik::OptionStates;

// Option keys and preference keys live in the same plist, so a name in both tables would have two
// writers. Names are compared in lower case because the lookup ignores case, as "s+p" shows.
TEST(OptionKeys, NoKeyIsAlsoASettingsKey) {
    std::set<QString> seen;
    for (const OptionKey &k : OptionKeys()) {
        EXPECT_TRUE(seen.insert(k.key.toLower()).second) << k.key.toStdString();
        EXPECT_EQ(tarvik::FindPreferenceKey(k.key), nullptr) << k.key.toStdString();
    }
    EXPECT_EQ(tarvik::FindOptionKey("s+p")->menuItem, "LogSearchandPounce");
}

class OptionStatesTest : public testsupport::ScratchTest {
protected:
    QString File() const { return scratch.File("TarvikOwn.plist"); }
};

TEST_F(OptionStatesTest, MissingOrMistypedKeysGiveTheDefaults) {
    const OptionStates none = OptionStates::Load(File());
    EXPECT_TRUE(none.Boolean("AllowDupes"));
    EXPECT_FALSE(none.Boolean("S+P"));
    EXPECT_EQ(none.Integer("SpectrumDB"), 2);
    EXPECT_TRUE(none.Text("LogFileName").isEmpty());
    {
        // A value of the wrong type is not converted: "no" does not turn AllowDupes off and "70
        // db" does not become 70. Both fall back to the default.
        plist doc(File());
        doc.root->SetString("AllowDupes", "no");
        doc.root->SetString("SpectrumDB", "70 db");
        doc.root->SetBoolean("ShowPrevQSO", true);
        doc.Save();
    }
    const OptionStates read = OptionStates::Load(File());
    EXPECT_TRUE(read.Boolean("AllowDupes"));
    EXPECT_EQ(read.Integer("SpectrumDB"), 2);
    EXPECT_TRUE(read.Boolean("showprevqso"));
}

TEST_F(OptionStatesTest, TheQuitWritesItsKeysWithTheirTypesAndLeavesTheLogsName) {
    {
        plist doc(File());
        doc.root->SetString("LogFileName", "/logs/a.rsd");
        doc.root->SetString("TxLock", "yes");
        doc.Save();
    }
    // The states are read from this document and written back to the same one in memory, so the
    // checks below need no second load. TxLock starts as a string and has to end up as a boolean.
    plist doc(File());
    OptionStates o = OptionStates::Read(*doc.root);
    o.Set("TxLock", true);
    o.Set("SpectrumWidth", -1);
    o.Set("SpectrumWidth", QString("Wide")); // another type: ignored
    o.Set("LogFileName", QString("/logs/b.rsd"));
    o.WriteQuitKeys(*doc.root);
    EXPECT_EQ(doc.root->GetType("TxLock"), "boolean");
    EXPECT_TRUE(doc.root->GetBoolean("TxLock", false));
    EXPECT_EQ(doc.root->GetInteger("SpectrumWidth", 9), -1);
    // The name set above stays in the states; the write passes over it and the file keeps the name
    // it had.
    EXPECT_EQ(doc.root->GetString("LogFileName", ""), "/logs/a.rsd");
    // Keys that were never set have to be there as well, not just the ones changed above.
    for (const OptionKey &k : OptionKeys())
        EXPECT_EQ(doc.root->Exists(k.key), true) << k.key.toStdString();
}

} // namespace
