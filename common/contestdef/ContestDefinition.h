// The contest-definition file: one plain struct that holds everything a
// definition file carries, with its reader and writer.
//
//     contestdef::ReadResult r = contestdef::ReadDefinition(path);
//     if (!r.ok())
//         ...; // r.status tells why, r.detail has the storage's text
//     const contestdef::ContestDefinition &def = r.definition;
//     if (def.AllowedBand[3]) ...
//
//     contestdef::WriteResult w = contestdef::SaveDefinition(def, path);
//
// Members are named after the keys of the file. Indexed key families are
// arrays indexed by the key's number (`Points[8]` is `Points_8`); element 0 and
// the bands 4, 6 and 8 exist but are never read or written. A default-made
// struct holds the values a definition without any keys reads as.
#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include <array>
#include <optional>

class plistDict;

namespace contestdef {

// Value of `Application` that marks a definition file (compared ignoring case).
inline const QString kApplication = QStringLiteral("Ruleforge-Plugin");

// Band indexes the editor offers: 160, 80, 40, 20, 15, 10 and 6 m.
inline constexpr int kBands[] = {1, 2, 3, 5, 7, 9, 10};
inline constexpr int kContinents = 7;    // AllowedCont_, DiffConts_: 1 Eu ... 7 An
inline constexpr int kPoints = 63;       // Points_1 .. Points_63
inline constexpr int kDiffPoints = 21;   // DiffPoints_1 .. DiffPoints_21
inline constexpr int kCabrilloParts = 8; // CabrilloPosition_, CabrilloDummy_

// One entry of a multiplier list (an element of MultiList / MultiList2).
struct MultiEntry {
    QString Short;
    QString Long;
    bool operator==(const MultiEntry &) const = default;
};

struct ContestDefinition {
    QString AppVersion; // "App-Version"
    QString Author = QStringLiteral("Unknown");
    QString PluginVersion;
    QString ContestName;
    int AllowedModes = 0;
    int QSOsPerModeOrBand = 0;
    std::array<bool, 11> AllowedBand{false, true, true, true, false, true, false, true, false, true, true};
    int AllowedQSOs = 0;
    std::array<bool, 8> AllowedCont{false, true, true, true, true, true, true, true};
    QString AllowedDXCCs;
    int TXNumber = 0;
    bool TXNumbersOnly = false;
    bool SeparateNums = false;
    int RXNumber = 0;
    bool RXNumbersOnly = false;
    int Multi_1 = 0;
    int Multi_2 = 0;
    bool StateAsM1 = false;
    bool StateAsM2 = false;
    bool CntSupermulti = false;
    bool UseCallAreas = false;
    bool DXCCasMulti1 = false;
    bool DXCCasMulti2 = false;
    QString CallAreasToUse;
    QString DXCCsForM1;
    QString DXCCsForM2;
    int WhichPartIsState = 0;
    QString TxNumberName;
    QString RxNumberName;
    int WhichPartIsMulti = 0;
    bool DXextraMultiStates = false;
    bool DXextraMultiArea = false;
    std::array<int, 11> BandMulti{};
    bool UseWAEList = false;
    bool MultiPerMode = false;
    bool MultiPerBand = false;
    bool OwnDXCCallowedM1 = true;
    bool OwnDXCCallowedM2 = true;
    int PointRules = 0;
    std::array<int, kPoints + 1> Points{};
    bool ValidIfNoRxNum = false;
    bool AddMultiForSum = false;
    bool DoubleQValid = false;
    int UseDiffPoints = 0;
    int DiffPointsRules = 0;
    std::array<int, kDiffPoints + 1> DiffPoints{};
    std::array<bool, kContinents + 1> DiffConts{};
    QString DiffDXCCs;
    QString MultiTableName;
    QString MultiTableTwoName;
    bool MultiNotInListIsValid = false;
    bool Multi1UsesList1Only = false;
    QVector<MultiEntry> MultiList;
    QVector<MultiEntry> MultiList2;
    QStringList Category;
    QStringList CategoryOverlay;
    QStringList ContestCabrilloName;
    std::array<int, kCabrilloParts + 1> CabrilloPosition{};
    std::array<QString, kCabrilloParts + 1> CabrilloDummy{};
    QString ContestNote;

    // Column widths the logger keeps in the file; absent keys stay empty and
    // are not written.
    std::optional<QString> ListStatWidth;
    std::optional<QString> ListMainLogWidth;
    std::optional<QString> ListLogHistoryWidth;
    std::optional<QString> ListLogLogWidth;

