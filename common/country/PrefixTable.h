#pragma once
// The rows of the prefix table or of the full-call table, kept compact: every prefix or call
// lies in one text pool (UTF-8), and the entity keys and dates, which many rows share, are
// kept once.
// The table reads like a vector of Prefixtype (a row is handed out as a copy).

#include "common/country/Records.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringView>
#include <QVarLengthArray>

#include <vector>

namespace DXCC {

// A look-up key: texts upper-cased as UTF-8, one after the other. ASCII text (every call and
// prefix) is converted here, without a string of its own.
class LookupKey {
public:
    LookupKey() = default;
    explicit LookupKey(QStringView text) { Append(text); }
    LookupKey &Append(QStringView text) {
        const qsizetype start = bytes_.size();
        for (const QChar c : text) {
            const char16_t u = c.unicode();
            if (u >= 0x80) { // the whole text the way Qt upper-cases it
                const QByteArray upper = text.toString().toUpper().toUtf8();
                bytes_.resize(start);
                bytes_.append(upper.constData(), upper.size());
                return *this;
            }
            bytes_.append(char(u >= 'a' && u <= 'z' ? u - ('a' - 'A') : u));
        }
        return *this;
    }
    LookupKey &Append(char c) {
        bytes_.append(c);
        return *this;
    }
    QByteArrayView View() const { return QByteArrayView(bytes_.constData(), bytes_.size()); }

private:
    QVarLengthArray<char, 64> bytes_;
};

class PrefixTable {
public:
    // rows empty records.
    explicit PrefixTable(size_t rows = 0);

    size_t size() const { return rows_.size(); }
    bool empty() const { return rows_.empty(); }
    Prefixtype operator[](size_t i) const;
    void push_back(const Prefixtype &row);
    void reserve(size_t rows) { rows_.reserve(rows); }
    // Memory the rows no longer need is given back (when the table is complete).
    void Squeeze();

    // The row's prefix or call as stored, and upper-cased (the look-up key, UTF-8).
    QString Pre(size_t i) const { return QString::fromUtf8(View(rows_[i].pre, rows_[i].preLength)); }
    QByteArrayView Key(size_t i) const { return View(rows_[i].key, rows_[i].keyLength); }
    const QString &Dxcc(size_t i) const { return texts_[ends_[rows_[i].ends].dxcc]; }
    const QString &FromDate(size_t i) const { return texts_[ends_[rows_[i].ends].from]; }
    const QString &ToDate(size_t i) const { return texts_[ends_[rows_[i].ends].to]; }

    // The rows from `from` on sorted by their stored text; rows of one text keep their order.
    void SortByPre(size_t from);
    // Another number after every change: indexes built on the table know when they are old.
    quint64 Version() const { return version_; }

private:
    // A row: where its texts lie in the pool (texts beyond 65535 bytes are cut), and its entity
    // key and dates as one entry of `ends_`.
    struct Row {
        quint32 pre = 0, key = 0; // key: the same place as pre when it is upper-case already
        quint16 preLength = 0, keyLength = 0;
        quint32 ends = 0;
    };
    // An entity key and the dates, each a number in texts_.
    struct Ends {
        quint32 dxcc = 0, from = 0, to = 0;
        bool operator==(const Ends &o) const { return dxcc == o.dxcc && from == o.from && to == o.to; }
    };
    friend size_t qHash(const Ends &e, size_t seed) { return qHashMulti(seed, e.dxcc, e.from, e.to); }
    QByteArrayView View(quint32 start, quint32 length) const {
        return QByteArrayView(pool_.constData() + start, length);
    }
    // Values kept once each, by number; 0 is the empty value.
    template <typename T> class Interned {
    public:
        quint32 Id(const T &value) {
            if (value == T{})
                return 0;
            const auto it = ids_.constFind(value);
            if (it != ids_.constEnd())
                return *it;
            const auto id = static_cast<quint32>(values_.size());
            values_.push_back(value);
            ids_.insert(value, id);
            return id;
        }
        const T &operator[](quint32 id) const { return values_[id]; }

    private:
        std::vector<T> values_{T{}};
        QHash<T, quint32> ids_;
    };

    quint32 Append(QByteArrayView text);
    void Changed();

    std::vector<Row> rows_;
    QByteArray pool_;
    Interned<QString> texts_;
    Interned<Ends> ends_;
    quint64 version_ = 0;
};

} // namespace DXCC
