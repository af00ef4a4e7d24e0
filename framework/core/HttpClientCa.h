#pragma once
// The certificates an https request checks its server with: a bundle file and the hashed files
// (`<subject hash>.<n>`) of a folder, as they are on the disk at the request. Each request looks
// at them again; a file whose identity (device, inode, size, times) is unchanged is not read
// again, and the store built from them serves every handshake until one of them changes.
//
// A file that cannot be read (a named pipe without a writer, a network or FUSE mount that hangs)
// holds up neither a request's time-out nor the end of the client or of the program: the files
// are looked at and read by a thread of its own that touches nothing but its own bytes and that
// nothing waits for; one look is under way at a time. Their certificates are taken in by one
// parser thread, which stops between two certificates when the program ends; the request's
// worker only waits, for what it asks within its time-out and never after its client has gone.

#include <QString>

#include <chrono>
#include <functional>
#include <string>

namespace fw::httpca {

// Made once, after libcurl (and so OpenSSL) is set up: the parser and the certificates read go
// before OpenSSL at the program's end.
void Make();

// The bundle and the folder libcurl checks servers with when told none (empty when it was
// built without them).
std::string DefaultFile();
std::string DefaultFolder();

struct Added {
    bool ok = false;
    bool timedOut = false; // the deadline passed before the files were read
    QString why;           // what could not be read, for the operator
};

// Gives `sslContext` (OpenSSL's SSL_CTX of a TLS handshake) the certificates of `file` and of
// the hashed files of `folder` as they are now, waiting until they are read, `deadline` passes,
// or `gone` says that the client has gone. An empty `file` and `folder` add nothing; a folder
// that is not there adds nothing; a bundle that cannot be read, or holds no certificate that can
// be read, fails.
Added AddTo(void *sslContext, const std::string &file, const std::string &folder,
            std::chrono::steady_clock::time_point deadline, const std::function<bool()> &gone);

} // namespace fw::httpca
