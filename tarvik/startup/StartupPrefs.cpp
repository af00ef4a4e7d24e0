// The start-up's reading of the logger's preferences file.
#include "tarvik/startup/StartupPrefs.h"

#include "common/plist/plistPreferences.h"

namespace tarvik {

// The name must match exactly, letter case included, and the first entry of that name counts. The
// fallback is returned only for an item that has no entry, not for one whose mark is off.
bool StartupPreferences::Mark(const QString &item, bool fallback) const {
    for (const auto &[name, on] : marks)
        if (name == item)
            return on;
    return fallback;
}

// The port is checked for interface 1 only if a port name is saved, but for interface 2 even with
// an empty name. Without a portExists function, a port that is needed counts as missing.
StartupPreferences TakeStartupPreferences(const Preferences &prefs, const OptionStates &options, MainState &s,
                                          int systemOffsetMinutes,
                                          const std::function<bool(const QString &)> &portExists) {
    // Must come first: the port check and the two reverse marks below read the state that this
    // fills.
    prefs.ApplyTo(s, systemOffsetMinutes);
    StartupPreferences out;

    // The RTTY TNC's port is looked for only where that interface needs one.
    if ((!s.digital.RTTYSavedPort.isEmpty() && s.digital.RTTYSavedInterface == 1) ||
        s.digital.RTTYSavedInterface == 2)
        out.rttyPortMissing = !portExists || !portExists(s.digital.RTTYSavedPort);
    out.radioType = prefs.TRCVRType;

    // These two marks come from the shared state, the rest from the option keys. As they are
    // entered first, Mark would find them before an option of the same item name.
    out.marks.emplace_back(QStringLiteral("RTTYRXReverse"), s.digital.RXRev);
    out.marks.emplace_back(QStringLiteral("RTTYTXReverse"), s.digital.TXRev);
    for (const OptionKey &k : OptionKeys())
        if (!k.menuItem.isEmpty())
            out.marks.emplace_back(k.menuItem, options.Boolean(k.key));
    // The ESM switches go straight into the shared state, not into the returned record.
    s.entry.ESMCW = options.Boolean(QStringLiteral("ESMmode"));
    s.entry.ESMFone = options.Boolean(QStringLiteral("FoneESMmode"));
    s.entry.ESMDigi = options.Boolean(QStringLiteral("DigiESMmode"));
    out.txLock = options.Boolean(QStringLiteral("TxLock"));
    out.spectrumWidth = options.Integer(QStringLiteral("SpectrumWidth"));
    out.spectrumDB = options.Integer(QStringLiteral("SpectrumDB"));
    out.tuningAidType = options.Integer(QStringLiteral("TuningAidType"));

    out.logFileName = options.Text(QStringLiteral("LogFileName"));
    out.winTermIsOpen = options.Boolean(QStringLiteral("WinTermIsOpen"));
    out.winMapIsOpen = options.Boolean(QStringLiteral("WinMapIsOpen"));
    out.winBandMapIsOpen = options.Boolean(QStringLiteral("WinBandMapIsOpen"));
    out.winK3IsOpen = options.Boolean(QStringLiteral("WinK3IsOpen"));
    // The same call fills in the flag that tells whether a built-in edge had to stand in.
    out.qrg = prefs.BandEdges(&out.qrgDefaulted);
    return out;
}

StartupPreferences ReadStartupPreferences(const QString &path, MainState &state, int systemOffsetMinutes,
                                          const std::function<bool(const QString &)> &portExists) {
    // A file that cannot be read is set aside (the operator is told): the defaults stand
    // and the next save writes a fresh file.
    plistPreferences::SetAsideIfDamaged(path);
    // Both loads read the same file for different keys and are given this one list, so the
    // operator can be told about all of them in one message.
    QStringList unreadable;
    const Preferences prefs = Preferences::Load(path, nullptr, &unreadable);
    const OptionStates options = OptionStates::Load(path, &unreadable);
    StartupPreferences out = TakeStartupPreferences(prefs, options, state, systemOffsetMinutes, portExists);
    // Set last, because TakeStartupPreferences returns a new record whose list is still empty.
    out.unreadableKeys = unreadable;
    return out;
}

QString UnreadablePreferencesMessage(const QString &path, const QStringList &keys) {
    // Both texts are put in by a single arg call, so a "%2" inside the path is not mistaken for
    // the place of the keys.
    return QStringLiteral("Some preferences in %1 are unreadable; their defaults are used: %2")
        .arg(path, keys.join(QStringLiteral(", ")));
}

} // namespace tarvik
