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
//
// A modal dialog holds its caller in a nested event loop until it is answered,
// and everything that arrives meanwhile runs inside that loop. A handler that
// receives data (or may run while data arrive) asks with MsgBoxAsync instead: a
// window-modal box that returns at once and hands the answer to a callback. A
// script answers it like a message box (the callback runs before MsgBoxAsync
// returns), or keeps it open (PushHold) until the test answers it
// (AnswerHeld), with the program going on in between. The boxes over one window take turns:
// one is up (or held) at a time, the next is shown once it is answered.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QFileDialog;
class QWidget;

namespace fw {

class Window;

struct DialogRecord {
    QString kind; // "MsgBox", "MessageDialog", "OpenFile", "SaveFile", "SelectFolder", "Modal"
    QString title;
    QString text;        // message, or the suggested name of a save dialog
    QString explanation; // second line of a message dialog, or the type filter of a file dialog
    QString details;     // the longer text a message dialog shows on demand
    QStringList buttons;
    QString answer;     // what it returned: caption or path; "" for Cancel
    QString folder;     // the folder a file dialog opened in
    bool async = false; // window-modal, answered through a callback (MsgBoxAsync)
};

class DialogScript {
public:
    static void Push(const QString &answer);
    static void PushFile(const QString &path);
    static void PushCancel();
    static void PushAction(std::function<void(Window &)> action);
    // The next file dialog is shown as the operator sees it: `operate` runs once it is up and
    // answers it (chooses a file and accepts, or rejects). For tests of what the real dialog does.
    static void PushFileDialog(std::function<void(QFileDialog &)> operate);
    // The next window-modal dialog stays open until AnswerHeld (a modal one cannot).
    static void PushHold();
    static int Pending();
    // Window-modal dialogs kept open, oldest first.
    static int Held();
    static std::vector<DialogRecord> HeldDialogs();
    // Answers the oldest dialog kept open with a caption, or Cancel; false when none is open.
    static bool AnswerHeld(const QString &answer);
    static bool CancelHeld();
    static void Clear(); // queued answers, dialogs kept open (never answered) and records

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
        bool hold = false; // kept open: the answer comes later (rec.async only)
        QString text;
        std::function<void(Window &)> action;
        std::function<void(QFileDialog &)> fileDialog;
    };
    static bool Take(DialogRecord &rec, Answer &out);
    // Keeps the dialog just taken (the last record) open until AnswerHeld or CancelHeld.
    static void Hold(std::function<void(const Answer &)> answered);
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

// The message box as a window-modal question over `over` (the front window when null):
// returns at once; `answered` gets the MsgBoxAnswer once the operator chooses (the code of
// Cancel when the box is closed otherwise). The window it covers takes no input meanwhile;
// timers, ports and sockets go on being handled as usual. A box asked while another is up over
// the same window waits until those before it are answered.
void MsgBoxAsync(const QString &text, int buttons, std::function<void(int answer)> answered,
                 const QString &title = {}, Window *over = nullptr);
// A plain message with an OK button that does not hold its caller.
void MsgBoxAsync(const QString &text, Window *over = nullptr);
// Runs `then` once the boxes asked over `over` so far are answered (at once when none is).
void AfterBoxes(Window *over, std::function<void()> then);
// A message in a box of its own over `over` that does not take the keyboard: what the operator
// types goes on where it went, and the box stays until it is closed. Scripted, it is recorded
// (kind "Notice") and needs no answer.
void Notice(const QString &text, Window *over = nullptr);
// A notice kept under a key: told again under the same key while its box is up, that box shows the
// new text (no second box comes); WithdrawNotice closes it. `closed` runs once its box is gone
// (closed by the operator, withdrawn, or gone with its window). Scripted, each telling is recorded
// (kind "Notice") and the box counts as up until it is withdrawn.
void Notice(const QString &key, const QString &text, Window *over, std::function<void()> closed);
void WithdrawNotice(const QString &key);
// The answer a box with these buttons gives when it is closed otherwise than by a button.
int MsgBoxCancelAnswer(int buttons);
// The boxes up over a window come back in front of it, the newest with the keyboard (the
// window calls it when it is brought to the front itself).
void BringBoxesToFront(QWidget *window);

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
    // A longer text the box shows on demand, in a scrollable read-only area of its own
    // ("Show Details..."): a list too long for the box itself. Plain text.
    QString Details;

    Result ShowModal();
    // Caption of the button chosen by the last ShowModal.
    QString ResultCaption() const { return resultCaption_; }

private:
    QString resultCaption_;
};

// File dialogs. `filter` in Qt notation ("Country files (*.rsd);;All files (*)").
// Return the chosen path, or an empty string on Cancel. Without a start folder of its own (and
// for a suggested name without a folder) a dialog opens in the program's file folder.
// The dialogs never open a file they list (their icons and types come from the names): closing
// any descriptor of a file drops the process's locks on it, those of an open database too. Nor
// do they rename, delete or move one (no Rename or Delete; a save or folder dialog may make a
// new folder). A chosen file that the program has open as a database, or one of such a
// database's journals, is refused with a message where the caller would read or write it
// itself, and the dialog stays open for another choice (a scripted answer is taken as Cancel);
// one that is to be opened as a database (FileUse::Database) may be an open database, never a
// journal.
enum class FileUse { Contents, Database };
QString GetOpenFile(const QString &title, const QString &filter = {}, const QString &startDir = {},
                    FileUse use = FileUse::Contents);
QString GetSaveFile(const QString &title, const QString &suggestedName, const QString &filter = {},
                    const QString &startDir = {});
QString SelectFolder(const QString &title, const QString &startDir = {});
// The program's file folder: what `folder` returns (the logger: the open log's folder), the
// home folder when it returns nothing or a folder that does not exist.
void SetFileDialogFolder(std::function<QString()> folder);
QString FileDialogFolder();

} // namespace fw
