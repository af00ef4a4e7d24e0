// Arrays, removal with renumbering, iteration, search and the listing.
#include "tests/common/plist/PlistTestUtil.h"

#include <QClipboard>
#include <QGuiApplication>

using namespace plisttest;

namespace {

// Drives plistDict nodes as arrays and as dictionaries, then checks them in memory, in the saved
// bytes or after a reload. Array elements are stored under their index as key text, so the same
// getters serve both kinds, and removal has to close the gap in the numbering. Failures are
// reported through error and errorMessage on the owning plist. Search and listing share the marks
// kept on entries, so the order of Find and DumpText calls matters.
class PlistArrays : public PlistTest {};

QStringList keysOf(plistDict &d) {
    QStringList keys;
    d.MoveFirst();
    while (!d.eof) {
        const QString k = d.CurrentKey();
        // On an empty node CurrentKey() returns an empty text and sets eof, so eof is tested again
        // before the key is taken.
        if (d.eof)
            break;
        keys << k;
        d.MoveNext();
    }
    return keys;
}

// Reads by index text from 0 to count - 1, so a gap left in the numbering would show up as a wrong
// list.
QStringList stringsOf(plistDict &d) {
    QStringList out;
    for (int i = 0; i < d.count(); ++i)
        out << d.GetString(QString::number(i));
    return out;
}

} // namespace

TEST_F(PlistArrays, AppendedElementsAreNumberedAndWritten) {
    plist p(path("a.plist"));
    EXPECT_TRUE(p.root->AddArray("list"));
    plistDict *a = p.root->child("list");
    a->AppendString("a");
    a->AppendString("b");
    a->AppendString("c");
    EXPECT_EQ(a->count(), 3);
    // indexOf holds the index of the last element, one less than the count.
    EXPECT_EQ(a->indexOf, 2);
    EXPECT_EQ(keysOf(*a), (QStringList{"0", "1", "2"}));
    a->AppendInteger(-12);
    a->AppendDouble(7.5);
    a->AppendBoolean(false);
    a->AppendData("AAEC");
    a->AppendDate(QDateTime(QDate(2011, 3, 5), QTime(7, 8, 9)));
    EXPECT_EQ(a->GetType("3"), "integer");
    EXPECT_EQ(a->GetInteger("3"), -12);
    EXPECT_EQ(a->GetType("4"), "real");
    EXPECT_EQ(a->GetType("6"), "data");
    EXPECT_EQ(a->GetDate("7"), QDateTime(QDate(2011, 3, 5), QTime(7, 8, 9)));
    // No search mark for appended scalars.
    EXPECT_EQ(a->SearchMark("0"), -1);
    p.Save();
    // Elements are written without keys, and the data lines stand at the same depth as their tag.
    // The date keeps its clock fields and gets a Z.
    EXPECT_TRUE(readFile(path("a.plist"))
                    .contains("\t<key>list</key>\n\t<array>\n\t\t<string>a</string>\n\t\t<string>b</string>\n"
                              "\t\t<string>c</string>\n\t\t<integer>-12</integer>\n\t\t<real>7.5</real>\n"
                              "\t\t<false/>\n\t\t<data>\n\t\tAAEC\n\t\t</data>\n"
                              "\t\t<date>2011-03-05T07:08:09Z</date>\n\t</array>\n"));
}

