#pragma once
// The entries partners sent lately and how each was answered, so that one sent again is answered
// alike and not applied twice. An entry is known by its id (a number: QueueIdOf) and a 64-bit
// digest of its value and stamp, whatever their length; the memory holds at most kPerSender
// entries of a sender and kMost in all (the oldest go first: one forgotten early is applied
// again, which finds its work done), so a flood of entries costs a bounded few hundred kB, and
// what a sweep lets go goes back (the tables shrink with it).

#include <QHash>
#include <QString>

#include <cstdint>
#include <deque>
#include <optional>

namespace tarvik::lan {

class AnswerMemory {
public:
    static constexpr int kPerSender = 4096;
    static constexpr int kMost = 16384;

    struct Key {
        qint64 id = 0;
        quint64 digest = 0;
        bool operator==(const Key &) const = default;
    };
    static Key KeyOf(qint64 id, const QString &value, const QString &stamp);

    // The entry was answered now (refused: rejected, else acknowledged); one answered before keeps
    // the time of its first answer.
    void Put(const QString &sender, const Key &key, qint64 now, bool refused);
    // How the entry was answered lately: refused or not; nothing when it was not.
    std::optional<bool> Find(const QString &sender, const Key &key) const;
    // Forgets what was answered more than keepMs before now; the tables of a sender left with
    // few entries are made small again.
    void Sweep(qint64 now, qint64 keepMs);
    bool IsEmpty() const { return count_ == 0; }
    int Count() const { return count_; }
    // The bytes the memory holds, its tables included (an estimate from their capacities).
    qint64 Bytes() const;

private:
    struct Sender {
        QHash<Key, bool> answers;                 // refused
        std::deque<std::pair<qint64, Key>> order; // as first answered, oldest first
    };
    void DropOldest(Sender &s);
    void Shrink(Sender &s);
    QHash<QString, Sender> senders_;
    int count_ = 0;
};

size_t qHash(const AnswerMemory::Key &k, size_t seed = 0) noexcept;

// The id of a queued entry as this build's stations (and the earlier ones) write it: the number
// of its row in the sender's queue, 1 to 19 digits; nothing for any other text.
std::optional<qint64> QueueIdOf(const QString &id);

} // namespace tarvik::lan
