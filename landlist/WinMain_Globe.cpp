// "Show in GE" and "Set from GE": the locator of an entity or call area and the globe viewer.
#include "framework/core/ScriptRunner.h"
#include "landlist/WinMain.h"

#include "common/country/Calculations.h"

#include <QRegularExpression>
#include <cmath>
#include <optional>

namespace landlist {

namespace {

constexpr double kPi = 3.141592653589793;

// The number a script printed, or nothing when its reply holds none.
std::optional<double> replyNumber(const fw::ScriptRunner::Result &r) {
    if (!r.ok)
        return std::nullopt;
    static const QRegularExpression number(R"(^\s*[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?)");
    if (!number.match(r.output).hasMatch())
        return std::nullopt;
    return fw::Val(r.output.trimmed());
}

} // namespace

void WinMain::ShowInGoogleEarth(double latitude, double longitude) {
    fw::ScriptRunner::Run("GoogleEarth", {fw::Str(latitude), fw::Str(longitude), fw::Str(500000.0),
                                          fw::Str(0.0), fw::Str(0.0), fw::Str(0.2)});
}

void WinMain::ShowInGE(fw::ListBox *list, int locatorColumn) {
    const int sel = list->ListIndex();
    if (sel < 0)
        return;
    const QString locator = list->Cell(sel, locatorColumn).toUpper();
    if (!Calculations::CheckLocatorIsValid(locator))
        return;
    ShowInGoogleEarth(Calculations::GetLat(locator) * 180 / kPi, Calculations::GetLong(locator) * 180 / kPi);
}

void WinMain::SetFromGE(fw::ListBox *list, int locatorColumn) {
    const auto lonReply = fw::ScriptRunner::Run("GE_Read_Long", {});
    const auto latReply = fw::ScriptRunner::Run("GE_Read_Lat", {});
    const auto lon = replyNumber(lonReply), lat = replyNumber(latReply);
    if (!lon || !lat || !(*lon >= -180 && *lon < 180) || !(*lat >= -90 && *lat < 90)) {
        // Writing the position of a reply without one would put a made-up locator in the row.
        QString why = !lonReply.ok ? lonReply.error : (!latReply.ok ? latReply.error : QString());
        if (why.isEmpty())
            why = "No position can be read from the globe viewer.";
        fw::MsgBox(why);
        return;
    }
    const QString locator = Calculations::CalcLocator(*lon, *lat);
    const int sel = list->ListIndex();
    if (sel >= 0)
        list->SetCell(sel, locatorColumn, locator);
}

void WinMain::PushShowInGE1_Action() {
    ShowInGE(ListDXCC, 6);
}
void WinMain::PushSetFromGE1_Action() {
    SetFromGE(ListDXCC, 6);
}
void WinMain::PushShowInGE2_Action() {
    ShowInGE(ListArea, 5);
}
void WinMain::PushSetFromGE2_Action() {
    SetFromGE(ListArea, 5);
}

} // namespace landlist
