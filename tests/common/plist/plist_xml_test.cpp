// Property lists written by other writers: any well-formed file is read, whatever its layout
// (one line, spaces, comments, CDATA, empty containers), as libplist's own reading of it has it.
#include "common/plist/plistPreferences.h"
#include "tests/common/plist/PlistTestUtil.h"

#include "framework/gui/Dialogs.h"

#include <QProcess>
#include <QXmlStreamReader>

using namespace plisttest;

namespace {

class PlistXml : public PlistTest {};

// Every entry below node as "path type value" lines, in the node's order.
void Flatten(plistDict &node, const QString &path, QStringList &out) {
    node.MoveFirst();
    while (!node.eof) {
        const QString key = node.CurrentKey();
        if (node.eof)
            break;
        const QString type = node.GetType(key);
        if (type == "dict" || type == "array") {
            out << path + "/" + key + " " + type;
            Flatten(*node.child(key), path + "/" + key, out);
        } else {
            out << path + "/" + key + " " + type + " " + node.GetValue(key);
        }
        node.MoveNext();
    }
}

QStringList Flat(plist &p) {
    QStringList out;
    Flatten(*p.root, "", out);
    return out;
}

bool WellFormed(const QByteArray &xml) {
    QXmlStreamReader r(xml);
    while (!r.atEnd())
        r.readNext();
    return !r.hasError();
}

// libplist's reading of an XML file: converted to the binary form by plistutil, which parses
// the XML itself.
bool ToBinary(const QString &xml, const QString &binary) {
    QProcess p;
    p.start("plistutil", {"-i", xml, "-o", binary, "-f", "bin"});
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

const QByteArray kDecl = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
const QByteArray kType = "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                         "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">";

} // namespace

// One content in many layouts. Each file reads without error and whole, as libplist reads it,
// and saving it writes a well-formed file that reads the same again.
TEST_F(PlistXml, EveryLayoutOfAWellFormedFileIsRead) {
    const QStringList expected = {
        "/MyCall string DL1ABC",
        "/Count integer 42",
        "/Freq real 14025.5",
        "/Flag boolean true",
        "/Off boolean false",
        "/Empty dict",
        "/List array",
        "/List/0 string CQ",
        "/List/1 string TEST",
        "/EmptyList array",
        "/Win dict",
        "/Win/left integer 10",
        "/Win/Pos dict",
        "/Win/Pos/top integer 20",
        "/Note string two\nlines",
        "/Blob data AAECAw==",
        "/Last string ",
    };
    const QByteArray oneLine =
        kDecl + kType +
        "<plist version=\"1.0\"><dict><key>MyCall</key><string>DL1ABC</string><key>Count</key>"
        "<integer>42</integer><key>Freq</key><real>14025.5</real><key>Flag</key><true/><key>Off</key>"
        "<false/><key>Empty</key><dict/><key>List</key><array><string>CQ</string><string>TEST</string>"
        "</array><key>EmptyList</key><array/><key>Win</key><dict><key>left</key><integer>10</integer>"
        "<key>Pos</key><dict><key>top</key><integer>20</integer></dict></dict><key>Note</key>"
        "<string>two\nlines</string><key>Blob</key><data>AAECAw==</data><key>Last</key><string/></dict>"
        "</plist>";
    QByteArray spaces = oneLine;
    spaces.replace("><", ">\n  <").replace("  <string>two", "<string>two");
    QByteArray crlf = spaces;
    crlf.replace("two\nlines", "two@lines").replace("\n", "\r\n").replace("two@lines", "two\nlines");
    QByteArray comments = oneLine;
    comments.replace("<key>", "<!-- a key --><key>").replace("</dict>", "<?tool note?></dict>");
    QByteArray cdata = oneLine;
    cdata.replace("<string>DL1ABC</string>", "<string><![CDATA[DL1]]>ABC</string>")
        .replace("<string>CQ</string>", "<string><![CDATA[CQ]]></string>");
    QByteArray bareRoot = oneLine.mid(oneLine.indexOf("<dict>"));
    bareRoot.chop(QByteArray("</plist>").size());
    QByteArray tabbed = oneLine;
    tabbed.replace("><", ">\n\t\t<");
    QByteArray dataOverLines = oneLine;
    dataOverLines.replace("<data>AAECAw==</data>", "<data>\n\t\tAAEC\n\t\tAw==\n\t</data>");
    const struct {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"one line", oneLine},
        {"indented by spaces", spaces},
        {"indented by tabs, root dict indented", tabbed},
        {"CR LF line ends", crlf},
        {"comments and processing instructions", comments},
        {"CDATA", cdata},
        {"no declaration, no plist element", bareRoot},
        {"data over lines", dataOverLines},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WellFormed(c.bytes));
        auto p = load(c.bytes);
        ASSERT_FALSE(p->error) << p->errorMessage.toStdString();
        EXPECT_TRUE(p->complete);
        EXPECT_EQ(Flat(*p).join("|").toStdString(), expected.join("|").toStdString());

        // libplist's reading, through the binary form.
        const QString binary = path("libplist.plist");
        QFile::remove(binary);
        if (ToBinary(path("t.plist"), binary)) {
            plist viaLibplist(binary);
            ASSERT_FALSE(viaLibplist.error) << viaLibplist.errorMessage.toStdString();
            EXPECT_EQ(Flat(viaLibplist).join("|").toStdString(), Flat(*p).join("|").toStdString());
        } else {
            ADD_FAILURE() << "plistutil did not read the file";
        }

