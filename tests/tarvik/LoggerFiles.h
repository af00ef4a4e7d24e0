// The files the logger starts from, as an operator has them: a log as the new-log dialog makes
// it, and the preferences with every band edge and the log to open.
#pragma once

#include "common/country/DXCC.h"
#include "common/plist/plist.h"
#include "tarvik/logdb/DBModul.h"

#include <QString>

#include <functional>

namespace loggerfiles {

// A WPX log of DL1ABC in Europe, closed again; false when it could not be made.
inline bool MakeWpxLog(const QString &path) {
    const bool made = DBModul::CreateLogFile(path, 6,
                                             {{"AppName", "Tarvik2011"},
                                              {"MyCall", "DL1ABC"},
                                              {"ContestNumber", "6"},
                                              {"MyInfo_1", "DL"},
                                              {"MyInfo_2", "Eu"},
                                              {"MyLocator", "JO31AB"}});
    DBModul::Close();
    return made;
}

// Preferences at path with every band edge and the log to open (none when empty); more adds
// entries of its own.
inline void WritePrefs(const QString &path, const QString &logFile,
                       const std::function<void(plistDict &)> &more = {}) {
    plist doc(path);
    for (int n = 1; n <= 40; ++n)
        doc.root->SetDouble("QRG" + QString::number(n), DXCC::DefaultQrg((n - 1) / 4 + 1, (n - 1) % 4 + 1));
    if (!logFile.isEmpty())
        doc.root->SetString("LogFileName", logFile);
    if (more)
        more(*doc.root);
    doc.Save();
}

} // namespace loggerfiles
