#pragma once
// The modem bridge for fldigi over its XML-RPC interface (HTTP on 127.0.0.1, port
// 7362 by default). Calls go out one at a time in the order made, each on its own
// connection with a time-out; a reply is read up to 1 MB and values nested up to 64
// deep: anything past that (or not HTTP), and a reply longer than any modem's answer (64 KB),
// counts as a modem that does not answer. A modem
// that does not answer is said once through `Status`, with what it sends when it sends
// something, and again once it answers; its waiting calls get empty results. After a silence fldigi may have
// started afresh, so before any other call goes out it is asked for its mode and given the mode, carriers,
// lock and reverse switch the logger had set. A stop (flush, abort, receive) that did not reach it comes
// first of all: it is brought to receive before it is asked anything. Operations fldigi has no counterpart
// for do nothing (results: empty text). Spectrum lines come from a SpectrumSource when set. The
// text fldigi received and sent comes as bytes: read as UTF-8 where it is valid (fw::PeerTextStream),
// a character cut between two polls given out whole with the next. fldigi hands each character
// over once, to the poll that asks first: a poll for it (received text or echo) that is not
// answered in time counts as silence as any call does, but its answer is still read when it
// comes (within kLateMs) and given to its caller, so that no text is lost. A modem may answer
// side by side (a later poll before a late one): each stream's answers are given out in the
// order their polls were asked, so text shows in the order it was handed over and a character
// cut between a late answer and a later one is whole.
//
// Given out in turn, what can go wrong:
// - a poll that never gets its result would hold back every later one: each poll gets one,
//   its answer, empty text when it was dropped unsent or given up (kLateMs), or when the bridge
//   goes;
// - a late poll given up may have cost text (or fldigi started afresh): the character it may
//   have cut is dropped there, in turn, never one carried on from before;
// - the text of polls still under way when the received text is flushed goes with the flush;
// - a silence with no poll under way leaves a cut character waiting: it is taken as Latin-1
//   once it has waited kHeldMs (fw::PeerTextStream).

#include "tarvik/digital/FldigiTuning.h"
#include "tarvik/digital/ModemBridge.h"

#include "framework/core/PeerText.h"

#include <QObject>
#include <QString>
#include <QVariantList>

#include <deque>
#include <memory>
#include <vector>

class QTcpSocket;
class QTimer;

namespace tarvik::digital {

class FldigiBridge : public QObject, public ModemBridge {
    Q_OBJECT
public:
    static constexpr int kLateMs = 60000;
    explicit FldigiBridge(QString host = QStringLiteral("127.0.0.1"), int port = 7362,
                          QObject *parent = nullptr);
    ~FldigiBridge() override;

    void SetEndpoint(const QString &host, int port);
    void SetTimeoutMs(int ms) { timeoutMs_ = ms; }
    void SetLateMs(int ms) { lateMs_ = ms; }
    void SetSpectrumSource(SpectrumSource *source) { spectrum_ = source; }
    // The clock (ms, steady) that times how long a character cut between two answers waits.
    void SetTextClock(const std::function<qint64()> &clock) {
        rxText_.stream = fw::PeerTextStream(clock);
        txText_.stream = fw::PeerTextStream(clock);
    }
    // "the modem does not answer" / "the modem answers again"
    std::function<void(const QString &message)> Status;
    bool Answering() const { return answering_; }
    const FldigiTuning &Tuning() const { return tuning_; }

