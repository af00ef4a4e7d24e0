// Helpers for the property-list tests.
#pragma once

#include "common/plist/plist.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace plisttest {

inline QByteArray readFile(const QString &path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

inline void writeFile(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
}

// Fixtures live in tests/data/plist; TARVIK_TEST_DATA names tests/data, and without
// it the folder is found from this file's place in the source tree.
inline QString fixture(const QString &name) {
    QString root = QString::fromLocal8Bit(qgetenv("TARVIK_TEST_DATA"));
    if (root.isEmpty())
        root = QFileInfo(QStringLiteral(__FILE__)).absoluteDir().filePath(QStringLiteral("../../data"));
    return QDir(root).filePath(QStringLiteral("plist/") + name);
}

// The bytes of a fixture; an unreadable fixture fails the test.
inline QByteArray fixtureBytes(const QString &name) {
    const QByteArray bytes = readFile(fixture(name));
    EXPECT_FALSE(bytes.isEmpty()) << "missing fixture " << fixture(name).toStdString();
    return bytes;
}

// The standard header of a file plus a body, closed as the writer closes it.
inline QByteArray doc(const QByteArray &body) {
    QByteArray out;
    for (const QByteArray &h : plist::DefaultHeader())
        out += h + '\n';
    out += body;
    out += "</dict>\n</plist>\n";
    return out;
}

// A scratch folder per test.
class PlistTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path(const QString &name) const { return dir.filePath(name); }

    // Writes bytes to a file in the scratch folder and loads it.
    std::unique_ptr<plist> load(const QByteArray &bytes, const QString &name = QStringLiteral("t.plist")) {
        writeFile(path(name), bytes);
        return std::make_unique<plist>(path(name));
    }
    std::unique_ptr<plist> loadBody(const QByteArray &body) { return load(doc(body)); }
    // Saves and loads the file again.
    std::unique_ptr<plist> reload(plist &p) {
        p.Save();
        return std::make_unique<plist>(p.SavePath());
    }
};

} // namespace plisttest
