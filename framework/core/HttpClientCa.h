#pragma once
// The certificates an https request checks its server (and a proxy reached over TLS) with: a
// bundle file and the hashed files (`<subject hash>.<n>`) of a folder, as they are on the disk at
// the request. Every certificate of the bundle counts. The folder's are looked up by the name a
// handshake looks for, as OpenSSL's look-up by hashed name does: `<hash>.0`, `<hash>.1`, ... up to
// the first that is not there or cannot be taken in, every certificate of each taken into the
// request's store. So a folder of any size costs the handshake only the files it asks for, and a
// file whose name is not its certificate's hash is never trusted for it. Each request looks at the
// files again; a file whose identity (device, inode, size, times) is unchanged is not read again.
//
// A file that cannot be read (a named pipe without a writer, a network or FUSE mount that hangs)
// holds up neither a request's time-out nor the end of the client or of the program: each look at
// a file (its stat and its read) runs on a thread of its own that touches nothing but its own
// bytes and that nothing waits for past its time-out. Requests that come while a look is under
// way wait for it; once it is over its time (the time-out of the request that started it) the
// next request looks anew. A look resolves the path a name at a time: one that comes to a name
// (under the same mounts) or a file that an earlier look still hangs in waits for that one
// instead of hanging beside it, so the threads that hang stay few however many requests come,
// while a path mended in place (a link into a mount that hangs replaced by a file) is read at the
// next request. The certificates read are taken in by one
// parser thread, which stops between two certificates when the program ends; the request's
// worker only waits, for what it asks within its time-out and never after its client has gone.

#include <QString>

#include <chrono>
#include <functional>
#include <memory>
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

// Gives `sslContext` (OpenSSL's SSL_CTX of one TLS handshake) a store of its own: the
// certificates of `file` as they are now, waiting until it is read, `deadline` passes, or `gone`
// says that the client has gone; and the hashed files of `folder`, looked up during the
// handshake within the same bounds. A look-up that cannot read a hashed file in time (or meets
// the client's end) fails the handshake and says why in `lookups` (ok false; may be null). An
// empty `file` and `folder` add nothing; a folder that is not there adds nothing; a bundle that
// cannot be read, or holds no certificate that can be read, fails.
Added AddTo(void *sslContext, const std::string &file, const std::string &folder,
            std::chrono::steady_clock::time_point deadline, const std::function<bool()> &gone,
            const std::shared_ptr<Added> &lookups);

} // namespace fw::httpca