    bool operator==(const ContestDefinition &) const = default;
};

// Calls the visitor once per key, in the order the file is written
// (`Application` excepted, which is not part of the model):
//   String(key, value)  one-line text       Text(key, value)     multi-line text
//   Integer(key, value)                     Boolean(key, value)
//   Strings(key, list)  array of strings    Entries(key, list)   array of {Short, Long}
//   Width(key, optional text)               a column width of the logger
// `Def` is ContestDefinition or const ContestDefinition.
template <class Def, class Visitor> void VisitKeys(Def &d, Visitor &&v) {
    auto key = [](const char *stem, int n) { return QString::fromLatin1(stem) + QString::number(n); };
    v.String(QStringLiteral("App-Version"), d.AppVersion);
    v.String(QStringLiteral("Author"), d.Author);
    v.String(QStringLiteral("PluginVersion"), d.PluginVersion);
    v.String(QStringLiteral("ContestName"), d.ContestName);
    v.Integer(QStringLiteral("AllowedModes"), d.AllowedModes);
    v.Integer(QStringLiteral("QSOsPerModeOrBand"), d.QSOsPerModeOrBand);
    for (int b : kBands)
        v.Boolean(key("AllowedBand_", b), d.AllowedBand[b]);
    v.Integer(QStringLiteral("AllowedQSOs"), d.AllowedQSOs);
    for (int k = 1; k <= kContinents; ++k)
        v.Boolean(key("AllowedCont_", k), d.AllowedCont[k]);
    v.Text(QStringLiteral("AllowedDXCCs"), d.AllowedDXCCs);
    v.Integer(QStringLiteral("TXNumber"), d.TXNumber);
    v.Boolean(QStringLiteral("TXNumbersOnly"), d.TXNumbersOnly);
    v.Boolean(QStringLiteral("SeparateNums"), d.SeparateNums);
    v.Integer(QStringLiteral("RXNumber"), d.RXNumber);
    v.Boolean(QStringLiteral("RXNumbersOnly"), d.RXNumbersOnly);
    v.Integer(QStringLiteral("Multi_1"), d.Multi_1);
    v.Integer(QStringLiteral("Multi_2"), d.Multi_2);
    v.Boolean(QStringLiteral("StateAsM1"), d.StateAsM1);
    v.Boolean(QStringLiteral("StateAsM2"), d.StateAsM2);
    v.Boolean(QStringLiteral("CntSupermulti"), d.CntSupermulti);
    v.Boolean(QStringLiteral("UseCallAreas"), d.UseCallAreas);
    v.Boolean(QStringLiteral("DXCCasMulti1"), d.DXCCasMulti1);
    v.Boolean(QStringLiteral("DXCCasMulti2"), d.DXCCasMulti2);
    v.Text(QStringLiteral("CallAreasToUse"), d.CallAreasToUse);
    v.Text(QStringLiteral("DXCCsForM1"), d.DXCCsForM1);
    v.Text(QStringLiteral("DXCCsForM2"), d.DXCCsForM2);
    v.Integer(QStringLiteral("WhichPartIsState"), d.WhichPartIsState);
    v.String(QStringLiteral("TxNumberName"), d.TxNumberName);
    v.String(QStringLiteral("RxNumberName"), d.RxNumberName);
    v.Integer(QStringLiteral("WhichPartIsMulti"), d.WhichPartIsMulti);
    v.Boolean(QStringLiteral("DXextraMultiStates"), d.DXextraMultiStates);
    v.Boolean(QStringLiteral("DXextraMultiArea"), d.DXextraMultiArea);
    for (int b : kBands)
        v.Integer(key("BandMulti_", b), d.BandMulti[b]);
    v.Boolean(QStringLiteral("UseWAEList"), d.UseWAEList);
    v.Boolean(QStringLiteral("MultiPerMode"), d.MultiPerMode);
    v.Boolean(QStringLiteral("MultiPerBand"), d.MultiPerBand);
    v.Boolean(QStringLiteral("OwnDXCCallowedM1"), d.OwnDXCCallowedM1);
    v.Boolean(QStringLiteral("OwnDXCCallowedM2"), d.OwnDXCCallowedM2);
    v.Integer(QStringLiteral("PointRules"), d.PointRules);
    for (int n = 1; n <= kPoints; ++n)
        v.Integer(key("Points_", n), d.Points[n]);
    v.Boolean(QStringLiteral("ValidIfNoRxNum"), d.ValidIfNoRxNum);
    v.Boolean(QStringLiteral("AddMultiForSum"), d.AddMultiForSum);
    v.Boolean(QStringLiteral("DoubleQValid"), d.DoubleQValid);
    v.Integer(QStringLiteral("UseDiffPoints"), d.UseDiffPoints);
    v.Integer(QStringLiteral("DiffPointsRules"), d.DiffPointsRules);
    for (int n = 1; n <= kDiffPoints; ++n)
        v.Integer(key("DiffPoints_", n), d.DiffPoints[n]);
    for (int k = 1; k <= kContinents; ++k)
        v.Boolean(key("DiffConts_", k), d.DiffConts[k]);
    v.Text(QStringLiteral("DiffDXCCs"), d.DiffDXCCs);
    v.String(QStringLiteral("MultiTableName"), d.MultiTableName);
    v.String(QStringLiteral("MultiTableTwoName"), d.MultiTableTwoName);
    v.Boolean(QStringLiteral("MultiNotInListIsValid"), d.MultiNotInListIsValid);
    v.Boolean(QStringLiteral("Multi1UsesList1Only"), d.Multi1UsesList1Only);
    v.Entries(QStringLiteral("MultiList"), d.MultiList);
    v.Entries(QStringLiteral("MultiList2"), d.MultiList2);
    v.Strings(QStringLiteral("Category"), d.Category);
    v.Strings(QStringLiteral("CategoryOverlay"), d.CategoryOverlay);
    v.Strings(QStringLiteral("ContestCabrilloName"), d.ContestCabrilloName);
    for (int n = 1; n <= kCabrilloParts; ++n) {
        v.Integer(key("CabrilloPosition_", n), d.CabrilloPosition[n]);
        v.String(key("CabrilloDummy_", n), d.CabrilloDummy[n]);
    }
    v.Text(QStringLiteral("ContestNote"), d.ContestNote);
    v.Width(QStringLiteral("ListStatWidth"), d.ListStatWidth);
    v.Width(QStringLiteral("ListMainLogWidth"), d.ListMainLogWidth);
    v.Width(QStringLiteral("ListLogHistoryWidth"), d.ListLogHistoryWidth);
    v.Width(QStringLiteral("ListLogLogWidth"), d.ListLogLogWidth);
}

// ---------------------------------------------------------------------------
// reading

enum class ReadStatus {
    Ok,
    Missing,         // no file at the path
    NoRegularFile,   // something that is no regular file (a named pipe: never opened); detail says what
    NotPropertyList, // the storage could not read it as a property list
    NotDefinition,   // a property list without the `Application` marker
    TooDeep,         // refused by the storage for nesting deeper than it reads
    CutShort,        // no whole property list: it ends before its root's closing tag (cut off)
    BadValue,        // a number outside the values its key can hold (detail names key and value)
};

struct ReadResult {
    ReadStatus status = ReadStatus::Ok;
    QString detail; // the storage's error text, or what the marker held
    ContestDefinition definition;
    bool ok() const { return status == ReadStatus::Ok; }
};

// Reads a definition file. A missing key reads as the default of the struct;
// a key held with another type reads as the storage converts it (false, 0, -1
// for a date, empty text). An array element that is not a dictionary gives an
// empty multiplier entry. A number outside the values of its key (KeyRange) refuses
// the file with BadValue; one that ends before its root's closing tag (cut off: what it
// holds would read as half the rules) with CutShort. The file is never written.
ReadResult ReadDefinition(const QString &path);
// The same for a root dictionary already in memory; the tree is not changed.
ReadResult ReadDefinition(plistDict &root);

// The values an integer key can hold: the items of its popup (-1 where the editor writes
// it for "none"; Multi_1 also 4, the prefix, which the logger reads), the points 0 to 20, a
// Cabrillo column up to 255. Keys without a range hold any number.
struct KeyRange {
    int low;
    int high;
};
std::optional<KeyRange> RangeOfKey(const QString &key);

// ---------------------------------------------------------------------------
// writing

enum class WriteStatus {
    Ok,
    NotPropertyList, // the file exists but is no property list: left as it is
    NotStored,       // a key could not be stored: nothing was written
    NotWritten,      // the storage failed to write the file: the old file stays
};

struct WriteResult {
    WriteStatus status = WriteStatus::Ok;
    QString detail; // the storage's error text, or the keys not stored
    bool ok() const { return status == WriteStatus::Ok; }
};

// Sets every key of the definition in `root`, in writing order: `Application`
// first, then the keys of VisitKeys. A key held with another type is replaced
// by one of the proper type; arrays are replaced whole; keys the format does
// not name stay as they are; absent widths are not written. Returns the keys
// that could not be stored (empty on success).
QStringList WriteDefinition(const ContestDefinition &def, plistDict &root);

// Writes the definition into the file at `path`, merged into what the file
// holds when it exists. The file is replaced only when every key was stored.
WriteResult SaveDefinition(const ContestDefinition &def, const QString &path);

} // namespace contestdef
