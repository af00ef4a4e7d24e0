// Typed values: setters with type checks, getters that create missing keys.
#include "common/plist/plist.h"
#include "framework/core/Clock.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace {

// Writes and reads scalar values in a node as text, with a type name beside each. The typed
// setters format their value and pass through a type check before the store, so an entry keeps its
// type once it has one. The number, boolean and date getters first store their default under a
// missing key and then read it back, so a read can change the node. Failures are reported through
// SetError, and the caller gets a neutral result such as 0, false or no date.
constexpr Qt::CaseSensitivity CI = Qt::CaseInsensitive;

bool eq(const QString &a, const QString &b) {
    return a.compare(b, CI) == 0;
}

// Rounds to a whole number and prints it without an exponent; NaN and the infinities become "0".
QString integerText(double v) {
    if (!std::isfinite(v))
        return QStringLiteral("0");
    const double r = std::round(v); // halves away from zero
    // Casting a double beyond the 64-bit range is undefined, so values near 2^63 (about 9.22e18)
    // are printed straight from the double.
    if (r >= 9.2e18 || r <= -9.2e18)
        return QString::number(r, 'f', 0);
    return QString::number(static_cast<qlonglong>(r));
}

// Shortest digits that convert back to the same double: 0.1 is stored as "0.1", not as a long tail
// of digits.
QString realText(double v) {
    return QString::number(v, 'g', QLocale::FloatingPointShortest);
}

