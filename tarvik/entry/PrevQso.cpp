/*
 * Checks a confirmed call against its earlier QSOs and works out what the entry line should show
 * for it. CheckPrevQso builds a provisional QSO from the labels, lets the contest's rules choose
 * one of the check functions and passes it a Work record, through which that function fills the
 * result and marks the current band in the shared contest state. The grid and the dupe flag are
 * worked out after that, whatever the contest. Announce is a separate last step that turns the
 * dupe flag and the status into the final line and the spoken text.
 */
#include "tarvik/entry/PrevQso.h"

#include "tarvik/entry/EntryChecks.h"

#include "tarvik/contest/BuiltinRules.h"
#include "tarvik/contest/ContestDescription.h"
#include "tarvik/contest/ExchangeForm.h"
#include "tarvik/contest/PluginLive.h"
#include "tarvik/contest/Scoring.h"
#include "tarvik/core/MainState.h"

#include "common/country/Calculations.h"
#include "common/country/ContestTypes.h"
#include "common/country/DXCC.h"

namespace tarvik::entry {

namespace {

QString Cell(const QStringList &row, int column) {
    return column < row.size() ? row[column] : QString();
}

int DupeColumn(int contestIdx) {
    return ContestCaps(contestIdx).recent.doub;
}

} // namespace

PrevGrid GridFromHistory(const std::vector<QStringList> &rows, int contestIdx) {
    PrevGrid grid;
    const int doub = DupeColumn(contestIdx);
    // The rows come newest first and each one overwrites its cell, so the earliest QSO remains:
    // with CW rows of 14:10 and then 09:05 on one band, the cell ends up with 09:05.
    for (const QStringList &row : rows) {
        if (!Cell(row, doub).isEmpty())
            continue;
        const int m = DXCC::Modetox(Cell(row, 4));
        const int n = DXCC::mBandtox(Cell(row, 3));
        // Bands and modes outside these ranges have no cell and would index past the array; band 5
        // with mode 1 goes to grid[4][0].
        if (m >= 1 && m <= 3 && n >= 1 && n <= 10)
            grid[static_cast<size_t>(n - 1)][static_cast<size_t>(m - 1)] = Cell(row, 1);
    }
    return grid;
}

QString WaedcKey(const QSO &q, const QString &mode, const QString &myCnt) {
    return WaeCountedValue(q, mode, myCnt); // the value the scoring gives the QSO
}

namespace {

// What the check functions share during one call of CheckPrevQso. It refers to the caller's input
// and result, so it must not outlive them.
struct Work {
    const PrevQsoInput &in;
    EntryChecks &checks;
    MainState &st;
    PrevQsoResult &r;
    QSO q;
    // True when the call has at least one history row; newest is filled only then.
    bool h = false;
    QString newest; // the received exchange of the newest earlier QSO

