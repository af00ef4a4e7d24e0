// Damaged, foreign and unusual input: nothing is lost silently, nothing crashes,
// and what the writer produces reads back exactly.
#include "tests/common/plist/PlistTestUtil.h"

#include <QXmlStreamReader>

using namespace plisttest;

namespace {

// Feeds the reader input that the writer would not produce and allows two outcomes. Either the
// file is refused, with error set, a message and the bytes on disk kept through a Save, or it is
// accepted, and then the content must survive saving and reopening. The helper loadBody wraps a
// body with doc and loads it as t.plist, so doc(body) is what an untouched file must still
// contain.
class PlistSafety : public PlistTest {};

// True when the bytes are well-formed XML.
bool wellFormed(const QByteArray &xml, QString *why = nullptr) {
    QXmlStreamReader r(xml);
    // The stream reader parses as it goes, so every token has to be pulled before hasError means
    // anything. An error also ends the loop, because atEnd is then true.
    while (!r.atEnd())
        r.readNext();
    if (r.hasError() && why)
        *why = r.errorString() + " at line " + QString::number(r.lineNumber());
    return !r.hasError();
}

// Builds a document with depth dictionaries inside each other under the key "d" and one string in
// the innermost. The top dictionary from doc comes on top of that: nested(2) gives top, d, d and
// leaf, three levels in all.
QByteArray nested(int depth) {
    QByteArray body;
    for (int i = 0; i < depth; ++i)
        body += "<key>d</key><dict>\n";
    body += "<key>leaf</key><string>x</string>\n";
    for (int i = 0; i < depth; ++i)
        body += "</dict>\n";
    return doc(body);
}

} // namespace

// ---------------------------------------------------------------- nesting

TEST_F(PlistSafety, DeepNestingIsRefusedWithoutCrashAndFileKept) {
    const QByteArray bytes = nested(12000);
    auto p = load(bytes);
    EXPECT_TRUE(p->error);
    EXPECT_EQ(p->errorMessage, "Nested too deeply");
    // Levels read before the limit was hit are thrown away, so no half-read tree can be taken for
    // the real content.
    EXPECT_EQ(p->root->count(), 0);
    p->root->SetString("x", "y");
    p->Save();
    EXPECT_EQ(readFile(path("t.plist")), bytes);
    // Dump and Find walk the tree and must still work on an object whose loading was refused. Find
    // gives nothing for "x" although a key of that name was just set with the value "y".
    p->Dump();
    EXPECT_FALSE(p->Find("x"));
}

// The deepest nesting the reader takes is written, listed, searched and read back; one
// level more is refused.
TEST_F(PlistSafety, NestingUpToTheLimitLoadsAndRoundTrips) {
    // The limit counts the top node as well. If it were 4, nested(3) would load and nested(4)
    // would be refused.
    const int deepest = plistDict::kMaxDepth - 1; // below the top node
    auto p = load(nested(deepest));
    ASSERT_FALSE(p->error) << p->errorMessage.toStdString();
    plistDict *d = p->root.get();
    // A missing child would be created as an empty dictionary, so a non-null result does not prove
    // the depth by itself. The leaf value checked after the loop does.
    for (int i = 0; i < deepest; ++i) {
        d = d->child("d");
        ASSERT_TRUE(d);
    }
    EXPECT_EQ(d->GetString("leaf"), "x");
    auto q = reload(*p);
    EXPECT_FALSE(q->error);
    EXPECT_TRUE(q->Find("x"));
    // Find leaves the dictionary that holds the match in foundDict. Its path has one ":d" for each
    // level, so at depth 2 it would read ":root:d:d" and give a count of 2.
    EXPECT_EQ(q->foundDict->AbsolutePath().count(":d"), deepest);
    EXPECT_EQ(q->DumpText().count("<key>d</key>"), deepest);

    EXPECT_FALSE(q->tooDeep);

    // Refused, and the reason is told apart from a file that is no property list.
    auto refused = load(nested(deepest + 1));
    EXPECT_TRUE(refused->error);
    EXPECT_TRUE(refused->tooDeep);
    EXPECT_EQ(refused->errorMessage, "Nested too deeply");
    // Here the reader fails for another reason, a string left open before the next key. tooDeep
    // must stay clear so that a caller can tell the two kinds of refusal apart.
    auto garbage = loadBody("<key>a</key>\n<string>1\n<key>b</key>\n");
    EXPECT_TRUE(garbage->error);
    EXPECT_EQ(garbage->errorMessage, "Not a plist file");
    EXPECT_FALSE(garbage->tooDeep);
}

