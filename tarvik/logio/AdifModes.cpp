/*
 * Translates between the modes found in ADIF records and those kept in the log, using one table of
 * submodes and one of modes. Parents turns the submode table into a hash from submode to mode, and
 * the functions that check, store and write modes look submodes up there through
 * AdifSubmodeParent. KnownAdifMode judges a record's pair, StoredAdifMode converts it for the log,
 * and WrittenAdifMode converts a stored pair back. The log says BPSK where ADIF says PSK, so the
 * last two swap that name in opposite directions.
 */
#include "tarvik/logio/AdifModes.h"

#include <QHash>
#include <QStringList>

#include <algorithm>
#include <iterator>

namespace tarvik::logio {

namespace {

// The submodes of the ADIF 3.1 mode enumeration, per mode.
const struct {
    // Entries must be in upper case: Parents takes them as they stand, while look-ups convert
    // their text to upper case first.
    const char *mode;
    const char *submodes; // separated by "|"
} kSubmodes[] = {
    {"CHIP", "CHIP64|CHIP128"},
    {"CW", "PCW"},
    {"DIGITALVOICE", "C4FM|DMR|DSTAR|FREEDV|M17"},
    {"DOMINO", "DOM-M|DOM4|DOM5|DOM8|DOM11|DOM16|DOM22|DOM44|DOM88|DOMINOEX|DOMINOF"},
    {"DYNAMIC", "VARA HF|VARA SATELLITE|VARA FM 1200|VARA FM 9600"},
    {"FSK", "SCAMP_FAST|SCAMP_SLOW|SCAMP_VSLOW"},
    {"HELL", "FMHELL|FSKH105|FSKH245|FSKHELL|HELL80|HELLX5|HELLX9|HFSK|PSKHELL|SLOWHELL"},
    {"ISCAT", "ISCAT-A|ISCAT-B"},
    {"JT4", "JT4A|JT4B|JT4C|JT4D|JT4E|JT4F|JT4G"},
    {"JT9", "JT9-1|JT9-2|JT9-5|JT9-10|JT9-30|JT9A|JT9B|JT9C|JT9D|JT9E|JT9E FAST|JT9F|JT9F FAST|JT9G|"
            "JT9G FAST|JT9H|JT9H FAST"},
    {"JT65", "JT65A|JT65B|JT65B2|JT65C|JT65C2"},
    {"MFSK", "FSQCALL|FST4|FST4W|FT4|JS8|JTMS|MFSK4|MFSK8|MFSK11|MFSK16|MFSK22|MFSK31|MFSK32|MFSK64|"
             "MFSK64L|MFSK128|MFSK128L|Q65"},
    {"MTONE", "SCAMP_OO|SCAMP_OO_SLW"},
    {"OLIVIA", "OLIVIA 4/125|OLIVIA 4/250|OLIVIA 8/250|OLIVIA 8/500|OLIVIA 16/500|OLIVIA 16/1000|"
               "OLIVIA 32/1000"},
    {"OPERA", "OPERA-BEACON|OPERA-QSO"},
    {"PAC", "PAC2|PAC3|PAC4"},
    {"PAX", "PAX2"},
    {"PSK", "8PSK125|8PSK125F|8PSK125FL|8PSK250|8PSK250F|8PSK250FL|8PSK500|8PSK500F|8PSK1000|8PSK1000F|"
            "8PSK1200F|FSK31|PSK10|PSK31|PSK63|PSK63F|PSK63RC4|PSK63RC5|PSK63RC10|PSK63RC20|PSK63RC32|"
            "PSK125|PSK125C12|PSK125R|PSK125RC4|PSK125RC5|PSK125RC10|PSK125RC12|PSK125RC16|PSK250|"
            "PSK250C6|PSK250R|PSK250RC2|PSK250RC3|PSK250RC5|PSK250RC6|PSK250RC7|PSK500|PSK500C2|PSK500C4|"
            "PSK500R|PSK500RC2|PSK500RC3|PSK500RC4|PSK800C2|PSK800RC2|PSK1000|PSK1000C2|PSK1000R|"
            "PSK1000RC2|PSKAM10|PSKAM31|PSKAM50|PSKFEC31|QPSK31|QPSK63|QPSK125|QPSK250|QPSK500|SIM31"},
    {"QRA64", "QRA64A|QRA64B|QRA64C|QRA64D|QRA64E"},
    {"ROS", "ROS-EME|ROS-HF|ROS-MF"},
    {"RTTY", "ASCI"},
    {"SSB", "LSB|USB"},
    {"THOR", "THOR-M|THOR4|THOR5|THOR8|THOR11|THOR16|THOR22|THOR25X4|THOR50X1|THOR50X2|THOR100"},
    {"THRB", "THRBX|THRBX1|THRBX2|THRBX4|THROB1|THROB2|THROB4"},
    {"TOR", "AMTORFEC|GTOR|NAVTEX|SITORB"},
};

// The modes of the ADIF 3.1 mode enumeration.
constexpr const char *kModes[] = {
    "AM",   "ARDOP", "ATV",   "CHIP",   "CLO",   "CONTESTI", "CW",     "DIGITALVOICE", "DOMINO", "DYNAMIC",
    "FAX",  "FM",    "FSK",   "FSK441", "FT8",   "HELL",     "ISCAT",  "JT4",          "JT6M",   "JT9",
    "JT44", "JT65",  "MFSK",  "MSK144", "MTONE", "MT63",     "OLIVIA", "OPERA",        "PAC",    "PAX",
    "PKT",  "PSK",   "PSK2K", "Q15",    "QRA64", "ROS",      "RTTY",   "RTTYM",        "SSB",    "SSTV",
    "T10",  "THOR",  "THRB",  "TOR",    "V4",    "VOI",      "WINMOR", "WSPR",
};

const QHash<QString, QString> &Parents() {
    static const QHash<QString, QString> parents = [] {
        QHash<QString, QString> h;
        // A submode listed under two modes would keep only the later one, since insert replaces
        // the value of an existing key.
        for (const auto &m : kSubmodes)
            for (const QString &s : QString::fromLatin1(m.submodes).split(QLatin1Char('|')))
                h.insert(s, QString::fromLatin1(m.mode));
        return h;
    }();
    return parents;
}

} // namespace

QString AdifSubmodeParent(const QString &submode) {
    // An unknown key gives a default QString, which is the empty result callers test for.
    return Parents().value(submode.trimmed().toUpper());
}

bool KnownAdifMode(const QString &mode, const QString &submode) {
    const QString m = mode.trimmed().toUpper();
    // The mode is tried as a submode first, so MODE=USB counts as SSB and goes with SUBMODE=LSB,
    // which has the same parent.
    QString parent = AdifSubmodeParent(m);
    if (parent.isEmpty()) {
        // BPSK stands in neither table, so it is mapped by hand; its submodes are listed under
        // PSK.
        if (m == QLatin1String("BPSK"))
            parent = QStringLiteral("PSK");
        else if (std::find_if(std::begin(kModes), std::end(kModes), [&m](const char *known) {
                     return m == QLatin1String(known);
                 }) != std::end(kModes))
            parent = m;
        else
            return false;
    }
    const QString subParent = AdifSubmodeParent(submode);
    // CW with PSK63 is turned down because PSK63 belongs to PSK; a submode missing from the table
    // has no parent and passes.
    return subParent.isEmpty() || subParent == parent;
}

AdifModePair StoredAdifMode(const QString &mode, const QString &submode) {
    AdifModePair p{mode.trimmed().toUpper(), submode.trimmed().toUpper()};
    // A submode written as the mode (MODE=USB, MODE=PSK63): its mode, with itself as the submode.
    if (const QString parent = AdifSubmodeParent(p.mode); !parent.isEmpty()) {
        // A submode the record gives wins over the one implied by its mode: USB with LSB is stored
        // as SSB and LSB, USB alone as SSB and USB.
        if (p.submode.isEmpty())
            p.submode = p.mode;
        p.mode = parent;
    }
    // This test has to run before PSK is renamed below, or a submode that repeats PSK would no
    // longer match the mode.
    if (p.submode == p.mode)
        p.submode.clear();
    // Reached by PSK itself and by its submodes written as the mode: PSK63 has become PSK above
    // and is stored as BPSK with PSK63.
    if (p.mode == QLatin1String("PSK")) {
        p.mode = QStringLiteral("BPSK");
        // PSK31 is what BPSK without a submode is written as: the same QSO.
        if (p.submode == QLatin1String("PSK31"))
            p.submode.clear();
    }
    return p;
}

QString LogMode(const QString &mode) {
    // With an empty submode only the mode part matters: "psk63" gives "BPSK" and "ft4" gives
    // "MFSK".
    return StoredAdifMode(mode, QString()).mode;
}

bool PhoneMode(const QString &logMode) {
    // The list holds modes, not submodes, so USB gives false here unless it went through LogMode
    // first.
    for (const char *phone : {"SSB", "FM", "AM", "DIGITALVOICE"})
        if (logMode.compare(QLatin1String(phone), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

AdifModePair WrittenAdifMode(const QString &mode, const QString &submode) {
    AdifModePair p{mode, submode};
    const QString parentOfMode = AdifSubmodeParent(mode);
    // BPSK is tested first because it has no parent in the table and would otherwise reach the
    // last branch and be written unchanged.
    if (mode.contains(QLatin1String("BPSK"), Qt::CaseInsensitive)) {
        p.mode = QStringLiteral("PSK");
        // A submode of a later version (none of the enumeration's) goes as it is; none, or one
        // of another mode, is PSK31.
        const QString parent = AdifSubmodeParent(submode);
        // BPSK with PSK63 keeps it, while BPSK with FT4, whose parent is MFSK, is written as
        // PSK31.
        if (submode.trimmed().isEmpty() || (!parent.isEmpty() && parent != p.mode))
            p.submode = QStringLiteral("PSK31");
    } else if (!parentOfMode.isEmpty()) {
        p.mode = parentOfMode;
        // A stored submode of the same parent is kept, so USB with LSB is written as SSB and LSB;
        // any other, or none, gives way to the stored mode itself.
        if (AdifSubmodeParent(submode) != p.mode)
            p.submode = mode;
    } else {
        const QString parent = AdifSubmodeParent(submode);
        // SSB with FT4 loses the submode, as FT4 belongs to MFSK, and so does a submode that
        // merely repeats the mode. One the table lacks is written as stored.
        if ((!parent.isEmpty() && parent.compare(mode, Qt::CaseInsensitive) != 0) ||
            submode.compare(mode, Qt::CaseInsensitive) == 0)
            p.submode.clear();
    }
    return p;
}

} // namespace tarvik::logio
