#pragma once
// The contests the logger knows, contest index 0..10 as a log stores it, and what each one
// does: one capability record per built-in contest and one for every contest made from a
// definition file (stored as 99), as the radio table keeps one record per radio model. A record
// holds its exchange (ContestExchange.h) and names its rule set, whose rules object the contest
// library chooses through it (BuiltinRulesOf). The logging, scoring, checks, exports, menus and
// layouts ask these fields; no code tests contest numbers. Header only: every library can read it
// without linking one more.

#include "common/country/ContestExchange.h"

#include <array>
#include <cstddef>

namespace tarvik {

// The contest index of a log (WinMain.ContestIdx).
enum ContestIndex : int {
    kDXpedition = 0,
    kWWDX = 1,
    kFieldDay = 2,
    kIARU = 3,
    kWAG = 4,
    kWAEDC = 5,
    kWPX = 6,
    kARRLDXSide = 7,
    kARRLWVESide = 8,
    kUnsupported = 9,
    kVHF = 10,
    kDefinitionFile = 99,
};

// The rule set a contest's QSOs are checked and scored by: multipliers, points, score line,
// statistics tables, multiplier overview, the exchange taken over from an earlier QSO.
enum class ContestRules {
    DXpedition,  // dupes only, no score
    Unsupported, // dupes only, no score
    WWDX,
    FieldDay,
    IARU,
    WAG,
    WAEDC,
    WPX,
    ARRLDXSide,
    ARRLWVESide,
    VHF,
    Definition, // the rules of the definition file
};

// Whether the sent exchange is a serial counted on from the log.
enum class SerialKind {
    None,
    Always,
    OutsideDL,   // only at a station outside Germany
    WithAutoInc, // only with the own station's "auto increment" check mark
};

// What the received exchange holds besides a number.
enum class ZoneKind { None, CQ, ITU };

// The columns of the `logbook` table of a new log.
enum class LogLayout { Plain, Qtc, Scoring };

// The entry line of the main window.
enum class EntryLine {
    Standard, // sent and received side by side under "TX" and "RX"
    Note,     // no numbers: the received field is a note
    TwoRows,  // sent above, received below, with the locators
};

// What the own-station part of the settings holds (the log's "MyInfo" rows).
enum class OwnInfo {
    None,
    DxccZoneCnt, // own entity, CQ zone, continent
    FieldDay,    // own exchange and the power class
    NumItuCnt,   // own exchange, ITU zone, continent
    WAG,         // German station with its exchange, or a station abroad
    Cnt,         // own continent
    DxccCnt,     // own entity and continent
    Num,         // own exchange
    AutoInc,     // the "auto increment" check mark
    Locator,     // the locator alone
    Definition,  // entity, continent and the fixed exchange of the definition file
};

// The own value an own-station field holds.
enum class OwnValue { None, Dxcc, CqZone, ItuZone, Continent, Number };

// Whether the operator types into an own-station field.
enum class OwnLock {
    Open,     // typed
    ReadOnly, // filled from the own call
    Kept,     // keeps the read-only state it had
};

// One of the own-station fields 0..2 of the settings and of New Log.
struct OwnField {
    bool used = false;
    const char *caption = nullptr; // nullptr: the own exchange's name (ownNumCaption, the definition's)
    OwnLock lock = OwnLock::Open;
    const char *prefsRow = ""; // the log's prefs row it is stored under
    OwnValue value = OwnValue::None;
};
using OwnFieldSet = std::array<OwnField, 3>;

// The own-station fields of each kind. FieldDay's power class, WAG's "DL"/"DX" and AutoInc's
// check mark are rows of their own; WAG's field is a German station's only.
constexpr OwnFieldSet OwnFields(OwnInfo info) {
    constexpr OwnField dxcc1{true, "My DXCC:", OwnLock::ReadOnly, "MyInfo_1", OwnValue::Dxcc};
    constexpr OwnField num1{true, nullptr, OwnLock::Open, "MyInfo_1", OwnValue::Number};
    switch (info) {
    case OwnInfo::DxccZoneCnt:
        return {dxcc1,
                {true, "My CQ:", OwnLock::Open, "MyInfo_2", OwnValue::CqZone},
                {true, "My cont:", OwnLock::ReadOnly, "MyInfo_3", OwnValue::Continent}};
    case OwnInfo::FieldDay:
        return {OwnField{}, num1, OwnField{}};
    case OwnInfo::NumItuCnt:
        return {OwnField{true, "TX num:", OwnLock::Open, "MyInfo_1", OwnValue::Number},
                {true, "My ITU:", OwnLock::Open, "MyInfo_2", OwnValue::ItuZone},
                {true, "My cont:", OwnLock::Kept, "MyInfo_3", OwnValue::Continent}};
    case OwnInfo::WAG:
        return {OwnField{true, "TX num:", OwnLock::Open, "MyInfo_2", OwnValue::Number}, OwnField{},
                OwnField{}};
    case OwnInfo::Cnt:
        return {OwnField{true, "My cont:", OwnLock::ReadOnly, "MyInfo_1", OwnValue::Continent}, OwnField{},
                OwnField{}};
    case OwnInfo::DxccCnt:
        return {dxcc1, {true, "My cont:", OwnLock::ReadOnly, "MyInfo_2", OwnValue::Continent}, OwnField{}};
    case OwnInfo::Num:
        return {num1, OwnField{}, OwnField{}};
    case OwnInfo::Definition:
        return {dxcc1,
                {true, "My cont:", OwnLock::ReadOnly, "MyInfo_2", OwnValue::Continent},
                {true, nullptr, OwnLock::Open, "Fixed_Number", OwnValue::Number}};
    case OwnInfo::None:
    case OwnInfo::AutoInc:
    case OwnInfo::Locator:
        break;
    }
    return {};
}

// The sort popup of the full-log window.
enum class FullLogSort {
    Plain,       // the ten fixed items
    Multi,       // and "Multi"
    GridsPoints, // and "Grids", "Points"
};

// How the QSO lines of the Cabrillo file write the exchange.
enum class CabrilloExchange { Blank, Left, Right };

// Which Cabrillo contest name the export preselects.
enum class CabrilloChoice {
    None,
    First,
    ByMode,    // CW, RTTY, SSB: the mode index
    CwOrPhone, // the first in CW, the second otherwise
};

// What the sent-exchange field starts with.
enum class TxStart {
    Empty,      // emptied (and the field hidden: DX pedition)
    MyCQ,       // the own CQ zone
    MyNum,      // the own fixed exchange
    NextSerial, // the next serial of the log, "#000"
    LastListRow // the sent exchange of the recent-QSO list's last-added row, empty without rows
};

// A list of names.
struct NameList {
    const char *const *items = nullptr;
    std::size_t count = 0;
    constexpr const char *const *begin() const { return items; }
    constexpr const char *const *end() const { return items + count; }
    constexpr bool empty() const { return count == 0; }
};
template <std::size_t N> constexpr NameList Names(const char *const (&items)[N]) {
    return {items, N};
}

// Alignment of a list column: 1 left, 2 centre, 3 right; offset in pixels.
struct ListAlign {
    int column = 0;
    int align = 1;
    int offset = 0;
};

// The two QSO lists of the main window (recent QSOs and history): headings joined by "#",
// the width list, the alignments.
struct MainLists {
    int count = 20;
    const char *headings = "";
    const char *widths = "";
    const ListAlign *aligns = nullptr;
    std::size_t alignCount = 0;
};

// Columns of the recent-QSO list; -1 where it has none.
struct RecentColumns {
    int numTX = 6, rstRX = 7, numRX = 8, vfoA = 13, doub = 14, cq = 16, station = 18, op = 19;
};

// The exchange fields of the entry line as a log opens; nullptr masks are left as they are.
struct ExchangeFields {
    const char *rxMask = nullptr;
    const char *txMask = nullptr;
    TxStart start = TxStart::Empty;
    int txReadOnly = -1; // -1 left as it is, 0 editable, 1 read-only
    bool txVisible = true;
};

// The main window's layout besides the entry line.
struct MainLayout {
    MainLists lists;
    std::array<const char *, 5> statHeadings{"", "", "", "", ""}; // statistics columns 1..5
    int statColumnEmptied = 0;      // a statistics column emptied in all rows; 0 none
    const char *statWidths = "";    // the statistics list's width list ("" its default)
    bool fullMultiCheckOff = false; // "Full Multi Check" unchecked
    int statusHeight = 24;
    bool status2Visible = false;
    bool status2Emptied = false;
};

// Fields of the fixed-width text export: the exchange and points widths and whether the
// multiplier columns are written.
struct TextExport {
    int numWidth = 8;
    int pointsWidth = 3;
    bool m1 = true;
    bool m2 = true;
};

// The STF export.
struct StfExport {
    NameList contests;       // the contest popup; none: no STF file
    NameList categories;     // the category popup
    bool byMode = false;     // the contest named by the mode (CW, RTTY, SSB)
    bool noCategory = false; // the category popup is off
    int choice = 0;          // the contest popup's row when the form opens (not byMode)
};

// Which QSOs the band watch reads and how it shows the time on the band.
struct BandWatchRule {
    bool thisStation = true;             // only this station's QSOs count (else every station's)
    bool referenceNonMultiplier = false; // the present band is that of the newest QSO that is
                                         // no multiplier (else the newest QSO's band and mode)
    bool modeCounts = true;              // a change of mode ends the time on the band
    bool m2Marks = false;                // m2 marks a multiplier too (WWDX)
    bool minutesUnit = false;            // below an hour the minutes carry "min"
    bool wholeMinutesFirst = false;      // the computer's seconds are dropped before the offsets
};

struct ContestType {
    int index = kDefinitionFile;
    const char *name = "";      // shown in the title; a definition file names its own
    const char *listName = "";  // its row in the New Log window's contest popup
    const char *shortName = ""; // its row in the settings' narrower contest popup
    ContestRules rules = ContestRules::Definition;
    bool builtin = false;
    // The exchange, received and sent (its zone, locator and whether there is one are read from
    // it into the fields below: Described).
    ContestDescription description = contests::kExchangeDefinition;

