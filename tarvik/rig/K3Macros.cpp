/*
 * Keeps the K3 panel's macros in the preferences and translates their shortcuts between the
 * editor's fields, stored codes and pressed keys. Load and Store use the same numbered keys, so a
 * change to a key name must be made in both.
 */
#include "tarvik/rig/K3Macros.h"

#include "common/plist/plist.h"

#include <algorithm>

namespace TRCVR {

namespace {
QString Key(const char *prefix, int n) {
    return QLatin1String(prefix) + QString::number(n);
}
} // namespace

K3MacroSet LoadK3Macros(plistDict &prefs) {
    K3MacroSet out;
    for (int n = 1; n <= kK3Macros; ++n) {
        K3Macro &m = out[static_cast<size_t>(n - 1)];
        m.command = prefs.GetString(Key("K3CmdMcr_", n), QString());
        m.caption = prefs.GetString(Key("K3CmdMcrTxt_", n), QStringLiteral("Mcr ") + QString::number(n));
        m.shortcut = prefs.GetInteger(Key("K3CmdSC_", n), 0);
    }
    return out;
}

void StoreK3Macros(plistDict &prefs, const K3MacroSet &macros) {
    for (int n = 1; n <= kK3Macros; ++n) {
        const K3Macro &m = macros[static_cast<size_t>(n - 1)];
        prefs.SetString(Key("K3CmdMcr_", n), m.command);
        prefs.SetString(Key("K3CmdMcrTxt_", n), m.caption);
        prefs.SetInteger(Key("K3CmdSC_", n), m.shortcut);
    }
}

QString SaveK3Macros(const QString &prefsPath, const K3MacroSet &macros) {
    plist prefs(prefsPath);
    StoreK3Macros(*prefs.root, macros);
    // Clears any error left from opening the file, so that the test below reports only what Save
    // did.
    prefs.error = false;
    prefs.errorMessage.clear();
    prefs.Save();
    if (prefs.error)
        return prefsPath + QStringLiteral(": ") + prefs.errorMessage;
    return {};
}

qint32 K3ShortcutCode(int qualifier, const QString &key) {
    // Only the first character counts. One of 1000 or more would run into the qualifier's digits;
    // Ctrl with "A" gives 1000 + 65 = 1065.
    if (key.isEmpty() || key.at(0).unicode() <= 32 || key.at(0).unicode() >= 1000)
        return 0;
    return std::clamp(qualifier, 0, 3) * 1000 + key.at(0).unicode();
}

K3Shortcut K3DecodeShortcut(qint32 code) {
    if (code <= 32 || code / 1000 > 3)
        return {};
    return {code / 1000, QString(QChar(static_cast<char16_t>(code % 1000)))};
}

qint32 K3KeyCode(bool ctrl, bool alt, bool meta, bool shift, QChar ch) {
    if (ch.unicode() <= 32)
        return 0;
    qint32 q = ctrl ? 1000 : alt ? 2000 : meta ? 3000 : 0;
    // Ctrl+Shift with 'a' gives 968 + 97 = 1065, the code the editor makes for Ctrl and "A".
    // Without a qualifier Shift changes nothing here.
    if (shift && q > 0)
        q -= 32;
    return q + ch.unicode();
}

int K3MacroOfCode(const K3MacroSet &macros, qint32 code) {
    // Macros without a shortcut hold 0, so a code of 0 would otherwise match the first of them.
    if (code <= 0)
        return 0;
    for (int n = 1; n <= kK3Macros; ++n)
        if (macros[static_cast<size_t>(n - 1)].shortcut == code)
            return n;
    return 0;
}

} // namespace TRCVR
