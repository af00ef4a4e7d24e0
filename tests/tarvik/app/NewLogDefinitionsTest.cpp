// Log > New offers the contest definitions the Plugins folder holds when the dialog opens: one
// saved meanwhile (as Ruleforge saves it) is offered without a restart, one removed is not.
#include "OperatorSupport.h"

#include "tarvik/windows/WinNewFile.h"

#include "common/contestdef/ContestDefinition.h"
#include "framework/core/Paths.h"
#include "framework/gui/Dialogs.h"

#include <QDir>
#include <QFile>

namespace {

class NewLogDefinitions : public apptest::OperatorTest {
protected:
    // The contests Log > New offers, the dialog left with Cancel.
    QStringList Offered() {
        QStringList rows;
        fw::DialogScript::PushAction([&](fw::Window &win) {
            auto &dialog = dynamic_cast<tarvik::WinNewFile &>(win);
            for (int i = 0; i < dialog.PopupContest->ListCount(); ++i)
                rows << dialog.PopupContest->List(i);
            dialog.PushCancel->Push();
        });
        fw::MenuBar::Instance().Choose("LogNew");
        return rows;
    }
    static void Save(const QString &name, const QString &file) {
        contestdef::ContestDefinition def;
        def.ContestName = name;
        const QString folder = fw::Paths::DataFile("Plugins");
        QDir().mkpath(folder);
        ASSERT_TRUE(contestdef::SaveDefinition(def, folder + "/" + file).ok());
    }
};

TEST_F(NewLogDefinitions, TheDialogReadsTheFolderEachTimeItOpens) {
    Save("First Test", "first.plist");
    QStringList rows = Offered();
    EXPECT_TRUE(rows.contains("First Test (Plugin)")) << rows.join('|').toStdString();
    EXPECT_FALSE(rows.contains("Second Test (Plugin)"));

    Save("Second Test", "second.plist");
    rows = Offered();
    EXPECT_TRUE(rows.contains("Second Test (Plugin)")) << "saved meanwhile: " << rows.join('|').toStdString();

    QFile::remove(fw::Paths::DataFile("Plugins") + "/first.plist");
    rows = Offered();
    EXPECT_FALSE(rows.contains("First Test (Plugin)")) << "removed meanwhile";
    EXPECT_TRUE(rows.contains("Second Test (Plugin)"));
}

} // namespace