// Number in a value text: the whole text when it is a number, else its leading number, else 0.
double textToNumber(const QString &text) {
    bool ok = false;
    const double d = text.trimmed().toDouble(&ok);
    if (ok)
        return d;
    // Reached when the whole text is no number: "12.5 km" gives 12.5, "abc" has no match and gives
    // 0.
    static const QRegularExpression lead(QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?"));
    const auto m = lead.match(text);
    if (m.hasMatch()) {
        const double v = m.captured(0).trimmed().toDouble(&ok);
        // A match can still fail to convert: "1e999" overflows a double and falls through to 0.
        if (ok)
            return v;
    }
    return 0.0;
}

// Cuts toward zero and clamps, because an out-of-range cast is undefined: -2.9 gives -2 and 3e9
// gives 2147483647.
int toInt32(double d) {
    if (!std::isfinite(d))
        return 0;
    d = std::trunc(d);
    if (d > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (d < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(d);
}

} // namespace

bool plistDict::Exists(const QString &key) const {
    return Find(key) >= 0;
}

// Refuses containers only, so any scalar type passes. On success it does not clear an error left
// by an earlier call, unlike CheckType.
bool plistDict::TypeOK(const QString &key) {
    const QString type = GetType(key);
    if (IsContainerType(type)) {
        SetError(true, QLatin1String("Illegal Type: ") + key + QLatin1String(" is a ") + type);
        return false;
    }
    return true;
}

// Returns 2 for a missing key, 1 for the same type (case ignored) and 0 for a mismatch. The
// setters stop only at 0, so a new key and a matching one both go on to the store. The earlier
// error state is cleared first.
int plistDict::CheckType(const QString &key, const QString &type) {
    SetError(false, QString());
    const int p = Find(key);
    if (p < 0)
        return 2;
    if (eq(entries_[p].type, type))
        return 1;
    SetError(true, QLatin1String("Type Mismatch: ") + key + QLatin1String(" is a ") + entries_[p].type);
    return 0;
}

// On a mismatch the old value stays: an integer set on a "real" entry is refused, not converted.
void plistDict::SetTypeChecked(const QString &key, const QString &type, const QString &value) {
    if (CheckType(key, type) == 0)
        return;
    StoreScalar(key, type, value, true);
}

// ---------------------------------------------------------------- setters

void plistDict::SetString(const QString &key, const QString &value) {
    SetTypeChecked(key, QStringLiteral("string"), value);
}

void plistDict::SetInteger(const QString &key, double value) {
    SetTypeChecked(key, QStringLiteral("integer"), integerText(value));
}

void plistDict::SetDouble(const QString &key, double value) {
    SetTypeChecked(key, QStringLiteral("real"), realText(value));
}

void plistDict::SetReal(const QString &key, double value) {
    SetDouble(key, value);
}

void plistDict::SetBoolean(const QString &key, bool value) {
    SetTypeChecked(key, QStringLiteral("boolean"), value ? QStringLiteral("true") : QStringLiteral("false"));
}

void plistDict::SetDate(const QString &key, const QDateTime &value) {
    SetTypeChecked(key, QStringLiteral("date"), plistText::DateText(value));
}

// Looser than the other setters: a scalar of any type is replaced and becomes data, and only an
// entry holding a child node is refused.
void plistDict::SetData(const QString &key, const QString &value) {
    const int p = Find(key);
    if (p >= 0 && entries_[p].node) {
        // A container is never dropped silently for a data value.
        SetError(true, QLatin1String("Type Mismatch: ") + key + QLatin1String(" is a ") + entries_[p].type);
        return;
    }
    StoreScalar(key, QStringLiteral("data"), value, true);
}

// ---------------------------------------------------------------- getters

QString plistDict::GetString(const QString &key, const QString &deflt) {
    return GetValue(key, deflt);
}
QString plistDict::GetString(const QString &key) {
    return GetValue(key, QString());
}
QString plistDict::GetData(const QString &key, const QString &deflt) {
    return GetValue(key, deflt);
}
QString plistDict::GetData(const QString &key) {
    return GetValue(key, QString());
}

// The setter argument only picks the type a missing key is created with. An existing scalar is
// read whatever its type, so a string "12 pt" yields 12. A container gives 0 and a date gives -1,
// both with an error set.
double plistDict::ReadNumber(const QString &key, double deflt, const char *setter) {
    if (!Exists(key)) {
        if (qstrcmp(setter, "integer") == 0)
            SetInteger(key, deflt);
        else
            SetDouble(key, deflt);
    }
    if (!TypeOK(key))
        return 0;
    // TypeOK lets dates through, and textToNumber would read "2024-05-01" as its leading number
    // 2024.
    if (eq(GetType(key), QStringLiteral("date"))) {
        SetError(true, QLatin1String("Type Mismatch: ") + key + QLatin1String(" is a date"));
        return -1;
    }
    return textToNumber(GetValue(key));
}

int plistDict::GetInteger(const QString &key, int deflt) {
    return toInt32(ReadNumber(key, deflt, "integer"));
}
int plistDict::GetInteger(const QString &key) {
    return GetInteger(key, 0);
}
double plistDict::GetDouble(const QString &key, double deflt) {
    return ReadNumber(key, deflt, "real");
}
double plistDict::GetDouble(const QString &key) {
    return GetDouble(key, 0.0);
}
double plistDict::GetReal(const QString &key, double deflt) {
    return ReadNumber(key, deflt, "real");
}
double plistDict::GetReal(const QString &key) {
    return GetReal(key, 0.0);
}

bool plistDict::GetBoolean(const QString &key, bool deflt) {
    if (!Exists(key))
        SetBoolean(key, deflt);
    // Looked up after the possible store, since a missing key has no position before it.
    const int p = Find(key);
    const QString type = entries_[p].type;
    if (!eq(type, QStringLiteral("boolean"))) {
        SetError(true, QLatin1String("Type Mismatch: ") + key + QLatin1String(" is a ") + type);
        return false;
    }
    // Any text but "true" in some letter case counts as false, the empty text included.
    return eq(entries_[p].value, QStringLiteral("true"));
}

// The default is true here, so reading a missing key creates it as true.
bool plistDict::GetBoolean(const QString &key) {
    return GetBoolean(key, true);
}

// Works on the text and not on the type: any scalar whose text parses as a date is accepted.
std::optional<QDateTime> plistDict::GetDate(const QString &key, const QDateTime &deflt) {
    if (!Exists(key))
        SetDate(key, deflt);
    if (!TypeOK(key))
        return std::nullopt;
    const QString text = GetValue(key);

    QString datePart = text;
    QString timePart;
    const qsizetype t = text.indexOf(QLatin1Char('T'), 0, CI);
    if (t >= 0) {
        datePart = text.left(t);
        timePart = text.mid(t + 1);
        // The zone mark is only cut off; no conversion follows, and the fields are taken as local
        // time.
        if (timePart.endsWith(QLatin1Char('Z'), CI))
            timePart.chop(1);
    }

    const QStringList f = datePart.split(QLatin1Char('-'));
    bool okY = false, okM = false, okD = false;
    QDate date;
    // Parts after the third are ignored. Numbers that form no calendar day, such as 2024-02-30,
    // leave the date invalid and end in the error below.
    if (f.size() >= 3) {
        const int y = f[0].trimmed().toInt(&okY);
        const int m = f[1].trimmed().toInt(&okM);
        const int d = f[2].trimmed().toInt(&okD);
        if (okY && okM && okD)
            date = QDate(y, m, d);
    }
    if (!date.isValid()) {
        SetError(true, QLatin1String("Could not create date object from ") + key + QLatin1Char('(') + text +
                           QLatin1Char(')'));
        return std::nullopt;
    }

    QDateTime result(date, QTime(0, 0, 0));
    if (!timePart.isEmpty()) {
        const QStringList tf = timePart.split(QLatin1Char(':'));
        // Missing fields count as 0, so "10:30" is 10:30:00. "25:70:00" on 1 May adds 26 hours 10
        // minutes to midnight and gives 2 May, 02:10.
        auto field = [&tf](int i) { return i < tf.size() ? toInt32(textToNumber(tf[i])) : 0; };
        // Out-of-range fields carry over, as the framework's date does.
        result = result.addSecs(qint64(field(0)) * 3600 + qint64(field(1)) * 60 + field(2));
    }
    return result;
}

std::optional<QDateTime> plistDict::GetDate(const QString &key) {
    return GetDate(key, fw::Now());
}
