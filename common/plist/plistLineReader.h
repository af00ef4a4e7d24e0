// Line reader over the bytes of a property-list file. Lines end at LF, CR or CR LF.
#pragma once

#include "common/plist/plistBytes.h"

#include <QByteArray>
#include <QString>

class plistLineReader {
public:
    explicit plistLineReader(QByteArray data) : data_(std::move(data)) {}

    bool atEnd() const { return pos_ >= data_.size(); }

    // The next line without its line end, as bytes; false at the end of the input.
    // eol (when given) receives the line end that followed it: "\n", "\r", "\r\n" or
    // nothing for a last line without one.
    bool readRawLine(QByteArray &line, QByteArray *eol = nullptr) {
        QByteArrayView view, end;
        if (!next(view, end))
            return false;
        line = view.toByteArray();
        if (eol)
            *eol = end.toByteArray();
        return true;
    }

    // The next line as text (bytes that are not UTF-8 are kept, see plistBytes).
    bool readLine(QString &line, QString *eol = nullptr) {
        QByteArrayView view, end;
        if (!next(view, end))
            return false;
        line = plistBytes::Decode(view);
        if (eol)
            *eol = QString::fromLatin1(end);
        return true;
    }

private:
    bool next(QByteArrayView &line, QByteArrayView &eol) {
        if (atEnd())
            return false;
        const qsizetype n = data_.size();
        qsizetype end = pos_;
        const char *d = data_.constData();
        while (end < n && d[end] != '\n' && d[end] != '\r')
            ++end;
        qsizetype after = end < n ? end + 1 : n;
        if (end + 1 < n && d[end] == '\r' && d[end + 1] == '\n')
            after = end + 2;
        line = QByteArrayView(d + pos_, end - pos_);
        eol = QByteArrayView(d + end, after - end);
        pos_ = after;
        return true;
    }

    QByteArray data_;
    qsizetype pos_ = 0;
};