        auto q = reload(*p);
        EXPECT_FALSE(q->error) << q->errorMessage.toStdString();
        // The writer closes a "plist" element even where the file had none.
        if (c.bytes.contains("<plist")) {
            EXPECT_TRUE(WellFormed(readFile(path("t.plist")))) << readFile(path("t.plist")).toStdString();
        }
        EXPECT_EQ(Flat(*q), Flat(*p));
    }
}

// The header is what stood before the root's body, written back as it was; an empty root
// "<dict/>" is opened as "<dict>" so that its entries have a place.
TEST_F(PlistXml, TheHeaderOfAnyLayoutIsKept) {
    const struct {
        const char *name;
        QByteArray bytes;
        QList<QByteArray> header;
    } cases[] = {
        {"one line",
         kDecl + "<plist version=\"1.0\"><dict><key>a</key><string>b</string></dict></plist>",
         {kDecl + "<plist version=\"1.0\"><dict>"}},
        {"indented root",
         "<plist>\n  <dict>\n  <key>a</key><string>b</string>\n  </dict>\n</plist>\n",
         {"<plist>", "  <dict>"}},
        {"empty root",
         kDecl + "\n<plist version=\"1.0\">\n<dict/>\n</plist>\n",
         {kDecl, "<plist version=\"1.0\">", "<dict>"}},
        {"empty root on one line", "<plist><dict/></plist>", {"<plist><dict>"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto p = load(c.bytes);
        ASSERT_FALSE(p->error) << p->errorMessage.toStdString();
        EXPECT_EQ(p->Headers(), c.header);
        p->root->SetString("added", "1");
        auto q = reload(*p);
        EXPECT_FALSE(q->error) << q->errorMessage.toStdString();
        EXPECT_EQ(q->root->GetString("added"), "1");
        EXPECT_TRUE(WellFormed(readFile(path("t.plist"))));
        EXPECT_TRUE(readFile(path("t.plist")).startsWith(c.header.join('\n') + '\n'));
    }
}

// References and CDATA in values and keys: "&lt;" and "&gt;" are the characters they stand for,
// every other reference is kept as written (the suite's writer leaves "&" alone), CDATA is its
// text, a comment inside a value is no text.
TEST_F(PlistXml, ReferencesAndCdataInValues) {
    auto p = load(kDecl + "<plist><dict>"
                          "<key>lt</key><string>5 &lt; 9 &GT; 3</string>"
                          "<key>amp</key><string>AT&amp;T &#65; &quot;</string>"
                          "<key>cdata</key><string><![CDATA[x <y> & z]]></string>"
                          "<key>mixed</key><string>a<!-- no -->b<![CDATA[<c>]]></string>"
                          "<key>k&amp;&lt;</key><string>key as written</string>"
                          "<key>cr</key><string>a\r\nb\rc</string>"
                          "</dict></plist>");
    ASSERT_FALSE(p->error) << p->errorMessage.toStdString();
    plistDict &r = *p->root;
    EXPECT_EQ(r.GetString("lt"), "5 < 9 > 3");
    EXPECT_EQ(r.GetString("amp"), "AT&amp;T &#65; &quot;");
    EXPECT_EQ(r.GetString("cdata"), "x <y> & z");
    EXPECT_EQ(r.GetString("mixed"), "ab<c>");
    EXPECT_EQ(r.GetString("k&amp;&lt;"), "key as written");
    EXPECT_EQ(r.GetString("cr"), "a\r\nb\rc");
    auto q = reload(*p);
    ASSERT_FALSE(q->error) << q->errorMessage.toStdString();
    EXPECT_EQ(Flat(*q), Flat(*p));
}

// Control characters in a value are written as they are and read back; between elements they
// are indentation.
TEST_F(PlistXml, ControlCharactersInValuesComeBack) {
    const QString odd = QString("a") + QChar(1) + "b" + QChar(0x1f) + QChar(0x0b) + "c";
    {
        plist p(path("c.plist"));
        p.root->SetString("Odd", odd);
        p.root->SetString("Key" + QString(QChar(2)), "v");
        p.Save();
    }
    plist q(path("c.plist"));
    ASSERT_FALSE(q.error) << q.errorMessage.toStdString();
    EXPECT_EQ(q.root->GetString("Odd"), odd);
    EXPECT_EQ(q.root->GetString("Key" + QString(QChar(2))), "v");
    auto r = loadBody("\x0b\t<key>a</key>\x0c<string>1</string>\n");
    ASSERT_FALSE(r->error) << r->errorMessage.toStdString();
    EXPECT_EQ(r->root->GetString("a"), "1");
}

// Landlist's preferences written on one line by another writer: read, not set aside.
TEST_F(PlistXml, PreferencesOnOneLineAreNotSetAside) {
    const QString prefs = path("LandlistOwn.plist");
    writeFile(prefs, kDecl + kType +
                         "<plist version=\"1.0\"><dict><key>MyCall</key><string>DL1ABC</string>"
                         "<key>Timeout</key><integer>30</integer></dict></plist>");
    fw::DialogScript::ClearShown();
    EXPECT_FALSE(plistPreferences::SetAsideIfDamaged(prefs).damaged);
    EXPECT_TRUE(fw::DialogScript::Shown().empty());
    EXPECT_FALSE(QFileInfo::exists(prefs + ".damaged"));
    plist p(prefs);
    EXPECT_FALSE(p.error);
    EXPECT_EQ(p.root->GetString("MyCall"), "DL1ABC");
    EXPECT_EQ(p.root->GetInteger("Timeout"), 30);
}
