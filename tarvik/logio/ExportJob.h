#pragma once
// What every log export takes: the log's contest and own call, and which QSOs. The writers
// build the file's text from the log; the caller writes it with WriteTextFile.

#include "tarvik/logio/CabrilloWriter.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace tarvik::logio {

// Line end of the export files (CSV and STF need CR LF; the others take the same).
inline const QString kExportLineEnd = QStringLiteral("\r\n");

// A file built as its UTF-8 bytes, by the exports that copy the log's texts as stored; the
// caller writes it with WriteBytesFile.
struct BytesResult {
    QByteArray bytes;
    QString error; // for the operator; empty on success
    bool ok() const { return error.isEmpty(); }
};

// A text file as its bytes.
inline BytesResult AsBytes(const TextResult &text) {
    return BytesResult{text.text.toUtf8(), text.error};
}

struct ExportJob {
    int contestIdx = 0; // 0..10 built-in; any other a contest from a definition file
    QString myCall;
    // The full log's query (its filter and order, every column of `logbook`); none: every QSO
    // of the log in time order.
    std::optional<RowQuery> rows;
};

} // namespace tarvik::logio
