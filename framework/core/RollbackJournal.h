#pragma once
// Whose is a rollback journal ("X-journal") found beside a database file? SQLite rolls back any
// hot journal it finds beside the file it opens: it writes the journal's pages into the file and
// cuts the file to the size the journal names. A journal of another file (another computer's log
// of the same name, or the log's own journal left beside a backup put back over the log) would
// so write another file's pages into it.
//
// A journal holds, with every page a write changed, the page as it was before the write; page 1,
// the file's header with its change counter, is among them once the write reached the point where
// the file itself is written. The file's own journal holds the file's page 1 as it is (the write
// was cut off before it reached the file) or the one just before it (the write had written page 1,
// with its change counter one up). (A journal does not name its file: one of another file whose
// page 1 is that of the same count of changes, or one fewer, would be taken for the file's own.)

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>

namespace fw {

// Reads n bytes at offset into buf; false when fewer are there.
using ReadAt = std::function<bool(std::int64_t offset, char *buf, int n)>;

enum class JournalOwner {
    NotHot,  // SQLite leaves it alone: empty, or its first byte is 0 (its writer never synced it)
    Own,     // written by a write on this file: rolling it back restores the file
    Foreign, // not this file's: never to be rolled back into it
};

struct JournalJudgement {
    JournalOwner owner = JournalOwner::NotHot;
    QString why; // for a foreign journal, what does not fit
};

// journal: the journal's bytes (journalSize of them); page1: the database file's first page as it
// is now (fewer bytes when the file is shorter); fileSize: the database file's size in bytes.
// Walks the journal as SQLite's rollback does (its segments, page records and checksums, stopping
// where SQLite stops) and judges it by what that rollback would write.
JournalJudgement JudgeJournal(const ReadAt &journal, std::int64_t journalSize, const QByteArray &page1,
                              std::int64_t fileSize);

} // namespace fw
