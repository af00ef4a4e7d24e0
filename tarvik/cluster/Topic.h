// One kind of news with its listeners: whoever wants it subscribes and keeps the Subscription
// for as long as it listens. A topic nobody subscribed to tells nobody; there is no listener
// installed by default.
#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace tarvik::cluster {

// Ends its listener's subscription when it goes (or on Cancel()). It owns the listener, so a
// topic that goes first leaves nothing dangling, and neither does a subscription that goes first.
class Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::shared_ptr<void> listener) : listener_(std::move(listener)) {}
    void Cancel() { listener_.reset(); }
    bool Active() const { return listener_ != nullptr; }

private:
    std::shared_ptr<void> listener_;
};

template <class... Args> class Topic {
public:
    using Listener = std::function<void(Args...)>;

    // Listeners hear in the order they subscribed.
    [[nodiscard]] Subscription Subscribe(Listener listener) {
        auto slot = std::make_shared<Listener>(std::move(listener));
        slots_.push_back(slot);
        return Subscription(slot);
    }
    // A listener that subscribes while others hear is heard from the next publication on; one
    // that is cancelled meanwhile hears nothing more.
    void Publish(Args... args) {
        std::erase_if(slots_, [](const std::weak_ptr<Listener> &s) { return s.expired(); });
        const std::vector<std::weak_ptr<Listener>> now = slots_;
        for (const std::weak_ptr<Listener> &s : now)
            if (const std::shared_ptr<Listener> listener = s.lock()) // kept alive while it runs
                (*listener)(args...);
    }

private:
    std::vector<std::weak_ptr<Listener>> slots_;
};

} // namespace tarvik::cluster
