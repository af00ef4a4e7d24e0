/*
 * ParseCallCommand sorts the text of the call field into a command or a call, with LeadingNumber
 * and IsPlainNumber deciding the numeric cases. IsCall accepts what that sorting leaves as a call,
 * and StoredCall cleans up a list entry before asking IsCall. CallFault applies its own stricter
 * rules on letters, digits and slashes and returns the first reason that holds.
 */
#include "common/country/CallText.h"

#include <QRegularExpression>

namespace CallText {

namespace {

// Length of the leading number of text (0 when there is none).
int NumberLength(const QString &text) {
    int i = 0;
    const int n = int(text.size());
    if (i < n && (text[i] == '+' || text[i] == '-'))
        ++i;
    const int digits = i;
    // isDigit also accepts digits of other scripts, hence the limit to codes below 128.
    while (i < n && text[i].isDigit() && text[i].unicode() < 128)
        ++i;
    if (i == digits)
        return 0;
    // A point belongs to the number only with a digit after it: "14025." has length 5, "14.5"
    // length 4.
    if (i + 1 < n && text[i] == '.' && text[i + 1].isDigit() && text[i + 1].unicode() < 128) {
        i += 2;
        while (i < n && text[i].isDigit() && text[i].unicode() < 128)
            ++i;
    }
    return i;
}

} // namespace

double LeadingNumber(const QString &text) {
    const int len = NumberLength(text);
    return len == 0 ? 0.0 : text.left(len).toDouble();
}

bool IsPlainNumber(const QString &text) {
    // Leading zeros, a plus sign and trailing zeros after the point are refused, so "05", "+5" and
    // "5.0" are not plain.
    static const QRegularExpression plain(QStringLiteral("^-?(0|[1-9][0-9]*)(\\.[0-9]*[1-9])?$"));
    return plain.match(text).hasMatch() && text != QLatin1String("-0");
}

CallCommand ParseCallCommand(const QString &text) {
    CallCommand c;
    const double n = LeadingNumber(text);
    // A pause needs the whole text to be a number, so that "1A2B" stays a call, while for a
    // frequency the leading number is enough. "5" is a pause, "14025" a frequency, and "100" falls
    // through both and ends as a call.
    if (IsPlainNumber(text) && n > 0 && n < 99) {
        c.kind = CallCommand::Pause;
        c.number = n;
    } else if (n >= 1000) {
        c.kind = CallCommand::Qsy;
        c.number = n;
    } else if (text == QLatin1String("-")) {
        c.kind = CallCommand::Split;
    } else if (text.left(3).toUpper() == QLatin1String("OP:")) {
        c.kind = CallCommand::Operator;
        c.op = text.mid(3);
    } else if (!text.isEmpty()) {
        c.kind = CallCommand::Call;
    }
    return c;
}

bool IsCall(QStringView text) {
    if (text.isEmpty() || text.size() > kCallFieldPlaces)
        return false;
    for (QChar c : text) // U+FFFD stands for bytes that were no text
        if (!c.isPrint() || c == QChar::ReplacementCharacter)
            return false;
    return ParseCallCommand(text.toString().toUpper()).kind == CallCommand::Call;
}

QString CallFault(QStringView text) {
    if (text.isEmpty())
        return QStringLiteral("Call missing");
    if (text.size() > kCallFieldPlaces)
        return QStringLiteral("Call is longer than %1 characters").arg(kCallFieldPlaces);
    bool letter = false, digit = false;
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'))
            letter = true;
        else if (c >= u'0' && c <= u'9')
            digit = true;
        else if (c != u'/')
            return QStringLiteral("Call may hold letters, digits and / only");
    }
    // The characters are already known to be good here, so "K1ABC/" gets this message and "ABC"
    // the next one.
    if (text.startsWith(u'/') || text.endsWith(u'/') || text.contains(u"//"))
        return QStringLiteral("Call has an empty part at a /");
    if (!letter || !digit)
        return QStringLiteral("Call needs a letter and a digit");
    return {};
}

QString StoredCall(QStringView text) {
    const QStringView t = text.trimmed();
    if (t.isEmpty() || t.size() > kCallFieldPlaces)
        return {};
    // The string starts without contents, so the loop must fill every place or return before it is
    // used.
    QString call(t.size(), Qt::Uninitialized);
    bool letter = false, digit = false;
    for (qsizetype i = 0; i < t.size(); ++i) {
        char16_t c = t[i].unicode();
        // Upper-casing by hand touches a-z only and keeps one character per place; other letters
        // then fail the test below.
        if (c >= u'a' && c <= u'z')
            c = char16_t(c - u'a' + u'A');
        if (c >= u'A' && c <= u'Z')
            letter = true;
        else if (c >= u'0' && c <= u'9')
            digit = true;
        else if (c != u'/')
            return {};
        call[i] = QChar(c);
    }
    // IsCall comes last to weed out commands: "1000A" has a letter and a digit but reads as a
    // frequency, so the result is empty.
    return letter && digit && IsCall(call) ? call : QString();
}

} // namespace CallText
