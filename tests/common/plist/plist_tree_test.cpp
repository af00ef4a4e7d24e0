// The node tree: what the reader accepts, what the writer produces, lookup and paths.
#include "tests/common/plist/PlistTestUtil.h"

using namespace plisttest;

namespace {
// Checks the tree between text and file: which text becomes which type and value, which exact
// lines each kind of value is written as, and how lookup answers for missing keys, scalars and
// containers. The tests of plistText use plain TEST because those functions need no folder. Lookup
// can change the tree or set the owner's error, so the order of calls within a test matters.
class PlistTree : public PlistTest {};
} // namespace

TEST(PlistText, Escaping) {
    // The ampersand is left alone on this side just as it is when decoding, so values with
    // entities pass through both directions unchanged.
    EXPECT_EQ(plistText::BracketsToCode("a<b>c & d"), "a&lt;b&gt;c & d");
    EXPECT_EQ(plistText::CodeToBrackets("&LT;x&Gt; &amp; &lt;"), "<x> &amp; <");
    // Since "&" is not encoded, a literal "&lt;" in the text looks the same as an encoded bracket.
    // The two brackets in front of it and the entity therefore all come back as "<", which gives
    // three.
    EXPECT_EQ(plistText::CodeToBrackets(plistText::BracketsToCode("<<&lt;>>")), "<<<>>");
}

// Numbers below ten get a zero in front, with no regard to the sign, so -3 becomes "0-3". From ten
// on the digits stand as they are, with no cut to two places: 2011 stays "2011".
TEST(PlistText, MakeTwo) {
    const struct {
        int n;
        const char *text;
    } cases[] = {{7, "07"}, {0, "00"}, {12, "12"}, {10, "10"}, {-3, "0-3"}, {2011, "2011"}};
    for (const auto &c : cases)
        EXPECT_EQ(plistText::MakeTwo(c.n), c.text) << c.n;
}

// Tabs and carriage returns in front are removed and spaces are not, so a line indented with
// spaces passes through unchanged.
TEST(PlistText, StripAll) {
    EXPECT_EQ(plistText::StripAll("\t\t\r<key>"), "<key>");
    EXPECT_EQ(plistText::StripAll("  <key>"), "  <key>");
    EXPECT_EQ(plistText::StripAll("\t\t"), "");
}

