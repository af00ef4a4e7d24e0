#pragma once
// The microHAM keyer driver: one object that speaks the router's frame
// protocol on the router port. It sends radio CAT, WinKeyer, FSK, PTT and
// control bytes (each value as its own write), takes the received bytes
// apart by channel, joins radio replies by the radio's framing (a reply
// split over several reads is joined; a partial reply that stops coming is
// dropped after kPartialReplyMs), identifies the router and loads its
// settings image, and paces FSK RTTY text itself with PTT around it.
// What it needs of the main window comes through its hooks; pauses are steps
// on the clock, never waits.

#include "tarvik/rig/Clock.h"
#include "tarvik/rig/MicroKeyerSettings.h"
#include "tarvik/rig/Port.h"
#include "tarvik/rig/PortSettings.h"
#include "tarvik/rig/Router.h"
#include "tarvik/rig/StepRunner.h"
#include "tarvik/rig/WinKeyer.h"
#include "tarvik/rig/protocol/ReplyFramer.h"
#include "tarvik/rig/protocol/RouterControl.h"
#include "tarvik/rig/protocol/RouterFrames.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace microHAM {

struct DriverHooks {
    std::function<TRCVR::Router::Flags()> flags;             // the routing flags in force
    std::function<int()> trxType;                            // the radio type the replies are framed by
    std::function<void(int)> setTrxType;                     // the radio type from the rig settings
    std::function<void()> startRadio;                        // the radio's start-up commands
    std::function<void(const QByteArray &)> radioReply;      // one complete radio reply
    std::function<void(const QByteArray &)> keyerBytes;      // bytes of the router's WinKeyer
    std::function<TRCVR::WinKeyer::KeyerSetup()> keyerSetup; // mode register, pot range, weighting
    std::function<void()> keyerOpening;          // the keyer is opened: its next byte is its version
    std::function<void(bool)> keyed;             // the transmitter keyed (true) or unkeyed
    std::function<void(char)> fskSent;           // a character of RTTY text went to the router
    std::function<bool()> txReverse;             // RTTY transmit reverse in force
    std::function<void(const QString &)> notice; // a problem the operator is told once
};

// Everything the driver keeps between calls.
struct DriverState {
    TRCVR::RouterFrames::DemuxState demux;
    TRCVR::RouterControl::Parser control;
    qint64 controlAtMs = 0; // last control byte of a message in progress
    int ProductType = 0;    // product code of the router's last product reply; 0 none
    SettingsImage Xinit;    // the router's settings image
    TRCVR::ReplyFramer radio;
    qint64 radioAtMs = 0; // last radio byte of a reply in progress

    // FSK RTTY.
    enum class Fsk { Idle, Keying, Sending, Ending };
    Fsk fsk = Fsk::Idle;
    QByteArray RTTYtoSend; // text waiting for the feeder
    bool RXtoGo = false;   // back to receive once the text has gone
    bool keyboardMode = false;
    bool keyed = false;
    qint64 idleSinceMs = -1; // keyboard mode: first idle LTRS since the last text

    qint64 bytesOut = 0; // bytes the driver has written to the port
};

class Driver {
public:
    static constexpr int kPartialReplyMs = 1000;
    static constexpr int kKeyerOpenMs = 400;
    static constexpr int kFskFunctionWaitMs = 150;
    static constexpr int kPttSettleMs = 50;
    static constexpr int kFskStepMs = 170;
    static constexpr int kFskTailMs = 200;
    static constexpr int kApplyWaitMs = 150;
    static constexpr int kDefaultWaitMs = 500;
    static constexpr int kDisplayLineWaitMs = 200;
    // Keyboard mode idles with LTRS at most this long without new text.
    static constexpr int kKeyboardIdleLimitMs = 120000;

    Driver(std::unique_ptr<TRCVR::Port> port, std::function<TRCVR::Clock &()> clock);
    ~Driver();
    Driver(const Driver &) = delete;
    Driver &operator=(const Driver &) = delete;

    DriverHooks hooks;
    const DriverState &State() const { return state_; }
    TRCVR::Port &port() { return *port_; }

    // Received bytes, in any split.
    void GetData(const QByteArray &bytes);

    // One control byte; a whole message (one write per byte).
    void SendControl(quint8 value, bool data);
    void SendMessage(const std::vector<QByteArray> &writes);

    // Radio CAT.
    void SendTRX(const QByteArray &text);
    void InitTRX(const TRCVR::RigPortSettings &s);
    // The radio's partial reply is dropped (before a Yaesu status poll).
    void ResetRadio();

    // WinKeyer.
    void SendCW(const QByteArray &bytes);
    void InitCW();

    // Channel functions for the modes.
    void InitFSK();
    void InitAFSK();
    void InitPSK();
    void InitVoice();

    // FSK RTTY (see MicroHam.h).
    void SendFSK(const QByteArray &text);
    void FSKTransmit();
    void FSKReceive();
    void FSKAbort();
    void SetFSKKeyboardMode(bool on);
    bool FSKKeyed() const { return state_.keyed; }
    // Writes one character's FSK codes now; the feeder's wait for it, nothing
    // for a character without a code.
    std::optional<int> SendRTTY(char c);
    void PTTon();
    void PTToff();
    void SetRevers(bool reverse);

    // The settings image as current settings or as the stored default, then
    // (microKeyer II) the two display lines; the driver's image becomes it.
    void SendSettings(const SettingsImage &image, bool storeDefault, const QString &upper,
                      const QString &lower);

    // Set-ups under way and the FSK feeder end; the transmitter is unkeyed.
    void Reset();

private:
    void Write(const QByteArray &bytes);
    void Analyse(const std::vector<quint8> &message);
    void HandleRadio(const QByteArray &bytes);
    TRCVR::Router::Flags Flags() const;
    void ScheduleFsk(int ms);
    void FskTick();
    // The first queued character to the router (fskSent told), period set to its wait when it
    // has codes; false with nothing queued.
    bool SendQueued(int &period);
    void EndFsk();

    std::unique_ptr<TRCVR::Port> port_;
    std::function<TRCVR::Clock &()> clock_;
    DriverState state_;
    TRCVR::StepRunner steps_;
    std::shared_ptr<char> fskToken_ = std::make_shared<char>();
    TRCVR::RouterFrames::Received received_;
};

} // namespace microHAM
