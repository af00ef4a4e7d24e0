// Landlist's preferences for a test that starts the real program.
#pragma once

#include <QDir>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>

namespace programstest {

// Preferences in home/config (made) by which Landlist downloads the DX call list from host at
// its start; from a test (it asserts).
inline void WriteDownloadAtStart(const QString &home, const QString &host) {
    ASSERT_TRUE(QDir().mkpath(home + "/config"));
    QFile prefs(home + "/config/LandlistOwn.plist");
    ASSERT_TRUE(prefs.open(QIODevice::WriteOnly));
    prefs.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
                "\t<key>DXCallHost</key>\n\t<string>" +
                host.toLatin1() +
                "</string>\n"
                "\t<key>CheckAutoDL</key>\n\t<true/>\n</dict>\n</plist>\n");
}

} // namespace programstest
