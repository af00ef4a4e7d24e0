#pragma once
// The certificates an https request checks its server with, read off the HTTP client's worker.
// A file of certificates that cannot be read (a named pipe without a writer, a network or FUSE
// mount that hangs) then holds up neither a request's time-out nor the end of the client or of
// the program: each file is read by a thread of its own that nothing ever waits for, and which
// touches nothing but its own bytes. What it read serves every client of the program for a day;
// a file that could not be read is read again for the next request that needs it, and one whose
// reading has not ended is never read twice at once.

#include <QString>

#include <chrono>
#include <functional>
#include <string>

namespace fw::httpca {

// Made once, after libcurl (and so OpenSSL) is set up: the certificates read go before OpenSSL
// at the program's end.
void Make();

// The file libcurl checks servers with when told none (empty when it was built without one).
std::string DefaultFile();

struct Added {
    bool ok = false;
    bool timedOut = false; // the deadline passed before the file was read
    QString why;           // what could not be read, for the operator
};

// Adds the certificates of `file` to the certificate store of `sslContext` (OpenSSL's SSL_CTX
// of a TLS handshake), waiting until they are read, `deadline` passes, or `gone` says that the
// client has gone. An empty `file` adds nothing.
Added AddTo(void *sslContext, const std::string &file, std::chrono::steady_clock::time_point deadline,
            const std::function<bool()> &gone);

} // namespace fw::httpca
