#pragma once
// Module Plugin: the rules of a contest that comes from a contest-definition file
// (contest index 99), loaded from the user's Plugins folder.
//
// One process-wide rules model, Plugin::Model(). It describes the open log's contest only
// while a definition is loaded (Loaded()); every log opening clears it first (DeInit), so
// nothing of the previous log's definition survives:
//
//     Plugin::DeInit();
//     const Plugin::LoadReport r = Plugin::Init(name);   // reads Plugins/<name>
//     for (const Plugin::Message &m : r.messages) ...    // the caller shows them, in order
//     if (Plugin::Loaded()) { const Plugin::Rules &p = Plugin::Model(); ... p.TxNumberType ... }
//
// The file is read through the shared definition model (common/contestdef); the rules are
// that model turned into what scoring and layout read. Code that only needs rules (the
// scoring engine, tests) takes a `const Rules &` and never the global.
//
// Main thread only: the model is written while a log is being opened and by the
// column-width writers; background jobs get a copy.

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <vector>

namespace contestdef {
struct ContestDefinition;
}

namespace Plugin {

// Index ranges: bands 1..10 (160, 80, 40, 30, 20, 17, 15, 12, 10, 6 m; 30, 17 and 12 m are
// never contest bands), continents 1..7 (Eu, NA, SA, Af, As, Oc, An), Points 1..63,
// DiffPoints 1..21, Cabrillo fields 1..8. Element 0 exists and is never used.
struct Rules {
    // The definition file (full path) the loader was last asked for; empty for none.
    QString file;

    // Exchange
    QString TXFixedName;  // TxNumberName: caption of the fixed part of the sent exchange
    QString RXFixedName;  // RxNumberName, "Multi" when empty: name of the received multiplier part
    int TxNumberType = 0; // TXNumber: 0 serial, 1 fixed text, 2 serial and fixed text; -1 none loaded
    int RxNumberType = 0; // RXNumber: 0 serial, 1 fixed, 2 serial and fixed, 3 two fixed texts; -1
    bool TXNumbersOnly = false;
    bool RXNumbersOnly = false;
    bool SeparateNumbers = false;  // SeparateNums: serials counted per band
    int WhichPartIsMulti = 0;      // 0 whole, 1 first char, 2 first two, 3 last, 4 last two, 5 last word,
                                   // 6 first word
    int WhichPartOfNumIsState = 0; // WhichPartIsState: 0 first two characters, 1 last two
    bool ValidIfNoRxNum = false;

    // Modes, bands, dupes, who may be worked
    int NumberOfModes = 0;      // AllowedModes + 1: 1 single mode, 2 CW and phone, 3 CW, digital, phone
    int QSOsPerModeOrBand = 0;  // 0 per band and mode, 1 per band, 2 per mode, 3 once
    bool DoubleQcounts = false; // DoubleQValid
    std::array<bool, 11> AllowedBands{}; // AllowedBand_n
    int AllowedQSOsMode = 0;             // AllowedQSOs: 0 all, 1 continents, 2 entities, 3 portables
    std::array<bool, 8> AllowedConts{};  // AllowedCont_n (read when AllowedQSOsMode is 1)
    QStringList AllowedDXCCs;            // (read when AllowedQSOsMode is 2)
    bool UseWAE = false;                 // UseWAEList

    // Multipliers
    QString Multi1; // "", "DXCC", "rprt", "rprtnotserial", "prefix"
    QString Multi2; // "", "DXCC"
    int NumberOfMultis = 0;
    QString MultiTableName;
    QString MultiTableTwoName;
    QStringList ShortMultiList;   // short names of MultiList, then of MultiList2
    int List1Max = 0;             // index of list 1's last entry in ShortMultiList; -1 when list 1 is empty
    bool M1usesList1Only = false; // Multi1UsesList1Only
    bool MultiNotInListIsValid = false;
    bool MultiInEachMode = false;          // MultiPerMode
    bool MultiOnEachBand = false;          // MultiPerBand
    std::array<int, 11> MultiMultiplier{}; // BandMulti_n
    bool CntAsSupermulti = false;          // CntSupermulti
    bool StatesExtraM1 = false;            // StateAsM1
    bool StatesExtraM2 = false;            // StateAsM2
    bool DXCCextraMultiState = false;      // DXextraMultiStates
    bool UseCallAreas = false;
    QStringList UsedCallAreas;         // CallAreasToUse (read when UseCallAreas)
    bool DXCCextraMultiArea = false;   // DXextraMultiArea
    bool SelectedDXCCasMulti1 = false; // DXCCasMulti1
    QStringList DXCCsForM1;
    bool SelectedDXCCasMulti2 = false; // DXCCasMulti2
    QStringList DXCCsForM2;
    bool OwnDXCCAllowedForM1 = false; // OwnDXCCallowedM1
    bool OwnDXCCAllowedForM2 = false; // OwnDXCCallowedM2
    bool AddMultiForSum = false;

