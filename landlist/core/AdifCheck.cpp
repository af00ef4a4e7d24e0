/*
 * Compares the entity a log records with the one the country tables give, and condenses the
 * differences into full-call entries. CheckRecord yields an Outcome per record, Counts tallies
 * these for SkipNote, and MergeProposals works later on the rows the operator left ticked.
 */
#include "landlist/core/AdifCheck.h"

#include "common/country/DXCC.h"

#include <QDate>

namespace landlist::AdifCheck {

namespace {

bool Same(const QString &a, const QString &b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

Outcome CheckRecord(const ADIF::Record &record) {
    Outcome out;
    const QSO q = ADIF::GetADIFQSO(record, &out.skip);
    // A contact without an entity leaves skip at None, so Counts::Add still counts it as read.
    if (q.id < 0 || q.dxcc.DXCC.isEmpty())
        return out; // not read, or no entity in the file: nothing to compare
    // Drops the clock time, which is that of reading and not of the contact.
    const QString date = q.DateTime.left(10);
    const Country c = DXCC::GetDXCC(q.Callsign, date, &out.missingEntity);
    if (!Same(c.DXCC, q.dxcc.DXCC))
        out.proposal = Proposal{date, q.Callsign, q.dxcc.DXCC, c.DXCC};
    return out;
}

void Counts::Add(const Outcome &o) {
    switch (o.skip) {
    case ADIF::Skip::None:
        ++read;
        break;
    case ADIF::Skip::NoDate:
        ++noDate;
        break;
    case ADIF::Skip::BadDate:
        ++badDate;
        break;
    case ADIF::Skip::NoCall:
        ++noCall;
        break;
    }
}

// With noDate 2 and noCall 1 the note is "Records skipped: 2 without date, 1 without call".
QString SkipNote(const Counts &c) {
    QStringList parts;
    if (c.noDate > 0)
        parts << QString::number(c.noDate) + QStringLiteral(" without date");
    if (c.badDate > 0)
        parts << QString::number(c.badDate) + QStringLiteral(" with an invalid date");
    if (c.noCall > 0)
        parts << QString::number(c.noCall) + QStringLiteral(" without call");
    if (parts.isEmpty())
        return QString();
    return QStringLiteral("Records skipped: ") + parts.join(QStringLiteral(", "));
}

QString ShiftDays(const QString &sqlDate, int days) {
    // Only the first 10 characters count, so a time after the date is ignored and lost in the
    // result.
    const QDate d = QDate::fromString(sqlDate.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid())
        return sqlDate;
    return d.addDays(days).toString(QStringLiteral("yyyy-MM-dd"));
}

std::vector<FullCallEntry> MergeProposals(const std::vector<Row> &rows) {
    std::vector<FullCallEntry> out;
    for (const Row &r : rows) {
        if (!r.ticked)
            continue;
        auto it = std::find_if(out.begin(), out.end(), [&](const FullCallEntry &e) {
            return Same(e.callsign, r.call) && Same(e.dxcc, r.logged);
        });
        if (it == out.end()) {
            // A first contact on 2024-03-10 opens an entry from 2024-03-03 to 2024-03-17.
            out.push_back({r.call, ShiftDays(r.date, -7), ShiftDays(r.date, 7), r.logged});
            continue;
        }
        if (r.date < it->fromdate)
            it->fromdate = ShiftDays(r.date, -7);
        if (r.date > it->todate)
            it->todate = ShiftDays(r.date, 7);
    }
    return out;
}

} // namespace landlist::AdifCheck
