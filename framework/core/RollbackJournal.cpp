#include "framework/core/RollbackJournal.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

namespace fw {

namespace {

const unsigned char kMagic[8] = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};
constexpr std::int64_t kPendingByte = 0x40000000; // the page holding it is never journaled
// Room SQLite wants for the first header before it reads the header's own sector size.
constexpr std::int64_t kFirstHeaderRoom = 512;

std::uint32_t Be32(const char *p) {
    const auto *u = reinterpret_cast<const unsigned char *>(p);
    return std::uint32_t(u[0]) << 24 | std::uint32_t(u[1]) << 16 | std::uint32_t(u[2]) << 8 | u[3];
}

bool PowerOfTwo(std::uint32_t v, std::uint32_t least, std::uint32_t most) {
    return v >= least && v <= most && (v & (v - 1)) == 0;
}

// The nonce plus every 200th byte of the page, from 200 before its end towards its start.
std::uint32_t Checksum(std::uint32_t nonce, const QByteArray &page) {
    std::uint32_t sum = nonce;
    for (qsizetype i = page.size() - 200; i > 0; i -= 200)
        sum += static_cast<unsigned char>(page[i]);
    return sum;
}

// A database header's page size (0 when it is no database header).
std::uint32_t PageSizeOf(const QByteArray &page1) {
    if (page1.size() < 100 || std::memcmp(page1.constData(), "SQLite format 3", 16) != 0)
        return 0;
    const auto *h = reinterpret_cast<const unsigned char *>(page1.constData());
    const std::uint32_t bytes = std::uint32_t(h[16]) << 8 | h[17];
    return bytes == 1 ? 65536u : bytes;
}

std::uint32_t Counter(const QByteArray &page1) {
    return Be32(page1.constData() + 24);
}

// The commit stamp page 1 carries, when it carries one.
std::optional<std::uint32_t> Stamp(const QByteArray &page1) {
    if (Be32(page1.constData() + kStampMarkOffset) != kCommitStampMark)
        return std::nullopt;
    return Be32(page1.constData() + kStampOffset);
}

// The file's size in pages as page 1 gives it, when it gives it (SQLite keeps it valid since 3.7).
std::optional<std::uint32_t> PagesOf(const QByteArray &page1) {
    const std::uint32_t pages = Be32(page1.constData() + 28);
    if (Be32(page1.constData() + 92) != Counter(page1) || pages == 0)
        return std::nullopt;
    return pages;
}

// What SQLite's rollback of the journal would do: the page size and size it cuts the file to,
// the pages it writes back and among them page 1.
struct Rollback {
    int headers = 0; // valid segment headers read
    std::uint32_t pageSize = 0, pages = 0, nonce = 0;
    std::vector<std::pair<std::uint32_t, std::int64_t>> played; // page number, offset of its bytes
    std::map<std::uint32_t, std::int64_t> last; // the bytes each page gets: its last record played
    std::vector<QByteArray> page1s;             // the copies of page 1 written back
    bool cutShort = false;                      // a record that its header counts is not all there
    bool nonceStamped = false;                  // its first header marked: page 1 stamped with the nonce
    QString bad;                                // why no rollback would start
};

Rollback Walk(const ReadAt &read, std::int64_t size, std::uint32_t filePageSize) {
    Rollback r;
    std::int64_t off = 0;
    std::uint32_t sector = 0;
    for (;;) {
        const bool first = r.headers == 0;
        const std::int64_t header = first ? 0 : (off + sector - 1) / sector * sector;
        if (header + (first ? kFirstHeaderRoom : sector) > size) {
            if (first)
                r.bad = QStringLiteral("it is too short for a journal");
            return r;
        }
        char h[28];
        if (!read(header, h, sizeof h))
            return r;
        if (std::memcmp(h, kMagic, sizeof kMagic) != 0) {
            if (first)
                r.bad = QStringLiteral("it is no journal of SQLite");
            return r;
        }
        std::uint32_t records = Be32(h + 8);
        const std::uint32_t nonce = Be32(h + 12);
        if (first) {
            r.nonce = nonce;
            r.pages = Be32(h + 16);
            sector = Be32(h + 20);
            r.pageSize = Be32(h + 24) ? Be32(h + 24) : filePageSize;
            char mark[4];
            r.nonceStamped =
                read(kNonceStampJournalMark, mark, sizeof mark) && Be32(mark) == kCommitStampMark;
            if (!PowerOfTwo(r.pageSize, 512, 65536) || !PowerOfTwo(sector, 32, 65536)) {
                r.bad = QStringLiteral("its header is damaged");
                return r;
            }
        }
        ++r.headers;
        off = header + sector;
        const std::int64_t record = std::int64_t(r.pageSize) + 8;
        if (records == 0xffffffffu)
            records = std::uint32_t((size - off) / record);
        const std::uint32_t pendingPage = std::uint32_t(kPendingByte / r.pageSize + 1);
        QByteArray page(r.pageSize, '\0');
        for (std::uint32_t i = 0; i < records; ++i, off += record) {
            char number[4], sum[4];
            if (off + record > size || !read(off, number, 4) ||
                !read(off + 4, page.data(), int(r.pageSize)) || !read(off + 4 + r.pageSize, sum, 4)) {
                r.cutShort = true;
                return r;
            }
            const std::uint32_t pgno = Be32(number);
            if (pgno == 0 || pgno == pendingPage)
                return r;
            if (pgno > r.pages)
                continue; // past the size the file is cut to: not written back
            if (Checksum(nonce, page) != Be32(sum))
                return r; // where SQLite's rollback ends
            r.played.emplace_back(pgno, off + 4);
            r.last[pgno] = off + 4;
            if (pgno == 1)
                r.page1s.push_back(page);
        }
    }
}

// Whether the journal's end names a super-journal (a write of several files at once), as SQLite
// reads it before it rolls anything back.
bool NamesSuperJournal(const ReadAt &read, std::int64_t size) {
    char tail[16];
    if (size < 16 || !read(size - 16, tail, sizeof tail) || std::memcmp(tail + 8, kMagic, 8) != 0)
        return false;
    const std::uint32_t length = Be32(tail);
    if (length == 0 || length > size - 16)
        return false;
    QByteArray name(qsizetype(length), '\0');
    if (!read(size - 16 - length, name.data(), int(length)))
        return false;
    std::uint32_t sum = Be32(tail + 4);
    for (const char c : name)
        sum -= std::uint32_t(std::int32_t(static_cast<signed char>(c)));
    return sum == 0;
}

// Page 1 without what every commit changes in the header by itself: the change counter and what
// goes with it (92 to 99). The journal mode (bytes 18 and 19) is compared: a rollback that would
// change it is judged by its pages.
QByteArray WithoutBookkeeping(QByteArray page1) {
    for (const int at : {24, 25, 26, 27, 92, 93, 94, 95, 96, 97, 98, 99})
        if (at < page1.size())
            page1[at] = 0;
    return page1;
}

// Whether every page the rollback writes back but page 1 (every one, with page1 true) is the
// file's as it is, and the file has the size the rollback gives it; page 1 compared without its
// bookkeeping.
bool SamePages(const Rollback &r, const ReadAt &journal, const ReadAt &file, std::int64_t fileSize,
               bool page1) {
    if (fileSize != std::int64_t(r.pages) * r.pageSize)
        return false;
    QByteArray was(r.pageSize, '\0'), is(r.pageSize, '\0');
    for (const auto &[pgno, at] : r.last) {
        if (pgno == 1 && !page1)
            continue;
        if (!journal(at, was.data(), int(r.pageSize)) ||
            !file(std::int64_t(pgno - 1) * r.pageSize, is.data(), int(r.pageSize)))
            return false;
        if (pgno == 1 ? WithoutBookkeeping(was) != WithoutBookkeeping(is) : was != is)
            return false;
    }
    return true;
}

// The file as SQLite's rollback of the journal would leave it: the journal's pages where it has
// them, the file's elsewhere, zeroes past the file's end, cut to the journal's size.
ReadAt RolledBack(const Rollback &r, const ReadAt &journal, const ReadAt &file, std::int64_t fileSize) {
    return [&r, journal, file, fileSize](std::int64_t offset, char *buf, int n) {
        const std::int64_t ps = r.pageSize, end = std::int64_t(r.pages) * ps;
        if (offset < 0 || n < 0 || offset + n > end)
            return false;
        while (n > 0) {
            const std::uint32_t pgno = std::uint32_t(offset / ps + 1);
            const std::int64_t in = offset % ps;
            const int take = int(std::min<std::int64_t>(n, ps - in));
            if (const auto it = r.last.find(pgno); it != r.last.end()) {
                if (!journal(it->second + in, buf, take))
                    return false;
            } else {
                const int there = int(std::clamp<std::int64_t>(fileSize - offset, 0, take));
                if (there > 0 && !file(offset, buf, there))
                    return false;
                std::memset(buf + there, 0, size_t(take - there));
            }
            offset += take;
            buf += take;
            n -= take;
        }
        return true;
    };
}

} // namespace

