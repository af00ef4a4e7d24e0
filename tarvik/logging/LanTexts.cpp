/*
 * Turns QSOs, edits and notes into flat strings for the LAN and takes such strings apart again.
 * Building works from the inside out: EscapeField frees a field of both separators, JoinFields
 * puts the fields together, and the value functions for edits and notes set one part separator
 * between key and payload. Reading has to run the other way: SplitValue cuts first, SplitFields
 * cuts next, and unescaping comes last. EditOf compares two states of one row and packs the old
 * key with the new values. Nothing here keeps state between calls.
 */
#include "tarvik/logging/LanTexts.h"

#include "common/country/ContestTypes.h"

namespace tarvik::logging {

namespace {
constexpr QChar kEsc = QChar(27);
} // namespace

QString EscapeField(const QString &text) {
    if (!text.contains(kFieldSep) && !text.contains(kPartSep) && !text.contains(kEsc))
        return text;
    QString out;
    out.reserve(text.size() + 4);
    for (const QChar c : text) {
        // ESC has to be escaped as well: a typed ESC followed by 'a' would otherwise come back as
        // a field separator.
        if (c == kEsc)
            out += kEsc + QLatin1Char('e');
        else if (c == kFieldSep)
            out += kEsc + QLatin1Char('a');
        else if (c == kPartSep)
            out += kEsc + QLatin1Char('b');
        else
            out += c;
    }
    return out;
}

QString UnescapeField(const QString &text) {
    if (!text.contains(kEsc))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // An ESC at the very end has no partner letter and is kept; the length test also keeps the
        // at(++i) below inside the text.
        if (c != kEsc || i + 1 >= text.size()) {
            out += c;
            continue;
        }
        const QChar n = text.at(++i);
        if (n == QLatin1Char('a'))
            out += kFieldSep;
        else if (n == QLatin1Char('b'))
            out += kPartSep;
        else if (n == QLatin1Char('e'))
            out += kEsc;
        else
            out += c, out += n; // not one of ours: kept as it came
    }
    return out;
}

QString JoinFields(const QStringList &fields) {
    QStringList escaped;
    escaped.reserve(fields.size());
    for (const QString &f : fields)
        escaped << EscapeField(f);
    return escaped.join(kFieldSep);
}

QStringList SplitFields(const QString &text) {
    // Cutting comes before unescaping, since an unescaped field may hold code 1 itself and would
    // then be cut in two.
    QStringList out = text.split(kFieldSep);
    for (QString &f : out)
        f = UnescapeField(f);
    return out;
}

QString QsoKey(const QString &datetime, const QString &call, const QString &band, const QString &mode) {
    return JoinFields({datetime, call, band, mode});
}

QString NoteKey(const QString &datetime, const QString &call, const QString &band) {
    return JoinFields({datetime, call, band});
}

QString EditValue(const QString &oldKey, const QStringList &newValues) {
    // oldKey must already be in the escaped form QsoKey gives; a raw code 2 in it would make
    // SplitValue cut too early.
    return oldKey + kPartSep + JoinFields(newValues);
}

QString NoteValue(const QString &key, const QString &note) {
    return key + kPartSep + EscapeField(note);
}

QStringList SplitValue(const QString &value) {
    const qsizetype at = value.indexOf(kPartSep);
    if (at < 0)
        return {};
    return {value.left(at), value.mid(at + 1)};
}

QString QsoEntry(const QSO &q, int contestIdx) {
    QStringList f{q.DateTime,
                  q.Callsign,
                  q.Band,
                  q.Mode,
                  QString::number(q.rstTX),
                  QString::number(q.rstRX),
                  q.QRGTX,
                  q.QRGRX,
                  q.DXCC,
                  QString::number(q.cq),
                  q.Cnt,
                  q.trcvr,
                  q.op,
                  q.note};
    if (ContestCaps(contestIdx).exchange)
        f << q.NumTX << q.NumRX << q.WPXPrefix << q.CallArea;
    return JoinFields(f);
}

namespace {

QStringList EditFieldsOf(const QSO &q, int contestIdx) {
    // EditOf addresses these fields by position (6 zone, 7 DXCC, 8 continent), so a field added or
    // moved before them means changing its constants too.
    QStringList f{q.DateTime,
                  q.Callsign,
                  q.Band,
                  q.Mode,
                  QString::number(q.rstTX),
                  QString::number(q.rstRX),
                  QString::number(q.cq),
                  q.DXCC.isEmpty() ? QStringLiteral("??") : q.DXCC,
                  q.Cnt,
                  q.trcvr,
                  q.op};
    if (ContestCaps(contestIdx).exchange)
        f << q.NumTX << q.NumRX;
    return f;
}

} // namespace

LanEdit EditOf(const QSO &before, const QSO &after, int contestIdx) {
    const QStringList was = EditFieldsOf(before, contestIdx), now = EditFieldsOf(after, contestIdx);
    // The country fields follow the call and the date; they alone changing (a row stored
    // without them) is no edit of the operator's.
    constexpr int kZone = 6, kDxcc = 7, kCnt = 8;
    bool changed = false;
    // Both lists are built with the same contestIdx and so have equal length, which keeps was[i]
    // in range.
    for (int i = 0; i < now.size() && !changed; ++i)
        changed = i != kZone && i != kDxcc && i != kCnt && was[i] != now[i];
    return {QsoKey(before.DateTime, before.Callsign, before.Band, before.Mode), JoinFields(now), changed};
}

} // namespace tarvik::logging
