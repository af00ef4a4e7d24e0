#include "tarvik/entry/CallTable.h"

#include "tarvik/entry/EntryTexts.h"

#include "common/country/ContestTypes.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <numeric>

namespace tarvik::entry {

namespace {

constexpr int kLogRunLimit = 50;
constexpr int kClasses = 38; // A-Z, 0-9, "/", anything else

QString ComboKey(const QString &band, const QString &mode) {
    return band + QChar(0x1f) + mode;
}

// a and b are equal characters for LIKE: the same, or the same ASCII letter in either case.
bool LikeSame(QChar a, QChar b) {
    if (a == b)
        return true;
    const char16_t x = a.unicode(), y = b.unicode();
    if (x >= 128 || y >= 128)
        return false;
    auto up = [](char16_t c) { return (c >= 'a' && c <= 'z') ? char16_t(c - 32) : c; };
    return up(x) == up(y);
}

// The one position (0-based) at which candidate differs from call, or -1 (none or several).
int OnlyDifference(const QString &call, const QString &candidate) {
    int at = -1;
    for (int k = 0; k < call.size(); ++k) {
        if (LikeSame(call[k], candidate[k]))
            continue;
        if (at >= 0)
            return -1;
        at = k;
    }
    return at;
}

int ClassOf(char c) {
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= '0' && c <= '9')
        return 26 + (c - '0');
    return c == '/' ? 36 : 37;
}

int PairOf(const char *at) {
    return ClassOf(at[0]) * kClasses + ClassOf(at[1]);
}

bool Holds(QByteArrayView haystack, QByteArrayView needle) {
    const qsizetype h = haystack.size(), n = needle.size();
    if (n > h)
        return false;
    if (n == 0)
        return true;
    if (h > 64)
        return ::memmem(haystack.data(), static_cast<size_t>(h), needle.data(), static_cast<size_t>(n)) !=
               nullptr;
    // A call: looked through directly, which is quicker than setting up a general search.
    const char *a = haystack.data(), *b = needle.data();
    for (qsizetype i = 0; i + n <= h; ++i) {
        qsizetype k = 0;
        while (k < n && a[i + k] == b[k])
            ++k;
        if (k == n)
            return true;
    }
    return false;
}

// SQLite's BINARY collation.
bool Before(QByteArrayView a, QByteArrayView b) {
    const qsizetype n = std::min(a.size(), b.size());
    const int c = n > 0 ? std::memcmp(a.data(), b.data(), static_cast<size_t>(n)) : 0;
    return c < 0 || (c == 0 && a.size() < b.size());
}

bool IsAscii(QByteArrayView bytes) {
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 128; });
}

// Calls packed by length compare as words: ASCII, no line break (folded to a blank, which
// LIKE would not take for it).
bool Packable(QByteArrayView raw) {
    return !raw.isEmpty() && raw.size() <= 16 && IsAscii(raw) && !raw.contains('\n');
}

// The call's folded text and a blank, in out.
void FoldedWord(QByteArrayView folded, QByteArray &out) {
    out.clear();
    out.append(folded.data(), folded.size());
    out.append(' ');
}

// Folded bytes in little-endian words, the rest zero.
std::array<quint64, 2> Pack(QByteArrayView folded) {
    std::array<quint64, 2> w{0, 0};
    for (qsizetype i = 0; i < folded.size(); ++i)
        w[static_cast<size_t>(i / 8)] |= quint64(static_cast<unsigned char>(folded[i])) << (8 * (i % 8));
    return w;
}

// 0x01 in each byte of x that is not zero.
quint64 NonZeroBytes(quint64 x) {
    x |= x >> 4;
    x |= x >> 2;
    x |= x >> 1;
    return x & 0x0101010101010101ULL;
}

// One half of a packed call of length bytes (its words at w): the first length / 2 bytes, or
// the rest; the other bytes zero.
std::array<quint64, 2> HalfOf(const quint64 *w, size_t length, bool second) {
    const size_t cut = length / 2; // at most 8: within the first word
    const quint64 first = cut == 8 ? ~quint64(0) : (quint64(1) << (8 * cut)) - 1;
    if (!second)
        return {w[0] & first, 0};
    return {w[0] & ~first, length > 8 ? w[1] : 0};
}

// The half of the call at place i of p's calls of length bytes.
template <class P> std::array<quint64, 2> HalfAt(const P &p, size_t length, quint32 i, bool second) {
    return HalfOf(&p.words[i * ((length + 7) / 8)], length, second);
}

