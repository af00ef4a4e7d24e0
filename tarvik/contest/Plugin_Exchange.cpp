// The sent exchange of a definition contest and the column widths kept in its file.
#include "tarvik/contest/Plugin.h"

#include "common/contestdef/ContestDefinition.h"
#include "common/plist/plist.h"

#include <QFileInfo>

namespace Plugin {

namespace {

// The whole number a text begins with (leading blanks skipped); a fraction is cut off.
long long LeadingWholeNumber(const QString &text) {
    int i = 0;
    while (i < text.size() && text[i] == QLatin1Char(' '))
        ++i;
    const int start = i;
    while (i < text.size() && text[i].isDigit() && i - start < 18)
        ++i;
    return i == start ? 0 : text.mid(start, i - start).toLongLong();
}

} // namespace

QString FormatSerial(long long n) {
    const bool negative = n < 0;
    QString digits = QString::number(negative ? -n : n);
    if (digits.size() < 3)
        digits = QString(3 - digits.size(), QLatin1Char('0')) + digits;
    return negative ? QLatin1Char('-') + digits : digits;
}

QString GetNextTxNumber(int txNumberType, const std::function<int()> &nextSerial, const QString &myNum) {
    switch (txNumberType) {
    case 0:
        return FormatSerial(nextSerial ? nextSerial() : 1);
    case 1:
        return myNum;
    case 2:
        return FormatSerial(nextSerial ? nextSerial() : 1) + QLatin1Char(' ') + myNum;
    default:
        return QString();
    }
}

QString GetNextTxNumber(int txNumberType, const QString &current, const QString &myNum) {
    switch (txNumberType) {
    case 0:
        return FormatSerial(LeadingWholeNumber(current) + 1);
    case 1:
        return myNum;
    case 2:
        return FormatSerial(LeadingWholeNumber(current) + 1) + QLatin1Char(' ') + myNum;
    default:
        return current;
    }
}

QString GetNextTxNumber(const std::function<int()> &nextSerial, const QString &myNum) {
    return GetNextTxNumber(Model().TxNumberType, nextSerial, myNum);
}

QString GetNextTxNumber(const QString &current, const QString &myNum) {
    return GetNextTxNumber(Model().TxNumberType, current, myNum);
}

bool WriteWidths(const Rules &r) {
    if (!r.loaded || r.file.isEmpty() || !QFileInfo(r.file).isFile())
        return false;
    plist doc(r.file);
    // A file that no longer reads as a whole definition (cut short since it was loaded, another
    // program's) is left as it is: it is written only as the whole property list it was read as.
    if (doc.error || !doc.root || !doc.complete)
        return false;
    if (!contestdef::ReadDefinition(*doc.root).ok())
        return false;
    // A key held with another type stays as it is; the others are still written.
    doc.root->SetString(QStringLiteral("ListStatWidth"), r.ListStatWidth);
    doc.root->SetString(QStringLiteral("ListMainLogWidth"), r.ListMainLogWidth);
    doc.root->SetString(QStringLiteral("ListLogHistoryWidth"), r.ListLogHistoryWidth);
    doc.root->SetString(QStringLiteral("ListLogLogWidth"), r.ListLogLogWidth);
    doc.error = false;
    doc.errorMessage.clear();
    doc.Save();
    return !doc.error;
}

} // namespace Plugin
