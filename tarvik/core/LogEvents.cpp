/*
 * Delivers log changes to listeners whose lifetime the subscriber controls. The hub keeps only
 * weak pointers, and the Subscription owns the slot, so dropping it ends the listening. Publish
 * queues events and hands them out one at a time through Deliver, while WithinWrite calls its own
 * set of listeners directly.
 */
#include "tarvik/core/LogEvents.h"

#include <algorithm>

namespace tarvik {

QString RowTexts::Value(const QString &name) const {
    for (int i = 0; i < names.size(); ++i)
        if (names[i].compare(name, Qt::CaseInsensitive) == 0)
            return values.value(i);
    return {};
}

void LogEvents::Subscription::Cancel() {
    if (slot_)
        slot_->active = false; // the listener itself may be running: it stays until its slot goes
    slot_.reset();
}

LogEvents::Subscription LogEvents::Subscribe(Listener listener) {
    auto slot = std::make_shared<Subscription::Slot>();
    slot->listener = std::move(listener);
    slots_.push_back(slot);
    return Subscription(std::move(slot));
}

LogEvents::Subscription LogEvents::SubscribeWithinWrite(Listener listener) {
    auto slot = std::make_shared<Subscription::Slot>();
    slot->listener = std::move(listener);
    writeSlots_.push_back(slot);
    return Subscription(std::move(slot));
}

void LogEvents::WithinWrite(const LogEvent &event) {
    std::erase_if(writeSlots_, [](const auto &w) { return w.expired(); });
    std::vector<std::shared_ptr<Subscription::Slot>> now;
    for (const auto &w : writeSlots_)
        if (auto s = w.lock())
            now.push_back(std::move(s));
    for (const auto &s : now)
        if (s->active)
            s->listener(event);
}

void LogEvents::Publish(const LogEvent &event) {
    pending_.push_back(event);
    // A listener that publishes B while A is being delivered only queues B; the outer loop
    // delivers it after A.
    if (delivering_)
        return;
    delivering_ = true;
    // The destructor also runs when a listener throws; otherwise delivering_ would stay true and
    // later events would only pile up. Events still queued are then dropped.
    struct Done {
        LogEvents &hub;
        ~Done() {
            hub.delivering_ = false;
            hub.pending_.clear();
        }
    } done{*this};
    while (!pending_.empty()) {
        // The event is moved out because pop_front destroys the queue's element before the
        // listeners read it.
        const LogEvent next = std::move(pending_.front());
        pending_.pop_front();
        Deliver(next);
    }
}

void LogEvents::Deliver(const LogEvent &event) {
    std::erase_if(slots_, [](const auto &w) { return w.expired(); });
    // The listeners of now, held while they run: one may cancel another.
    std::vector<std::shared_ptr<Subscription::Slot>> now;
    now.reserve(slots_.size());
    for (const auto &w : slots_)
        if (auto s = w.lock())
            now.push_back(std::move(s));
    for (const auto &s : now)
        if (s->active)
            s->listener(event);
}

} // namespace tarvik
