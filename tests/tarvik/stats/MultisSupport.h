#pragma once
// Rows and rules for the multiplier views' tests: log rows written in one line each, a made-up
// definition with exchange multipliers, and the shipped definitions loaded as the logger does.

#include "tarvik/contest/Plugin.h"
#include "tarvik/logdb/MultisQueries.h"
#include "tests/common/TestSupport.h"

#include <QDir>

#include <vector>

namespace multistest {

struct Q {
    const char *band, *mode, *dxcc = "DL", *m1 = "", *m2 = "", *numrx = "", *doub = "";
    int points = 1;
    const char *call = "DL1AA", *callarea = "", *cq = "14";
};

inline DBModul::MultisRow RowOf(const Q &q, std::int64_t id) {
    DBModul::MultisRow r;
    r.id = id;
    r.callsign = q.call;
    r.band = q.band;
    r.mode = q.mode;
    r.doub = q.doub;
    r.dxcc = q.dxcc;
    r.cq = q.cq;
    r.m1 = q.m1;
    r.m2 = q.m2;
    r.numrx = q.numrx;
    r.callarea = q.callarea;
    r.points = q.points;
    return r;
}

inline std::vector<DBModul::MultisRow> Log(std::initializer_list<Q> qs) {
    std::vector<DBModul::MultisRow> out;
    std::int64_t id = 0;
    for (const Q &q : qs)
        out.push_back(RowOf(q, ++id));
    return out;
}

// The list mode the main-window layout gives a definition.
inline int ListModeOf(const Plugin::Rules &r) {
    const int n = r.NumberOfMultis;
    if (r.NumberOfModes >= 3)
        return n > 0 ? 1 : 2;
    if (r.NumberOfModes == 2)
        return n == 2 ? 3 : (n == 1 ? 4 : 5);
    return n == 2 ? 6 : (n == 1 ? 7 : 8);
}

// The HF contest bands (no 30, 17, 12 m), factor 1 each.
inline Plugin::Rules Made(int modes, int multis) {
    Plugin::Rules r;
    r.loaded = true;
    r.NumberOfModes = modes;
    r.NumberOfMultis = multis;
    r.Multi1 = multis > 0 ? QStringLiteral("rprt") : QString();
    r.Multi2 = multis > 1 ? QStringLiteral("DXCC") : QString();
    r.RxNumberType = 1;
    r.RXFixedName = QStringLiteral("State");
    for (int b : {1, 2, 3, 5, 7, 9, 10}) {
        r.AllowedBands[size_t(b)] = true;
        r.MultiMultiplier[size_t(b)] = 1;
    }
    r.QSOListMode = ListModeOf(r);
    return r;
}

// A shipped definition (resources/Plugins), read as the logger reads it.
inline Plugin::Rules Shipped(const char *file) {
    const Plugin::LoadReport rep =
        Plugin::Init(QString::fromUtf8(file), testsupport::TestData("../../resources/Plugins"));
    EXPECT_TRUE(rep.ok()) << file;
    Plugin::Rules r = Plugin::Model();
    Plugin::DeInit();
    r.QSOListMode = ListModeOf(r);
    return r;
}

} // namespace multistest
