#pragma once
// The callsign database "Callvault.rsd" as the logger reads it: the calls of its table
// `data` in memory (loaded on a read-only connection of the caller's own, again when the
// file changed) and the locator of one call. Shared by the main thread and the search
// worker; a missing or unreadable file gives no table and shows no message.

#include "tarvik/entry/CallTable.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>

namespace tarvik::entry {

class CallVault {
public:
    explicit CallVault(QString path = DefaultPath());

    // "Callvault.rsd" in the folder that holds the application (the data folder).
    static QString DefaultPath();
    QString Path() const;
    void SetPath(const QString &path);

    // The calls as the file holds them now; null when it is missing or cannot be read, or when
    // cancelled() said so while loading (nothing is kept then).
    std::shared_ptr<const CallTable> Calls(const std::function<bool()> &cancelled = {});

    // The locator stored for the call (a trailing "/P" is left out); empty when the file, the
    // call or its locator is missing.
    QString Locator(const QString &call) const;

private:
    mutable std::mutex mutex_;
    QString path_;
    std::shared_ptr<const CallTable> calls_;
    qint64 size_ = -1;
    QDateTime modified_;
};

} // namespace tarvik::entry
