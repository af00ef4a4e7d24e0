#include "framework/core/RollbackJournal.h"

#include <cstring>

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

// What SQLite's rollback of the journal would do: the page size and size it cuts the file to,
// the pages it writes back and among them page 1.
struct Rollback {
    int headers = 0; // valid segment headers read
    std::uint32_t pageSize = 0, pages = 0;
    int played = 0;
    bool cutShort = false; // a record that its header counts is not all there
    QByteArray page1;      // empty when page 1 is not written back
    QString bad;           // why no rollback would start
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
            r.pages = Be32(h + 16);
            sector = Be32(h + 20);
            r.pageSize = Be32(h + 24) ? Be32(h + 24) : filePageSize;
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
            ++r.played;
            if (pgno == 1 && r.page1.isEmpty())
                r.page1 = page;
        }
    }
}

} // namespace

JournalJudgement JudgeJournal(const ReadAt &journal, std::int64_t journalSize, const QByteArray &page1,
                              std::int64_t fileSize) {
    JournalJudgement j;
    char firstByte = 0;
    if (journalSize <= 0 || !journal(0, &firstByte, 1) || firstByte == 0 || fileSize <= 0)
        return j; // SQLite rolls nothing back
    j.owner = JournalOwner::Foreign;
    const bool isDatabase = page1.size() >= 100 && std::memcmp(page1.constData(), "SQLite format 3", 16) == 0;
    std::uint32_t filePageSize = 0;
    if (isDatabase) {
        const auto *h = reinterpret_cast<const unsigned char *>(page1.constData());
        filePageSize =
            (std::uint32_t(h[16]) << 8 | h[17]) == 1 ? 65536u : (std::uint32_t(h[16]) << 8 | h[17]);
    }
    const Rollback r = Walk(journal, journalSize, filePageSize);
    if (!r.bad.isEmpty()) {
        j.why = r.bad;
        return j;
    }
    if (!isDatabase) {
        j.why = QStringLiteral("the file beside it is no SQLite database");
        return j;
    }
    if (r.pageSize != filePageSize) {
        j.why =
            QStringLiteral("its pages are of %1 bytes, the file's of %2").arg(r.pageSize).arg(filePageSize);
        return j;
    }
    if (r.cutShort) {
        j.why = QStringLiteral("it is shorter than its header says");
        return j;
    }
    const std::uint32_t counter = Be32(page1.constData() + 24);
    const bool sizeValid = Be32(page1.constData() + 92) == counter && Be32(page1.constData() + 28) != 0;
    const std::uint32_t filePages =
        sizeValid ? Be32(page1.constData() + 28) : std::uint32_t(fileSize / filePageSize);
    if (!r.page1.isEmpty()) {
        // The write was cut off before it wrote page 1 (the file's page 1 is the journal's), or
        // after it (its change counter is one up and the journal cuts the file to the size its
        // page 1 gave).
        if (r.page1 == page1.left(r.pageSize))
            j.owner = JournalOwner::Own;
        const std::uint32_t before = Be32(r.page1.constData() + 24);
        const bool beforeSizeValid = Be32(r.page1.constData() + 92) == before;
        if (before + 1 == counter && (!beforeSizeValid || Be32(r.page1.constData() + 28) == r.pages))
            j.owner = JournalOwner::Own;
        if (j.owner != JournalOwner::Own)
            j.why = QStringLiteral("its copy of the file's first page is of change %1 of a file, the file is "
                                   "at change %2")
                        .arg(before)
                        .arg(counter);
        return j;
    }
    // Page 1 is not written back: the write never changed it, so the file is as long as it was
    // when the write began (a new file: its first write).
    if (r.pages == filePages || (r.pages == 0 && counter == 1)) {
        j.owner = JournalOwner::Own;
        return j;
    }
    j.why = QStringLiteral("it would cut the file from %1 pages to %2").arg(filePages).arg(r.pages);
    return j;
}

} // namespace fw
