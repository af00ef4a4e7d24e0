/*
 * Decodes the K3 replies that matter to the panel alone and words them for display. Parse picks a
 * decoder by prefix, and each decoder fills a K3PanelReply that Panel wraps into a RigReport. An
 * empty result means a malformed reply, while a complete reply that nothing here claims comes back
 * as Other. The last three functions work on decoded values: MenuParameterText needs the menu
 * number of the query as well, and SubModeOf reads a reply that Parse has produced.
 */
#include "tarvik/rig/protocol/K3Panel.h"

#include "tarvik/rig/protocol/Frequency.h"
#include "tarvik/rig/protocol/TextReply.h"

#include <QStringList>

namespace TRCVR::K3Panel {

namespace {

using Kind = K3PanelReply::Kind;
constexpr qint32 kType = 12;

// "#,###": whole number with thousands grouped.
QString Grouped(qint64 v) {
    QString digits = QString::number(v < 0 ? -v : v);
    // Works from the right so that earlier insertions do not shift later positions: 1234567 gets a
    // comma at 4, then at 1, giving "1,234,567". The sign is kept out of the count and put back at
    // the end.
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, QLatin1Char(','));
    return v < 0 ? QLatin1Char('-') + digits : digits;
}

RigReport Panel(K3PanelReply p) {
    RigReport r = Text::Report(ReplyKind::Panel, kType);
    r.panel = std::move(p);
    return r;
}

RigReport Switch(Kind kind, bool on) {
    K3PanelReply p;
    p.kind = kind;
    p.on = on;
    return Panel(std::move(p));
}

// An unreadable number passes straight through as an empty result. The scale turns the radio's
// steps into the shown unit: a filter width of 270 with scale 10 becomes 2700 and "2,700 Hz".
// Without a unit the number is not grouped.
std::optional<RigReport> Labelled(Kind kind, std::optional<qint64> v, qint64 scale, const char *unit) {
    if (!v)
        return std::nullopt;
    K3PanelReply p;
    p.kind = kind;
    p.value = *v * scale;
    p.text = unit ? Grouped(p.value) + QLatin1String(unit) : QString::number(p.value);
    return Panel(std::move(p));
}

// "PC": three digits of watts, in the extended form a range digit after them
// (0: tenths of a watt). Other lengths say nothing for the panel.
std::optional<RigReport> Power(const QByteArray &reply) {
    // The length without the closing ";": "PC100;" has 5, the extended "PC1001;" has 6.
    const qsizetype len = reply.size() - 1;
    if (len != 5 && len != 6)
        return Text::Report(ReplyKind::Other, kType);
    const auto v = ReadDigits(reply, 2, 3);
    // A known length with bad digits counts as malformed, unlike the other lengths above, which
    // give Other.
    if (!v || (len == 6 && Text::DigitAt(reply, 5) < 0))
        return std::nullopt;
    K3PanelReply p;
    p.kind = Kind::Power;
    p.value = *v;
    // "PC0500;" has range digit 0, so 050 reads as "5.0 W", while "PC0501;" reads as "50 W". The
    // value stays 50 in both cases; only the text tells the range apart.
    if (len == 6 && reply.at(5) == '0')
        p.text = Grouped(*v / 10) + QLatin1Char('.') + QString::number(*v % 10) + QStringLiteral(" W");
    else
        p.text = Grouped(*v) + QStringLiteral(" W");
    return Panel(std::move(p));
}

RigReport Options(const QByteArray &reply) {
    struct Module {
        char letter;
        const char *name;
    };
    // The order is the order of the letters in the reply. Position, not case, separates the two
    // BPF modules, because the comparison below ignores case.
    static const Module kModules[7] = {{'A', "ATU"},          {'P', "100W PA"}, {'X', "XVTR I/O"},
                                       {'S', "Sub Receiver"}, {'D', "DVR"},     {'F', "Main BPF"},
                                       {'f', "Sub BPF"}};
    QStringList lines;
    for (int i = 0; i < 7; ++i) {
        const qsizetype pos = 3 + i;
        // The closing ";" is left out of the range, so modules beyond the end of a short reply are
        // listed as not installed.
        const bool installed = pos < reply.size() - 1 && QChar::fromLatin1(reply.at(pos)).toUpper() ==
                                                             QChar::fromLatin1(kModules[i].letter).toUpper();
        lines << QLatin1String(kModules[i].name) +
                     (installed ? QStringLiteral(" is installed") : QStringLiteral(" is not installed"));
    }
    K3PanelReply p;
    p.kind = Kind::Options;
    p.text = lines.join(QLatin1Char('\n'));
    return Panel(std::move(p));
}

RigReport Icons(const QByteArray &reply) {
    auto flags = [&](qsizetype pos) -> int {
        // A byte the reply does not reach reads as 0, so its flags show their cleared texts. The
        // unsigned cast keeps a byte above 127 from turning negative.
        return pos < reply.size() - 1 ? static_cast<unsigned char>(reply.at(pos)) : 0;
    };
    const int a = flags(2), b = flags(3), c = flags(4), d = flags(5), e = flags(6);
    auto pick = [](int byte, int mask, const char *set, const char *clear) {
        return QString::fromLatin1((byte & mask) ? set : clear);
    };
    K3Icons ic;
    ic.txTest = pick(a, 0x20, "Tx on Test", "");
    ic.bank2 = a & 0x08;
    ic.playing = pick(a, 0x04, "Playing", "");
    // Two separate bits make one text: 0x50 gives "VOX On, Full QSK", 0 gives "VOX Off, Semi QSK".
    ic.cw = pick(c, 0x10, "VOX On, ", "VOX Off, ") + pick(c, 0x40, "Full QSK", "Semi QSK");
    ic.fskPolarity = pick(c, 0x04, "Normal", "Inversed");
    ic.phoneVox = pick(d, 0x40, "VOX On", "VOX Off");
    ic.subReceiver = b & 0x01;
    ic.rxAnt = pick(b, 0x08, "Main", "Aux");
    ic.aux = pick(b, 0x04, "BNC Jack", "Not used ATU");
    ic.noiseBlanker = pick(b, 0x02, "On", "Off");
    ic.linked = b & 0x40;
    ic.diversity = b & 0x10;
    ic.bandLock = pick(b, 0x20, "Different Bands", "Locked to same Band");
    ic.noiseReduction = pick(e, 0x04, "On", "Off");
    K3PanelReply p;
    p.kind = Kind::Icons;
    p.icons = ic;
    return Panel(std::move(p));
}

RigReport Revision(Kind kind, const QByteArray &reply) {
    K3PanelReply p;
    p.kind = kind;
    // Cuts the three-letter prefix and the closing ";", which together are the 4 taken off the
    // size.
    p.text = QString::fromLatin1(reply.mid(3, reply.size() - 4));
    return Panel(std::move(p));
}

// "RO", sign, four digits of Hz: the offset in kHz ("+0.150").
std::optional<RigReport> RitXitOffset(const QByteArray &reply) {
    // Eight characters are the prefix, the sign, four digits and ";". The fixed length is what
    // lets the text be cut by position below.
    if (reply.size() != 8 || (reply.at(2) != '+' && reply.at(2) != '-') || !ReadDigits(reply, 3, 4))
        return std::nullopt;
    K3PanelReply p;
    p.kind = Kind::RitXitOffset;
    // Sets the point after the first digit, turning Hz into kHz without arithmetic: "+0" and "150"
    // make "+0.150".
    p.text = QString::fromLatin1(reply.mid(2, 2) + '.' + reply.mid(4, 3));
    return Panel(std::move(p));
}

} // namespace

