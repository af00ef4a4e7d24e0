// The zones the shipped DXCC.rsd proposes for the calls of MASTER.SCP, against the zones
// cty.dat gives them (its per-prefix and per-call overrides included). cty.dat is read here
// by a reader of its own, independent of the generator.

#include "tests/common/country/CountryTestSupport.h"

#include <QHash>
#include <QRegularExpression>

#include <cstdio>
#include <optional>

using namespace countrytest;

namespace {

const char *const kCtyDat = "/usr/share/hamradio-files/cty.dat";
const char *const kMasterScp = "/usr/share/hamradio-files/MASTER.SCP";

struct Zones {
    int cq = 0;
    int itu = 0;
    bool operator==(const Zones &o) const { return cq == o.cq && itu == o.itu; }
};

// cty.dat: entity records "name: cq: itu: cont: lat: lon: tz: prefix:" followed by aliases up
// to ";". An alias "=CALL" is one call, any other a prefix; "(n)" overrides the CQ zone,
// "[n]" the ITU zone.
class CtyDat {
public:
    bool Read(const QString &path) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
            return false;
        static const QRegularExpression cq(R"(\((\d+)\))"), itu(R"(\[(\d+)\])"), extra(R"([(\[<{~].*$)");
        const QString text = QString::fromLatin1(f.readAll());
        for (const QString &record : text.split(';')) {
            const qsizetype nl = record.trimmed().indexOf('\n');
            if (nl < 0)
                continue;
            const QString body = record.trimmed();
            const QStringList head = body.left(nl).split(':');
            if (head.size() < 8)
                continue;
            const Zones entity{head[1].trimmed().toInt(), head[2].trimmed().toInt()};
            for (QString alias : body.mid(nl + 1).split(',')) {
                alias = alias.trimmed();
                if (alias.isEmpty())
                    continue;
                Zones z = entity;
                if (const auto m = cq.match(alias); m.hasMatch())
                    z.cq = m.captured(1).toInt();
                if (const auto m = itu.match(alias); m.hasMatch())
                    z.itu = m.captured(1).toInt();
                alias.remove(extra);
                if (alias.startsWith('='))
                    calls_.insert(alias.mid(1), z);
                else
                    prefixes_.insert(alias, z);
            }
        }
        return !prefixes_.isEmpty();
    }

    // Zones of a call: the call itself, then without trailing marks, then the longest prefix
    // of the part that names the place (a prefix designator, or the home call with an area
    // digit put in place of its own).
    std::optional<Zones> Of(QString call) const {
        static const QStringList marks{"P", "M", "QRP", "A", "B", "AM", "QRPP", "LH"};
        for (;;) {
            if (const auto it = calls_.constFind(call); it != calls_.constEnd())
                return *it;
            const qsizetype slash = call.lastIndexOf('/');
            if (slash < 0 || !marks.contains(call.mid(slash + 1)))
                break;
            call.truncate(slash);
        }
        QStringList parts = call.split('/', Qt::SkipEmptyParts);
        if (parts.isEmpty())
            return std::nullopt;
        QString home = parts[0];
        for (const QString &p : parts)
            if (p.size() > home.size())
                home = p;
        QString place = home;
        static const QRegularExpression number("^\\d+$"), digits("\\d+");
        for (const QString &p : parts) {
            if (p == home)
                continue;
            if (!number.match(p).hasMatch()) {
                place = p;
                break;
            }
            if (place == home) {
                const auto m = digits.match(home, 1);
                if (m.hasMatch())
                    place = home.left(m.capturedStart()) + p + home.mid(m.capturedEnd());
            }
        }
        for (qsizetype n = place.size(); n > 0; --n)
            if (const auto it = prefixes_.constFind(place.left(n)); it != prefixes_.constEnd())
                return *it;
        return std::nullopt;
    }

private:
    QHash<QString, Zones> prefixes_, calls_;
};

TEST(CountryCtyZones, ProposedZonesAgreeWithCtyDatForMasterScp) {
    CtyDat cty;
    ASSERT_TRUE(cty.Read(kCtyDat)) << kCtyDat;
    QFile scp(kMasterScp);
    ASSERT_TRUE(scp.open(QIODevice::ReadOnly | QIODevice::Text)) << kMasterScp;
    ASSERT_TRUE(DXCC::LoadTables(Resource("DXCC.rsd")).ok());

    int compared = 0, agreeing = 0;
    QStringList differing;
    while (!scp.atEnd()) {
        const QString call = QString::fromLatin1(scp.readLine()).trimmed().toUpper();
        if (call.isEmpty() || call.startsWith('#') || call.endsWith("/MM"))
            continue;
        const std::optional<Zones> expected = cty.Of(call);
        if (!expected)
            continue;
        const Country c = DXCC::GetDXCC(call, QStringLiteral("2023-06-01"));
        ++compared;
        if (Zones{c.Zone, c.ITU} == *expected)
            ++agreeing;
        else if (differing.size() < 20)
            differing << QString("%1 %2/%3 (cty.dat %4/%5)")
                             .arg(call)
                             .arg(c.Zone)
                             .arg(c.ITU)
                             .arg(expected->cq)
                             .arg(expected->itu);
    }
    DXCC::ClearTables();
    ASSERT_GT(compared, 50000);
    const double share = 100.0 * agreeing / compared;
    std::printf("zones agreeing with cty.dat: %d of %d MASTER.SCP calls (%.2f%%)\n", agreeing, compared,
                share);
    EXPECT_GE(share, 99.5) << "some that differ: " << differing.join(", ").toStdString();
}

} // namespace
