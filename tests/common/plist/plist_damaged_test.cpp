// A program's preferences file that cannot be read: it is set aside beside itself, the
// operator is told once, and the next save writes a fresh file.
#include "common/plist/plistPreferences.h"
#include "tests/common/TestSupport.h"
#include "tests/common/plist/PlistTestUtil.h"

#include "framework/gui/Dialogs.h"

#include <QRandomGenerator>

using namespace plisttest;

class PrefsDamage : public PlistTest {
protected:
    QString prefs() const { return path(QStringLiteral("TarvikOwn.plist")); }
    // Messages the operator got.
    std::vector<QString> told() const {
        std::vector<QString> out;
        for (const fw::DialogRecord &r : fw::DialogScript::Shown())
            out.push_back(r.text);
        return out;
    }
    void SetUp() override { fw::DialogScript::ClearShown(); }
};

namespace {

QByteArray goodFile() {
    return doc("\t<key>MyCall</key>\n\t<string>DL1ABC</string>\n\t<key>DXCallHost</key>\n"
               "\t<string>dxc.example.org</string>\n\t<key>CWText</key>\n\t<array>\n"
               "\t\t<string>CQ TEST</string>\n\t\t<string>TU</string>\n\t</array>\n"
               "\t<key>WinMain</key>\n\t<dict>\n\t\t<key>left</key>\n\t\t<integer>10</integer>\n\t</dict>\n");
}

QByteArray garbage() {
    QByteArray out(8192, '\0');
    QRandomGenerator gen(4711);
    for (char &c : out)
        c = char(gen.bounded(256));
    return out;
}

// The bytes with `count` bytes from `at` on replaced by NULs.
QByteArray withNuls(QByteArray bytes, qsizetype at, qsizetype count) {
    for (qsizetype i = at; i < at + count && i < bytes.size(); ++i)
        bytes[i] = '\0';
    return bytes;
}

// The bytes with part put before the first `before`.
QByteArray inserted(QByteArray bytes, const QByteArray &before, const QByteArray &part) {
    return bytes.insert(bytes.indexOf(before), part);
}

QByteArray without(QByteArray bytes, const QByteArray &part) {
    return bytes.remove(bytes.indexOf(part), part.size());
}

} // namespace

