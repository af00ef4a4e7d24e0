#pragma once
// XML-RPC message texts: a method call with its parameters, and the reading of a
// method response. Pure functions, no network.

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVariantList>

namespace tarvik::digital::xmlrpc {

// Parameter kinds: QString -> string, int -> i4, double -> double, bool -> boolean,
// QByteArray -> base64.
QByteArray Call(const QString &method, const QVariantList &params = {});

struct Response {
    bool ok = false; // a well-formed methodResponse with a value
    bool fault = false;
    QVariant value; // string, int, double, bool, QByteArray (base64) or QVariantList
    QString error;  // fault string, or why the text is not a response
};
// Anything that is not a well-formed response (HTML, garbage, a cut-off text) gives
// ok false and a short reason; it never throws.
Response Parse(const QByteArray &body);

// The value as text: strings as they are, base64 decoded as Latin-1, numbers in
// decimal, Booleans "true"/"false".
QString Text(const QVariant &value);

} // namespace tarvik::digital::xmlrpc
