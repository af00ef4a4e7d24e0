// Loading a contest-definition file into the rules model, and clearing it.
#include "tarvik/contest/Plugin.h"

#include "common/contestdef/ContestDefinition.h"
#include "framework/core/Paths.h"

#include <QDir>
#include <QFileInfo>

namespace Plugin {

namespace {

// Indexed by the definition's Multi_1, so the order of the entries is fixed: 0 gives the empty
// text, 1 "DXCC", 4 "prefix". ReadAllData checks for 0 to 4 before it indexes; a kind added here
// needs that range widened too.
const char *const kMultiKinds[] = {"", "DXCC", "rprt", "rprtnotserial", "prefix"};

// The number a text begins with (leading blanks skipped), 0 when none.
long long LeadingNumber(const QString &text) {
    // A text that does not begin with a digit gives 0: "3b" reads as 3, "b3" as 0.
    const QString t = text.trimmed();
    int n = 0;
    // Stopping after 18 digits keeps the value inside a long long, so the conversion cannot
    // overflow; further digits are ignored.
    while (n < t.size() && t[n].isDigit() && n < 18)
        ++n;
    return n == 0 ? 0 : t.left(n).toLongLong();
}

// Used for the refusals in Check; the version warning and the contest note in ReadAllData are
// built without a beep.
Message Beeped(const QString &text) {
    return {text, true};
}

} // namespace

Rules &Model() {
    // Built on the first call and kept until the program ends. DeInit assigns into this same
    // object, so a reference held across a clear stays valid but sees the new content.
    static Rules rules;
    return rules;
}

QString PluginFolder() {
    return fw::Paths::DataFolder() + QStringLiteral("/Plugins");
}

bool IsPluginFileName(const QString &name) {
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    // Check joins the name to the folder with QDir::absoluteFilePath, which returns an absolute
    // name as it is and does not resolve "..", so a name with a separator could point elsewhere.
    for (const QChar c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QChar(0))
            return false;
    return true;
}

// The first part that differs decides: for 1.10.0 against 1.2.0 the second parts are 10 and 2,
// giving 1, where a plain text comparison would put 1.10.0 first. 1.2 and 1.2.0 compare equal.
int CompareVersions(const QString &a, const QString &b) {
    const QStringList pa = a.split(QLatin1Char('.'));
    const QStringList pb = b.split(QLatin1Char('.'));
    const qsizetype n = std::max(pa.size(), pb.size());
    for (qsizetype i = 0; i < n; ++i) {
        const long long x = i < pa.size() ? LeadingNumber(pa[i]) : 0;
        const long long y = i < pb.size() ? LeadingNumber(pb[i]) : 0;
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

QStringList SplitEntries(const QString &text) {
    QStringList out;
    // Splitting an empty text would give one empty entry, not none. "K,,VE" gives three entries,
    // the middle one empty.
    if (text.isEmpty())
        return out;
    for (const QString &field : text.split(QLatin1Char(',')))
        out << field.trimmed();
    return out;
}

void DeInit() {
    Rules &r = Model();
    // Saved before the assignment below, which resets every field.
    const int listMode = r.QSOListMode;
    r = Rules{};
    r.QSOListMode = listMode;
    // A fresh Rules holds 0 in both types, which means a serial number; -1 keeps "none loaded"
    // distinct from that.
    r.TxNumberType = -1;
    r.RxNumberType = -1;
}

// Some fields are written only in certain modes (AllowedConts, DiffPoints, DiffConts, an unknown
// multiplier kind) and otherwise keep what r held, which is why r should arrive cleared.
void ReadAllData(const contestdef::ContestDefinition &d, Rules &r, std::vector<Message> *messages) {
    auto say = [messages](const Message &m) {
        // A caller may pass null for messages; the rules are filled just the same.
        if (messages)
            messages->push_back(m);
    };
    // An empty version counts as 0 and so draws the warning too. The warning does not stop the
    // load.
    if (CompareVersions(d.AppVersion, kCurrentVersion) < 0)
        say({QStringLiteral("This contest template was created for an older version of Tarvik.\n"
                            "This plugin may not work correct!"),
             false});

    r.ListStatWidth = d.ListStatWidth.value_or(QString());
    r.ListMainLogWidth = d.ListMainLogWidth.value_or(QString());
    r.ListLogHistoryWidth = d.ListLogHistoryWidth.value_or(QString());
    r.ListLogLogWidth = d.ListLogLogWidth.value_or(QString());
    r.TXFixedName = d.TxNumberName;
    r.RXFixedName = d.RxNumberName.isEmpty() ? QStringLiteral("Multi") : d.RxNumberName;
    r.TxNumberType = d.TXNumber;
    r.RxNumberType = d.RXNumber;
    r.TXNumbersOnly = d.TXNumbersOnly;
    r.RXNumbersOnly = d.RXNumbersOnly;
    r.SeparateNumbers = d.SeparateNums;
    r.WhichPartIsMulti = d.WhichPartIsMulti;
    r.NumberOfModes = d.AllowedModes + 1;
    r.QSOsPerModeOrBand = d.QSOsPerModeOrBand;
    r.DXCCextraMultiState = d.DXextraMultiStates;
    r.DXCCextraMultiArea = d.DXextraMultiArea;
    // An unknown kind changes neither the kind nor the count.
    if (d.Multi_1 >= 0 && d.Multi_1 <= 4) {
        r.Multi1 = QString::fromLatin1(kMultiKinds[d.Multi_1]);
        // Assigned here and added to below, so Multi_1 must be handled before Multi_2: kinds 1 and
        // 1 give a count of 2, kinds 0 and 1 give 1.
        r.NumberOfMultis = d.Multi_1 == 0 ? 0 : 1;
    }
    if (d.Multi_2 == 0) {
        r.Multi2.clear();
    } else if (d.Multi_2 == 1) {
        r.Multi2 = QStringLiteral("DXCC");
        r.NumberOfMultis += 1;
    }
    r.CntAsSupermulti = d.CntSupermulti;
    r.StatesExtraM1 = d.StateAsM1;
    r.StatesExtraM2 = d.StateAsM2;
    r.WhichPartOfNumIsState = d.WhichPartIsState;
    r.UseCallAreas = d.UseCallAreas;
    r.SelectedDXCCasMulti1 = d.DXCCasMulti1;
    r.SelectedDXCCasMulti2 = d.DXCCasMulti2;
    r.M1usesList1Only = d.Multi1UsesList1Only;
    // A list whose switch is off becomes empty even if the definition holds text for it; the
    // entity lists below follow the same rule.
    r.UsedCallAreas = r.UseCallAreas ? SplitEntries(d.CallAreasToUse) : QStringList();
    r.DXCCsForM1 = r.SelectedDXCCasMulti1 ? SplitEntries(d.DXCCsForM1) : QStringList();
    r.DXCCsForM2 = r.SelectedDXCCasMulti2 ? SplitEntries(d.DXCCsForM2) : QStringList();
    r.MultiInEachMode = d.MultiPerMode;
    r.MultiOnEachBand = d.MultiPerBand;
    r.UseWAE = d.UseWAEList;
    // 30, 17 and 12 m are never contest bands.
    for (int b = 1; b <= 10; ++b) {
        const bool warc = b == 4 || b == 6 || b == 8;
        r.AllowedBands[b] = warc ? false : d.AllowedBand[b];
        r.MultiMultiplier[b] = warc ? 0 : d.BandMulti[b];
    }
    r.AllowedQSOsMode = d.AllowedQSOs;
    if (r.AllowedQSOsMode == 1)
        for (int c = 1; c <= 7; ++c)
            r.AllowedConts[c] = d.AllowedCont[c];
    r.AllowedDXCCs = r.AllowedQSOsMode == 2 ? SplitEntries(d.AllowedDXCCs) : QStringList();
    r.PointRules = d.PointRules;
    for (int n = 1; n <= 63; ++n)
        r.Points[n] = d.Points[n];
    r.ValidIfNoRxNum = d.ValidIfNoRxNum;
    r.AddMultiForSum = d.AddMultiForSum;
    r.DoubleQcounts = d.DoubleQValid;
    r.DiffPointMode = d.UseDiffPoints;
    if (r.DiffPointMode > 0) {
        r.DiffPointRules = d.DiffPointsRules;
        for (int n = 1; n <= 21; ++n)
            r.DiffPoints[n] = d.DiffPoints[n];
    }
    if (r.DiffPointMode == 1)
        for (int c = 1; c <= 7; ++c)
            r.DiffConts[c] = d.DiffConts[c];
    r.DiffDXCC = r.DiffPointMode == 2 ? SplitEntries(d.DiffDXCCs) : QStringList();
    r.MultiTableName = d.MultiTableName;
    r.MultiTableTwoName = d.MultiTableTwoName;
    r.OwnDXCCAllowedForM1 = d.OwnDXCCallowedM1;
    r.OwnDXCCAllowedForM2 = d.OwnDXCCallowedM2;
    r.MultiNotInListIsValid = d.MultiNotInListIsValid;
    r.ShortMultiList.clear();
    // Both lists go into ShortMultiList one after the other, and this index marks the border: with
    // three entries in list 1 it is 2, and list 2 starts at index 3.
    r.List1Max = int(d.MultiList.size()) - 1;
    for (const contestdef::MultiEntry &e : d.MultiList)
        r.ShortMultiList << e.Short;
    for (const contestdef::MultiEntry &e : d.MultiList2)
        r.ShortMultiList << e.Short;
    for (int n = 1; n <= 8; ++n) {
        r.CabrilloStart[n] = d.CabrilloPosition[n];
        r.CabrilloDummy[n] = d.CabrilloDummy[n];
    }
    // From here Loaded() is true if r is the model.
    r.loaded = true;
    if (!d.ContestNote.isEmpty())
        say({QStringLiteral("Contest Note:\n") + d.ContestNote, false});
}

LoadReport Init(const QString &name) {
    return Init(name, PluginFolder());
}

// Tests run from the name to the folder to the file, and the first failure returns with its one
// message. The definition argument is written only on success.
LoadReport Check(const QString &name, const QString &folder, contestdef::ContestDefinition *definition) {
    LoadReport report;
    if (!IsPluginFileName(name)) {
        report.status = LoadStatus::BadName;
        report.messages.push_back(Beeped(QStringLiteral("Not a valid Plugin-file name: ") + name));
        return report;
    }
    if (!QFileInfo(folder).isDir()) {
        report.status = LoadStatus::NoFolder;
        report.messages.push_back(Beeped(QStringLiteral("Can't find Plugin folder!")));
        return report;
    }
    contestdef::ReadResult read = contestdef::ReadDefinition(QDir(folder).absoluteFilePath(name));
    switch (read.status) {
    case contestdef::ReadStatus::Ok:
        break;
    case contestdef::ReadStatus::Missing:
        report.status = LoadStatus::NoFile;
        report.messages.push_back(Beeped(QStringLiteral("Can't find Plugin-file named: ") + name));
        return report;
    case contestdef::ReadStatus::NoRegularFile:
        report.status = LoadStatus::NotDefinition;
        report.messages.push_back(Beeped(QStringLiteral("Not a Contest Plugin file: ") + read.detail));
        return report;
    // badDefinition stays false here, unlike in the cases below, where the file is refused for its
    // content.
    case contestdef::ReadStatus::NotPropertyList:
    case contestdef::ReadStatus::NotDefinition:
        report.status = LoadStatus::NotDefinition;
        report.messages.push_back(Beeped(QStringLiteral("Not a Contest Plugin file!")));
        return report;
    case contestdef::ReadStatus::TooDeep:
        report.status = LoadStatus::NotDefinition;
        report.badDefinition = true;
        report.messages.push_back(Beeped(QStringLiteral("Plugin-file nested too deeply: ") + name));
        return report;
    case contestdef::ReadStatus::CutShort:
        report.status = LoadStatus::NotDefinition;
        report.badDefinition = true;
        report.messages.push_back(Beeped(QStringLiteral("Plugin-file cut short: ") + name));
        return report;
    case contestdef::ReadStatus::BadValue:
        report.status = LoadStatus::NotDefinition;
        report.badDefinition = true;
        report.messages.push_back(Beeped(QStringLiteral("Not a valid Contest Plugin file: ") + name +
                                         QStringLiteral(": ") + read.detail));
        return report;
    }
    // A new report starts as NoFile, so success has to be set explicitly. No message has been
    // added on this path.
    report.status = LoadStatus::Loaded;
    if (definition)
        *definition = std::move(read.definition);
    return report;
}

LoadReport Init(const QString &name, const QString &folder) {
    // Clearing before the check means that a failed load leaves no rules of an earlier definition
    // behind.
    DeInit();
    Rules &r = Model();
    contestdef::ContestDefinition definition;
    LoadReport report = Check(name, folder, &definition);
    // The path is kept even when the file is missing or refused, but not when the name or folder
    // was rejected; r.file alone therefore does not show that rules were loaded.
    if (report.status != LoadStatus::BadName && report.status != LoadStatus::NoFolder)
        r.file = QDir(folder).absoluteFilePath(name);
    if (!report.ok())
        return report;
    // Appends to the report Check returned, so the operator sees the version warning first and the
    // contest note last.
    ReadAllData(definition, r, &report.messages);
    return report;
}

} // namespace Plugin