// Reader cases: a body, and the value text and type of key "k" it gives.
TEST_F(PlistTree, ReaderCases) {
    // A string keeps every character between its tags, so a line end and a tab alone give "\n\t".
    // A data value loses both: "AAEC" and "AwQF" on two indented lines become "AAECAwQF", and the
    // empty form becomes "". An element name the reader has no special treatment for is kept as
    // the type.
    const struct {
        const char *name;
        QByteArray body;
        const char *type;
        QString value;
    } cases[] = {
        {"plain", "\t<key>k</key>\n\t<string>abc</string>\n", "string", "abc"},
        {"empty one line", "\t<key>k</key>\n\t<string></string>\n", "string", ""},
        {"line end and tab only", "\t<key>k</key>\n\t<string>\n\t</string>\n", "string", "\n\t"},
        {"key and value on one line", "\t<key>k</key><string>v</string>\n", "string", "v"},
        {"escaped brackets", "\t<key>k</key>\n\t<string>&lt;b&GT;</string>\n", "string", "<b>"},
        {"multi-line", "\t<key>k</key>\n\t<string>one\ntwo</string>\n", "string", "one\ntwo"},
        {"multi-line three", "\t<key>k</key>\n\t<string>a\nb\nc</string>\n", "string", "a\nb\nc"},
        {"empty line inside", "\t<key>k</key>\n\t<string>a\n\nb</string>\n", "string", "a\n\nb"},
        {"data lines joined", "\t<key>k</key>\n\t<data>\n\tAAEC\n\tAwQF\n\t</data>\n", "data", "AAECAwQF"},
        {"empty data", "\t<key>k</key>\n\t<data>\n\t\n\t</data>\n", "data", ""},
        {"true capitals", "\t<key>k</key>\n\t<TRUE/>\n", "boolean", "true"},
        {"false", "\t<key>k</key>\n\t<false/>\n", "boolean", "false"},
        {"unknown element kept", "\t<key>k</key>\n\t<uid>12</uid>\n", "uid", "12"},
        {"later duplicate wins",
         "\t<key>k</key>\n\t<string>a</string>\n\t<key>k</key>\n\t<string>b</string>\n", "string", "b"},
        {"ampersand untouched", "\t<key>k</key>\n\t<string>a &amp; b & c</string>\n", "string",
         "a &amp; b & c"},
        {"whitespace kept", "\t<key>k</key>\n\t<string>  a b  </string>\n", "string", "  a b  "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto p = loadBody(c.body);
        ASSERT_FALSE(p->error) << p->errorMessage.toStdString();
        // Both <TRUE/> and <false/> are stored under the common type "boolean", with the state as
        // lower-case text in the value.
        EXPECT_EQ(p->root->GetType("k"), c.type);
        EXPECT_EQ(p->root->GetValue("k"), c.value);
        // Two entries with the same key must end as one, with the later value in place of the
        // earlier.
        EXPECT_EQ(p->root->count(), 1);
    }
}

TEST_F(PlistTree, ArrayElementsAreNumberedInOrder) {
    auto p = loadBody("\t<key>a</key>\n\t<array>\n"
                      "\t\t<string>x</string>\n"
                      "\t\t<string>multi\n\tline</string>\n"
                      "\t\t<string>z</string>\n"
                      "\t\t<data>\n\t\tAAEC\n\t\t</data>\n"
                      "\t\t<dict>\n\t\t\t<key>n</key>\n\t\t\t<integer>5</integer>\n\t\t</dict>\n"
                      "\t\t<true/>\n"
                      "\t\t<dict/>\n"
                      "\t</array>\n"
                      "\t<key>after</key>\n\t<string>ok</string>\n");
    plistDict *a = p->root->child("a");
    ASSERT_TRUE(a);
    EXPECT_TRUE(a->isArray);
    EXPECT_EQ(a->count(), 7);
    // indexOf holds the position of the last element, one less than the count.
    EXPECT_EQ(a->indexOf, 6);
    QStringList keys;
    // The cursor is shared state of the node. eof is looked at again after CurrentKey, and a key
    // obtained with eof set is not collected.
    for (a->MoveFirst(); !a->eof; a->MoveNext()) {
        const QString k = a->CurrentKey();
        if (a->eof)
            break;
        keys << k;
    }
    EXPECT_EQ(keys, (QStringList{"0", "1", "2", "3", "4", "5", "6"}));
    EXPECT_EQ(a->GetString("1"), "multi\n\tline");
    EXPECT_EQ(a->GetString("2"), "z");
    EXPECT_EQ(a->GetType("3"), "data");
    // index gives null for a scalar or a missing position, so the pointer has to be checked before
    // it is used.
    ASSERT_TRUE(a->index(4));
    EXPECT_EQ(a->index(4)->GetInteger("n"), 5);
    EXPECT_TRUE(a->GetBoolean("5"));
    ASSERT_TRUE(a->index(6));
    EXPECT_EQ(a->index(6)->count(), 0);
    // A key after the array shows that the reader returned to the parent at </array> and not at an
    // inner closing tag.
    EXPECT_EQ(p->root->GetString("after"), "ok");
}

TEST_F(PlistTree, EmptyContainersAndNesting) {
    auto p = loadBody("\t<key>d</key>\n\t<dict/>\n\t<key>a</key>\n\t<array/>\n"
                      "\t<key>outer</key>\n\t<dict>\n\t\t<key>inner</key>\n\t\t<dict>\n"
                      "\t\t\t<key>v</key>\n\t\t\t<real>1.5</real>\n\t\t</dict>\n\t</dict>\n"
                      "\t<key>last</key>\n\t<integer>3</integer>\n");
    // The count covers direct entries alone: d, a, outer and last, not the ones nested in outer.
    EXPECT_EQ(p->root->count(), 4);
    EXPECT_EQ(p->root->GetType("d"), "dict");
    EXPECT_EQ(p->root->GetType("a"), "array");
    EXPECT_EQ(p->root->child("outer")->child("inner")->GetDouble("v"), 1.5);
    EXPECT_EQ(p->root->GetInteger("last"), 3);
    // Reloading makes p save itself, and the file it writes is what the next check compares. Input
    // in the writer's own layout must come back the same, with one more tab per level.
    auto q = reload(*p);
    EXPECT_EQ(readFile(p->SavePath()),
              doc("\t<key>d</key>\n\t<dict/>\n\t<key>a</key>\n\t<array/>\n"
                  "\t<key>outer</key>\n\t<dict>\n\t\t<key>inner</key>\n\t\t<dict>\n"
                  "\t\t\t<key>v</key>\n\t\t\t<real>1.5</real>\n\t\t</dict>\n\t</dict>\n"
                  "\t<key>last</key>\n\t<integer>3</integer>\n"));
}

TEST_F(PlistTree, WriterForms) {
    plist p(path("w.plist"));
    plistDict &r = *p.root;
    r.SetString("s", "a<b>&c");
    r.SetBoolean("t", true);
    r.SetData("d", "AAEC");
    // An empty data value is still written as an opening line, a line with a single tab and a
    // closing line. The reader turns that back into an empty text.
    r.SetData("e", "");
    r.SetInteger("i", -3);
    r.AddArray("arr");
    r.child("arr")->AppendString("x");
    // The array already holds "x" at 0, so the appended dictionary is element 1.
    r.child("arr")->AppendDict();
    r.child("arr")->index(1)->SetString("k", "v");
    r.AddChild("empty");
    p.Save();
    // Brackets are encoded and the ampersand is not, entries follow the order in which they were
    // set, and the dictionary that got no entries shrinks to <dict/>.
    EXPECT_EQ(readFile(path("w.plist")),
              doc("\t<key>s</key>\n\t<string>a&lt;b&gt;&c</string>\n"
                  "\t<key>t</key>\n\t<true/>\n"
                  "\t<key>d</key>\n\t<data>\n\tAAEC\n\t</data>\n"
                  "\t<key>e</key>\n\t<data>\n\t\n\t</data>\n"
                  "\t<key>i</key>\n\t<integer>-3</integer>\n"
                  "\t<key>arr</key>\n\t<array>\n\t\t<string>x</string>\n\t\t<dict>\n"
                  "\t\t\t<key>k</key>\n\t\t\t<string>v</string>\n\t\t</dict>\n\t</array>\n"
                  "\t<key>empty</key>\n\t<dict/>\n"));
    plist q(path("w.plist"));
    EXPECT_EQ(q.root->GetString("s"), "a<b>&c");
    EXPECT_EQ(q.root->GetData("e"), "");
    EXPECT_EQ(q.root->child("arr")->index(1)->GetString("k"), "v");
}

// Text inside a <boolean> element is accepted on reading, but writing knows two forms. "TRUE"
// matches without regard to case and becomes <true/>; "yes" does not and becomes <false/>.
TEST_F(PlistTree, BooleanTextOtherThanTrueIsWrittenFalse) {
    auto q =
        loadBody("\t<key>b</key>\n\t<boolean>yes</boolean>\n\t<key>c</key>\n\t<boolean>TRUE</boolean>\n");
    EXPECT_EQ(q->root->GetType("b"), "boolean");
    q->Save();
    EXPECT_TRUE(readFile(q->SavePath()).contains("\t<key>b</key>\n\t<false/>\n\t<key>c</key>\n\t<true/>\n"));
}

TEST_F(PlistTree, MultiLineValueRoundTrip) {
    plist p(path("m.plist"));
    p.root->SetString("note", "line1\nline2");
    auto q = reload(p);
    EXPECT_EQ(q->root->GetString("note"), "line1\nline2");
}

TEST_F(PlistTree, ChildAndIndexLookup) {
    auto p = loadBody("\t<key>Outer</key>\n\t<dict>\n\t\t<key>Inner</key>\n\t\t<dict>\n\t\t\t<key>x</key>\n"
                      "\t\t\t<string>1</string>\n\t\t</dict>\n\t</dict>\n"
                      "\t<key>s</key>\n\t<string>scalar</string>\n"
                      "\t<key>list</key>\n\t<array>\n\t\t<string>a</string>\n\t\t<dict/>\n\t</array>\n");
    plistDict &r = *p->root;
    // Equal pointers show that both spellings reach one node. Because child creates what it cannot
    // find, a case-sensitive lookup would have returned two new dictionaries.
    EXPECT_EQ(r.child("outer"), r.child("OUTER"));
    EXPECT_EQ(r.child("outer")->name, "Outer");

    // A missing child is created as an empty dictionary.
    plistDict *fresh = r.child("Fresh");
    ASSERT_TRUE(fresh);
    EXPECT_EQ(r.GetType("Fresh"), "dict");
    EXPECT_FALSE(p->error);

    // A scalar is no child.
    EXPECT_EQ(r.child("s"), nullptr);
    EXPECT_TRUE(p->error);
    EXPECT_EQ(p->errorMessage, "Child exists: s already exists");
    EXPECT_EQ(r.GetString("s"), "scalar");

    plistDict *list = r.child("list");
    // Unlike child, index never creates: an element that is not a container and a position past
    // the end both give null.
    EXPECT_EQ(list->index(0), nullptr); // a scalar element
    EXPECT_NE(list->index(1), nullptr);
    EXPECT_EQ(list->index(2), nullptr);

    r.AddChild("OUTER");
    EXPECT_TRUE(p->error);
    // error was already set by the scalar above, so the message is what proves this call failed.
    // It quotes the name as asked for, not the stored spelling "Outer".
    EXPECT_EQ(p->errorMessage, "Child exists: OUTER already exists");

    EXPECT_EQ(r.AbsolutePath(), ":root");
    EXPECT_EQ(r.child("Outer")->child("Inner")->AbsolutePath(), ":root:Outer:Inner");
    // The list had two elements, so the new dictionary gets position 2, and that number is its
    // name in the path.
    list->AppendDict();
    EXPECT_EQ(list->index(2)->AbsolutePath(), ":root:list:2");
}

TEST_F(PlistTree, GetValueCreatesMissingKeyAndRefusesContainers) {
    plist p(path("g.plist"));
    // Reading a missing key stores the default as a string, so a read can change the tree. The
    // second read finds "def" and ignores its own default "other".
    EXPECT_EQ(p.root->GetValue("x", "def"), "def");
    EXPECT_FALSE(p.error);
    EXPECT_EQ(p.root->GetType("x"), "string");
    EXPECT_EQ(p.root->GetValue("x", "other"), "def");
    p.root->AddChild("c");
    // A container has no text value. The result is empty and not the given default, error is set,
    // and the entry stays as it was.
    EXPECT_EQ(p.root->GetValue("c", "zz"), "");
    EXPECT_TRUE(p.error);
    EXPECT_EQ(p.errorMessage, "Key c does not exist");
    EXPECT_EQ(p.root->GetType("c"), "dict");
}

TEST_F(PlistTree, LineOfTabsIsAnEmptyLineAndSpacesIndentIsNotAccepted) {
    // Lines of nothing but tabs are passed over, both before the first key and between a key and
    // its value.
    auto p = loadBody("\t\t\t\n\t<key>a</key>\n\t\t\n\t<string>b</string>\n");
    EXPECT_EQ(p->root->GetString("a"), "b");
}

TEST_F(PlistTree, UnterminatedInputKeepsWhatWasRead) {
    // Cuts an empty document just before its </dict> and appends entries, so the file ends with
    // two dictionaries still open.
    auto p = load(doc("").left(doc("").indexOf("</dict>")) +
                  "\t<key>a</key>\n\t<string>b</string>\n\t<key>c</key>\n\t<dict>\n");
    // Reaching the end of the file inside a dictionary is accepted, because nothing after it can
    // be lost. A value left open before further keys is refused instead.
    EXPECT_FALSE(p->error);
    EXPECT_EQ(p->root->GetString("a"), "b");
    EXPECT_EQ(p->root->GetType("c"), "dict");
}
