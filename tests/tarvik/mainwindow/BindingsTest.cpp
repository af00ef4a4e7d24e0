// Every event the program handles is bound to its handler: 142 bindings of
// 122 handlers (one handler serves all elements of a control array; the two log lists'
// sort handlers keep the rows beside the lists in the lists' order), and no
// other event is bound.
#include "WinMainTestSupport.h"

#include "framework/core/SerialPort.h"
#include "framework/core/SoundPlayer.h"
#include "framework/core/UdpGroupSocket.h"

#include <QSet>

namespace {

using tarvik::WinMain;
using wintest::MainWindowTest;

// Checks the main window's event wiring by asking each handler slot whether it is set, without
// firing an event. The test walks the window's inventory and turns each entry into a list of event
// names, through Bound when the entry has a control and through BoundWithoutLook when it has none.
// The lengths of these lists add up to the total, and the lists themselves are kept by name for
// comparison with a sample. An event missing from both helpers goes unseen, so a new event type
// needs a line in one of them.
class Bindings : public MainWindowTest {};

// The events of a control that have a handler.
QStringList Bound(const fw::Control *c) {
    // Names are collected in the order of the checks below. A control without handlers gives an
    // empty list, which adds nothing to the total.
    QStringList b;
    auto add = [&b](const char *name, bool set) {
        if (set)
            b << name;
    };
    // These slots belong to fw::Control itself, so they are read without a cast. The pointer is
    // dereferenced here, so c must not be null; the test calls this function only for entries that
    // have a control.
    add("Open", bool(c->Open));
    add("GotFocus", bool(c->GotFocus));
    add("LostFocus", bool(c->LostFocus));
    add("KeyDown", bool(c->KeyDown));
    add("KeyUp", bool(c->KeyUp));
    add("MouseDown", bool(c->MouseDown));
    add("MouseDrag", bool(c->MouseDrag));
    add("MouseUp", bool(c->MouseUp));
    add("MouseMove", bool(c->MouseMove));
    add("MouseEnter", bool(c->MouseEnter));
    add("MouseExit", bool(c->MouseExit));
    // From here on the slots depend on the control's type. The casts are separate ifs, not an else
    // chain, so a control matching several types reports the events of each. EditRTTY shows how
    // the parts join: KeyDown, MouseDown, MouseEnter and MouseExit come from the common checks,
    // MouseWheel and SelChange from a typed block, six bindings in all.
    if (auto *f = dynamic_cast<const fw::TextField *>(c))
        add("TextChange", bool(f->TextChange));
    if (auto *a = dynamic_cast<const fw::WheelTextArea *>(c)) {
        add("TextChange", bool(a->TextChange));
        add("MouseWheel", bool(a->MouseWheel));
        add("SelChange", bool(a->SelChange));
    }
    if (auto *a = dynamic_cast<const fw::WordListArea *>(c)) {
        add("TextChange", bool(a->TextChange));
        add("MouseWheel", bool(a->MouseWheel));
        add("SelChange", bool(a->SelChange));
        add("DoubleClick", bool(a->DoubleClick));
    }
    if (auto *l = dynamic_cast<const fw::WheelListBox *>(c)) {
        add("Change", bool(l->Change));
        add("CellAction", bool(l->CellAction));
        add("CellLostFocus", bool(l->CellLostFocus));
        add("CellGotFocus", bool(l->CellGotFocus));
        // The slot is called HeaderPressed, but it is reported as SortColumn, the name the
        // expected lists use.
        add("SortColumn", bool(l->HeaderPressed));
        add("CompareRows", bool(l->CompareRows));
        add("CellBackgroundPaint", bool(l->CellBackgroundPaint));
        add("CellTextPaint", bool(l->CellTextPaint));
        add("CellClick", bool(l->CellClick));
        add("DoubleClick", bool(l->DoubleClick));
        add("RowMoved", bool(l->RowMoved));
        add("MouseWheel", bool(l->MouseWheel));
    }
    if (auto *p = dynamic_cast<const fw::PopupMenu *>(c))
        add("Change", bool(p->Change));
    if (auto *p = dynamic_cast<const fw::PushButton *>(c))
        add("Action", bool(p->Action));
    if (auto *p = dynamic_cast<const fw::BevelButton *>(c))
        add("Action", bool(p->Action));
    if (auto *p = dynamic_cast<const fw::PagePanel *>(c))
        add("Change", bool(p->Change));
    if (auto *p = dynamic_cast<const fw::Canvas *>(c)) {
        add("Paint", bool(p->Paint));
        add("MouseWheel", bool(p->MouseWheel));
        add("DoubleClick", bool(p->DoubleClick));
    }
    return b;
}

// Handles inventory entries that have no control pointer. Three names are matched literally
// because their objects have event slots of their own; other names are looked up among the
// window's child objects, first as a serial port, then as a timer. findChild matches the Qt object
// name, so that must equal the inventory name. A name that matches nothing yields an empty list.
QStringList BoundWithoutLook(WinMain &w, const QString &name) {
    QStringList b;
    if (name == "MovieVoiceKeyer") {
        if (w.MovieVoiceKeyer->Started)
            b << "Play";
        if (w.MovieVoiceKeyer->Stopped)
            b << "Stop";
    } else if (name == "AutoLAN") {
        if (w.AutoLAN->MemberLeft)
            b << "MemberLeft";
        if (w.AutoLAN->MemberJoined)
            b << "MemberJoined";
        if (w.AutoLAN->ReceivedMessage)
            b << "ReceivedMessage";
        if (w.AutoLAN->Error)
            b << "Error";
    } else if (name == "IPCLandlist") {
        if (w.IPCLandlist->Error)
            b << "Error";
        if (w.IPCLandlist->DataAvailable)
            b << "DataAvailable";
        // Looked at although the sample expects only Error and DataAvailable for IPCLandlist: a
        // handler set here would show up both in the total and in the comparison.
        if (w.IPCLandlist->Connected)
            b << "Connected";
    } else if (auto *port = w.findChild<fw::SerialPort *>(name)) {
        if (port->DataAvailable)
            b << "DataAvailable";
    } else if (auto *timer = w.findChild<fw::Timer *>(name)) {
        if (timer->Action)
            b << "Action";
    }
    return b;
}

TEST_F(Bindings, EveryHandledEventHasItsHandler) {
    std::map<QString, QStringList> bound; // "Name(index)" -> events
    int bindings = 0;
    for (const WinMain::ControlEntry &e : w->Inventory()) {
        // A negative index marks an entry that is not part of a control array and keeps its plain
        // name. Otherwise the index is appended, so BevelSendMacro with index 8 becomes
        // "BevelSendMacro(8)".
        const QString key = e.index < 0 ? e.name : QString("%1(%2)").arg(e.name).arg(e.index);
        bound[key] = e.control ? Bound(e.control) : BoundWithoutLook(*w, e.name);
        // Added per entry rather than summed from the map afterwards, so two entries sharing a key
        // would both count even though the second replaces the first in the map.
        bindings += int(bound[key].size());
    }
    // The total also covers the entries the sample leaves out. As an EXPECT it lets the test go
    // on, so the sample can still show which control differs.
    EXPECT_EQ(bindings, 142);

    // A sample: per kind of control and per owner of the handlers.
    const std::map<QString, QStringList> expected = {
        {"EditCall", {"Open", "GotFocus", "LostFocus", "KeyDown", "TextChange"}},
        {"EditNumTX", {"KeyDown"}},
        {"EditEditId", {}},
        {"EditMaster", {"KeyDown", "MouseWheel", "DoubleClick"}},
        {"EditRTTY", {"KeyDown", "MouseDown", "MouseEnter", "MouseExit", "MouseWheel", "SelChange"}},
        {"ListLog",
         {"KeyDown", "Change", "SortColumn", "CellBackgroundPaint", "CellClick", "DoubleClick",
          "MouseWheel"}},
        {"ListPrevQSO", {"Open", "KeyDown", "SortColumn", "CellBackgroundPaint", "CellClick", "MouseWheel"}},
        {"ListStatistc",
         {"Open", "KeyDown", "Change", "SortColumn", "CellBackgroundPaint", "DoubleClick", "MouseWheel"}},
        {"ListRTTYCall", {"KeyDown", "MouseEnter", "MouseExit", "CellBackgroundPaint", "DoubleClick"}},
        {"ListHistory", {"KeyDown", "SortColumn", "CellBackgroundPaint"}},
        {"PagePanel1", {"Open", "Change"}},
        {"PopBand", {"Change"}},
        {"PopEditBand", {}},
        {"PushSave", {"Action"}},
        {"Bevelstat(3)", {"Action"}},
        {"BevelStat(6)", {"Action"}},
        {"BevelSendMacro(1)", {"Open", "Action"}},
        {"BevelSendMacro(8)", {"Open", "Action"}},
        {"BevelLogQSO", {"Open", "Action"}},
        {"BevelTxLock", {"Action"}},
        {"RoundOpsMode", {"MouseDown"}},
        {"RoundESM", {"MouseDown"}},
        {"RoundStatus", {}},
        {"StaticOpsMode", {"MouseDown"}},
        {"StaticMyCall", {}},
        {"GroupLED", {"MouseEnter", "MouseExit"}},
        {"GroupBox1", {}},
        {"CanDir", {"Paint"}},
        {"CanSpectrum", {"KeyDown", "MouseDown", "Paint"}},
        {"CanTones", {"KeyDown", "MouseDown", "MouseEnter", "MouseExit", "Paint"}},
        {"EditEditDateTime", {"Open"}},
        {"MovieVoiceKeyer", {"Play", "Stop"}},
        {"AutoLAN", {"MemberLeft", "MemberJoined", "ReceivedMessage", "Error"}},
        {"IPCLandlist", {"Error", "DataAvailable"}},
        {"TX", {"DataAvailable"}},
        {"microKeyer", {"DataAvailable"}},
        {"TimerK3RTTY", {"Action"}},
        {"StatThread1", {}},
    };
    for (const auto &[name, events] : expected) {
        // Must come before bound[name], since operator[] would insert an empty list for an unknown
        // name, and an entry expected to have no events would then pass.
        ASSERT_TRUE(bound.count(name)) << name.toStdString();
        // Compared as sets, so the order in which events are listed does not matter.
        EXPECT_EQ(QSet<QString>(bound[name].begin(), bound[name].end()),
                  QSet<QString>(events.begin(), events.end()))
            << name.toStdString() << ": " << bound[name].join(',').toStdString();
    }
}

} // namespace
