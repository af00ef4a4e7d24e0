#pragma once
// XML-RPC message texts: a method call with its parameters, the HTTP request that
// carries it, and the reading of the HTTP reply and of the method response. Pure
// functions, no network.

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVariantList>

namespace tarvik::digital::xmlrpc {

// Parameter kinds: QString -> string, int -> i4, double -> double, bool -> boolean,
// QByteArray -> base64.
QByteArray Call(const QString &method, const QVariantList &params = {});

// Replies past either limit are refused whole.
constexpr int kMaxDepth = 64;                 // values nested in arrays and structs
constexpr qsizetype kMaxReplyBytes = 1 << 20; // 1 MB
// No modem's answer is longer than this (what fldigi has received in hours of text): a longer
// reply, read whole to the limits above, is taken as no answer.
constexpr qsizetype kMaxAnswerBytes = 64 * 1024;

struct Response {
    bool ok = false; // a well-formed methodResponse with a value
    bool fault = false;
    QVariant value;         // string, int, double, bool, QByteArray (base64) or QVariantList
    QString error;          // fault string, or why the text is not a response
    bool overLimit = false; // refused for its size or depth
    bool tooDeep = false;   // refused for its depth
};
// Anything that is not a well-formed response (HTML, garbage, a cut-off text, values
// nested deeper than kMaxDepth, elements nested deeper than that where no value is
// expected, more than kMaxReplyBytes) gives ok false and a short reason; it never throws.
Response Parse(const QByteArray &body);

// The HTTP/1.0 POST of a call to /RPC2 on host:port (the server closes after replying).
QByteArray HttpRequest(const QString &host, int port, const QByteArray &call);

// An HTTP reply read so far. Incomplete until the announced length has come (or, without
// one, the connection has closed). Header past kMaxHeaderBytes or body past
// kMaxReplyBytes: TooLong at once, whatever follows.
constexpr qsizetype kMaxHeaderBytes = 16 * 1024;
struct HttpReply {
    enum State { Incomplete, Done, TooLong, Malformed } state = Incomplete;
    int status = 0;  // 200 for a good reply
    QByteArray body; // Done only
};
HttpReply ReadHttp(const QByteArray &data, bool closed);

// The value as text: strings as they are, base64 decoded and read as UTF-8 where it is valid
// (else Latin-1: fw::DecodePeerText), numbers in decimal, Booleans "true"/"false".
QString Text(const QVariant &value);

} // namespace tarvik::digital::xmlrpc
