// Line reader over the bytes of a property-list file. Lines end at LF, CR or CR LF.
#pragma once

#include <QByteArray>
#include <QString>

class plistLineReader {
public:
    explicit plistLineReader(QByteArray data) : data_(std::move(data)) {}

    bool atEnd() const { return pos_ >= data_.size(); }

    // The next line without its line end, as bytes; false at the end of the input.
    bool readRawLine(QByteArray &line) {
        if (atEnd())
            return false;
        qsizetype end = pos_;
        const qsizetype n = data_.size();
        while (end < n && data_[end] != '\n' && data_[end] != '\r')
            ++end;
        line = data_.mid(pos_, end - pos_);
        if (end < n && data_[end] == '\r' && end + 1 < n && data_[end + 1] == '\n')
            pos_ = end + 2;
        else
            pos_ = end + 1;
        return true;
    }

    // The next line decoded as UTF-8.
    bool readLine(QString &line) {
        QByteArray raw;
        if (!readRawLine(raw))
            return false;
        line = QString::fromUtf8(raw);
        return true;
    }

private:
    QByteArray data_;
    qsizetype pos_ = 0;
};
