/*
 * Keeps the logger's wanted mode, carriers, Tx Lock and reverse setting, and turns each change
 * into the fldigi calls that bring it about. LockWanted decides whether the transmit lock is
 * needed, and PlaceTx builds the sequence that puts it on. locked_ and lockedTx_ follow the calls
 * returned here, not an answer from fldigi, so callers must send every returned list completely
 * and in order.
 */
#include "tarvik/digital/FldigiTuning.h"

namespace tarvik::digital {

namespace {
RpcCall SetLock(bool on) {
    return {QStringLiteral("main.set_lock"), {on}};
}
RpcCall SetCarrier(int hz) {
    return {QStringLiteral("modem.set_carrier"), {hz}};
}
} // namespace

bool FldigiTuning::LockWanted() const {
    return lock_ || (tx_ >= 0 && rx_ >= 0 && tx_ != rx_);
}

// Unlocked, fldigi's transmit carrier follows the receive one: the transmit carrier is
// set as receive carrier, locked, and the receive carrier set back.
void FldigiTuning::PlaceTx(std::vector<RpcCall> &calls) {
    // A held lock would keep the old transmit carrier, so it comes off first. With rx_ 1000, tx_
    // 1500 and a lock held, the calls are: unlock, carrier 1500, lock, carrier 1000.
    if (locked_)
        calls.push_back(SetLock(false));
    const int tx = TxCarrier();
    if (tx >= 0)
        calls.push_back(SetCarrier(tx));
    calls.push_back(SetLock(true));
    if (rx_ >= 0 && rx_ != tx)
        calls.push_back(SetCarrier(rx_));
    locked_ = true;
    lockedTx_ = tx;
    tx_ = tx; // what the lock holds
}

bool FldigiTuning::IsPsk(const QString &mode) {
    return mode.contains(QLatin1String("PSK"), Qt::CaseInsensitive);
}

std::vector<RpcCall> FldigiTuning::Mode(const QString &name) {
    if (name.isEmpty())
        return {};
    // Only tx_ is forgotten; locked_ stays set, so the next Rx releases the lock unless Tx Lock is
    // on.
    if (IsPsk(name) != IsPsk(mode_) || mode_.isEmpty())
        tx_ = -1; // another family of tones: the transmit carrier is set anew
    mode_ = name;
    return {{QStringLiteral("modem.set_by_name"), {name}}};
}

std::vector<RpcCall> FldigiTuning::Rx(int hz) {
    rx_ = hz;
    std::vector<RpcCall> calls{SetCarrier(hz)};
    if (locked_ && !LockWanted()) {
        calls.push_back(SetLock(false)); // the transmit carrier joins the receive one
        locked_ = false;
    }
    return calls;
}

std::vector<RpcCall> FldigiTuning::Tx(int hz) {
    tx_ = hz;
    std::vector<RpcCall> calls;
    if (!LockWanted()) {
        if (locked_)
            calls.push_back(SetLock(false));
        locked_ = false;
    } else if (!locked_ || lockedTx_ != TxCarrier()) {
        // Reached only when the lock is off or holds another carrier; repeating Tx with the
        // carrier already held sends nothing.
        PlaceTx(calls);
    }
    return calls;
}

std::vector<RpcCall> FldigiTuning::Lock(bool on) {
    lock_ = on;
    // Lets Again send the unlock even while no receive carrier is known.
    lockTold_ = true;
    std::vector<RpcCall> calls;
    if (LockWanted()) {
        PlaceTx(calls);
    } else {
        calls.push_back(SetLock(false));
        locked_ = false;
    }
    return calls;
}

std::vector<RpcCall> FldigiTuning::Reverse(bool on) {
    reverse_ = on;
    return {{QStringLiteral("main.set_reverse"), {on}}};
}

std::vector<RpcCall> FldigiTuning::Again(const QString &reportedMode) {
    std::vector<RpcCall> calls;
    if (!mode_.isEmpty() && reportedMode.compare(mode_, Qt::CaseInsensitive) != 0)
        calls.push_back({QStringLiteral("modem.set_by_name"), {mode_}});
    if (LockWanted()) {
        locked_ = true; // whatever fldigi holds now: unlocked first
        PlaceTx(calls);
    } else {
        if (lockTold_ || rx_ >= 0)
            calls.push_back(SetLock(false));
        locked_ = false;
        if (rx_ >= 0)
            calls.push_back(SetCarrier(rx_));
    }
    if (reverse_)
        calls.push_back({QStringLiteral("main.set_reverse"), {*reverse_}});
    return calls;
}

} // namespace tarvik::digital
