/*
 * Makes ids from a row's values by hashing them and putting a format letter in front, which
 * IdFormatOf later reads back. Stations agree on an id only while field order, separator and
 * letter stay as they are.
 */
#include "tarvik/lan/OlderIds.h"

#include "tarvik/logging/LanTexts.h"

#include <QCryptographicHash>

namespace tarvik::lan {

namespace {

QString Derived(QChar format, const QStringList &values) {
    const QByteArray key = logging::JoinFields(values).toUtf8();
    // One letter and the first 24 of SHA-1's 40 hex digits: 25 characters in all.
    return format +
           QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex().left(24));
}

} // namespace

IdFormat IdFormatOf(const QString &uid) {
    if (uid.startsWith(QLatin1Char('k')))
        return IdFormat::OfCall;
    if (uid.startsWith(QLatin1Char('o')))
        return IdFormat::OfValues;
    return IdFormat::Given;
}

QString KeyUid(const QString &datetime, const QString &call, const QString &band, const QString &mode,
               const QString &trcvr) {
    // The call is upper-cased first, so "ab1c" and "AB1C" give one id.
    return Derived(QLatin1Char('k'), {datetime, call.toUpper(), band, mode, trcvr});
}

QString RowUid(const QString &datetime, const QString &band, const QString &mode, const QString &trcvr) {
    return Derived(QLatin1Char('o'), {datetime, band, mode, trcvr});
}

QString AliasOf(const QString &uid, const QString &datetime, const QString &call, const QString &band,
                const QString &mode, const QString &trcvr) {
    const QString given = RowUid(datetime, band, mode, trcvr);
    return given == uid ? KeyUid(datetime, call, band, mode, trcvr) : given;
}

} // namespace tarvik::lan
