#pragma once
// Whose is a rollback journal ("X-journal") found beside a database file? SQLite rolls back any
// hot journal it finds beside the file it opens: it writes the journal's pages into the file and
// cuts the file to the size the journal names. A journal of another file (another computer's log
// of the same name, another copy's journal carried over by a sync tool, or the log's own journal
// left beside a backup put back over the log) would so write another file's pages into it.
//
// A journal holds, with every page a write changed, the page as it was before the write, and its
// header holds a random number of that write's own (the nonce of its checksums). The writers of
// this program begin every write on a file with a change of its first page (page 1: the header
// with its change counter), so that page 1 is the journal's first record, and put into it the
// commit stamp: a hash of the journal's nonce and of that record (CommitStamp; in the header's user
// version, with kCommitStampMark as its application id). Nothing of the file is written before the
// commit (no cache spill), and the commit writes page 1 first. So a journal of this program's
// writers shows it is the file's own:
// - cut off before it wrote anything into the file, rolling it back changes nothing, or
// - once it wrote page 1, the file's page 1 carries the stamp of the journal's nonce and copy of
//   page 1, one change after that copy (a journal made up from the file alone can't give it).
// The journal forms, by the number the README names them by (JournalForm): form 1, of the earliest
// releases, stamps nothing; form 2 stamps page 1 with the journal's nonce as it stands and marks the
// journal's first header with kCommitStampMark (at kNonceStampJournalMark, which no other writer
// fills), writing as this program does (page 1 first, no cache spill); form 3, this program's,
// stamps the hash and marks no journal. A marked journal (form 2) is also the file's own where the
// file's page 1 carries the journal's nonce one change after the journal's copy of page 1, or, for
// the first write of a new file, carries the nonce. Whatever form shows a journal the file's own,
// rolling it back must leave a sound database no bigger than the file (a stamp can be made up from
// the file: its nonce is in the file, and the hash is keyed by nothing).
// Every other writer (form 1, which stamps nothing, sqlite3 and other tools, which keep
// the stamp they found or set the user version) writes its pages in any order and may write some
// before page 1 (a cache spill). Its journal is the file's own where its copy of page 1 is the
// file's page 1 as it is or the one change before (the file written through page 1):
// - neither page 1 stamped: a log no writer of this program has written, taken as the earlier
//   releases took it;
// - else (and for a journal without page 1) its pages decide: rolling it back must leave a sound
//   database; it is the file's own where the file as it stands is not (a write cut off half-way), or
//   where rolling it back changes no page but page 1. Where both are sound, the bytes can't tell
//   a write of a tool on this file cut off after its last page from another copy's journal beside
//   a file written since: it is undecided, never rolled in.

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
constexpr int kStampMarkOffset = 68; // the header's application id
constexpr int kStampOffset = 60;     // the header's user version: the stamp
// The forms of journal the judge knows (the README names them by these numbers).
enum class JournalForm { Unstamped = 1, NonceStamped = 2, HashStamped = 3 };

// Where form 2 marked its journals with kCommitStampMark: the first header's room after its fields,
// which SQLite fills with zeroes and never reads. Its stamp was the journal's nonce.
constexpr int kNonceStampJournalMark = 28;

// The stamp a commit puts into page 1: of its journal's nonce and the journal's copy of page 1 (the
// page as it was before the write; empty for the first write of a new file).
std::uint32_t CommitStamp(std::uint32_t nonce, const QByteArray &page1Before);

enum class JournalOwner {
    NotHot,    // SQLite leaves it alone: empty, or its first byte is 0 (its writer never synced it)
    Own,       // written by a write on this file: rolling it back restores the file
    Foreign,   // shown not to be this file's: never to be rolled back into it
    Undecided, // its bytes can't show whose it is: never rolled back, the file kept as it stands
};

struct JournalJudgement {
    JournalOwner owner = JournalOwner::NotHot;
    QString why; // foreign or undecided: what does not fit, or what could not be told
};

// What SQLite's integrity check finds in a database image of size bytes read through read: empty
// when the image is sound, else its first finding.
using ImageCheck = std::function<QString(const ReadAt &read, std::int64_t size)>;

// journal: the journal's bytes (journalSize of them); file: the database file's bytes (fileSize of
// them). Walks the journal as SQLite's rollback does (its super-journal name, segments, page
// records and checksums, stopping where SQLite stops) and judges it by what that rollback would
// write. check looks at the file and at what rolling the journal back would leave, where the
// pages decide (without it those journals are undecided).
JournalJudgement JudgeJournal(const ReadAt &journal, std::int64_t journalSize, const ReadAt &file,
                              std::int64_t fileSize, const ImageCheck &check = {});

} // namespace fw
