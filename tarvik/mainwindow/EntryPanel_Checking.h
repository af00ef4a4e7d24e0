// The entry line's own parts (used by EntryPanel*.cpp only): the checks over the log (scored
// by the window's log scoring) and the callsign database, and the partial-call search.
#pragma once

#include "tarvik/contest/Scoring.h"
#include "tarvik/entry/EntryChecks.h"
#include "tarvik/entry/PartialSearch.h"
#include "tarvik/mainwindow/EntryPanel.h"

namespace tarvik {

struct EntryPanel::Checking {
    Checking(MainState &state, Scoring &scoring) : checks(state, scoring) {}
    entry::EntryChecks checks;
    std::unique_ptr<entry::EntryLinks> ownLinks; // the links the checks use unless a caller sets others
    entry::PartialSearch partial;
    // Reads the tables the searches need when a log opens, not stopped by keys.
    fw::Thread ahead;
    quint64 aheadSerial = 0; // of the newest read
    bool aheadPending = false;
    // Asked for while the tables were being read: done once they are in.
    QString similarWanted; // the similar calls of this call, while the call field holds it
    bool partialWanted = false;
};

} // namespace tarvik
