/*
 * Turns numbers into text by a pattern, and text into numbers. Format chooses among sections
 * separated by ';', and FormatSection goes over the chosen one to count its places, has
 * RoundedDigits make the digits, then goes over it again to write them out. Str gives the plain
 * form, which Format also uses for an empty pattern or a value that is not finite. Val, CDbl and
 * ValInt share ParseNumber, which reads a number at the start of the text and ignores what
 * follows.
 */
#include "framework/core/Format.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

namespace fw {

namespace {

struct Token {
    char kind; // 'L' literal, '#', '0', '.', ',', '+', '-', '%'
    QChar ch;
};

// Splits at ';' unless a backslash precedes it. Escapes stay in the text, because Tokenize
// resolves them later; dropping the backslash here would turn "\#" into a placeholder. The result
// has at least one section, so sections[0] exists.
std::vector<QString> SplitSections(const QString &pattern) {
    std::vector<QString> out(1);
    for (int i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == '\\' && i + 1 < pattern.size()) {
            out.back() += c;
            out.back() += pattern[++i];
        } else if (c == ';') {
            out.emplace_back();
        } else {
            out.back() += c;
        }
    }
    return out;
}

std::vector<Token> Tokenize(const QString &section) {
    std::vector<Token> t;
    for (int i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        if (c == '\\') {
            // An escaped character becomes a literal whatever it is; a lone backslash at the end
            // is dropped.
            if (i + 1 < section.size())
                t.push_back({'L', section[++i]});
            continue;
        }
        switch (c.unicode()) {
        case '#':
        case '0':
        case '.':
        case ',':
        case '+':
        case '-':
        case '%':
            t.push_back({static_cast<char>(c.unicode()), c});
            break;
        default:
            t.push_back({'L', c});
        }
    }
    return t;
}

// Digits of |value| rounded half away from zero to `decimals` places: integer
// part without leading zeros ("" for 0) and exactly `decimals` fraction digits.
// Rounds the shortest decimal form of the value, so 2.675 gives 2.68 as typed. `shift`
// moves the decimal point that many places to the right first (2 for a percentage), in
// the digits, so no value overflows.
void RoundedDigits(double value, int decimals, QString &intDigits, QString &fracDigits, int shift = 0) {
    // Fixed notation can be long: the largest double has 309 integer digits, and the smallest need
    // over 320 places after the point.
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::fixed);
    const std::string s(buf, r.ptr);
    const size_t dot = s.find('.');
    std::string ip = dot == std::string::npos ? s : s.substr(0, dot);
    std::string fp = dot == std::string::npos ? std::string() : s.substr(dot + 1);
    if (shift > 0) {
        // Pads the fraction so that shift digits can move over: 0.5 with shift 2 goes from "0" and
        // "5" to "050" and "", and the leading zero is removed at the end.
        fp.append(static_cast<size_t>(shift) > fp.size() ? static_cast<size_t>(shift) - fp.size() : 0, '0');
        ip += fp.substr(0, static_cast<size_t>(shift));
        fp.erase(0, static_cast<size_t>(shift));
    }
    bool up = false;
    if (static_cast<int>(fp.size()) > decimals) {
        // The first dropped digit decides alone. 2.675 to 2 places drops a 5, so "267" becomes
        // "268".
        up = fp[static_cast<size_t>(decimals)] >= '5';
        fp.resize(static_cast<size_t>(decimals));
    }
    fp.append(static_cast<size_t>(decimals) - fp.size(), '0');
    std::string digits = ip + fp;
    if (up) {
        int i = static_cast<int>(digits.size()) - 1;
        // Carries through the nines. 9.99 to 1 place is "99" rounded up: both turn to 0 and a 1
        // goes in front, giving "100", that is 10.0.
        while (i >= 0 && digits[static_cast<size_t>(i)] == '9')
            digits[static_cast<size_t>(i--)] = '0';
        if (i >= 0)
            ++digits[static_cast<size_t>(i)];
        else
            digits.insert(digits.begin(), '1');
    }
    const QString d = QString::fromLatin1(digits.c_str());
    // Splits by counting from the right, since the carry may have added a digit on the left.
    intDigits = d.left(d.size() - decimals);
    fracDigits = d.right(decimals);
    int lead = 0;
    while (lead < intDigits.size() && intDigits[lead] == '0')
        ++lead;
    intDigits = intDigits.mid(lead);
}

