// The document: loading, the header, saving, binary files and safe writes.
#include "tests/common/plist/PlistTestUtil.h"

#include "framework/core/FolderItem.h"

#include <QFileInfo>

using namespace plisttest;

namespace {

// Checks a plist from opening a path to the bytes that Save leaves on disk. A test puts bytes into
// a file in the fixture's folder or starts from a missing one, edits the tree under root, saves,
// and then compares raw bytes or opens the path with a second object. The load helper works on
// t.plist, which is why that path is read back after p->Save(). Two states decide what Save does:
// a missing file sets error but can still be saved, while a file that was refused on reading is
// left alone.
class PlistDocument : public PlistTest {};

// Hidden files are included so that a temporary file with a leading dot would show up, and sorting
// by name keeps list comparisons stable. Folders are not listed, but a link to an existing file
// is.
QStringList filesIn(const QString &dirPath) {
    return QDir(dirPath).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace

// A missing file sets error at construction, yet root is already a usable empty dictionary and
// Save creates the file. Callers can therefore treat this error as "start fresh".
TEST_F(PlistDocument, MissingFileReportsItsPathAndSavesDefaultHeader) {
    plist p(path("new.plist"));
    EXPECT_TRUE(p.error);
    // The message carries the absolute path, so the expected text is built through QFileInfo as
    // well.
    EXPECT_EQ(p.errorMessage, QFileInfo(path("new.plist")).absoluteFilePath() + " does not exist");
    ASSERT_TRUE(p.root);
    EXPECT_EQ(p.root->count(), 0);
    EXPECT_EQ(p.root->name, "root");
    p.Save();
    // The top dictionary keeps separate opening and closing lines even when empty, unlike a nested
    // empty one, which is written as <dict/>.
    EXPECT_EQ(readFile(path("new.plist")),
              QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                         "<!DOCTYPE plist PUBLIC \"-//Apple Computer//DTD PLIST 1.0//EN\" "
                         "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                         "<plist version=\"1.0\">\n"
                         "<dict>\n"
                         "</dict>\n"
                         "</plist>\n"));
}

// The folder Preferences does not exist yet, so Save has to create it before it can write. The
// error flag of p says nothing here because the missing file has already set it; the clean load of
// q is the proof.
TEST_F(PlistDocument, MissingFolderIsCreatedOnSave) {
    plist p(path("Preferences/TarvikOwn.plist"));
    p.root->SetString("LogFileName", "a.tvk");
    p.Save();
    plist q(path("Preferences/TarvikOwn.plist"));
    EXPECT_FALSE(q.error);
    EXPECT_EQ(q.root->GetString("LogFileName"), "a.tvk");
}

TEST_F(PlistDocument, ConstructedOnFolderItem) {
    fw::FolderItem f(path("item.plist"));
    {
        // Both objects are built from the same FolderItem, and the inner block ends the first
        // before the second opens the file.
        plist p(f);
        p.root->SetInteger("n", 3);
        p.Save();
    }
    plist q(f);
    EXPECT_EQ(q.root->GetInteger("n"), 3);
}

// Files the reader does not take for a property list; none of them is ever written over.
TEST_F(PlistDocument, UnrecognisedFilesAreNotAPlistAndStayUntouched) {
    // The cases are an empty file, an array as top element, a string as top element, no element
    // inside plist, plain text, and a dictionary whose string is closed by </strong>.
    const QList<QByteArray> cases = {
        "",
        "<plist>\n<array>\n</array>\n</plist>\n",
        "<plist version=\"1.0\"><string>x</string></plist>",
        "<plist>\n</plist>\n",
        "just some text\n",
        "<plist>\n<dict>\n\t<key>a</key>\n\t<string>b</strong>\n</dict>\n</plist>\n",
    };
    for (const QByteArray &bytes : cases) {
        SCOPED_TRACE(bytes.toStdString());
        auto p = load(bytes);
        EXPECT_TRUE(p->error);
        EXPECT_EQ(p->errorMessage, "Not a plist file");
        EXPECT_EQ(p->root->count(), 0);
        // The edit makes the tree differ from the file, so unchanged bytes show that Save declined
        // to write and did not merely write the same content again.
        p->root->SetString("x", "y");
        p->Save();
        EXPECT_TRUE(p->error);
        EXPECT_EQ(readFile(path("t.plist")), bytes);
    }
}

TEST_F(PlistDocument, FirstLineDictIsTheWholeHeader) {
    auto p = load("<dict>\n\t<key>a</key>\n\t<string>b</string>\n</dict>\n");
    EXPECT_FALSE(p->error);
    // The header is the list of lines up to and including the one that opens the top dictionary,
    // without their line ends. Here that is a single entry.
    EXPECT_EQ(p->Headers(), QList<QByteArray>{"<dict>"});
    EXPECT_EQ(p->root->GetString("a"), "b");
    p->Save();
    // The writer adds its own closing lines, so </plist> appears although the input had neither
    // that tag nor its opening partner.
    EXPECT_EQ(readFile(path("t.plist")),
              QByteArray("<dict>\n\t<key>a</key>\n\t<string>b</string>\n</dict>\n</plist>\n"));
}

// Header lines are stored as read and written back as they were, including a comment and a DOCTYPE
// that differs from the default. <DICT> is recognised in capitals and keeps them, while the
// closing tag is written in lower case. What follows the end of the document is not stored and so
// is gone after a save.
TEST_F(PlistDocument, HeaderIsKeptVerbatimAndTrailingLinesAreDropped) {
    const QByteArray header =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!-- written by hand -->\n"
        "<!DOCTYPE plist SYSTEM \"file://localhost/System/Library/DTDs/PropertyList.dtd\">\n"
        "<plist version=\"1.0\">\n"
        "<DICT>\n";
    auto p = load(header + "\t<key>a</key>\n\t<integer>1</integer>\n</dict>\n</plist>\n<!-- trailing -->\n");
    EXPECT_FALSE(p->error);
    EXPECT_EQ(p->root->GetInteger("a"), 1);
    p->Save();
    EXPECT_EQ(readFile(path("t.plist")),
              header + "\t<key>a</key>\n\t<integer>1</integer>\n</dict>\n</plist>\n");
}

TEST_F(PlistDocument, CarriageReturnLineEndsAreRead) {
    for (const char *eol : {"\r\n", "\r"}) {
        QByteArray bytes = doc("\t<key>a</key>\n\t<string>b</string>\n");
        // The header's line ends are swapped too, since doc returns a whole document. With a lone
        // "\r" a reader that splits at "\n" would see one single line.
        bytes.replace("\n", eol);
        auto p = load(bytes);
        EXPECT_FALSE(p->error) << eol;
        EXPECT_EQ(p->root->GetString("a"), "b");
    }
}

TEST_F(PlistDocument, OwnFileRoundTripsByteForByte) {
    const QByteArray original = fixtureBytes("own.plist");
    // Stops here if the fixture gave no bytes, because comparing empty with empty would prove
    // nothing.
    ASSERT_FALSE(original.isEmpty());
    auto p = load(original);
    EXPECT_FALSE(p->error) << p->errorMessage.toStdString();
    EXPECT_EQ(p->root->GetString("LogFileName"), "/home/op/logs/cqww.tvk");
    EXPECT_EQ(p->root->child("Bands")->count(), 3);
    p->Save();
    // A byte comparison works because the fixture already has the writer's own layout: key order,
    // tabs and the form of every element must come out the same.
    EXPECT_EQ(readFile(path("t.plist")), original);
}

// Entities are neither decoded on reading nor encoded on writing, apart from the two for brackets.
// That symmetry brings the file back unchanged; decoding "&amp;" on one side alone would alter it
// at the first save.
TEST_F(PlistDocument, AmpersandFileComesBackUnchanged) {
    const QByteArray original = fixtureBytes("ampersand.plist");
    ASSERT_FALSE(original.isEmpty());
    auto p = load(original);
    EXPECT_FALSE(p->error);
    // Only "&lt;" and "&gt;" are decoded; every other entity stays as it stands.
    EXPECT_EQ(p->root->GetString("ContestName"), "ARRL DX &amp; CQ WW");
    // A bare ampersand passes through as well, so both spellings can stand in one file and each
    // returns as it was.
    EXPECT_EQ(p->root->GetString("Raw"), "Q&A");
    EXPECT_EQ(p->root->GetString("Remark"), "5 < 9 > 3");
    EXPECT_EQ(p->root->child("Sections")->index(1)->GetString("Name"), "AT&amp;T");
    p->Save();
    EXPECT_EQ(readFile(path("t.plist")), original);
}

TEST_F(PlistDocument, ForeignWriterFileKeepsHeaderAndContent) {
    const QByteArray original = fixtureBytes("foreign.plist");
    ASSERT_FALSE(original.isEmpty());
    auto p = load(original);
    EXPECT_FALSE(p->error);
    auto q = reload(*p);
    EXPECT_FALSE(q->error);
    // The 7 is the six characters of "<dict>" plus the line end after it, so the compared part is
    // the whole header through the line that opens the top dictionary.
    EXPECT_TRUE(readFile(path("t.plist")).startsWith(original.left(original.indexOf("<dict>") + 7)));
    // The same checks run on the tree read from the foreign file and on the one read from the
    // saved copy, so a loss on either way is caught.
    for (plist *d : {p.get(), q.get()}) {
        plistDict &r = *d->root;
        EXPECT_EQ(r.GetString("MyCall"), "DL1ABC");
        EXPECT_EQ(r.GetString("Company"), "AT&amp;T <radio> &amp; co");
        EXPECT_EQ(r.GetString("Empty"), "");
        EXPECT_EQ(r.GetInteger("Count"), 42);
        EXPECT_EQ(r.GetInteger("Negative"), -7);
        EXPECT_DOUBLE_EQ(r.GetDouble("Freq"), 14025.5);
        EXPECT_TRUE(r.GetBoolean("Flag"));
        EXPECT_FALSE(r.GetBoolean("Off"));
        EXPECT_EQ(r.GetType("Stamp"), "date");
        EXPECT_EQ(r.GetDate("Stamp")->toString("yyyy-MM-dd HH:mm:ss"), "2011-03-05 07:08:09");
        EXPECT_EQ(r.GetType("Blob"), "data");
        // Start and end are compared separately. The start is one long unbroken run of characters,
        // so line breaks in the source must have been removed when the value was read.
        EXPECT_TRUE(r.GetData("Blob").startsWith(
            "AAECaGVsbG8gd29ybGQsIGEgbG9uZ2VyIGJsb2Igb2YgYnl0ZXMgdG8gd3JhcCB0aGUgYmFzZTY0"));
        EXPECT_TRUE(r.GetData("Blob").endsWith("IG92ZXIgbGluZXM="));
        EXPECT_EQ(r.child("WinMain")->child("WindowPos")->GetInteger("height"), 600);
        EXPECT_EQ(r.child("EmptyDict")->count(), 0);
        EXPECT_EQ(r.GetType("EmptyArray"), "array");
        // Array elements are stored under their position as text, counted from zero, so "2" asks
        // for the third band.
        EXPECT_EQ(r.child("Bands")->GetString("2"), "40");
        EXPECT_EQ(r.child("Memories")->index(1)->GetString("Mode"), "SSB");
        EXPECT_EQ(r.child("Grid")->index(1)->GetString("0"), "c");
        EXPECT_EQ(r.GetString("Umlaut"), QString::fromUtf8("Österreich"));
    }
    // The data value is written on one line between its tags.
    EXPECT_TRUE(readFile(path("t.plist")).contains("\t<data>\n\tAAECaGVs"));
}

TEST_F(PlistDocument, TemplateIsReadWhenTargetIsMissingAndTargetIsWritten) {
    writeFile(path("template.plist"), fixtureBytes("own.plist"));
    {
        // The first path is where Save writes and the second is read when the first does not
        // exist. Loading the template counts as success, so error stays clear although the target
        // is missing.
        plist p(path("target.plist"), path("template.plist"));
        EXPECT_FALSE(p.error);
        EXPECT_EQ(p.root->GetInteger("Power"), 100);
        p.root->SetInteger("Power", 5);
        p.Save();
    }
    EXPECT_EQ(plist(path("target.plist")).root->GetInteger("Power"), 5);
    // The template must keep its 100 while the target holds 5; otherwise later files made from it
    // would inherit the edit.
    EXPECT_EQ(plist(path("template.plist")).root->GetInteger("Power"), 100);

    plist none(path("t2.plist"), path("nothing.plist"));
    EXPECT_TRUE(none.error);
    // With both files missing, the message names the template, the last path that was tried.
    EXPECT_EQ(none.errorMessage, QFileInfo(path("nothing.plist")).absoluteFilePath() + " does not exist");
}

TEST_F(PlistDocument, SaveLeavesNoTemporaryFiles) {
    auto p = load(fixtureBytes("own.plist"));
    // The first pass replaces the file that load wrote and the later ones replace the result of an
    // earlier save, so leftovers would pile up and show in the listing.
    for (int i = 0; i < 3; ++i) {
        p->root->SetInteger("Power", i);
        p->Save();
    }
    EXPECT_EQ(filesIn(dir.path()), QStringList{"t.plist"});
}

TEST_F(PlistDocument, FailedSaveReportsAndKeepsTheTree) {
    // A regular file stands where a folder is needed, so blocker/sub cannot be created whatever
    // rights the user running the test has.
    writeFile(path("blocker"), "a regular file");
    plist p(path("blocker/sub/x.plist"));
    p.root->SetString("k", "v");
    // The missing file has already set error. Without this reset the check after Save would pass
    // even if Save reported nothing.
    p.error = false;
    p.Save();
    EXPECT_TRUE(p.error);
    EXPECT_EQ(p.errorMessage, "Could not open file for saving");
    EXPECT_EQ(p.root->GetString("k"), "v");
    EXPECT_EQ(readFile(path("blocker")), QByteArray("a regular file"));
}

// Even a save that works leaves the flag from loading in place. Code that wants to judge a save by
// error has to clear it first, as the test above does.
TEST_F(PlistDocument, ErrorIsNotClearedBySave) {
    plist p(path("missing.plist"));
    ASSERT_TRUE(p.error);
    p.Save();
    EXPECT_TRUE(p.error);
}

TEST_F(PlistDocument, SaveDoesNotReload) {
    auto p = load(doc("\t<key>a</key>\n\t<string>x</string>\n"));
    plistDict *before = p->root.get();
    p->root->SetString("a", "y");
    p->Save();
    // The same node object must still be the root, so pointers into the tree that a caller took
    // before Save stay valid after it.
    EXPECT_EQ(p->root.get(), before);
    EXPECT_EQ(p->root->GetString("a"), "y");
}

// ---------------------------------------------------------------- binary files

TEST_F(PlistDocument, BinaryFileIsConvertedAndReplacedOnSave) {
    writeFile(path("prefs.plist"), fixtureBytes("binary.plist"));
    {
        plist p(path("prefs.plist"));
        EXPECT_FALSE(p.error) << p.errorMessage.toStdString();
        EXPECT_TRUE(p.isBinary);
        EXPECT_EQ(p.org, QFileInfo(path("prefs.plist")).absoluteFilePath());
        EXPECT_EQ(p.root->GetString("MyCall"), "DL1ABC");
        EXPECT_EQ(p.root->GetString("Company"), "AT&amp;T <radio> &amp; co");
        // The bare ampersand comes back as "&amp;" further down: the trip through the binary form
        // escapes it, and the reader leaves that entity undecoded.
        p.root->SetString("MyCall", "OE1XYZ & co");
        p.root->child("Bands")->AppendString("20");
        p.Save();
        EXPECT_FALSE(p.error) << p.errorMessage.toStdString();
        // Checked while p is still alive, so a clean folder must not depend on the destructor.
        EXPECT_EQ(filesIn(dir.path()), QStringList{"prefs.plist"});
    }
    // The saved file has to be binary again; text under this name would still load but would have
    // changed the user's format.
    EXPECT_TRUE(readFile(path("prefs.plist")).startsWith("bplist"));
    {
        plist q(path("prefs.plist"));
        EXPECT_TRUE(q.isBinary);
        EXPECT_EQ(q.root->GetString("MyCall"), "OE1XYZ &amp; co");
        EXPECT_EQ(q.root->child("Bands")->count(), 4);
        EXPECT_EQ(q.root->GetString("Company"), "AT&amp;T <radio> &amp; co");
        ASSERT_NE(q.root->child("Memories")->index(0), nullptr);
        EXPECT_EQ(q.root->child("Memories")->index(0)->GetString("Mode"), "CW");
        q.Save(true);
        EXPECT_FALSE(q.error);
    }
    EXPECT_EQ(filesIn(dir.path()), QStringList{"prefs.plist"});
}

// The logger lists every file of the Plugins folder as a contest: reading and saving
// a binary definition there must leave no second file behind.
TEST_F(PlistDocument, BinaryDefinitionLeavesNoCopyInItsFolder) {
    QDir(dir.path()).mkpath("Plugins");
    // The space in the name has to survive the conversion as part of one path.
    const QString def = path("Plugins/CQ WW.plist");
    writeFile(def, fixtureBytes("binary.plist"));
    writeFile(def + " temp", fixtureBytes("own.plist")); // left by an earlier version
    {
        plist p(def);
        ASSERT_TRUE(p.isBinary);
        // Opening the file is enough to remove the neighbour named after it with " temp" added.
        // The listing is taken before any Save.
        EXPECT_EQ(filesIn(path("Plugins")), QStringList{"CQ WW.plist"});
        p.root->SetString("MyCall", "OE1XYZ");
        p.Save();
        EXPECT_FALSE(p.error) << p.errorMessage.toStdString();
        EXPECT_EQ(filesIn(path("Plugins")), QStringList{"CQ WW.plist"});
    }
    // Counts the files whose content carries the edited call. One is the definition itself; a
    // leftover copy would make it two, and the logger would offer the contest twice.
    int named = 0;
    for (const QString &f : filesIn(path("Plugins")))
        if (plist(path("Plugins/") + f).root->GetString("MyCall") == "OE1XYZ")
            ++named;
    EXPECT_EQ(named, 1);
    EXPECT_EQ(filesIn(path("Plugins")), QStringList{"CQ WW.plist"});
}

// A file reached through a symbolic link is saved into the link's target; the link stays.
TEST_F(PlistDocument, SaveThroughSymbolicLinkWritesTheTarget) {
    QDir(dir.path()).mkpath("real");
    // Text and binary files are both tried because the binary one goes through the converter on
    // its way back.
    for (const char *fixtureName : {"own.plist", "binary.plist"}) {
        SCOPED_TRACE(fixtureName);
        const QString target = path("real/def.plist");
        const QString link = path("link.plist");
        // The first pass leaves both files behind, and QFile::link fails if the link name is
        // taken.
        QFile::remove(target);
        QFile::remove(link);
        writeFile(target, fixtureBytes(fixtureName));
        const QFile::Permissions mode = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup; // 0640
        QFile::setPermissions(target, mode);
        // The link text is relative, so it is resolved from the folder of the link and not from
        // the working directory.
        ASSERT_TRUE(QFile::link("real/def.plist", link));
        {
            plist p(link);
            ASSERT_FALSE(p.error) << p.errorMessage.toStdString();
            p.root->SetString("Added", "through the link");
            p.Save();
            EXPECT_FALSE(p.error) << p.errorMessage.toStdString();
        }
        // Replacing the file at the link's own path would turn the link into a regular file and
        // leave the target with the old content.
        EXPECT_TRUE(QFileInfo(link).isSymLink());
        EXPECT_EQ(plist(target).root->GetString("Added"), "through the link");
        // Qt also reports the rights of the current user as separate flags. The mask keeps the
        // nine owner, group and other bits, so the comparison is with 0640 alone.
        const QFile::Permissions modeBits = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                            QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                            QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
        EXPECT_EQ(QFileInfo(target).permissions() & modeBits, mode);
        EXPECT_EQ(filesIn(path("real")), QStringList{"def.plist"});
        EXPECT_EQ(filesIn(dir.path()), QStringList{"link.plist"});
    }
}

TEST_F(PlistDocument, BinaryDetectionIgnoresCase) {
    QByteArray bytes = fixtureBytes("binary.plist");
    // Overwrites the six letters of the signature and keeps the version digits after them. Just
    // the detection is checked, not whether the converter accepts such a file.
    bytes.replace(0, 6, "BPLIST");
    writeFile(path("b.plist"), bytes);
    plist p(path("b.plist"));
    EXPECT_TRUE(p.isBinary);
    EXPECT_EQ(filesIn(dir.path()), QStringList{"b.plist"});
}

TEST_F(PlistDocument, FailedBinaryConversionKeepsTheOriginal) {
    const QByteArray original = fixtureBytes("binary.plist");
    writeFile(path("prefs.plist"), original);
    plist p(path("prefs.plist"));
    ASSERT_FALSE(p.error);
    p.root->SetString("MyCall", "changed");
    // The converter is a static setting shared by all plist objects. It is exchanged after
    // loading, which needs the real one, and put back right after Save, before any check, so that
    // other tests do not inherit it.
    const QString converter = plist::Converter();
    // The standard command "false" does nothing and exits with a failure code, which stands for a
    // conversion that goes wrong.
    plist::SetConverter(QStringLiteral("false"));
    p.Save();
    plist::SetConverter(converter);
    EXPECT_TRUE(p.error);
    EXPECT_EQ(readFile(path("prefs.plist")), original);
    // The test asks for a clean folder after Cleanup, not directly after the failed save, so the
    // call has to come before the listing.
    p.Cleanup();
    EXPECT_EQ(filesIn(dir.path()), QStringList{"prefs.plist"});
}

TEST_F(PlistDocument, UnconvertibleBinaryIsNotWrittenOver) {
    // The signature makes the reader choose the binary path, and the conversion then fails on the
    // rest. The outcome must match that of an unrecognised text file, with the bytes kept even for
    // Save(true).
    const QByteArray junk = "bplist00 this is not really a binary property list";
    writeFile(path("bad.plist"), junk);
    plist p(path("bad.plist"));
    EXPECT_TRUE(p.error);
    EXPECT_EQ(p.errorMessage, "Not a plist file");
    p.Save(true);
    EXPECT_EQ(readFile(path("bad.plist")), junk);
    EXPECT_EQ(filesIn(dir.path()), QStringList{"bad.plist"});
}

// A binary template behaves differently from a text one: Save goes back to the file that was
// converted, so the template changes and the target is never created.
TEST_F(PlistDocument, BinaryTemplateIsReplacedNotTheTarget) {
    writeFile(path("tmpl.plist"), fixtureBytes("binary.plist"));
    plist p(path("target.plist"), path("tmpl.plist"));
    EXPECT_TRUE(p.isBinary);
    p.root->SetInteger("Count", 7);
    p.Save(true);
    EXPECT_FALSE(QFileInfo::exists(path("target.plist")));
    EXPECT_EQ(plist(path("tmpl.plist")).root->GetInteger("Count"), 7);
}
