#pragma once
// What the logger has set in fldigi, kept so that fldigi can be set up again after it
// restarts, and the calls that move its carriers. fldigi transmits on its receive
// carrier unless its transmit lock holds an earlier one; the lock is put on while the
// logger's Tx Lock is on or while its transmit carrier differs from the receive one.
// Pure: every operation returns the calls to send, in order.

#include <QString>
#include <QVariantList>

#include <optional>
#include <vector>

namespace tarvik::digital {

struct RpcCall {
    QString method;
    QVariantList params;
    bool operator==(const RpcCall &o) const { return method == o.method && params == o.params; }
};

class FldigiTuning {
public:
    // fldigi's modem name put in force ("RTTY", "BPSK31", "QPSK63", "FELDHELL").
    std::vector<RpcCall> Mode(const QString &name);
    // Receive and transmit carriers in Hz.
    std::vector<RpcCall> Rx(int hz);
    std::vector<RpcCall> Tx(int hz);
    // The logger's Tx Lock.
    std::vector<RpcCall> Lock(bool on);
    std::vector<RpcCall> Reverse(bool on);
    // The receive carrier as fldigi reported it.
    void Read(int hz) { rx_ = hz; }

    // fldigi answers again after a silence (it may have started afresh in its own saved
    // mode): every setting known is sent again, the mode only when `reportedMode`, fldigi's
    // current modem name, differs from it (so a transmission under way is not cut).
    std::vector<RpcCall> Again(const QString &reportedMode);

    QString ModeName() const { return mode_; }
    // fldigi's PSK modes ("BPSK31" ... "QPSK125") have their own tones.
    static bool IsPsk(const QString &mode);
    int RxCarrier() const { return rx_; }
    int TxCarrier() const { return tx_ >= 0 ? tx_ : rx_; }
    bool Locked() const { return locked_; } // fldigi's transmit lock as last set

private:
    bool LockWanted() const;
    void PlaceTx(std::vector<RpcCall> &calls);

    QString mode_;
    int rx_ = -1, tx_ = -1; // -1: not known
    bool lock_ = false, lockTold_ = false;
    std::optional<bool> reverse_;
    bool locked_ = false;
    int lockedTx_ = -1;
};

} // namespace tarvik::digital
