#pragma once
// The logger's end of the link to the country editor: a local socket in the per-user
// runtime folder ("LandlisttoTvk"), over which the editor asks for a reload of the country
// tables. The logger connects at every log set-up; when nobody listens, or the link breaks,
// it listens itself until the editor connects. A failed listen is tried again after a
// pause, never in a tight loop. Nothing is ever sent back.

#include <QByteArray>
#include <QList>

#include <memory>

namespace fw {
class IpcSocket;
class Timer;
} // namespace fw

namespace tarvik {

class CountryEditorLink {
public:
    // The socket stays the caller's; its Error event must call OnError().
    explicit CountryEditorLink(fw::IpcSocket &socket);
    ~CountryEditorLink();
    CountryEditorLink(const CountryEditorLink &) = delete;
    CountryEditorLink &operator=(const CountryEditorLink &) = delete;

    // At a log set-up: connects, unless a link is up or the socket already listens.
    void Connect();
    // Any error of the socket: listen anew once the socket's own handler has returned.
    void OnError();
    // At the window's closing: closes the socket for good.
    void Close();

    // Pause before a new attempt after a failed listen, in ms.
    static constexpr int kRetryPause = 2000;

    // The payloads of the frames in what was received: a length byte, then that many
    // bytes; a frame cut short gives the bytes present.
    static QList<QByteArray> Frames(const QByteArray &received);
    // The payload's command (the text before its first comma, or all of it) is the reload
    // command, letter case ignored.
    static bool IsReload(const QByteArray &payload);

private:
    void FallBack();
    void Retry();

    fw::IpcSocket &socket_;
    std::unique_ptr<fw::Timer> retry_;
    bool attempting_ = false; // inside an attempt of our own: its failure is handled there
    bool closed_ = false;
};

} // namespace tarvik