    // Exchange and log.
    bool exchange = true; // sent and received numbers (a DX pedition logs a note instead)
    SerialKind serial = SerialKind::None;
    bool serialPerBand = false;     // the serial counts each band on its own
    ZoneKind zone = ZoneKind::None; // the zone the received exchange holds
    bool zoneFromCqField = false;   // an edited QSO keeps the zone of its hidden field
    bool locator = false;           // the received exchange ends in a locator; its square is the multiplier
    bool dupeByBandOnly = false;    // a call is a dupe on its band whatever the mode
    bool band160Counts = true;      // QSOs on 160 m count for multipliers
    bool qtcs = false;              // QTC traffic (its table, menus, points, exports)
    bool waeList = false;           // the entities of the WAE list count
    bool europeanTurkey = false;    // TA1 counts apart from TA
    LogLayout logLayout = LogLayout::Scoring;

    // Bands and score.
    bool vhfBands = false;   // the VHF band table (and no HF formats: Cabrillo, QSL list, log search)
    bool scoreLine = true;   // the score line (else the statistics buttons)
    bool entityGrid = false; // the full multi check marks needed entities per band and mode
    bool sumView = false;    // the statistics have the "Sum" view
    bool statisticsFollowMode = false; // a mode change shows the mode's statistics view
    bool statesList = false;           // the multiplier overview lists states and provinces
    BandWatchRule bandWatch;

