#include "tarvik/lan/LanKey.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>

namespace tarvik::lan {

namespace {

QByteArray Code(const QByteArrayView datagram, const QByteArray &key) {
    return QMessageAuthenticationCode::hash(datagram.toByteArray(), key, QCryptographicHash::Sha256);
}

// Compares in a time that does not depend on where the texts differ.
bool SameCode(const QByteArrayView a, const QByteArrayView b) {
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

} // namespace

QByteArray KeyBytes(const QString &text) {
    return text.toUtf8();
}

QByteArray Seal(const QByteArray &datagram, const QByteArray &key) {
    if (key.isEmpty())
        return datagram;
    return datagram + Code(datagram, key);
}

std::optional<QByteArray> Unseal(const QByteArray &sealed, const QByteArray &key) {
    if (key.isEmpty())
        return sealed;
    if (sealed.size() < kCodeSize)
        return std::nullopt;
    const QByteArrayView body = QByteArrayView(sealed).first(sealed.size() - kCodeSize);
    if (!SameCode(Code(body, key), QByteArrayView(sealed).last(kCodeSize)))
        return std::nullopt;
    return body.toByteArray();
}

} // namespace tarvik::lan
