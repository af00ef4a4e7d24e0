#include "tarvik/cluster/SpotParser.h"

#include "common/country/DXCC.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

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

// The bands of the amateur service in kHz (the widest edges of the three regions), from
// 2200 m to 1.2 mm: the bands a spot may name beside the logger's own band edges.
const double kAmateurBands[][2] = {
    {135.7, 137.8},         {472, 479},           {1800, 2000},           {3500, 4000},
    {5250, 5450},           {7000, 7300},         {10100, 10150},         {14000, 14350},
    {18068, 18168},         {21000, 21450},       {24890, 24990},         {28000, 29700},
    {50000, 54000},         {69900, 70500},       {144000, 148000},       {222000, 225000},
    {420000, 450000},       {902000, 928000},     {1240000, 1300000},     {2300000, 2450000},
    {3300000, 3500000},     {5650000, 5925000},   {10000000, 10500000},   {24000000, 24250000},
    {47000000, 47200000},   {75500000, 81000000}, {122250000, 123000000}, {134000000, 141000000},
    {241000000, 250000000},
};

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
    return ok && InAmateurBand(kHz);
}

// A call as the entry line takes one (at most 16 characters), made of letters, digits and
// "/" between its parts, with a letter and a digit.
bool IsCall(QStringView word) {
    if (word.size() > kMaxCall || word.startsWith(QLatin1Char('/')) || word.endsWith(QLatin1Char('/')) ||
        word.contains(QLatin1String("//")))
        return false;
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

// Four digits and a Z: shaped like the node's time stamp.
bool IsTimeStamp(QStringView word) {
    if (word.size() != 5 || (word.at(4) != QLatin1Char('Z') && word.at(4) != QLatin1Char('z')))
        return false;
    for (int i = 0; i < 4; ++i)
        if (!word.at(i).isDigit())
            return false;
    return true;
}

// A time of day: 0000 to 2359.
bool IsTimeOfDay(QStringView hhmm) {
    return hhmm.left(2).toInt() < 24 && hhmm.mid(2, 2).toInt() < 60;
}

// Four digits: shaped like the node's time stamp sent without its Z.
bool IsBareStamp(QStringView word) {
    return word.size() == 4 && std::all_of(word.begin(), word.end(), [](QChar c) { return c.isDigit(); });
}

// A locator's square or subsquare (JO40, FN20xa), which a node may put after its time stamp.
bool IsLocator(QStringView word) {
    if (word.size() != 4 && word.size() != 6)
        return false;
    const auto in = [&word](int i, char from, char to) {
        const char16_t u = word.at(i).toUpper().unicode();
        return u >= char16_t(from) && u <= char16_t(to);
    };
    return in(0, 'A', 'R') && in(1, 'A', 'R') && in(2, '0', '9') && in(3, '0', '9') &&
           (word.size() == 4 || (in(4, 'A', 'X') && in(5, 'A', 'X')));
}

} // namespace

std::optional<SpotLine> ParseSpotLine(const QString &line) {
    static const QString kStart = QStringLiteral("DX de ");
    if (!line.startsWith(kStart, Qt::CaseInsensitive))
        return std::nullopt;
    // The bell is no part of a word (a node may ring it inside a call); the line keeps it.
    QString text = line.contains(QLatin1Char('\a')) ? QString(line).remove(QLatin1Char('\a')) : line;
    qsizetype last = text.size();
    while (last > 0 && IsBlank(text.at(last - 1)))
        --last;
    text.truncate(last);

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
    s.call = text.mid(start, end - start).toUpper();

    // The time stamp: the last word of four digits and a Z; what follows it is not comment.
    // Without one, four digits that end the line (or stand before a locator that ends it) are
    // the stamp sent without its Z, refused as one with its Z when they are no time of day.
    const qsizetype commentStart = pos;
    qsizetype commentEnd = text.size();
    qsizetype w = pos;
    std::vector<std::pair<qsizetype, qsizetype>> words;
    while (NextWord(text, w, start, end)) {
        words.emplace_back(start, end);
        if (IsTimeStamp(QStringView(text).mid(start, end - start))) {
            s.time = text.mid(start, 4);
            commentEnd = start;
        }
    }
    if (!s.time.isEmpty() && !IsTimeOfDay(s.time))
        return std::nullopt;
    const auto word = [&](size_t fromEnd) {
        const auto [from, to] = words[words.size() - 1 - fromEnd];
        return QStringView(text).mid(from, to - from);
    };
    if (s.time.isEmpty() && !words.empty()) {
        const size_t at = IsBareStamp(word(0))                                              ? 0
                          : words.size() >= 2 && IsLocator(word(0)) && IsBareStamp(word(1)) ? 1
                                                                                            : words.size();
        if (at < words.size()) {
            if (!IsTimeOfDay(word(at)))
                return std::nullopt; // a stamp that is no time, as one with its Z
            s.time = word(at).toString();
            commentEnd = words[words.size() - 1 - at].first;
        }
    }
    s.comment = text.mid(commentStart, commentEnd - commentStart).trimmed();
    return s;
}

bool InAmateurBand(double kHz) {
    if (!std::isfinite(kHz) || kHz <= 0)
        return false;
    if (DXCC::QRGtoxBand(kHz) > 0)
        return true; // the band edges in force
    for (int b = 1; b <= 10; ++b) {
        const auto [from, to] = DXCC::VhfRangeKHz(b);
        if ((from <= kHz && kHz <= to) || (DXCC::qrg[b][1] <= kHz && kHz <= DXCC::qrg[b][4]))
            return true;
    }
    for (const auto &band : kAmateurBands)
        if (band[0] <= kHz && kHz <= band[1])
            return true;
    return false;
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
