/*
 * Cuts the next word off the front of the keyer queue, builds the radio's command for it, and
 * decides whether a reply from the radio is answered at all.
 */
#include "tarvik/rig/KeyerFeed.h"

#include "tarvik/rig/protocol/K3.h"
#include "tarvik/rig/protocol/Kenwood.h"

namespace TRCVR {

KeyerFeed TakeKeyerWord(QString &queue, KeyerForm form) {
    const qsizetype limit = form == KeyerForm::Kenwood ? 24 : 23;
    const qsizetype blank = queue.indexOf(QLatin1Char(' '));
    QString word;
    bool byBlank = false;
    // A blank at index 24 ends a full Kenwood word of 24 characters, so it still counts and is
    // consumed. Thirty letters without a blank go out as 24 and then 6.
    if (blank >= 0 && blank <= limit) {
        word = queue.left(blank);
        queue = queue.mid(blank + 1);
        byBlank = true;
    } else {
        word = queue.left(limit);
        queue = queue.mid(limit);
    }
    KeyerFeed feed;
    if (!word.isEmpty() && !word.contains(QLatin1String("%SPEED+")) &&
        !word.contains(QLatin1String("%SPEED-")))
        feed.echo = word;
    const QByteArray bytes = word.toLatin1();
    // Kenwood gets a command even for an empty word; K3 gets one for a lone blank but none for an
    // empty queue.
    if (form == KeyerForm::Kenwood)
        feed.write = Kenwood::KeyerText(bytes);
    else if (byBlank || !word.isEmpty())
        feed.write = K3::KeyerText(bytes);
    return feed;
}

bool FeedsRadioKeyer(const QString &queue, qint32 cwInterface) {
    return cwInterface == 2 || !queue.isEmpty();
}

} // namespace TRCVR
