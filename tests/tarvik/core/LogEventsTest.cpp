// The log-events hub: order of listeners, events published while others are heard, and
// subscriptions that end.
#include "tarvik/core/LogEvents.h"

#include <gtest/gtest.h>

namespace {

using tarvik::LogEvent;
using tarvik::LogEvents;

LogEvent Logged(int id) {
    LogEvent e;
    e.kind = LogEvent::Kind::QsoLogged;
    e.qso.id = id;
    return e;
}

TEST(LogEvents, ListenersHearEachEventOnceInTheOrderTheySubscribed) {
    LogEvents hub;
    QStringList heard;
    auto a = hub.Subscribe([&](const LogEvent &e) { heard << "a" + QString::number(e.qso.id); });
    auto b = hub.Subscribe([&](const LogEvent &e) { heard << "b" + QString::number(e.qso.id); });
    hub.Publish(Logged(1));
    hub.Publish(Logged(2));
    EXPECT_EQ(heard, (QStringList{"a1", "b1", "a2", "b2"}));
}

// An event published by a listener (the scoring rewriting rows after a QSO was logged)
// reaches everybody after the event that caused it, so no listener hears the effect
// before the cause.
TEST(LogEvents, AnEventPublishedWhileListenersHearAnotherFollowsIt) {
    LogEvents hub;
    QStringList heard;
    auto scoring = hub.Subscribe([&](const LogEvent &e) {
        heard << "scoring" + QString::number(e.qso.id);
        if (e.kind == LogEvent::Kind::QsoLogged) {
            LogEvent rescored = Logged(e.qso.id + 100);
            rescored.kind = LogEvent::Kind::QsoRescored;
            hub.Publish(rescored);
        }
    });
    auto list = hub.Subscribe([&](const LogEvent &e) { heard << "list" + QString::number(e.qso.id); });
    hub.Publish(Logged(1));
    EXPECT_EQ(heard, (QStringList{"scoring1", "list1", "scoring101", "list101"}));
}

TEST(LogEvents, EndedSubscriptionsHearNothingMore) {
    LogEvents hub;
    QStringList heard;
    LogEvents::Subscription second;
    auto first = hub.Subscribe([&](const LogEvent &e) {
        heard << "first" + QString::number(e.qso.id);
        second.Cancel(); // one listener ends another while the event goes round
    });
    second = hub.Subscribe([&](const LogEvent &) { heard << "second"; });
    {
        auto scoped = hub.Subscribe([&](const LogEvent &) { heard << "scoped"; });
    }
    auto self = std::make_unique<LogEvents::Subscription>();
    *self = hub.Subscribe([&](const LogEvent &) {
        heard << "self";
        self->Cancel(); // and one ends itself while it runs
    });
    hub.Publish(Logged(1));
    hub.Publish(Logged(2));
    EXPECT_EQ(heard, (QStringList{"first1", "self", "first2"}));
    EXPECT_FALSE(second.Active());
    EXPECT_TRUE(first.Active());
}

TEST(LogEvents, ASubscriptionMayOutliveItsHub) {
    LogEvents::Subscription kept;
    {
        LogEvents hub;
        kept = hub.Subscribe([](const LogEvent &) {});
    }
    kept.Cancel(); // nothing to tell any more, and no crash
    EXPECT_FALSE(kept.Active());
}

} // namespace
