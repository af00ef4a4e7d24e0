#pragma once
// The QSOs that reached Return and are not in their log yet (a full disk, a read-only folder,
// the log gone, another program's lock), oldest first. The queue is written down after every
// change as an ADIF file that Log > Import takes: its standard fields carry the QSO, and fields
// of this program's own (APP_TARVIK_...) carry the row exactly as prepared, the log it was
// typed for and why it waits, so that a later run stores each QSO as it was typed. The file
// goes to the first of the folders given that takes it; the others are cleared, so that a QSO
// is written down in one place only. A queue that empties removes its file.

#include "framework/core/Database.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace tarvik::logio {

struct HeldQso {
    fw::DatabaseRecord row; // the `logbook` row as prepared at Return (its time of Return in it)
    QString call, logPath, reason;
    int contestIdx = 0;
    bool locked = false;  // waits for another connection's lock (tried again soon)
    bool earlier = false; // written down by an earlier run: the log may hold it already
};

// The file's name in each folder.
inline const QString kHeldFileName = QStringLiteral("Tarvik held QSOs.adi");

// The file's text: an ADIF header and one record per QSO.
QByteArray HeldAdif(const std::vector<HeldQso> &qsos);
// The QSOs of such a file (records without this program's row fields are skipped).
std::vector<HeldQso> ReadHeldAdif(const QByteArray &bytes);

class HeldQueue {
public:
    // folders: where the file may go, in the order tried.
    explicit HeldQueue(QStringList folders = {});
    void SetFolders(QStringList folders);
    bool HasFolders() const { return !folders_.isEmpty(); }

    // Takes in what earlier runs wrote down in any of the folders (each QSO once, by its row),
    // marked earlier; then writes the queue down again. The number taken in.
    int Restore();

    const std::vector<HeldQso> &Items() const { return items_; }
    bool Empty() const { return items_.empty(); }
    int Size() const { return int(items_.size()); }

    // Each change is written down at once; false when no folder took it (WriteError says why).
    bool Push(HeldQso q);
    // writeDown false: the caller writes the queue down once after several (WriteDown).
    bool Erase(size_t index, bool writeDown = true);
    // A reason changed (nothing is written: the file keeps the QSO itself).
    HeldQso &At(size_t index) { return items_.at(index); }

    // Where the queue is written down now (empty while it is empty or was written nowhere).
    QString FilePath() const { return written_; }
    // Why the last write found no folder that took it; empty after a write that worked.
    QString WriteError() const { return error_; }

    // The QSOs waiting for a log (its path as the window opened it).
    int CountFor(const QString &logPath, const std::optional<QString> &station = std::nullopt) const;
    // The greatest sent serial (numtx read as a number) of the QSOs waiting for the log, on the
    // band where given; 0 when none.
    int MaxSerialFor(const QString &logPath, const std::optional<QString> &band = std::nullopt) const;

    // Writes the queue down (done by every change).
    bool WriteDown();

private:
    QStringList folders_;
    std::vector<HeldQso> items_;
    QString written_, error_;
};

// The same QSO as a row of the log would show it: time, call, band and mode.
bool SameQso(const fw::DatabaseRecord &a, const fw::DatabaseRecord &b);

} // namespace tarvik::logio
