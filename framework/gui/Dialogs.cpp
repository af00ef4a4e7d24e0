#include "framework/gui/Dialogs.h"
#include "framework/gui/Keyboard.h"

#include "framework/core/DatabaseJournal.h"
#include "framework/core/ShownText.h"

#include "framework/gui/ChoosingFileDialog.h"
#include "framework/gui/Controls.h"
#include "framework/gui/Window.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <deque>
#include <map>
#include <memory>
#include <optional>

namespace fw {

namespace {
struct Queued {
    enum { Text, File, Cancel, Action, Hold, FileDialog } kind;
    QString text;
    std::function<void(Window &)> action;
    std::function<void(QFileDialog &)> fileDialog = {};
};
std::deque<Queued> &Queue() {
    static std::deque<Queued> q;
    return q;
}
struct Open {
    size_t record; // its entry in Records()
    std::function<void(const DialogScript::Answer &)> answered;
};
std::deque<Open> &OpenDialogs() {
    static std::deque<Open> o;
    return o;
}
std::vector<DialogRecord> &Records() {
    static std::vector<DialogRecord> r;
    return r;
}
bool scripted = false;
std::function<void(const QString &)> failureHook;

// The window-modal boxes over one window take turns: one is up at a time, the others wait in
// the order they were asked. Two up at once over one window block each other (the newer one
// blocks the older), and the desktop may then leave the keyboard with the window under both.
struct Over {
    QPointer<QWidget> window;
    bool none = false; // over no window
    explicit Over(QWidget *w) : window(w), none(!w) {}
    bool Gone() const { return !none && !window; }
    bool Same(const Over &o) const { return none ? o.none : (!o.none && window && window == o.window); }
};
struct Turn {
    Over over;
    bool box; // a box's turn lasts until it is answered; anything else runs and ends
    std::function<void()> start;
};
std::deque<Turn> &Turns() { // waiting, oldest first
    static std::deque<Turn> t;
    return t;
}
std::vector<Over> &Asking() { // the windows with a box up
    static std::vector<Over> a;
    return a;
}

bool Busy(const Over &o) {
    std::erase_if(Asking(), [](const Over &a) { return a.Gone(); });
    std::erase_if(Turns(), [](const Turn &t) { return t.over.Gone(); });
    const auto same = [&o](const Over &a) { return a.Same(o); };
    return std::any_of(Asking().begin(), Asking().end(), same) ||
           std::any_of(Turns().begin(), Turns().end(), [&](const Turn &t) { return same(t.over); });
}

void InTurn(const Over &o, bool box, std::function<void()> start) {
    if (Busy(o)) {
        Turns().push_back({o, box, std::move(start)});
        return;
    }
    if (box)
        Asking().push_back(o);
    start();
}

// The box over o was answered: the next ones waiting over o start. True when one did.
bool TurnOver(const Over &o) {
    const auto it = std::find_if(Asking().begin(), Asking().end(), [&o](const Over &a) { return a.Same(o); });
    if (it != Asking().end())
        Asking().erase(it);
    bool started = false;
    while (!std::any_of(Asking().begin(), Asking().end(), [&o](const Over &a) { return a.Same(o); })) {
        const auto next =
            std::find_if(Turns().begin(), Turns().end(), [&o](const Turn &t) { return t.over.Same(o); });
        if (next == Turns().end())
            break;
        Turn t = std::move(*next);
        Turns().erase(next);
        if (t.box)
            Asking().push_back(o);
        started = true;
        t.start();
    }
    return started;
}

QString StripAmp(QString s) {
    return s.remove('&');
}

void ScriptError(const QString &msg) {
    if (failureHook)
        failureHook(msg);
    else
        qWarning("%s", qPrintable(msg));
}
} // namespace

void DialogScript::Push(const QString &answer) {
    Queue().push_back({Queued::Text, answer, {}});
}
void DialogScript::PushFile(const QString &path) {
    Queue().push_back({Queued::File, path, {}});
}
void DialogScript::PushCancel() {
    Queue().push_back({Queued::Cancel, {}, {}});
}
void DialogScript::PushAction(std::function<void(Window &)> action) {
    Queue().push_back({Queued::Action, {}, std::move(action)});
}
void DialogScript::PushFileDialog(std::function<void(QFileDialog &)> operate) {
    Queue().push_back({Queued::FileDialog, {}, {}, std::move(operate)});
}
void DialogScript::PushHold() {
    Queue().push_back({Queued::Hold, {}, {}});
}
int DialogScript::Pending() {
    return int(Queue().size());
}
int DialogScript::Held() {
    return int(OpenDialogs().size());
}
std::vector<DialogRecord> DialogScript::HeldDialogs() {
    std::vector<DialogRecord> out;
    for (const Open &o : OpenDialogs())
        out.push_back(o.record < Records().size() ? Records()[o.record] : DialogRecord{});
    return out;
}
void DialogScript::Hold(std::function<void(const Answer &)> answered) {
    OpenDialogs().push_back({Records().empty() ? 0 : Records().size() - 1, std::move(answered)});
}
namespace {
bool AnswerOldest(const DialogScript::Answer &a) {
    if (OpenDialogs().empty()) {
        ScriptError("No dialog is open to answer");
        return false;
    }
    Open o = std::move(OpenDialogs().front());
    OpenDialogs().pop_front();
    if (o.record < Records().size())
        Records()[o.record].answer = a.cancel ? QString() : a.text;
    if (o.answered)
        o.answered(a);
    return true;
}
} // namespace
bool DialogScript::AnswerHeld(const QString &answer) {
    Answer a;
    a.text = answer;
    return AnswerOldest(a);
}
bool DialogScript::CancelHeld() {
    Answer a;
    a.cancel = true;
    return AnswerOldest(a);
}
void DialogScript::Clear() {
    Queue().clear();
    OpenDialogs().clear();
    Turns().clear();
    Asking().clear();
    Records().clear();
}
const std::vector<DialogRecord> &DialogScript::Shown() {
    return Records();
}
DialogRecord DialogScript::Last() {
    return Records().empty() ? DialogRecord{} : Records().back();
}
void DialogScript::ClearShown() {
    Records().clear();
}
void DialogScript::SetScripted(bool on) {
    scripted = on;
}
bool DialogScript::Scripted() {
    return scripted;
}
void DialogScript::SetFailureHook(std::function<void(const QString &)> hook) {
    failureHook = std::move(hook);
}
void DialogScript::Record(const DialogRecord &rec) {
    Records().push_back(rec);
}
void DialogScript::Fail(const QString &message) {
    ScriptError(message);
}

bool DialogScript::Take(DialogRecord &rec, Answer &out) {
    out = Answer{};
    if (Queue().empty()) {
        QString msg = "Unexpected " + rec.kind + " dialog";
        if (!rec.title.isEmpty())
            msg += " \"" + rec.title + "\"";
        if (!rec.text.isEmpty())
            msg += ": " + rec.text;
        if (failureHook)
            failureHook(msg);
        else
            qWarning("%s", qPrintable(msg));
        out.cancel = true;
        rec.answer.clear();
        Record(rec);
        return false;
    }
    Queued q = std::move(Queue().front());
    Queue().pop_front();
    if (q.kind == Queued::Hold && !rec.async) {
        ScriptError("The " + rec.kind + " dialog \"" + rec.text + "\" is modal: it cannot stay open");
        out.cancel = true;
        rec.answer.clear();
        Record(rec);
        return false;
    }
    out.hold = q.kind == Queued::Hold;
    out.cancel = q.kind == Queued::Cancel;
    out.text = q.text;
    out.action = std::move(q.action);
    out.fileDialog = std::move(q.fileDialog);
    rec.answer = out.cancel ? QString() : out.text;
    Record(rec);
    return true;
}

// ---- message boxes

void MsgBox(const QString &text) {
    MsgBox(text, 0, {});
}

namespace {

// The buttons of a MsgBox button code, which of them is the default, and the code Cancel (or
// Escape) gives: Cancel, else No, else the last button.
struct BoxButtons {
    struct B {
        QString caption;
        int code;
    };
    std::vector<B> bs;
    size_t def = 0;
    int cancelCode = 1;