    // Menus.
    bool multiOverview = false; // "Multis..." (WindowMulti) without a definition's multipliers
    const char *multiOverviewCaption = "Multis...";
    bool fullMultiCheck = true; // "Full Multi Check" (LogFullMultiCheck)
    bool bestTimes = true;      // "Best Times" (WindowBestTimes)

    // Main window.
    EntryLine entryLine = EntryLine::Standard;
    bool idTimer = false;       // the time since the own identification in CW
    int startBand = 5;          // band index selected when the log opens
    bool splitAfterQsy = false; // a typed QSY sets split again
    OwnInfo ownInfo = OwnInfo::Definition;
    const char *ownNumCaption = ""; // OwnInfo::Num and FieldDay: the caption of the own exchange
    // What a screen reader calls the received and the sent exchange field.
    const char *rxName = "Exchange received";
    const char *txName = "Exchange sent";
    MainLayout layout;
    ExchangeFields exchangeFields;
    ExchangeFields serialExchangeFields; // SerialKind::OutsideDL and WithAutoInc when the serial is sent
    RecentColumns recent;

    // Full-log window and edits.
    const char *fullLogColumns = ""; // "heading;width;alignment" joined by "|"; %1 the QTC column
    const char *fullLogMask = "";    // both exchange fields
    FullLogSort fullLogSort = FullLogSort::Multi;
    const char *editMask = ">&&&&&&&&&&&&"; // the edit window's exchange fields

    // New Log asks for the own locator (false: it may stay empty, the contest scoring no distance).
    bool ownLocator = true;

    // Exports.
    NameList cabrilloNames;
    CabrilloChoice cabrilloChoice = CabrilloChoice::None;
    CabrilloExchange cabrilloExchange = CabrilloExchange::Left;
    // The Cabrillo lines write the report before each exchange (false: call and exchange alone).
    bool cabrilloReport = true;
    // The Cabrillo modes are CW, PH, FM and RY, every other mode DG (false: each mode its own).
    bool cabrilloFewModes = false;
    StfExport stf;
    TextExport text;

