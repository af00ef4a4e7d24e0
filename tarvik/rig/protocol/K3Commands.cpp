/*
 * Composes the command strings behind the K3 panel's controls and checks what the user types
 * there. The functions hold no state: what the radio last reported, such as a pressed button or a
 * VFO frequency, comes in as an argument, and the caller sends the result. Commands for VFO B use
 * either a "$" form or a pair of SWT11 taps around a command that has none here. MakeMemory joins
 * the same building blocks into one recall string, using ModeDigit and SubModeDigit to turn panel
 * texts back into the radio's digits.
 */
#include "tarvik/rig/protocol/K3Commands.h"

#include "tarvik/rig/protocol/Frequency.h"

#include <algorithm>
#include <cmath>

namespace TRCVR::K3Cmd {

namespace {

QByteArray TwoDigits(int n) {
    return QByteArray::number(n).rightJustified(2, '0');
}

QByteArray Padded(qint64 v, int width) {
    // Negative values become 0, and right() keeps the field width fixed by dropping leading
    // digits: 270 in width 4 gives "0270", 12345 gives "2345".
    return QByteArray::number(std::max<qint64>(v, 0)).rightJustified(width, '0').right(width);
}

bool Same(const QString &a, const char *b) {
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// kHz to the nearest tenth with a point: "14025.0".
// No frequency gives ".0", as the "#.0" format does.
QString TenthKHz(qint64 hz) {
    if (hz <= 0)
        return QStringLiteral(".0");
    return QString::number(static_cast<double>(hz) / 1000.0, 'f', 1);
}

} // namespace

std::vector<Query> StartUpQueries() {
    // Opens menu item 32, reads its parameter and leaves the menu again. The MP reply does not
    // name its item, so the 32 beside the command is what tells whose value arrived.
    return {{"MN032;MP;MN255;", 32, 115},
            {"OM;", 0, 15},
            {"FB;", 0, 15},
            {"PC;", 0, 15},
            {"MG;", 0, 15},
            {"CP;", 0, 30},
            {"RA;", 0, 15},
            {"PA;", 0, 15},
            {"RA$;", 0, 15},
            {"PA$;", 0, 15},
            {"RVM;RVD;RVF;", 0, 50},
            {"MN058;MP;MN255;", 58, 15},
            {"KS;", 0, 15}};
}

std::vector<Query> PollQueries() {
    std::vector<Query> out;
    for (const char *c :
         {"IF;", "MD$;", "LK;", "LK$;", "FW$;", "FW;", "IS;", "IC;", "ML;", "RT;", "XT;", "RO;"})
        out.push_back({c, 0, 5});
    // Nothing follows the last query, so it needs no pause; the run of twelve then waits 55 ms in
    // all.
    out.back().pauseMs = 0;
    return out;
}

std::vector<Query> AisB() {
    // The closing FB; has no value and so reads back the frequency VFO B ended up with.
    return {{"SWT13;", 0, 100}, {"SWT13;", 0, 0}, {"FB;", 0, 0}};
}

// The lock buttons name their target state and ignore `pressed`. The toggles send the opposite of
// the reported state, so a stale `pressed` repeats the present state instead of changing it.
QByteArray ButtonCommand(Button b, bool pressed) {
    switch (b) {
    case Button::LockA:
        return "LK1;";
    case Button::UnlockA:
        return "LK0;";
    case Button::LockB:
        return "LK$1;";
    case Button::UnlockB:
        return "LK$0;";
    case Button::PreampA:
        return pressed ? "PA0;" : "PA1;";
    case Button::AttenuatorA:
        return pressed ? "RA00;" : "RA01;";
    case Button::PreampB:
        return pressed ? "PA$0;" : "PA$1;";
    case Button::AttenuatorB:
        return pressed ? "RA$00;" : "RA$01;";
    case Button::Link:
        return pressed ? "LN0;" : "LN1;";
    case Button::Split:
        return pressed ? "FR0;" : "FT1;";
    case Button::Sub:
        return pressed ? "SB0;" : "SB1;";
    case Button::Diversity:
        return pressed ? "DV0;" : "DV1;";
    case Button::AB:
        return "SWT11;";
    }
    return {};
}

QStringList SoundRoutingItems() {
    return {QStringLiteral("Select Stereo"),       QStringLiteral("Main LR"),
            QStringLiteral("Main L, Sub R      "), QStringLiteral("Main LR, Sub R   "),
            QStringLiteral("Main LR, Sub L    "),  QStringLiteral("Sub LR"),
            QStringLiteral("Main L, Sub LR"),      QStringLiteral("Main R, Sub LR"),
            QStringLiteral("Main LR, Sub LR")};
}

std::optional<QByteArray> SoundRouting(int item) {
    // The index is the popup item, so this order must match SoundRoutingItems. Item 0 is the
    // heading and has no command.
    static const char *const kCommands[9] = {nullptr,  "!bec3;", "!bed1;", "!bed3;", "!becb;",
                                             "!bed8;", "!bed9;", "!beda;", "!bedb;"};
    if (item < 1 || item > 8)
        return std::nullopt;
    return QByteArray(kCommands[item]);
}

const BandSpots &Spots(int button) {
    static const BandSpots kSpots[kBandButtons] = {
        {"160m", 1820, 1830, 1840, "LSB"},   {"80m", 3500, 3580, 3800, "LSB"},
        {"60m", 5325, 5400, 5400, "LSB"},    {"40m", 7000, 7030, 7050, "LSB"},
        {"30m", 10102, 10135, 10120, "CW"},  {"20m", 14000, 14080, 14200, "USB"},
        {"17m", 18068, 18095, 18140, "USB"}, {"15m", 21000, 21080, 21300, "USB"},
        {"12m", 24890, 24910, 24940, "USB"}, {"10m", 28000, 28080, 28500, "USB"},
        {"6m", 50080, 50600, 50110, "USB"}};
    // A button out of range is clamped, not refused: the -1 of BandButtonOf would give the 160 m
    // spots, so callers have to test for it first.
    return kSpots[std::clamp(button, 0, kBandButtons - 1)];
}

QByteArray BandCommand(int button, bool longPush) {
    const QByteArray bn = "BN" + TwoDigits(button) + ';';
    // BN is sent between two SWT11 taps, the second undoing the first, so that the band lands on
    // VFO B: button 3 gives "SWT11;BN03;SWT11;".
    return longPush ? "SWT11;" + bn + "SWT11;" : bn;
}

int BandButtonOf(int bandIndex) {
    if (bandIndex == 1)
        return 0;
    if (bandIndex == 2)
        return 1;
    // Index 3 belongs to button 3 (40 m), so button 2 (60 m) is never returned.
    return bandIndex >= 3 && bandIndex <= 10 ? bandIndex : -1;
}

QByteArray ModeCommand(ModeButton b, bool longPush, double vfoKHz) {
    const QByteArray md = longPush ? "MD$" : "MD";
    switch (b) {
    case ModeButton::CW:
        return md + "3;";
    case ModeButton::AFSK:
        // MD$ reaches VFO B directly, but the sub-mode command DT is sent without a "$" and so
        // needs the SWT11 pair around it.
        return longPush ? "MD$6;SWT11;DT1;SWT11;" : "MD6;DT1;";
    case ModeButton::FSK:
        return longPush ? "MD$6;SWT11;DT2;SWT11;" : "MD6;DT2;";
    case ModeButton::SSB:
        // Exactly 10000 kHz already counts as USB.
        return md + (vfoKHz < 10000 ? "1;" : "2;");
    }
    return {};
}

std::optional<QByteArray> SetModeCommand(const QString &mode, qint32 rttyTrxMode) {
    struct Row {
        const char *name;
        const char *suffix;
    };
    static const Row kRows[] = {{"CW", "3;"}, {"LSB", "1;"},  {"USB", "2;"},  {"PSK", "6;DT0;"}, {"FM", "4;"},
                                {"AM", "5;"}, {"Data", "6;"}, {"CW-R", "7;"}, {"Data-R", "9;"}};
    if (Same(mode, "RTTY")) {
        // Indexed by rttyTrxMode: 0 is data with sub-mode FSK D, 1 data with AFSK A, 2 reversed
        // data with AFSK A.
        static const char *const kRtty[3] = {"6;DT2;", "6;DT1;", "9;DT1;"};
        if (rttyTrxMode < 0 || rttyTrxMode > 2)
            return std::nullopt;
        return QByteArray("MD") + kRtty[rttyTrxMode];
    }
    for (const Row &r : kRows)
        if (Same(mode, r.name))
            return QByteArray("MD") + r.suffix;
    return std::nullopt;
}

QByteArray MemoryCommand(int n, bool longPush) {
    static const char *const kSwitch[4] = {"21", "31", "35", "39"};
    // Numbers outside 1 to 4 fall to the nearest memory, so 0 acts as memory 1 (switch 21).
    const QByteArray sw = kSwitch[std::clamp(n, 1, 4) - 1];
    // The trailing IC; asks for the icon flags, from which K3Panel reads the playing state and the
    // bank.
    return (longPush ? "SWH" : "SWT") + sw + ";IC;";
}

std::optional<QByteArray> BankCommand(bool alreadyCurrent) {
    if (alreadyCurrent)
        return std::nullopt;
    return QByteArray("SWH37;IC;");
}

QByteArray AbortCommand() {
    return "RX;IC;";
}

QByteArray MenuItemCommand(qint32 item) {
    return "MN" + Padded(item, 3) + ';';
}

QByteArray ExitMenuCommand() {
    return "MP;MN255;";
}

TypedFrequency ParseTypedFrequency(const QString &text, bool commaIsPoint) {
    QString t = text.trimmed();
    if (commaIsPoint)
        t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double kHz = t.toDouble(&ok);
    TypedFrequency out;
    if (t.isEmpty() || !ok || !std::isfinite(kHz)) {
        out.message = QStringLiteral("\"%1\" is not a frequency in kHz.").arg(text.trimmed());
        return out;
    }
    // Both limits are themselves allowed.
    if (kHz < kMinKHz || kHz > kMaxKHz) {
        out.message = QStringLiteral("%1 kHz is outside the K3's range (%2 to %3 kHz).")
                          .arg(t)
                          .arg(kMinKHz, 0, 'f', 0)
                          .arg(kMaxKHz, 0, 'f', 0);
        return out;
    }
    out.kHz = kHz;
    return out;
}

qint32 ModeDigit(const QString &text) {
    struct Row {
        const char *name;
        qint32 digit;
    };
    static const Row kRows[] = {{"LSB", 1}, {"USB", 2},  {"CW", 3},   {"FM", 4},
                                {"AM", 5},  {"Data", 6}, {"CW-R", 7}, {"Data-R", 9}};
    for (const Row &r : kRows)
        if (Same(text, r.name))
            return r.digit;
    return -1;
}

qint32 SubModeDigit(const QString &text) {
    // The position is the sub-mode digit. Same ignores case, so "Data A" from K3::SubModeText
    // matches "DATA A".
    static const char *const kNames[4] = {"DATA A", "AFSK A", "FSK D", "PSK D"};
    for (int i = 0; i < 4; ++i)
        if (Same(text, kNames[i]))
            return i;
    return -1;
}

double LeadingNumber(const QString &text) {
    const auto hz = KHzTextToHz(text);
    // A cell without a readable number sorts as 0, ahead of the real frequencies.
    return hz ? HzToKHz(*hz) : 0.0;
}

// Builds the list texts and the recall string side by side. The mode goes out before its data
// sub-mode, and the split, sub receiver and diversity switches come last, after both VFOs are set.
// An unknown mode text adds no MD command, so recall then leaves the mode as it is.
Memory MakeMemory(const MemoryInputs &in, bool quick) {
    Memory m;
    QByteArray r = "FA" + Padded(in.hzA, 11) + ';';
    m.vfoA = TenthKHz(in.hzA);
    const qint32 mode = ModeDigit(in.modeA);
    if (mode >= 0)
        r += "MD" + QByteArray::number(mode) + ';';
    if (mode == 6 || mode == 9) {
        // A data memory is listed by its sub-mode, for example "AFSK A", as "Data" alone would not
        // tell such memories apart.
        m.mode = in.subDataA;
        if (const qint32 sub = SubModeDigit(in.subDataA); sub >= 0)
            r += "DT" + QByteArray::number(sub) + ';';
    } else {
        m.mode = in.modeA;
    }
    if (quick) {
        r += in.lockA ? "LK1;" : "LK0;";
        // BW counts in tens of Hz, so 2700 Hz is sent as "BW0270;" and a remainder below 10 Hz is
        // dropped.
        r += "BW" + Padded(in.filterAHz / 10, 4) + ';';
        r += "IS " + Padded(in.centerAHz, 4) + ';';
        // VFO B matters with the sub receiver as well as in split, so either brings its settings
        // in. The list shows its frequency only for split.
        if (in.split || in.sub) {
            r += "FB" + Padded(in.hzB, 11) + ';';
            if (in.split)
                m.vfoB = TenthKHz(in.hzB);
            if (const qint32 modeB = ModeDigit(in.modeB); modeB >= 0)
                r += "MD$" + QByteArray::number(modeB) + ';';
            r += in.lockB ? "LK$1;" : "LK$0;";
            r += "BW$" + Padded(in.filterBHz / 10, 4) + ';';
        }
        // Sent in both states, so that recall also ends a split, sub receiver or diversity setting
        // left on before.
        r += in.split ? "FT1;" : "FR0;";
        r += in.sub ? "SB1;" : "SB0;";
        r += in.diversity ? "DV1;" : "DV0;";
    }
    m.recall = QString::fromLatin1(r);
    return m;
}

} // namespace TRCVR::K3Cmd
