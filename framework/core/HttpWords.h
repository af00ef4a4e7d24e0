#pragma once
// What the HTTP client tells the operator about a failure: a sentence first, libcurl's own
// text after it in parentheses; and whether a request goes through a proxy of the environment.

#include <QString>
#include <QUrl>

#include <curl/curl.h>

namespace fw::httpwords {

// The sentence for a failed transfer, with libcurl's text (`detail`) kept after it;
// `proxyStatus` is the proxy's answer to the request for a tunnel (0: none); `proxyTls`: it
// failed in the TLS handshake with a proxy reached over TLS, whose words name the proxy.
QString Failure(CURLcode code, const QString &detail, bool viaProxy, int proxyStatus = 0,
                bool proxyTls = false);

// The proxy libcurl takes from the environment for `url` (http_proxy, HTTPS_PROXY or
// https_proxy, all_proxy, ALL_PROXY, unless no_proxy or NO_PROXY names the host); empty for none.
QString EnvironmentProxy(const QUrl &url);

} // namespace fw::httpwords