    explicit BoxButtons(int buttons) {
        switch (buttons & 7) {
        case 1:
            bs = {{"OK", 1}, {"Cancel", 2}};
            break;
        case 2:
            bs = {{"Abort", 3}, {"Retry", 4}, {"Ignore", 5}};
            break;
        case 3:
            bs = {{"Yes", 6}, {"No", 7}, {"Cancel", 2}};
            break;
        case 4:
            bs = {{"Yes", 6}, {"No", 7}};
            break;
        case 5:
            bs = {{"Retry", 4}, {"Cancel", 2}};
            break;
        default:
            bs = {{"OK", 1}};
            break;
        }
        def = (buttons & 512) ? 2 : (buttons & 256) ? 1 : 0;
        if (def >= bs.size())
            def = 0;
        cancelCode = bs.back().code;
        for (int c : {7, 2})
            for (const B &b : bs)
                if (b.code == c)
                    cancelCode = c;
    }
    QStringList Captions() const {
        QStringList out;
        for (const B &b : bs)
            out << b.caption;
        return out;
    }
    // The code of a scripted answer.
    int CodeOf(const DialogScript::Answer &a, const QString &text) const {
        if (a.cancel)
            return cancelCode;
        for (const B &b : bs)
            if (b.caption.compare(a.text, Qt::CaseInsensitive) == 0)
                return b.code;
        if (bs.size() == 1)
            return bs.front().code; // any answer closes a plain message
        ScriptError("Message box \"" + text + "\" has no button \"" + a.text + "\"");
        return cancelCode;
    }
};

DialogRecord BoxRecord(const QString &text, const QString &title, const BoxButtons &b, bool async) {
    DialogRecord rec;
    rec.kind = "MsgBox";
    rec.title = title;
    rec.text = text;
    rec.buttons = b.Captions();
    rec.async = async;
    return rec;
}

// A box's text and explanation are plain text, whatever they hold (ShownMessage): Qt would draw
// a text that looks like markup as rich text, links that open included.
void SetPlainTexts(QMessageBox *box, const QString &text, const QString &explanation = {}) {
    box->setTextFormat(Qt::PlainText);
    box->setText(ShownMessage(text));
    if (explanation.isEmpty())
        return;
    box->setInformativeText(ShownMessage(explanation));
    for (QLabel *label : box->findChildren<QLabel *>(QStringLiteral("qt_msgbox_informativelabel")))
        label->setTextFormat(Qt::PlainText);
}

// Sets up a message box of the real program; map gets each button's code.
void SetUpBox(QMessageBox *box, const QString &text, int buttons, const QString &title, const BoxButtons &b,
              std::vector<std::pair<QAbstractButton *, int>> &map) {
    box->setWindowTitle(title.isEmpty() ? QApplication::applicationName() : title);
    SetPlainTexts(box, text);
    int icon = buttons & 0x70;
    box->setIcon(icon == 16   ? QMessageBox::Critical
                 : icon == 32 ? QMessageBox::Question
                 : icon == 48 ? QMessageBox::Warning
                 : icon == 64 ? QMessageBox::Information
                              : QMessageBox::NoIcon);
    for (size_t i = 0; i < b.bs.size(); ++i) {
        auto role = b.bs[i].code == 2 ? QMessageBox::RejectRole : QMessageBox::AcceptRole;
        QPushButton *pb = box->addButton(b.bs[i].caption, role);
        map.push_back({pb, b.bs[i].code});
        if (i == b.def)
            box->setDefaultButton(pb);
        // Escape answers as closing the box does (No, Cancel).
        if (b.bs[i].code == b.cancelCode)
            box->setEscapeButton(pb);
    }
}

// The window-modal boxes up now, oldest first.
std::vector<QPointer<QWidget>> &BoxesUp() {
    static std::vector<QPointer<QWidget>> boxes;
    return boxes;
}

constexpr int kAskAgainMs = 50, kAskAgainTimes = 20;

// The newest box still up.
QWidget *NewestBox() {
    for (auto it = BoxesUp().rbegin(); it != BoxesUp().rend(); ++it)
        if (*it && (*it)->isVisible())
            return *it;
    return nullptr;
}

bool OtherOnTopWindowUp(const QWidget *box) {
    for (const QWidget *t : QApplication::topLevelWidgets())
        if (t != box && t->isVisible() && t->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
            return true;
    return false;
}

// A window-modal box over a window not shown yet (one that tells something while it opens) waits
// until that window is on the screen: shown before it, it would lie under the window and keep it
// from input unseen.
class InFrontOf : public QObject {
public:
    InFrontOf(QWidget *box, QWidget *over) : QObject(box), box_(box), over_(over) {
        over->installEventFilter(this);
    }

    // Raised and activated, so that the keys go to it. The desktop may hand the keyboard back
    // to the window under the box (a window brought to the front after the box showed, a
    // dialog that just closed): until the box has the keyboard it asks again for a while.
    static void Present(QWidget *box) {
        // A window kept above the others (a notice) would cover a box shown under it: the box
        // is kept above too, and shown after it.
        if (!box->isVisible() && OtherOnTopWindowUp(box))
            box->setWindowFlag(Qt::WindowStaysOnTopHint, true);
        box->show();
        box->raise();
        box->activateWindow();
        auto *again = new QTimer(box);
        again->setInterval(kAskAgainMs);
        QObject::connect(again, &QTimer::timeout, box, [box, again, left = kAskAgainTimes]() mutable {
            if (--left <= 0 || box != NewestBox() || QApplication::activeWindow() == box) {
                again->deleteLater();
                return;
            }
            box->raise();
            box->activateWindow();
        });
        again->start();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Show && watched == over_) {
            over_->removeEventFilter(this);
            PresentSoon();
        }
        return QObject::eventFilter(watched, event);
    }

    // Once the window's showing is done (the event comes before), so that the box is
    // mapped after it and stands above it.
    void PresentSoon() {
        QPointer<QWidget> box = box_;
        QTimer::singleShot(0, box_.data(), [box] {
            if (box)
                Present(box);
        });
    }

private:
    QPointer<QWidget> box_;
    QPointer<QWidget> over_;
};

void ShowInFront(QWidget *box, QWidget *over) {
    QWidget *const window = over ? over->window() : nullptr;
    if (!window || window->isVisible()) {
        InFrontOf::Present(box);
        return;
    }
    new InFrontOf(box, window);
}

// A box was answered: the keyboard goes to the newest box still up, else back to the window
// the box covered (whose activation gives it to its field). Without this the desktop may leave
// the keyboard with no window at all.
void GiveKeyboardBack(QWidget *answered, QWidget *covered) {
    if (!answered)
        return;
    std::erase_if(BoxesUp(), [answered](const QPointer<QWidget> &b) { return !b || b == answered; });
    if (QWidget *next = NewestBox()) {
        InFrontOf::Present(next);
        return;
    }
    // With a keyboard rule the box's going gives the keyboard back to its home.
    if (covered && covered->isVisible() && !keyboard::Rule())
        covered->window()->activateWindow();
}

} // namespace

void BringBoxesToFront(QWidget *window) {
    QWidget *newest = nullptr;
    for (const QPointer<QWidget> &b : BoxesUp()) {
        if (!b || !b->isVisible())
            continue;
        QWidget *p = b->parentWidget();
        while (p && p != window)
            p = p->parentWidget();
        if (!p)
            continue;
        b->raise();
        newest = b;
    }
    if (newest)
        InFrontOf::Present(newest);
}

int MsgBox(const QString &text, int buttons, const QString &title) {
    const BoxButtons b(buttons);
    if (DialogScript::Scripted()) {
        DialogRecord rec = BoxRecord(text, title, b, false);
        DialogScript::Answer a;
        if (!DialogScript::Take(rec, a))
            return b.cancelCode;
        return b.CodeOf(a, text);
    }

    std::vector<std::pair<QAbstractButton *, int>> map;
    const QPointer<QWidget> covered = QApplication::activeWindow();
    QMessageBox box(covered);
    SetUpBox(&box, text, buttons, title, b, map);
    BoxesUp().emplace_back(&box);
    box.exec();
    GiveKeyboardBack(&box, covered);
    for (auto &[button, code] : map)
        if (box.clickedButton() == button)
            return code;
    return b.cancelCode;
}

void MsgBoxAsync(const QString &text, int buttons, std::function<void(int answer)> answered,
                 const QString &title, Window *over) {
    const BoxButtons b(buttons);
    if (DialogScript::Scripted()) {
        const Over key(over);
        InTurn(key, true, [b, text, title, answered, key] {
            const auto reply = [answered, key](int code) {
                if (answered)
                    answered(code);
                TurnOver(key);
            };
            DialogRecord rec = BoxRecord(text, title, b, true);
            DialogScript::Answer a;
            if (!DialogScript::Take(rec, a))
                return reply(b.cancelCode);
            if (a.hold)
                return DialogScript::Hold(
                    [b, text, reply](const DialogScript::Answer &later) { reply(b.CodeOf(later, text)); });
            reply(b.CodeOf(a, text));
        });
        return;
    }

    // A box of no window of its own goes over the active window; where the newest box up covers
    // it, over that box (shown a moment ago, it may not have the keyboard yet): not in line
    // behind it.
    QWidget *parent = over ? static_cast<QWidget *>(over) : QApplication::activeWindow();
    if (QWidget *newest = over ? nullptr : NewestBox();
        newest && (!parent || (newest->parentWidget() && newest->parentWidget()->window() == parent)))
        parent = newest;
    if (!parent) {
        const std::vector<Window *> open = Window::OpenWindows();
        if (!open.empty())
            parent = open.front();
    }
    std::vector<std::pair<QAbstractButton *, int>> map;
    auto *box = new QMessageBox(parent); // owned by its window, and gone once answered
    SetUpBox(box, text, buttons, title, b, map);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    const Over key(parent);
    // Its turn over the window: taken when shown, ended by the answer (or by the box going away
    // unanswered, so that the boxes after it still come).
    struct TurnState {
        bool current = false, ended = false;
    };
    const auto turn = std::make_shared<TurnState>();
    QObject::connect(
        box, &QDialog::finished, box,
        [box, map, cancel = b.cancelCode, answered, key, turn, covered = QPointer<QWidget>(parent)](int) {
            if (turn->ended)
                return;
            turn->ended = true;
            int code = cancel;
            for (const auto &[button, c] : map)
                if (box->clickedButton() == button)
                    code = c;
            std::erase_if(BoxesUp(), [box](const QPointer<QWidget> &up) { return up == box; });
            if (answered)
                answered(code);
            // The next box over the window takes the keyboard, else the window.
            if (!TurnOver(key))
                GiveKeyboardBack(box, covered);
        });
    QObject::connect(box, &QObject::destroyed, [key, turn] {
        if (turn->current && !turn->ended && !QCoreApplication::closingDown()) {
            turn->ended = true;
            TurnOver(key);
        }
    });
    InTurn(key, true, [box = QPointer<QMessageBox>(box), parent = QPointer<QWidget>(parent), key, turn] {
        if (!box) {
            TurnOver(key);
            return;
        }
        turn->current = true;
        BoxesUp().emplace_back(box.data());
        ShowInFront(box, parent);
    });
}

void AfterBoxes(Window *over, std::function<void()> then) {
    InTurn(Over(over), false, std::move(then));
}

void MsgBoxAsync(const QString &text, Window *over) {
    MsgBoxAsync(text, MsgBoxOK, {}, {}, over);
}

namespace {

// A notice over its window: a window of its own, not one of its window's (a question up over
// that window would keep the operator's clicks and its close button from it). It leaves the
// keyboard where it is, and a window manager puts a window that takes no keyboard under the one
// that has it: it asks to be kept above (until closed). Gone once closed, or with its window.
QMessageBox *MakeNotice(const QString &text, QWidget *over) {
    const BoxButtons b(MsgBoxOK);
    std::vector<std::pair<QAbstractButton *, int>> map;
    auto *box = new QMessageBox();
    SetUpBox(box, text, MsgBoxOK | MsgBoxNote, {}, b, map);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setAttribute(Qt::WA_ShowWithoutActivating);
    box->setWindowModality(Qt::NonModal);
    if (over)
        QObject::connect(over, &QObject::destroyed, box, &QObject::deleteLater);
    box->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    return box;
}

void PresentNotice(QMessageBox *box, QWidget *over) {
    if (over) {
        box->adjustSize();
        box->move(over->geometry().center() - box->rect().center());
    }
    box->show();
    box->raise();
}

void ShowNotice(const QString &text, QWidget *over) {
    PresentNotice(MakeNotice(text, over), over);
}

// A notice told before its window shows (one of the start) waits for it, so that it is shown over
// it.
class NoticeWhenShown : public QObject {
public:
    NoticeWhenShown(const QString &text, QWidget *window) : QObject(window), text_(text) {
        window->installEventFilter(this);
    }
    // A box made already, shown with the window.
    NoticeWhenShown(QMessageBox *box, QWidget *window) : QObject(window), box_(box) {
        window->installEventFilter(this);
    }
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Show) {
            watched->removeEventFilter(this);
            // After the window's own showing.
            QTimer::singleShot(0, this, [this, window = QPointer<QWidget>(static_cast<QWidget *>(watched))] {
                if (window && box_)
                    PresentNotice(box_, window);
                else if (window && text_)
                    ShowNotice(*text_, window);
                deleteLater();
            });
        }
        return false;
    }

private:
    std::optional<QString> text_;
    QPointer<QMessageBox> box_;
};