// The sign is passed apart from the digits and appears only where the section has a '+' or '-'.
QString FormatSection(double value, bool negative, const QString &section) {
    const std::vector<Token> t = Tokenize(section);
    int dot = -1;
    for (int i = 0; i < static_cast<int>(t.size()); ++i)
        if (t[static_cast<size_t>(i)].kind == '.') {
            dot = i;
            break;
        }
    const int intEnd = dot < 0 ? static_cast<int>(t.size()) : dot;
    int intPlaces = 0, minInt = 0, fracPlaces = 0, minFrac = 0;
    bool grouping = false, percent = false;
    bool seenZero = false;
    for (int i = 0; i < static_cast<int>(t.size()); ++i) {
        const char k = t[static_cast<size_t>(i)].kind;
        if (k == '%')
            percent = true;
        if (i < intEnd) {
            if (k == '#' || k == '0') {
                ++intPlaces;
                if (k == '0')
                    seenZero = true;
                // From the first '0' on, each integer place is required, '#' too: "#0##" asks for
                // at least 3 digits.
                if (seenZero)
                    ++minInt;
            } else if (k == ',') {
                grouping = true;
            }
        } else if (i > intEnd && (k == '#' || k == '0')) {
            ++fracPlaces;
            if (k == '0')
                minFrac = fracPlaces;
        }
    }
    QString intDigits, fracDigits;
    RoundedDigits(value, fracPlaces, intDigits, fracDigits, percent ? 2 : 0);
    // Keeps a sign off a zero: -0.004 with "-0.00" gives "0.00".
    if (negative && intDigits.isEmpty() && fracDigits.count('0') == fracDigits.size())
        negative = false; // rounds to zero
    if (intDigits.size() < minInt)
        intDigits = intDigits.rightJustified(minInt, '0');
    // Runs after the padding, so filled-in zeros are grouped as well: 5 with "0,000" gives
    // "0,005".
    if (grouping && intDigits.size() > 3) {
        QString g;
        const int n = intDigits.size();
        for (int i = 0; i < n; ++i) {
            if (i > 0 && (n - i) % 3 == 0)
                g += ',';
            g += intDigits[i];
        }
        intDigits = g;
    }
    int fracLen = fracPlaces;
    // Drops trailing zeros down to the required places: 1.5 with "0.0##" goes from "500" to "5".
    while (fracLen > minFrac && fracDigits[fracLen - 1] == '0')
        --fracLen;
    fracDigits.truncate(fracLen);

    QString out;
    bool intEmitted = false;
    int fracIndex = 0;
    for (int i = 0; i < static_cast<int>(t.size()); ++i) {
        const Token &tok = t[static_cast<size_t>(i)];
        switch (tok.kind) {
        case 'L':
            out += tok.ch;
            break;
        case '+':
            out += negative ? '-' : '+';
            break;
        case '-':
            if (negative)
                out += '-';
            break;
        case '%':
            out += '%';
            break;
        case ',':
            if (i >= intEnd)
                out += ','; // a comma after the decimal point is plain text
            break;
        case '.':
            // Covers a pattern with no integer place: with ".00", 1.5 gives "1.50" and 0.5 gives
            // ".50".
            if (!intEmitted) {
                out += intDigits;
                intEmitted = true;
            }
            // The point goes too when no fraction is left: 3 with "0.##" gives "3".
            if (!fracDigits.isEmpty() || minFrac > 0)
                out += '.';
            break;
        case '#':
        case '0':
            if (i < intEnd) {
                // The first integer placeholder writes the whole integer part and later ones write
                // nothing. So 12345 with "0" is not cut, and a literal between two integer
                // placeholders comes after all the digits.
                if (!intEmitted) {
                    out += intDigits;
                    intEmitted = true;
                }
            } else {
                if (fracIndex < fracDigits.size())
                    out += fracDigits[fracIndex];
                ++fracIndex;
            }
            break;
        }
    }
    return out;
}

} // namespace

