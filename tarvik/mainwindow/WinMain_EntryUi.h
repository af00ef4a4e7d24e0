// Small helpers shared by the entry line's handler files.
#pragma once

#include "tarvik/entry/EntryChecks.h"
#include "tarvik/entry/EntryTexts.h"
#include "tarvik/mainwindow/WinMain.h"

namespace tarvik::entryui {

// Shows a status text; without a colour the label keeps its colour.
void Paint(fw::Label *label, const entry::StatusText &status);
// A caption as shown: a doubled ampersand is one ampersand.
QString Shown(const QString &caption);

// Every key that reaches an entry-line handler stops the automatic CQ repeat.
void StopAutoCQ(WinMain &w);
// The entry line's values the multiplier checks read (band, "Full Multi Check").
entry::EntryChecks &ChecksFor(WinMain &w);
// Sends the exchange of the mode (nothing in SSB and FM).
void SendExchange(WinMain &w);
// The entry fields' key handlers also get the Tab key.
void InstallTabFilters(WinMain &w);

} // namespace tarvik::entryui
