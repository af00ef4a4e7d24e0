#pragma once
// Files the country editor writes for itself are readable by their owner only.

#include <QString>

namespace landlist {

// Sets the file's mode to 0600 when it exists; false when that failed. Called before a
// rewrite (the rewrite keeps the mode) and after it (for a file made new).
bool MakePrivate(const QString &path);

} // namespace landlist
