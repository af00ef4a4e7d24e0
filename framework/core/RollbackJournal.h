#pragma once
// Whose is a rollback journal ("X-journal") found beside a database file? SQLite rolls back any
// hot journal it finds beside the file it opens: it writes the journal's pages into the file and
// cuts the file to the size the journal names. A journal of another file (another computer's log
// of the same name, or the log's own journal left beside a backup put back over the log) would
// so write another file's pages into it.
//
// A journal holds, with every page a write changed, the page as it was before the write, and its
// header holds a random number of that write's own (the nonce of its checksums). The writers of
// this program begin every write on a file with a change of its first page (page 1: the header
// with its change counter), so that page 1 is in the journal before anything else is, and put
// into it the commit stamp: the nonce of the write's journal (in the header's user version, with
// kCommitStampMark as its application id); the journal's header gets the mark too. Nothing of the
// file is written before the commit (no cache spill), and the commit writes page 1 first. So a
// journal of this program's writers is the file's own when
// - its copy of page 1 is the file's page 1 as it is, stamped (the write was cut off before it
//   wrote page 1: two histories never share a stamped page 1), or
// - the file's page 1 carries the journal's own nonce (the write had written page 1).
// A write of another program (sqlite3, an unmarked journal) keeps the stamp it found: its journal
// is the file's own when the file's page 1 carries the same stamp as the journal's copy one change
// later (two copies of a log are told apart so once either was written here since). A journal
// that shows none of this (one of an earlier release's unstamped log, or without page 1) is the
// file's own only where rolling it back would change nothing in the file.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace fw {

// Reads n bytes at offset into buf; false when fewer are there.
using ReadAt = std::function<bool(std::int64_t offset, char *buf, int n)>;

// The application id of a file whose page 1 holds a commit stamp.
constexpr std::uint32_t kCommitStampMark = 0x5472766b;
constexpr int kStampMarkOffset = 68;  // the header's application id
constexpr int kStampNonceOffset = 60; // the header's user version
// Where a writer of this program marks its journal with kCommitStampMark: in the first header's
// room after its fields, which SQLite fills with zeroes and never reads.
constexpr int kJournalMarkOffset = 28;

// The nonce of the journal's first header (its bytes 12 to 15), when there is one.
std::optional<std::uint32_t> JournalNonce(const ReadAt &journal);

enum class JournalOwner {
    NotHot,  // SQLite leaves it alone: empty, or its first byte is 0 (its writer never synced it)
    Own,     // written by a write on this file: rolling it back restores the file
    Foreign, // not shown to be this file's: never to be rolled back into it
};

struct JournalJudgement {
    JournalOwner owner = JournalOwner::NotHot;
    QString why;           // for a foreign journal, what does not fit
    bool unproven = false; // foreign only as it does not show whose it is (no stamp, no page 1)
};

// journal: the journal's bytes (journalSize of them); file: the database file's bytes (fileSize of
// them). Walks the journal as SQLite's rollback does (its super-journal name, segments, page
// records and checksums, stopping where SQLite stops) and judges it by what that rollback would
// write.
JournalJudgement JudgeJournal(const ReadAt &journal, std::int64_t journalSize, const ReadAt &file,
                              std::int64_t fileSize);

} // namespace fw
