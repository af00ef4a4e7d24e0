// Lossless text of a property-list file's bytes.
//
// Valid UTF-8 is decoded as usual. Every byte that is not part of a valid UTF-8
// sequence becomes the unpaired low surrogate U+DC80..U+DCFF, and the encoder turns
// such a surrogate back into its byte, so lines in other encodings are written back
// exactly as they were read.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace plistBytes {
QString Decode(QByteArrayView bytes);
QByteArray Encode(const QString &text);
} // namespace plistBytes
