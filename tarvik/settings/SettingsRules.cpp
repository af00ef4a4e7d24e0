/*
 * Converts settings values with functions that keep nothing between calls but one compiled
 * pattern. That pattern reads the numbers: LeadingNumber takes what it finds, LeadingInt and
 * TuningStepHz build on that, and WholeNumber also demands that nothing follows.
 */
#include "tarvik/settings/SettingsRules.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace tarvik::settings {

namespace {
// Sign, digits, an optional decimal mark (point or comma) and digits.
const QRegularExpression &NumberPattern() {
    // Group 1 leaves out the leading blanks. It takes "14", "14," and ",5"; of "1.234,5" it takes
    // only "1.234".
    static const QRegularExpression re(QStringLiteral("^\\s*([-+]?(?:\\d+(?:[.,]\\d*)?|[.,]\\d+))"));
    return re;
}

double ToDouble(QString digits) {
    digits.replace(QLatin1Char(','), QLatin1Char('.'));
    return QLocale::c().toDouble(digits);
}
} // namespace

double LeadingNumber(const QString &text) {
    const QRegularExpressionMatch m = NumberPattern().match(text);
    return m.hasMatch() ? ToDouble(m.captured(1)) : 0.0;
}

std::optional<double> WholeNumber(const QString &text) {
    const QRegularExpressionMatch m = NumberPattern().match(text);
    // Looks at what follows the number: "250Hz" leaves "Hz" and is turned down, "250 " passes.
    if (!m.hasMatch() || !text.mid(m.capturedEnd(1)).trimmed().isEmpty())
        return std::nullopt;
    return ToDouble(m.captured(1));
}

int LeadingInt(const QString &text) {
    const double v = std::trunc(LeadingNumber(text));
    // Limits come before the cast, because an out-of-range double has no defined int value:
    // 3000000000 becomes 2147483647.
    if (v > 2147483647.0)
        return 2147483647;
    if (v < -2147483648.0)
        return -2147483647 - 1;
    return int(v);
}

QString NumberText(double value) {
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

QString Modestring(const std::array<bool, 6> &modeBits, int keyerMode) {
    auto bit = [&](int i) { return modeBits[i] ? QLatin1Char('1') : QLatin1Char('0'); };
    QString mode = QString::number(keyerMode, 2);
    // Pads to two digits, so the result has eight characters for keyerMode 0 to 3. Bits
    // 1,0,0,1,0,1 with mode 1 give "10" + "01" + "0101".
    if (mode.size() == 1)
        mode.prepend(QLatin1Char('0'));
    QString s;
    s += bit(0);
    s += bit(1);
    s += mode;
    for (int i = 2; i <= 5; ++i)
        s += bit(i);
    return s;
}

int TuningStepHz(const QString &item) {
    return LeadingInt(item);
}

std::optional<int> TwilightDegrees(int sunBelow) {
    switch (sunBelow) {
    case 0:
        return -6;
    case 1:
        return -12;
    case 2:
        return -18;
    default:
        return std::nullopt;
    }
}

int UtcMinutes(int utcPosition) {
    return (utcPosition - 12) * 60;
}

int UtcPosition(int offsetSeconds) {
    // Integer division drops part hours: 19800 s (5 h 30 min) gives 5 and position 17, -12600 s
    // gives -3 and position 9.
    const int hours = offsetSeconds / 3600;
    return qBound(0, hours + 12, 24);
}

QString AutoCqLabel(int ms) {
    QString s = QString::number(ms / 1000.0, 'f', 1);
    if (s.startsWith(QLatin1String("0.")))
        s.remove(0, 1);
    return s + QLatin1String(" sec");
}

namespace {
// The device file a port name leads to: a listed name lies in /dev; empty when there is none.
QString DeviceFile(const QString &name) {
    const QFileInfo file(QDir::isAbsolutePath(name) ? name : QStringLiteral("/dev/") + name);
    // Follows links to the real file, which lets a by-id link match its tty name.
    return file.canonicalFilePath();
}
} // namespace

bool SamePort(const QString &a, const QString &b) {
    if (a.isEmpty() || b.isEmpty())
        return false;
    if (a.compare(b, Qt::CaseInsensitive) == 0)
        return true;
    const QString device = DeviceFile(a);
    // Without the test for empty, two names that both lead nowhere would count as the same port.
    return !device.isEmpty() && device == DeviceFile(b);
}

} // namespace tarvik::settings
