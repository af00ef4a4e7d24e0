// The entry line's own parts of the main window: the scoring of the open log, the checks
// over the log and the callsign database, the partial-call search and the links to the parts
// built elsewhere.
#pragma once

#include "tarvik/contest/Scoring.h"
#include "tarvik/entry/EntryChecks.h"
#include "tarvik/entry/PartialSearch.h"
#include "tarvik/mainwindow/WinMain.h"

namespace tarvik {

struct WinMain::EntrySide {
    explicit EntrySide(MainState &state) : checks(state, scoring) {}
    Scoring scoring;
    entry::EntryChecks checks;
    entry::PartialSearch partial;
};

} // namespace tarvik
