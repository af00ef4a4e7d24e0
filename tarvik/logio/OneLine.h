#pragma once
// Every value an export writes stays within its line, whatever the log holds (a value stored by
// an older build, another program or a damaged file): a control character (line ends, tab, NUL,
// the C1 controls) or a line or paragraph separator becomes a blank.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace tarvik::logio {

// The value with each such character made a blank; the value itself when it holds none.
QString OneLine(const QString &value);
// The same on UTF-8 text: the value's bytes are not copied when it holds none (the view then
// points into `value`); otherwise the cleaned bytes are kept in `buffer`, which the view points
// into.
QByteArrayView OneLineUtf8(QByteArrayView value, QByteArray &buffer);

} // namespace tarvik::logio
