#pragma once
// The K3 replies that only the K3 panel shows (lock, filters, power, levels,
// menu parameters, options, status icons, sub receiver, link, preamps,
// attenuators, firmware revisions, RIT/XIT), and the panel's derived texts.

#include "tarvik/rig/protocol/Report.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace TRCVR::K3Panel {

// Decodes a panel reply; Other for a reply no panel test takes, nothing for a
// malformed one.
std::optional<RigReport> Parse(const QByteArray &reply);

// The text of an "MP" reply by the menu item asked for: 32 line out, 58 tuning
// power; nothing for any other item.
std::optional<QString> MenuParameterText(qint32 menuNumber, qint64 value);

// The panel's split text from its VFO labels (kHz texts): "Split: " and
// VFO B - VFO A ("+##0.0"), or "Split: >100" from 100 kHz apart on.
QString SplitText(const QString &vfoA, const QString &vfoB);

// The sub-mode indicator after an "LN" or "IC" reply; nothing for other replies.
struct SubMode {
    QString text; // "Diversity", "Linked" or ""
    bool link = false;
    bool diversity = false;
};
std::optional<SubMode> SubModeOf(const K3PanelReply &reply);

} // namespace TRCVR::K3Panel