bool HalfBefore(const std::array<quint64, 2> &a, const std::array<quint64, 2> &b) {
    return a[1] != b[1] ? a[1] < b[1] : a[0] < b[0];
}

// The pairs a call holds, in the order met, those met again further on left out (a long
// call's later ones are not looked for among all before them).
template <class F> void ForEachPair(QByteArrayView folded, F &&each) {
    for (qsizetype j = 0; j + 1 < folded.size(); ++j) {
        const int pair = PairOf(folded.data() + j);
        bool seen = false;
        for (qsizetype k = std::max<qsizetype>(0, j - 32); k < j && !seen; ++k)
            seen = PairOf(folded.data() + k) == pair;
        if (!seen)
            each(pair);
    }
}

// ASCII letters upper-cased, a line break made a blank.
QByteArray FoldBytes(QByteArrayView bytes) {
    QByteArray b(bytes.data(), bytes.size());
    for (char &c : b)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 32);
        else if (c == '\n')
            c = ' ';
    return b;
}

} // namespace

unsigned VaultKindFor(int contestIdx) {
    const ContestType &contest = ContestCaps(contestIdx);
    if (!contest.exchange)
        return kVaultDx;
    if (contest.locator)
        return kVaultLocator;
    return kVaultContest;
}

QByteArray Folded(const QString &text) {
    return FoldBytes(text.toUtf8());
}

QString CallTable::CallOf(const Slot &s) const {
    const QByteArrayView raw = Raw(s);
    return (s.bits & kAscii) ? QString::fromLatin1(raw.data(), raw.size()) : QString::fromUtf8(raw);
}

CallTable::Entry CallTable::At(int i) const {
    const int slot = SlotOf(i);
    const Slot &s = slots_[static_cast<size_t>(slot)];
    return Entry{CallOf(s), log_ ? qsos_[static_cast<size_t>(slot)].combos : 0, s.flags};
}

QString CallTable::CallAt(int i) const {
    return CallOf(SlotAt(i));
}

void CallTable::AppendWord(int index, QString &text) const {
    const Slot &s = SlotAt(index);
    const QByteArrayView raw = Raw(s);
    if (!(s.bits & kAscii)) {
        text.append(QString::fromUtf8(raw));
        text.append(QLatin1Char(' '));
        return;
    }
    // Widened in place: the text grows as a list of many calls does, by more than one call.
    const qsizetype at = text.size(), n = raw.size();
    if (text.capacity() < at + n + 1)
        text.reserve(std::max<qsizetype>(2 * text.capacity(), at + n + 1));
    text.resize(at + n + 1);
    char16_t *to = reinterpret_cast<char16_t *>(text.data()) + at;
    for (qsizetype k = 0; k < n; ++k)
        to[k] = static_cast<unsigned char>(raw[k]);
    to[n] = u' ';
}

int CallTable::FindSlot(QByteArrayView raw) const {
    const auto textOf = [this](const Slot &s) { return Raw(s); };
    if (!log_ && byCall_.empty()) { // the slots are in call order themselves
        const auto at = std::ranges::lower_bound(slots_, raw, Before, textOf);
        return at != slots_.end() && Raw(*at) == raw ? static_cast<int>(at - slots_.begin()) : -1;
    }
    const std::vector<int> &byCall = log_ ? order_ : byCall_;
    const auto slotText = [this](int slot) { return Raw(slots_[static_cast<size_t>(slot)]); };
    const auto at = std::ranges::lower_bound(byCall, raw, Before, slotText);
    return at != byCall.end() && slotText(*at) == raw ? *at : -1;
}

int CallTable::NewSlot(QByteArrayView raw) {
    const int slot = static_cast<int>(slots_.size());
    Slot s;
    s.start = static_cast<quint32>(pool_.size());
    s.length = static_cast<quint16>(std::min<qsizetype>(raw.size(), 0xffff));
    raw = raw.first(s.length);
    const QByteArray folded = FoldBytes(raw);
    const bool ascii = IsAscii(raw);
    s.bits = static_cast<quint8>((ascii ? kAscii : 0) | (ascii && !raw.contains('\n') ? kPlain : 0));
    pool_.append(raw.data(), raw.size());
    if (folded != raw) {
        s.bits |= kApart;
        pool_.append(folded.constData(), s.length);
    }
    slots_.push_back(s);
    if (log_) {
        qsos_.emplace_back();
        rank_.push_back(-1);
    }
    return slot;
}

