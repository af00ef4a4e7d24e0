#include "tarvik/entry/CallTable.h"

#include "tarvik/entry/EntryTexts.h"

#include "common/country/ContestTypes.h"

#include <algorithm>
#include <cstring>

namespace tarvik::entry {

namespace {

constexpr int kLogRunLimit = 50;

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
    QByteArray b = text.toUtf8();
    for (char &c : b)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 32);
        else if (c == '\n')
            c = ' ';
    return b;
}

void CallTable::Append(const QString &call) {
    index_.insert(call, static_cast<int>(entries_.size()));
    entries_.push_back(Entry{call, 0, 0});
    starts_.push_back(static_cast<int>(folded_.size()));
    folded_ += Folded(call);
    folded_ += '\n';
}

int CallTable::ComboId(const QString &band, const QString &mode) const {
    return comboIds_.value(ComboKey(band, mode), -1);
}

void CallTable::Mark(int index, const QString &band, const QString &mode) {
    const QString key = ComboKey(band, mode);
    int id = comboIds_.value(key, -1);
    if (id < 0) {
        id = static_cast<int>(comboIds_.size());
        comboIds_.insert(key, id);
    }
    if (id < 64) {
        entries_[static_cast<size_t>(index)].combos |= quint64(1) << id;
    } else {
        QList<int> &ids = spill_[index];
        if (!ids.contains(id))
            ids << id;
    }
}

bool CallTable::Worked(int index, const QString &band, const QString &mode) const {
    const int id = ComboId(band, mode);
    if (id < 0)
        return false;
    if (id < 64)
        return (At(index).combos >> id) & 1;
    return spill_.value(index).contains(id);
}

void CallTable::ForEachContaining(const QString &text, const std::function<bool(int index)> &each) const {
    const QByteArray needle = Folded(text);
    const char *base = folded_.constData();
    const size_t total = static_cast<size_t>(folded_.size());
    size_t from = 0;
    while (from < total) {
        const void *hit = needle.isEmpty() ? base + from
                                           : ::memmem(base + from, total - from, needle.constData(),
                                                      static_cast<size_t>(needle.size()));
        if (!hit)
            return;
        const int pos = static_cast<int>(static_cast<const char *>(hit) - base);
        const auto it = std::upper_bound(starts_.begin(), starts_.end(), pos);
        const int index = static_cast<int>(it - starts_.begin()) - 1;
        if (!each(index))
            return;
        const size_t next = static_cast<size_t>(index) + 1;
        from = next < starts_.size() ? static_cast<size_t>(starts_[next]) : total;
    }
}

QByteArrayView CallTable::FoldedCall(int index) const {
    const size_t i = static_cast<size_t>(index);
    const int end = i + 1 < starts_.size() ? starts_[i + 1] : static_cast<int>(folded_.size());
    return QByteArrayView(folded_.constData() + starts_[i], end - starts_[i] - 1); // without the "\n"
}

std::shared_ptr<const CallTable> CallTable::With(const QString &call, const QString &band,
                                                 const QString &mode) const {
    auto copy = std::make_shared<CallTable>(*this);
    copy->Add(call, band, mode);
    return copy;
}

void CallTable::Add(const QString &call, const QString &band, const QString &mode) {
    int index = index_.value(call, -1);
    if (index < 0) {
        Append(call);
        index = Size() - 1;
    }
    Mark(index, band, mode);
    ++rows_;
}

void CallTableBuilder::AddQso(const QString &call, const QString &band, const QString &mode) {
    table_->Add(call, band, mode);
}

void CallTableBuilder::AddVaultRow(const QString &call, unsigned flags) {
    if (table_->index_.contains(call))
        return;
    table_->Append(call);
    table_->entries_.back().flags = flags;
    ++table_->rows_;
}

std::shared_ptr<const CallTable> CallTableBuilder::Build() {
    std::shared_ptr<const CallTable> out = std::move(table_);
    table_ = std::make_shared<CallTable>();
    return out;
}

PartialRuns SearchPartial(const QString &text, const QString &band, const QString &mode, int contestIdx,
                          const CallTable *log, const CallTable *vault,
                          const std::function<bool()> &cancelled) {
    PartialRuns runs;
    auto stop = [&] { return cancelled && cancelled(); };
    if (log) {
        int n = 0;
        log->ForEachContaining(text, [&](int i) {
            if (!log->Worked(i, band, mode))
                return true;
            runs.red += log->At(i).call + QLatin1Char(' ');
            return ++n < kLogRunLimit;
        });
        if (stop())
            return runs;
        n = 0;
        log->ForEachContaining(text, [&](int i) {
            const QString &call = log->At(i).call;
            if (!runs.red.contains(call + QLatin1Char(' '), Qt::CaseInsensitive))
                runs.green += call + QLatin1Char(' ');
            return ++n < kLogRunLimit;
        });
    }
    if (vault && !stop()) {
        const QByteArray taken = Folded(runs.red + runs.green);
        const unsigned kind = VaultKindFor(contestIdx);
        vault->ForEachContaining(text, [&](int i) {
            const CallTable::Entry &e = vault->At(i);
            if (!(e.flags & kind))
                return true;
            const QByteArrayView call = vault->FoldedCall(i);
            if (!::memmem(taken.constData(), static_cast<size_t>(taken.size()), call.data(),
                          static_cast<size_t>(call.size())))
                runs.black += e.call + QLatin1Char(' ');
            return true;
        });
    }
    return runs;
}

namespace {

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

void Bucket(const CallTable *table, const QString &call, unsigned kind,
            std::vector<std::vector<int>> &buckets) {
    if (!table)
        return;
    for (int i = 0; i < table->Size(); ++i) {
        const CallTable::Entry &e = table->At(i);
        if (e.call.size() != call.size() || (kind && !(e.flags & kind)))
            continue;
        const int k = OnlyDifference(call, e.call);
        if (k >= 0)
            buckets[static_cast<size_t>(k)].push_back(i);
    }
}

} // namespace

QString SimilarCalls(const QString &call, int contestIdx, const CallTable *log, const CallTable *vault) {
    QString result;
    if (call.isEmpty())
        return result;
    const size_t n = static_cast<size_t>(call.size());
    std::vector<std::vector<int>> fromVault(n), fromLog(n);
    Bucket(vault, call, VaultKindFor(contestIdx), fromVault);
    Bucket(log, call, 0, fromLog);
    auto take = [&](const CallTable *table, const std::vector<int> &rows) {
        for (int i : rows) {
            const QString &c = table->At(i).call;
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