    void TakeOver() { r.numRx = newest; }
    // An exchange taken over wins over the field's text, even when the one taken over is empty.
    QString NumRx() const { return r.numRx.value_or(in.numRx); }
    // Without a multiplier the status becomes an empty text, which differs from a status left
    // unset.
    void NeededMulti() { r.status = q.m1.isEmpty() ? QString() : NeededMultiPrev(q.m1); }
    // The callers write 2 for a needed multiplier, 1 for none needed and, in Wag, 0 for a station
    // without history. A band index outside 0 to 10 is ignored.
    void SetBand(int value) {
        if (in.bandIndex >= 0 && in.bandIndex <= 10)
            st.contest.Multi[0][static_cast<size_t>(in.bandIndex)] = value;
    }
};

void Wwdx(Work &w) {
    w.r.statusColor = kGreen;
    // Replaces the zone taken from the label, also for a station without history, because the
    // all-band check at the end uses it.
    w.q.cq = static_cast<int>(LeadingNumber(w.in.numRx));
    if (w.h) {
        w.TakeOver();
        w.q.NumRX = w.NumRx();
        w.q.cq = static_cast<int>(LeadingNumber(w.q.NumRX));
        // Zone and exchange must be in the record before this check, and the live status below is
        // worked out from the record it leaves.
        w.checks.CheckForMulti(w.q);
        // The exchange taken over may hold a multiplier of its own (a state in RTTY).
        const QString fresh = w.checks.Score().NewExchangeMultiplier(w.q);
        const ContestContext &ctx = w.checks.Score().Context();
        const LiveStatus s = BuiltinRulesOf(ctx.Caps()).Live(ctx, w.q, w.in.mode, fresh);
        switch (s.mark) {
        case LiveMark::CountryAndZone:
            w.r.status = kCqAndDxccMulti;
            break;
        case LiveMark::Country:
            w.r.status = NeededCountry(s.value);
            break;
        case LiveMark::Zone:
            w.r.status = NeededZone(s.value);
            break;
        case LiveMark::Multi:
            w.r.status = NeededMultiPrev(s.value);
            break;
        default:
            w.r.status = QString();
            break;
        }
        // Any mark other than None counts as needed, including one that the switch gives no text.
        w.SetBand(s.mark != LiveMark::None ? 2 : 1);
    }
    w.checks.CheckForAllBandMulti(w.q.DXCC, QString::number(w.q.cq));
}

// The zone is read from the exchange only for a station with history. The all-band check is keyed
// by the whole exchange text, which without history is the one in the field.
void Iaru(Work &w) {
    w.q.NumRX = w.in.numRx;
    w.r.statusColor = kGreen;
    if (w.h) {
        w.TakeOver();
        w.q.NumRX = w.NumRx();
        w.q.ITU = static_cast<int>(LeadingNumber(w.q.NumRX));
        w.checks.CheckForMulti(w.q);
        w.NeededMulti();
        w.SetBand(w.q.m1.isEmpty() ? 1 : 2);
    }
    w.checks.CheckForAllBandMulti(w.q.NumRX, QString());
}

// An own station in DL takes over exchanges from DL stations only, and gets neither a multiplier
// status nor a band mark.
void Wag(Work &w) {
    w.r.statusColor = kGreen;
    if (w.h) {
        if (Same(w.q.DXCC, QStringLiteral("DL")))
            w.TakeOver();
        if (!w.st.own.DL) {
            w.q.NumRX = w.NumRx();
            w.checks.CheckForMulti(w.q);
            w.NeededMulti();
            w.SetBand(w.q.m1.isEmpty() ? 1 : 2);
        }
    } else if (!w.st.own.DL) {
        w.SetBand(0);
    }
    // Stands after CheckForMulti because q.m2 is not set by anything earlier in this check.
    w.checks.CheckForAllBandMulti(w.st.own.DL ? w.q.DXCC : w.q.m2, QString());
}

void Waedc(Work &w) {
    const QString &call = w.in.call;
    if (const std::optional<int> n = w.checks.QtcCount(call)) {
        const QString count = QString::number(*n);
        // The WAE contest allows ten QTCs with a station, so 9 is still green and 10 is red.
        w.r.status2Color = *n > 9 ? kRed : kGreen;
        const bool unknown = w.q.DXCC == QLatin1String("??");
        switch (WaeQtcWay(w.st.own.MyCnt, w.q.Cnt, unknown, w.in.mode)) {
        case QtcWay::Receive:
            w.r.status2 = "*** " + count + " QTCs got from " + call + " ***";
            break;
        case QtcWay::Send:
            w.r.status2 = "*** " + count + " QTCs send to " + call + " ***";
            break;
        case QtcWay::Exchange:
            w.r.status2 = "*** " + count + " QTCs exchanged with " + call + " ***";
            break;
        case QtcWay::NotAllowed:
            // Overrides the colour chosen by the count above.
            w.r.status2Color = kRed;
            w.r.status2 = kQtcsNotAllowed;
            break;
        case QtcWay::None:
            break;
        }
    }
    w.checks.CheckForAllBandMulti(WaedcKey(w.q, w.in.mode, w.st.own.MyCnt), QString());
}

// Without history only a VE call can supply an exchange. For other stations q.NumRX stays empty,
// and the all-band check gets that empty key, not the text of the field.
void ArrlDx(Work &w) {
    w.r.statusColor = kGreen;
    if (w.h) {
        w.TakeOver();
        w.q.NumRX = w.NumRx();
        w.checks.CheckForMulti(w.q);
        w.NeededMulti();
    } else if (Same(w.q.DXCC, QStringLiteral("VE"))) {
        // The province the call gives, from the list of the contest's record.
        const ContestContext &ctx = w.checks.Score().Context();
        const ExchangeForm &form = DescriptionOf(ctx, nullptr).Received(ctx, w.q.DXCC, w.in.mode);
        w.q.NumRX = ProvinceOfCall(w.q.Callsign, StatesOf(form));
        w.r.numRx = w.q.NumRX;
        w.checks.CheckForMulti(w.q);
        w.NeededMulti();
    }
    w.checks.CheckForAllBandMulti(w.q.NumRX, QString());
}

// A locator already in the field is kept; the log and the vault only fill an empty one.
void Vhf(Work &w) {
    if (!w.in.rxLocator.isEmpty())
        return;
    // The newest exchange ends in the locator; one logged without it offers the vault's.
    const QString logged = w.h ? w.newest.right(6) : QString();
    // An exchange "59012 JO62QM" gives "JO62QM"; a bare "59012" is shorter than six characters,
    // comes through whole and fails the locator test.
    w.r.rxLocator = Calculations::CheckLocatorIsValid(logged) ? logged : w.checks.LocatorFromVault(w.in.call);
}

} // namespace

PrevQsoResult CheckPrevQso(const PrevQsoInput &in, EntryChecks &checks) {
    PrevQsoResult r;
    if (!checks.LogOpen() || in.call.isEmpty())
        return r;
    r.ran = true;
    MainState &st = checks.State();
    r.history = checks.History(in.call);
    // rows may refer to the list inside r.history, so that must not be replaced while rows is in
    // use.
    const std::vector<QStringList> &rows = r.history ? *r.history : in.listRows;

    Work w{in, checks, st, r, QSO(), !rows.empty(), QString()};
    if (w.h)
        w.newest = Cell(rows.front(), 8);
    // Country and zone come from the labels, so the live check must have run for this same call.
    w.q.Callsign = in.call;
    w.q.Band = in.band;
    w.q.Mode = in.mode;
    w.q.DXCC = in.labelDxcc;
    w.q.Cnt = in.labelCnt;
    w.q.cq = static_cast<int>(LeadingNumber(in.labelZone));

    // Kept aside because the dupe flag is set after the switch, where a definition file's answer
    // takes the place of the log lookup.
    bool pluginDupe = false;
    switch (BuiltinRulesOf(ContestCaps(st.contest.ContestIdx)).Previous()) {
    case PrevCheck::Note:
        // This check offers column 15 of the newest row, while the others take the exchange from
        // column 8.
        if (w.h)
            r.numRx = Cell(rows.front(), 15);
        checks.CheckForAllBandMulti(w.q.DXCC == QLatin1String("??") ? QString() : w.q.DXCC, QString());
        break;
    case PrevCheck::CountryZone:
        Wwdx(w);
        break;
    case PrevCheck::TakeOver:
        if (w.h)
            w.TakeOver();
        break;
    case PrevCheck::ReceivedZone:
        Iaru(w);
        break;
    case PrevCheck::District:
        Wag(w);
        break;
    case PrevCheck::Qtcs:
        Waedc(w);
        break;
    case PrevCheck::None:
        break;
    case PrevCheck::WorVEStates:
        ArrlDx(w);
        break;
    case PrevCheck::OtherCountries:
        r.statusColor = kGreen;
        if (w.h) {
            w.TakeOver();
            w.q.NumRX = w.NumRx();
        }
        checks.CheckForAllBandMulti(w.q.DXCC, QString());
        break;
    case PrevCheck::Locator:
        Vhf(w);
        break;
    case PrevCheck::Definition: {
        Plugin::LiveInput li;
        li.call = in.call;
        li.band = in.band;
        li.mode = in.mode;
        li.dxcc = in.labelDxcc;
        li.cnt = in.labelCnt;
        li.zone = static_cast<int>(LeadingNumber(in.labelZone));
        li.fullMultiCheck = checks.FullMultiCheck();
        if (w.h)
            li.lastExchange = w.newest;
        const Plugin::LiveResult p = Plugin::CheckPrevQSO(checks.Score(), li, st.contest.Multi);
        pluginDupe = p.dupe;
        // A value the definition leaves unset leaves the field's text alone.
        if (p.exchangeField)
            r.numRx = p.exchangeField;
        if (p.status) {
            r.status = p.status;
            if (p.statusRed)
                r.statusColor = kRed;
        }
        break;
    }
    }

    r.grid = GridFromHistory(rows, st.contest.ContestIdx);
    if (st.contest.PluginContest)
        r.dupe = pluginDupe;
    else
        r.dupe = checks.HasQso(in.call, in.band, in.mode, ContestCaps(st.contest.ContestIdx).dupeByBandOnly);
    return r;
}

// A dupe outranks every other status. Otherwise a status containing "double" is dropped, and an
// empty status with a call present becomes the green line for a needed call.
Announcement Announce(bool dupe, const QString &status, const QString &call, bool speech) {
    Announcement a;
    if (dupe) {
        a.status = {DupeText(call), kRed};
        if (speech)
            a.speak = QStringLiteral("Dupe q.s.o.");
        return a;
    }
    a.status.text = status;
    if (status.contains(QLatin1String("double"), Qt::CaseInsensitive))
        a.status.text.clear();
    const QString &s = a.status.text;
    if (!s.isEmpty() && !call.isEmpty() && speech) {
        // The order matters: "not allowed" is tested first, then texts containing "call" are kept
        // silent, and only what is left is spoken as a new multiplier.
        if (s.contains(QLatin1String("not allowed"), Qt::CaseInsensitive))
            a.speak = QStringLiteral("Q.S.O. is not allowed.");
        else if (!s.contains(QLatin1String("double"), Qt::CaseInsensitive) &&
                 !s.contains(QLatin1String("call"), Qt::CaseInsensitive))
            a.speak = QStringLiteral("New Multiplier");
    }
    if (s.isEmpty() && !call.isEmpty()) {
        a.status = {NeededCall(call), kGreen};
        if (speech)
            a.speak = QStringLiteral("Needed callsign");
    }
    return a;
}

} // namespace tarvik::entry