size_t CallTable::SlotList::Bytes(int distance) {
    size_t n = 1;
    for (auto d = unsigned(distance); d >= 0x80; d >>= 7)
        ++n;
    return n;
}

void CallTable::SlotList::Squeeze() {
    bytes_.shrink_to_fit();
    marks_.shrink_to_fit();
}

int CallTable::SlotList::At(int i) const {
    const Mark &m = marks_[static_cast<size_t>(i / kMarkEvery)];
    int slot = m.before;
    size_t at = m.byte;
    for (int k = i - i % kMarkEvery; k <= i; ++k)
        slot += Next(at);
    return slot;
}

void CallTable::SlotList::Append(int slot) {
    if (marked_ && count_ % kMarkEvery == 0)
        marks_.push_back(Mark{last_, static_cast<quint32>(bytes_.size())});
    auto distance = unsigned(slot - last_);
    for (; distance >= 0x80; distance >>= 7)
        bytes_.push_back(quint8(distance | 0x80));
    bytes_.push_back(quint8(distance));
    last_ = slot;
    ++count_;
}

void CallTable::Index(int slot, bool one) {
    const Slot &s = slots_[static_cast<size_t>(slot)];
    const QByteArrayView folded = Fold(s);
    if (pairs_.empty())
        pairs_.resize(kClasses * kClasses);
    ForEachPair(folded, [&](int pair) {
        SlotList &list = pairs_[static_cast<size_t>(pair)];
        if (list.Last() != slot)
            list.Append(slot);
    });
    if (Packable(Raw(s))) {
        Packed &p = byLength_[s.length];
        const std::array<quint64, 2> w = Pack(folded);
        p.words.insert(p.words.end(), w.begin(), w.begin() + (s.length + 7) / 8);
        p.owners.Append(slot);
        if (one) // a table that grows call by call; IndexAll sorts all at the end
            AddToHalves(p, s.length, quint32(p.owners.Count() - 1));
    } else {
        unpacked_.push_back(slot);
    }
}

// Every slot indexed anew, each list made as long as it needs to be.
void CallTable::IndexAll() {
    std::vector<size_t> pairBytes(kClasses * kClasses, 0);
    std::vector<int> pairLast(kClasses * kClasses, -1);
    std::array<size_t, kPacked + 1> lengthCounts{};
    size_t unpacked = 0;
    for (size_t slot = 0; slot < slots_.size(); ++slot) {
        const Slot &s = slots_[slot];
        ForEachPair(Fold(s), [&](int pair) {
            int &last = pairLast[static_cast<size_t>(pair)];
            if (last != int(slot)) {
                pairBytes[static_cast<size_t>(pair)] += SlotList::Bytes(int(slot) - last);
                last = int(slot);
            }
        });
        if (Packable(Raw(s)))
            ++lengthCounts[s.length];
        else
            ++unpacked;
    }
    pairs_.assign(kClasses * kClasses, SlotList());
    for (size_t k = 0; k < pairs_.size(); ++k)
        pairs_[k].Reserve(pairBytes[k]);
    for (size_t n = 1; n <= kPacked; ++n) {
        byLength_[n] = Packed{};
        byLength_[n].words.reserve(lengthCounts[n] * ((n + 7) / 8));
        byLength_[n].owners.Reserve(lengthCounts[n]);
    }
    unpacked_.clear();
    unpacked_.reserve(unpacked);
    for (size_t slot = 0; slot < slots_.size(); ++slot)
        Index(static_cast<int>(slot), false);
    for (size_t n = 1; n <= kPacked; ++n) {
        byLength_[n].owners.Squeeze();
        SortHalves(byLength_[n], n, log_);
    }
}

void CallTable::SortHalves(Packed &p, size_t length, bool grows) {
    const size_t count = static_cast<size_t>(p.owners.Count());
    // A log's table keeps room for calls to come, so that its first new ones move nothing.
    const size_t room = grows ? count / 4 + 64 : 0;
    for (const bool second : {false, true}) {
        std::vector<quint32> sorted;
        sorted.reserve(count + room);
        sorted.resize(count);
        std::iota(sorted.begin(), sorted.end(), 0u);
        std::sort(sorted.begin(), sorted.end(), [&](quint32 a, quint32 b) {
            return HalfBefore(HalfAt(p, length, a, second), HalfAt(p, length, b, second));
        });
        p.byHalf[second] = std::move(sorted);
    }
}

