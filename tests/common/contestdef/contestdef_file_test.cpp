// The contest-definition model against real files: the shipped examples, files
// that are no definition, missing keys, and what saving keeps and replaces.
#include "common/contestdef/ContestDefinition.h"
#include "common/plist/plist.h"
#include "tests/common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

using namespace contestdef;

namespace {

// A file that cannot be opened gives the same empty array as an empty file, so a caller that must
// tell the two apart checks a status or existence first.
QByteArray ReadBytes(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString ShippedFolder() {
    return testsupport::TestData("../../resources/Plugins");
}

// Full paths of the definitions, sorted by name. An empty or absent folder gives an empty list,
// over which a loop checks nothing; ShippedExamplesRoundTripByteForByte therefore asserts the
// count before it loops.
QStringList ShippedExamples() {
    QStringList out;
    const QDir dir(ShippedFolder());
    for (const QString &name : dir.entryList({"*.plist"}, QDir::Files, QDir::Name))
        out << dir.filePath(name);
    return out;
}

// A definition file whose root holds `body` after the marker.
QByteArray Definition(const QByteArray &body) {
    // The body goes in as it stands, without escaping, so it must be whole key and value lines
    // that end in a newline. An empty body leaves a root with the marker alone, which is still a
    // definition.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple Computer//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n<dict>\n"
           "\t<key>Application</key>\n\t<string>Ruleforge-Plugin</string>\n" +
           body + "</dict>\n</plist>\n";
}

} // namespace

// gtest finds this overload through the namespace of its argument, and QString lives in the global
// one, so it has to stand outside the unnamed namespace. With it a failed comparison shows the
// text in quotes.
inline void PrintTo(const QString &s, std::ostream *os) {
    *os << '"' << s.toStdString() << '"';
}

// Gives the tests below their scratch folder. Within a test the same file name is often written
// again, each time with new content, so a path stands for what was last written there.
class ContestDefFile : public testsupport::ScratchTest {};

// Equal bytes need more than equal values: the shipped files have to hold their keys in the
// writer's order and layout. An example edited by hand into another order fails here although it
// reads well.
TEST_F(ContestDefFile, ShippedExamplesRoundTripByteForByte) {
    const QStringList files = ShippedExamples();
    ASSERT_GE(files.size(), 2);
    for (const QString &shipped : files) {
        SCOPED_TRACE(shipped.toStdString());
        const ReadResult first = ReadDefinition(shipped);
        ASSERT_TRUE(first.ok()) << first.detail.toStdString();
        EXPECT_FALSE(first.definition.ContestName.isEmpty());

        // into a new file: the same bytes
        const QString fresh = scratch.File("fresh.plist");
        // Each pass of the loop uses the same name, and saving over an existing file keeps the
        // entries already in it. A file left from the pass before would mix two definitions and
        // spoil the byte comparison.
        QFile::remove(fresh);
        const WriteResult w = SaveDefinition(first.definition, fresh);
        ASSERT_TRUE(w.ok()) << w.detail.toStdString();
        EXPECT_EQ(ReadBytes(fresh), ReadBytes(shipped));
        const ReadResult again = ReadDefinition(fresh);
        ASSERT_TRUE(again.ok());
        EXPECT_TRUE(again.definition == first.definition);

        // over a copy of the file: the arrays are made anew at the end, the
        // model stays the same, and a second save changes nothing
        const QString copy = scratch.File("copy.plist");
        // QFile::copy does not overwrite, so from the second example on the copy would fail if the
        // earlier file were still there.
        QFile::remove(copy);
        ASSERT_TRUE(QFile::copy(shipped, copy));
        ASSERT_TRUE(SaveDefinition(first.definition, copy).ok());
        const QByteArray once = ReadBytes(copy);
        // Only the sizes can agree here: moving the arrays to the end reorders the entries but
        // adds and drops no byte.
        EXPECT_EQ(once.size(), ReadBytes(shipped).size());
        EXPECT_TRUE(ReadDefinition(copy).definition == first.definition);
        ASSERT_TRUE(SaveDefinition(first.definition, copy).ok());
        // After the first save the arrays already stand at the end in writing order, so taking
        // them out and adding them again gives the same sequence.
        EXPECT_EQ(ReadBytes(copy), once);
    }
}

TEST_F(ContestDefFile, ShippedExampleValuesReachTheModel) {
    const ReadResult r = ReadDefinition(QDir(ShippedFolder()).filePath("Helvetia Contest.plist"));
    ASSERT_TRUE(r.ok());
    const ContestDefinition &d = r.definition;
    EXPECT_EQ(d.ContestName, "Helvetia Contest");
    EXPECT_EQ(d.AppVersion, "2.1.0");
    EXPECT_EQ(d.AllowedModes, 1);
    // The arrays are indexed by the number in the key itself, not by a running position:
    // AllowedBand[10] is the entry AllowedBand_10. The band refused here is the one whose
    // multiplier below is -1.
    EXPECT_FALSE(d.AllowedBand[10]);
    EXPECT_TRUE(d.AllowedBand[9]);
    EXPECT_EQ(d.BandMulti[10], -1);
    EXPECT_EQ(d.RXNumber, 2);
    EXPECT_EQ(d.RxNumberName, "Canton");
    EXPECT_EQ(d.MultiTableName, "Cantons");
    ASSERT_EQ(d.MultiList.size(), 26);
    EXPECT_EQ(d.MultiList[0], (MultiEntry{"AG", "Aargau"}));
    EXPECT_TRUE(d.MultiList2.isEmpty());
    EXPECT_EQ(d.Category.value(3), "MULTI-ONE");
    EXPECT_EQ(d.ContestCabrilloName, QStringList{"HELVETIA"});
    EXPECT_EQ(d.CabrilloPosition[1], 45);
    // A width is optional so that a key the file lacks can be told from one that holds an empty
    // string. Saving depends on the difference.
    EXPECT_FALSE(d.ListStatWidth.has_value());
}

TEST_F(ContestDefFile, FilesThatAreNoDefinitionAreRefused) {
    // Three rows reach NotDefinition by different ways: a marker with another program's name, no
    // marker at all, and a marker key that holds a dictionary instead of a string.
    const struct {
        const char *name;
        QByteArray text; // empty: no file at all
        ReadStatus status;
    } cases[] = {
        {"missing.plist", {}, ReadStatus::Missing},
        {"pipe.plist", "|", ReadStatus::NoRegularFile}, // never opened: it would wait for a writer
        {"text.plist", "just some text\n", ReadStatus::NotPropertyList},
        {"empty.plist", " ", ReadStatus::NotPropertyList},
        {"other.plist",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
         "\t<key>Application</key>\n\t<string>Landlist</string>\n</dict>\n</plist>\n",
         ReadStatus::NotDefinition},
        {"nomarker.plist",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
         "\t<key>ContestName</key>\n\t<string>X</string>\n</dict>\n</plist>\n",
         ReadStatus::NotDefinition},
        {"dictmarker.plist",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
         "\t<key>Application</key>\n\t<dict>\n\t</dict>\n</dict>\n</plist>\n",
         ReadStatus::NotDefinition},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const bool pipe = c.text == "|";
        // Rows with empty text or "|" only get a path here, and nothing is written. That is why
        // empty.plist holds a single space: with no text at all it would turn into a second
        // missing file.
        const QString path = c.text.isEmpty() || pipe ? scratch.File(c.name) : scratch.Write(c.name, c.text);
        if (pipe) {
            ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);
        }
        // ReadBytes would not do for the pipe row, since opening a pipe for reading waits until
        // somebody writes to it.
        const QByteArray before = testsupport::FileBytes(path);
        const ReadResult r = ReadDefinition(path);
        EXPECT_EQ(r.status, c.status);
        if (pipe) {
            // The message names the file without its folder.
            EXPECT_EQ(r.detail, "pipe.plist is a named pipe");
        }
        EXPECT_FALSE(r.ok());
        EXPECT_EQ(testsupport::FileBytes(path), before); // reading never writes
    }
    // the marker in another letter case is a definition
    const QString upper = scratch.Write(
        "upper.plist", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
                       "\t<key>application</key>\n\t<string>RULEFORGE-plugin</string>\n</dict>\n</plist>\n");
    // Both halves of the marker differ in case here, the key and its value, so neither comparison
    // may be exact.
    EXPECT_TRUE(ReadDefinition(upper).ok());
}

