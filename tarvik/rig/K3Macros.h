#pragma once
// The twelve command macros of the K3 panel: the command text sent as it
// stands, the caption of its button and its keyboard shortcut. They live in
// the logger's preferences file under "K3CmdMcr_n", "K3CmdMcrTxt_n" and
// "K3CmdSC_n" (n = 1..12).
//
// A shortcut is one code: qualifier x 1000 + the key's character code, the
// qualifier 0 none, 1 Ctrl, 2 Alt, 3 Meta (with Shift held as well the
// qualifier is 32 less); 0 is no shortcut.

#include <QString>
#include <array>

class plistDict;

namespace TRCVR {

struct K3Macro {
    QString command, caption;
    qint32 shortcut = 0;
    bool operator==(const K3Macro &) const = default;
};
constexpr int kK3Macros = 12;
using K3MacroSet = std::array<K3Macro, kK3Macros>; // element n - 1 is macro n

// From the preferences: a missing caption is "Mcr n", a missing command empty.
K3MacroSet LoadK3Macros(plistDict &prefs);
void StoreK3Macros(plistDict &prefs, const K3MacroSet &macros);
// Stores the macros in the preferences file; the error text, empty when saved.
QString SaveK3Macros(const QString &prefsPath, const K3MacroSet &macros);

// The editor's code of a qualifier row (0..3) and key field: 0 when the field
// holds nothing beyond a blank, or a character that no code can carry (1000 or
// more).
qint32 K3ShortcutCode(int qualifier, const QString &key);
struct K3Shortcut {
    int qualifier = 0; // popup row
    QString key;       // one character, empty for none
};
// The editor's rows of a stored code (codes of 32 and below: no shortcut).
K3Shortcut K3DecodeShortcut(qint32 code);
// The code of a key pressed in the panel: the first qualifier held (Ctrl, Alt,
// Meta), 32 less with Shift, plus the character; 0 for a character of code 32
// or below.
qint32 K3KeyCode(bool ctrl, bool alt, bool meta, bool shift, QChar ch);
// The lowest-numbered macro (1..12) with this code, 0 for none.
int K3MacroOfCode(const K3MacroSet &macros, qint32 code);

} // namespace TRCVR
