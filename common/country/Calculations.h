#pragma once
// Module Calculations: Maidenhead locators, great-circle distance and heading,
// the world map's Mercator transform, and the sun model (rise, set, twilight,
// subsolar point, elevation) with the clock-text helpers.
//
// Locator readers return radians; everything else takes and returns degrees.
// Dates are UTC; the sun model uses the day of the year and, where it says so,
// hour and minute.

#include "common/country/Records.h"
#include "framework/core/Date.h"

#include <QDateTime>
#include <QString>

namespace Calculations {

// Map globals, set by the world-map window when it lays out its picture.
extern qint32 MapCenterFromLeft; // x pixel of longitude 0
extern qint32 MapCenterFromTop;  // y pixel of the equator
extern double PixelProGrad;      // pixels per degree of longitude
extern double RadiusInPx;        // PixelProGrad * 180 / pi

// ---- locators and great circles ---------------------------------------------
double GetLong(const QString &locator); // centre of the sub-square, radians
double GetLat(const QString &locator);
QString CalcLocator(double longitude, double latitude);
bool CheckLocatorIsValid(const QString &text);
// Distance in the unit of CountryEnv::Env().DistancesIn(); in a VHF contest
// Floor(d) + 1. 0 unless both texts have six characters.
qint32 CalcDist(const QString &fromLocator, const QString &toLocator);
// Initial course 0..360 in whole degrees; 0 unless both texts have six characters.
qint32 CalcHeading(const QString &fromLocator, const QString &toLocator);
Coordinates CalcMidPoint(const Coordinates &a, const Coordinates &b);
qint32 CalcDistTwo(const Coordinates &a, const Coordinates &b); // whole km
Coordinates CoordToMercator(double latitude, double longitude); // lat = y, lon = x
Coordinates MercatorToCoord(qint32 x, qint32 y);

// ---- sun --------------------------------------------------------------------
// Altitude -0.8333333333 for sunrise/sunset, -6/-12/-18 for twilight.
QString CalcSunRise(const QString &locator, const QDateTime &utc, double altitude); // "HHMMz", "----", "++++"
QString CalcSunSet(const QString &locator, const QDateTime &utc, double altitude);
double CalcSunRise2(const QString &locator, const QDateTime &utc, double altitude); // hours, -9999, 9999
double CalcSunSet2(const QString &locator, const QDateTime &utc, double altitude);
Coordinates CalcSunZenit(const QDateTime &utc); // lat = declination, lon = culmination longitude
double CalcHoehe(const QDateTime &utc, double longitude, double latitude); // elevation, degrees
QString SubTimes(const QString &t1, const QString &t2);                    // "h:mm" of t1 - t2, or "----"
QString SubTimes2(double h1, double h2);                                   // "h:mm" of h1 - h2
QString DezTime2String(double hours);                                      // "HHMMz"

// Same with the framework's date (pass a UTC date: GMTOffset 0).
QString CalcSunRise(const QString &locator, const fw::Date &utc, double altitude);
QString CalcSunSet(const QString &locator, const fw::Date &utc, double altitude);
double CalcSunRise2(const QString &locator, const fw::Date &utc, double altitude);
double CalcSunSet2(const QString &locator, const fw::Date &utc, double altitude);
Coordinates CalcSunZenit(const fw::Date &utc);
double CalcHoehe(const fw::Date &utc, double longitude, double latitude);

// Same, by day of the year (1..366) and UTC hour/minute.
QString CalcSunRise(const QString &locator, int dayOfYear, double altitude);
QString CalcSunSet(const QString &locator, int dayOfYear, double altitude);
double CalcSunRise2(const QString &locator, int dayOfYear, double altitude);
double CalcSunSet2(const QString &locator, int dayOfYear, double altitude);
Coordinates CalcSunZenit(int dayOfYear, int hour, int minute);
double CalcHoehe(int dayOfYear, int hour, int minute, double longitude, double latitude);

} // namespace Calculations
