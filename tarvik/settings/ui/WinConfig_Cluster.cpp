// The DX Cluster page (node list, spot filters, auto-connect), the Network
// page and the band-edge list of the Frequencies page.
#include "tarvik/settings/ui/WinConfig.h"

namespace tarvik {

// The node fields show the selected row; without a selection they are empty and off.
void WinConfig::ShowClusterSelection() {
    const int row = ListCluster()->ListIndex();
    const bool selected = row >= 0;
    PushDelete()->SetEnabled(selected);
    fw::TextField *fields[] = {EditName(), EditAddress(), EditPort()};
    for (int col = 0; col < 3; ++col)
        fields[col]->SetText(selected ? ListCluster()->Cell(row, col) : QString());
    for (fw::TextField *f : fields)
        f->SetEnabled(selected);
}

void WinConfig::ShowLanControls() {
    const bool on = PopLAN()->ListIndex() == 1;
    for (fw::Control *c :
         std::initializer_list<fw::Control *>{EditLANPort(), CheckSendDX(), CheckUseDX(), CheckRefreshLog(),
                                              CheckRefreshStats(), EditLANKey(), CheckShowLANKey()})
        c->SetEnabled(on);
    EditLANName()->SetEnabled(false);
}

void WinConfig::AddClusterHandlers() {
    On("ListCluster_Change", [this](fw::Control &) { ShowClusterSelection(); });
    // A field writes its text, without the blanks around it, into the selected row.
    const struct {
        const char *handler;
        int column;
        fw::TextField *(WinConfig::*field)() const;
    } fields[] = {
        {"EditName_TextChange", 0, &WinConfig::EditName},
        {"EditAddress_TextChange", 1, &WinConfig::EditAddress},
        {"EditPort_TextChange", 2, &WinConfig::EditPort},
    };
    for (const auto &f : fields)
        On(QString::fromLatin1(f.handler), [this, f](fw::Control &) {
            const int row = ListCluster()->ListIndex();
            if (row >= 0)
                ListCluster()->SetCell(row, f.column, (this->*f.field)()->Text().trimmed());
        });
    for (const char *key : {"EditName_KeyDown", "EditAddress_KeyDown", "EditPort_KeyDown"})
        SetHandler(QString::fromLatin1(key), [this](fw::Control &, const EventArgs &) {
            Mark(Cluster);
            return false;
        });
    On("PushAdd_Action", [this](fw::Control &) {
        Mark(Cluster);
        ListCluster()->AddRow(QStringList{QString(), QString(), QString()});
        ListCluster()->SetListIndex(ListCluster()->ListCount() - 1);
        EditName()->SetFocus();
    });
    On("PushDelete_Action", [this](fw::Control &) {
        const int row = ListCluster()->ListIndex();
        if (row < 0)
            return;
        ListCluster()->RemoveRow(row);
        Mark(Cluster);
        ListCluster()->SetListIndex(-1);
        ShowClusterSelection();
    });

    // The key is a secret: shown as bullets unless the operator asks to see it.
    On("CheckShowLANKey_Action",
       [this](fw::Control &) { EditLANKey()->SetPassword(!CheckShowLANKey()->Value()); });
    On("PopLAN_Change", [this](fw::Control &) {
        Mark(Network);
        ShowLanControls();
    });
    // A station either passes spots on or takes them from the LAN.
    On("CheckSendDX_Action", [this](fw::Control &) {
        Mark(Network);
        if (CheckSendDX()->Value())
            CheckUseDX()->SetValue(false);
    });
    On("CheckUseDX_Action", [this](fw::Control &) {
        Mark(Network);
        if (CheckUseDX()->Value())
            CheckSendDX()->SetValue(false);
    });

    const struct {
        const char *handler;
        Page page;
    } marks[] = {
        {"CheckBand_Action", Cluster},           {"CheckDXCont_Action", Cluster},
        {"CheckCont_Action", Cluster},           {"CheckMode_Action", Cluster},
        {"CheckAutoConnect_Action", Cluster},    {"CheckRefreshLog_Action", Network},
        {"CheckRefreshStats_Action", Network},   {"EditLANPort_TextChange", Network},
        {"EditLANName_TextChange", Network},     {"EditLANKey_TextChange", Network},
        {"ListQRG_CellTextChange", Frequencies},
    };
    for (const auto &m : marks)
        On(QString::fromLatin1(m.handler), [this, page = m.page](fw::Control &) { Mark(page); });
}

} // namespace tarvik
