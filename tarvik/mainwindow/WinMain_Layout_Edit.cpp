// The QSO edit panel, on page 2 of PagePanel1.
#include "tarvik/mainwindow/WinMain_Layout.h"

#include "tarvik/contest/Plugin.h"
#include "tarvik/entry/EntryFields.h"

#include "common/country/ContestTypes.h"
#include "framework/gui/Accessible.h"

namespace tarvik {

// Builds the panel for editing a logged QSO: a group box with its fields and, directly on the
// page, the band and mode row. BindEditPanel then names the fields for the current contest through
// NameEditPage and connects the handlers. Make puts the rows on the second page of PagePanel1, so
// that control must exist first, and the group box stands first in the table because its children
// look it up by name. Naming and binding use the stored pointers and have to follow creation.
void WinMain::CreateEditPanel() {
    using K = Kind;
    // Background of all the panel's text fields, the read-only id included. Labels, buttons and
    // menus give no fill, so Make leaves them their own. The labels are made disabled, and the CQ
    // label and its field start hidden as a pair.
    const QColor field(0xF7, 0xFF, 0xEC);
    // clang-format off
    const ControlSpec rows[] = {
        {.kind = K::GroupBox, .name = "GroupBox1", .page = 2, .left = 14, .top = 9, .width = 470,
         .height = 224, .text = "Edit", .slot = Slot(GroupBox1)},
        {.kind = K::TextField, .name = "EditEditId", .parent = "GroupBox1", .left = 101, .top = 35,
         .width = 50, .height = 21, .fill = field, .readOnly = true, .slot = Slot(EditEditId)},
        {.kind = K::Label, .name = "StaticText5", .parent = "GroupBox1", .left = 51, .top = 35, .width = 37,
         .height = 20, .text = "Id:", .align = fw::AlignRight, .enabled = false, .slot = Slot(StaticText5)},
        {.kind = K::Label, .name = "StaticText6", .parent = "GroupBox1", .left = 51, .top = 70, .width = 37,
         .height = 20, .text = "Time:", .align = fw::AlignRight, .enabled = false, .slot = Slot(StaticText6)},
        {.kind = K::Label, .name = "StaticText7", .parent = "GroupBox1", .left = 51, .top = 105, .width = 37,
         .height = 20, .text = "Call:", .align = fw::AlignRight, .enabled = false, .slot = Slot(StaticText7)},
        {.kind = K::Label, .name = "StaticText9", .parent = "GroupBox1", .left = 284, .top = 35, .width = 37,
         .height = 20, .text = "TX:", .align = fw::AlignRight, .enabled = false, .slot = Slot(StaticText9)},
        {.kind = K::Label, .name = "StaticText10", .parent = "GroupBox1", .left = 284, .top = 70, .width = 37,
         .height = 20, .text = "RX:", .align = fw::AlignRight, .enabled = false, .slot = Slot(StaticText10)},
        {.kind = K::Label, .name = "StaticText11", .parent = "GroupBox1", .left = 284, .top = 175,
         .width = 37, .height = 20, .text = "Op:", .align = fw::AlignRight, .enabled = false,
         .slot = Slot(StaticText11)},
        {.kind = K::Label, .name = "StaticCQ", .parent = "GroupBox1", .left = 284, .top = 105, .width = 37,
         .height = 20, .text = "CQ:", .align = fw::AlignRight, .visible = false, .enabled = false,
         .slot = Slot(StaticCQ)},
        {.kind = K::PushButton, .name = "PushCancel", .parent = "GroupBox1", .left = 39, .top = 195,
         .width = 69, .height = 20, .text = "Cancel ", .slot = Slot(PushCancel)},
        {.kind = K::TextField, .name = "EditEditDateTime", .parent = "GroupBox1", .left = 101, .top = 70,
         .width = 143, .height = 22, .fill = field, .slot = Slot(EditEditDateTime)},
        {.kind = K::PushButton, .name = "PushSave", .parent = "GroupBox1", .left = 189, .top = 196,
         .width = 69, .height = 20, .text = "Save ", .slot = Slot(PushSave)},
        {.kind = K::TextField, .name = "EditEditCall", .parent = "GroupBox1", .left = 101, .top = 105,
         .width = 100, .height = 22, .bold = true, .fill = field, .slot = Slot(EditEditCall)},
        {.kind = K::TextField, .name = "EditEditrstTX", .parent = "GroupBox1", .left = 335, .top = 35,
         .width = 37, .height = 22, .fill = field, .mask = "999", .slot = Slot(EditEditrstTX)},
        {.kind = K::TextField, .name = "EditEditrstRX", .parent = "GroupBox1", .left = 335, .top = 70,
         .width = 37, .height = 22, .fill = field, .mask = "999", .slot = Slot(EditEditrstRX)},
        {.kind = K::TextField, .name = "EditEditCQ", .parent = "GroupBox1", .left = 335, .top = 105,
         .width = 37, .height = 22, .fill = field, .mask = "99", .visible = false, .slot = Slot(EditEditCQ)},
        {.kind = K::TextField, .name = "EditEditOp", .parent = "GroupBox1", .left = 335, .top = 175,
         .width = 80, .height = 22, .fill = field, .slot = Slot(EditEditOp)},
        {.kind = K::TextField, .name = "EditEditNumTX", .parent = "GroupBox1", .left = 380, .top = 35,
         .width = 95, .height = 22, .fill = field, .slot = Slot(EditEditNumTX)},
        {.kind = K::TextField, .name = "EditEditNumRX", .parent = "GroupBox1", .left = 380, .top = 70,
         .width = 95, .height = 22, .fill = field, .slot = Slot(EditEditNumRX)},
        // Right-aligned and wide enough that the caption is not cut.
        {.kind = K::Label, .name = "StaticText18", .parent = "GroupBox1", .left = 268, .top = 141,
         .width = 52, .height = 20, .text = "TRCVR:", .align = fw::AlignRight, .enabled = false,
         .slot = Slot(StaticText18)},
        {.kind = K::TextField, .name = "EditEditStation", .parent = "GroupBox1", .left = 334, .top = 141,
         .width = 80, .height = 22, .fill = field, .slot = Slot(EditEditStation)},
        // The band and mode row lies inside the group box's area but belongs to the page.
        {.kind = K::Label, .name = "StaticText8", .page = 2, .left = 13, .top = 140, .width = 75,
         .height = 20, .text = "Band, Mode:", .align = fw::AlignRight, .enabled = false,
         .slot = Slot(StaticText8)},
        {.kind = K::PopupMenu, .name = "PopEditBand", .page = 2, .left = 101, .top = 140, .width = 80,
         .height = 20, .items = "160m|80m|40m|30m|20m|17m|15m|12m|10m|6m", .listIndex = 0,
         .slot = Slot(PopEditBand)},
        {.kind = K::PopupMenu, .name = "PopEditMode", .page = 2, .left = 187, .top = 140, .width = 70,
         .height = 20, .items = "CW|RTTY|SSB|BPSK|FM|HELL", .listIndex = 0, .slot = Slot(PopEditMode)},
    };
    // clang-format on
    for (const ControlSpec &row : rows)
        Make(row);
}

// Gives the fields their names for screen readers. Just the two exchange fields depend on the
// contest; the other names are the same at each call. The contest comes in as a parameter, so the
// caller decides which one the names follow.
void WinMain::NameEditPage(const ContestType &contest) {
    // The name is passed apart from the caption, which has a colon: the label shows "Id:" and the
    // field is called "Id".
    fw::LabelFor(StaticText5, EditEditId, QStringLiteral("Id"));
    fw::LabelFor(StaticText6, EditEditDateTime, QStringLiteral("Time"));
    // The call and both reports take their names from the constants in entry, so a wording changed
    // there is followed here.
    fw::LabelFor(StaticText7, EditEditCall, entry::kCallName);
    fw::LabelFor(StaticText9, EditEditrstTX, entry::kRstSentName);
    fw::LabelFor(StaticText10, EditEditrstRX, entry::kRstReceivedName);
    // Named even while the pair is hidden, so nothing is left to do when it is shown.
    fw::LabelFor(StaticCQ, EditEditCQ, QStringLiteral("CQ zone"));
    // The label captioned TRCVR belongs to EditEditStation, whatever the field's own name
    // suggests.
    fw::LabelFor(StaticText18, EditEditStation, QStringLiteral("TRCVR"));
    fw::LabelFor(StaticText11, EditEditOp, QStringLiteral("Op"));
    // One label, "Band, Mode:", stands before two menus. It is tied to the band menu, so the mode
    // menu gets its name directly.
    fw::LabelFor(StaticText8, PopEditBand, QStringLiteral("Band"));
    PopEditMode->setAccessibleName(QStringLiteral("Mode"));
    // The received name comes first and the sent one second. A built-in contest has both in its
    // own entry.
    entry::ExchangeNames names{QString::fromLatin1(contest.rxName), QString::fromLatin1(contest.txName)};
    // For a contest that is not built in, both names are replaced by ones made from the rules
    // Plugin::Model() holds at this moment. The definition therefore has to be loaded before the
    // call, or the names would describe other rules.
    if (!contest.builtin) {
        const Plugin::Rules &r = Plugin::Model();
        // The receiving pair of type and fixed name goes before the sending pair, the same order
        // as in the names above.
        names = entry::DefinitionExchangeNames(r.RxNumberType, r.RXFixedName, r.TxNumberType, r.TXFixedName);
    }
    // The TX and RX labels are already tied to the report fields, so the number fields next to
    // them get a name but no label.
    EditEditNumTX->setAccessibleName(names.tx);
    EditEditNumRX->setAccessibleName(names.rx);
}

// The contest index is read once, here. After a change of contest the exchange names stay as they
// are until NameEditPage is called again.
void WinMain::BindEditPanel() {
    NameEditPage(ContestCaps(state_.contest.ContestIdx));
    // These take effect only if they are set before the fields open.
    EditEditDateTime->Open = [this] { EditEditDateTime_Open(); };
    EditEditCall->Open = [this] { EditEditCall_Open(); };
    EditEditrstTX->Open = [this] { EditEditrstTX_Open(); };
    EditEditrstRX->Open = [this] { EditEditrstRX_Open(); };
    // Make selected the first mode before this was set, so that choice does not call the handler.
    // PopEditBand gets no Change handler here.
    PopEditMode->Change = [this] { PopEditMode_Change(); };
    // No TextChange is bound in this method, so typing in a field calls none of the handlers set
    // here; Save and Cancel are what act on the entries.
    PushSave->Action = [this] { PushSave_Action(); };
    PushCancel->Action = [this] { PushCancel_Action(); };
}

} // namespace tarvik
