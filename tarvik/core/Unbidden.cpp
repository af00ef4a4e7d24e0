#include "tarvik/core/Unbidden.h"

#include <algorithm>
#include <limits>

namespace tarvik::unbidden {

const std::vector<Row> &Table() {
    using S = Source;
    using W = Way;
    // clang-format off
    static const std::vector<Row> table{
        {S::LanNotice, W::Line, false,
         "A LAN partner's or the link's report: a change a partner did not take (refused, stamped ahead of a "
         "clock, no band of the log), a change not taken here, a log put back, a partner silent or on an "
         "older build, the LAN not starting",
         "the LAN link (LanHost::Tell)"},
        {S::LanQuestion, W::Question, false,
         "Sync with this log? A partner at a new address? A lost pairing taken up again? Send every QSO again?",
         "the LAN link (LanHost::Ask)"},
        {S::LanStations, W::Inactive, false, "The LAN window, when a station joins",
         "the LAN link (LanHost::ShowStatusWindow)"},
        {S::LanLogsOffered, W::Inactive, false, "The merge dialog's list of the logs the stations offer",
         "the LAN link (LanHost::LogOffered)"},
        {S::HistoryFinding, W::Notice, false,
         "The log changed by another program, put back from a copy, replaced or gone, and what was kept",
         "the history check (WinMain_LogWatch)"},
        {S::LogDamage, W::Notice, false,
         "A journal or write-ahead log beside the log that is not its own, set aside; a damage found",
         "the log layer's teller (DBModul::SetTeller)"},
        {S::LogError, W::Notice, false,
         "A failure the log layer or the scoring reports while a partner's change is stored (a lock, a "
         "full disk, a write refused)",
         "fw::ReportError while the LAN's data are handled (WinMain_Lan)"},
        {S::DamageQuestion, W::Question, true,
         "A log found damaged (as it opens, or by a check in the background): rebuild its indexes, or write "
         "into it?",
         "the log layer's damage handler (DBModul::SetDamageHandler)"},
        {S::HeldQsos, W::Status, false,
         "QSOs kept at Return (the log locked by another program, full, read-only, gone) and what was set "
         "aside",
         "the waiting store (WinMain_Held)"},
        {S::CountError, W::Own, false,
         "A count that fails or waits for the log: statistics, rates, multipliers, DXCCs, calls, best "
         "times, band map",
         "the counting windows"},
        {S::CountryTables, W::Notice, false,
         "The country tables' messages, at start and when the country editor has them read again",
         "WinMain::ReloadCountryTables"},
        {S::CountryQuestion, W::Question, false, "A country database that cannot serve: start from the shipped one?",
         "WinMain::OfferShipped"},
        {S::CountryFill, W::Notice, false, "The QSOs without a country that could not be read or given theirs",
         "WinMain::GiveCountriesPiece"},
        {S::FirstPreferences, W::Inactive, false,
         "The settings window at a start whose band edges are not saved (the status line says why)",
         "the start-up"},
        {S::PortLost, W::Status, false,
         "A serial port lost, or missing at start (radio, keyer, router, TNC), tried again until it is back; "
         "the router's reports",
         "LostPorts, the router"},
        {S::PortBackUnusable, W::Status, false,
         "A port back whose device does not open again: lost again, and tried again",
         "WinMain::RestartDevice"},
        {S::ModemLost, W::Status, false, "The modem program does not answer", "the modem bridge"},
        {S::ClusterError, W::Own, false, "The cluster link's failure, in the terminal's title and text",
         "the cluster session"},
        {S::NetworkError, W::Own, false, "The solar data's and other web reads' failures, in their window",
         "the web reads"},
        {S::WindowTooLarge, W::Notice, false,
         "The main window larger than its screen at the display scale: how to start it smaller",
         "WinMain::TellIfLargerThanScreen"},
        {S::MultiplierSpotted, W::Desktop, false, "A spot of a needed multiplier", "the spot feed"},
        {S::StartBoxes, W::Before, false,
         "The start's own boxes before the main window shows: the preferences unreadable, 'Log not found! "
         "Do you want to create a new log file?', 'Callvault.rsd' not found",
         "WinMain::StartupSequence"},
        {S::WindowsAtStart, W::Inactive, false,
         "The windows open at the last quit, opened again at start and for a log", "the window registry"},
    };
    // clang-format on
    return table;
}

const Row &RowOf(Source source) {
    const std::vector<Row> &t = Table();
    const auto it = std::find_if(t.begin(), t.end(), [source](const Row &r) { return r.source == source; });
    return it != t.end() ? *it : t.front();
}

namespace {

bool SameCause(const Board::Item &i, Source s, const QString &partner, const QString &cause) {
    return i.source == s && i.partner == partner && i.cause == cause;
}

} // namespace

QString Board::FirstLine(const QString &text) {
    const qsizetype nl = text.indexOf(QLatin1Char('\n'));
    return (nl < 0 ? text : text.left(nl)).trimmed();
}

QString Board::Shown(const Item &item) {
    if (item.count <= 1)
        return item.text;
    return item.text + QStringLiteral(" (%1 times, the first at %2, the latest at %3)")
                           .arg(item.count)
                           .arg(item.firstAt, item.lastAt);
}

Board::Item *Board::FindKey(std::vector<Item> &in, Source s, const QString &partner, const QString &cause) {
    const auto it =
        std::find_if(in.begin(), in.end(), [&](const Item &i) { return SameCause(i, s, partner, cause); });
    return it != in.end() ? &*it : nullptr;
}

Board::Item Board::Make(Source s, const QString &partner, const QString &cause, const QString &text,
                        const QString &at) {
    Item i;
    i.id = nextId_++;
    i.source = s;
    i.partner = partner;
    i.cause = cause.isEmpty() ? text : cause;
    i.text = text;
    i.firstAt = i.lastAt = at;
    return i;
}

void Board::Again(Item &item, const QString &text, const QString &at) {
    if (item.count < std::numeric_limits<int>::max())
        ++item.count;
    item.text = text;
    item.lastAt = at;
}

void Board::AddLine(const Item &item) {
    // Told again: the line moves up with its count.
    const auto it =
        std::find_if(lines_.begin(), lines_.end(), [&item](const Item &l) { return l.id == item.id; });
    if (it != lines_.end())
        lines_.erase(it);
    lines_.push_front(item);
    while (int(lines_.size()) > kLinesKept) {
        lines_.pop_back();
        if (dropped_ < std::numeric_limits<int>::max())
            ++dropped_;
    }
    if (unread_ < std::numeric_limits<int>::max())
        ++unread_;
}

Board::Told Board::Tell(Source source, const QString &partner, const QString &cause, const QString &text,
                        const QString &at) {
    ++generation_;
    const Way way = RowOf(source).way;
    const QString key = cause.isEmpty() ? text : cause;
    if (way == Way::Notice) {
        if (Item *up = FindKey(notices_, source, partner, key)) {
            Again(*up, text, at);
            return {Then::Update, up->id};
        }
        notices_.push_back(Make(source, partner, key, text, at));
        return {Then::Show, notices_.back().id};
    }
    if (way == Way::Line) {
        const auto it = std::find_if(lines_.begin(), lines_.end(), [&](const Item &l) {
            return !l.question && SameCause(l, source, partner, key);
        });
        if (it != lines_.end()) {
            Item again = *it;
            Again(again, text, at);
            AddLine(again);
            return {Then::Update, again.id};
        }
        const Item i = Make(source, partner, key, text, at);
        AddLine(i);
        return {Then::Show, i.id};
    }
    return {};
}

Board::Told Board::Ask(Source source, const QString &partner, const QString &cause, const QString &text,
                       int buttons, const QString &at) {
    ++generation_;
    if (RowOf(source).way != Way::Question)
        return {};
    const QString key = cause.isEmpty() ? text : cause;
    // Asked again while it waits: the one answer is for both. Once its box is open, the answer
    // there is for the asking the operator saw: this one waits of its own.
    const auto waiting = std::find_if(questions_.begin(), questions_.end(), [&](const Item &q) {
        return !q.opened && SameCause(q, source, partner, key);
    });
    if (waiting != questions_.end()) {
        Item *q = &*waiting;
        Again(*q, text, at);
        if (source == Source::LanQuestion)
            AddLine(*q);
        return {Then::Update, q->id};
    }
    Item q = Make(source, partner, key, text, at);
    q.question = true;
    q.buttons = buttons;
    questions_.push_back(q);
    if (source == Source::LanQuestion)
        AddLine(q);
    return {Then::Show, q.id};
}

std::vector<const Board::Item *> Board::Waiting() const {
    std::vector<const Item *> out;
    for (const Item &q : questions_)
        if (!q.opened)
            out.push_back(&q);
    return out;
}

std::optional<Board::Item> Board::Open(int id) {
    ++generation_;
    for (Item &q : questions_)
        if (q.id == id && !q.opened) {
            q.opened = true;
            return q;
        }
    return std::nullopt;
}

void Board::Answered(int id) {
    ++generation_;
    std::erase_if(questions_, [id](const Item &q) { return q.id == id; });
    for (Item &l : lines_)
        if (l.id == id)
            l.answered = true;
}

void Board::Closed(int id) {
    ++generation_;
    std::erase_if(notices_, [id](const Item &n) { return n.id == id; });
}

std::vector<Board::Item> Board::Withdraw(Source source, const QString &partner, const QString &cause) {
    ++generation_;
    std::vector<Item> out;
    const auto take = [&](std::vector<Item> &in) {
        for (auto it = in.begin(); it != in.end();) {
            if (SameCause(*it, source, partner, cause)) {
                out.push_back(*it);
                it = in.erase(it);
            } else {
                ++it;
            }
        }
    };
    take(notices_);
    take(questions_);
    for (const Item &i : out)
        for (Item &l : lines_)
            if (l.id == i.id)
                l.answered = true;
    return out;
}

std::vector<Board::Item> Board::LogChanged(const std::function<bool(const QString &log)> &isOpen) {
    ++generation_;
    std::vector<Item> out;
    for (auto it = questions_.begin(); it != questions_.end();) {
        if (RowOf(it->source).ofTheLog && !isOpen(it->partner)) {
            out.push_back(*it);
            it = questions_.erase(it);
        } else {
            ++it;
        }
    }
    return out;
}

const Board::Item *Board::Find(int id) const {
    for (const std::vector<Item> *in : {&notices_, &questions_})
        for (const Item &i : *in)
            if (i.id == id)
                return &i;
    for (const Item &l : lines_)
        if (l.id == id)
            return &l;
    return nullptr;
}

QString Board::StatusWord() const {
    const std::vector<const Item *> waiting = Waiting();
    if (waiting.size() == 1)
        return QStringLiteral("A question waits: Ctrl+J opens it");
    if (waiting.size() > 1)
        return QStringLiteral("%1 questions wait: Ctrl+J opens the first").arg(waiting.size());
    if (unread_ > 0)
        for (const Item &l : lines_)
            if (!l.question) {
                const QString first = FirstLine(l.text);
                return first.startsWith(QLatin1String("LAN"), Qt::CaseInsensitive)
                           ? first
                           : QStringLiteral("LAN: ") + first;
            }
    return {};
}

} // namespace tarvik::unbidden
