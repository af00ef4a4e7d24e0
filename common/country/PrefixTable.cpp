#include "common/country/PrefixTable.h"

#include <algorithm>
#include <atomic>

namespace DXCC {

namespace {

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

quint32 PrefixTable::Shared(const QString &text) {
    if (text.isEmpty())
        return 0;
    const auto it = textIds_.constFind(text);
    if (it != textIds_.constEnd())
        return *it;
    const auto id = static_cast<quint32>(texts_.size());
    texts_.push_back(text);
    textIds_.insert(text, id);
    return id;
}

Prefixtype PrefixTable::operator[](size_t i) const {
    return Prefixtype{Pre(i), Dxcc(i), FromDate(i), ToDate(i)};
}

quint32 PrefixTable::SharedEnds(const Prefixtype &p) {
    const Ends e{Shared(p.DXCC), Shared(p.fromdate), Shared(p.todate)};
    if (e == Ends{})
        return 0;
    const auto it = endsIds_.constFind(e);
    if (it != endsIds_.constEnd())
        return *it;
    const auto id = static_cast<quint32>(ends_.size());
    ends_.push_back(e);
    endsIds_.insert(e, id);
    return id;
}

void PrefixTable::push_back(const Prefixtype &p) {
    constexpr qsizetype kLongest = 0xffff; // bytes; a longer text is cut
    const QByteArray bytes = p.Pre.toUtf8().left(kLongest);
    const QByteArray key = p.Pre.toUpper().toUtf8().left(kLongest);
    Row r;
    r.pre = Append(bytes);
    r.preLength = static_cast<quint16>(bytes.size());
    r.key = key == bytes ? r.pre : Append(key);
    r.keyLength = static_cast<quint16>(key.size());
    r.ends = SharedEnds(p);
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