void CallTable::AddToHalves(Packed &p, size_t length, quint32 i) {
    for (const bool second : {false, true}) {
        std::vector<quint32> &sorted = p.byHalf[second];
        const std::array<quint64, 2> half = HalfAt(p, length, i, second);
        const auto at =
            std::upper_bound(sorted.begin(), sorted.end(), half, [&](const auto &h, quint32 other) {
                return HalfBefore(h, HalfAt(p, length, other, second));
            });
        sorted.insert(at, i);
    }
}

// A finished callsign database: the text of a call that folds to itself is read from its
// packed words (the same bytes, on a little-endian machine) and leaves the pool. Never indexed
// again afterwards.
void CallTable::TextFromWords() {
    if constexpr (std::endian::native != std::endian::little)
        return;
    std::array<size_t, kPacked + 1> next{}; // each length's packed calls are in slot order
    qsizetype bytes = 0;
    for (size_t slot = 0; slot < slots_.size(); ++slot) {
        Slot &s = slots_[slot];
        const qsizetype stored = s.length * ((s.bits & kApart) ? 2 : 1);
        if (Packable(Raw(s))) {
            const size_t i = next[s.length]++;
            if (!(s.bits & kApart)) {
                s.start = static_cast<quint32>(i * ((s.length + 7) / 8) * sizeof(quint64));
                s.bits |= kInWords;
                continue;
            }
        }
        bytes += stored;
    }
    QByteArray pool;
    pool.reserve(bytes);
    for (Slot &s : slots_) {
        if (s.bits & kInWords)
            continue;
        const qsizetype stored = s.length * ((s.bits & kApart) ? 2 : 1);
        const qsizetype start = pool.size();
        pool.append(pool_.constData() + s.start, stored);
        s.start = static_cast<quint32>(start);
    }
    pool_ = std::move(pool);
}

void CallTable::Renumber(size_t from) {
    for (size_t k = from; k < order_.size(); ++k)
        rank_[static_cast<size_t>(order_[k])] = static_cast<int>(k);
}

void CallTable::List(int slot) {
    Slot &s = slots_[static_cast<size_t>(slot)];
    s.bits |= kListed;
    const QByteArrayView raw = Raw(s);
    const auto at = std::lower_bound(order_.begin(), order_.end(), raw, [this](int other, QByteArrayView r) {
        return Before(Raw(slots_[static_cast<size_t>(other)]), r);
    });
    const size_t from = static_cast<size_t>(at - order_.begin());
    order_.insert(at, slot);
    Renumber(from);
}

void CallTable::Unlist(int slot) {
    slots_[static_cast<size_t>(slot)].bits &= static_cast<quint8>(~kListed);
    const size_t from = static_cast<size_t>(rank_[static_cast<size_t>(slot)]);
    order_.erase(order_.begin() + static_cast<std::ptrdiff_t>(from));
    rank_[static_cast<size_t>(slot)] = -1;
    Renumber(from);
}

int CallTable::ComboId(const QString &band, const QString &mode) const {
    return comboIds_.value(ComboKey(band, mode), -1);
}

void CallTable::Mark(int slot, const QString &band, const QString &mode) {
    const QString key = ComboKey(band, mode);
    int id = comboIds_.value(key, -1);
    if (id < 0) {
        id = static_cast<int>(comboIds_.size());
        comboIds_.insert(key, id);
    }
    if (id < 64) {
        qsos_[static_cast<size_t>(slot)].combos |= quint64(1) << id;
    } else {
        QList<int> &ids = spill_[slot];
        if (!ids.contains(id))
            ids << id;
    }
}

bool CallTable::Worked(int index, const QString &band, const QString &mode) const {
    return Worked(index, ComboId(band, mode));
}

bool CallTable::Worked(int index, int combo) const {
    if (combo < 0 || !log_)
        return false;
    const int slot = SlotOf(index);
    if (combo < 64)
        return (qsos_[static_cast<size_t>(slot)].combos >> combo) & 1;
    return spill_.value(slot).contains(combo);
}

bool CallTable::WorkedOnBand(int index, const QString &band) const {
    const QString prefix = ComboKey(band, QString());
    for (auto it = comboIds_.cbegin(); it != comboIds_.cend(); ++it)
        if (it.key().startsWith(prefix) && Worked(index, it.value()))
            return true;
    return false;
}

int CallTable::Find(const QString &call) const {
    const int slot = FindSlot(call.toUtf8());
    return slot < 0 ? -1 : PlaceOf(slot);
}

