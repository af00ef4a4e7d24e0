#pragma once
// The open log's changes, told to whoever follows them: scoring, the entry line's call
// table, the lists, the counter, the statistics, the LAN queues, the band map and the tool
// windows. The log layer publishes an event once its change is committed; a write the log
// refused publishes nothing. Each event carries the row as stored, as a value.

#include "common/country/Records.h"

#include <QStringList>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace tarvik {

// A logbook row as stored: its column names in table order and their texts.
struct RowTexts {
    QStringList names;
    QStringList values;

    bool Empty() const { return names.isEmpty(); }
    // The text of a column (letter case ignored); empty when the row has no such column.
    QString Value(const QString &name) const;
};

struct LogEvent {
    enum class Kind {
        QsoLogged,   // qso: the new row
        QsoEdited,   // qso: the row after the edit; before: the row before it
        QsoDeleted,  // qso: the row as it was
        QsoRescored, // qso: the row after the scoring rewrote its dupe mark, points or marks
        NoteAdded,   // qso: the row with its new note
        LogOpened,   // another log (or none) is open now
        LogReloaded  // many rows changed at once (import, rescoring, another program)
    };
    // Where the change came from: this station, a LAN partner, an import, another program
    // on the same log file (another logger of the team).
    enum class Origin { Local, Lan, Import, OtherProgram };

    Kind kind = Kind::QsoLogged;
    Origin origin = Origin::Local;
    QSO qso;
    QSO before;
    RowTexts row;       // qso as stored, every column
    RowTexts beforeRow; // before, every column
    // LogReloaded of an import: the rows it stored (QSOs logged at this station).
    std::vector<std::int64_t> added;
};

class LogEvents {
public:
    using Listener = std::function<void(const LogEvent &)>;

    // Ends its listener's subscription when it goes (or on Cancel()).
    class Subscription {
    public:
        Subscription() = default;
        Subscription(Subscription &&) noexcept = default;
        Subscription &operator=(Subscription &&o) noexcept {
            Cancel();
            slot_ = std::move(o.slot_);
            return *this;
        }
        Subscription(const Subscription &) = delete;
        Subscription &operator=(const Subscription &) = delete;
        ~Subscription() { Cancel(); }
        void Cancel();
        bool Active() const { return slot_ && slot_->active; }

    private:
        friend class LogEvents;
        struct Slot {
            Listener listener;
            bool active = true;
        };
        explicit Subscription(std::shared_ptr<Slot> slot) : slot_(std::move(slot)) {}
        std::shared_ptr<Slot> slot_;
    };

    // Listeners hear events in the order they subscribed.
    [[nodiscard]] Subscription Subscribe(Listener listener);
    // Listeners that take part in a write: each hears the change while the write's
    // transaction is still open, so that what it writes on the log's connection is committed
    // with the change or not at all (the LAN queues). It hears before the listeners above.
    [[nodiscard]] Subscription SubscribeWithinWrite(Listener listener);
    // Called by the log layer inside the write's transaction.
    void WithinWrite(const LogEvent &event);
    // Tells every listener; a listener that subscribes or cancels meanwhile is heard from
    // the next event on (a cancelled one hears nothing more). An event published while
    // listeners hear another one follows once every listener has heard that one.
    void Publish(const LogEvent &event);

private:
    void Deliver(const LogEvent &event);

    std::vector<std::weak_ptr<Subscription::Slot>> slots_;
    std::vector<std::weak_ptr<Subscription::Slot>> writeSlots_;
    std::deque<LogEvent> pending_;
    bool delivering_ = false;
};

} // namespace tarvik
