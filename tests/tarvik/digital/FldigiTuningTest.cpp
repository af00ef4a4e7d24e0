#include "tarvik/digital/FldigiTuning.h"

#include <gtest/gtest.h>

using namespace tarvik::digital;

namespace {
QStringList TuningCalls(const std::vector<RpcCall> &calls) {
    QStringList out;
    for (const RpcCall &c : calls) {
        QStringList params;
        for (const QVariant &p : c.params)
            params << p.toString();
        out << c.method + "(" + params.join(",") + ")";
    }
    return out;
}
} // namespace

// fldigi transmits on its receive carrier unless locked: the lock holds the logger's
// transmit carrier while the receive carrier moves, for Tx Lock and for a held-apart pair.
TEST(FldigiTuning, LockHoldsTheTransmitCarrier) {
    FldigiTuning t;
    struct Step {
        std::function<std::vector<RpcCall>()> op;
        QStringList calls;
        bool locked;
    } steps[] = {
        {[&] { return t.Rx(2210); }, {"modem.set_carrier(2210)"}, false},
        {[&] { return t.Tx(2210); }, {}, false},
        // Tx Lock on, then a click moves the receive carrier only.
        {[&] { return t.Lock(true); }, {"modem.set_carrier(2210)", "main.set_lock(true)"}, true},
        {[&] { return t.Rx(1800); }, {"modem.set_carrier(1800)"}, true},
        {[&] { return t.Tx(2210); }, {}, true},
        // Tx Lock off: the transmit tones join the receive ones first, then the lock goes.
        {[&] { return t.Tx(1800); },
         {"main.set_lock(false)", "modem.set_carrier(1800)", "main.set_lock(true)"},
         true},
        {[&] { return t.Lock(false); }, {"main.set_lock(false)"}, false},
        // A click with Control held: the receive carrier moves, the transmit one is held.
        {[&] { return t.Rx(1500); }, {"modem.set_carrier(1500)"}, false},
        {[&] { return t.Tx(1800); },
         {"modem.set_carrier(1800)", "main.set_lock(true)", "modem.set_carrier(1500)"},
         true},
        // An ordinary click afterwards: both together again, unlocked.
        {[&] { return t.Rx(1600); }, {"modem.set_carrier(1600)"}, true},
        {[&] { return t.Tx(1600); }, {"main.set_lock(false)"}, false},
        // Receive moved back onto a held transmit carrier: the lock is no longer needed.
        {[&] { return t.Tx(1700); },
         {"modem.set_carrier(1700)", "main.set_lock(true)", "modem.set_carrier(1600)"},
         true},
        {[&] { return t.Rx(1700); }, {"modem.set_carrier(1700)", "main.set_lock(false)"}, false},
    };
    int n = 0;
    for (const Step &s : steps) {
        EXPECT_EQ(TuningCalls(s.op()), s.calls) << "step " << n;
        EXPECT_EQ(t.Locked(), s.locked) << "step " << n;
        ++n;
    }
}

TEST(FldigiTuning, SetUpAgainAfterARestart) {
    FldigiTuning t;
    EXPECT_TRUE(t.Again("BPSK31").empty()); // nothing set yet: nothing to repeat
    t.Mode("RTTY");
    t.Rx(2210);
    t.Reverse(true);
    EXPECT_EQ(TuningCalls(t.Again("BPSK31")),
              QStringList({"modem.set_by_name(RTTY)", "main.set_lock(false)", "modem.set_carrier(2210)",
                           "main.set_reverse(true)"}));
    // Same mode (case aside): not set again, so a transmission under way goes on.
    EXPECT_EQ(TuningCalls(t.Again("rtty")),
              QStringList({"main.set_lock(false)", "modem.set_carrier(2210)", "main.set_reverse(true)"}));
    // Locked apart: whatever fldigi holds, unlocked, placed, locked, receive set back.
    t.Lock(true);
    t.Rx(1800);
    EXPECT_EQ(TuningCalls(t.Again("")),
              QStringList({"modem.set_by_name(RTTY)", "main.set_lock(false)", "modem.set_carrier(2210)",
                           "main.set_lock(true)", "modem.set_carrier(1800)", "main.set_reverse(true)"}));
    // A carrier read from fldigi is what comes back.
    FldigiTuning r;
    r.Mode("RTTY");
    r.Read(1585);
    EXPECT_EQ(TuningCalls(r.Again("RTTY")), QStringList({"main.set_lock(false)", "modem.set_carrier(1585)"}));
}

// Another family of tones (RTTY to PSK) starts with the transmit carrier on the receive one.
TEST(FldigiTuning, ModeFamilyStartsTransmitAnew) {
    FldigiTuning t;
    t.Mode("RTTY");
    t.Rx(2210);
    t.Tx(2125);
    EXPECT_EQ(t.TxCarrier(), 2125);
    t.Mode("BPSK31");
    EXPECT_EQ(t.TxCarrier(), 2210);
    t.Rx(1000);
    t.Tx(1000);
    t.Mode("QPSK63");
    EXPECT_EQ(t.TxCarrier(), 1000);
    EXPECT_TRUE(FldigiTuning::IsPsk("qpsk125"));
    EXPECT_FALSE(FldigiTuning::IsPsk("FELDHELL"));
}
