#pragma once
// Mode commands and mode digits of the text radios: the Kenwood, Elecraft and
// Yaesu text models share one table of mode digits; how each model writes the
// command and reads a reported digit is its TextModes record (RadioTypes.h).

#include "tarvik/rig/protocol/RadioTypes.h"

#include <QByteArray>
#include <optional>

namespace TRCVR::TextMode {

// The mode command for the request in one write ("MD3;FS1;", "MD6;DT1;",
// "MD03;"); nothing for a mode or setting without a row.
std::optional<QByteArray> Command(const TextModes &model, const ModeRequest &req);
// The logger mode a reported mode digit stands for (0 none).
qint32 LoggerMode(const TextModes &model, qint32 digit);

} // namespace TRCVR::TextMode