// The notices kept under a key: the box up (or waiting for its window), and what runs once it
// is gone.
struct KeyedNotice {
    QPointer<QMessageBox> box;
    const QObject *made = nullptr; // the box this entry was made for
    std::function<void()> closed;
};
std::map<QString, KeyedNotice> &KeyedNotices() {
    static std::map<QString, KeyedNotice> notices;
    return notices;
}

} // namespace

void Notice(const QString &text, Window *over) {
    if (DialogScript::Scripted()) {
        DialogRecord rec = BoxRecord(text, {}, BoxButtons(MsgBoxOK), true);
        rec.kind = "Notice";
        DialogScript::Record(rec);
        return;
    }
    if (over && !over->isVisible())
        new NoticeWhenShown(text, over); // owned by the window
    else
        ShowNotice(text, over);
}

void Notice(const QString &key, const QString &text, Window *over, std::function<void()> closed) {
    KeyedNotice &k = KeyedNotices()[key];
    if (DialogScript::Scripted()) {
        DialogRecord rec = BoxRecord(text, {}, BoxButtons(MsgBoxOK), true);
        rec.kind = "Notice";
        DialogScript::Record(rec);
        if (!k.closed)
            k.closed = std::move(closed);
        return;
    }
    if (k.box) { // up: the new text in the same box
        SetPlainTexts(k.box, text);
        k.box->adjustSize();
        return;
    }
    QMessageBox *box = MakeNotice(text, over);
    k.box = box;
    k.made = box;
    k.closed = std::move(closed);
    QObject::connect(box, &QObject::destroyed, [key, box] {
        auto &all = KeyedNotices();
        const auto it = all.find(key);
        if (it == all.end() || it->second.made != box)
            return; // withdrawn already, or another box under the key by now
        std::function<void()> then = std::move(it->second.closed);
        all.erase(it);
        if (then && !QCoreApplication::closingDown())
            then();
    });
    if (over && !over->isVisible())
        new NoticeWhenShown(box, over); // owned by the window
    else
        PresentNotice(box, over);
}