std::vector<int> CallTable::Containing(const QString &text) const {
    const QByteArray needle = Folded(text);
    std::vector<int> out;
    if (needle.size() < 2) {
        for (int i = 0; i < Size(); ++i)
            if (Holds(Fold(SlotAt(i)), needle))
                out.push_back(i);
        return out;
    }
    if (pairs_.empty())
        return out;
    const SlotList *rarest = nullptr;
    for (qsizetype j = 0; j + 1 < needle.size(); ++j) {
        const SlotList &list = pairs_[static_cast<size_t>(PairOf(needle.constData() + j))];
        if (!rarest || list.Count() < rarest->Count())
            rarest = &list;
    }
    // Two characters of their own classes are the pair itself: each call holding it matches.
    const bool pairIsText =
        needle.size() == 2 && ClassOf(needle[0]) < kClasses - 1 && ClassOf(needle[1]) < kClasses - 1;
    out.reserve(static_cast<size_t>(rarest->Count()));
    rarest->ForEach([&](int slot) {
        const Slot &s = slots_[static_cast<size_t>(slot)];
        if ((s.bits & kListed) && (pairIsText || Holds(Fold(s), needle)))
            out.push_back(PlaceOf(slot));
    });
    if (log_)
        std::sort(out.begin(), out.end());
    return out;
}

void CallTable::OneOffPacked(const QByteArray &folded, unsigned kind,
                             std::vector<std::vector<int>> &out) const {
    const size_t length = static_cast<size_t>(folded.size());
    const Packed &p = byLength_[length];
    const size_t words = (length + 7) / 8;
    const std::array<quint64, 2> q = Pack(folded);
    // A call one character off has one half of the call's, the one where they do not differ:
    // among the calls with either half, those whose words differ from the call's in one byte.
    // No call is among both: it differs in no byte then.
    for (const bool second : {false, true}) {
        const std::vector<quint32> &sorted = p.byHalf[second];
        const std::array<quint64, 2> half = HalfOf(q.data(), length, second);
        const auto halfAt = [&](quint32 i) { return HalfAt(p, length, i, second); };
        auto at = std::lower_bound(sorted.begin(), sorted.end(), half,
                                   [&](quint32 i, const auto &h) { return HalfBefore(halfAt(i), h); });
        for (; at != sorted.end() && halfAt(*at) == half; ++at) {
            const quint64 *w = &p.words[*at * words];
            const quint64 low = NonZeroBytes(q[0] ^ w[0]), high = words > 1 ? NonZeroBytes(q[1] ^ w[1]) : 0;
            if (std::popcount(low) + std::popcount(high) != 1)
                continue;
            const int slot = p.owners.At(static_cast<int>(*at));
            const Slot &s = slots_[static_cast<size_t>(slot)];
            if ((s.bits & kListed) && (!kind || (s.flags & kind)))
                out[static_cast<size_t>(low ? std::countr_zero(low) / 8 : 8 + std::countr_zero(high) / 8)]
                    .push_back(PlaceOf(slot));
        }
    }
}

void CallTable::OneOffScan(const QString &call, unsigned kind, const std::vector<int> &candidates,
                           std::vector<std::vector<int>> &out) const {
    for (int slot : candidates) {
        const Slot &s = slots_[static_cast<size_t>(slot)];
        if (!(s.bits & kListed) || (kind && !(s.flags & kind)))
            continue;
        const QString candidate = CallOf(s);
        if (candidate.size() != call.size())
            continue;
        const int k = OnlyDifference(call, candidate);
        if (k >= 0)
            out[static_cast<size_t>(k)].push_back(PlaceOf(slot));
    }
}

std::vector<std::vector<int>> CallTable::OneOff(const QString &call, unsigned kind) const {
    std::vector<std::vector<int>> out(static_cast<size_t>(call.size()));
    if (call.isEmpty())
        return out;
    const QByteArray raw = call.toUtf8();
    if (Packable(raw)) {
        OneOffPacked(Folded(call), kind, out);
        OneOffScan(call, kind, unpacked_, out);
    } else {
        std::vector<int> every(slots_.size());
        for (size_t i = 0; i < every.size(); ++i)
            every[i] = static_cast<int>(i);
        OneOffScan(call, kind, every, out);
    }
    for (std::vector<int> &positions : out)
        std::sort(positions.begin(), positions.end());
    return out;
}

void CallTable::Add(const QString &call, const QString &band, const QString &mode) {
    if (slots_.empty())
        log_ = true;
    const QByteArray raw = call.toUtf8();
    int slot = FindSlot(raw);
    if (slot < 0) {
        slot = NewSlot(raw);
        Index(slot);
        List(slot);
    }
    Mark(slot, band, mode);
    ++qsos_[static_cast<size_t>(slot)].count;
    ++rows_;
}