// ---------------------------------------------------------------- comments and empty elements

// Each body holds keys a, b and c (strings "1", "", "3" unless the case says otherwise)
// with something the writer never produces in between; all keys survive, in order,
// and the saved file is well-formed XML that reads back the same.
TEST_F(PlistSafety, CommentsAndEmptyElementsLoseNoKey) {
    // The comment over lines contains a <key>x</key> that must not become a fourth entry. The
    // stray closing tags stand between entries with no text of their own, so they can be skipped
    // without losing a value.
    const struct {
        const char *name;
        QByteArray body;
        // The type expected for b, which is "integer" in the self-closing integer case. An empty
        // element keeps its type and has an empty text as value.
        const char *bType;
    } cases[] = {
        {"comment line",
         "\t<key>a</key>\n\t<string>1</string>\n\t<!-- note -->\n\t<key>b</key>\n\t<string></string>\n"
         "\t<key>c</key>\n\t<string>3</string>\n",
         "string"},
        {"comment over lines",
         "\t<key>a</key>\n\t<string>1</string>\n\t<!-- one\n two <key>x</key>\n -->\n"
         "\t<key>b</key>\n\t<string></string>\n\t<key>c</key>\n\t<string>3</string>\n",
         "string"},
        {"comment between key and value",
         "\t<key>a</key>\n\t<!-- c --><string>1</string>\n\t<key>b</key>\n\t<string></string>\n"
         "\t<key>c</key>\n\t<string>3</string>\n",
         "string"},
        {"comment inside a value",
         "\t<key>a</key>\n\t<string>1<!-- not text --></string>\n\t<key>b</key>\n"
         "\t<string></string>\n\t<key>c</key>\n\t<string>3</string>\n",
         "string"},
        {"processing instruction",
         "\t<key>a</key>\n\t<string>1</string>\n\t<?tool do something?>\n"
         "\t<key>b</key>\n\t<string></string>\n\t<key>c</key>\n\t<string>3</string>\n",
         "string"},
        {"self-closing string",
         "\t<key>a</key>\n\t<string>1</string>\n\t<key>b</key>\n\t<string/>\n"
         "\t<key>c</key>\n\t<string>3</string>\n",
         "string"},
        {"self-closing integer",
         "\t<key>a</key>\n\t<string>1</string>\n\t<key>b</key>\n\t<integer />\n"
         "\t<key>c</key>\n\t<string>3</string>\n",
         "integer"},
        {"attribute",
         "\t<key>a</key>\n\t<string xml:space=\"preserve\">1</string>\n\t<key>b</key>\n"
         "\t<string></string>\n\t<key>c</key>\n\t<string>3</string>\n",
         "string"},
        {"stray closing tag",
         "\t<key>a</key>\n\t<string>1</string>\n\t</string>\n\t</bogus>\n\t<key>b</key>\n"
         "\t<string></string>\n\t<key>c</key>\n\t<string>3</string>\n",
         "string"},
        {"space indentation",
         "  <key>a</key>\n  <string>1</string>\n  <key>b</key>\n  <string></string>\n"
         "  <key>c</key> <string>3</string>\n",
         "string"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto p = loadBody(c.body);
        ASSERT_FALSE(p->error) << p->errorMessage.toStdString();
        // Reloading saves p first, so from here on t.plist holds the writer's output and no longer
        // the case's body.
        auto q = reload(*p);
        for (plist *d : {p.get(), q.get()}) {
            plistDict &r = *d->root;
            EXPECT_EQ(r.count(), 3);
            // Moving to the first and last entry checks the order, which lookup by name would not
            // notice.
            r.MoveFirst();
            EXPECT_EQ(r.CurrentKey(), "a");
            r.MoveLast();
            EXPECT_EQ(r.CurrentKey(), "c");
            EXPECT_EQ(r.GetType("a"), "string");
            EXPECT_EQ(r.GetString("a"), "1");
            EXPECT_EQ(r.GetType("b"), c.bType);
            // GetValue gives the stored text whatever the type, which is needed because b is not a
            // string in every case.
            EXPECT_EQ(r.GetValue("b"), "");
            EXPECT_EQ(r.GetString("c"), "3");
        }
        QString why;
        // The input need not be well-formed, as the case with </bogus> shows, but what is saved
        // must be.
        EXPECT_TRUE(wellFormed(readFile(path("t.plist")), &why)) << why.toStdString();
    }
}

// Input in which a value's end cannot be found would swallow the keys after it:
// such a file is refused and never written over.
TEST_F(PlistSafety, UnclosedValueBeforeMoreKeysIsRefused) {
    // The bodies are a string and a data value left open before the next key, a misspelt closing
    // tag, an element name that is not valid, a CDATA section in place of an element, and a string
    // closed twice with text in between. That last text belongs to no value, so dropping it would
    // lose content, unlike a bare stray tag.
    const QList<QByteArray> bodies = {
        "\t<key>a</key>\n\t<string>open\n\t<key>b</key>\n\t<string>2</string>\n",
        "\t<key>a</key>\n\t<data>\n\tAAEC\n\t<key>b</key>\n\t<string>2</string>\n",
        "\t<key>a</key>\n\t<string>x</strin>\n\t<key>b</key>\n\t<string>2</string>\n",
        "\t<key>a</key>\n\t<weird name!>1</weird name!>\n",
        "\t<key>a</key>\n\t<![CDATA[x]]>\n",
        "\t<key>a</key>\n\t<string>x</string>y</string>\n\t<key>b</key>\n\t<string>2</string>\n",
    };
    for (const QByteArray &body : bodies) {
        SCOPED_TRACE(body.toStdString());
        auto p = loadBody(body);
        EXPECT_TRUE(p->error);
        EXPECT_EQ(p->errorMessage, "Not a plist file");
        p->Save();
        EXPECT_EQ(readFile(path("t.plist")), doc(body));
    }
}

// A "<" followed by a space or "=" cannot begin a tag, so it is taken as text and the value runs
// on to </string>.
TEST_F(PlistSafety, LessThanInsideATextIsKept) {
    auto p = loadBody("\t<key>a</key>\n\t<string>5 < 9 and 3 <= 4</string>\n");
    ASSERT_FALSE(p->error) << p->errorMessage.toStdString();
    EXPECT_EQ(p->root->GetString("a"), "5 < 9 and 3 <= 4");
}

// ---------------------------------------------------------------- bytes

TEST_F(PlistSafety, BytesThatAreNotUtf8ComeBackUnchanged) {
    // The bytes cover lone Latin-1 letters in a value and in a key, a valid two-byte and a valid
    // three-byte character mixed with a lone byte and a cut-off sequence, and bad bytes on both
    // lines of a text. The last value holds a genuine U+FFFD, which must not be confused with the
    // result of a failed decoding. A hex escape in C++ takes all hex digits that follow, so the
    // next character must not be one.
    const QByteArray body = "\t<key>Land</key>\n\t<string>\xD6sterreich</string>\n"
                            "\t<key>Mixed</key>\n\t<string>\xC3\xB6 \xF6 \xE2\x82\xAC \xE2\x82</string>\n"
                            "\t<key>K\xE9y</key>\n\t<string>v</string>\n"
                            "\t<key>Note</key>\n\t<string>a\xFF\nb\xFE</string>\n"
                            "\t<key>Utf8</key>\n\t<string>\xEF\xBF\xBD ok</string>\n";
    auto p = loadBody(body);
    ASSERT_FALSE(p->error);
    EXPECT_EQ(p->root->GetString("Utf8"), QString::fromUtf8("\xEF\xBF\xBD ok"));
    // Just the valid beginning is compared. How the bad bytes look inside a QString is left open;
    // what counts is that they return on saving.
    EXPECT_TRUE(p->root->GetString("Mixed").startsWith(QString::fromUtf8("\xC3\xB6 ")));
    p->root->SetString("Added", QString::fromUtf8("\xC3\x9C"));
    p->Save();
    // One key was added, so the file was really written anew, and everything before the addition
    // must still match byte for byte.
    EXPECT_EQ(readFile(path("t.plist")), doc(body + "\t<key>Added</key>\n\t<string>\xC3\x9C</string>\n"));
    // A value copied to another key keeps its bytes too.
    plist q(path("t.plist"));
    // The odd byte has to travel inside the QString itself, since GetString and SetString hand
    // over nothing else.
    q.root->SetString("Copy", q.root->GetString("Land"));
    q.Save();
    EXPECT_TRUE(readFile(path("t.plist")).contains("<key>Copy</key>\n\t<string>\xD6sterreich</string>\n"));
}

// ---------------------------------------------------------------- line ends

TEST_F(PlistSafety, MultiLineTextsSurviveThreeSaveAndOpenCycles) {
    // These texts consist largely of what a layout routine likes to touch: tabs after a line end,
    // CR and CRLF, empty lines, and outer spaces. The writer must add no indentation to them and
    // the reader must remove none.
    const QStringList notes = {
        "First line\n\tindented\n\t\ttwice indented\nlast",
        "\tleading tab\n",
        "windows\r\nline ends\r\n",
        "bare CR\rline ends\r",
        "\n",
        "\n\t",
        "\n\nblank lines\n\n",
        "  spaces  \n  kept  ",
        "<tag> & \"quotes\"\n\t</string>",
    };
    for (const QString &note : notes) {
        SCOPED_TRACE(note.toStdString());
        {
            plist p(path("n.plist"));
            p.root->SetString("Note", note);
            p.root->AddArray("List");
            // The same text is stored one level deeper too, where the surrounding lines have more
            // tabs, so indentation leaking into a value would differ between the two places.
            p.root->child("List")->AppendString(note);
            // This key follows the text in the file and would be missing or changed if the reader
            // ran past the end of the value.
            p.root->SetString("After", "kept");
            p.Save();
        }
        // Repeated saving shows drift: a text that gained one tab per save would be off by more in
        // each cycle.
        for (int cycle = 0; cycle < 3; ++cycle) {
            plist p(path("n.plist"));
            ASSERT_FALSE(p.error);
            EXPECT_EQ(p.root->GetString("Note"), note) << "cycle " << cycle;
            EXPECT_EQ(p.root->child("List")->GetString("0"), note);
            EXPECT_EQ(p.root->GetString("After"), "kept");
            EXPECT_EQ(p.root->count(), 3);
            p.Save();
        }
        // Without this the next note would open the previous file, with List already in it,
        // instead of starting from an empty tree.
        QFile::remove(path("n.plist"));
    }
}

TEST_F(PlistSafety, ForeignMultiLineTextKeepsItsLines) {
    // As Apple's tools and plistutil write a text with line ends: raw, not indented.
    auto p =
        loadBody("\t<key>k</key>\n\t<string>one\n\ttwo\n</string>\n\t<key>e</key>\n\t<string></string>\n");
    ASSERT_FALSE(p->error);
    // The tab before "two" and the line end before </string> belong to the text, as they stand
    // between the tags. Data values differ: their line ends and tabs are dropped.
    EXPECT_EQ(p->root->GetString("k"), "one\n\ttwo\n");
    EXPECT_EQ(p->root->GetString("e"), "");
}
