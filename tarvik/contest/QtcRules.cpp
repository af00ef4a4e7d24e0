#include "tarvik/contest/QtcRules.h"

#include "tarvik/rig/protocol/RadioTypes.h"

#include <algorithm>

namespace tarvik::qtc {

namespace {

bool Is(const QString &text, const char *name) {
    return text.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

// The leading run of digits of a text after its blanks, as an integer (0 for none).
long long LeadingDigits(const QString &text) {
    const QString t = text.trimmed();
    int n = 0;
    while (n < t.size() && t.at(n).isDigit() && n < 18)
        ++n;
    return n == 0 ? 0 : t.left(n).toLongLong();
}

} // namespace

QString SeriesStamp(const QDateTime &localNow, int utcOffsetMinutes, int serverOffsetSeconds) {
    QDateTime t = localNow;
    t = t.addSecs(-qint64(utcOffsetMinutes) * 60 + serverOffsetSeconds);
    return t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString CompleteTime(const QString &typed, const QString &above) {
    if (typed.size() >= 4 || above.isEmpty())
        return typed;
    return above.left(4 - typed.size()) + typed;
}

std::optional<Line> ParseLine(const QString &typed, const QString &timeAbove) {
    const QString t = typed.trimmed();
    const int first = t.indexOf(QLatin1Char(' '));
    if (first < 0)
        return std::nullopt;
    const QString time = t.left(first);
    const QString rest = t.mid(first).trimmed();
    const int second = rest.indexOf(QLatin1Char(' '));
    if (second < 0)
        return std::nullopt;
    Line line;
    line.call = rest.left(second).trimmed();
    line.num = QStringLiteral("%1").arg(LeadingDigits(rest.mid(second)), 3, 10, QLatin1Char('0'));
    line.time = CompleteTime(time, timeAbove);
    return line;
}

bool Complete(const Line &line) {
    return !line.time.isEmpty() && !line.call.isEmpty() && !line.num.isEmpty();
}

std::vector<int> ReceivedPoints(int storedBefore, const std::vector<Line> &lines, const QString &myCall) {
    std::vector<int> points;
    int n = storedBefore;
    for (const Line &l : lines) {
        int p = Complete(l) && n < kPerStation ? 1 : 0;
        if (l.call.compare(myCall, Qt::CaseInsensitive) == 0)
            p = 0;
        points.push_back(p);
        ++n;
    }
    return points;
}

Refusal CheckSeries(const QString &call, const QString &series, int lines, bool logOpen) {
    if (lines <= 0)
        return Refusal::NoLines;
    if (call.trimmed().size() < 3)
        return Refusal::ShortCall;
    if (series.trimmed().size() < 3)
        return Refusal::ShortSeries;
    if (!logOpen)
        return Refusal::NoLog;
    return Refusal::None;
}

std::vector<DBModul::QtcRow> ReceivedRows(const QString &stamp, const QString &call, const QString &band,
                                          const QString &mode, const QString &series,
                                          const std::vector<Line> &lines, int storedBefore,
                                          const QString &myCall) {
    const std::vector<int> points = ReceivedPoints(storedBefore, lines, myCall);
    std::vector<DBModul::QtcRow> rows;
    for (size_t i = 0; i < lines.size(); ++i)
        rows.push_back({stamp, call.toUpper(), band, mode, series, lines[i].time, lines[i].call.toUpper(),
                        lines[i].num, points[i], QStringLiteral("RX")});
    return rows;
}

int LeadingNumber(const QString &text) {
    return static_cast<int>(std::min<long long>(LeadingDigits(text), 1000000000));
}

int Room(int storedForStation) {
    return std::max(0, kPerStation - storedForStation);
}

QString QsoTime(const QString &datetime) {
    // "YYYY-MM-DD HH:MM:SS": hour at 11, minute at 14
    return datetime.mid(11, 2) + datetime.mid(14, 2);
}

std::vector<SendLine> CandidateLines(int storedForStation, const std::vector<DBModul::QtcCandidate> &qsos) {
    std::vector<SendLine> out;
    int n = storedForStation;
    for (const DBModul::QtcCandidate &q : qsos) {
        if (static_cast<int>(out.size()) >= Room(storedForStation))
            break;
        out.push_back({QString::number(++n), QsoTime(q.datetime), q.callsign, q.numrx, q.id});
    }
    return out;
}

QString SeriesText(int lastSent, int lines) {
    return QString::number(lastSent + 1) + QLatin1Char('/') + QString::number(lines);
}

QString LineText(const QString &time, const QString &call, const QString &num) {
    return time + QLatin1Char(' ') + call + QLatin1Char(' ') + num;
}

std::vector<DBModul::QtcRow> SentRows(const QString &stamp, const QString &call, const QString &band,
                                      const QString &mode, const QString &series,
                                      const std::vector<SendLine> &lines) {
    std::vector<DBModul::QtcRow> rows;
    for (const SendLine &l : lines)
        rows.push_back(
            {stamp, call.toUpper(), band, mode, series, l.time, l.call, l.num, 1, QStringLiteral("TX")});
    return rows;
}

Route RouteFor(const QString &mainMode, int cwInterface, int rttyInterface) {
    if (Is(mainMode, "RTTY") && rttyInterface > 0)
        return Route::Rtty;
    if (Is(mainMode, "CW") && cwInterface > 0)
        return Route::Cw;
    return Route::None;
}

Texts ReceiveMessage(int n, bool byMenu) {
    static const char *const kTexts[] = {"TIME ?", "CALL ?", "NUM ?", "AGN", "r", "cfm 73 tu"};
    if (n < 1 || n > 6)
        return {};
    QString text = QLatin1String(kTexts[n - 1]);
    if (n == 5 && byMenu)
        text = QStringLiteral("R");
    const bool k = !(n == 6 && byMenu);
    return {text, k ? text + QStringLiteral(" K") : text};
}

Texts Acknowledge() {
    return {QStringLiteral("R"), QStringLiteral("R")};
}

Texts ReceiveClosing(const QString &myCall) {
    return {QStringLiteral("tu 73 de ") + myCall, QStringLiteral("\n\rtu 73 de ") + myCall};
}

Texts Announce(const QString &call, const QString &myCall, const QString &series) {
    return {QStringLiteral("QTC ") + series + QStringLiteral(" r?"), call + QStringLiteral(" de ") + myCall +
                                                                         QStringLiteral(" QTC ") + series +
                                                                         QStringLiteral(" ready? K")};
}

Texts SendLineText(const QString &line) {
    return {line, QStringLiteral(" \r\n") + line};
}

Texts SendMacro(int n, const SendLine &line, const QString &series) {
    QString text;
    switch (n) {
    case 1:
        text = line.time;
        break;
    case 2:
        text = line.call;
        break;
    case 3:
        text = line.num;
        break;
    case 4:
        text = LineText(line.time, line.call, line.num);
        break;
    case 5:
        text = QStringLiteral("QTC ") + series;
        break;
    default:
        return {};
    }
    return {text, text + QStringLiteral(" K")};
}

Texts SendClosing(const QString &call, const QString &myCall, const QString &series) {
    return {QStringLiteral("QTC ") + series + QStringLiteral(" 73 TU"),
            QStringLiteral(" \r\n") + call + QStringLiteral(" de ") + myCall + QStringLiteral(" QTC ") +
                series + QStringLiteral(" 73 TU")};
}

std::vector<AbortStep> AbortPlan(const AbortInputs &in) {
    using K = AbortStep::Kind;
    std::vector<AbortStep> steps;
    const TRCVR::RadioType &radio = TRCVR::Caps(in.trxType);
    if (Is(in.mode, "CW")) {
        steps.push_back({K::ClearLineQueue, {}});
        if (in.microHamCW || in.cwInterface == 1)
            steps.push_back({K::KeyerClear, QByteArray(1, '\n')});
        else if (in.cwInterface == 2 && radio.keyer.stop)
            steps.push_back({K::RigCommand, radio.keyer.stop});
    } else if (Is(in.mode, "RTTY")) {
        if (in.microHamRTTY) {
            steps.push_back({K::ClearRttyQueue, {}});
        } else if (in.rttyInterface == 1) {
            steps.push_back({K::TncWrite, QByteArray(1, '\x03')});
            steps.push_back({K::TncWrite, "TC\r"});
            steps.push_back({K::TncWrite, "R\r"});
        } else if (in.rttyInterface == 2) {
            steps.push_back({K::TncWrite, in.sending ? QByteArray("\x1b"
                                                                  "cl\r\x04")
                                                     : QByteArray("\x1b"
                                                                  "cl\r\r\x19")});
        } else if (in.rttyInterface == 3 || in.rttyInterface == 4) {
            steps.push_back({K::FlushModem, in.rttyInterface == 3 ? "RTTY" : "WIDERTTY"});
        }
    } else if (Is(in.mode, "SSB") || Is(in.mode, "FM")) {
        if (radio.voiceStop)
            steps.push_back({K::RigCommand, radio.voiceStop});
    }
    return steps;
}

} // namespace tarvik::qtc
