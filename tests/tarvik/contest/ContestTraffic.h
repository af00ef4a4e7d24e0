#pragma once
// Made-up contest traffic: calls from Debian's MASTER.SCP over the contest's bands and
// modes, with repeated stations (dupes, several bands), exchanges of the contest's kind,
// a few QSOs on bands without multipliers and a few late arrivals (earlier time stamps, as
// from a LAN partner or an import). Deterministic for a seed.

#include "tests/tarvik/contest/ContestLog.h"

#include <QDateTime>
#include <QFile>
#include <QStringList>

#include <random>

namespace contesttest {

inline QString MasterScpPath() {
    const QString fromEnv = qEnvironmentVariable("TARVIK_MASTER_SCP");
    return fromEnv.isEmpty() ? QStringLiteral("/usr/share/hamradio-files/MASTER.SCP") : fromEnv;
}

// The calls of MASTER.SCP (comment lines skipped); empty when the file is missing.
inline QStringList MasterScpCalls() {
    QFile f(MasterScpPath());
    QStringList calls;
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return calls;
    while (!f.atEnd()) {
        const QString line = QString::fromLatin1(f.readLine()).trimmed();
        if (!line.isEmpty() && !line.startsWith(QLatin1Char('#')))
            calls << line;
    }
    return calls;
}

class Traffic {
public:
    Traffic(int contest, const QStringList &calls, unsigned seed, int regulars = 2000)
        : contest_(contest), calls_(calls), rng_(seed),
          regulars_(std::min<int>(regulars, static_cast<int>(calls.size()))),
          clock_(QDateTime(QDate(2024, 10, 26), QTime(0, 0), Qt::UTC)) {}

    // The next contact; its country fields are left to the look-up.
    Contact Next() {
        Contact c;
        clock_ = clock_.addSecs(Pick(0, 40));
        QDateTime at = clock_;
        late_ = Chance(3);
        if (late_)
            at = at.addSecs(-Pick(1, 3600));
        c.time = at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        c.call = Chance(70) ? calls_.at(Pick(0, regulars_ - 1)) : calls_.at(Pick(0, calls_.size() - 1));
        c.band = Band();
        c.mode = Mode();
        c.rx = Exchange(c.call, c.mode);
        if (contest_ == tarvik::kVHF)
            c.locator = Locator();
        ++serial_;
        return c;
    }
    // The last contact has an earlier time stamp than the one before it.
    bool Late() const { return late_; }

private:
    int Pick(int lo, qsizetype hi) {
        return std::uniform_int_distribution<int>(lo, static_cast<int>(hi))(rng_);
    }
    bool Chance(int percent) { return Pick(1, 100) <= percent; }
    template <class T> const T &OneOf(const std::vector<T> &v) { return v.at(Pick(0, v.size() - 1)); }

    QString Band() {
        if (contest_ == tarvik::kVHF)
            return OneOf<QString>({"2m", "2m", "2m", "70cm", "23cm"});
        if (Chance(5))
            return OneOf<QString>({"30m", "17m", "12m", "6m"});
        return OneOf<QString>({"160m", "80m", "40m", "40m", "20m", "20m", "20m", "15m", "15m", "10m"});
    }
    QString Mode() {
        switch (contest_) {
        case tarvik::kFieldDay:
            return OneOf<QString>({"CW", "SSB", "FM", "RTTY"});
        case tarvik::kVHF:
            return OneOf<QString>({"CW", "SSB", "SSB", "FM"});
        case tarvik::kWAEDC:
            return OneOf<QString>({"CW", "CW", "SSB", "RTTY"});
        default:
            return OneOf<QString>({"CW", "CW", "SSB", "SSB", "RTTY"});
        }
    }
    QString Exchange(const QString &call, const QString &mode) {
        const QString number = QString::number(serial_);
        switch (contest_) {
        case tarvik::kWWDX:
            // In RTTY a zone and a state or province (a multiplier from W and VE stations).
            if (mode == QLatin1String("RTTY") && Chance(60))
                return QString::number(Pick(1, 40)) + QLatin1Char(' ') +
                       OneOf<QString>({"MA", "NY", "CA", "TX", "ON", "QC", "BC", "LB", "ma"});
            return Chance(80) ? QString() : Chance(90) ? QString::number(Pick(1, 40)) : QStringLiteral("x");
        case tarvik::kFieldDay:
            return QStringLiteral("2A EPA");
        case tarvik::kIARU:
            if (Chance(40))
                return QString();
            return Chance(50) ? QString::number(Pick(1, 90))
                              : OneOf<QString>({"DARC", "ARRL", "RSGB", "R1", "AC", "REF", "darc"});
        case tarvik::kWAG: {
            if (Chance(5))
                return QStringLiteral("NM");
            if (Chance(5))
                return Chance(50) ? QString() : QStringLiteral("19");
            const bool german = call.size() > 1 && call.at(0) == QLatin1Char('D') &&
                                call.at(1) >= QLatin1Char('A') && call.at(1) <= QLatin1Char('R');
            if (!german)
                return number;
            return QChar('A' + Pick(0, 25)) +
                   QString::number(Pick(1, 40)).rightJustified(2, QLatin1Char('0'));
        }
        case tarvik::kARRLDXSide:
            return OneOf<QString>({"MA", "NY", "CA", "TX", "ON", "QC", "BC", "FL", "OH", "ma", "100"});
        case tarvik::kARRLWVESide:
            return Chance(50) ? QStringLiteral("100") : QStringLiteral("KW");
        case tarvik::kVHF:
            return number;
        default:
            return number;
        }
    }
    QString Locator() {
        if (Chance(5))
            return Chance(50) ? QString() : QStringLiteral("JO31");
        QString l;
        l += QChar('I' + Pick(0, 3));
        l += QChar('M' + Pick(0, 3));
        l += QChar('0' + Pick(0, 9));
        l += QChar('0' + Pick(0, 9));
        l += QChar('A' + Pick(0, 23));
        l += QChar('A' + Pick(0, 23));
        return Chance(5) ? l.toLower() : l;
    }

    int contest_;
    QStringList calls_;
    std::mt19937 rng_;
    int regulars_;
    QDateTime clock_;
    int serial_ = 1;
    bool late_ = false;
};

} // namespace contesttest
