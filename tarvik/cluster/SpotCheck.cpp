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

DxSpot CheckedSpot::BandMapSpot(const QDateTime &utc) const {
    DxSpot d;
    d.callsign = line.call;
    d.qrg = line.kHz;
    d.datetime = utc.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    d.xband = cls.band;
    d.spotcolor = colour;
    d.fullspot = line.fullLine;
    return d;
}

std::optional<CheckedSpot> CheckSpot(const QString &line, const SpotFilters &filters,
                                     const SpotContext &ctx) {
    std::optional<SpotLine> parsed = ParseSpotLine(line);
    if (!parsed)
        return std::nullopt;
    CheckedSpot s;
    s.line = std::move(*parsed);
    s.cls = ClassifySpot(s.line.kHz, s.line.comment);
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