// Each kind of damage: the file moves to "<name>.damaged" unchanged, one message names the
// file, the damage and the kept copy, and a save then writes a fresh, readable file.
TEST_F(PrefsDamage, DamagedFileIsSetAsideAndAFreshOneWritten) {
    const QByteArray good = goodFile();
    struct Case {
        const char *name;
        QByteArray bytes;
        QString reason;
    } cases[] = {
        {"empty", QByteArray(), "the file is empty"},
        {"cut in a line", good.left(good.indexOf("CQ TEST") + 3), "the file ends too early"},
        {"cut at a line end", good.left(good.indexOf("\t<key>WinMain")), "the file ends too early"},
        {"only the header", good.left(good.indexOf("<dict>") + 7), "the file ends too early"},
        {"NUL bytes", QByteArray(4096, '\0'), "Not a plist file"},
        {"garbage", garbage(), "Not a plist file"},
        {"garbage after the header", good.left(good.indexOf("<dict>") + 7) + garbage(), "Not a plist file"},
        {"binary that does not convert", QByteArray("bplist00") + garbage(), "Not a plist file"},
        // Damage that leaves a readable shape: values would shift onto the keys before them.
        {"missing key line", without(good, "\t<key>DXCallHost</key>\n"), "Not a plist file"},
        {"orphan string", inserted(good, "\t<key>CWText", "\t<string>DL1ABC</string>\n"), "Not a plist file"},
        {"NULs over a key", withNuls(good, good.indexOf("<key>WinMain"), 16), "Not a plist file"},
        {"NUL-filled middle third", withNuls(good, good.size() / 3, good.size() / 3), "Not a plist file"},
        {"key without value", without(good, "\t\t<integer>10</integer>\n"), "Not a plist file"},
        {"two keys in a row", without(good, "\t<string>dxc.example.org</string>\n"), "Not a plist file"},
        {"key in an array", inserted(good, "\t\t<string>TU", "\t\t<key>x</key>\n"), "Not a plist file"},
        {"text between elements", inserted(good, "\t<key>WinMain", "\tMyCall\n"), "Not a plist file"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fw::DialogScript::ClearShown();
        QFile::remove(prefs());
        QFile::remove(prefs() + ".damaged");
        writeFile(prefs(), c.bytes);

        fw::DialogScript::Push("OK");
        const plistPreferences::Check check = plistPreferences::SetAsideIfDamaged(prefs());
        EXPECT_TRUE(check.damaged);
        EXPECT_EQ(check.reason.toStdString(), c.reason.toStdString());
        EXPECT_EQ(check.keptAs.toStdString(), (prefs() + ".damaged").toStdString());
        EXPECT_FALSE(QFileInfo::exists(prefs()));
        EXPECT_EQ(readFile(prefs() + ".damaged"), c.bytes);
        EXPECT_EQ(QFile::permissions(prefs() + ".damaged") &
                      (QFileDevice::ReadGroup | QFileDevice::ReadOther),
                  QFileDevice::Permissions())
            << "what it holds stays the owner's";
        ASSERT_EQ(told().size(), 1u);
        const QString expected = "The preferences file \"TarvikOwn.plist\" could not be read (" + c.reason +
                                 "); the default settings are used.\n\nThe damaged file is kept as "
                                 "\"TarvikOwn.plist.damaged\" in " +
                                 dir.path() + "; the settings are saved to a new file from now on.";
        EXPECT_EQ(told()[0].toStdString(), expected.toStdString());

        // The program reads the defaults and its save writes a new file.
        plist p(prefs());
        EXPECT_EQ(p.root->GetString("MyCall", "default"), "default");
        p.root->SetString("MyCall", "DL2XYZ");
        p.Save();
        plist again(prefs());
        EXPECT_FALSE(again.error) << again.errorMessage.toStdString();
        EXPECT_TRUE(again.complete);
        EXPECT_EQ(again.root->GetString("MyCall").toStdString(), "DL2XYZ");
        EXPECT_EQ(readFile(prefs() + ".damaged"), c.bytes);

        // Once set aside there is nothing more to say.
        EXPECT_FALSE(plistPreferences::SetAsideIfDamaged(prefs()).damaged);
        EXPECT_EQ(told().size(), 1u);
    }
}

// A readable file, the suite's own or another writer's, and a missing one are left alone and
// nothing is said.
TEST_F(PrefsDamage, ReadableOrMissingFileIsLeftAlone) {
    struct Case {
        const char *name;
        QByteArray bytes; // empty: no file
    } cases[] = {
        {"own writer", goodFile()},
        {"another writer", fixtureBytes("foreign.plist")},
        {"binary", fixtureBytes("binary.plist")},
        {"missing", QByteArray()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(prefs());
        if (!c.bytes.isEmpty())
            writeFile(prefs(), c.bytes);
        EXPECT_FALSE(plistPreferences::SetAsideIfDamaged(prefs()).damaged);
        EXPECT_EQ(readFile(prefs()), c.bytes);
        EXPECT_FALSE(QFileInfo::exists(prefs() + ".damaged"));
    }
    EXPECT_TRUE(told().empty());
}

// An earlier damaged copy is never written over: the next one takes the next free name.
TEST_F(PrefsDamage, EarlierDamagedCopyIsKept) {
    writeFile(prefs() + ".damaged", "first");
    writeFile(prefs() + ".damaged-2", "second");
    writeFile(prefs(), "third");
    fw::DialogScript::Push("OK");
    const plistPreferences::Check check = plistPreferences::SetAsideIfDamaged(prefs());
    EXPECT_EQ(check.keptAs.toStdString(), (prefs() + ".damaged-3").toStdString());
    EXPECT_EQ(readFile(prefs() + ".damaged"), "first");
    EXPECT_EQ(readFile(prefs() + ".damaged-2"), "second");
    EXPECT_EQ(readFile(prefs() + ".damaged-3"), "third");
    ASSERT_EQ(told().size(), 1u);
    EXPECT_TRUE(told()[0].contains("kept as \"TarvikOwn.plist.damaged-3\""));
}

// A folder where nothing can be renamed: the file stays as it is, and the operator learns
// that the settings will not be saved; a save leaves the damaged file unchanged.
TEST_F(PrefsDamage, FileThatCannotBeMovedStaysAndSavesAreRefused) {
    writeFile(prefs(), QByteArray(100, '\0'));
    testsupport::UnwritableFolder locked(dir.path());
    if (!locked.Works())
        GTEST_SKIP() << "the folder cannot be made unwritable here";
    fw::DialogScript::Push("OK");
    const plistPreferences::Check check = plistPreferences::SetAsideIfDamaged(prefs());
    EXPECT_TRUE(check.damaged);
    EXPECT_TRUE(check.keptAs.isEmpty());
    ASSERT_EQ(told().size(), 1u);
    EXPECT_TRUE(told()[0].contains("could not be moved aside")) << told()[0].toStdString();
    locked.Restore();
    plist p(prefs());
    p.root->SetString("MyCall", "DL2XYZ");
    p.Save();
    EXPECT_TRUE(p.error);
    EXPECT_EQ(readFile(prefs()), QByteArray(100, '\0'));
}

// A folder where the file should be is no file: moved aside as well.
TEST_F(PrefsDamage, FolderInThePlaceOfTheFileIsSetAside) {
    ASSERT_TRUE(QDir().mkpath(prefs()));
    fw::DialogScript::Push("OK");
    const plistPreferences::Check check = plistPreferences::SetAsideIfDamaged(prefs());
    EXPECT_EQ(check.reason.toStdString(), "not a file");
    EXPECT_TRUE(QFileInfo(prefs() + ".damaged").isDir());
    plist p(prefs());
    p.root->SetString("MyCall", "DL2XYZ");
    p.Save();
    EXPECT_FALSE(p.error) << p.errorMessage.toStdString();
}

// A preferences file that is a symbolic link to a damaged file or to a folder elsewhere: the link
// is set aside, and what it points to, outside the preferences folder, keeps its mode and
// contents. A damaged file of the folder's own is still made the owner's only.
TEST_F(PrefsDamage, ALinkIsSetAsideWithoutChangingWhatItPointsTo) {
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    const QString file = elsewhere.filePath("shared.plist");
    const QString folder = elsewhere.filePath("folder");
    writeFile(file, "garbage");
    ASSERT_TRUE(QDir().mkpath(folder));
    writeFile(folder + "/inside.txt", "kept");
    const QFileDevice::Permissions fileMode =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    const QFileDevice::Permissions folderMode =
        fileMode | QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;
    ASSERT_TRUE(QFile::setPermissions(file, fileMode));
    ASSERT_TRUE(QFile::setPermissions(folder, folderMode));
    // The owner's, the group's and the others' bits.
    const auto mode = [](QFileDevice::Permissions p) { return int(p) & 0x7077; };
    const struct {
        const char *what;
        QString target;
        QString reason;
    } cases[] = {
        {"a link to a damaged file", file, "Not a plist file"},
        {"a link to a folder", folder, "not a file"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        fw::DialogScript::ClearShown();
        for (const QString &name : {prefs(), prefs() + ".damaged"})
            QFile::remove(name);
        ASSERT_TRUE(QFile::link(c.target, prefs()));
        fw::DialogScript::Push("OK");
        const plistPreferences::Check check = plistPreferences::SetAsideIfDamaged(prefs());
        EXPECT_TRUE(check.damaged);
        EXPECT_EQ(check.reason.toStdString(), c.reason.toStdString());
        EXPECT_EQ(check.keptAs.toStdString(), (prefs() + ".damaged").toStdString());
        EXPECT_TRUE(QFileInfo(prefs() + ".damaged").isSymLink());
        EXPECT_FALSE(QFileInfo(prefs()).exists() || QFileInfo(prefs()).isSymLink());
        EXPECT_EQ(told().size(), 1u);
    }
    EXPECT_EQ(mode(QFile::permissions(file)), mode(fileMode));
    EXPECT_EQ(readFile(file), "garbage");
    EXPECT_EQ(mode(QFile::permissions(folder)), mode(folderMode));
    EXPECT_EQ(readFile(folder + "/inside.txt"), "kept");
    // The folder's own damaged file, readable by all, becomes the owner's.
    QFile::remove(prefs() + ".damaged-2");
    writeFile(prefs(), "garbage");
    ASSERT_TRUE(QFile::setPermissions(prefs(), fileMode));
    fw::DialogScript::Push("OK");
    EXPECT_EQ(plistPreferences::SetAsideIfDamaged(prefs()).keptAs.toStdString(),
              (prefs() + ".damaged-2").toStdString());
    EXPECT_EQ(mode(QFile::permissions(prefs() + ".damaged-2")),
              mode(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
}