// A definition cut short (no whole property list: its root's closing tag never comes) is
// refused as cut short wherever the cut falls after its root's opening tag, never read as half
// its rules; the whole file reads.
TEST_F(ContestDefFile, ADefinitionCutShortIsRefusedWhereverItIsCut) {
    for (const QString &shipped : ShippedExamples()) {
        const QByteArray whole = ReadBytes(shipped);
        SCOPED_TRACE(shipped.toStdString());
        ASSERT_TRUE(ReadDefinition(scratch.Write("whole.plist", whole)).ok());
        // The 6 is the length of "<dict>", which puts the first cut right behind the root's
        // opening tag. If the tag is not found, indexOf gives -1 and root becomes 5, which the
        // next line refuses.
        const qsizetype root = whole.indexOf("<dict>") + 6;
        ASSERT_GT(root, 6);
        // Small steps cover the first 3100 bytes closely, and larger ones keep the number of reads
        // down after that. The loop stops short of size() - 1 because a file that lacks nothing
        // but its final newline is still a whole property list.
        for (qsizetype cut = root; cut < whole.size() - 1; cut += cut < 3100 ? 7 : 61) {
            const QString path = scratch.Write("cut.plist", whole.left(cut));
            const ReadResult r = ReadDefinition(path);
            ASSERT_EQ(r.status, ReadStatus::CutShort) << "cut at " << cut << ": " << r.detail.toStdString();
            EXPECT_EQ(ReadBytes(path), whole.left(cut)); // reading never writes
        }
        // Only the closing lines left out: still no whole property list.
        EXPECT_EQ(ReadDefinition(scratch.Write("cut.plist", whole.left(whole.lastIndexOf("</dict>")))).status,
                  ReadStatus::CutShort);
    }
}