    void InitCocoaModem(const QString &mode) override;
    void GetScriptVersion(TextDone done) override;
    void GetcMVersion(TextDone done) override;
    void PollTextCocoa(const QString &mode, TextDone done) override;
    void ReadEcho(const QString &mode, TextDone done) override;
    void SendTextCocoa(const QString &mode, const QString &text) override;
    void SendTextCocoaWithoutTX(const QString &mode, const QString &text) override;
    void FlushCocoa(const QString &mode) override;
    void FlushRxBuffer(const QString &mode = {}) override;
    void TXCocoa(const QString &mode) override;
    void RXCocoa(const QString &mode) override;
    void SetReversCocoa(const QString &mode, bool rxReverse, bool txReverse) override;
    void SetTonesCocoModem(const QString &pair) override;
    void SetRxTones(double mark, double space) override;
    void SetTxTones(double mark, double space) override;
    void SetBPSKRxTones(double hz) override;
    void SetBPSKTxTones(double hz) override;
    void SetPSKMode(const QString &submode) override;
    void SetTxLock(bool on) override;
    void ReadRxMark(TextDone done) override;
    void ReadRxSpace(TextDone done) override;
    void ReadTxMark(TextDone done) override;
    void ReadTxSpace(TextDone done) override;
    void GetSpectrum(const QString &mode, LineDone done) override;
    void GetNextSpectrum(const QString &mode, TextDone done) override;
    void SetReplayTime(const QString &mode, double seconds) override;
    void ShowMainWindow(bool on) override;
    void ShowControlWindow(const QString &mode, bool on) override;
    void ShowConfigPanel(const QString &mode) override;
    void ShowSpectrum() override;
    int Pending() const override { return static_cast<int>(queue_.size()) + (current_ ? 1 : 0); }

    // fldigi's name of a logger mode ("RTTY", "WIDERTTY", "BPSK", "HELL"); empty for others.
    static QString FldigiMode(const QString &mode);
    // fldigi's RTTY carrier (centre) for a mark/space pair.
    static int Carrier(double mark, double space);

private:
    // The text polls of one stream (received text, echo) waiting for their turn, oldest first.
    struct TextTurn {
        struct Slot {
            TextDone done;
            bool came = false;
            bool flushed = false; // the received text was flushed while it waited
            bool lost = false;    // asked and never answered
            QVariant value;
            bool ok = false;
        };
        fw::PeerTextStream stream;
        std::deque<Slot> waiting;
        quint64 first = 0; // the number of waiting.front()
    };
    struct Pending_ {
        QString method;
        QVariantList params;
        std::function<void(const QVariant &value, bool ok)> done;
        bool setUp = false;       // sent by the bridge after a silence: no caller waits for it
        TextTurn *turn = nullptr; // a text poll: its result goes to its turn
        quint64 turnId = 0;
    };
    void Poll(const QString &method, TextTurn &turn, TextDone done);
    // A text poll's result; lost: it went out and no answer came.
    static void Came(TextTurn &turn, quint64 id, const QVariant &value, bool ok, bool lost);
    void Enqueue(const QString &method, QVariantList params = {},
                 std::function<void(const QVariant &, bool)> done = nullptr);
    void Enqueue(const std::vector<RpcCall> &calls);
    void SendNext();
    void Read();
    // Why a call had no answer: none came (refused, cut off, timed out), or what came is no
    // answer (past the size or depth limit, not HTTP).
    enum class Silence { None, NoReply, TooLarge, TooDeep, NotHttp };
    // why None: an HTTP reply within the limits came (an error page or a fault included);
    // value/ok: the result.
    void Finish(Silence why, const QVariant &value, bool ok);
    void Answered(Silence why);
    void Report(Silence why);
    void DropWaiting();
    // A call that did not reach fldigi: a stop among them is owed until an abort reaches it.
    void Lost(const Pending_ &call);
    void ReadCarrier(int offset, TextDone done);
    // A text poll whose answer is still waited for after its time-out.
    struct Late_ {
        QTcpSocket *socket = nullptr;
        QByteArray in;
        TextTurn *turn = nullptr;
        quint64 turnId = 0;
    };
    void KeepLate();
    void ReadLate(QTcpSocket *socket);
    void DropLate(QTcpSocket *socket, const QVariant &value = {}, bool ok = false, bool lost = true);
    bool TonesFor(bool psk) const;

    QString host_;
    int port_;
    int timeoutMs_ = 1500;
    int lateMs_ = kLateMs;
    bool answering_ = true;
    Silence silence_ = Silence::None; // what was said of the modem's silence
    bool finishing_ = false;
    bool stopOwed_ = false;
    SpectrumSource *spectrum_ = nullptr;
    QTimer *timer_;
    std::deque<Pending_> queue_;
    std::unique_ptr<Pending_> current_;
    QTcpSocket *socket_ = nullptr;
    QByteArray in_;
    FldigiTuning tuning_;
    TextTurn rxText_, txText_; // what fldigi received and sent, as text
    std::vector<Late_> late_;
};

} // namespace tarvik::digital
