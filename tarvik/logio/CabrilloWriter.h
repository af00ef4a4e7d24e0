#pragma once
// The Cabrillo file of a log: header, QSO lines, QTC lines and END-OF-LOG, built as one text
// from the log's rows and the header form's values, and written to its file in one piece.

#include "tarvik/logio/CabrilloForm.h"
#include "tarvik/logio/CabrilloLines.h"

#include "tarvik/contest/ContestDescription.h"
#include "tarvik/logdb/FullLogQuery.h"

#include "framework/core/Database.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace tarvik::logio {

// The exported QSOs when not the whole log: the full-log window's choice (filters and order)
// of what it shows, which the log layer reads.
using RowQuery = DBModul::LogFilter;

// The distinct stations (`trcvr`) of the whole log, numbered from 0 in the order the database
// returns them. Look-ups ignore letter case; of two equal entries the first counts.
class TransmitterList {
public:
    // Reads the list from the log; false with the database's message in *error.
    bool Read(fw::Database &db, QString *error = nullptr);
    void Add(const QString &station);
    int IndexOf(const QString &station) const; // -1 when absent
    const QStringList &Stations() const { return stations_; }

private:
    QStringList stations_;
    QHash<QString, int> first_;
};

struct CabrilloJob {
    CabrilloForm form;
    int contestIdx = 0; // 0..10 built-in; any other a contest from a definition file
    // What the sent exchange is for the own station (ContestDescription.h): the QSOs stored
    // without a part of it are named (TextResult::note). None: not looked at.
    SentForm sent = SentForm::None;
    QString myCall; // the log's own call (QSO and QTC lines)
    DefinitionLayout definition;
    std::optional<RowQuery> rows; // none: every QSO of the log in time order
};

struct TextResult {
    QString text;
    QString error; // for the operator; empty on success
    // For the operator beside a written file: the QSOs written without a part of their sent
    // exchange, which the log does not hold (nothing is made up for them); empty when none.
    QString note;
    bool ok() const { return error.isEmpty(); }
};

// The whole Cabrillo file. Fails (error set, no text) when the log cannot be read or lacks a
// column the contest's lines need.
TextResult CabrilloText(fw::Database &db, const CabrilloJob &job);

// Writes text (UTF-8) to path through a temporary file beside it that replaces the file only
// when complete. Returns the operator's message on failure, empty on success.
QString WriteTextFile(const QString &path, const QString &text);
// The same for bytes as they stand.
QString WriteBytesFile(const QString &path, const QByteArray &bytes);

// A file name made from outside text (an own call): no folder separators in it.
QString SafeFileName(const QString &name);

} // namespace tarvik::logio