void CallTable::Set(const QString &call, const std::vector<BandMode> &qsos) {
    if (slots_.empty())
        log_ = true;
    const QByteArray raw = call.toUtf8();
    int slot = FindSlot(raw);
    if (slot < 0 && qsos.empty())
        return;
    if (slot < 0) {
        slot = NewSlot(raw);
        Index(slot);
    }
    Qsos &q = qsos_[static_cast<size_t>(slot)];
    rows_ += static_cast<qint64>(qsos.size()) - static_cast<qint64>(q.count);
    q.count = static_cast<quint32>(qsos.size());
    q.combos = 0;
    spill_.remove(slot);
    for (const BandMode &b : qsos)
        Mark(slot, b.first, b.second);
    const bool listed = slots_[static_cast<size_t>(slot)].bits & kListed;
    if (qsos.empty() && listed)
        Unlist(slot);
    else if (!qsos.empty() && !listed)
        List(slot);
}

void CallTableBuilder::Reserve(int calls) {
    table_->slots_.reserve(static_cast<size_t>(calls));
    table_->pool_.reserve(static_cast<qsizetype>(calls) * 8);
}

void CallTableBuilder::AddQso(const QString &call, const QString &band, const QString &mode) {
    CallTable &t = *table_;
    t.log_ = true;
    const QByteArray raw = call.toUtf8();
    // The log reads its QSOs by call: a call's QSOs come one after the other.
    if (last_ < 0 || t.Raw(t.slots_[static_cast<size_t>(last_)]) != raw)
        last_ = t.NewSlot(raw);
    t.Mark(last_, band, mode);
    ++t.qsos_[static_cast<size_t>(last_)].count;
    ++t.rows_;
}

void CallTableBuilder::AddVaultRow(const QString &call, unsigned flags) {
    CallTable &t = *table_;
    const QByteArray raw = call.toUtf8();
    if (last_ >= 0 && t.Raw(t.slots_[static_cast<size_t>(last_)]) == raw)
        return;
    last_ = t.NewSlot(raw);
    t.slots_[static_cast<size_t>(last_)].flags = static_cast<quint8>(flags);
    ++t.rows_;
}

