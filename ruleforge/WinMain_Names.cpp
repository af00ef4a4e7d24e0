// What a screen reader calls the editor's fields, popups and lists: by the label beside them,
// or, where a popup's items say what it chooses, by what it chooses.
#include "ruleforge/WinMain.h"

#include "framework/gui/Accessible.h"

namespace ruleforge {

namespace {

const char *const kBands[] = {"160m", "80m", "40m", "20m", "15m", "10m", "6m"}; // rows 1 to 7

void Call(QWidget *control, const QString &name) {
    control->setAccessibleName(name);
}

// A column's caption as it shows now; none while the column stands for every mode.
QString Caption(const fw::Label *head) {
    return head && head->Visible() ? head->Text().trimmed() : QString();
}

QString PointsName(const QString &what, const QString &column, int row) {
    return what + (column.isEmpty() ? QString() : QLatin1Char(' ') + column) + QStringLiteral(" points on ") +
           QLatin1String(kBands[row - 1]);
}

} // namespace

void WinMain::NameControls() {
    // tab "QSOs and Multies"
    fw::LabelFor(StaticTxt(0), EditContestName);
    Call(PopAllowedModes, QStringLiteral("Modes"));
    Call(PopQSOperMode, QStringLiteral("QSOs per station"));
    Call(PopAllowedQSOs, QStringLiteral("Allowed QSOs"));
    fw::LabelFor(StaticTxt(2), EditAllowedDXCCs, QStringLiteral("Allowed DXCCs"));
    Call(PopTXNumber, QStringLiteral("TX number"));
    Call(CheckTXNumbersOnly, QStringLiteral("TX numbers only"));
    fw::LabelFor(StaticTxt(36), EditTxFixedName, QStringLiteral("TX fixed part name"));
    Call(PopRXNumber, QStringLiteral("RX number"));
    Call(CheckRXNumbersOnly, QStringLiteral("RX numbers only"));
    fw::LabelFor(StaticTxt(56), PopMultiWhichPart);
    fw::LabelFor(StaticTxt(37), EditRxFixedName, QStringLiteral("RX fixed part name"));
    fw::LabelFor(StaticTxt(38), EditPluginVersion);
    fw::LabelFor(StaticTxt(39), EditAuthor);
    Call(PopFirstMulti, QStringLiteral("First multiplier"));
    Call(PopSecondMulti, QStringLiteral("Second multiplier"));
    const std::pair<int, int> bandLabels[] = {{1, 3}, {2, 4}, {3, 5}, {5, 6}, {7, 7}, {9, 8}, {10, 62}};
    for (const auto &[band, label] : bandLabels)
        fw::LabelFor(StaticTxt(label), PopBandMultiMulti(band));

    // tab "QSO Points"
    Call(PopPointRules, QStringLiteral("Point rules"));
    NamePointPopups();

    // tab "Multi Exceptions"
    fw::LabelFor(StaticTxt(58), PopStateWhichPart);
    Call(CheckDXCCextraState, QStringLiteral("State: DXCC counts as extra multi"));
    Call(CheckDXCCextraArea, QStringLiteral("Areas: DXCC counts as extra multi"));
    fw::LabelFor(StaticTxt(57), EditDXCCsForM1, QStringLiteral("DXCCs for Multi 1"));
    fw::LabelFor(StaticTxt(59), EditDXCCsForM2, QStringLiteral("DXCCs for Multi 2"));
    fw::LabelFor(StaticTxt(60), EditDXCCCallArea, QStringLiteral("DXCCs with call areas"));

    // tab "Points Exceptions"
    Call(PopDiffPointSelect, QStringLiteral("Points exceptions"));
    Call(PopDiffPointRules, QStringLiteral("Exception point rules"));
    NameExceptionPointPopups();
    fw::LabelFor(StaticTxt(52), EditDiffDXCCs, QStringLiteral("DXCCs with exception points"));
    Call(ListDXCC, QStringLiteral("Countries"));

    // tab "Multiplier Lists"
    Call(PopMultiName, QStringLiteral("Multiplier list 1"));
    Call(PopMultiName2, QStringLiteral("Multiplier list 2"));
    Call(ListMultiNames, QStringLiteral("Multipliers"));
    Call(ListMultiEntries, QStringLiteral("Multiplier entries"));
    fw::LabelFor(StaticTxt(55), EditMenuEntries, QStringLiteral("Multiplier entries as text"));

    // tab "Cabrillo"
    Call(ListCategory, QStringLiteral("Categories"));
    Call(EditCategory, QStringLiteral("New category"));
    Call(ListCategoryOverlay, QStringLiteral("Category overlays"));
    Call(EditCategoryOverlay, QStringLiteral("New category overlay"));
    Call(ListContest, QStringLiteral("Contest names"));
    Call(EditContest, QStringLiteral("New contest name"));
    const int cabLabels[] = {28, 29, 30, 34, 33, 32, 31, 35}; // of the fields 1 to 8
    for (int n = 1; n <= 8; ++n) {
        fw::Label *label = StaticTxt(cabLabels[n - 1]);
        const QString part = label->Text().trimmed().remove(QLatin1Char(':'));
        fw::LabelFor(label, EditCabrillo(n), part + QStringLiteral(" position"));
        Call(EditCabrilloDummy(n), part + QStringLiteral(" dummy"));
    }

    // tab "Note"
    fw::LabelFor(Label1, TextNote, QStringLiteral("Note"));
}

// The points popups by their group, column and band: the column's caption follows the rule
// (modes, fixed and portable, or none where one column stands for all).
void WinMain::NamePointPopups() {
    const char *const groups[] = {"Own DXCC", "Own Continent", "Other Continent"};
    for (int g = 0; g < 3; ++g)
        for (int j = 0; j < 3; ++j)
            for (int r = 1; r <= 7; ++r)
                if (fw::PopupMenu *pop = PopPoint(21 * g + 7 * j + r))
                    Call(pop, PointsName(QLatin1String(groups[g]), Caption(StaticTxt(12 + 3 * g + j)), r));
}

void WinMain::NameExceptionPointPopups() {
    const int heads[] = {44, 43, 42}; // CW, Digi, Fone
    for (int c = 1; c <= 3; ++c)
        for (int r = 1; r <= 7; ++r)
            if (fw::PopupMenu *pop = PopDiffPoint(7 * (c - 1) + r))
                Call(pop, PointsName(QStringLiteral("Exception"), Caption(StaticTxt(heads[c - 1])), r));
}

} // namespace ruleforge
