// The own station's contest exchange in the settings: which info rows the
// General page shows for the open log's contest and with what, what typing
// the own call proposes for them, and the rows of the log's `prefs` table
// that Save stores.
//
// Contest index: 0 DX pedition, 1 WWDX, 2 ARRL Field Day, 3 IARU Championship,
// 4 Work All Germany, 5 WAEDC, 6 WPX, 7 ARRL DX (DX side), 8 ARRL DX (W/VE
// side), 9 unsupported contest, 10 IARU Region 1 VHF, 99 (any other) a
// contest from a definition file.
#pragma once

#include "common/country/Records.h"
#include "tarvik/core/MainState.h"
#include "tarvik/logdb/NewLogRows.h"

#include <QList>
#include <QString>
#include <array>
#include <functional>
#include <optional>

namespace tarvik::settings {

// What the settings need of the open log's contest definition.
struct DefinitionInfo {
    bool fileKnown = false; // the definition file was found
    QString fileName;
    int TxNumberType = -1;                 // 0 serial, 1 fixed text, 2 both, -1 none loaded
    QString TXFixedName;                   // label of the fixed part of the sent exchange
    std::function<QString()> nextTxNumber; // the next sent exchange; empty: none
};
// Where the settings ask for it; the definition loader installs its own. Until
// then no definition is known.
void SetDefinitionSource(std::function<DefinitionInfo()> source);
DefinitionInfo CurrentDefinition();

// One info row of the General page: marker, caption and text field i (0 to 2).
struct InfoField {
    bool shown = false;
    std::optional<QString> caption;
    std::optional<QString> value;
    std::optional<bool> readOnly;
};
struct InfoLayout {
    std::array<InfoField, 3> field;
    bool multiShown = false;       // "Multi Class:" row
    std::optional<int> multiIndex; // its item: 0 "1", 1 "2", 2 "5"
    bool incShown = false;         // "Inc. Ctrl. Number:" row
    std::optional<bool> incChecked;
    bool pluginLabelShown = false;
    std::optional<QString> pluginLabel; // "Plugin Filename: " and the file's name
    bool pluginMissing = false;         // a definition contest without its file: "Plugin.file is NIL"
};
// The info rows for the open log's contest, from the running values.
InfoLayout LayoutInfo(const MainState &state, const DefinitionInfo &definition);

// What a changed own call proposes for the info fields (contest by contest);
// resolve looks the call up for today.
struct CallProposal {
    std::array<std::optional<QString>, 3> info;
    std::optional<bool> germanShown; // Work All Germany: the "TX num:" row shown
};
CallProposal ProposeFromCall(int contestIdx, const QString &call,
                             const std::function<Country(const QString &)> &resolve);

// The General page's own-station inputs as Save reads them.
struct OwnStationForm {
    QString call;
    QString locator;
    std::array<QString, 3> info;
    bool info0Shown = false; // Work All Germany: a German station
    int multiIndex = 0;
    QString multiText = QStringLiteral("1");
    bool incChecked = false;
};
// The `prefs` rows Save stores, in order: MyCall, the contest's rows, MyLocator.
QList<DBModul::PrefsRow> OwnStationRows(int contestIdx, const OwnStationForm &form);
// Stores the rows in the open log in one transaction; a row the log lacks is
// added. False without a log, or when the database refused (reported; then
// none of them is stored).
bool StoreOwnStationRows(const QList<DBModul::PrefsRow> &rows);

} // namespace tarvik::settings