// The calls as added, made into the table: one slot per call (a log's by call, its QSOs
// together; the callsign database's first row of a call), the text kept once, every list
// as long as it needs to be.
std::shared_ptr<const CallTable> CallTableBuilder::Build() {
    CallTable &t = *table_;
    const auto before = [&t](int a, int b) {
        const QByteArrayView x = t.Raw(t.slots_[static_cast<size_t>(a)]),
                             y = t.Raw(t.slots_[static_cast<size_t>(b)]);
        return Before(x, y) || (x == y && a < b);
    };
    std::vector<int> byCall(t.slots_.size());
    for (size_t i = 0; i < byCall.size(); ++i)
        byCall[i] = static_cast<int>(i);
    const bool byCallAlready = std::is_sorted(byCall.begin(), byCall.end(), before);
    if (!byCallAlready)
        std::sort(byCall.begin(), byCall.end(), before);
    bool twice = false; // a call added twice
    for (size_t i = 1; i < byCall.size() && !twice; ++i)
        twice = t.Raw(t.slots_[static_cast<size_t>(byCall[i])]) ==
                t.Raw(t.slots_[static_cast<size_t>(byCall[i - 1])]);
    if (!twice && (byCallAlready || !t.log_)) {
        // Each call once, in its place already (the log reads by call; the callsign database
        // holds each call once): the table is finished where it stands.
        t.pool_.squeeze();
        t.slots_.shrink_to_fit();
        t.qsos_.shrink_to_fit();
        for (CallTable::Slot &slot : t.slots_)
            slot.bits |= CallTable::kListed;
        if (t.log_) {
            t.order_ = std::move(byCall);
            t.rank_ = t.order_;
        } else {
            t.rows_ = static_cast<qint64>(t.slots_.size());
            if (!byCallAlready) // else the slots are in call order: no list for finding a call
                t.byCall_ = std::move(byCall);
        }
        t.IndexAll();
        if (!t.log_)
            t.TextFromWords();
        std::shared_ptr<const CallTable> out = std::move(table_);
        table_ = std::make_shared<CallTable>();
        last_ = -1;
        return out;
    }
    // The slots kept: a log's in call order, the callsign database's in the order added.
    std::vector<int> kept;
    kept.reserve(byCall.size());
    std::vector<int> keptOf(t.slots_.size(), -1); // a slot -> the kept slot of its call
    for (size_t i = 0; i < byCall.size(); ++i) {
        const int slot = byCall[i];
        if (i > 0 &&
            t.Raw(t.slots_[static_cast<size_t>(slot)]) == t.Raw(t.slots_[static_cast<size_t>(kept.back())])) {
            keptOf[static_cast<size_t>(slot)] = kept.back();
            continue;
        }
        kept.push_back(slot);
        keptOf[static_cast<size_t>(slot)] = slot;
    }
    if (!t.log_)
        std::sort(kept.begin(), kept.end());
    std::vector<int> renumbered(t.slots_.size(), -1);
    for (size_t i = 0; i < kept.size(); ++i)
        renumbered[static_cast<size_t>(kept[i])] = static_cast<int>(i);

    auto table = std::make_shared<CallTable>();
    CallTable &n = *table;
    n.log_ = t.log_;
    n.rows_ = t.log_ ? t.rows_ : static_cast<qint64>(kept.size());
    n.comboIds_ = t.comboIds_;
    n.slots_.reserve(kept.size());
    qsizetype bytes = 0;
    for (int slot : kept) {
        const CallTable::Slot &s = t.slots_[static_cast<size_t>(slot)];
        bytes += s.length * ((s.bits & CallTable::kApart) ? 2 : 1);
    }
    n.pool_.reserve(bytes);
    for (int slot : kept) {
        CallTable::Slot s = t.slots_[static_cast<size_t>(slot)];
        const qsizetype stored = s.length * ((s.bits & CallTable::kApart) ? 2 : 1);
        const quint32 start = s.start;
        s.start = static_cast<quint32>(n.pool_.size());
        s.bits |= CallTable::kListed;
        n.pool_.append(t.pool_.constData() + start, stored);
        n.slots_.push_back(s);
    }
    if (n.log_) {
        n.qsos_.assign(kept.size(), {});
        for (size_t slot = 0; slot < t.slots_.size(); ++slot) {
            const size_t to = static_cast<size_t>(renumbered[static_cast<size_t>(keptOf[slot])]);
            n.qsos_[to].combos |= t.qsos_[slot].combos;
            n.qsos_[to].count += t.qsos_[slot].count;
            for (int id : t.spill_.value(static_cast<int>(slot))) {
                QList<int> &ids = n.spill_[static_cast<int>(to)];
                if (!ids.contains(id))
                    ids << id;
            }
        }
        n.order_.resize(kept.size());
        n.rank_.resize(kept.size());
        for (size_t i = 0; i < kept.size(); ++i)
            n.order_[i] = n.rank_[i] = static_cast<int>(i);
    } else {
        n.byCall_.resize(kept.size());
        for (size_t i = 0; i < kept.size(); ++i)
            n.byCall_[i] = static_cast<int>(i);
        const auto before = [&n](int a, int b) {
            return Before(n.Raw(n.slots_[static_cast<size_t>(a)]), n.Raw(n.slots_[static_cast<size_t>(b)]));
        };
        if (std::is_sorted(n.byCall_.begin(), n.byCall_.end(), before))
            n.byCall_ = {}; // the slots are in call order
        else
            std::sort(n.byCall_.begin(), n.byCall_.end(), before);
    }
    n.IndexAll();
    if (!n.log_)
        n.TextFromWords();
    table_ = std::make_shared<CallTable>();
    last_ = -1;
    return table;
}

namespace {

// What the partial-call list holds already, for leaving calls of the callsign database out:
// a call is left out when its folded text is contained in the folded list. A call without
// blanks can only be contained in one listed call, as one of its pieces at least as long as
// the search text; the pieces up to the packed length are kept in a hash table, so that a
// call is looked up rather than searched for in the list.
class Listed {
public:
    Listed(QByteArray listed, qsizetype shortest) : listed_(std::move(listed)) {
        shortest = std::max<qsizetype>(shortest, 1);
        std::vector<QByteArrayView> pieces;
        const QByteArrayView all(listed_);
        for (qsizetype start = 0; start < all.size();) {
            qsizetype end = all.indexOf(' ', start);
            if (end < 0)
                end = all.size();
            for (qsizetype from = start; from < end; ++from)
                for (qsizetype n = shortest; from + n <= end && n <= kLongest; ++n)
                    pieces.push_back(all.sliced(from, n));
            start = end + 1;
        }
        size_t size = 16;
        while (size < 2 * pieces.size())
            size *= 2;
        keys_.assign(size, Key{});
        for (const QByteArrayView piece : pieces) {
            const Key k = KeyOf(piece);
            size_t h = Hash(k) & (size - 1);
            while (keys_[h].length && !(keys_[h] == k))
                h = (h + 1) & (size - 1);
            keys_[h] = k;
        }
    }

