#pragma once
// Plain records passed between the parts of the suite. Every field starts empty
// (text), 0 (numbers) or black (colour). Records are shared by reference: hand
// them around as the *Ref aliases (std::shared_ptr) when several parts must see
// the same object; country look-ups return a Country by value (a copy of the
// caller's own).

#include <QColor>
#include <QString>
#include <memory>

// One contact.
struct QSO {
    QString DateTime; // UTC, "YYYY-MM-DD HH:MM:SS"
    QString Callsign;
    QString Band; // band word ("20m", "2m", ...)
    qint32 rstRX = 0;
    qint32 rstTX = 0;
    QString QRGRX;   // kHz as decimal text
    QString doubble; // "double" for a dupe
    QString QRGTX;   // kHz, only when split
    qint64 id = 0;   // logbook row id (0 before it is stored)
    QString Mode;    // "CW", "RTTY", "SSB", "BPSK", "FM", "HELL"
    QString Cnt;     // continent code, "??" when unknown
    QString DXCC;    // country key, "??" when unknown
    QString Country; // country name, "Unknown DXCC" when unknown
    qint32 cq = 0;
    QString op;
    QString note;
    qint32 points = 0;
    QString m1;
    QString m2;
    QString NumRX;
    QString NumTX;
    qint32 ITU = 0;
    QString QTC;
    QString trcvr;
    QString Locator;
    QString CallArea;
    QString WPXPrefix;
};

// One country entity, and the result of every country look-up.
struct Country {
    QString DXCC;    // country key, "??" when unknown
    QString Cnt;     // continent code, "??" when unknown
    qint32 Zone = 0; // CQ zone
    QString Cntry;   // name, "Unknown DXCC" when unknown
    qint32 ITU = 0;
    qint32 ADIF = 0;
    QString Locator;
};

// One row of the prefix table or of the full-call table.
struct Prefixtype {
    QString Pre;      // prefix, or the whole call in the full-call table
    QString DXCC;     // country key
    QString fromdate; // "YYYY-MM-DD", first valid day
    QString todate;   // "YYYY-MM-DD", last valid day (included)
};

// One spot of the band map.
struct DxSpot {
    QString callsign;
    double qrg = 0;   // kHz
    QString datetime; // "YYYY-MM-DD HH:MM:SS"
    qint32 xband = 0; // band index
    QColor spotcolor = QColor(0, 0, 0);
    qint32 x = 0; // label position in the band map
    qint32 y = 0;
    QString fullspot; // the whole cluster line
    QString rxnum;
};

// One DX-cluster node of the settings' cluster list ("name#address#port").
struct Cluster {
    QString name;
    QString address;
    qint32 port = 0;
};

// A point: latitude/longitude in degrees, or (map transform) y/x pixels.
// The longitude field is called `lon` here (`long` is a C++ keyword).
struct Coordinates {
    double lat = 0;
    double lon = 0;
};

using QSORef = std::shared_ptr<QSO>;
using CountryRef = std::shared_ptr<Country>;
using PrefixtypeRef = std::shared_ptr<Prefixtype>;
using DxSpotRef = std::shared_ptr<DxSpot>;
using ClusterRef = std::shared_ptr<Cluster>;
using CoordinatesRef = std::shared_ptr<Coordinates>;
