#pragma once
// The LAN key: with a key set, every datagram ends in a code computed from the key and the
// rest of the datagram (HMAC-SHA-256); a datagram without the right code is not taken. The
// code proves that the datagram comes from a station that knows the key and was not changed
// on the way; the datagram itself stays readable. Without a key the datagrams carry no code.

#include <QByteArray>
#include <QString>

#include <optional>

namespace tarvik::lan {

inline constexpr int kCodeSize = 32;

// The key as it is used: the UTF-8 bytes of the text (empty: no key).
QByteArray KeyBytes(const QString &text);
// The datagram with its code (as it is without a key).
QByteArray Seal(const QByteArray &datagram, const QByteArray &key);
// The datagram without its code when the code is right; nothing when it is not. Without a
// key the datagram as it came.
std::optional<QByteArray> Unseal(const QByteArray &sealed, const QByteArray &key);

} // namespace tarvik::lan
