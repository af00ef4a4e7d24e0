/*
 * Turns the exchange key into lists of actions for the caller to carry out in order; nothing is
 * sent from here. On the paced route the caller keeps one state object and calls again on each
 * keyer echo until the exchange ends. The direct route gives the whole exchange in one list, and
 * the digital route gives one finished text. Status texts link the parts, as the check after an
 * exchange writes wording that the worked-before test searches for.
 */
#include "tarvik/keying/Exchange.h"

namespace tarvik::keying {

namespace {
using K = ExchangeAction::Kind;
bool Contains(const QString &text, QLatin1String part) {
    return text.contains(part, Qt::CaseInsensitive);
}
} // namespace

bool WorkedBeforeStops(const QString &callField, const QString &status, bool allowDupes) {
    // The searched text has to match the dupe status built in PostExchangeCheck, including its
    // leading blank.
    return !callField.isEmpty() && Contains(status, QLatin1String(" double ***")) && !allowDupes;
}

std::vector<ExchangeAction> CwExchangeStep(CwExchangeState &s, const QString &callField,
                                           const std::optional<QString> &topCall, bool esm) {
    std::vector<ExchangeAction> out;
    // With nothing typed and nothing under way, the top call is answered in one go, or nothing is
    // sent if there is none.
    if (callField.isEmpty() && !s.active && !s.saveToGo) {
        if (topCall) {
            out.push_back({K::SendCW, *topCall + QLatin1Char(' '), 0});
            out.push_back({K::Message, {}, 2});
        }
        return out;
    }
    // Tested before the paced branch, so a waiting save takes over an exchange in mid-call. With
    // "DL" sent of "DL1A", the rest "1A " goes out at once, and logging comes after the messages.
    if (s.saveToGo) {
        const QString rest = callField.mid(s.sentHisCall.size());
        out.push_back({K::SendCW, rest + QLatin1Char(' '), 0});
        out.push_back({K::Message, {}, 2});
        s.sentHisCall.clear();
        if (s.f3ToGo)
            out.push_back({K::Message, {}, 3});
        out.push_back({K::Log, {}, 0});
        s.Clear();
        return out;
    }
    if (s.active) {
        // The field is read afresh on each echo, so characters typed meanwhile are still sent.
        // "AB1" takes three steps for its letters and a fourth for the blank and message 2.
        if (s.sentHisCall.size() < callField.size()) {
            const QString ch = callField.mid(s.sentHisCall.size(), 1);
            s.sentHisCall += ch;
            out.push_back({K::SendCW, ch, 0});
            return out;
        }
        out.push_back({K::SendCW, QStringLiteral(" "), 0});
        out.push_back({K::Message, {}, 2});
        out.push_back({K::FeedNow, {}, 0});
        s.Clear();
        if (esm)
            out.push_back({K::PostCheck, {}, 0});
        return out;
    }
    s.active = true;
    // The keyer is cleared before the first character, so the clear cannot remove any of the call.
    out.push_back({K::KeyerClear, {}, 0});
    s.sentHisCall = callField.left(1);
    out.push_back({K::SendCW, s.sentHisCall, 0});
    return out;
}

std::vector<ExchangeAction> CwExchangeDirect(CwExchangeState &s, const QString &callField,
                                             const std::optional<QString> &topCall) {
    const QString call = callField.isEmpty() && topCall ? *topCall : callField;
    // Records the whole call as sent; the state's flags are left as they are.
    s.sentHisCall = call;
    return {{K::SendCW, call + QLatin1Char(' '), 0}, {K::Message, {}, 2}};
}

MacroResult DigitalExchange(MacroInputs in) {
    // The inputs were passed by value, so the caller's copy keeps its own exchange flag.
    in.exchange = true;
    const QString call = WorkedCall(in.callField, in.last);
    QString prefix = call + QStringLiteral("  ");
    if (in.mode == ModeKind::RTTY)
        prefix.prepend(QLatin1Char('\r'));
    MacroResult r = Expand(in);
    // The call is added after expansion, so its characters are not read as macro text.
    r.text.prepend(prefix);
    return r;
}

PostCheckResult PostExchangeCheck(bool dupe, const QString &status, const QString &callField) {
    PostCheckResult r;
    if (dupe) {
        r.status = QStringLiteral("*** ") + callField + QStringLiteral(" double ***");
        r.color = QColor(255, 0, 0);
        r.speak = QStringLiteral("Dupe q.s.o.");
        return r;
    }
    QString s = status;
    if (Contains(s, QLatin1String("double"))) {
        // An old dupe notice is dropped so that the needed-call branch below can run; with an
        // empty call field the result is a blank status line.
        s.clear();
        r.status = s;
    }
    if (!s.isEmpty() && !callField.isEmpty()) {
        if (Contains(s, QLatin1String("not allowed")))
            r.speak = QStringLiteral("Q.S.O. is not allowed.");
        else if (!Contains(s, QLatin1String("call")))
            r.speak = QStringLiteral("New Multiplier");
    }
    if (s.isEmpty() && !callField.isEmpty()) {
        r.status = QStringLiteral("*** ") + callField + QStringLiteral(" needed call  ***");
        r.color = QColor(0, 190, 0);
        r.speak = QStringLiteral("Needed callsign");
    }
    return r;
}

} // namespace tarvik::keying
