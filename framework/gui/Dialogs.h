// Modal dialogs through one scriptable interface.
//
// In the real program every dialog is a real Qt dialog. With scripting on (the
// test main switches it on) no dialog is shown: each dialog takes the next
// queued answer and records what it showed. A dialog with no queued answer
// calls the failure hook (the test main makes that a test failure) and
// answers Cancel instead of hanging.
//
// Answers: a button caption ("OK", "Yes", "No", "Don't Save", ...) for message
// dialogs; a path for file dialogs (PushFile); Cancel for any dialog
// (PushCancel); for a window shown with ShowModal either a caption (the window's
// push button with that caption is pushed; "OK" also pushes the default button
// and Cancel the cancel button) or an action that works the window
// (PushAction). A modal window still open after its answer is closed.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace fw {

class Window;

struct DialogRecord {
    QString kind; // "MsgBox", "MessageDialog", "OpenFile", "SaveFile", "SelectFolder", "Modal"
    QString title;
    QString text;        // message, or the suggested name of a save dialog
    QString explanation; // second line of a message dialog, or the type filter of a file dialog
    QStringList buttons;
    QString answer; // what it returned: caption or path; "" for Cancel
    QString folder; // the folder a file dialog opened in
};

class DialogScript {
public:
    static void Push(const QString &answer);
    static void PushFile(const QString &path);
    static void PushCancel();
    static void PushAction(std::function<void(Window &)> action);
    static int Pending();
    static void Clear(); // queued answers and records

    static const std::vector<DialogRecord> &Shown();
    static DialogRecord Last(); // empty record when none
    static void ClearShown();

    static void SetScripted(bool on);
    static bool Scripted();
    static void SetFailureHook(std::function<void(const QString &)> hook);

    // Used by the dialogs: takes the next answer for a dialog described by
    // `rec`. Returns false (after calling the failure hook) when none is queued.
    struct Answer {
        bool cancel = false;
        QString text;
        std::function<void(Window &)> action;
    };
    static bool Take(DialogRecord &rec, Answer &out);
    static void Record(const DialogRecord &rec);
    // Reports a script error through the failure hook.
    static void Fail(const QString &message);
};

// Plain message with an OK button.
void MsgBox(const QString &text);

// Classic button-code variant: the buttons, plus an icon, plus which button is the
// default, e.g. MsgBoxYesNo | MsgBoxCaution | MsgBoxSecondDefault. Returns a MsgBoxAnswer.
enum MsgBoxButtons {
    MsgBoxOK = 0,
    MsgBoxOKCancel = 1,
    MsgBoxAbortRetryIgnore = 2,
    MsgBoxYesNoCancel = 3,
    MsgBoxYesNo = 4,
    MsgBoxRetryCancel = 5,
    MsgBoxStop = 16,
    MsgBoxQuestion = 32,
    MsgBoxCaution = 48,
    MsgBoxNote = 64,
    MsgBoxSecondDefault = 256,
    MsgBoxThirdDefault = 512,
};
enum MsgBoxAnswer {
    AnswerOK = 1,
    AnswerCancel = 2,
    AnswerAbort = 3,
    AnswerRetry = 4,
    AnswerIgnore = 5,
    AnswerYes = 6,
    AnswerNo = 7,
};
int MsgBox(const QString &text, int buttons, const QString &title = {});

// Message dialog with a caption line, an explanation and up to three buttons.
class MessageDialog {
public:
    enum class Icon { None, Note, Caution, Stop, Question };
    enum class Result { Action, Cancel, Alternate };

    QString Title;
    QString Message;
    QString Explanation;
    Icon IconKind = Icon::Note;
    QString ActionButton = "OK";
    QString CancelButton = "Cancel";
    bool CancelButtonVisible = false;
    QString AlternateButton;
    bool AlternateButtonVisible = false;
    bool CancelIsDefault = false; // the cancel button takes Return

    Result ShowModal();
    // Caption of the button chosen by the last ShowModal.
    QString ResultCaption() const { return resultCaption_; }

private:
    QString resultCaption_;
};

// File dialogs. `filter` in Qt notation ("Country files (*.rsd);;All files (*)").
// Return the chosen path, or an empty string on Cancel. Without a start folder of its own (and
// for a suggested name without a folder) a dialog opens in the program's file folder.
QString GetOpenFile(const QString &title, const QString &filter = {}, const QString &startDir = {});
QString GetSaveFile(const QString &title, const QString &suggestedName, const QString &filter = {},
                    const QString &startDir = {});
QString SelectFolder(const QString &title, const QString &startDir = {});
// The program's file folder: what `folder` returns (the logger: the open log's folder), the
// home folder when it returns nothing or a folder that does not exist.
void SetFileDialogFolder(std::function<QString()> folder);
QString FileDialogFolder();

} // namespace fw