void WithdrawNotice(const QString &key) {
    auto &all = KeyedNotices();
    const auto it = all.find(key);
    if (it == all.end())
        return;
    QPointer<QMessageBox> box = it->second.box;
    std::function<void()> then = std::move(it->second.closed);
    all.erase(it);
    if (box)
        box->deleteLater();
    if (then)
        then();
}

int MsgBoxCancelAnswer(int buttons) {
    return BoxButtons(buttons).cancelCode;
}

MessageDialog::Result MessageDialog::ShowModal() {
    QStringList captions{ActionButton};
    if (AlternateButtonVisible)
        captions << AlternateButton;
    if (CancelButtonVisible)
        captions << CancelButton;

    if (DialogScript::Scripted()) {
        DialogRecord rec;
        rec.kind = "MessageDialog";
        rec.title = Title;
        rec.text = Message;
        rec.explanation = Explanation;
        rec.details = Details;
        rec.buttons = captions;
        DialogScript::Answer a;
        bool ok = DialogScript::Take(rec, a);
        Result r = Result::Cancel;
        if (ok && !a.cancel) {
            QString t = StripAmp(a.text);
            if (t.compare(StripAmp(ActionButton), Qt::CaseInsensitive) == 0)
                r = Result::Action;
            else if (AlternateButtonVisible && t.compare(StripAmp(AlternateButton), Qt::CaseInsensitive) == 0)
                r = Result::Alternate;
            else if (CancelButtonVisible && t.compare(StripAmp(CancelButton), Qt::CaseInsensitive) == 0)
                r = Result::Cancel;
            else
                ScriptError("Message dialog \"" + Message + "\" has no button \"" + a.text + "\"");
        }
        resultCaption_ = r == Result::Action      ? ActionButton
                         : r == Result::Alternate ? AlternateButton
                                                  : CancelButton;
        if (!ok || a.cancel)
            resultCaption_ = CancelButton;
        return r;
    }

    const QPointer<QWidget> covered = QApplication::activeWindow();
    QMessageBox box(covered);
    box.setWindowTitle(Title.isEmpty() ? QApplication::applicationName() : Title);
    SetPlainTexts(&box, Message, Explanation);
    if (!Details.isEmpty())
        box.setDetailedText(ShownMessage(Details));
    box.setIcon(IconKind == Icon::Stop       ? QMessageBox::Critical
                : IconKind == Icon::Caution  ? QMessageBox::Warning
                : IconKind == Icon::Question ? QMessageBox::Question
                : IconKind == Icon::Note     ? QMessageBox::Information
                                             : QMessageBox::NoIcon);
    QPushButton *act = box.addButton(ActionButton, QMessageBox::AcceptRole);
    QPushButton *alt =
        AlternateButtonVisible ? box.addButton(AlternateButton, QMessageBox::DestructiveRole) : nullptr;
    QPushButton *can = CancelButtonVisible ? box.addButton(CancelButton, QMessageBox::RejectRole) : nullptr;
    box.setDefaultButton(CancelIsDefault && can ? can : act);
    // Escape answers Cancel, or closes a box that only tells (its details button aside).
    box.setEscapeButton(can ? can : act);
    BoxesUp().emplace_back(&box);
    box.exec();
    GiveKeyboardBack(&box, covered);
    Result r = Result::Cancel;
    if (box.clickedButton() == act)
        r = Result::Action;
    else if (alt && box.clickedButton() == alt)
        r = Result::Alternate;
    resultCaption_ = r == Result::Action      ? ActionButton
                     : r == Result::Alternate ? AlternateButton
                                              : CancelButton;
    return r;
}