// Elements set by index out of order still enumerate in index order, in small and
// in large nodes, and keys are found without regard to case as nodes grow and shrink.
TEST_F(PlistArrays, OrderAndLookupAsNodesGrowAndShrink) {
    plist p(path("o.plist"));
    p.root->AddArray("list");
    plistDict *a = p.root->child("list");
    for (int n : {5, 2, 30, 11, 0, 29, 3})
        a->SetString(QString::number(n), QString::number(n));
    // This key is set while most numbers are still absent, yet it must enumerate after all of
    // them, including those filled in below.
    a->SetString("name", "after the numbers");
    for (int i = 0; i < 40; ++i)
        if (!a->Exists(QString::number(i)))
            a->SetString(QString::number(i), QString::number(i));
    QStringList expected;
    for (int i = 0; i < 40; ++i)
        expected << QString::number(i);
    expected << "name";
    EXPECT_EQ(keysOf(*a), expected);

    plistDict &r = *p.root;
    for (int i = 0; i < 30; ++i)
        r.SetInteger(QStringLiteral("Key%1").arg(i), i);
    EXPECT_EQ(r.GetInteger("KEY17"), 17);
    // The root holds "list" and 30 keys; taking away 28 leaves "list", Key28 and Key29. The
    // lookups that follow show that the remaining keys are still found after the shrinking.
    for (int i = 0; i < 28; ++i)
        r.Remove(QStringLiteral("key%1").arg(i));
    EXPECT_EQ(r.count(), 3);
    EXPECT_EQ(r.GetInteger("kEy29"), 29);
    EXPECT_FALSE(r.Exists("Key3"));
    auto q = reload(p);
    // Written without keys, the elements are numbered by position when read.
    EXPECT_EQ(q->root->child("list")->count(), 41);
    EXPECT_EQ(q->root->child("list")->GetString("30"), "30");
    // The key "name" is not kept in a saved array; as the 41st element it comes back under index
    // 40.
    EXPECT_EQ(q->root->child("list")->GetString("40"), "after the numbers");
    EXPECT_EQ(q->root->GetInteger("KEY28"), 28);
}

TEST_F(PlistArrays, AppendOnDictionaryReportsNotAnArray) {
    plist p(path("a.plist"));
    p.root->AppendString("x");
    EXPECT_TRUE(p.error);
    EXPECT_EQ(p.errorMessage, "root is not an array");
    EXPECT_EQ(p.root->count(), 0);
    p.root->AddChild("sub");
    p.root->child("sub")->AppendList({"a"}, 0, 0);
    EXPECT_EQ(p.errorMessage, "sub is not an array");
    // The integer form of Remove() addresses an array element, so it is refused on a dictionary
    // just like an append.
    p.root->child("sub")->Remove(0);
    EXPECT_EQ(p.errorMessage, "sub is not an array");
}

TEST_F(PlistArrays, AddArrayOnExistingKeyKeepsIt) {
    plist p(path("a.plist"));
    p.root->SetString("k", "v");
    EXPECT_FALSE(p.root->AddArray("K"));
    // The message quotes the key as the caller wrote it, "K", although the stored one is "k".
    EXPECT_EQ(p.errorMessage, "Array exists: K already exists");
    EXPECT_EQ(p.root->GetString("k"), "v");
}

TEST_F(PlistArrays, RemoveRenumbersLaterElements) {
    const struct {
        int remove;
        QStringList left;
    } cases[] = {
        {0, {"b", "c", "d"}},
        {1, {"a", "c", "d"}},
        {3, {"a", "b", "c"}},
    };
    for (const auto &c : cases) {
        plist p(path("r.plist"));
        p.root->AddArray("l");
        plistDict *a = p.root->child("l");
        for (const char *s : {"a", "b", "c", "d"})
            a->AppendString(s);
        a->Remove(c.remove);
        EXPECT_FALSE(p.error);
        EXPECT_EQ(keysOf(*a), (QStringList{"0", "1", "2"}));
        EXPECT_EQ(stringsOf(*a), c.left) << c.remove;
        // The next append must take the freed last number. If the counter still stood at its old
        // value, "e" would land on 4 and "3" would be missing.
        a->AppendString("e");
        EXPECT_EQ(a->GetString("3"), "e");
    }
}

TEST_F(PlistArrays, RemoveDictionaryElementsKeepsOrderThroughSave) {
    plist p(path("r.plist"));
    p.root->AddArray("mem");
    plistDict *a = p.root->child("mem");
    for (const char *m : {"CW", "SSB", "RTTY"}) {
        a->AppendDict();
        // AppendDict() adds an empty element at the end, so count() - 1 addresses the one just
        // made.
        a->index(a->count() - 1)->SetString("Mode", m);
    }
    a->Remove(0);
    ASSERT_TRUE(a->index(0) && a->index(1));
    EXPECT_EQ(a->index(2), nullptr);
    EXPECT_EQ(a->index(0)->GetString("Mode"), "SSB");
    EXPECT_EQ(a->index(1)->GetString("Mode"), "RTTY");
    // A child node carries its own name, which must follow the renumbering: RTTY was element 2 and
    // is now 1, in its path too.
    EXPECT_EQ(a->index(1)->name, "1");
    EXPECT_EQ(a->index(1)->AbsolutePath(), ":root:mem:1");
    auto q = reload(p);
    plistDict *b = q->root->child("mem");
    EXPECT_EQ(b->count(), 2);
    EXPECT_EQ(b->index(0)->GetString("Mode"), "SSB");
    EXPECT_EQ(b->index(1)->GetString("Mode"), "RTTY");
}

