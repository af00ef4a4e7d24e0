// Clock and the log database's clock, band watch, QSO rates, on/off times and the own sun
// line. The figures come from the operating-time logic; this file reads the clock and the
// state and writes the labels.
#include "framework/core/Clock.h"
#include "tarvik/contest/ContestContext.h"
#include "tarvik/logdb/ContestStatsQueries.h"
#include "tarvik/logdb/DBModul.h"
#include "tarvik/mainwindow/WinMain.h"
#include "tarvik/mainwindow/WinMain_SaveUi.h"
#include "tarvik/mainwindow/WinMain_TimeSide.h"
#include "tarvik/stats/BandWatch.h"

#include "framework/core/EventLoop.h"

#include <QLocale>

namespace tarvik {

namespace {

const QColor kSunRed(210, 0, 0);
const QColor kSunBlack(0, 0, 0);

// Both sun functions take their time here, so the day and the minute they test carry the same two
// offsets as the clock display.
QDateTime NowIn(const TimeState &t) {
    return stats::LogTime(fw::Now(), t.utcOffset, t.ServerTimeOffset);
}

} // namespace

// Runs every 100 ms, while the labels need new text about once a second. The second and the three
// time settings form a key, compared with the one last shown; a changed offset therefore shows on
// the next tick.
void WinMain::TimerClock_Action() {
    // The date and time change with the second (or an offset): the ticks between leave them.
    const ClockShown shown{fw::NowMSecs() / 1000, state_.times.utcOffset, state_.times.ServerTimeOffset,
                           state_.times.AutoUTC};
    if (shown != clockShown_) {
        const QDateTime local = fw::Now();
        // Must come before the log time is worked out, so that a daylight saving change shows in
        // the same tick. Qt gives seconds and the state holds minutes: 7200 becomes 120.
        if (state_.times.AutoUTC)
            state_.times.utcOffset = local.offsetFromUtc() / 60;
        const QDateTime utc = stats::LogTime(local, state_.times.utcOffset, state_.times.ServerTimeOffset);
        entry_->StaticDate->SetText(QLocale().toString(utc.date(), QLocale::ShortFormat));
        entry_->StaticTime->SetText(utc.time().toString(QStringLiteral("HH:mm:ss")) + QLatin1Char('z'));
        // What a screen reader is told of the clock changes with the minute only.
        const QString date = entry_->StaticDate->Text(),
                      minute = utc.time().toString(QStringLiteral("HH:mm")) + QLatin1Char('z');
        if (entry_->StaticDate->accessibleDescription() != date)
            entry_->StaticDate->setAccessibleDescription(date);
        if (entry_->StaticTime->accessibleDescription() != minute)
            entry_->StaticTime->setAccessibleDescription(minute);
        // Stores the offset as it stands now, not the one in the key read above. If AutoUTC just
        // moved it from 60 to 120, a stored 60 would differ on the next tick and redraw the labels
        // again.
        clockShown_ = {shown.second, state_.times.utcOffset, state_.times.ServerTimeOffset, shown.autoUtc};
    }
    // Stands outside the key test, so it is refreshed on every tick.
    if (EntryMode() == TRCVR::Mode::CW && state_.contest.Caps().idTimer)
        StaticQTC->SetText(stats::CwIdText(double(fw::Ticks() - qint64(state_.keyer.LastCwId)) / 60.0));
}

// The timer is made with 5 seconds, so the first run comes soon after the start; from then on it
// runs every 30 minutes.
void WinMain::TimerServerTime_Action() {
    TimerServerTime->SetPeriod(1800000);
    if (!state_.contest.Caps().qtcs)
        CalcMySun();
    if (!DBModul::DBfile.IsValid() || !saveui::LogOpen())
        return; // the offset keeps its value
    const std::optional<QString> db = DBModul::DatabaseLocalTime(*DBModul::DBase);
    if (!db)
        return;
    // Without a result the former offset stays. A new one is part of the clock's key, so the clock
    // picks it up by itself.
    if (const auto offset = stats::ServerClockOffset(*db, fw::Now(), true))
        state_.times.ServerTimeOffset = *offset;
}

void WinMain::TimerBand_Action() {
    TimerBand->SetPeriod(30000);
    // Done before the log is tested, so the sun colours are brought up to date on this run even
    // with no log open.
    CheckMySun();
    const QDateTime local = fw::Now();
    const QDateTime now = stats::LogTime(local, state_.times.utcOffset, state_.times.ServerTimeOffset);
    if (!DBModul::DBfile.IsValid() || !saveui::LogOpen()) {
        // With no log the timer stops itself and has to be switched on again from elsewhere.
        TimerBand->SetMode(fw::Timer::ModeOff);
        return;
    }
    fw::Database &db = *DBModul::DBase;
    const QString station = state_.own.station;
    // The count starts at the full hour, not 60 minutes back: at 14:37:20 it takes in QSOs since
    // 14:00:00.
    const QDateTime hourStart(now.date(), QTime(now.time().hour(), 0), Qt::UTC);
    const auto hour = DBModul::QsosSince(db, stats::SqlDateTime(hourStart), station, false);
    if (!hour)
        return; // the labels wait for the next run
    // Written before the next two queries, so it is current even if one of them fails and the
    // other label keeps its old text.
    StaticBandHour->SetText(stats::HourChangesText(*hour));
    const int contest = state_.contest.PluginContest ? int(kDefinitionFile) : state_.contest.ContestIdx;
    const stats::BandWatchRule rule = stats::BandWatchRuleOf(contest);
    const auto window =
        DBModul::QsosSince(db, stats::SqlDateTime(now.addSecs(-stats::kBandWatchSeconds)),
                           rule.thisStation ? std::optional<QString>(station) : std::nullopt, true);
    // The rows the recent-QSO list shows at its top.
    const auto list =
        DBModul::NewestQsos(db, MenuMark("LogShowallop") ? std::nullopt : std::optional<QString>(station));
    if (!window || !list)
        return;
    const QDateTime measured =
        stats::BandWatchNow(contest, local, state_.times.utcOffset, state_.times.ServerTimeOffset);
    if (const auto text = stats::TimeOnBandText(contest, *window, *list, *hour, measured))
        StaticBandAgo->SetText(*text);
}

void WinMain::Rate(int start) {
    QStringList times;
    for (int r = 0; r < recent_.Count(); ++r)
        times << recent_.Cell(r, 1);
    const stats::Rates rates = stats::RatesOf(times, start);
    Static10->SetText(rates.last10);
    Static100->SetText(rates.last100);
}

void WinMain::CalcAllOnOff(int) {
    if (!DBModul::DBfile.IsValid() || !saveui::LogOpen())
        return;
    // The sums reach the labels through the Changed callback set in Times(), which calls
    // ShowOnOff.
    Times().onOff.Recount(true, false);
}

void WinMain::CalcOpOnOff(int) {
    if (!DBModul::DBfile.IsValid() || !saveui::LogOpen())
        return;
    Times().onOff.Recount(false, true);
}

void WinMain::ShowOnOff() {
    const stats::OnOffSums &all = Times().onOff.Station();
    const stats::OnOffSums &op = Times().onOff.Op();
    TimeState &t = state_.times;
    t.AllTimeOn = all.on;
    t.AllTimeOff = all.off;
    t.LastAllId = all.lastId;
    t.OpTimeOn = op.on;
    t.OpTimeOff = op.off;
    t.LastOpId = op.lastId;
    StaticOn->SetText(stats::OneDecimal(all.on));
    StaticOff->SetText(stats::OneDecimal(all.off));
    StaticOpOn->SetText(stats::OneDecimal(op.on));
    StaticOpOff->SetText(stats::OneDecimal(op.off));
}

void WinMain::CalcMySun() {
    const QDateTime now = NowIn(state_.times);
    // Stored before CheckMySun is called, which reads the line from there.
    Times().sun =
        geo::MakeOwnSunLine(state_.own.MyLocator, now.date().dayOfYear(), state_.times.TwilightHoehe);
    StaticMySun->SetText(Times().sun.text);
    CheckMySun();
}

void WinMain::CheckMySun() {
    const QDateTime now = NowIn(state_.times);
    const QString text = now.time().toString(QStringLiteral("HHmm")) + QLatin1Char('z');
    const geo::OwnSunLine &sun = Times().sun;
    // An empty line, as before the first CalcMySun, gives black. The time is compared as text such
    // as 0542z.
    const QColor c = !sun.text.isEmpty() && geo::InOwnGrayLine(sun, text) ? kSunRed : kSunBlack;
    StaticMySun->SetTextColor(c);
    entry_->StaticTime->SetTextColor(c);
}

} // namespace tarvik