    bool Contains(QByteArrayView call) const {
        if (call.isEmpty() || call.size() > kLongest ||
            std::memchr(call.data(), ' ', static_cast<size_t>(call.size())))
            return Holds(listed_, call);
        const Key k = KeyOf(call);
        for (size_t h = Hash(k) & (keys_.size() - 1);; h = (h + 1) & (keys_.size() - 1)) {
            if (!keys_[h].length)
                return false;
            if (keys_[h] == k)
                return true;
        }
    }

private:
    static constexpr qsizetype kLongest = 16;
    struct Key {
        std::array<quint64, 2> w{0, 0};
        qsizetype length = 0; // 0: an empty place
        bool operator==(const Key &o) const { return w == o.w && length == o.length; }
    };
    static Key KeyOf(QByteArrayView bytes) { return Key{Pack(bytes), bytes.size()}; }
    static size_t Hash(const Key &k) {
        const quint64 x =
            (k.w[0] ^ (k.w[1] * 0x9E3779B97F4A7C15ULL) ^ quint64(k.length)) * 0xBF58476D1CE4E5B9ULL;
        return static_cast<size_t>(x ^ (x >> 31));
    }

    QByteArray listed_;
    std::vector<Key> keys_;
};

} // namespace

PartialRuns SearchPartial(const QString &text, const QString &band, const QString &mode, int contestIdx,
                          const CallTable *log, const CallTable *vault,
                          const std::function<bool()> &cancelled) {
    PartialRuns runs;
    auto stop = [&] { return cancelled && cancelled(); };
    if (log) {
        const std::vector<int> hits = log->Containing(text);
        const int combo = log->ComboId(band, mode);
        // The red run folded too: a plain call is looked for in it as bytes.
        QByteArray redFolded, word;
        bool redPlain = true;
        int n = 0;
        for (int i : hits) {
            if (!log->Worked(i, combo))
                continue;
            log->AppendWord(i, runs.red);
            redPlain = redPlain && log->PlainAt(i);
            redFolded += log->FoldedCall(i);
            redFolded += ' ';
            if (++n >= kLogRunLimit)
                break;
        }
        if (stop())
            return runs;
        n = 0;
        for (int i : hits) {
            bool red = false;
            if (redPlain && log->PlainAt(i)) {
                FoldedWord(log->FoldedCall(i), word);
                red = Holds(redFolded, word);
            } else {
                red = runs.red.contains(log->CallAt(i) + QLatin1Char(' '), Qt::CaseInsensitive);
            }
            if (!red) {
                log->AppendWord(i, runs.green);
            }
            if (++n >= kLogRunLimit)
                break;
        }
    }
    if (vault && !stop()) {
        const Listed listed(Folded(runs.red + runs.green), Folded(text).size());
        const unsigned kind = VaultKindFor(contestIdx);
        const std::vector<int> hits = vault->Containing(text);
        runs.black.reserve(static_cast<qsizetype>(hits.size()) * 8);
        for (int i : hits) {
            if (!(vault->FlagsAt(i) & kind) || listed.Contains(vault->FoldedCall(i)))
                continue;
            vault->AppendWord(i, runs.black);
        }
    }
    return runs;
}

QString SimilarCalls(const QString &call, int contestIdx, const CallTable *log, const CallTable *vault) {
    QString result;
    if (call.isEmpty())
        return result;
    const size_t n = static_cast<size_t>(call.size());
    const std::vector<std::vector<int>> fromVault =
        vault ? vault->OneOff(call, VaultKindFor(contestIdx)) : std::vector<std::vector<int>>(n);
    const std::vector<std::vector<int>> fromLog =
        log ? log->OneOff(call, 0) : std::vector<std::vector<int>>(n);
    auto take = [&](const CallTable *table, const std::vector<int> &rows) {
        for (int i : rows) {
            const QString c = table->CallAt(i);
            if (!Same(c, call) && !result.contains(c, Qt::CaseInsensitive))
                result += c + QLatin1Char(' ');
        }
    };
    for (size_t k = 0; k < n; ++k) {
        take(vault, fromVault[k]);
        take(log, fromLog[k]);
    }
    return result;
}

} // namespace tarvik::entry
