#include "tarvik/cluster/SpotParser.h"

#include "common/country/DXCC.h"

namespace tarvik::cluster {

namespace {

bool IsBlank(QChar c) {
    return c.unicode() <= 32;
}

// The next blank-separated word of text from pos: its start and end (end excluded).
bool NextWord(const QString &text, qsizetype &pos, qsizetype &start, qsizetype &end) {
    const qsizetype n = text.size();
    while (pos < n && IsBlank(text.at(pos)))
        ++pos;
    if (pos >= n)
        return false;
    start = pos;
    while (pos < n && !IsBlank(text.at(pos)))
        ++pos;
    end = pos;
    return true;
}

bool IsFrequency(QStringView word, double &kHz) {
    if (word.isEmpty() || !word.front().isDigit())
        return false;
    int points = 0;
    for (QChar c : word) {
        if (c == QLatin1Char('.'))
            ++points;
        else if (!c.isDigit())
            return false;
    }
    if (points > 1)
        return false;
    bool ok = false;
    kHz = word.toDouble(&ok);
    return ok && kHz > 0;
}

bool IsCall(QStringView word) {
    bool letter = false, digit = false;
    for (QChar c : word) {
        const char16_t u = c.unicode();
        if (u >= '0' && u <= '9')
            digit = true;
        else if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z'))
            letter = true;
        else if (u != '/')
            return false;
    }
    return letter && digit;
}

bool IsTimeStamp(QStringView word) {
    if (word.size() != 5 || (word.at(4) != QLatin1Char('Z') && word.at(4) != QLatin1Char('z')))
        return false;
    for (int i = 0; i < 4; ++i)
        if (!word.at(i).isDigit())
            return false;
    return true;
}

} // namespace

std::optional<SpotLine> ParseSpotLine(const QString &line) {
    static const QString kStart = QStringLiteral("DX de ");
    if (!line.startsWith(kStart, Qt::CaseInsensitive))
        return std::nullopt;
    qsizetype last = line.size();
    while (last > 0 && IsBlank(line.at(last - 1)))
        --last;
    const QString text = line.left(last);

    SpotLine s;
    s.fullLine = line;
    // The spotter: up to the first colon, or the first word when the line has no colon.
    qsizetype pos = kStart.size();
    const qsizetype colon = text.indexOf(QLatin1Char(':'), pos);
    qsizetype start = 0, end = 0;
    if (colon > pos && !text.mid(pos, colon - pos).trimmed().contains(QLatin1Char(' '))) {
        s.spotter = text.mid(pos, colon - pos).trimmed();
        pos = colon + 1;
    } else if (NextWord(text, pos, start, end)) {
        s.spotter = text.mid(start, end - start);
    }
    if (s.spotter.isEmpty())
        return std::nullopt;

    if (!NextWord(text, pos, start, end) || !IsFrequency(QStringView(text).mid(start, end - start), s.kHz))
        return std::nullopt;
    s.qrgText = text.mid(start, end - start);

    if (!NextWord(text, pos, start, end) || !IsCall(QStringView(text).mid(start, end - start)))
        return std::nullopt;
    s.call = text.mid(start, end - start);

    // The time stamp: the last word of four digits and a Z; what follows it is not comment.
    const qsizetype commentStart = pos;
    qsizetype commentEnd = text.size();
    qsizetype w = pos;
    while (NextWord(text, w, start, end))
        if (IsTimeStamp(QStringView(text).mid(start, end - start))) {
            s.time = text.mid(start, 4);
            commentEnd = start;
        }
    s.comment = text.mid(commentStart, commentEnd - commentStart).trimmed();
    return s;
}

QString SpotterBaseCall(const QString &spotter) {
    const qsizetype dash = spotter.indexOf(QLatin1Char('-'));
    return dash > 0 ? spotter.left(dash) : spotter;
}

SpotClass ClassifySpot(double kHz, const QString &comment) {
    SpotClass c;
    c.mode = std::max(0, int(DXCC::QRGtoxMode(kHz)));
    c.band = std::max(0, int(DXCC::QRGtoxBand(kHz)));
    switch (c.mode) {
    case 1:
        c.modeText = QStringLiteral("CW");
        break;
    case 2:
        if (comment.contains(QLatin1String("PSK"), Qt::CaseInsensitive))
            c.modeText = QStringLiteral("BPSK");
        else if (comment.contains(QLatin1String("RTTY"), Qt::CaseInsensitive))
            c.modeText = QStringLiteral("RTTY");
        else
            c.modeText = QStringLiteral("Digi");
        break;
    case 3:
        c.modeText = QStringLiteral("SSB");
        break;
    default:
        c.modeText = QStringLiteral("?");
        break;
    }
    if (c.band > 0)
        c.bandWord = DXCC::XtoMband(c.band);
    return c;
}

QString CheckMode(const QString &modeText) {
    return modeText.compare(QLatin1String("Digi"), Qt::CaseInsensitive) == 0 ? QStringLiteral("RTTY")
                                                                             : modeText;
}

} // namespace tarvik::cluster
