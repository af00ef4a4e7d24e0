/*
 * Keeps for each sender a hash from entry key to answer and a deque of the same keys in order of
 * their first answer. Put adds to both, DropOldest removes from both, and count_ is the total over
 * all senders, so the three must change together. Put makes room before it inserts, and Sweep
 * drops entries by age and gives spare table memory back. The clock is the caller's, passed in as
 * now.
 */
#include "tarvik/lan/AnswerMemory.h"

#include <QHashFunctions>

namespace tarvik::lan {

AnswerMemory::Key AnswerMemory::KeyOf(qint64 id, const QString &value, const QString &stamp) {
    // The fixed seed makes equal value and stamp give the same digest in Put and in Find.
    return {id, quint64(qHashMulti(0x4c414eu, value, stamp))};
}

size_t qHash(const AnswerMemory::Key &k, size_t seed) noexcept {
    return qHashMulti(seed, k.id, k.digest);
}

std::optional<qint64> QueueIdOf(const QString &id) {
    if (id.isEmpty() || id.size() > 19)
        return std::nullopt;
    // toLongLong alone would also accept a sign or surrounding blanks, so the digits are checked
    // first. Nineteen nines pass this loop but overflow, and give nothing.
    for (const QChar c : id)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    bool ok = false;
    const qint64 n = id.toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

void AnswerMemory::Put(const QString &sender, const Key &key, qint64 now, bool refused) {
    Sender &s = senders_[sender];
    const auto it = s.answers.find(key);
    if (it != s.answers.end()) {
        *it = refused; // it is forgotten as of its first answer
        // Leaving the deque alone keeps one order entry per key.
        return;
    }
    // The sender's own oldest entries make room first, so a busy sender displaces its own before
    // those of others.
    while (!s.order.empty() && (int(s.answers.size()) >= kPerSender || count_ >= kMost))
        DropOldest(s);
    for (auto o = senders_.begin(); o != senders_.end() && count_ >= kMost; ++o) // others' go then
        while (!o->order.empty() && count_ >= kMost)
            DropOldest(*o);
    s.answers.insert(key, refused);
    s.order.push_back({now, key});
    ++count_;
}

void AnswerMemory::DropOldest(Sender &s) {
    // Copied because pop_front destroys the element. The deque must not be empty here; callers
    // check that.
    const Key key = s.order.front().second;
    s.order.pop_front();
    const auto it = s.answers.find(key);
    if (it != s.answers.end()) {
        s.answers.erase(it);
        --count_;
    }
}

std::optional<bool> AnswerMemory::Find(const QString &sender, const Key &key) const {
    const auto s = senders_.constFind(sender);
    if (s == senders_.constEnd())
        return std::nullopt;
    const auto it = s->answers.constFind(key);
    if (it == s->answers.constEnd())
        return std::nullopt;
    return *it;
}

void AnswerMemory::Shrink(Sender &s) {
    // Both conditions must hold, so small or reasonably filled tables are not reallocated at each
    // sweep.
    if (s.answers.capacity() > 64 && s.answers.capacity() > 4 * s.answers.size())
        s.answers.squeeze();
    if (s.order.size() < 64)
        s.order.shrink_to_fit();
}

void AnswerMemory::Sweep(qint64 now, qint64 keepMs) {
    for (auto it = senders_.begin(); it != senders_.end();) {
        Sender &s = *it;
        // Stops at the first entry young enough; one exactly keepMs old stays.
        while (!s.order.empty() && now - s.order.front().first > keepMs)
            DropOldest(s);
        if (s.order.empty()) {
            // erase returns the next element, so the loop must not advance again, and s is no
            // longer valid.
            it = senders_.erase(it);
            continue;
        }
        Shrink(s);
        ++it;
    }
    if (senders_.isEmpty())
        senders_.squeeze();
}

qint64 AnswerMemory::Bytes() const {
    qint64 bytes = 0;
    for (const Sender &s : senders_)
        bytes += qint64(s.answers.capacity()) * qint64(sizeof(Key) + sizeof(bool) + 2 * sizeof(void *)) +
                 qint64(s.order.size()) * qint64(sizeof(std::pair<qint64, Key>)) + qint64(sizeof(Sender));
    return bytes;
}

} // namespace tarvik::lan
