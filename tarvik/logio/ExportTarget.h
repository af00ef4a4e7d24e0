#pragma once
// Whether an export may be written to the file the operator chose: never over the open log
// itself or one of the files SQLite keeps beside it, whatever name leads there (a link, a
// relative path, the folder written another way).

#include <QString>

namespace tarvik::logio {

// The operator's message when target is the log at logPath (empty: no log open) or its
// "-journal", "-wal" or "-shm"; empty when the export may be written there.
QString ExportTargetRefusal(const QString &target, const QString &logPath);

} // namespace tarvik::logio