// Nesting beyond what the storage reads is told apart from a file that is no property list.
TEST_F(ContestDefFile, ATooDeeplyNestedFileIsReportedAsSuch) {
    // As many arrays are closed as are opened, so the file is well formed and its depth is the one
    // thing wrong with it. The 5 extra levels take it clearly past the limit, whether or not the
    // root counts as a level.
    QByteArray deep = "\t<key>Deep</key>\n";
    for (int i = 0; i < plistDict::kMaxDepth + 5; ++i)
        deep += "<array>\n";
    for (int i = 0; i < plistDict::kMaxDepth + 5; ++i)
        deep += "</array>\n";
    const ReadResult r = ReadDefinition(scratch.Write("deep.plist", Definition(deep)));
    EXPECT_EQ(r.status, ReadStatus::TooDeep);
    EXPECT_FALSE(r.ok());
}

// Numbers outside what their key can mean refuse the file, naming the key and the value.
// A shipped definition with an unknown key holding 500,000 strings on one line (9 MB) reads
// whole: the reader's work grows with the file's size, not with values times line length
// (the suite's timeout in tests/CMakeLists.txt catches a reader that does not).
TEST_F(ContestDefFile, AnUnknownKeyWithHalfAMillionStringsOnOneLineIsReadWhole) {
    const QString shipped = QDir(ShippedFolder()).filePath("Helvetia Contest.plist");
    QByteArray text = ReadBytes(shipped);
    const qsizetype body = text.indexOf("<dict>\n");
    ASSERT_GE(body, 0);
    QByteArray line = "\t<key>UnknownList</key>\n\t<array>";
    line.reserve(9'500'000);
    for (int i = 0; i < 500000; ++i)
        line += "<string>DL" + QByteArray::number(i) + "</string>";
    line += "</array>\n";
    // The 7 is the length of "<dict>\n", so the long line becomes the root's first entry and the
    // reader has to get past it before it meets the marker.
    text.insert(body + 7, line);
    // Tags and prefix take 19 bytes per element, so 500,000 elements come to 9,500,000 bytes even
    // before their digits.
    ASSERT_GT(text.size(), 9'000'000);
    const QString path = scratch.Write("big.plist", text);

    const ReadResult r = ReadDefinition(path);
    ASSERT_TRUE(r.ok());
    // The unknown key must leave no trace in the model. That its content was truly read is checked
    // on the storage itself below.
    EXPECT_TRUE(r.definition == ReadDefinition(shipped).definition);
    plist doc(path);
    ASSERT_FALSE(doc.error) << doc.errorMessage.toStdString();
    plistDict *list = doc.root->child("UnknownList");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count(), 500000);
    // Array elements are addressed by their index written as text. The last index holding the last
    // string shows that none was dropped or moved on the way.
    EXPECT_EQ(list->GetString("499999", ""), "DL499999");
}

