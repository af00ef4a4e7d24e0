#pragma once
// The title of a window that shows the open log: its file and its contest, both outside text
// (a file's name, a definition's contest name), shown as such: escaped, so that neither can
// reorder or break the title, and the contest's name bounded.

#include <QString>

namespace tarvik {

// "path (contest)".
QString LogTitle(const QString &path, const QString &contest);

} // namespace tarvik
