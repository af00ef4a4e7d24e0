/*
 * Lists the radio names in table order, "None" included, so index equals type.
 */
#include "tarvik/rig/protocol/RadioTypes.h"

namespace TRCVR {

QStringList RadioNames() {
    QStringList names;
    for (const RadioType &r : radios::kRadios)
        names << QString::fromLatin1(r.name);
    return names;
}

} // namespace TRCVR
