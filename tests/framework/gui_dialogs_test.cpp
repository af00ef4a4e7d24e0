#include "framework/gui/Framework.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

TEST(GuiDialogs, AnswersAreConsumedInOrderAndRecorded) {
    fw::DialogScript::Push("OK");
    fw::DialogScript::Push("No");
    fw::DialogScript::PushFile("/tmp/x.rsd");
    fw::DialogScript::PushCancel();
    fw::MsgBox("Done, don't forget to save the file");
    EXPECT_EQ(fw::MsgBox("Changed datas are not saved!\nDo you really want to quit?",
                         fw::MsgBoxYesNo | fw::MsgBoxCaution | fw::MsgBoxSecondDefault),
              fw::AnswerNo);
    EXPECT_EQ(fw::GetOpenFile("Open", "Country files (*.rsd)"), "/tmp/x.rsd");
    EXPECT_EQ(fw::GetSaveFile("Save", "DXCC.rsd"), "");
    EXPECT_EQ(fw::DialogScript::Pending(), 0);
    const auto &shown = fw::DialogScript::Shown();
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[0].kind, "MsgBox");
    EXPECT_EQ(shown[0].text, "Done, don't forget to save the file");
    EXPECT_EQ(shown[1].buttons, (QStringList{"Yes", "No"}));
    EXPECT_EQ(shown[2].kind, "OpenFile");
    EXPECT_EQ(shown[2].explanation, "Country files (*.rsd)");
    EXPECT_EQ(shown[3].kind, "SaveFile");
    EXPECT_EQ(shown[3].text, "DXCC.rsd");
}

TEST(GuiDialogs, MessageDialogButtonsByCaption) {
    fw::MessageDialog d;
    d.Message = "Save changes?";
    d.Explanation = "The log has unsaved changes.";
    d.ActionButton = "Save";
    d.AlternateButton = "Don't Save";
    d.AlternateButtonVisible = true;
    d.CancelButtonVisible = true;
    fw::DialogScript::Push("Don't Save");
    fw::DialogScript::Push("save");
    fw::DialogScript::PushCancel();
    EXPECT_EQ(d.ShowModal(), fw::MessageDialog::Result::Alternate);
    EXPECT_EQ(d.ResultCaption(), "Don't Save");
    EXPECT_EQ(d.ShowModal(), fw::MessageDialog::Result::Action);
    EXPECT_EQ(d.ShowModal(), fw::MessageDialog::Result::Cancel);
    EXPECT_EQ(fw::DialogScript::Last().explanation, "The log has unsaved changes.");
}

TEST(GuiDialogs, UnexpectedDialogFailsTheTestAndAnswersCancel) {
    int code = 0;
    EXPECT_NONFATAL_FAILURE(code = fw::MsgBox("Really?", 1), "Unexpected MsgBox dialog");
    EXPECT_EQ(code, 2); // Cancel
    QString path = "not set";
    EXPECT_NONFATAL_FAILURE(path = fw::GetOpenFile("Open ADIF"), "Open ADIF");
    EXPECT_EQ(path, "");
}

TEST(GuiDialogs, AnswerNamingNoButtonFailsTheTest) {
    fw::DialogScript::Push("Maybe");
    EXPECT_NONFATAL_FAILURE(fw::MsgBox("Sure?", 4), "no button \"Maybe\"");
}

class NameDialog : public fw::Window {
public:
    NameDialog() : fw::Window(Frame::Modal) {
        SetTitle("New list");
        name = new fw::TextField(this, 10, 10, 150, 22);
        cancel = new fw::PushButton(this, 10, 40, 70, 22, "Cancel");
        okay = new fw::PushButton(this, 90, 40, 70, 22, "Okay");
        okay->SetDefault(true);
        cancel->SetCancel(true);
        okay->Action = [this] {
            result = name->Text();
            Close();
        };
        cancel->Action = [this] { Close(); };
    }
    fw::TextField *name;
    fw::PushButton *okay, *cancel;
    QString result = "none";
};

TEST(GuiDialogs, ShowModalReturnsWhenTheWindowCloses) {
    NameDialog d;
    fw::DialogScript::PushAction([](fw::Window &w) {
        auto &nd = static_cast<NameDialog &>(w);
        nd.name->SetText("CQWW");
        nd.okay->Push();
    });
    d.ShowModal();
    EXPECT_EQ(d.result, "CQWW");
    EXPECT_TRUE(d.IsClosed());
    EXPECT_EQ(fw::DialogScript::Last().kind, "Modal");
    EXPECT_EQ(fw::DialogScript::Last().title, "New list");
}

TEST(GuiDialogs, ShowModalByButtonCaptionAndCancel) {
    NameDialog a;
    a.name->SetText("X");
    fw::DialogScript::Push("Okay");
    a.ShowModal();
    EXPECT_EQ(a.result, "X");

    NameDialog b;
    fw::DialogScript::PushCancel();
    b.ShowModal();
    EXPECT_EQ(b.result, "none");
    EXPECT_TRUE(b.IsClosed());

    NameDialog c;
    EXPECT_NONFATAL_FAILURE(c.ShowModal(), "Unexpected Modal dialog");
    EXPECT_TRUE(c.IsClosed()); // never left hanging
}

} // namespace