    // The exchange fields as the log opens for the own station (German or not, auto increment).
    constexpr const ExchangeFields &Exchange(bool dl, bool autoInc) const {
        return SentSerial(dl, autoInc) && serial != SerialKind::Always ? serialExchangeFields
                                                                       : exchangeFields;
    }
    // The sent exchange is a serial counted on from the log.
    constexpr bool SentSerial(bool dl, bool autoInc) const {
        switch (serial) {
        case SerialKind::Always:
            return true;
        case SerialKind::OutsideDL:
            return !dl;
        case SerialKind::WithAutoInc:
            return autoInc;
        case SerialKind::None:
            break;
        }
        return false;
    }
    // The sent number counts on from QSO to QSO: a serial, or any own number with the "auto
    // increment" check mark.
    constexpr bool SentCountsOn(bool dl, bool autoInc) const { return SentSerial(dl, autoInc) || autoInc; }
    // The sent exchange is the serial the "auto increment" check mark turns on.
    constexpr bool SentSerialByMark(bool autoInc) const {
        return serial == SerialKind::WithAutoInc && SentSerial(false, autoInc);
    }
    // An exchange of digits may be a serial: the contest sends one for some own station, or it
    // is a definition file's, whose exchange may be one.
    constexpr bool ExchangeMayBeSerial() const { return serial != SerialKind::None || !builtin; }
    // The multiplier overview fits the contest.
    constexpr bool MultiOverview(bool pluginContest, int pluginNumberOfMultis) const {
        return multiOverview || (pluginContest && pluginNumberOfMultis > 0);
    }
    // The own-station fields with the own exchange's caption of this record.
    constexpr OwnFieldSet OwnStation() const {
        OwnFieldSet fields = OwnFields(ownInfo);
        for (OwnField &f : fields)
            if (f.used && !f.caption)
                f.caption = ownNumCaption;
        return fields;
    }
};

// The record with the facts its exchange gives: the zone its received exchange holds, whether it
// ends in a locator, whether there is an exchange at all.
constexpr ContestType Described(ContestType t) {
    const ContestDescription &d = t.description;
    bool cq = false, itu = false, locator = false;
    for (int c = 0; c < d.cases; ++c) {
        const ExchangeForm &f = d.received[static_cast<std::size_t>(c)].form;
        for (int w = 0; w < f.count; ++w) {
            cq = cq || f.Word(w).kind == WordKind::CqZone;
            itu = itu || f.Word(w).kind == WordKind::ItuZone;
            locator = locator || f.Word(w).kind == WordKind::Locator;
        }
    }
    t.zone = cq ? ZoneKind::CQ : itu ? ZoneKind::ITU : ZoneKind::None;
    t.locator = locator;
    t.exchange = d.sent != SentForm::None;
    return t;
}

namespace contests {

constexpr const char *kHeadingA =
    "ID#YYYY-MM-DD HH:MM:SS#Call#Band#Mode#TX#RX#VFO B#VFO A#double#DXCC#CQ#Cnt#TRCVR#Op";
constexpr const char *kHeadingB =
    "ID#YYYY-MM-DD HH:MM:SS#Call#Band#Mode#TX#Num#RX#Num#Pts#DX#CQ#VFO B#VFO A#double#DXCC#CQ#Cnt#TRCVR#Op";
constexpr const char *kHeadingC =
    "ID#YYYY-MM-DD HH:MM:SS#Call#Band#Mode#TX#Num#RX#Num#Pts#M1#M2#VFO B#VFO A#double#DXCC#CQ#Cnt#TRCVR#Op";
constexpr const char *kHeadingD =
    "ID#YYYY-MM-DD HH:MM:SS#Call#Band#Mode#TX#Num#RX#Num#Pts#Multi#M2#VFO B#VFO "
    "A#double#DXCC#CQ#Cnt#TRCVR#Op";
constexpr const char *kHeadingE =
    "ID#YYYY-MM-DD HH:MM:SS#Call#Band#Mode#TX#Num#RX#Num#Pts#Multi#M2#QTC#VFO B#VFO "
    "A#double#DXCC#CQ#Cnt#TRCVR#Op";
constexpr const char *kHeadingF =
    "ID#YYYY-MM-DD HH:MM:SS#Call#Band#Mode#TX#Num#RX#Num#Pts#Grid#M2#VFO B#VFO A#double#DXCC#CQ#Cnt#TRCVR#Op";

constexpr int kL = 1, kC = 2, kR = 3;
constexpr ListAlign kAlignsA[] = {{3, kR, 0}, {5, kR, 0}, {6, kR, 0}, {4, kC, 0}, {9, kC, 0}, {12, kC, 0}};
// Right 3 (offset -3), 5 to 8; centre 9 to 11.
constexpr ListAlign kAlignsB[] = {{3, kR, -3}, {5, kR, 0}, {6, kR, 0},  {7, kR, 0},
                                  {8, kR, 0},  {9, kC, 0}, {10, kC, 0}, {11, kC, 0}};
// The same, and Mode centred.
constexpr ListAlign kAlignsC[] = {{3, kR, -3}, {5, kR, 0},  {6, kR, 0},  {7, kR, 0}, {8, kR, 0},
                                  {9, kC, 0},  {10, kC, 0}, {11, kC, 0}, {4, kC, 0}};
// The same, and column 14 centred.
constexpr ListAlign kAlignsUnsupported[] = {{3, kR, -3}, {5, kR, 0},  {6, kR, 0},  {7, kR, 0}, {8, kR, 0},
                                            {9, kC, 0},  {10, kC, 0}, {11, kC, 0}, {4, kC, 0}, {14, kC, 0}};
constexpr ListAlign kAlignsVhf[] = {{3, kR, -3}, {5, kR, 0}, {6, kR, 0},  {7, kR, 0}, {9, kR, 0},
                                    {8, kL, 0},  {4, kC, 0}, {10, kC, 0}, {11, kC, 0}};
template <std::size_t N>
constexpr MainLists Lists(int count, const char *headings, const char *widths, const ListAlign (&aligns)[N]) {
    return {count, headings, widths, aligns, N};
}

// Columns as "heading;width;alignment" joined by "|"; alignment L, C, R or - (unset).
constexpr const char *kFullDXpedition =
    "ID;1.8*;R|YYYY-MM-DD HH:MM:SS;5.2*;C|Call;3.67*;L|Band;1.5805*;R|Mode;1.677*;C|TX;1.13*;R|"
    "RX;1.13*;R|VFO B;2.48*;R|VFO A;2.48*;R|double;1.935*;C|DXCC;1.61*;C|CQ;1*;R|Cnt;1.3*;C|"
    "TRCVR;2.5*;L|Op;2.5*;-";
constexpr const char *kFullWWDX =
    "ID;3*;R|YYYY-MM-DD HH:MM:SS;8.7*;C|Call;5*;L|Band;2.5*;R|Mode;2.5*;C|TX;2*;R|#;2*;R|RX;2*;R|"
    "#;2*;R|Pt;1.5*;C|DX;2.7*;C|CQ;2.1*;C|VFO B;4.5*;L|VFO A;4.5*;C|double;4.1*;-|DXCC;2.7*;C|"
    "CQ;2.1*;R|Cnt;2*;C|TRCVR;3*;-|Op;3*;-";
constexpr const char *kFullFieldDay =
    "ID;3*;R|YYYY-MM-DD HH:MM:SS;8.7*;C|Call;5*;L|Band;2.5*;R|Mode;2.5*;C|TX;2*;R|#;3*;L|RX;2*;R|"
    "#;3*;L|Pt;1.5*;C|M1;0*;-|M2;0*;-|VFO B;4.5*;L|VFO A;4.5*;R|double;4.1*;C|DXCC;2.7*;C|"
    "CQ;2.1*;R|Cnt;2*;C|TRCVR;3*;-|Op;3*;-";
constexpr const char *kFullMulti = // IARU, WPX, ARRL DX
    "ID;3*;R|YYYY-MM-DD HH:MM:SS;8.7*;C|Call;5*;L|Band;2.5*;R|Mode;2.5*;C|TX;2*;R|#;2*;R|RX;2*;R|"
    "#;2*;R|Pt;1.5*;C|Multi;2.7*;C|M2;0*;C|VFO B;4.5*;L|VFO A;4.5*;R|double;4.1*;C|DXCC;2.7*;C|"
    "CQ;2.1*;R|Cnt;2*;C|TRCVR;3*;-|Op;3*;-";
constexpr const char *kFullWAG =
    "ID;2.5*;R|YYYY-MM-DD HH:MM:SS;8*;C|Call;5*;L|Band;2.5*;R|Mode;2.5*;C|TX;2*;R|#;2*;R|RX;2*;R|"
    "#;2*;R|Pt;1.5*;C|Multi;2.7*;C|M2;0*;C|VFO B;4.5*;L|VFO A;4.5*;R|double;4.1*;C|DXCC;2.7*;C|"
    "CQ;2.1*;R|Cnt;2*;C|TRCVR;3*;-|Op;3*;-";
constexpr const char *kFullWAEDC = // %1: the QTC column's width
    "ID;1.5*;R|YYYY-MM-DD HH:MM:SS;6.5*;C|Call;4*;L|Band;2*;R|Mode;2.5*;C|TX;1.7*;R|#;1.7*;R|"
    "RX;1.7*;R|#;1.7*;R|Pts;1.5*;C|Multi;2*;C|M2;0*;C|QTC;%1;C|VFO B;3.5*;L|VFO A;3.5*;R|"
    "double;2.5*;C|DXCC;2.3*;C|CQ;1.7*;R|Cnt;1.7*;C|TRCVR;2*;-|Op;2*;-";
constexpr const char *kFullUnsupported =
    "ID;3*;R|YYYY-MM-DD HH:MM:SS;8.7*;C|Call;5*;L|Band;2.5*;R|Mode;2.5*;C|TX;2*;R|#;2*;R|RX;2*;R|"
    "#;2*;R|Pt;1.5*;C|M1;2.7*;C|M2;2.1*;C|VFO B;4.5*;L|VFO A;4.5*;C|double;4.1*;-|DXCC;2.7*;C|"
    "CQ;2.1*;R|Cnt;2*;C|TRCVR;3*;-|Op;3*;-";
constexpr const char *kFullVHF =
    "ID;1.7*;R|YYYY-MM-DD HH:MM:SS;8*;C|Call;4*;L|Band;2.5*;R|Mode;2.5*;C|TX;2*;R|TX Num;4.4*;C|"
    "RX;2*;R|RX Num;4.4*;L|Points;2.8*;R|Grid;2.7*;C|M2;0*;C|VFO B;4.5*;L|VFO A;4.5*;R|"
    "double;3.5*;C|DXCC;2.7*;C|CQ;2.1*;R|Cnt;2*;C|TRCVR;3*;-|Op;3*;-";
constexpr const char *kFullDefinition =
    "ID;3*;R|YYYY-MM-DD HH:MM:SS;8.7*;C|Call;5*;L|Band;2.5*;R|Mode;2.5*;C|TX;2*;R|#;2*;R|RX;2*;R|"
    "#;2*;R|Pt;1.5*;C|M1;2.7*;C|M2;2.1*;C|VFO B;4.5*;L|VFO A;4.5*;C|double;4.1*;-|DXCC;2.7*;C|"
    "CQ;2.1*;R|Cnt;2*;C|TRCVR;3*;-|Op;3*;-|Note;0;-|Prefix;0;-";

constexpr const char *kCabDXpedition[] = {"DXPEDITION"};
constexpr const char *kCabWWDX[] = {"CQ-WW-CW", "CQ-WW-RTTY", "CQ-WW-SSB"};
constexpr const char *kCabFieldDay[] = {"ARRL-FD"};
constexpr const char *kCabIARU[] = {"IARU-HF"};
constexpr const char *kCabWAG[] = {"DARC-WAG"};
constexpr const char *kCabWAEDC[] = {"DARC-WAEDC-CW", "DARC-WAEDC-RTTY", "DARC-WAEDC-SSB"};
constexpr const char *kCabWPX[] = {"CQ-WPX-CW", "CQ-WPX-RTTY", "CQ-WPX-SSB"};
constexpr const char *kCabARRLDX[] = {"ARRL-DX-CW", "ARRL-DX-SSB"};
constexpr const char *kCabUnsupported[] = {"Unknown"};

constexpr const char *kStfDXpedition[] = {"DXPDN"};
constexpr const char *kStfWAG[] = {"WAG Contest"};
constexpr const char *kStfWAEDC[] = {"WAE-CW", "WAE-RTTY", "WAE-SSB"};
constexpr const char *kStfVHF[] = {"DARC UKW-Winter-Fieldday",
                                   "DARC VHF-, UHF-, Mikrowellen-Wettbewerb",
                                   "DARC UKW-QRP-Wettbewerb",
                                   "DARC VHF-, UHF-, Mikrowellen-Wettbewerb",
                                   "DARC Mikrowellen-Wettbewerb",
                                   "DARC VHF-, UHF-, Mikrowellen-Wettbewerb",
                                   "DARC UKW-Sommer-Fieldday",
                                   "IARU-Region-1 VHF-Wettbewerb",
                                   "IARU-Region-1 UHF-, Mikrowellen-Wettbewerb",
                                   "IARU-Region-1 VHF-CW-Wettbewerb (Marconi)"};
constexpr const char *kStfCategoriesWAG[] = {"Single operator - allbands - CW  <=100W",
                                             "Single operator - allbands - CW >100W",
                                             "Single operator - allbands - CW + SSB  <=100W",
                                             "Single operator - allbands - CW + SSB  >100W ",
                                             "Single operator - allbands - CW + SSB - QRP (max. 5W)",
                                             "Multi operator - single transmitter"};
constexpr const char *kStfCategoriesWAEDC[] = {"Single Operator  High Power", "Single Operator  Low  Power",
                                               "Multi Operator", "Checklog"};
constexpr const char *kStfCategoriesVHF[] = {"Single Operator", "Multi Operator"};

constexpr const char *kChars4 = ">&&&&";
constexpr const char *kChars7 = ">&&&&&&&";
constexpr const char *kChars8 = ">&&&&&&&&";
constexpr const char *kChars11 = ">&&&&&&&&&&&";
// The entry line's received exchange where a report may be typed before it ("599 14"): room
// for the words, which Return reads apart; the contest's check refuses what they cannot be.
constexpr const char *kReceived = ">&&&&&&&&&&&&";

// Each row names only what differs from the defaults of ContestType (those of a contest
// from a definition file).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

inline constexpr ContestType kBuiltin[] = {
    Described(
        {.index = kDXpedition,
         .name = "DX zaz",
         .listName = "DX Zaz",
         .shortName = "DX Zaz",
         .rules = ContestRules::DXpedition,
         .builtin = true,
         .description = kExchangeDXpedition,
         .zoneFromCqField = true,
         .logLayout = LogLayout::Plain,
         .scoreLine = false,
         .entityGrid = true,
         .sumView = true,
         .statisticsFollowMode = true,
         .entryLine = EntryLine::Note,
         .idTimer = true,
         .splitAfterQsy = true,
         .ownInfo = OwnInfo::None,
         .rxName = "Note",
         .layout = {.lists = Lists(15, kHeadingA, "0,150,101,47,47,35,35,0,0,60,0,0,0,77,0", kAlignsA),
                    .statHeadings = {"DXCC", "CQ", "QSO", "Dupes", "Total"}},
         .exchangeFields = {.rxMask = "", .start = TxStart::Empty, .txVisible = false},
         .recent =
             {.numTX = -1, .rstRX = 6, .numRX = -1, .vfoA = 8, .doub = 9, .cq = 11, .station = 13, .op = 14},
         .fullLogColumns = kFullDXpedition,
         .fullLogSort = FullLogSort::Plain,
         .cabrilloNames = Names(kCabDXpedition),
         .cabrilloChoice = CabrilloChoice::First,
         .cabrilloExchange = CabrilloExchange::Blank,
         .stf = {.contests = Names(kStfDXpedition), .noCategory = true}}),
    Described({.index = kWWDX,
               .name = "WWDX",
               .listName = "WWDX",
               .shortName = "WWDX",
               .rules = ContestRules::WWDX,
               .builtin = true,
               .description = kExchangeWWDX,
               .waeList = true,
               .bandWatch = {.thisStation = false,
                             .referenceNonMultiplier = true,
                             .modeCounts = false,
                             .m2Marks = true,
                             .minutesUnit = true},
               .multiOverview = true,
               .ownInfo = OwnInfo::DxccZoneCnt,
               .rxName = "Zone received",
               .txName = "Zone sent",
               .layout = {.lists = Lists(20, kHeadingB, "0,140,109,47,0,0,35,0,35,30,40,40,0,0,0,0,0,0,76,0",
                                         kAlignsB),
                          .statHeadings = {"DXCC", "CQ", "QSOs", "Dupes", "Total"}},
               // The own zone, and in RTTY from the USA or Canada the state or province after it.
               .exchangeFields = {kReceived, kChars7, TxStart::MyNum, 1, true},
               .fullLogColumns = kFullWWDX,
               .fullLogMask = kChars7,
               .editMask = kChars7,
               .cabrilloNames = Names(kCabWWDX),
               .cabrilloChoice = CabrilloChoice::ByMode,
               .text = {.numWidth = 5}}),
    Described({.index = kFieldDay,
               .name = "ARRL Field Day",
               .listName = "ARRL Field Day",
               .shortName = "ARRL Field Day",
               .rules = ContestRules::FieldDay,
               .builtin = true,
               .description = kExchangeFieldDay,
               .zoneFromCqField = true,
               .bandWatch = {.modeCounts = false, .minutesUnit = true, .wholeMinutesFirst = true},
               .fullMultiCheck = false,
               .ownInfo = OwnInfo::FieldDay,
               .ownNumCaption = "Class, Section:",
               .rxName = "Class and section received",
               .txName = "Class and section sent",
               .layout = {.lists = Lists(20, kHeadingC, "0,140,101,47,40,0,0,0,48,30,0,0,0,0,0,0,0,0,68,0",
                                         kAlignsC),
                          .statHeadings = {"CW", "RTTY", "SSB", "Dupes", "Total"},
                          .fullMultiCheckOff = true},
               .exchangeFields = {kReceived, ">&&&&&&&&&", TxStart::MyNum, 1, true},
               .fullLogColumns = kFullFieldDay,
               .fullLogMask = kChars7,
               .fullLogSort = FullLogSort::Plain,
               .editMask = kChars7,
               .ownLocator = false,
               .cabrilloNames = Names(kCabFieldDay),
               .cabrilloChoice = CabrilloChoice::First,
               .cabrilloExchange = CabrilloExchange::Right,
               .cabrilloReport = false,
               .cabrilloFewModes = true,
               .text = {.numWidth = 5, .m1 = false, .m2 = false}}),
    Described({.index = kIARU,
               .name = "IARU Championship",
               .listName = "IARU Championship",
               .shortName = "IARU Championship",
               .rules = ContestRules::IARU,
               .builtin = true,
               .description = kExchangeIARU,
               .bandWatch = {.thisStation = false, .minutesUnit = true, .wholeMinutesFirst = true},
               .multiOverview = true,
               .ownInfo = OwnInfo::NumItuCnt,
               .rxName = "Zone or society received",
               .txName = "Zone or society sent",
               .layout = {.lists = Lists(20, kHeadingD, "0,140,123,47,40,0,0,0,48,30,48,0,0,0,0,0,0,0,77,0",
                                         kAlignsC),
                          .statHeadings = {"Multis", "CW", "SSB", "Dupes", "Total"}},
               .exchangeFields = {kReceived, nullptr, TxStart::MyNum, 1, true},
               .fullLogColumns = kFullMulti,
               .fullLogMask = kChars7,
               .editMask = kChars7,
               .cabrilloNames = Names(kCabIARU),
               .cabrilloChoice = CabrilloChoice::First,
               .text = {.numWidth = 5, .m2 = false}}),
    Described({.index = kWAG,
               .name = "Work All Germany",
               .listName = "Work All Germany",
               .shortName = "Work All Germany",
               .rules = ContestRules::WAG,
               .builtin = true,
               .description = kExchangeWAG,
               .serial = SerialKind::OutsideDL,
               .band160Counts = false,
               .waeList = true,
               .europeanTurkey = true,
               .bandWatch = {.thisStation = false,
                             .referenceNonMultiplier = true,
                             .modeCounts = false,
                             .minutesUnit = true},
               .multiOverview = true,
               .ownInfo = OwnInfo::WAG,
               .rxName = "DOK or number received",
               .txName = "DOK or number sent",
               .layout = {.lists = Lists(20, kHeadingD, "0,140,99,47,40,0,35,0,45,30,40,0,0,0,0,0,0,0,76,0",
                                         kAlignsC),
                          .statHeadings = {"Multi", "CW", "SSB", "Dupes", "Total"}},
               .exchangeFields = {kReceived, kChars7, TxStart::MyNum, 1, true},
               .serialExchangeFields = {kReceived, "9999", TxStart::NextSerial, 0, true},
               .fullLogColumns = kFullWAG,
               .fullLogMask = kChars7,
               .editMask = kChars7,
               .cabrilloNames = Names(kCabWAG),
               .cabrilloChoice = CabrilloChoice::First,
               .stf = {.contests = Names(kStfWAG), .categories = Names(kStfCategoriesWAG)},
               .text = {.numWidth = 6, .m2 = false}}),
    Described(
        {.index = kWAEDC,
         .name = "WAEDC",
         .listName = "WAEDC",
         .shortName = "WAEDC",
         .rules = ContestRules::WAEDC,
         .builtin = true,
         .description = kExchangeWAEDC,
         .serial = SerialKind::Always,
         .band160Counts = false,
         .qtcs = true,
         .waeList = true,
         .europeanTurkey = true,
         .logLayout = LogLayout::Qtc,
         .bandWatch =
             {.thisStation = false, .referenceNonMultiplier = true, .modeCounts = false, .minutesUnit = true},
         .multiOverview = true,
         .ownInfo = OwnInfo::Cnt,
         // The width list names 21 columns; the lists keep 20.
         .rxName = "Number received",
         .txName = "Number sent",
         .layout = {.lists =
                        Lists(20, kHeadingE, "0,140,119,47,0,0,40,0,40,40,50,0,0,0,0,0,0,0,0,76,0", kAlignsB),
                    .statHeadings = {"Multis", "QTCs", "QSOs", "Dupes", "Total"},
                    .statColumnEmptied = 2,
                    .statusHeight = 48,
                    .status2Visible = true,
                    .status2Emptied = true},
         .exchangeFields = {kReceived, "9999", TxStart::NextSerial, 0, true},
         .recent = {.vfoA = 14, .doub = 15, .cq = 17, .station = 19, .op = 20},
         .fullLogColumns = kFullWAEDC,
         .fullLogMask = "9999",
         .editMask = "999",
         .cabrilloNames = Names(kCabWAEDC),
         .cabrilloChoice = CabrilloChoice::ByMode,
         .stf = {.contests = Names(kStfWAEDC), .categories = Names(kStfCategoriesWAEDC), .byMode = true},
         .text = {.numWidth = 6, .m2 = false}}),
    Described({.index = kWPX,
               .name = "WPX",
               .listName = "WPX",
               .shortName = "WPX",
               .rules = ContestRules::WPX,
               .builtin = true,
               .description = kExchangeWPX,
               .serial = SerialKind::Always,
               .bandWatch = {.thisStation = false,
                             .referenceNonMultiplier = true,
                             .modeCounts = false,
                             .minutesUnit = true},
               .multiOverview = true,
               .fullMultiCheck = false,
               .ownInfo = OwnInfo::DxccCnt,
               .rxName = "Number received",
               .txName = "Number sent",
               .layout = {.lists = Lists(20, kHeadingD, "0,140,119,47,0,0,40,0,40,40,50,0,0,0,0,0,0,0,76,0",
                                         kAlignsB),
                          .statHeadings = {"Multis", "QSOs", "Dupes", "Total", "Points"},
                          .statColumnEmptied = 1,
                          .fullMultiCheckOff = true,
                          .status2Emptied = true},
               .exchangeFields = {kReceived, "9999", TxStart::NextSerial, 0, true},
               .fullLogColumns = kFullMulti,
               .fullLogMask = ">9999",
               .editMask = "9999",
               .cabrilloNames = Names(kCabWPX),
               .cabrilloChoice = CabrilloChoice::ByMode,
               .text = {.numWidth = 5, .m2 = false}}),
    Described({.index = kARRLDXSide,
               .name = "ARRL DX DX-Side",
               .listName = "ARRL DX DX-Side",
               .shortName = "ARRL DX DX-Side",
               .rules = ContestRules::ARRLDXSide,
               .builtin = true,
               .description = kExchangeARRLDXSide,
               .statesList = true,
               .bandWatch = {.minutesUnit = true, .wholeMinutesFirst = true},
               .multiOverview = true,
               .ownInfo = OwnInfo::Num,
               .ownNumCaption = "Output:",
               .rxName = "State or province received",
               .txName = "Power sent",
               .layout = {.lists = Lists(20, kHeadingD, "0,140,119,47,0,0,40,0,40,40,50,0,0,0,0,0,0,0,76,0",
                                         kAlignsB),
                          .statHeadings = {"States", "Prov.", "QSOs", "Dupes", "Total"},
                          .status2Emptied = true},
               .exchangeFields = {kReceived, kChars4, TxStart::MyNum, 0, true},
               .fullLogColumns = kFullMulti,
               .fullLogMask = kChars4,
               .editMask = kChars4,
               .cabrilloNames = Names(kCabARRLDX),
               .cabrilloChoice = CabrilloChoice::CwOrPhone,
               .text = {.numWidth = 5, .m2 = false}}),
    Described({.index = kARRLWVESide,
               .name = "ARRL DX W/VE-Side",
               .listName = "ARRL DX W/VE-Side",
               .shortName = "ARRL W/VE-Side",
               .rules = ContestRules::ARRLWVESide,
               .builtin = true,
               .description = kExchangeARRLWVESide,
               .bandWatch = {.minutesUnit = true, .wholeMinutesFirst = true},
               .multiOverview = true,
               .ownInfo = OwnInfo::Num,
               .ownNumCaption = "State:",
               .rxName = "Power received",
               .txName = "State or province sent",
               .layout = {.lists = Lists(20, kHeadingD, "0,140,119,47,0,0,40,0,40,40,50,0,0,0,0,0,0,0,76,0",
                                         kAlignsB),
                          .statHeadings = {"DXCC", " ", "QSOs", "Double", "Total"},
                          .statColumnEmptied = 2,
                          .status2Emptied = true},
               .exchangeFields = {kReceived, kChars4, TxStart::MyNum, 1, true},
               .fullLogColumns = kFullMulti,
               .fullLogMask = kChars4,
               .editMask = kChars4,
               .cabrilloNames = Names(kCabARRLDX),
               .cabrilloChoice = CabrilloChoice::CwOrPhone,
               .text = {.numWidth = 5, .m2 = false}}),
    Described({.index = kUnsupported,
               .name = "Unknown Contest",
               .listName = "Unsupported",
               .shortName = "Unsupported",
               .rules = ContestRules::Unsupported,
               .builtin = true,
               .description = kExchangeUnsupported,
               .serial = SerialKind::WithAutoInc,
               .scoreLine = false,
               .fullMultiCheck = false,
               .ownInfo = OwnInfo::AutoInc,
               .layout = {.lists = Lists(20, kHeadingB, "0,140,99,47,40,0,45,0,45,0,0,0,0,0,60,0,0,0,70,0",
                                         kAlignsUnsupported),
                          .statHeadings = {"DXCC", "CQ", "QSOs", "Dupes", "Total"}},
               .exchangeFields = {kReceived, kChars8, TxStart::LastListRow, 0, true},
               .serialExchangeFields = {kReceived, "9999", TxStart::NextSerial, 0, true},
               .fullLogColumns = kFullUnsupported,
               .fullLogMask = kChars8,
               .editMask = kChars8,
               .cabrilloNames = Names(kCabUnsupported),
               .cabrilloChoice = CabrilloChoice::First,
               .text = {.numWidth = 5}}),
    Described({.index = kVHF,
               .name = "IARU Region 1 VHF",
               .listName = "IARU Region 1 VHF",
               .shortName = "IARU Region 1 VHF",
               .rules = ContestRules::VHF,
               .builtin = true,
               .description = kExchangeVHF,
               .serial = SerialKind::Always,
               .serialPerBand = true,
               .dupeByBandOnly = true,
               .vhfBands = true,
               .multiOverview = true,
               .multiOverviewCaption = "Grids...",
               .fullMultiCheck = false,
               .bestTimes = false,
               .entryLine = EntryLine::TwoRows,
               .startBand = 1,
               .ownInfo = OwnInfo::Locator,
               .rxName = "Number received",
               .txName = "Number sent",
               .layout = {.lists = Lists(20, kHeadingF, "0,140,91,47,40,0,0,0,80,40,40,0,0,0,0,0,0,0,76,0",
                                         kAlignsVhf),
                          .statHeadings = {"Points", "Grids", "ODX", "Dupes", "Total"},
                          // The band words of the VHF bands ("1.25cm:") need a little more than one share.
                          .statWidths = "1.3*,1.5*,1*,1*,1*,1*"},
               // The received serial field holds words (a report before the serial, the locator after it).
               .exchangeFields = {kReceived, "9999", TxStart::NextSerial, 0, true},
               .fullLogColumns = kFullVHF,
               .fullLogMask = kChars11,
               .fullLogSort = FullLogSort::GridsPoints,
               .editMask = kChars11,
               .stf = {.contests = Names(kStfVHF), .categories = Names(kStfCategoriesVHF), .choice = 7},
               .text = {.numWidth = 12, .pointsWidth = 5, .m1 = false, .m2 = false}}),
};

// Every contest from a definition file; also what any index outside 0..10 reads.
inline constexpr ContestType kDefinition = Described({.fullLogColumns = kFullDefinition});

#pragma GCC diagnostic pop

} // namespace contests

constexpr int kBuiltinContestCount = 11;

// The record of a contest index: 0..10 a built-in contest, any other a contest from a
// definition file.
constexpr const ContestType &ContestCaps(int contestIdx) {
    if (contestIdx >= 0 && contestIdx < kBuiltinContestCount)
        return contests::kBuiltin[contestIdx];
    return contests::kDefinition;
}

// A contest number a log may store: 0..10 or 99.
constexpr bool KnownContestNumber(int n) {
    return (n >= 0 && n < kBuiltinContestCount) || n == kDefinitionFile;
}

// The number a log stores for a contest from a definition file.
constexpr bool DefinitionFileNumber(int n) {
    return n == kDefinitionFile;
}

} // namespace tarvik
