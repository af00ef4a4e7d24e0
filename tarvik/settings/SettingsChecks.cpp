/*
 * Checks the form's texts before a save and stops at the first refusal, so the user gets one
 * message at a time. CheckForSave sets the order and calls the single checks, which return a value
 * and change nothing. Pages with a change flag are looked at only when it is set, so an old bad
 * entry there does not block a save of something else. Numeric cells go through WholeNumber, which
 * turns down text after the number.
 */
#include "tarvik/settings/SettingsChecks.h"

#include "tarvik/contest/ContestDescription.h"

#include "common/country/Calculations.h"
#include "common/country/ContestTypes.h"
#include "tarvik/settings/SettingsRules.h"

#include <QRegularExpression>

namespace tarvik::settings {

namespace {
// These go out as Refusal::page and must follow the page order of the settings window.
constexpr int kFrequenciesPage = 7;
constexpr int kClusterPage = 8;
constexpr int kNetworkPage = 9;
// Indexed by the column of a band-edge row; column 0 holds the band, hence the empty first name.
const char *const kEdgeNames[] = {"", "Lower edge", "CW/RTTY", "RTTY/SSB", "Upper edge"};
} // namespace

bool LocatorValid(const QString &locator) {
    return Calculations::CheckLocatorIsValid(locator);
}

std::optional<Refusal> CheckBandEdges(const std::array<std::array<QString, 5>, 10> &qrg) {
    // A row is finished before the next begins, so wrong order in row 0 is reported ahead of a bad
    // cell in row 1.
    for (int r = 0; r < 10; ++r) {
        std::array<double, 5> v{};
        for (int c = 1; c <= 4; ++c) {
            const std::optional<double> n = WholeNumber(qrg[r][c]);
            if (!n || *n <= 0) {
                QString band = qrg[r][0].trimmed();
                // The cell's colon would stand in mid-sentence: "160m:" is named as "160m".
                if (band.endsWith(QLatin1Char(':')))
                    band.chop(1);
                return Refusal{Refusal::Field::BandEdges, kFrequenciesPage, r,
                               QStringLiteral("%1 %2 (Frequencies) must be a number above 0!")
                                   .arg(band, QLatin1String(kEdgeNames[c]))};
            }
            v[c] = *n;
        }
        // Neighbours may be equal: 7000, 7040, 7040, 7200 passes, while 7000, 7050, 7040, 7200 is
        // refused at c = 2.
        for (int c = 1; c <= 3; ++c)
            if (v[c + 1] < v[c])
                return Refusal{Refusal::Field::BandEdges, kFrequenciesPage, r,
                               QStringLiteral("QRG wrong in selected line !")};
    }
    return std::nullopt;
}

std::optional<Refusal> CheckLanPort(const QString &text) {
    const std::optional<double> n = WholeNumber(text);
    // The range is tested before the cast, as converting a double too large for int is undefined.
    // The last test refuses fractions: 80.5 differs from 80.
    if (n && *n >= 1 && *n <= 65535 && *n == double(int(*n)))
        return std::nullopt;
    return Refusal{Refusal::Field::LanPort, kNetworkPage, -1,
                   QStringLiteral("Port (Network) must be a number from 1 to 65535!")};
}

std::optional<Refusal> CheckCluster(const QList<QStringList> &rows) {
    const char *const names[] = {"Name", "Address"};
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < 2; ++c)
            if (rows[r].value(c).contains(QLatin1Char('#')))
                return Refusal{Refusal::Field::Cluster, kClusterPage, r,
                               QStringLiteral("%1 (DX Cluster) must not contain \"#\": %2")
                                   .arg(QLatin1String(names[c]), rows[r].value(c))};
    return std::nullopt;
}

std::optional<QString> OwnExchangeRefusal(int contestIdx, const QString &ownNum) {
    // The namespace must be written out: the bare name would find this function itself and recurse
    // without end.
    return tarvik::OwnExchangeRefusal(contestIdx, ownNum);
}

std::optional<Refusal> CheckForSave(const SaveForm &form) {
    const QString call = form.myCall.trimmed();
    // Only blanks inside the call count, since those at its ends are trimmed off first. An empty
    // call passes.
    if (std::any_of(call.begin(), call.end(), [](QChar c) { return c.isSpace(); }))
        return Refusal{Refusal::Field::MyCall, 0, -1, QStringLiteral("The own call must not hold blanks!")};
    if (!LocatorValid(form.locator))
        return Refusal{Refusal::Field::Locator, 0, -1, QStringLiteral("Locator is invalid !")};
    if (const std::optional<QString> own = OwnExchangeRefusal(form.contestIdx, form.ownNum))
        return Refusal{Refusal::Field::OwnNum, 0, -1, *own};
    if (form.edgesChanged)
        if (auto refusal = CheckBandEdges(form.qrg))
            return refusal;
    if (form.op.isEmpty())
        return Refusal{Refusal::Field::Op, 0, -1, QStringLiteral("Do not let the op field empty!")};
    if (form.networkChanged)
        if (auto refusal = CheckLanPort(form.lanPort))
            return refusal;
    if (form.clusterChanged)
        if (auto refusal = CheckCluster(form.cluster))
            return refusal;
    return std::nullopt;
}

bool RefusedExchangeKey(const QString &character) {
    // Judges single characters only; an empty or longer text is not refused here.
    if (character.size() != 1)
        return false;
    const QChar ch = character.at(0);
    const char16_t u = ch.toLower().unicode();
    // Letters are a to z after lowering, so "K" is refused and "Ä" is not.
    return (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || ch == QLatin1Char(' ');
}

} // namespace tarvik::settings
