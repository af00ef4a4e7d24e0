// Independent computations the geo tests check against (great circles by the haversine
// formula, sun events by the NOAA general solar position), and a small country database.
#pragma once

#include "common/country/CountryDbSchema.h"
#include "common/country/CountryEnvironment.h"
#include "common/country/DXCC.h"
#include "framework/core/Database.h"

#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace geotest {

constexpr double kPi = 3.141592653589793;
// The spherical model of the country library: 111.2 km per degree of arc.
constexpr double kEarthRadiusKm = 111.2 * 180.0 / kPi;

struct LatLon {
    double lat, lon;
};

// Centre of a locator's sub-square.
inline LatLon CentreOf(const char *loc) {
    const QString l = QString::fromLatin1(loc);
    const double lon = (l.at(0).unicode() - 65) * 20 - 180 + (l.at(2).unicode() - 48) * 2 +
                       (l.at(4).unicode() - 65) / 12.0 + 1 / 24.0;
    const double lat = (l.at(1).unicode() - 65) * 10 - 90 + (l.at(3).unicode() - 48) +
                       (l.at(5).unicode() - 65) / 24.0 + 1 / 48.0;
    return {lat, lon};
}

inline double Haversine(LatLon a, LatLon b) {
    const double p1 = a.lat * kPi / 180, p2 = b.lat * kPi / 180;
    const double dp = p2 - p1, dl = (b.lon - a.lon) * kPi / 180;
    const double h = std::sin(dp / 2) * std::sin(dp / 2) +
                     std::cos(p1) * std::cos(p2) * std::sin(dl / 2) * std::sin(dl / 2);
    return 2 * kEarthRadiusKm * std::asin(std::min(1.0, std::sqrt(h)));
}

inline double Bearing(LatLon a, LatLon b) {
    const double p1 = a.lat * kPi / 180, p2 = b.lat * kPi / 180, dl = (b.lon - a.lon) * kPi / 180;
    const double y = std::sin(dl) * std::cos(p2);
    const double x = std::cos(p1) * std::sin(p2) - std::sin(p1) * std::cos(p2) * std::cos(dl);
    double d = std::atan2(y, x) * 180 / kPi;
    return d < 0 ? d + 360 : d;
}

// Difference of two bearings on the circle, 0..180.
inline double BearingGap(double a, double b) {
    const double d = std::fmod(std::fabs(a - b), 360.0);
    return d > 180 ? 360 - d : d;
}

// Sun event (UTC hours, 0..24) at a place on a day of the year, by the NOAA general solar
// position (fractional-year series for declination and equation of time), iterated at the
// time of the event; nothing when the sun does not cross the altitude that day.
inline std::optional<double> NoaaEvent(double lat, double lon, int day, double altitude, bool rise) {
    double t = 12;
    for (int i = 0; i < 6; ++i) {
        const double g = 2 * kPi / 365 * (day - 1 + (t - 12) / 24);
        const double decl = 0.006918 - 0.399912 * std::cos(g) + 0.070257 * std::sin(g) -
                            0.006758 * std::cos(2 * g) + 0.000907 * std::sin(2 * g) -
                            0.002697 * std::cos(3 * g) + 0.00148 * std::sin(3 * g);
        const double eqt = 229.18 * (0.000075 + 0.001868 * std::cos(g) - 0.032077 * std::sin(g) -
                                     0.014615 * std::cos(2 * g) - 0.040849 * std::sin(2 * g));
        const double phi = lat * kPi / 180;
        const double q = (std::sin(altitude * kPi / 180) - std::sin(phi) * std::sin(decl)) /
                         (std::cos(phi) * std::cos(decl));
        if (q > 1 || q < -1)
            return std::nullopt;
        const double ha = std::acos(q) * 180 / kPi;
        t = (720 - 4 * (lon + (rise ? ha : -ha)) - eqt) / 60;
    }
    t = std::fmod(t, 24.0);
    return t < 0 ? t + 24 : t;
}

// Minutes between a "HHMMz" text and an hour value, on the 24-hour circle.
inline double MinutesApart(const QString &text, double hours) {
    const double m = text.left(2).toInt() * 60 + text.mid(2, 2).toInt();
    double d = std::fmod(std::fabs(m - hours * 60), 1440.0);
    return d > 720 ? 1440 - d : d;
}

// A country database with entities and sub-areas, loaded as the country table.
class CountryFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath("DXCC.rsd");
        fw::Database db(path);
        ASSERT_TRUE(db.CreateDatabaseFile());
        for (const char *s : CountryDb::kDxccTables)
            ASSERT_TRUE(db.SQLExecute(s));
        const struct {
            const char *key, *name;
            int cq, itu;
            const char *cnt;
            int adif;
            const char *loc;
        } dxcc[] = {{"DL", "Fed. Rep. of Germany", 14, 28, "EU", 230, "JO51AA"},
                    {"W", "United States", 5, 8, "NA", 291, "FN20PS"},
                    {"##", "Deleted entity", 0, 0, "", 0, "AA00AA"},
                    {"VK", "Australia", 30, 55, "OC", 150, "QF56OD"},
                    {"JW", "Svalbard", 40, 18, "EU", 259, "JQ78TF"},
                    {"ZL7", "Chatham Islands", 32, 60, "OC", 34, "AE15BV"},
                    {"HC", "Ecuador", 10, 12, "SA", 120, ""}};
        for (const auto &e : dxcc) {
            ASSERT_TRUE(
                db.SQLExecute(CountryDb::kInsertDxcc, {e.key, e.name, e.cq, e.itu, e.cnt, e.adif, e.loc}));
            ASSERT_TRUE(db.SQLExecute(CountryDb::kInsertPrefix, {e.key, e.key, "1900-01-01", "9999-12-31"}));
        }
        const struct {
            const char *key, *area;
            int cq, itu;
            const char *cnt, *loc;
        } areas[] = {{"VK", "New South Wales", 30, 59, "OC", "QF56OD"},
                     {"VK", "Western Australia", 29, 58, "OC", "OF78VB"},
                     {"VK", "Queensland", 30, 55, "OC", "QG62LO"},
                     // zones of single calls and prefixes: no sub-areas
                     {"VK", "=VK6ZZ", 29, 58, "OC", "QF56OD"},
                     {"DL", "DL0*", 14, 28, "EU", "JO51AA"},
                     {"W", "=K1ZZ", 4, 7, "NA", "FN20PS"}};
        for (const auto &a : areas)
            ASSERT_TRUE(db.SQLExecute(CountryDb::kInsertArea, {a.key, a.area, a.cq, a.itu, a.cnt, a.loc}));
        db.Close();
        ASSERT_TRUE(DXCC::LoadTables(path).ok());
        auto env = std::make_shared<CountryEnv::FixedEnvironment>();
        env->folder = dir.path();
        environment = env;
        CountryEnv::SetEnvironment(env);
    }
    void TearDown() override {
        CountryEnv::SetEnvironment(nullptr);
        DXCC::ClearTables();
    }
    void SetUnit(int distancesIn) {
        auto env = std::make_shared<CountryEnv::FixedEnvironment>(*environment);
        env->distancesIn = distancesIn;
        environment = env;
        CountryEnv::SetEnvironment(env);
    }
    QTemporaryDir dir;
    QString path;
    std::shared_ptr<CountryEnv::FixedEnvironment> environment;
};

} // namespace geotest