QString Format(double value, const QString &pattern) {
    if (pattern.isEmpty() || !std::isfinite(value))
        return Str(value);
    const std::vector<QString> sections = SplitSections(pattern);
    // Tests the value before rounding: 0.001 uses the first section even if it shows as 0. An
    // empty third section prints nothing for zero, while an empty second one falls back to the
    // first.
    if (value == 0 && sections.size() >= 3)
        return FormatSection(0, false, sections[2]);
    if (value < 0 && sections.size() >= 2 && !sections[1].isEmpty())
        return FormatSection(-value, true, sections[1]);
    return FormatSection(value, value < 0, sections[0]);
}

namespace {

bool IsDigit(QChar c) {
    return c.unicode() >= '0' && c.unicode() <= '9';
}

double ParseNumber(const QString &text, bool skipGrouping) {
    int i = 0;
    const int n = text.size();
    while (i < n && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    if (i + 1 < n && text[i] == '&') {
        const QChar k = text[i + 1].toLower();
        int base = 0;
        if (k == 'h')
            base = 16;
        else if (k == 'o')
            base = 8;
        else if (k == 'b')
            base = 2;
        // An unknown letter after '&' falls through to the decimal part, finds no digit and gives
        // 0.
        if (base) {
            i += 2;
            double v = 0;
            for (; i < n; ++i) {
                const int d = QString(text[i]).toInt(nullptr, 36);
                const QChar c = text[i].toLower();
                // Stops at the first character that is no digit of the base: "&hFF" gives 255, and
                // "&b102" gives 2.
                const bool ok = (IsDigit(c) || (c >= 'a' && c <= 'z')) && d < base;
                if (!ok || (d == 0 && c != '0'))
                    break;
                v = v * base + d;
            }
            return v;
        }
    }
    std::string s;
    if (i < n && (text[i] == '+' || text[i] == '-'))
        s += static_cast<char>(text[i++].unicode());
    bool any = false;
    // A comma is passed over only between digits, and only for CDbl: "1,234" gives 1234 there and
    // 1 from Val, while "1,,2" gives 1 from both.
    while (i < n && (IsDigit(text[i]) ||
                     (skipGrouping && any && text[i] == ',' && i + 1 < n && IsDigit(text[i + 1])))) {
        if (text[i] != ',') {
            s += static_cast<char>(text[i].unicode());
            any = true;
        }
        ++i;
    }
    if (i < n && text[i] == '.') {
        s += '.';
        ++i;
        while (i < n && IsDigit(text[i])) {
            s += static_cast<char>(text[i++].unicode());
            any = true;
        }
    }
    // One digit on either side of the point is enough, so ".5" and "5." count; a bare sign or
    // point gives 0.
    if (!any)
        return 0;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        int j = i + 1;
        std::string e = "e";
        if (j < n && (text[j] == '+' || text[j] == '-'))
            e += static_cast<char>(text[j++].unicode());
        // The exponent is taken only if it has a digit: "2e3" is 2000, but "12em" is 12.
        if (j < n && IsDigit(text[j])) {
            while (j < n && IsDigit(text[j]))
                e += static_cast<char>(text[j++].unicode());
            s += e;
        }
    }
    return std::strtod(s.c_str(), nullptr);
}

} // namespace

double Val(const QString &text) {
    return ParseNumber(text, false);
}

double CDbl(const QString &text) {
    return ParseNumber(text, true);
}

std::int64_t ValInt(const QString &text) {
    const double d = Val(text);
    if (std::isnan(d))
        return 0;
    // This constant is 2^63, one more than the largest 64-bit integer. Casting a double outside
    // the range is undefined, so both ends are caught first. Inside it the cast drops the
    // fraction: "-2.7" gives -2.
    if (d >= 9.2233720368547758e18)
        return std::numeric_limits<std::int64_t>::max();
    if (d <= -9.2233720368547758e18)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(d);
}

QString Str(double value) {
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value < 0 ? "-INF" : "INF";
    if (value == 0)
        return "0";
    // Without this branch the shortest form could be an exponent: 100000 would come out as
    // "1e+05". Below 1e15 a whole double converts exactly.
    if (value == std::trunc(value) && std::fabs(value) < 1e15)
        return QString::number(static_cast<qlonglong>(value));
    char buf[64];
    // With no precision given, to_chars writes the fewest digits that read back as the same
    // double: 0.1 stays "0.1".
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    return QString::fromLatin1(buf, static_cast<int>(r.ptr - buf));
}

QString Str(std::int64_t value) {
    return QString::number(static_cast<qlonglong>(value));
}

} // namespace fw
