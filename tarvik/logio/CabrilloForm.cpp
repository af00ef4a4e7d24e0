/*
 * Turns the state of the Cabrillo header form into the texts and decisions an export needs: row
 * tags, one-line row values, whether Save may run, whether QSO lines carry a transmitter number,
 * and which contest name is preselected. Preselection runs in steps: ModesOf sums the QSOs per
 * mode index, GroupCounts folds those into CW, digital and phone, MainGroup picks the strongest,
 * and PreselectedContest or PreselectedByName turns that into a position in the list of names.
 * Apart from constant tables and compiled patterns, nothing is kept between calls.
 */
#include "tarvik/logio/CabrilloForm.h"

#include "tarvik/logio/OneLine.h"

#include "common/contestdef/ContestDefinition.h"
#include "common/country/ContestTypes.h"
#include "common/country/DXCC.h"
#include "framework/core/Format.h"

#include <QRegularExpression>

#include <algorithm>

namespace tarvik::logio {

namespace {

// Indexed by form row, so element 0 is a filler and the order must agree with the row constants:
// kContestRow (13) has to land on "CONTEST:". The three ADDRESS rows (17 to 19) share a tag
// because each becomes a header line of its own.
const char *const kTags[kLastCaptionRow + 1] = {"",
                                                "CALLSIGN:",
                                                "LOCATION:",
                                                "CATEGORY-OPERATOR:",
                                                "CATEGORY-BAND:",
                                                "CATEGORY-POWER:",
                                                "CATEGORY-MODE:",
                                                "CATEGORY-ASSISTED:",
                                                "CATEGORY-TRANSMITTER:",
                                                "CATEGORY-TIME:",
                                                "CATEGORY-STATION:",
                                                "CATEGORY-OVERLAY:",
                                                "CLAIMED-SCORE:",
                                                "CONTEST:",
                                                "CLUB:",
                                                "CREATED-BY:",
                                                "NAME:",
                                                "ADDRESS:",
                                                "ADDRESS:",
                                                "ADDRESS:",
                                                "OPERATORS:",
                                                "SOAPBOX:",
                                                "OFFTIME:",
                                                "OFFTIME:",
                                                "OFFTIME:",
                                                "Begin     YYYY-MM-DD HHMM     End",
                                                "CATEGORY (Ver.2)"};

// In this list and the ones below, item 0 is the empty choice; a row left on it has an empty value
// and gets no header line.
const char *const kOperator[] = {"", "SINGLE-OP", "MULTI-OP", "CHECKLOG"};
const char *const kBand[] = {"", "ALL", "160M", "80M", "40M", "20M", "15M", "10M"};
const char *const kPower[] = {"", "HIGH", "LOW", "QRP"};
const char *const kMode[] = {"", "SSB", "CW", "RTTY", "MIXED"};
const char *const kAssisted[] = {"", "ASSISTED", "NON-ASSISTED"};
// TransmitterNumbered compares the chosen text with TWO, LIMITED and UNLIMITED, so a changed
// spelling here must be changed there as well.
const char *const kTransmitter[] = {"", "ONE", "TWO", "LIMITED", "UNLIMITED", "SWL"};
const char *const kTime[] = {"", "6-HOURS", "12-HOURS", "24-HOURS"};
const char *const kStation[] = {"", "FIXED", "MOBILE", "PORTABLE", "ROVER", "EXPEDITION", "HQ", "SCHOOL"};
const char *const kOverlay[] = {"", "ROOKIE", "TB-WIRES", "NOVICE-TECH", "OVER-50"};

template <size_t N> QStringList List(const char *const (&items)[N]) {
    QStringList out;
    for (const char *s : items)
        out << QString::fromLatin1(s);
    return out;
}

// The modes a contest name can stand for; the first three in the order of the names of the
// contests that have one for each mode.
enum class ModeGroup { Cw = 0, Digital = 1, Phone = 2, Mixed, None };

// Takes the zero-based mode index of LogModes. Any other index, such as -1 for no mode, gives
// None.
ModeGroup GroupOfMode(int modeIndex) {
    switch (modeIndex) {
    case 0:
        return ModeGroup::Cw;
    case 1:
    case 3:
    case 5:
        return ModeGroup::Digital;
    case 2:
    case 4:
        return ModeGroup::Phone;
    default:
        return ModeGroup::None;
    }
}

std::array<std::int64_t, 3> GroupCounts(const LogModes &log) {
    // One place each for Cw, Digital and Phone, indexed by the enum value. Each index of LogModes
    // must have a case in GroupOfMode: None is 4 and would index past these three. Negative counts
    // are taken as 0.
    std::array<std::int64_t, 3> n{};
    for (int i = 0; i < static_cast<int>(log.size()); ++i)
        n[static_cast<size_t>(GroupOfMode(i))] += std::max<std::int64_t>(log[static_cast<size_t>(i)], 0);
    return n;
}

int Groups(const LogModes &log) {
    const auto n = GroupCounts(log);
    return static_cast<int>(std::count_if(n.begin(), n.end(), [](std::int64_t c) { return c > 0; }));
}

// The mode most of the log's QSOs are in; of a tie the one shown when it is among them, else the
// first. None for a log without QSOs of these modes.
ModeGroup MainGroup(const LogModes &log, int modeIndex) {
    // Groups are compared, not single modes: 50 CW, 30 RTTY and 25 BPSK make 50 against 55, so the
    // log counts as digital although CW is its most used mode.
    const auto n = GroupCounts(log);
    const std::int64_t most = *std::max_element(n.begin(), n.end());
    if (most == 0)
        return ModeGroup::None;
    const ModeGroup shown = GroupOfMode(modeIndex);
    if (shown != ModeGroup::None && n[static_cast<size_t>(shown)] == most)
        return shown;
    // The shown mode is not among the tied, so enum order decides: CW before digital before phone.
    for (size_t g = 0; g < n.size(); ++g)
        if (n[g] == most)
            return static_cast<ModeGroup>(g);
    return ModeGroup::None;
}

// The mode a contest name says by one of its words ("CQ-WW-CW", "XY CONTEST SSB").
ModeGroup GroupOfName(const QString &name) {
    // Splitting at everything but letters and digits compares whole words, so "CWOPS" does not
    // count as CW. The first word that names a mode decides.
    static const QRegularExpression separators(QStringLiteral("[^A-Za-z0-9]+"));
    for (const QString &w : name.toUpper().split(separators, Qt::SkipEmptyParts)) {
        if (w == QLatin1String("MIXED") || w == QLatin1String("MIX"))
            return ModeGroup::Mixed;
        if (w == QLatin1String("CW"))
            return ModeGroup::Cw;
        if (w == QLatin1String("RTTY") || w == QLatin1String("DIGI") || w == QLatin1String("DIGITAL"))
            return ModeGroup::Digital;
        if (w == QLatin1String("SSB") || w == QLatin1String("PH") || w == QLatin1String("PHONE"))
            return ModeGroup::Phone;
    }
    return ModeGroup::None;
}

QString WithoutTrailingBlanks(QString s) {
    while (!s.isEmpty() && s.back().isSpace())
        s.chop(1);
    return s;
}

} // namespace

QString RowTag(int i) {
    if (i < 1 || i > kLastCaptionRow)
        return QString();
    return QString::fromLatin1(kTags[i]);
}

QStringList CategoryItems(int i) {
    switch (i) {
    case 3:
        return List(kOperator);
    case 4:
        return List(kBand);
    case 5:
        return List(kPower);
    case 6:
        return List(kMode);
    case 7:
        return List(kAssisted);
    case 8:
        return List(kTransmitter);
    case 9:
        return List(kTime);
    case 10:
        return List(kStation);
    case 11:
        return List(kOverlay);
    default:
        return {};
    }
}

QString CabrilloForm::Value(int i) const {
    if (i < 1 || i > kLastHeaderRow)
        return QString();
    // OneLine comes first, so whatever blanks it leaves at the end of the contest name are still
    // removed.
    const QString v = OneLine(field[static_cast<size_t>(i)]);
    return i == kContestRow ? WithoutTrailingBlanks(v) : v;
}

std::optional<QString> Refusal(const CabrilloForm &form) {
    // contestTyped only selects the wording; a typed form is refused just the same while
    // contestChosen is false.
    if (!form.contestChosen && form.contestTyped)
        return QStringLiteral(
            "No Contest given !\nThe contest definition names no Cabrillo contest: type the "
            "name the sponsor gives for the CONTEST: line, or add it on the Cabrillo tab "
            "of the definition in Ruleforge.");
    if (!form.contestChosen)
        return QStringLiteral("No Contest selected !");
    if (form.field[1].isEmpty())
        return QStringLiteral("No Call given !");
    return std::nullopt;
}

bool TransmitterNumbered(const CabrilloForm &form) {
    if (!form.version2) {
        const QString t = form.field[8].trimmed().toUpper();
        return t == QLatin1String("TWO") || t == QLatin1String("LIMITED") || t == QLatin1String("UNLIMITED");
    }
    // Blanks and hyphens both part words, so "MULTI-MULTI" gives MULTI twice and is numbered,
    // while "MULTI-ONE" gives it once and is not. Whole words are compared, so LIMITED is not
    // found inside UNLIMITED.
    static const QRegularExpression separators(QStringLiteral("[\\s\\-]+"));
    const QStringList words = form.category2.toUpper().split(separators, Qt::SkipEmptyParts);
    for (const char *w : {"TWO", "LIMITED", "UNLIMITED", "DISTRIBUTED"})
        if (words.contains(QLatin1String(w)))
            return true;
    return words.count(QStringLiteral("MULTI")) >= 2;
}

QStringList ContestNames(int contestIdx) {
    QStringList names;
    for (const char *name : ContestCaps(contestIdx).cabrilloNames)
        names << QString::fromLatin1(name);
    return names;
}

LogModes ModesOf(const QHash<QString, std::int64_t> &countsByModeWord) {
    LogModes out{};
    for (auto it = countsByModeWord.cbegin(); it != countsByModeWord.cend(); ++it) {
        // Modetox counts from one here, hence the -1; results outside the six indices are dropped.
        // Counts are added because several stored spellings, such as "CW" and "cw", can fall on
        // one index.
        const int index = DXCC::Modetox(it.key().trimmed()) - 1;
        if (index >= 0 && index < static_cast<int>(out.size()))
            out[static_cast<size_t>(index)] += it.value();
    }
    return out;
}

int MainModeOfLog(const LogModes &log, int modeIndex) {
    const ModeGroup group = MainGroup(log, modeIndex);
    // The enum values 0 to 2 are themselves the numbers returned, so reordering ModeGroup would
    // change the result.
    return group == ModeGroup::None ? -1 : static_cast<int>(group);
}

int PreselectedContest(int contestIdx, const LogModes &log, int modeIndex) {
    const ModeGroup group = MainGroup(log, modeIndex);
    switch (ContestCaps(contestIdx).cabrilloChoice) {
    // The group number is used directly as the position in cabrilloNames, so such a contest must
    // list its names as CW, digital, phone. With an empty log the mode index serves instead, since
    // 0, 1 and 2 (CW, RTTY, SSB) follow the same order; a higher index preselects nothing.
    case CabrilloChoice::ByMode:
        if (group != ModeGroup::None)
            return static_cast<int>(group);
        return modeIndex >= 0 && modeIndex < 3 ? modeIndex : -1;
    // Position 0 is the CW name and 1 the other one, so a mainly digital log also gets 1.
    case CabrilloChoice::CwOrPhone:
        if (group != ModeGroup::None)
            return group == ModeGroup::Cw ? 0 : 1;
        return modeIndex == 0 ? 0 : 1;
    case CabrilloChoice::First:
        return 0;
    case CabrilloChoice::None:
        break;
    }
    return -1;
}

int PreselectedByName(const QStringList &names, const LogModes &log, int modeIndex) {
    if (names.isEmpty())
        return -1;
    const ModeGroup group = MainGroup(log, modeIndex);
    // Groups counts the mode groups in use: CW with SSB asks for a MIXED name, while RTTY with
    // BPSK is a single group and does not. This search runs first, so a MIXED name wins over an
    // earlier name of the main mode.
    if (Groups(log) > 1)
        for (int i = 0; i < names.size(); ++i)
            if (GroupOfName(names[i]) == ModeGroup::Mixed)
                return i;
    if (group != ModeGroup::None)
        for (int i = 0; i < names.size(); ++i)
            if (GroupOfName(names[i]) == group)
                return i;
    return 0;
}

QString CreatedBy(int major, int minor, int third) {
    return QStringLiteral("Tarvik Ver. %1.%2.%3  by Ulvo, QQ0XYZ").arg(major).arg(minor).arg(third);
}

QString ClaimedScoreText(std::int64_t score) {
    // A score of 0 gives an empty text, and HeaderLines writes no CLAIMED-SCORE line for an empty
    // row.
    return fw::Format(static_cast<double>(score), QStringLiteral("###################"));
}

QString StoredFieldKey(int row) {
    // The row number is part of the stored key, so renumbering rows or changing the prefix would
    // cut the form off from texts saved earlier.
    return QStringLiteral("CabField") + QString::number(row);
}

DefinitionChoices ChoicesOf(const contestdef::ContestDefinition &def) {
    // The members are filled by position, so this order must follow the declaration of
    // DefinitionChoices.
    return DefinitionChoices{def.Category, def.CategoryOverlay, def.ContestCabrilloName};
}

} // namespace tarvik::logio