TEST_F(PlistArrays, RemoveOutOfRangeChangesNothing) {
    plist p(path("r.plist"));
    p.root->AddArray("l");
    plistDict *a = p.root->child("l");
    for (const char *s : {"a", "b", "c"})
        a->AppendString(s);
    for (int i : {3, -1, 100}) {
        // Cleared on each pass so that the check below proves this index was refused, not an
        // earlier one.
        p.error = false;
        a->Remove(i);
        EXPECT_TRUE(p.error) << i;
        EXPECT_EQ(p.errorMessage, "Subscript out of range");
        EXPECT_EQ(stringsOf(*a), (QStringList{"a", "b", "c"}));
    }
    a->Remove("1"); // index text is an index
    EXPECT_EQ(stringsOf(*a), (QStringList{"a", "c"}));
}

TEST_F(PlistArrays, RemoveByKey) {
    plist p(path("r.plist"));
    p.root->AddArray("l");
    p.root->child("l")->AppendString("x");
    p.root->SetString("s", "v");
    p.root->Remove("L");
    EXPECT_FALSE(p.root->Exists("l"));
    // Cleared first, so the check shows that removing an absent key is silent, unlike an index out
    // of range.
    p.error = false;
    p.root->Remove("missing");
    EXPECT_FALSE(p.error);
    EXPECT_EQ(p.root->count(), 1);
    p.root->Remove("s");
    EXPECT_EQ(p.root->count(), 0);
    p.Save();
    EXPECT_EQ(readFile(path("r.plist")), doc(""));
    // A dictionary key made of digits is taken for an index.
    p.root->SetString("42", "x");
    p.root->Remove("42");
    EXPECT_EQ(p.errorMessage, "root is not an array");
    EXPECT_TRUE(p.root->Exists("42"));
}

TEST_F(PlistArrays, ReplaceArrayAsTheProgramsDo) {
    auto p = loadBody(
        "\t<key>IgnoreDL</key>\n\t<array>\n\t\t<integer>3</integer>\n\t\t<integer>9</integer>\n\t</array>\n");
    plistDict &r = *p->root;
    // The array was loaded with 3 and 9, and AddArray() on an existing key keeps them. Only
    // removing it and adding it again gives an empty array, so the reloaded one holds just 17.
    r.AddArray("IgnoreDL");
    r.Remove("IgnoreDL");
    r.AddArray("IgnoreDL");
    r.child("IgnoreDL")->AppendInteger(17);
    auto q = reload(*p);
    EXPECT_EQ(q->root->child("IgnoreDL")->count(), 1);
    EXPECT_EQ(q->root->child("IgnoreDL")->GetInteger("0", -1), 17);
}

TEST_F(PlistArrays, Iteration) {
    plist p(path("i.plist"));
    plistDict &r = *p.root;
    r.MoveFirst();
    EXPECT_EQ(r.CurrentKey(), "");
    EXPECT_TRUE(r.eof);
    r.MoveLast();
    EXPECT_EQ(r.CurrentKey(), "");
    EXPECT_TRUE(r.eof);

    r.SetString("b", "1");
    r.SetString("a", "2");
    // Dictionary keys come in the order they were set, not sorted.
    EXPECT_EQ(keysOf(r), (QStringList{"b", "a"}));
    r.MoveLast();
    EXPECT_EQ(r.CurrentKey(), "a");
    // Stepping past the last entry sets eof and puts the position back to 0, so CurrentKey() gives
    // the first key again. A loop must therefore stop on eof and not wait for an empty key.
    r.MoveNext();
    EXPECT_TRUE(r.eof);
    EXPECT_EQ(r.currentIndex, 0);
    EXPECT_EQ(r.CurrentKey(), "b");
}

// ---------------------------------------------------------------- search and dump

