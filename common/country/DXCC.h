#pragma once
// Module DXCC: the in-memory country tables and their loading, call-sign to
// country resolution, band/mode/continent codes with the band-edge table, and
// the call-area zone and locator rules.
//
// Tables are 1-based like the country database's row numbers: rows live in
// slots 1..count, slot 0 is an unused empty record. They are filled by
// DXCCInit() (or LoadTables()) and indexed in memory for fast look-ups; code
// that fills the vectors itself must call RebuildIndex() afterwards.
// Tables and look-ups belong to the main thread; the band/mode conversions keep
// no state and may be called from any thread.

#include "common/country/PrefixTable.h"
#include "common/country/Records.h"
#include "framework/core/Date.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <array>
#include <utility>
#include <vector>

namespace DXCC {

// ---- tables ---------------------------------------------------------------
extern PrefixTable Prefix; // WAE prefixes first (when loaded), then DXCC
extern qint32 prefixcount;
extern PrefixTable FullCall; // exceptions by whole call; Pre = call
extern qint32 FullCallCount;
extern std::vector<Country> DXEntry; // WAE entities first (when loaded), then DXCC
extern qint32 dxcount;
extern bool DXCCBaseValid; // the last load opened DXCC.rsd

// ---- program rules -------------------------------------------------------------
// The country editor loads and resolves with rules of its own that differ from the
// logger's in a few details. Logger (the default): tables in file order, WAE list for
// the contests that ask for it, the logger's resolution. Editor: DXCC.rsd alone with
// the prefix table sorted by prefix; resolution with the editor's portable marks, no
// special rules for a digit suffix, the Russian area rule only from the "UA" entity,
// a second prefix search on 1978-01-01 for contacts of 1978 and earlier; unknown
// ADIF numbers give the entity "##". A program sets its rules once at start.
enum class Rules { Logger, Editor };
void SetRules(Rules rules);
Rules CurrentRules();

// ---- loading ----------------------------------------------------------------
// What a load met. `messages` holds the operator texts in the order they arose
// ("Can't open WAE Data File!", "Can't open DXCC Data File!", and "Can't read all of the
// DXCC Data File!" with the damaged tables named when a table breaks off: its rows up to
// the damage are used); the caller shows each in a modal message box. `details` holds the
// database error texts.
// A file that cannot serve (empty, not a database, cut short, a link to nothing, without its
// dxcc or prefix table) is not read; one damaged in a table is read up to the damage. Either is
// listed in `unusable` with the reason (CountryDb::UsableProblem, DamagedProblem), not in
// `messages`: the caller names it and may offer the shipped database in its place
// (CountryDb::UnusableQuestion). Only a missing file is a message.
struct UnusableFile {
    QString path;
    QString problem;
};
struct LoadReport {
    QStringList messages;
    QStringList details;
    std::vector<UnusableFile> unusable;
    bool waeRead = false;  // WAE.rsd was opened and read
    bool dxccRead = false; // DXCC.rsd was opened and read (== DXCCBaseValid)
    bool complete = true;  // false when a table of a file could not be read to its end
    bool ok() const { return messages.isEmpty() && unusable.empty(); }
};

// Reloads all three tables: WAE.rsd first when the contest asks for the WAE
// list (contest 1, 4, 5 or Plugin.UseWAE), then DXCC.rsd; file paths and the
// contest come from CountryEnv::Env(). Never throws; a missing file is reported.
LoadReport DXCCInit();

// Same load from explicit files; an empty waePath reads no WAE list.
LoadReport LoadTables(const QString &dxccPath, const QString &waePath = QString());

// Empties the tables (DXCCBaseValid false).
void ClearTables();
// Rebuilds the in-memory indexes after the vectors were filled by hand.
void RebuildIndex();

// ---- look-ups (date: "YYYY-MM-DD", longer date-time texts are cut to it) ---
Country GetDXCC(const QString &call, const QString &sqlDate);
Country GetDXCC(const QString &call, const QDate &date);
Country GetDXCC(const QString &call, const QDateTime &dateTime);
Country GetDXCC(const QString &call, const fw::Date &date); // uses date.SQLDate()
// Same; under the editor's rules `missingEntity` receives the key that the prefix or
// full-call table named but the entity table lacks (empty when none), so that the
// caller can tell the operator. The result is then the unknown one.
Country GetDXCC(const QString &call, const QString &sqlDate, QString *missingEntity);
// Zone overrides read from the `area` rows of DXCC.rsd labelled "=CALL" (one call) or
// "PREFIX*" (the calls placed by that prefix row), per entity key; other area rows are
// sub-areas. The first row of a label and entity counts.
struct ZoneOverride {
    qint32 zone = 0;
    qint32 itu = 0;
};
bool IsZoneOverrideLabel(const QString &areaLabel);
bool CallZones(const QString &call, const QString &dxcc, ZoneOverride *out);
bool PrefixZones(const QString &prefix, const QString &dxcc, ZoneOverride *out);
QString SearchForFullCall(const QString &call, const QString &sqlDate);
QString SearchForPrefix(const QString &prefix, const QString &sqlDate);
Country SearchForDXCC(const QString &key); // all-empty Country when unknown
qint32 GetAdifNumber(const QString &key);  // 0 when unknown
// The entity of an ADIF number: DXCC, Zone, Cnt, ITU only (editor: "##" unknown). A number
// that several entities of the tables share (Sicily, African Italy and Italy in the WAE list)
// names none of them.
Country ADIFtoCountry(qint32 adif);
QString AdifToDXCC(qint32 adif); // entity key of an ADIF number, "##" when unknown or shared
// The unknown result: DXCC "??", Cnt "??", Cntry "Unknown DXCC".
Country UnknownCountry();

// ---- portable calls ---------------------------------------------------------
// An operating mark after a call: P, M, MM, AM, QRP, QRPP, A, B, LH (any letter case).
bool IsOperatingMark(const QString &part);
// A call with two or more "/" brought to at most one: marks after the first part and empty
// parts are dropped; of three or more parts that remain, the home call (the longest part)
// keeps a designator before it (the first other part that is no number) or else the first
// number after it. HB9BE/P/P -> HB9BE, NH6HE/NQ7/M -> NH6HE/NQ7, W9FFA/4/8 -> W9FFA/4,
// EA8/DL1ABC/3 -> EA8/DL1ABC. A call with one "/" or none comes back unchanged.
QString WithOneSlash(const QString &call);
// The call without its last part when that part is an operating mark (AL7V/P -> AL7V);
// empty when it ends in none.
QString WithoutLastMark(const QString &call);

// ---- bands, modes, continents --------------------------------------------
// Band-edge tables in kHz: [band 1..10 (160m..6m)][1 lower edge, 2 CW end,
// 3 digital end, 4 upper edge]; row 0 and column 0 unused.
using QrgTable = std::array<std::array<double, 5>, 11>;
// The built-in band edges, the one default table of the suite: the edges in
// force start with it, start-up takes it for every edge the preferences lack,
// and the settings window's Frequencies page shows it.
const QrgTable &DefaultQrgTable();
extern QrgTable qrg;                     // the edges in force; starts with the built-in ones
double DefaultQrg(int band, int column); // built-in default, 0 outside 1..10 x 1..4
void ResetQrgToDefaults();

qint32 mBandtox(const QString &band);              // 1..10 of the table in force, 0 unknown
qint32 BandIndexOf(const QString &band, bool vhf); // 1..10 of the HF or the VHF table, 0 unknown
QString XtoMband(qint32 band);                     // "" outside 1..10
qint32 Modetox(const QString &mode);               // 1 CW, 2 RTTY, 3 SSB, 4 BPSK, 5 FM, 6 HELL, -1
QString XtoMode(qint32 mode);                      // "" outside 1..6
qint32 QRGtoxBand(double kHz);                     // -1 outside every band
qint32 QRGtoxMode(double kHz);                     // 1 CW, 2 digital, 3 phone, -1 (always in VHF)
// The range of VHF band 1..10 (2 m ... 4 mm) in kHz, as QRGtoxBand takes it in a VHF contest;
// {0, 0} outside 1..10.
std::pair<double, double> VhfRangeKHz(qint32 band);
QString mBand2CabrilloQRG(const QString &kHzText, const QString &band);
QString Mode2CabrilloMode(const QString &mode);
qint32 ContToX(const QString &cont); // 1 Eu .. 7 An, 0 unknown
QString xToCont(qint32 idx);         // "" outside 1..7

// ---- call areas -------------------------------------------------------------
qint32 GetNumber(const QString &call);       // call-area digit 0..9
QString GetFirstSuffix(const QString &call); // one character or ""
qint32 GetWCQ(const QString &call);
qint32 GetWITU(const QString &call);
QString GetWLocator(const QString &call);
qint32 GetVECQ(const QString &call);
qint32 GetVEITU(const QString &call);
QString GetVELocator(const QString &call);
qint32 GetVKCQ(const QString &call);
qint32 GetVKITU(const QString &call);
qint32 GetUA9CQ(const QString &call);
qint32 GetUA9ITU(const QString &call);
QString GetUA9Locator(qint32 itu);
qint32 GetUAITU(const QString &call);
QString GetUALocator(qint32 itu);

} // namespace DXCC