// ---- file dialogs

namespace {
std::function<QString()> &FolderSource() {
    static std::function<QString()> source;
    return source;
}

using Operate = std::function<void(QFileDialog &)>;

// The queued answer of a file dialog; a script that asks for the real dialog gets it from
// `real`, which shows it worked by the script.
QString ScriptedFile(const QString &kind, const QString &title, const QString &text, const QString &filter,
                     const QString &folder, const std::function<QString(const Operate &)> &real) {
    DialogRecord rec;
    rec.kind = kind;
    rec.title = title;
    rec.text = text;
    rec.explanation = filter;
    rec.folder = folder;
    DialogScript::Answer a;
    if (!DialogScript::Take(rec, a) || a.cancel)
        return {};
    if (a.fileDialog)
        return real(a.fileDialog);
    return a.text;
}

QString StartFolder(const QString &startDir) {
    return startDir.isEmpty() ? FileDialogFolder() : startDir;
}

// Icons and type names from the name alone. The standard provider guesses a file's type from
// its first bytes, and opening and closing a file drops every POSIX lock the process holds on
// it: SQLite's locks on an open database and its journal among them.
class NameOnlyIcons : public QFileIconProvider {
public:
    QIcon icon(IconType type) const override { return QFileIconProvider::icon(type); }
    QIcon icon(const QFileInfo &info) const override {
        return QFileIconProvider::icon(info.isDir() ? QFileIconProvider::Folder : QFileIconProvider::File);
    }
    QString type(const QFileInfo &info) const override {
        if (info.isDir())
            return QStringLiteral("Folder");
        const QString suffix = info.suffix();
        return suffix.isEmpty() ? QStringLiteral("File") : suffix + QStringLiteral(" File");
    }
};

// A choice the caller must not touch itself is refused: the operator is told why.
bool Refused(const QString &path, FileUse use) {
    const OpenHere here = OpenedHere(path);
    if (here == OpenHere::No || (here == OpenHere::Database && use == FileUse::Database))
        return false;
    const QString name = QFileInfo(path).fileName();
    MsgBox(here == OpenHere::Database
               ? "\"" + name + "\" is a database that is open in this program. Choose another file."
               : "\"" + name +
                     "\" is a journal of a database that is open in this program. Choose another file.");
    return true;
}

// Qt's own dialog (a desktop's dialog may look into the files it lists), with the icons above;
// a refused choice keeps it open.
QString RunFileDialog(const QString &title, const QString &folder, const QString &name, const QString &filter,
                      QFileDialog::AcceptMode accept, QFileDialog::FileMode mode, const Operate &operate,
                      std::function<bool(const QString &)> refused) {
    NameOnlyIcons icons; // outlives the dialog
    ChoosingFileDialog dialog(QApplication::activeWindow(), title,
                              accept == QFileDialog::AcceptSave || mode == QFileDialog::Directory,
                              std::move(refused));
    dialog.setIconProvider(&icons);
    dialog.setAcceptMode(accept);
    dialog.setFileMode(mode);
    if (mode == QFileDialog::Directory)
        dialog.setOption(QFileDialog::ShowDirsOnly);
    if (!filter.isEmpty())
        dialog.setNameFilter(filter);
    dialog.setDirectory(folder);
    if (!name.isEmpty())
        dialog.selectFile(name);
    if (operate)
        QTimer::singleShot(0, &dialog, [&dialog, &operate] { operate(dialog); });
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles().value(0);
}

// A scripted choice that is refused is taken as Cancel (the real dialog stays open instead).
QString Checked(const QString &path, FileUse use) {
    return path.isEmpty() || Refused(path, use) ? QString() : path;
}
} // namespace

