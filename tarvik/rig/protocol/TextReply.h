#pragma once
// Helpers shared by the text families (Kenwood, K3, Yaesu text): replies are
// ASCII, begin with their command letters (any letter case) and end with ";".

#include "tarvik/rig/protocol/Frequency.h"
#include "tarvik/rig/protocol/Report.h"

#include <QByteArray>
#include <optional>

namespace TRCVR::Text {

// The reply begins with `prefix`, compared without regard to letter case.
inline bool Starts(const QByteArray &reply, const char *prefix) {
    return reply.size() >= static_cast<qsizetype>(qstrlen(prefix)) &&
           qstrnicmp(reply.constData(), prefix, static_cast<qsizetype>(qstrlen(prefix))) == 0;
}

// A complete reply: at least a command letter and ";" at the end.
inline bool Complete(const QByteArray &reply) {
    return reply.size() >= 2 && reply.endsWith(';');
}

// The digit at 0-based index i, or -1 when there is none or it is no digit.
inline qint32 DigitAt(const QByteArray &reply, qsizetype i) {
    if (i < 0 || i >= reply.size())
        return -1;
    const char c = reply.at(i);
    return (c >= '0' && c <= '9') ? c - '0' : -1;
}

// Exactly `prefix`, `digits` digits and ";": the digits' value, else nothing.
inline std::optional<qint64> Field(const QByteArray &reply, int prefixLen, int digits) {
    if (reply.size() != prefixLen + digits + 1 || !reply.endsWith(';'))
        return std::nullopt;
    return ReadDigits(reply, prefixLen, digits);
}

// The whole number from index i up to the ";", at least one digit and at most
// nine; nothing otherwise.
inline std::optional<qint64> NumberFrom(const QByteArray &reply, qsizetype i) {
    const qsizetype end = reply.size() - 1;
    if (end - i < 1 || end - i > 9)
        return std::nullopt;
    return ReadDigits(reply, static_cast<int>(i), static_cast<int>(end - i));
}

// A frequency command: mnemonic, the value in `width` digits, ";".
inline std::optional<QByteArray> FrequencyCommand(const char *mnemonic, std::optional<qint64> value,
                                                  int width) {
    if (!value)
        return std::nullopt;
    const auto d = Digits(*value, width);
    if (!d)
        return std::nullopt;
    return QByteArray(mnemonic) + *d + ';';
}

inline RigReport Report(ReplyKind kind, qint32 type) {
    RigReport r;
    r.kind = kind;
    r.type = type;
    return r;
}

// "KS" and "KY" replies, shared by the Kenwood radios and the K3.
inline std::optional<RigReport> KeyerReply(const QByteArray &reply, qint32 type) {
    if (Starts(reply, "KS")) {
        const auto wpm = NumberFrom(reply, 2);
        if (!wpm)
            return std::nullopt;
        RigReport r = Report(ReplyKind::KeyerSpeed, type);
        r.value = *wpm;
        return r;
    }
    const auto status = Field(reply, 2, 1);
    if (!status)
        return std::nullopt;
    RigReport r = Report(ReplyKind::KeyerBuffer, type);
    r.value = *status;
    return r;
}

} // namespace TRCVR::Text