std::optional<RigReport> Parse(const QByteArray &reply) {
    using Text::Starts;
    if (!Text::Complete(reply))
        return std::nullopt;
    struct SwitchTest {
        const char *prefix;
        Kind kind;
        bool on;
    };
    static const SwitchTest kLocks[] = {{"LK0", Kind::LockA, false},
                                        {"LK1", Kind::LockA, true},
                                        {"LK$0", Kind::LockB, false},
                                        {"LK$1", Kind::LockB, true}};
    for (const SwitchTest &t : kLocks)
        if (Starts(reply, t.prefix))
            return Switch(t.kind, t.on);
    // Has to come before the plain "FW" test, which matches VFO B's reply too.
    if (Starts(reply, "FW$"))
        return Labelled(Kind::FilterWidthB, Text::NumberFrom(reply, 3), 10, " Hz");
    if (Starts(reply, "FW"))
        return Labelled(Kind::FilterWidthA, Text::NumberFrom(reply, 2), 10, " Hz");
    // The number starts at 3, not 2, because one character stands between the prefix and the
    // digits, as in the "IS " that K3Cmd::MakeMemory writes.
    if (Starts(reply, "IS"))
        return Labelled(Kind::IfCenter, Text::NumberFrom(reply, 3), 1, " Hz");
    if (Starts(reply, "PC"))
        return Power(reply);
    if (Starts(reply, "MG"))
        return Labelled(Kind::MicGain, Text::NumberFrom(reply, 2), 1, nullptr);
    if (Starts(reply, "CP"))
        return Labelled(Kind::Compression, Text::NumberFrom(reply, 2), 1, nullptr);
    if (Starts(reply, "ML"))
        return Labelled(Kind::Monitor, Text::NumberFrom(reply, 2), 1, nullptr);
    // The reply holds only the value. Which menu item it belongs to must be remembered from the
    // query that was sent.
    if (Starts(reply, "MP"))
        return Labelled(Kind::MenuParameter, Text::NumberFrom(reply, 2), 1, nullptr);
    if (Starts(reply, "OM"))
        return Options(reply);
    if (Starts(reply, "IC"))
        return Icons(reply);
    // The order is free here, as no prefix is the start of another: "PA1" does not match "PA$1".
    static const SwitchTest kSwitches[] = {{"NB$0", Kind::SubNoiseBlanker, false},
                                           {"NB$1", Kind::SubNoiseBlanker, true},
                                           {"SB0", Kind::SubReceiver, false},
                                           {"SB1", Kind::SubReceiver, true},
                                           {"LN0", Kind::Link, false},
                                           {"LN1", Kind::Link, true},
                                           {"PA1", Kind::PreampA, true},
                                           {"PA0", Kind::PreampA, false},
                                           {"RA01", Kind::AttenuatorA, true},
                                           {"RA00", Kind::AttenuatorA, false},
                                           {"PA$1", Kind::PreampB, true},
                                           {"PA$0", Kind::PreampB, false},
                                           {"RA$01", Kind::AttenuatorB, true},
                                           {"RA$00", Kind::AttenuatorB, false}};
    for (const SwitchTest &t : kSwitches)
        if (Starts(reply, t.prefix))
            return Switch(t.kind, t.on);
    if (Starts(reply, "RVM"))
        return Revision(Kind::RevisionMcu, reply);
    if (Starts(reply, "RVD"))
        return Revision(Kind::RevisionDsp, reply);
    if (Starts(reply, "RVF"))
        return Revision(Kind::RevisionFpf, reply);
    static const SwitchTest kRitXit[] = {{"RT1", Kind::Rit, true},
                                         {"RT0", Kind::Rit, false},
                                         {"XT1", Kind::Xit, true},
                                         {"XT0", Kind::Xit, false}};
    for (const SwitchTest &t : kRitXit)
        if (Starts(reply, t.prefix))
            return Switch(t.kind, t.on);
    if (Starts(reply, "RO"))
        return RitXitOffset(reply);
    return Text::Report(ReplyKind::Other, kType);
}