TEST_F(ContestDefFile, NumbersOutsideTheirKeysRangeAreRefused) {
    auto integer = [](const char *key, const char *v) {
        return QByteArray("\t<key>") + key + "</key>\n\t<integer>" + v + "</integer>\n";
    };
    // Several limits are tried from both sides: Points_63 takes 20 and refuses 21,
    // WhichPartIsMulti takes 6 and refuses 7. A value of -1 is legal for BandMulti and
    // DiffPointsRules but not for Points, so one common lower limit would not do.
    const struct {
        const char *key;
        const char *value;
        const char *detail; // empty: accepted
    } cases[] = {
        {"BandMulti_3", "-3", "BandMulti_3 holds -3 (allowed: -1 to 6)"},
        {"BandMulti_3", "99999", "BandMulti_3 holds 99999 (allowed: -1 to 6)"},
        {"BandMulti_3", "-1", ""}, // a band not allowed
        {"BandMulti_10", "6", ""},
        {"Points_8", "-1", "Points_8 holds -1 (allowed: 0 to 20)"},
        {"Points_63", "21", "Points_63 holds 21 (allowed: 0 to 20)"},
        {"Points_63", "20", ""},
        {"DiffPoints_21", "-5", "DiffPoints_21 holds -5 (allowed: 0 to 20)"},
        {"DiffPointsRules", "-1", ""},
        {"DiffPointsRules", "2", "DiffPointsRules holds 2 (allowed: -1 to 1)"},
        {"AllowedModes", "3", "AllowedModes holds 3 (allowed: 0 to 2)"},
        {"QSOsPerModeOrBand", "-3", "QSOsPerModeOrBand holds -3 (allowed: 0 to 3)"},
        {"WhichPartIsMulti", "6", ""},
        {"WhichPartIsMulti", "7", "WhichPartIsMulti holds 7 (allowed: 0 to 6)"},
        {"CabrilloPosition_4", "99999", "CabrilloPosition_4 holds 99999 (allowed: 0 to 255)"},
        {"CabrilloPosition_4", "0", ""},
    };
    for (const auto &c : cases) {
        // Keys occur more than once in the table, so the trace needs the value as well to tell
        // which row failed.
        SCOPED_TRACE(std::string(c.key) + " " + c.value);
        const ReadResult r =
            ReadDefinition(scratch.Write("range.plist", Definition(integer(c.key, c.value))));
        if (*c.detail) {
            EXPECT_EQ(r.status, ReadStatus::BadValue);
            // The text is compared whole, because it is what tells a user which entry to mend:
            // key, value found, and both limits.
            EXPECT_EQ(r.detail, c.detail);
        } else {
            EXPECT_TRUE(r.ok()) << r.detail.toStdString();
        }
    }
    // The shipped examples hold only values in range (checked by reading them).
    for (const QString &shipped : ShippedExamples())
        EXPECT_TRUE(ReadDefinition(shipped).ok()) << shipped.toStdString();
}

