#pragma once
// Inside the exports: bytes appended to one buffer that grows by doubling and is taken out as
// the file's QByteArray without a copy.

#include <QByteArray>
#include <QByteArrayView>

#include <algorithm>
#include <cstring>

namespace tarvik::logio::detail {

class ByteSink {
public:
    // Room for that many bytes to begin with (untouched room costs no memory).
    explicit ByteSink(qsizetype room) { buf_.resize(room); }
    void Put(const char *p, qsizetype n) {
        if (n <= 0)
            return; // an empty view may hold no pointer at all
        std::memcpy(Room(n), p, static_cast<size_t>(n));
        used_ += n;
    }
    void Put(QByteArrayView v) { Put(v.data(), v.size()); }
    void Put(char c) {
        *Room(1) = c;
        ++used_;
    }
    template <size_t N> void Put(const char (&literal)[N]) { Put(literal, static_cast<qsizetype>(N - 1)); }
    // The bytes put so far; the sink is empty afterwards.
    QByteArray Take() {
        buf_.truncate(used_);
        used_ = 0;
        return std::move(buf_);
    }

private:
    char *Room(qsizetype n) {
        if (used_ + n > buf_.size())
            buf_.resize(std::max(2 * buf_.size(), used_ + n));
        return buf_.data() + used_;
    }
    QByteArray buf_;
    qsizetype used_ = 0;
};

} // namespace tarvik::logio::detail