std::optional<QString> MenuParameterText(qint32 menuNumber, qint64 value) {
    if (menuNumber == 32)
        return QString::number(value);
    if (menuNumber != 58)
        return std::nullopt;
    // The scale changes at 121: up to 120 the value is tenths of a watt, so 55 is "5.5 W" and 120
    // is "12 W"; from there each step is a whole watt, so 121 is "13 W".
    if (value >= 121)
        return QString::number(value - 108) + QStringLiteral(" W");
    const QString watts = value % 10 == 0 ? QString::number(value / 10)
                                          : QStringLiteral("%1.%2").arg(value / 10).arg(value % 10);
    return watts + QStringLiteral(" W");
}

QString SplitText(const QString &vfoA, const QString &vfoB) {
    // Both texts are in kHz, but the difference is in Hz, positive when VFO B is higher. A text
    // without a number counts as 0, which normally ends in the ">100" case below.
    const qint64 diff = KHzTextToHz(vfoB).value_or(0) - KHzTextToHz(vfoA).value_or(0);
    // From 100 kHz on, the text is the same in both directions, so the sign is not shown.
    if (diff >= 100'000 || diff <= -100'000)
        return QStringLiteral("Split: >100");
    return QStringLiteral("Split: ") + OffsetText(diff, 1);
}

// An empty result means the reply says nothing about the sub receiver's mode, so the display
// should stay; a SubMode with an empty text means that neither link nor diversity is on.
std::optional<SubMode> SubModeOf(const K3PanelReply &reply) {
    bool link = false, diversity = false;
    if (reply.kind == Kind::Link)
        link = reply.on;
    else if (reply.kind == Kind::Icons && reply.icons) {
        link = reply.icons->linked;
        diversity = reply.icons->diversity;
    } else
        return std::nullopt;
    // Tested first, so diversity wins when the icon flags show both.
    if (diversity)
        return SubMode{QStringLiteral("Diversity"), false, true};
    if (link)
        return SubMode{QStringLiteral("Linked"), true, false};
    return SubMode{QString(), false, false};
}

} // namespace TRCVR::K3Panel
