#pragma once
// The local socket link to one running logger, over which the editor sends the reload message.
//
// Neither end is the fixed server: each first connects, and an end that finds nobody
// listening listens itself, so whichever program starts second connects. A lost link makes
// the editor listen again. The socket file lives in the per-user runtime folder.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

namespace fw {
class InstanceLock;
class IpcSocket;
class Timer;
} // namespace fw

namespace landlist {

class ReloadLink : public QObject {
public:
    // `name`: the socket file's name in the runtime folder ("LandlisttoTvk", "LandlisttoLog").
    explicit ReloadLink(const QString &name, QObject *parent = nullptr);
    ~ReloadLink() override;

    // Reported whenever the link comes up (true) or goes down (false).
    std::function<void(bool linked)> LinkChanged;

    void Connect(); // first attempt, at the window's opening
    void Close();   // at the window's closing
    // Writes the reload frame; false when the link is down.
    bool SendReload();

    bool IsLinked() const;
    bool IsListening() const;
    QString Path() const;
    fw::IpcSocket &Socket() { return *socket_; }

    // True while this editor owns its end of the link (no other editor does).
    bool IsEditorEnd() const;

    // Pause before a new attempt after a failed listen or while another editor owns the link, in ms.
    static constexpr int kRetryPause = 2000;

    // The one frame: a length byte, then "ReloadDXCCList,".
    static QByteArray ReloadFrame();

private:
    void OnConnected();
    void OnError(int code);
    void FallBack();
    void Retry();
    bool TakeEditorEnd();

    std::unique_ptr<fw::IpcSocket> socket_;
    std::unique_ptr<fw::Timer> retry_;
    std::unique_ptr<fw::InstanceLock> editorEnd_;
    bool listening_ = false; // inside a Listen attempt
    bool closed_ = false;
};

} // namespace landlist
