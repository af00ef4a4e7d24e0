// Point-to-point local socket (a Unix socket file) between two programs.
//
// One side Listen()s, the other Connect()s to the same Path. A listener takes
// one peer at a time; further clients are turned away while it is connected.
// Events are std::function members and run on the thread of the event loop.
// Error codes:
//   100 the socket could not be opened, 102 the peer closed the connection,
//   103 nobody listens at the path, 105 the path is in use by a live listener,
//   106 invalid state (no path, or listening while asked to connect and the reverse).
// Listen() on a listening socket and Connect() on a connected one succeed as they are.
// An error raised inside the Error handler itself is only returned, not reported again.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>

class QLocalServer;
class QLocalSocket;

namespace fw {

class IpcSocket : public QObject {
    Q_OBJECT
public:
    static constexpr int kOpenDriverError = 100;
    static constexpr int kLostConnection = 102;
    static constexpr int kNameResolutionError = 103;
    static constexpr int kAddressInUseError = 105;
    static constexpr int kInvalidStateError = 106;

    explicit IpcSocket(QObject *parent = nullptr);
    ~IpcSocket() override;

    // Full path of the socket file. SetName(name) sets it to
    // Paths::RuntimeFolder() + "/" + name (a name with "/" is refused -> empty path).
    QString Path;
    void SetName(const QString &name);

    // false and Error(code) on failure. A socket file left by a program that
    // died is replaced; a live listener (it holds Path + ".lock") is not.
    bool Listen();
    bool Connect(); // false and Error(103) when nobody listens
    void Write(const QByteArray &bytes);
    void Write(const QString &text) { Write(text.toUtf8()); }
    QByteArray ReadAll(); // takes everything received so far
    qint64 BytesAvailable() const;
    void Close(); // closes the connection and stops listening; removes the listener's file
    bool IsConnected() const;
    bool IsListening() const;
    int LastErrorCode() const { return lastError_; }
    // Blocks until all written bytes are handed to the peer (up to ms). For tests and shutdown.
    bool Flush(int ms = 1000);

    std::function<void()> Connected;     // a peer connected (listener) or we connected (client)
    std::function<void()> DataAvailable; // new bytes; read them with ReadAll()
    std::function<void(int code)> Error; // see the codes above
    std::function<void()> SendComplete;  // all queued bytes written

private:
    void Adopt(QLocalSocket *s);
    void Fail(int code);
    void OnNewConnection();
    void ReleaseLock();
    QLocalServer *server_ = nullptr;
    QLocalSocket *socket_ = nullptr;
    QByteArray pending_; // bytes left by a peer that closed
    int lastError_ = 0;
    int lockFd_ = -1; // flock held on Path + ".lock" while listening
    bool closing_ = false;
    bool inError_ = false;
};

} // namespace fw
