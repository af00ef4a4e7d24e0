// Shared set-up of the Ruleforge window tests: a small DXCC.rsd in the data
// folder, no multiplier database and no preferences from earlier tests, and
// one editor window.
#pragma once

#include "common/plist/plist.h"
#include "framework/gui/Framework.h"
#include "ruleforge/WinDXList.h"
#include "ruleforge/WinMain.h"
#include "tests/common/TestSupport.h"

#include <QFile>
#include <QMap>

using namespace ruleforge;

namespace rftest {

inline void WriteDxccFixture() {
    const QString path = fw::Paths::DataFile("DXCC.rsd");
    QFile::remove(path);
    fw::Database db(path);
    ASSERT_TRUE(db.CreateDatabaseFile());
    ASSERT_TRUE(db.SQLExecute("CREATE TABLE dxcc (dxcc varchar, cntry varchar, zone integer, itu integer, "
                              "cnt varchar, adif integer, locator varchar)"));
    const struct {
        const char *p;
        const char *n;
        int z, i;
        const char *c;
        int a;
        const char *loc;
    } rows[] = {{"DL", "Germany", 14, 28, "Eu", 230, "JO50"}, {"F", "France", 14, 27, "Eu", 227, "JN06"},
                {"9A", "Croatia", 15, 28, "Eu", 497, "JN75"}, {"W", "United States", 5, 8, "NA", 291, "EM79"},
                {"JA", "Japan", 25, 45, "As", 339, "PM95"},   {"VK", "Australia", 30, 59, "Oc", 150, "QF56"}};
    for (const auto &r : rows)
        ASSERT_TRUE(
            db.SQLExecute("INSERT INTO dxcc VALUES (?,?,?,?,?,?,?)", {r.p, r.n, r.z, r.i, r.c, r.a, r.loc}));
    db.Close();
}

class RuleforgeTest : public testsupport::ScratchTest {
protected:
    void SetUp() override {
        fw::DialogScript::Clear();
        plist::SetDefaultWindowRules(plistWindowRules::Ruleforge);
        QFile::remove(fw::Paths::DataFile("multipliers.rsd"));
        QFile::remove(fw::Paths::PreferencesFile("RuleforgeOwn.plist"));
        WriteDxccFixture();
        w = &fw::Instance<WinMain>();
    }
    void TearDown() override {
        if (auto *picker = fw::InstanceIfOpen<WinDXList>())
            picker->Close();
        if (WinMain *open = fw::InstanceIfOpen<WinMain>())
            Discard(open);
        fw::DoEvents(0);
        EXPECT_EQ(fw::DialogScript::Pending(), 0) << "unused dialog answers";
        fw::DialogScript::Clear();
    }
    // Closes a window without the unsaved-changes question.
    static void Discard(WinMain *win) {
        win->MultiEntryChanged = false;
        win->MarkSaved();
        win->Close();
    }
    // A fresh editor window in place of the current one.
    WinMain &Reopen() {
        Discard(w);
        fw::DoEvents(0);
        w = &fw::Instance<WinMain>();
        return *w;
    }
    // Saves through "Save as ..." into the scratch folder.
    QString SaveAs(const QString &name) {
        const QString path = scratch.File(name);
        fw::DialogScript::PushFile(path);
        w->_FileSaveas_Action();
        return path;
    }
    // Opens through "Open ...", answering the messages that follow with `answers`.
    void Open(const QString &path, const QStringList &answers = {}) {
        fw::DialogScript::PushFile(path);
        for (const QString &a : answers)
            fw::DialogScript::Push(a);
        w->_FileOpen_Action();
    }
    // Keys of the current definition as the snapshot gives them ("i:3", "b:1", "s:text").
    static void ExpectSameKeys(const QMap<QString, QString> &a, const QMap<QString, QString> &b) {
        for (auto it = a.begin(); it != a.end(); ++it)
            EXPECT_EQ(it.value(), b.value(it.key())) << it.key().toStdString();
        EXPECT_EQ(a.size(), b.size());
    }
    QMap<QString, QString> Keys() const {
        QMap<QString, QString> m;
        for (const auto &[k, v] : w->DefinitionSnapshot())
            m[k] = v;
        return m;
    }
    WinMain *w = nullptr;
};

// Messages shown since the last ClearShown().
inline QStringList ShownTexts() {
    QStringList out;
    for (const auto &r : fw::DialogScript::Shown())
        out << r.text;
    return out;
}

} // namespace rftest

// Readable QString values in failure messages.
inline void PrintTo(const QString &s, std::ostream *os) {
    *os << '"' << s.toStdString() << '"';
}