TEST_F(ContestDefFile, MissingKeysReadAsTheDefaults) {
    const ReadResult r = ReadDefinition(scratch.Write("min.plist", Definition("")));
    ASSERT_TRUE(r.ok());
    // This ties the reader to the struct's own defaults but would hold whatever those are. The
    // lines below pin the actual values, so that a changed default is noticed.
    EXPECT_TRUE(r.definition == ContestDefinition{});
    const ContestDefinition &d = r.definition;
    EXPECT_EQ(d.Author, "Unknown");
    EXPECT_TRUE(d.AppVersion.isEmpty());
    for (int b : kBands)
        EXPECT_TRUE(d.AllowedBand[b]) << b;
    // The band arrays have slots for 4, 6 and 8 only because they are indexed by band number.
    // These are not bands of the format and stay false, unlike the real ones.
    for (int b : {4, 6, 8})
        EXPECT_FALSE(d.AllowedBand[b]) << b;
    // Continents count from 1, so slot 0 is left out of the check.
    for (int k = 1; k <= kContinents; ++k) {
        EXPECT_TRUE(d.AllowedCont[k]) << k;
        EXPECT_FALSE(d.DiffConts[k]) << k;
    }
    EXPECT_TRUE(d.OwnDXCCallowedM1);
    EXPECT_TRUE(d.OwnDXCCallowedM2);
    EXPECT_FALSE(d.TXNumbersOnly);
    EXPECT_FALSE(d.MultiPerBand);
    EXPECT_EQ(d.BandMulti[1], 0);
    EXPECT_EQ(d.Points[8], 0);
    EXPECT_EQ(d.CabrilloPosition[1], 0);
    EXPECT_TRUE(d.Category.isEmpty());
    EXPECT_TRUE(d.MultiList.isEmpty());
    EXPECT_FALSE(d.ListLogLogWidth.has_value());
}

TEST_F(ContestDefFile, SavingKeepsKeysOfOtherWritersAndReplacesArrays) {
    const QString path =
        scratch.Write("foreign.plist", Definition("\t<key>ListStatWidth</key>\n\t<string>40,60</string>\n"
                                                  "\t<key>MyOwnKey</key>\n\t<integer>7</integer>\n"
                                                  "\t<key>Category</key>\n\t<array>\n"
                                                  "\t\t<string>OLD</string>\n\t</array>\n"));
    ReadResult r = ReadDefinition(path);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.definition.ListStatWidth, QString("40,60"));
    ContestDefinition d = r.definition;
    d.Category = {"NEW"};
    d.ListStatWidth.reset(); // an absent width leaves the file's entry alone
    ASSERT_TRUE(SaveDefinition(d, path).ok());
    ASSERT_TRUE(SaveDefinition(d, path).ok()); // twice: arrays hold their elements once
    plist doc(path);
    // The model held no width when it was saved, so this value can only be the one the file had
    // before.
    EXPECT_EQ(doc.root->GetString("ListStatWidth"), "40,60");
    EXPECT_EQ(doc.root->GetInteger("MyOwnKey"), 7);
    // A count of 1 rules out two errors at once: the OLD element kept beside the new one, and NEW
    // added again by the second save.
    ASSERT_EQ(doc.root->child("Category")->count(), 1);
    EXPECT_EQ(doc.root->child("Category")->GetString("0"), "NEW");
    // A width that neither the model nor the file has must not appear as an empty entry.
    EXPECT_FALSE(doc.root->Exists("ListMainLogWidth"));

    d.ListMainLogWidth = "10,20";
    ASSERT_TRUE(SaveDefinition(d, path).ok());
    EXPECT_EQ(ReadDefinition(path).definition.ListMainLogWidth, QString("10,20"));
}

TEST_F(ContestDefFile, FilesThatCannotTakeTheDefinitionAreReported) {
    ContestDefinition d;
    d.ContestName = "X";
    const QString text = scratch.Write("text.plist", "not a plist\n");
    const WriteResult notPlist = SaveDefinition(d, text);
    EXPECT_EQ(notPlist.status, WriteStatus::NotPropertyList);
    // A refused save must leave the file as it was, since it may be something else of the user's.
    EXPECT_EQ(ReadBytes(text), QByteArray("not a plist\n"));

    // A path below a regular file cannot be created by anyone, so the save fails even when the
    // tests run with rights that ignore file permissions.
    const QString blocker = scratch.Write("blocker", "a file, not a folder");
    const WriteResult blocked = SaveDefinition(d, blocker + "/x.plist");
    EXPECT_EQ(blocked.status, WriteStatus::NotWritten);
    EXPECT_FALSE(blocked.detail.isEmpty());
}

