#pragma once
// The radio's own CW keyer is fed one word per "buffer has room" reply: the
// next word comes off the front of the queue, goes to the radio as a "KY"
// command and, unless it is a speed change, to the echo line.

#include <QByteArray>
#include <QString>
#include <optional>

namespace TRCVR {

enum class KeyerForm {
    Kenwood, // words up to 24 characters, padded with blanks: "KY " word ";"
    K3,      // words up to 23 characters: "KY " word " ;"
};

struct KeyerFeed {
    std::optional<QByteArray> write; // the command for the radio, if any
    QString echo;                    // the word for the echo line; empty for none
};

// Takes the next word off `queue` (words separated by blanks; a word longer
// than the form's limit is cut there).
KeyerFeed TakeKeyerWord(QString &queue, KeyerForm form);

// Whether a "buffer has room" reply is answered: while the radio's keyer is
// the CW route (CW interface 2) or words wait in the queue. A stray reply
// otherwise gets nothing.
bool FeedsRadioKeyer(const QString &queue, qint32 cwInterface);

} // namespace TRCVR
