#include "tarvik/windows/WinTerminal.h"

#include "tarvik/cluster/ClusterNodes.h"
#include "tarvik/cluster/SpotFeed.h"
#include "tarvik/cluster/TerminalPrefs.h"
#include "tarvik/core/AppState.h"
#include "tarvik/settings/Preferences.h"
#include "tarvik/windows/WinDXList.h"

#include "common/plist/gui/plistUI.h"
#include "framework/core/Paths.h"
#include "framework/core/ShownText.h"
#include "framework/gui/Accessible.h"

#include <QScrollBar>
#include <QTextDocument>

namespace tarvik {

namespace {

QString PrefsPath() {
    return fw::Paths::PreferencesFile(QStringLiteral("TarvikOwn.plist"));
}

// The node's text as the terminal shows it: its line ends (CR) as they are, every other control
// character and each that turns the direction of the text escaped, as all outside text is shown.
QString Shown(const QString &text) {
    QStringList lines = text.split(QChar(13));
    for (QString &line : lines)
        line = fw::ShownText(line);
    return lines.join(QChar(13));
}

} // namespace

WinTerminal &WinTerminal::Open(cluster::SpotFeed &feed) {
    QPointer<WinTerminal> &slot = fw::detail::InstanceSlot<WinTerminal>();
    if (!slot || slot->IsClosed())
        slot = fw::New<WinTerminal>(feed);
    slot->Show();
    return *slot;
}

WinTerminal *WinTerminal::IfOpen() {
    return fw::InstanceIfOpen<WinTerminal>();
}

WinTerminal::WinTerminal(cluster::SpotFeed &feed)
    : fw::Window(Frame::Document), Filters(feed.Filters()), feed_(feed) {
    SetTitle(QStringLiteral("Terminal"));
    SetBackColor(QColor(0xEA, 0xFF, 0xCB));
    SetBounds(Left(), Top(), 600, 130);
    SetMinSize(64, 64);
    setMaximumSize(32000, 32000);
    SetResizable(true);

    EditCmd = new fw::TextField(this, 5, 104, 354, 20);
    EditCmd->SetName(QStringLiteral("EditCmd"));
    EditCmd->setAccessibleName(QStringLiteral("Command"));
    EditCmd->SetTextSize(12);
    EditCmd->SetBackColor(QColor(0xC5, 0xFF, 0xDB));
    EditCmd->SetTextColor(QColor(0, 0, 0));
    EditCmd->KeyDown = [this](const fw::Key &k) { return EditCmd_KeyDown(k); };
    Anchor(EditCmd, true, false, true, true);

    PushConnect = new fw::PushButton(this, 493, 104, 90, 20, QStringLiteral("Connect"));
    PushConnect->SetName(QStringLiteral("PushConnect"));
    PushConnect->SetTextSize(12);
    PushConnect->Action = [this] { PushConnect_Action(); };
    Anchor(PushConnect, false, false, true, true);

    PopCluster = new fw::PopupMenu(this, 367, 105, 120, 20);
    PopCluster->SetName(QStringLiteral("PopCluster"));
    PopCluster->setAccessibleName(QStringLiteral("Cluster node"));
    PopCluster->SetTextSize(12);
    PopCluster->AddRow(cluster::BuiltInNode().name);
    PopCluster->SetListIndex(0);
    PopCluster->Change = [this] { PopCluster_Change(); };
    Anchor(PopCluster, false, false, true, true);

    EditIn = new fw::TextArea(this, 0, 0, 600, 100);
    EditIn->SetName(QStringLiteral("EditIn"));
    EditIn->setAccessibleName(QStringLiteral("Cluster output"));
    EditIn->SetTextFont(QStringLiteral("Courier"));
    QFont mono = EditIn->font();
    mono.setStyleHint(QFont::TypeWriter);
    mono.setFixedPitch(true);
    EditIn->setFont(mono);
    EditIn->SetTextSize(12);
    EditIn->SetReadOnly(true);
    EditIn->SetMultiline(true);
    EditIn->setFrameShape(QFrame::NoFrame);
    EditIn->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    EditIn->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    EditIn->SetBackColor(QColor(0xF3, 0xFF, 0xE7));
    EditIn->SetTextColor(QColor(0, 0, 0));
    // Lines of received text the terminal keeps, as the feed does; older ones scroll away.
    EditIn->document()->setMaximumBlockCount(cluster::SpotFeed::kKeptLines);
    Anchor(EditIn, true, true, true, true);

    setTabOrder(EditCmd, PushConnect);
    setTabOrder(PushConnect, PopCluster);
    setTabOrder(PopCluster, EditIn);

    // What the feed tells: its text (the node's, the LAN's, the end of a cut line), the link's
    // look, the node list, and a request going out (the command line takes the focus).
    text_ = feed_.OnText([this](const cluster::TerminalText &t) { ShowText(t.text); });
    look_ = feed_.OnLook([this] { ShowLook(); });
    nodes_ = feed_.OnNodes([this] { FillNodeChoice(); });
    connecting_ = feed_.OnConnecting([this] { EditCmd->SetFocus(); });

    AddMenuHandlers();
}

WinTerminal::~WinTerminal() = default;

// The feed starts from the settings (connecting with auto-connect) unless its link is up or
// coming up; such a link is shown as it is, with the text the feed kept.
void WinTerminal::Event_Open() {
    {
        plist prefs(PrefsPath());
        plistUI::GetWindow(*prefs.root, QStringLiteral("WinTerminal"), *this);
    }
    AppState::Instance().WinTermIsOpen = true;
    feed_.Start(cluster::ReadTerminalPrefs(PrefsPath()), feed_.Logger().LanUseDX());
    FillNodeChoice();
    ShowLook();
    ShowText(feed_.Transcript());
}

void WinTerminal::Event_Close() {
    feed_.Stop();
    plist prefs(PrefsPath());
    prefs.root->SetInteger(QStringLiteral("ClusterIndex"), PopCluster->ListIndex());
    plistUI::SetWindow(*prefs.root, QStringLiteral("WinTerminal"), *this);
    prefs.Save();
    if (WinDXList *list = WinDXList::IfOpen())
        list->Close();
    AppState::Instance().WinTermIsOpen = false;
    for (cluster::Subscription *s : {&text_, &look_, &nodes_, &connecting_})
        s->Cancel();
}

void WinTerminal::AddMenuHandlers() {
    AddMenuHandler(QStringLiteral("WindowHide"), [this] { return _WindowHide_Action(); });
    AddMenuHandler(QStringLiteral("WindowClose"), [this] { return _WindowClose_Action(); });
    AddMenuHandler(QStringLiteral("LogClearmasks"), [this] { return _LogClearmasks_Action(); });
    AddMenuHandler(QStringLiteral("AblagePreferences"), [this] { return _AblagePreferences_Action(); });
    AddMenuHandler(QStringLiteral("WindowResetPosition"), [this] { return _WindowResetPosition_Action(); });
}

bool WinTerminal::_WindowHide_Action() {
    Hide();
    return false;
}

bool WinTerminal::_WindowClose_Action() {
    Close();
    return false;
}

bool WinTerminal::_LogClearmasks_Action() {
    EditIn->SetText(QString());
    feed_.ClearTranscript();
    EditCmd->SetFocus();
    return false;
}

// The application's handler then shows the settings, on their DX Cluster page.
bool WinTerminal::_AblagePreferences_Action() {
    feed_.Logger().SettingsOnClusterPage();
    return false;
}

bool WinTerminal::_WindowResetPosition_Action() {
    SetTop(50);
    SetLeft(20);
    return true;
}

bool WinTerminal::EditCmd_KeyDown(const fw::Key &key) {
    if (key.IsReturn()) {
        feed_.Command(EditCmd->Text());
        EditCmd->SetText(QString());
    }
    return false;
}

void WinTerminal::PushConnect_Action() {
    feed_.PushConnect();
}

void WinTerminal::PopCluster_Change() {
    if (!filling_)
        feed_.Select(PopCluster->ListIndex());
}

bool WinTerminal::Connected() const {
    return feed_.Connected();
}

void WinTerminal::SendLine(const QString &text) {
    feed_.SendLine(text);
}

void WinTerminal::ApplySettings(const Preferences &prefs, bool clusterChanged, bool networkChanged,
                                bool viaLan) {
    feed_.ApplySettings(prefs, clusterChanged, networkChanged, viaLan);
}

// The popup's rows: one per node of the feed's session, its chosen node selected.
void WinTerminal::FillNodeChoice() {
    const cluster::ClusterSession &session = feed_.Session();
    filling_ = true;
    PopCluster->DeleteAllRows();
    for (const Cluster &node : session.Nodes())
        PopCluster->AddRow(node.name);
    PopCluster->SetListIndex(session.Selected());
    filling_ = false;
}

void WinTerminal::ShowLook() {
    const cluster::TerminalLook &look = feed_.Session().Look();
    SetTitle(look.title);
    PushConnect->SetCaption(look.connectCaption);
    PopCluster->SetVisible(look.popupVisible);
    PushConnect->SetVisible(look.connectVisible);
}

// The text at the end of the terminal, which follows it there when the view was at the end.
void WinTerminal::ShowText(const QString &text) {
    if (text.isEmpty())
        return;
    QScrollBar *bar = EditIn->verticalScrollBar();
    const bool atEnd = bar->value() >= bar->maximum();
    EditIn->AppendText(Shown(text));
    if (atEnd)
        EditIn->ScrollToEnd();
}

void WinTerminal::BandChanged() {
    if (WinDXList *list = WinDXList::IfOpen(); list && list->Rows().Count() > 0)
        list->MultiReCheck();
}

} // namespace tarvik
