#pragma once
// The callsign database "Callvault.rsd" as the logger reads it: the calls of its table
// `data` in memory (loaded on a read-only connection of the caller's own, again when the
// file changed) and the locator of one call. Shared by the main thread and the search
// worker; a missing or unreadable file gives no table and shows no message.
//
// Whether the file changed is one stat() of it: the checks of every keystroke ask it.

#include "tarvik/entry/CallTable.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace tarvik::entry {

class CallVault {
public:
    explicit CallVault(QString path = DefaultPath());

    // "Callvault.rsd" in the folder that holds the application (the data folder).
    static QString DefaultPath();
    // Why the file at path cannot serve as the callsign database (not a database, cut short, a
    // link to nothing, without its table, damaged inside); empty when it can or is missing.
    static QString Problem(const QString &path);
    QString Path() const;
    void SetPath(const QString &path);

    // The calls as the file holds them now; null when it is missing or cannot be read, or when
    // cancelled() said so while loading or while another thread was loading them (nothing is
    // kept then).
    std::shared_ptr<const CallTable> Calls(const std::function<bool()> &cancelled = {});
    // The calls when they need no reading: those in memory (null when the file is missing, or
    // could not be read as it is now); nullopt when the file must be read first.
    std::optional<std::shared_ptr<const CallTable>> CallsInMemory();

    // The locator stored for the call (a trailing "/P" is left out); empty when the file, the
    // call or its locator is missing.
    QString Locator(const QString &call) const;

private:
    // What tells a changed file: its size, modification time and inode.
    struct Stamp {
        qint64 size = -1, modifiedNs = 0;
        quint64 inode = 0, device = 0;
        bool operator==(const Stamp &) const = default;
    };
    // Looks at the file: drops the calls when it changed. False when it is missing. Under the lock.
    bool Current();

    mutable std::timed_mutex mutex_;
    QString path_;
    QByteArray encodedPath_;
    std::shared_ptr<const CallTable> calls_;
    Stamp stamp_;             // of the file the calls were read from
    bool unreadable_ = false; // the file as stamped could not be read
};

} // namespace tarvik::entry
