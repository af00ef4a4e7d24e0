// Desktop notifications: the freedesktop notification service on the session bus.
//
// Available() asks once whether the service is there (running or started on demand);
// Post() hands it one notice and returns at once. Without a session bus, or without the
// service, both are harmless: Available() is false and Post() does nothing.
#pragma once

#include <QString>

#include <functional>

namespace fw::Notifications {

// Whether a notice can be posted now. The first call asks the session bus.
bool Available();
// Posts a notice with a title and a plain text; nothing when the service is not available. A
// service that reads the text as markup gets it escaped, so that it shows as it is.
void Post(const QString &title, const QString &text);

// Test double: every Post goes to `post` instead of the bus, and Available() answers
// `available`. An empty function restores the bus.
void SetBackend(std::function<void(const QString &title, const QString &text)> post, bool available = true);

} // namespace fw::Notifications