void SetFileDialogFolder(std::function<QString()> folder) {
    FolderSource() = std::move(folder);
}

QString FileDialogFolder() {
    const QString folder = FolderSource() ? FolderSource()() : QString();
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QDir::homePath();
}

QString GetOpenFile(const QString &title, const QString &filter, const QString &startDir, FileUse use) {
    const QString folder = StartFolder(startDir);
    auto run = [&](const Operate &operate) {
        return RunFileDialog(title, folder, {}, filter, QFileDialog::AcceptOpen, QFileDialog::ExistingFile,
                             operate, [use](const QString &path) { return Refused(path, use); });
    };
    return Checked(
        DialogScript::Scripted() ? ScriptedFile("OpenFile", title, {}, filter, folder, run) : run({}), use);
}

QString GetSaveFile(const QString &title, const QString &suggestedName, const QString &filter,
                    const QString &startDir) {
    const bool named = QFileInfo(suggestedName).isAbsolute();
    const QString folder = named ? QFileInfo(suggestedName).absolutePath() : StartFolder(startDir);
    const QString name = named ? QFileInfo(suggestedName).fileName() : suggestedName;
    auto run = [&](const Operate &operate) {
        return RunFileDialog(title, folder, name, filter, QFileDialog::AcceptSave, QFileDialog::AnyFile,
                             operate, [](const QString &path) { return Refused(path, FileUse::Contents); });
    };
    return Checked(DialogScript::Scripted()
                       ? ScriptedFile("SaveFile", title, suggestedName, filter, folder, run)
                       : run({}),
                   FileUse::Contents);
}

QString SelectFolder(const QString &title, const QString &startDir) {
    const QString folder = StartFolder(startDir);
    auto run = [&](const Operate &operate) {
        return RunFileDialog(title, folder, {}, {}, QFileDialog::AcceptOpen, QFileDialog::Directory, operate,
                             {});
    };
    return DialogScript::Scripted() ? ScriptedFile("SelectFolder", title, {}, {}, folder, run) : run({});
}

} // namespace fw