TEST_F(PlistArrays, FindAndFindNext) {
    auto p = loadBody(
        "\t<key>a</key>\n\t<string>Contest CQ WW</string>\n"
        "\t<key>cqkey</key>\n\t<string>nothing</string>\n"
        "\t<key>n</key>\n\t<dict>\n\t\t<key>inner</key>\n\t\t<string>cq ww rtty</string>\n\t</dict>\n"
        "\t<key>e</key>\n\t<dict/>\n"
        "\t<key>b</key>\n\t<string>my cq</string>\n");
    EXPECT_TRUE(p->Find("CQ"));
    EXPECT_EQ(p->foundKey, "a");
    EXPECT_EQ(p->foundDict, p->root.get());
    EXPECT_EQ(p->foundType, "string");
    // The text differs only in case, so the search continues. It passes over "cqkey", since values
    // are searched and not keys, and descends into "n" before going on to "b".
    EXPECT_TRUE(p->FindNext("cq"));
    EXPECT_EQ(p->foundKey, "inner");
    EXPECT_EQ(p->foundValue, "cq ww rtty");
    EXPECT_EQ(p->foundDict, p->root->child("n"));
    EXPECT_TRUE(p->FindNext("Cq"));
    EXPECT_EQ(p->foundKey, "b");
    // A FindNext() without a hit leaves the found fields on the last match, so callers must use
    // the return value.
    EXPECT_FALSE(p->FindNext("CQ"));
    EXPECT_EQ(p->foundKey, "b");

    // A new text starts again from the top without clearing the found fields first.
    EXPECT_TRUE(p->FindNext("ww"));
    EXPECT_EQ(p->foundKey, "a");
    EXPECT_TRUE(p->FindNext("ww"));
    EXPECT_EQ(p->foundKey, "inner");
    EXPECT_FALSE(p->FindNext("ww"));

    // A value set in between is found by the next FindNext.
    p->root->SetString("late", "ww late");
    // The search goes on from where it ended; a restart from the top would give "a" again.
    EXPECT_TRUE(p->FindNext("ww"));
    EXPECT_EQ(p->foundKey, "late");

    // Find() clears the found fields before it searches, so a miss leaves them empty, in contrast
    // to FindNext().
    EXPECT_FALSE(p->Find("zzz"));
    EXPECT_EQ(p->foundKey, "");
    EXPECT_EQ(p->foundDict, nullptr);
}

TEST_F(PlistArrays, SearchInEmptyDocument) {
    plist p(path("none.plist"));
    EXPECT_FALSE(p.Find("x"));
    auto bad = load("not a plist");
    EXPECT_FALSE(bad->Find("x"));
}

TEST_F(PlistArrays, DumpListsMarksAndNesting) {
    auto p = loadBody("\t<key>s</key>\n\t<string>a&lt;b</string>\n"
                      "\t<key>n</key>\n\t<dict>\n\t\t<key>x</key>\n\t\t<integer>1</integer>\n\t</dict>\n"
                      "\t<key>l</key>\n\t<array>\n\t\t<true/>\n\t</array>\n");
    QString header;
    // The listing ends its lines with a carriage return, where the saved file has a newline.
    for (const QByteArray &h : plist::DefaultHeader())
        header += QString::fromUtf8(h) + "\r";
    EXPECT_EQ(p->DumpText(), header +
                                 "\t<key>s</key>\r\t<nosearch/>\r\t<string>a&lt;b</string>\r"
                                 "\t<key>n</key>\r\t<nosearch/>\r\t<dict>\r"
                                 "\t\t<key>x</key>\r\t\t<nosearch/>\r\t\t<integer>1</integer>\r\t</dict>\r"
                                 "\t<key>l</key>\r\t<nosearch/>\r\t<array>\r\t\t<true/>\r\t</array>\r"
                                 "</dict>\r</plist>\r");
    // A search without a hit visits every value and marks each keyed one as searched, which turns
    // nosearch into search in the next listing.
    p->Find("nothing");
    const QString after = p->DumpText();
    EXPECT_TRUE(after.contains("\t<key>s</key>\r\t<search/>\r"));
    EXPECT_TRUE(after.contains("\t\t<key>x</key>\r\t\t<search/>\r"));
    EXPECT_TRUE(after.contains("\t<key>n</key>\r\t<nosearch/>\r")); // containers carry no mark
    // One XML header shows that the second listing was built afresh and not added to the first.
    EXPECT_EQ(after.count("<?xml"), 1);

    // Dump() puts the same text on the clipboard, which needs a running QGuiApplication. The match
    // with the earlier text also shows that listing leaves the marks unchanged.
    p->Dump();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), after);
}
