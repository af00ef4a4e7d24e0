#include "tarvik/cluster/SpotCheck.h"

#include "tarvik/cluster/MultiCheck.h"

#include "common/country/DXCC.h"

namespace tarvik::cluster {

QColor SpotColourPlain() {
    return QColor(0, 0, 0);
}
QColor SpotColourMulti() {
    return QColor(255, 0, 0);
}
QColor SpotColourWorked() {
    return QColor(20, 115, 40);
}

QDateTime LoggerUtc(const QDateTime &local, int utcOffsetMinutes) {
    return QDateTime(local.date(), local.time(), Qt::UTC).addSecs(-60 * qint64(utcOffsetMinutes));
}

std::optional<CheckedSpot> CheckSpot(const QString &line, const SpotFilters &filters,
                                     const SpotContext &ctx) {
    std::optional<SpotLine> parsed = ParseSpotLine(line);
    if (!parsed)
        return std::nullopt;
    CheckedSpot s;
    s.line = std::move(*parsed);
    s.cls = ClassifySpot(s.line.kHz, s.line.comment);
    s.utc = ctx.utc;
    if (!filters.PassesMode(s.cls.mode) || !filters.PassesBand(s.cls.band))
        return std::nullopt;
    const Country spotter = DXCC::GetDXCC(SpotterBaseCall(s.line.spotter), ctx.localDate);
    s.spotterCont = DXCC::ContToX(spotter.Cnt);
    if (!filters.PassesSpotter(s.spotterCont))
        return std::nullopt;
    const Country dx = DXCC::GetDXCC(s.line.call, ctx.localDate);
    s.dxCont = DXCC::ContToX(dx.Cnt);
    if (!filters.PassesDX(s.dxCont))
        return std::nullopt;

    s.qso.Callsign = s.line.call;
    s.qso.Mode = CheckMode(s.cls.modeText);
    s.qso.DXCC = dx.DXCC;
    s.qso.Cnt = dx.Cnt;
    s.qso.cq = dx.Zone;
    s.qso.ITU = dx.ITU;
    if (s.cls.band <= 0)
        return s;
    s.qso.Band = s.cls.bandWord;
    if (ctx.scoring) {
        s.flag = SpotFlag(*ctx.scoring, ctx.pluginContest, s.qso, ctx.band, ctx.mode);
        if (!s.flag.isEmpty())
            s.colour = SpotColourMulti();
        if (CallWkdBefore(*ctx.scoring, ctx.pluginContest, s.qso))
            s.colour = SpotColourWorked();
    }
    return s;
}

} // namespace tarvik::cluster
