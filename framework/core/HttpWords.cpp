/*
 * Turns an HTTP status, or a libcurl error with its text, into one sentence an operator can read,
 * and finds the proxy the environment names for a URL. Failure looks at the proxy's tunnel answer
 * first and asks Sentence only when that answer explains nothing; Sentence in turn tries the TLS
 * words for a proxy before the general ones. EnvironmentProxy tests the host against the exclusion
 * list before it reads a proxy variable. The variables are read again at each call, so a changed
 * environment counts at the next one.
 */
#include "framework/core/HttpWords.h"

#include "framework/core/HttpClient.h"

#include <QHostAddress>
#include <QRegularExpression>

namespace fw {

// A status with no words of its own gives an empty string: 404 has its own case and 503 falls in
// the 5xx range, but 403 ends empty.
QString HttpStatusWords(int status) {
    switch (status) {
    case 204:
        return QStringLiteral("the server sent nothing");
    case 401:
        return QStringLiteral("the server wants a password");
    case 404:
        return QStringLiteral("the server has nothing at that address");
    case 407:
        return QStringLiteral("the proxy wants a password");
    default:
        break;
    }
    if (status >= 300 && status < 400)
        return QStringLiteral("the server points elsewhere without saying where");
    if (status >= 500 && status < 600)
        return QStringLiteral("the server failed");
    return {};
}

namespace httpwords {

namespace {

// OpenSSL's words for a server whose protocol or keys this side no longer accepts.
bool TooOld(const QString &detail) {
    // Compiled once, on the first call. The alternatives are matched anywhere in the text without
    // regard to case, so the choice rests on OpenSSL's wording.
    static const QRegularExpression old(
        QStringLiteral("unsupported protocol|protocol version|legacy sigalg|no protocols available|"
                       "version too low|dh key too small|ee key too small|ca md too weak"),
        QRegularExpression::CaseInsensitiveOption);
    return detail.contains(old);
}

QString Sentence(CURLcode code, const QString &detail, bool viaProxy, bool proxyTls) {
    // Only TLS codes are settled here; with another code, such as CURLE_RECV_ERROR, the general
    // switch below still finds the words.
    if (proxyTls) {
        switch (code) {
        case CURLE_SSL_CONNECT_ERROR:
            if (TooOld(detail))
                return QStringLiteral("the proxy's encryption is too old");
            // OpenSSL gives this text when the answer is not a TLS record, as when a plain HTTP
            // port is spoken to.
            if (detail.contains(QLatin1String("wrong version number"), Qt::CaseInsensitive))
                return QStringLiteral("the proxy does not speak https");
            return QStringLiteral("no encrypted connection to the proxy could be made");
        case CURLE_PEER_FAILED_VERIFICATION:
            return QStringLiteral("the proxy's certificate is not trusted");
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_CERTPROBLEM:
            return QStringLiteral("the certificates to check the proxy with cannot be read");
        default:
            break;
        }
    }
    switch (code) {
    case CURLE_COULDNT_RESOLVE_PROXY:
        return QStringLiteral("the proxy's name is not known");
    case CURLE_COULDNT_RESOLVE_HOST:
        return QStringLiteral("the server's name is not known");
    case CURLE_COULDNT_CONNECT:
        return viaProxy ? QStringLiteral("the proxy cannot be reached")
                        : QStringLiteral("the server cannot be reached");
    case CURLE_PARTIAL_FILE:
        return QStringLiteral("the reply was cut off");
    case CURLE_GOT_NOTHING:
        return QStringLiteral("the server closed the connection without an answer");
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
        return QStringLiteral("the connection broke off");
    case CURLE_WEIRD_SERVER_REPLY:
        return QStringLiteral("the server does not speak HTTP");
    case CURLE_UNSUPPORTED_PROTOCOL:
        // One code covers two cases, so libcurl's text decides: a mention of "HTTP/" points to the
        // reply, anything else to the address.
        return detail.contains(QLatin1String("HTTP/"))
                   ? QStringLiteral("the server does not speak HTTP")
                   : QStringLiteral("the server moves the request to an address that is no web address");
    case CURLE_TOO_MANY_REDIRECTS:
        return QStringLiteral("the server moves the request on too often");
    case CURLE_SSL_CONNECT_ERROR:
        if (TooOld(detail))
            return QStringLiteral("the server's encryption is too old");
        if (detail.contains(QLatin1String("wrong version number"), Qt::CaseInsensitive))
            return QStringLiteral("the server does not speak https");
        return QStringLiteral("no encrypted connection could be made");
    case CURLE_PEER_FAILED_VERIFICATION:
        return QStringLiteral("the server's certificate is not trusted");
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
        return QStringLiteral("the certificates to check the server with cannot be read");
    case CURLE_OUT_OF_MEMORY:
        return QStringLiteral("out of memory");
    default:
        return QStringLiteral("the request failed");
    }
}

// Whether a no_proxy list names `host`: "*", the name itself or a domain it lies in, the
// address itself or a network (CIDR) it lies in.
bool Excluded(const QString &host, const QByteArray &list) {
    // Null when the host is a name rather than an address; this picks the kind of comparison for
    // the whole list.
    const QHostAddress address(host);
    for (const QByteArray &raw : list.split(',')) {
        // Commas and blanks both separate: "a.org, b.org c.org" gives three items.
        for (QByteArray item : raw.simplified().split(' ')) {
            if (item == "*")
                return true;
            while (item.startsWith('.'))
                item.remove(0, 1);
            const QString name = QString::fromLatin1(item).toLower();
            // An item of nothing but dots ends up empty here too.
            if (name.isEmpty())
                continue;
            if (!address.isNull()) {
                const auto subnet = QHostAddress::parseSubnet(name);
                if (name.contains(QLatin1Char('/')) ? address.isInSubnet(subnet)
                                                    : address == QHostAddress(name))
                    return true;
                continue;
            }
            const QString h = host.toLower();
            if (h == name || h.endsWith(QLatin1Char('.') + name))
                return true;
        }
    }
    return false;
}

// The variable's value when it is set (an empty one counts: it stops the search).
bool Variable(const QByteArray &name, QByteArray *value) {
    if (!qEnvironmentVariableIsSet(name.constData()))
        return false;
    *value = qgetenv(name.constData());
    return true;
}

} // namespace

// A tunnel answer of 407 or, say, 403 takes precedence over the curl code; 0 or 200 leaves the
// choice to Sentence.
QString Failure(CURLcode code, const QString &detail, bool viaProxy, int proxyStatus, bool proxyTls) {
    const QString sentence = proxyStatus == 407   ? QStringLiteral("the proxy wants a password")
                             : proxyStatus >= 300 ? QStringLiteral("the proxy refuses the connection")
                                                  : Sentence(code, detail, viaProxy, proxyTls);
    return detail.isEmpty() ? sentence : sentence + QStringLiteral(" (") + detail + QLatin1Char(')');
}

QString EnvironmentProxy(const QUrl &url) {
    QByteArray noProxy;
    if ((Variable("no_proxy", &noProxy) || Variable("NO_PROXY", &noProxy)) && Excluded(url.host(), noProxy))
        return {};
    const QByteArray own = url.scheme().toLower().toLatin1() + "_proxy";
    // The search runs from the scheme's own variable to the ones for all schemes. With https_proxy
    // set but empty and ALL_PROXY filled, an https request gets an empty result: no proxy.
    QByteArray proxy;
    // An upper-case HTTP_PROXY is not read: a web server's CGI sets it from a request header.
    if (!Variable(own, &proxy) && !(own != "http_proxy" && Variable(own.toUpper(), &proxy)) &&
        !Variable("all_proxy", &proxy))
        Variable("ALL_PROXY", &proxy);
    return QString::fromLatin1(proxy.trimmed());
}

} // namespace httpwords
} // namespace fw
