// What comes up unbidden, shown as its source's way is (tarvik/core/Unbidden.h): a LAN notice is
// a line in the LAN window and the status line's word; a notice of another source a box of its
// own that takes no keyboard (one per cause, its text counted when told again); a question waits,
// marked in the status line, until the operator opens it with Ctrl+J (Window > Question Waiting)
// or a double click on its line in the LAN window. Only then is it a box with the keyboard,
// window-modal over this window as any question the operator asked for; one that the command he
// chose asks (a log he opened found damaged) is his at once.
#include "tarvik/mainwindow/WinMain.h"

#include "tarvik/logdb/DBModul.h"
#include "tarvik/logging/NewQso.h"
#include "tarvik/windows/WinLAN.h"

#include "framework/core/Clock.h"
#include "framework/gui/Dialogs.h"
#include "framework/gui/Menu.h"

#include <QPointer>

namespace tarvik {

namespace {
const QColor kUnbiddenColour(0, 0, 190);
} // namespace

struct WinMain::UnbiddenSide {
    unbidden::Board board;
    // What answers each question, by its id: the tellers that asked it (told again while it
    // waited: each of them, alike).
    std::map<int, std::vector<std::function<void(int)>>> answers;
    QString word; // the status line's standing word, as last shown

    // The tellers of the question get the answer; nothing answers it after.
    void Answer(int id, int answer) {
        const auto it = answers.find(id);
        if (it == answers.end())
            return;
        const std::vector<std::function<void(int)>> then = std::move(it->second);
        answers.erase(it);
        for (const std::function<void(int)> &f : then)
            if (f)
                f(answer);
    }
};

void WinMain::UnbiddenSideDeleter::operator()(UnbiddenSide *side) const {
    delete side;
}

WinMain::UnbiddenSide &WinMain::UnbiddenNow() {
    if (!unbidden_) {
        unbidden_.reset(new UnbiddenSide);
        QPointer<WinMain> self(this);
        WinLAN::SetNotices(
            {[self]() -> const unbidden::Board * { return self ? &self->Unbidden() : nullptr; },
             [self](int id) {
                 if (self)
                     self->OpenQuestion(id);
             },
             [self] {
                 if (!self || !self->unbidden_)
                     return;
                 self->unbidden_->board.LinesRead();
                 self->ShowUnbiddenWord();
             }});
    }
    return *unbidden_;
}

const unbidden::Board &WinMain::Unbidden() const {
    return const_cast<WinMain *>(this)->UnbiddenNow().board;
}

// The status line stands with the board's word: shown now only where it says nothing else (a
// call checked is not overwritten), else once it has nothing to say.
// The LAN window's lines follow.
void WinMain::ShowUnbiddenWord() {
    UnbiddenSide &u = UnbiddenNow();
    if (WinLAN *lan = WinLAN::IfOpen())
        lan->RefreshNotices();
    const QString word = u.board.StatusWord();
    if (word == u.word)
        return;
    const QString before = std::exchange(u.word, word);
    if (!word.isEmpty())
        entry_->AddStandingStatus(word, kUnbiddenColour, false);
    if (!before.isEmpty())
        entry_->WithdrawStandingStatus(before);
}

void WinMain::TellUnbidden(unbidden::Source source, const QString &text, const QString &partner,
                           const QString &cause) {
    UnbiddenSide &u = UnbiddenNow();
    const QString at =
        logging::QsoTimeStamp(fw::Now(), state_.times.utcOffset, state_.times.ServerTimeOffset).mid(11, 8);
    const unbidden::Board::Told told = u.board.Tell(source, partner, cause, text, at);
    if (told.then == unbidden::Board::Then::Nothing)
        return;
    if (unbidden::RowOf(source).way == unbidden::Way::Notice) {
        const unbidden::Board::Item *item = u.board.Find(told.id);
        QPointer<WinMain> self(this);
        const int id = told.id;
        fw::Notice(QStringLiteral("unbidden:%1").arg(id), item ? unbidden::Board::Shown(*item) : text, this,
                   [self, id] {
                       if (self && self->unbidden_)
                           self->unbidden_->board.Closed(id);
                   });
        return;
    }
    ShowUnbiddenWord();
}

void WinMain::AskUnbidden(unbidden::Source source, const QString &text, int buttons,
                          std::function<void(int)> answer, const QString &partner, const QString &cause) {
    UnbiddenSide &u = UnbiddenNow();
    const QString at =
        logging::QsoTimeStamp(fw::Now(), state_.times.utcOffset, state_.times.ServerTimeOffset).mid(11, 8);
    const unbidden::Board::Told told = u.board.Ask(source, partner, cause, text, buttons, at);
    if (told.then == unbidden::Board::Then::Nothing) {
        if (answer)
            answer(fw::MsgBoxCancelAnswer(buttons));
        return;
    }
    u.answers[told.id].push_back(std::move(answer));
    // Asked by the command the operator chose (a log he opened found damaged): his, at once.
    if (told.then == unbidden::Board::Then::Show && fw::MenuBar::Instance().CommandRuns()) {
        OpenQuestion(told.id);
        return;
    }
    ShowUnbiddenWord();
}

bool WinMain::OpenQuestion(int id) {
    UnbiddenSide &u = UnbiddenNow();
    if (id < 0) {
        const std::vector<const unbidden::Board::Item *> waiting = u.board.Waiting();
        if (waiting.empty())
            return false;
        id = waiting.front()->id;
    }
    const std::optional<unbidden::Board::Item> q = u.board.Open(id);
    if (!q)
        return false;
    ShowUnbiddenWord();
    QPointer<WinMain> self(this);
    fw::MsgBoxAsync(
        unbidden::Board::Shown(*q), q->buttons,
        [self, id](int answer) {
            if (!self || !self->unbidden_)
                return;
            self->unbidden_->board.Answered(id);
            self->ShowUnbiddenWord();
            self->unbidden_->Answer(id, answer);
        },
        {}, this);
    return true;
}

void WinMain::WithdrawUnbidden(unbidden::Source source, const QString &partner, const QString &cause) {
    UnbiddenSide &u = UnbiddenNow();
    for (const unbidden::Board::Item &i : u.board.Withdraw(source, partner, cause)) {
        if (i.question)
            u.Answer(i.id, fw::MsgBoxCancelAnswer(i.buttons));
        else
            fw::WithdrawNotice(QStringLiteral("unbidden:%1").arg(i.id));
    }
    ShowUnbiddenWord();
}

// Another log opened: a question about the one before is answered with its cancel (an open box
// of it stays for the operator, its answer then goes nowhere).
void WinMain::UnbiddenLogChanged() {
    UnbiddenSide &u = UnbiddenNow();
    for (const unbidden::Board::Item &i :
         u.board.LogChanged([](const QString &log) { return DBModul::IsOpenLog(log); }))
        u.Answer(i.id, fw::MsgBoxCancelAnswer(i.buttons));
    ShowUnbiddenWord();
}

} // namespace tarvik