    // Points. Points[21 * (relation - 1) + 7 * (row - 1) + band group], relation 1 own entity,
    // 2 own continent, 3 other continent; band groups 1..7 = 160, 80, 40, 20, 15, 10, 6 m.
    int PointRules = 0;
    std::array<int, 64> Points{};
    int DiffPointMode = 0;            // UseDiffPoints: 0 none, 1 continents, 2 entities, 3 mobile/portable
    int DiffPointRules = 0;           // DiffPointsRules (read when DiffPointMode > 0)
    std::array<int, 22> DiffPoints{}; // DiffPoints[7 * (row - 1) + band group]
    std::array<bool, 8> DiffConts{};  // (read when DiffPointMode is 1)
    QStringList DiffDXCC;             // DiffDXCCs (read when DiffPointMode is 2)

    // Cabrillo QSO line: start column and placeholder of fields 1..8
    std::array<int, 9> CabrilloStart{};
    std::array<QString, 9> CabrilloDummy{};

    // Column widths kept in the definition file (width lists; empty: none stored)
    QString ListStatWidth;
    QString ListMainLogWidth;
    QString ListLogHistoryWidth;
    QString ListLogLogWidth;

    // Statistics layout 1..8, set by the main-window layout (0 before the first)
    int QSOListMode = 0;

    // A definition was read into these rules (false after a clear and after a failed load).
    bool loaded = false;
};

// The one rules model of the program.
Rules &Model();
// True while Model() holds a definition that was read successfully.
inline bool Loaded() {
    return Model().loaded;
}

// ---- loading ----------------------------------------------------------------------------

// One text for the operator, shown in a message box (after a beep when `beep`).
struct Message {
    QString text;
    bool beep = false;
};

enum class LoadStatus {
    Loaded,        // rules read (there may still be a version warning or the contest note)
    BadName,       // the name could lead outside the Plugins folder: refused
    NoFolder,      // "Can't find Plugin folder!"
    NoFile,        // "Can't find Plugin-file named: "
    NotDefinition, // "Not a Contest Plugin file!" (also: not a property list, empty file; nested
                   // too deeply, cut short or a number out of range, each with its own message)
};

struct LoadReport {
    LoadStatus status = LoadStatus::NoFile;
    std::vector<Message> messages; // in the order the operator sees them
    // Refused for what the definition holds (nested too deeply, a number out of range), not for
    // being no definition.
    bool badDefinition = false;
    bool ok() const { return status == LoadStatus::Loaded; }
};

// The Plugins folder: "Plugins" in the user data folder.
QString PluginFolder();

// A name the loader accepts: one file name inside the Plugins folder. Refuses an empty
// name, ".", "..", and any name with a path separator ("/" or "\") or a NUL.
bool IsPluginFileName(const QString &name);

// Compares two dotted version texts number by number (1.10.0 is above 1.2.0); a part
// reads as the number it begins with, a missing part as 0. Negative, 0 or positive.
int CompareVersions(const QString &a, const QString &b);
// The version from which a definition file needs no warning.
inline const QString kCurrentVersion = QStringLiteral("1.2.0");

// Clears the model: every rule back to its value at program start, no definition file,
// and TxNumberType/RxNumberType -1 (no definition loaded). QSOListMode stays (it belongs to
// the main-window layout, which sets it again).
void DeInit();

// Loads the definition file `name` from the Plugins folder (or from `folder`) into the
// model. Runs on a cleared model; on any failure the model stays cleared (Loaded() false).
LoadReport Init(const QString &name);
LoadReport Init(const QString &name, const QString &folder);
// Reads the definition file `name` of `folder` as Init does, without touching the model: Loaded
// (and the file's definition into `definition`) when Init would load it, else the status and
// the message Init gives. What New Log offers and creates a log of.
LoadReport Check(const QString &name, const QString &folder,
                 contestdef::ContestDefinition *definition = nullptr);

// Turns a definition into rules, as the loader does after reading the file. `r` should be
// a cleared model; `messages` receives the version warning and the contest note.
void ReadAllData(const contestdef::ContestDefinition &def, Rules &r, std::vector<Message> *messages);

// Splits a comma-separated list of entity codes: every field trimmed, empty fields kept;
// an empty text gives no entry.
QStringList SplitEntries(const QString &text);

// ---- sent exchange ------------------------------------------------------------------------

// "#000": at least three digits (1 -> 001, 1000 -> 1000).
QString FormatSerial(long long n);
// The first exchange after a log was opened or the layout or own data changed. nextSerial
// is asked only for the serial kinds (0, 2).
QString GetNextTxNumber(int txNumberType, const std::function<int()> &nextSerial, const QString &myNum);
// The exchange that follows `current`, the one just logged.
QString GetNextTxNumber(int txNumberType, const QString &current, const QString &myNum);
// The two forms for the loaded definition (its TxNumberType).
QString GetNextTxNumber(const std::function<int()> &nextSerial, const QString &myNum);
QString GetNextTxNumber(const QString &current, const QString &myNum);

// ---- column widths in the definition file ---------------------------------------------------

// Writes the four width entries of `r` into r.file. Only a file that loaded as a definition
// and still reads as one is written; every other entry stays as it was. False when nothing
// was written (no loaded definition, the file gone or no longer a definition, or the write
// failed); no message is shown.
bool WriteWidths(const Rules &r);

} // namespace Plugin
