#pragma once
// The QSOs that reached Return and are not in their log yet (a full disk, a read-only folder,
// the log gone, another program's lock), oldest first. The queue is written down after every
// change as an ADIF file that Log > Import takes: its standard fields carry the QSO, and fields
// of this program's own (APP_TARVIK_...) carry the row exactly as prepared, the log it was
// typed for and why it waits, so that a later run stores each QSO as it was typed. The file
// goes to the first of the folders given that takes it; the others are cleared, so that a QSO
// is written down in one place only. A queue that empties removes its file.
//
// What the queue meets, and what it does then:
// - Two QSOs alike in every field (a call worked twice within a second): each has a key of its
//   own, given at its Return; nothing compares QSOs by content.
// - A copy of the file left in a folder that no longer lets it be changed or removed: every write
//   numbers the file; a start takes the newest file whole and drops older numbered copies (what
//   they hold beyond it was stored or set aside since). A queue that empties while such a copy
//   stays writes a file that holds none under the next number. Files without the number (an earlier
//   release's) are all taken in, a QSO that two of them hold once.
// - A record that cannot be read (cut short, edited, garbage before it): its bytes are set aside
//   beside the file (".unreadable") before the file is written again, and the start says so;
//   where they cannot be set aside the file is left as it is.
// - A store that committed without the file struck out yet (a kill right then): the id of the
//   row is written down before the commit (storeId), so a later try finds it in the log by id.
//   When no folder takes that write, a kill between the commit and the next write brings the QSO
//   back once more (its dupe mark shows it).
// - A row its log refuses for a cause in the row (a column the log lacks, a taken id): the QSO
//   is set aside in kSetAsideFileName (appended; Log > Import takes it) and leaves the queue; where
//   no folder takes that, it stays, marked refused, and is tried no more before a new start.

#include "framework/core/Database.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

namespace tarvik::logio {

struct HeldQso {
    fw::DatabaseRecord row; // the `logbook` row as prepared at Return (its time of Return in it)
    QString call, logPath, reason;
    int contestIdx = 0;
    bool locked = false;      // waits for another connection's lock (tried again soon)
    bool earlier = false;     // written down by an earlier run
    QString key;              // its identity, given at its Return (Push)
    std::int64_t storeId = 0; // the log's row id a try to store it gave it before its commit
    bool refused = false;     // its log refused the row and it could not be set aside
};

// The file's name in each folder.
inline const QString kHeldFileName = QStringLiteral("Tarvik held QSOs.adi");
// Where QSOs their log refused go (beside the queue's file).
inline const QString kSetAsideFileName = QStringLiteral("Tarvik QSOs set aside.adi");

// The file's text: an ADIF header and one record per QSO; written: the write's number.
QByteArray HeldAdif(const std::vector<HeldQso> &qsos, std::uint64_t written = 0);
struct HeldRead {
    std::vector<HeldQso> qsos;
    QByteArray unreadable; // the bytes of the records no QSO could be read from (and trailing bytes)
    int unreadableRecords = 0;
    std::uint64_t written = 0; // the write's number (0: none, an earlier release's file)
};
HeldRead ReadHeld(const QByteArray &bytes);
// The QSOs of such a file (records without this program's row fields are left out).
std::vector<HeldQso> ReadHeldAdif(const QByteArray &bytes);
// A new key for a QSO.
QString NewHeldKey();

class HeldQueue {
public:
    // folders: where the file may go, in the order tried.
    explicit HeldQueue(QStringList folders = {});
    void SetFolders(QStringList folders);
    bool HasFolders() const { return !folders_.isEmpty(); }

    // Takes in what earlier runs wrote down in any of the folders (each QSO once, by its key),
    // marked earlier; then writes the queue down again. The number taken in.
    int Restore();
    // What the last Restore set aside or had to leave as it was (records it could not read).
    QStringList RestoreNotes() const { return notes_; }

    const std::vector<HeldQso> &Items() const { return items_; }
    bool Empty() const { return items_.empty(); }
    int Size() const { return int(items_.size()); }

    // Each change is written down at once; false when no folder took it (WriteError says why).
    // A QSO without a key gets one.
    bool Push(HeldQso q);
    // Appends the QSO to kSetAsideFileName in the first folder that takes it and takes it out of
    // the queue: the file's path; empty (why in *error) when no folder took it (it stays).
    QString SetAside(size_t index, QString *error = nullptr);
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
    // Writes the bytes to the first folder that takes them: the path; empty when none did.
    QString Place(const QByteArray &bytes, QStringList *failures);
    QStringList folders_;
    std::vector<HeldQso> items_;
    QString written_, error_;
    QStringList notes_;
    QStringList keep_; // files a write leaves as they are (records in them that could not be set aside)
    std::uint64_t number_ = 0;
};

// The same QSO as a row of the log would show it: time, call, band and mode.
bool SameQso(const fw::DatabaseRecord &a, const fw::DatabaseRecord &b);

} // namespace tarvik::logio