std::uint32_t CommitStamp(std::uint32_t nonce, const QByteArray &page1Before) {
    // FNV-1a over the nonce's bytes and the page, then mixed to spread every bit.
    std::uint32_t h = 2166136261u;
    const auto eat = [&h](unsigned char c) {
        h ^= c;
        h *= 16777619u;
    };
    for (int i = 3; i >= 0; --i)
        eat(static_cast<unsigned char>(nonce >> (8 * i)));
    for (const char c : page1Before)
        eat(static_cast<unsigned char>(c));
    h ^= h >> 16;
    h *= 0x85ebca6bu;
    h ^= h >> 13;
    h *= 0xc2b2ae35u;
    h ^= h >> 16;
    return h;
}

JournalJudgement JudgeJournal(const ReadAt &journal, std::int64_t journalSize, const ReadAt &file,
                              std::int64_t fileSize, const ImageCheck &check) {
    JournalJudgement j;
    char firstByte = 0;
    if (journalSize <= 0 || !journal(0, &firstByte, 1) || firstByte == 0 || fileSize <= 0)
        return j; // SQLite rolls nothing back
    j.owner = JournalOwner::Foreign;
    QByteArray page1(int(std::min<std::int64_t>(fileSize, 100)), '\0');
    if (!file(0, page1.data(), int(page1.size())))
        page1.clear();
    const std::uint32_t filePageSize = PageSizeOf(page1);
    if (filePageSize) {
        page1.resize(int(std::min<std::int64_t>(fileSize, filePageSize)));
        if (!file(0, page1.data(), int(page1.size())))
            page1.clear();
    }
    const Rollback r = Walk(journal, journalSize, filePageSize);
    const auto verdict = [&j](JournalOwner owner, const QString &why = {}) {
        j.owner = owner;
        j.why = why;
        return j;
    };
    const auto foreign = [&](const QString &why) { return verdict(JournalOwner::Foreign, why); };
    // Whichever branch takes it, its rollback must leave a sound database (where the file as it
    // stands is one) no bigger than the file (a write only ever adds pages at the end; its journal
    // cuts them off): a stamp alone can be made up from the file.
    const auto own = [&] {
        const std::int64_t size = std::int64_t(r.pages) * r.pageSize;
        if (size > fileSize)
            return foreign(QStringLiteral("it would make the file %1 pages long, the file has %2")
                               .arg(r.pages)
                               .arg(fileSize / r.pageSize));
        // Bytes 18 and 19 give the journal mode: the same, rollback (1) or WAL (2), or SQLite opens the
        // file read only or not at all.
        if (!r.page1s.empty()) {
            const char w = r.page1s.front().at(18), v = r.page1s.front().at(19);
            if (w != v || (w != 1 && w != 2))
                return foreign(
                    QStringLiteral("its copy of the file's first page gives no journal mode SQLite "
                                   "reads (bytes 18 and 19: %1, %2)")
                        .arg(int(w))
                        .arg(int(v)));
        }
        // Never a sound file made damaged (a log damaged before the write stays as damaged).
        if (check && size > 0)
            if (const QString found = check(RolledBack(r, journal, file, fileSize), size);
                !found.isEmpty() && check(file, fileSize).isEmpty())
                return foreign(QStringLiteral("rolling it back would leave the file damaged (") + found +
                               QLatin1Char(')'));
        return verdict(JournalOwner::Own);
    };
    if (!r.bad.isEmpty())
        return foreign(r.bad);
    if (!filePageSize || page1.size() < qsizetype(filePageSize))
        return foreign(QStringLiteral("the file beside it is no SQLite database"));
    if (r.pageSize != filePageSize)
        return foreign(
            QStringLiteral("its pages are of %1 bytes, the file's of %2").arg(r.pageSize).arg(filePageSize));
    if (r.cutShort)
        return foreign(QStringLiteral("it is shorter than its header says"));
    if (NamesSuperJournal(journal, journalSize))
        return foreign(QStringLiteral("it names a journal of a write of several files"));
    if (r.page1s.size() > 1)
        return foreign(QStringLiteral("it holds %1 copies of the file's first page").arg(r.page1s.size()));
    const std::optional<std::uint32_t> stamp = Stamp(page1);
    const auto unchanged = [&] { return SamePages(r, journal, file, fileSize, true); };
    // Where only the pages can tell: rolling it back must leave a sound database; the file's own
    // where the file as it stands is not, or where no page but page 1 changes back.
    const auto byPages = [&](const QString &shape) {
        if (!check)
            return verdict(JournalOwner::Undecided, shape);
        const std::int64_t size = std::int64_t(r.pages) * r.pageSize;
        if (const QString found = check(RolledBack(r, journal, file, fileSize), size); !found.isEmpty())
            return foreign(shape + QStringLiteral(", and rolling it back would leave the file damaged (") +
                           found + QLatin1Char(')'));
        if (SamePages(r, journal, file, fileSize, false))
            return own();
        if (!check(file, fileSize).isEmpty())
            return own(); // a write cut off half-way: its rollback makes the file whole again
        return verdict(JournalOwner::Undecided,
                       shape + QStringLiteral(", and the file is whole both as it stands and rolled back: "
                                              "a write cut off after its last page, or another copy's "
                                              "journal beside a file written since"));
    };
    if (r.page1s.empty()) {
        if (r.pages == 0) {
            // The first write of a new file (the journal cuts the file to nothing): never one of a
            // file that counts more than that one change.
            if (Counter(page1) == 1 &&
                (!stamp || *stamp == CommitStamp(r.nonce, {}) || (r.nonceStamped && *stamp == r.nonce)))
                return own();
            return foreign(QStringLiteral("it would cut the file to nothing"));
        }
        if (unchanged())
            return own();
        return byPages(QStringLiteral("it holds no copy of the file's first page"));
    }
    const QByteArray &was = r.page1s.front();
    if (PageSizeOf(was) != r.pageSize)
        return foreign(QStringLiteral("its copy of the file's first page is no database header"));
    const std::optional<std::uint32_t> pages = PagesOf(was);
    if (!pages)
        return foreign(QStringLiteral("its copy of the file's first page does not give the file's size"));
    if (*pages != r.pages)
        return foreign(QStringLiteral("it would make the file %1 pages long, its copy of the file's first "
                                      "page gives %2")
                           .arg(r.pages)
                           .arg(*pages));
    const std::optional<std::uint32_t> wasStamp = Stamp(was);
    // A write of this program that had written page 1: the stamp of this journal's nonce and copy
    // (form 2's: the nonce itself).
    if (stamp && (*stamp == CommitStamp(r.nonce, was) || (r.nonceStamped && *stamp == r.nonce)) &&
        Counter(was) + 1 == Counter(page1))
        return own();
    if (was == page1) {
        // Page 1 not written yet: nothing else written either, or pages written before it.
        if (unchanged() || !wasStamp)
            return own();
        return byPages(QStringLiteral("its copy of the file's first page is the file's as it stands, yet "
                                      "pages differ"));
    }
    if (Counter(was) + 1 == Counter(page1)) {
        // Written through page 1 by a writer that stamps nothing, or one that kept or set the stamp.
        if ((!wasStamp && !stamp) || unchanged())
            return own();
        return byPages(
            QStringLiteral("its copy of the file's first page is the file's one change before (%1, "
                           "the file at %2)")
                .arg(Counter(was))
                .arg(Counter(page1)));
    }
    return foreign(QStringLiteral("its copy of the file's first page is of change %1 of another history "
                                  "of the file, the file is at change %2")
                       .arg(Counter(was))
                       .arg(Counter(page1)));
}

} // namespace fw