// A key the file holds with another type than the format's takes the
// operator's value with its proper type; before, the old value stayed and the
// save counted as done.
TEST_F(ContestDefFile, MistypedKeysTakeTheNewValue) {
    const QString path = scratch.Write(
        "mistyped.plist", Definition("\t<key>Points_9</key>\n\t<string>x</string>\n"
                                     "\t<key>ContestName</key>\n\t<integer>3</integer>\n"
                                     "\t<key>UseWAEList</key>\n\t<string>yes</string>\n"
                                     "\t<key>ContestNote</key>\n\t<array>\n"
                                     "\t\t<string>a</string>\n\t</array>\n"
                                     "\t<key>Author</key>\n\t<dict>\n"
                                     "\t\t<key>a</key>\n\t\t<string>b</string>\n\t</dict>\n"
                                     "\t<key>Category</key>\n\t<string>flat</string>\n"
                                     "\t<key>MultiPerMode</key>\n\t<date>2011-03-05T07:08:09Z</date>\n"));
    const ReadResult r = ReadDefinition(path);
    // A wrong type does not refuse the file the way a number out of range does. The value is
    // converted first: the text "x" in Points_9 becomes 0, which lies within 0 to 20 and passes.
    ASSERT_TRUE(r.ok());
    // as the storage converts them
    EXPECT_EQ(r.definition.Points[9], 0);
    EXPECT_EQ(r.definition.ContestName, "3");
    EXPECT_FALSE(r.definition.UseWAEList);
    EXPECT_TRUE(r.definition.ContestNote.isEmpty());
    EXPECT_TRUE(r.definition.Category.isEmpty());

    // The fields set below all had an entry of the wrong type in the file, so a save that skips
    // such entries would show up as an old value on reading back.
    ContestDefinition d = r.definition;
    d.Points[9] = 5;
    d.ContestName = "Mended";
    d.UseWAEList = true;
    d.ContestNote = "note";
    d.Author = "me";
    d.Category = {"A", "B"};
    d.MultiPerMode = true;
    const WriteResult w = SaveDefinition(d, path);
    ASSERT_TRUE(w.ok()) << w.detail.toStdString();
    const ReadResult again = ReadDefinition(path);
    ASSERT_TRUE(again.ok());
    EXPECT_TRUE(again.definition == d);
    // Reading back cannot prove the types, because the reader converts: a Points entry saved as
    // the string "5" would still read as 5. So the stored types are looked at directly.
    plist doc(path);
    const struct {
        const char *key;
        const char *type;
    } types[] = {{"Points_9", "integer"},    {"ContestName", "string"}, {"UseWAEList", "boolean"},
                 {"ContestNote", "string"},  {"Author", "string"},      {"Category", "array"},
                 {"MultiPerMode", "boolean"}};
    for (const auto &t : types)
        EXPECT_EQ(doc.root->GetType(t.key), t.type) << t.key;
}

TEST_F(ContestDefFile, BinaryDefinitionsLeaveNoCopyBehind) {
    const QString shipped = QDir(ShippedFolder()).filePath("Helvetia Contest.plist");
    const QString path = scratch.File("binary.plist");
    QProcess conv;
    conv.start(plist::Converter(), {"-i", shipped, "-o", path, "-f", "bin"});
    // waitForFinished is also false when the program could not be started, so an absent converter
    // ends in the skip as well as one that fails or hangs.
    if (!conv.waitForFinished(10000) || conv.exitCode() != 0)
        TARVIK_SKIP_WITHOUT_PEER("no property-list converter");
    ASSERT_TRUE(ReadBytes(path).startsWith("bplist"));
    // Listed after the conversion, so binary.plist itself is included, and one more name later on
    // means that reading or saving left a converted copy behind.
    const QStringList before = QDir(scratch.Path()).entryList(QDir::Files);

    const ReadResult r = ReadDefinition(path);
    ASSERT_TRUE(r.ok());
    EXPECT_TRUE(r.definition == ReadDefinition(shipped).definition);
    EXPECT_EQ(QDir(scratch.Path()).entryList(QDir::Files), before);

    ContestDefinition d = r.definition;
    d.ContestName = "Changed";
    const WriteResult w = SaveDefinition(d, path);
    ASSERT_TRUE(w.ok()) << w.detail.toStdString();
    // "bplist" opens every binary property list. The save must keep the format it found and not
    // turn the file into XML.
    EXPECT_TRUE(ReadBytes(path).startsWith("bplist"));
    EXPECT_EQ(QDir(scratch.Path()).entryList(QDir::Files), before);
    EXPECT_TRUE(ReadDefinition(path).definition == d);
}
