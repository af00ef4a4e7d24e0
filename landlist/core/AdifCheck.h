#pragma once
// The ADIF import check: each contact of a log file is resolved with the country tables for
// its date and compared with the entity that the file records; differing contacts become
// proposals, and the ticked proposals are merged into full-call entries.

#include "landlist/core/Adif.h"

#include <QStringList>
#include <optional>

namespace landlist::AdifCheck {

// One row of the proposal list.
struct Proposal {
    QString date;     // YYYY-MM-DD
    QString call;     // upper case
    QString logged;   // entity prefix the file records ("##" for an unknown number)
    QString computed; // entity prefix the country tables give
};

// What the check made of one record.
struct Outcome {
    ADIF::Skip skip = ADIF::Skip::None; // not None: the record was not read
    std::optional<Proposal> proposal;   // the entities differ
    QString missingEntity;              // an entity the tables name but lack (tell the operator)
};

// Checks one record against the loaded country tables (editor rules).
Outcome CheckRecord(const ADIF::Record &record);

// Tally of a reading run.
struct Counts {
    int read = 0;
    int noDate = 0;
    int badDate = 0;
    int noCall = 0;
    void Add(const Outcome &o);
    int Skipped() const { return noDate + badDate + noCall; }
};

// The note shown after a run that skipped records; empty when none was skipped.
QString SkipNote(const Counts &c);

// A row of the proposal list as the operator left it.
struct Row {
    QString date;
    QString call;
    QString logged;
    bool ticked = true;
};

// One entry per call and logged entity among the ticked rows (letter case ignored, the
// first row's texts kept), in the order of first appearance; valid from 7 days before the
// earliest to 7 days after the latest of its contacts.
std::vector<FullCallEntry> MergeProposals(const std::vector<Row> &rows);

// A YYYY-MM-DD date moved by whole days; an unreadable date comes back unchanged.
QString ShiftDays(const QString &sqlDate, int days);

} // namespace landlist::AdifCheck
