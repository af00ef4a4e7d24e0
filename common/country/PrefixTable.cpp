/*
 * Appends rows by writing each text into one byte pool and interning the shared entity key and
 * dates, then stamps the table with a new version so that indexes built on it notice the change.
 */
#include "common/country/PrefixTable.h"

#include <algorithm>
#include <atomic>

namespace DXCC {

namespace {

// One counter serves every table, so separately changed tables never get the same number and
// replacing a whole table shows up as well.
std::atomic<quint64> gVersions{0};

} // namespace

PrefixTable::PrefixTable(size_t rows) : rows_(rows) {
    Changed();
}

void PrefixTable::Changed() {
    version_ = ++gVersions;
}

quint32 PrefixTable::Append(QByteArrayView text) {
    const auto start = static_cast<quint32>(pool_.size());
    pool_.append(text);
    return start;
}

Prefixtype PrefixTable::operator[](size_t i) const {
    return Prefixtype{Pre(i), Dxcc(i), FromDate(i), ToDate(i)};
}

void PrefixTable::push_back(const Prefixtype &p) {
    constexpr qsizetype kLongest = 0xffff; // bytes; a longer text is cut
    const QByteArray bytes = p.Pre.toUtf8().left(kLongest);
    const LookupKey upper(p.Pre);
    const QByteArrayView key = upper.View().first(std::min(upper.View().size(), kLongest));
    Row r;
    r.pre = Append(bytes);
    r.preLength = static_cast<quint16>(bytes.size());
    // A text already in upper case, such as "DL", shares its pool bytes with the key; "dl" puts
    // both "dl" and "DL" into the pool.
    r.key = key == bytes ? r.pre : Append(key);
    r.keyLength = static_cast<quint16>(key.size());
    r.ends = ends_.Id(Ends{texts_.Id(p.DXCC), texts_.Id(p.fromdate), texts_.Id(p.todate)});
    rows_.push_back(r);
    Changed();
}

void PrefixTable::Squeeze() {
    rows_.shrink_to_fit();
    pool_.squeeze();
}

void PrefixTable::SortByPre(size_t from) {
    if (from >= rows_.size())
        return;
    std::stable_sort(rows_.begin() + qsizetype(from), rows_.end(), [this](const Row &a, const Row &b) {
        return QString::fromUtf8(View(a.pre, a.preLength)) < QString::fromUtf8(View(b.pre, b.preLength));
    });
    Changed();
}

} // namespace DXCC
