#include "tarvik/windows/WinTerminal.h"

#include "tarvik/cluster/ClusterHost.h"
#include "tarvik/cluster/ClusterNodes.h"
#include "tarvik/cluster/SpotCheck.h"
#include "tarvik/cluster/TcpLink.h"
#include "tarvik/cluster/TerminalPrefs.h"
#include "tarvik/core/AppState.h"
#include "tarvik/settings/Preferences.h"
#include "tarvik/windows/WinDXList.h"

#include "common/plist/gui/plistUI.h"
#include "framework/core/Notifications.h"
#include "framework/core/Paths.h"

#include <QDateTime>
#include <QScrollBar>
#include <QTextDocument>

namespace tarvik {

namespace {

// Lines of received text the terminal keeps; older ones scroll away.
constexpr int kKeptLines = 2000;

QString PrefsPath() {
    return fw::Paths::PreferencesFile(QStringLiteral("TarvikOwn.plist"));
}

} // namespace

WinTerminal &WinTerminal::Open() {
    WinTerminal &w = fw::Instance<WinTerminal>();
    w.Show();
    return w;
}

WinTerminal *WinTerminal::IfOpen() {
    return fw::InstanceIfOpen<WinTerminal>();
}

WinTerminal::WinTerminal()
    : fw::Window(Frame::Document), link_(std::make_unique<cluster::TcpLink>()),
      keepAlive_(std::make_unique<cluster::TimerTicker>()), pause_(std::make_unique<cluster::TimerTicker>()),
      connectWait_(std::make_unique<cluster::TimerTicker>()),
      session_(std::make_unique<cluster::ClusterSession>(*link_, *keepAlive_, *pause_, *connectWait_)) {
    SetTitle(QStringLiteral("Terminal"));
    SetBackColor(QColor(0xEA, 0xFF, 0xCB));
    SetBounds(Left(), Top(), 600, 130);
    SetMinSize(64, 64);
    setMaximumSize(32000, 32000);
    SetResizable(true);

    EditCmd = new fw::TextField(this, 5, 104, 354, 20);
    EditCmd->SetName(QStringLiteral("EditCmd"));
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
    PopCluster->SetTextSize(12);
    PopCluster->AddRow(cluster::BuiltInNode().name);
    PopCluster->SetListIndex(0);
    PopCluster->Change = [this] { PopCluster_Change(); };
    Anchor(PopCluster, false, false, true, true);

    EditIn = new fw::TextArea(this, 0, 0, 600, 100);
    EditIn->SetName(QStringLiteral("EditIn"));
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
    EditIn->document()->setMaximumBlockCount(kKeptLines);
    Anchor(EditIn, true, true, true, true);

    setTabOrder(EditCmd, PushConnect);
    setTabOrder(PushConnect, PopCluster);
    setTabOrder(PopCluster, EditIn);

    cluster::ClusterSession &s = *session_;
    s.LookChanged = [this] { ShowLook(); };
    s.LineReceived = [this](const QString &line) { CheckForDX(line); };
    s.Arrived = [this](const QString &text) { Arrived(text); };
    s.LineCut = [this] { ShowText(QStringLiteral("\r")); }; // for the display only
    s.FocusCommandLine = [this] { EditCmd->SetFocus(); };
    s.AskLan = [](const QByteArray &line) { cluster::Lan().AskCluster(line); };
    s.MyCall = [] { return cluster::CurrentHost().MyCall(); };

    AddMenuHandlers();
}

WinTerminal::~WinTerminal() {
    session_.reset();
}

void WinTerminal::Event_Open() {
    const cluster::TerminalPrefs t = cluster::ReadTerminalPrefs(PrefsPath());
    {
        plist prefs(PrefsPath());
        plistUI::GetWindow(*prefs.root, QStringLiteral("WinTerminal"), *this);
    }
    Filters = t.filters;
    session_->SetNodes(t.nodes);
    session_->Select(cluster::NodeToSelect(t.clusterIndex, int(t.nodes.size())));
    FillNodeChoice();
    PopCluster_Change();
    AppState::Instance().WinTermIsOpen = true;
    session_->Open(t.autoConnect, cluster::CurrentHost().LanUseDX());
}

void WinTerminal::Event_Close() {
    session_->Close();
    plist prefs(PrefsPath());
    prefs.root->SetInteger(QStringLiteral("ClusterIndex"), PopCluster->ListIndex());
    plistUI::SetWindow(*prefs.root, QStringLiteral("WinTerminal"), *this);
    prefs.Save();
    if (WinDXList *list = WinDXList::IfOpen())
        list->Close();
    AppState::Instance().WinTermIsOpen = false;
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
    EditCmd->SetFocus();
    return false;
}

// The application's handler then shows the settings, on their DX Cluster page.
bool WinTerminal::_AblagePreferences_Action() {
    cluster::CurrentHost().SettingsOnClusterPage();
    return false;
}

bool WinTerminal::_WindowResetPosition_Action() {
    SetTop(50);
    SetLeft(20);
    return true;
}

bool WinTerminal::EditCmd_KeyDown(const fw::Key &key) {
    if (key.IsReturn()) {
        session_->Command(EditCmd->Text());
        EditCmd->SetText(QString());
    }
    return false;
}

void WinTerminal::PushConnect_Action() {
    session_->PushConnect();
}

void WinTerminal::PopCluster_Change() {
    session_->Select(PopCluster->ListIndex());
}

bool WinTerminal::Connected() const {
    return session_->Connected();
}

void WinTerminal::SendLine(const QString &text) {
    session_->SendLine(text);
}

void WinTerminal::ApplySettings(const Preferences &prefs, bool clusterChanged, bool networkChanged,
                                bool viaLan) {
    if (clusterChanged) {
        cluster::ApplyFilters(prefs, Filters);
        session_->UpdateNodes(cluster::NodeList(prefs.Cluster));
        FillNodeChoice();
    }
    if (networkChanged)
        session_->SetViaLan(viaLan);
}

// The popup's rows: one per node of the session, its chosen node selected.
void WinTerminal::FillNodeChoice() {
    const int chosen = session_->Selected();
    PopCluster->DeleteAllRows();
    for (const Cluster &node : session_->Nodes())
        PopCluster->AddRow(node.name);
    PopCluster->SetListIndex(chosen);
}

void WinTerminal::ShowLook() {
    const cluster::TerminalLook &look = session_->Look();
    SetTitle(look.title);
    PushConnect->SetCaption(look.connectCaption);
    PopCluster->SetVisible(look.popupVisible);
    PushConnect->SetVisible(look.connectVisible);
}

// Spots of the arrival are handled first; then its text is shown at the end of the terminal
// (following it there when the view was at the end) and relayed to the LAN.
void WinTerminal::Arrived(const QString &text) {
    ShowText(text);
    cluster::Lan().SendCluster(text);
}

void WinTerminal::ShowText(const QString &text) {
    QScrollBar *bar = EditIn->verticalScrollBar();
    const bool atEnd = bar->value() >= bar->maximum();
    EditIn->AppendText(text);
    if (atEnd)
        EditIn->ScrollToEnd();
}

void WinTerminal::CheckForDX(const QString &line) {
    cluster::Host &host = cluster::CurrentHost();
    cluster::SpotContext ctx;
    ctx.scoring = host.LogScoring();
    ctx.pluginContest = host.PluginContest();
    ctx.band = host.Band();
    ctx.mode = host.Mode();
    const QDateTime now = QDateTime::currentDateTime();
    ctx.localDate = now.date();
    ctx.utc = now.addSecs(-60 * qint64(host.UtcOffset()));
    const std::optional<cluster::CheckedSpot> spot = cluster::CheckSpot(line, Filters, ctx);
    if (!spot)
        return;
    WinDXList::Open().AddSpot({spot->line.time, spot->line.call, spot->cls.modeText, spot->line.qrgText,
                               spot->flag, spot->cls.bandWord});
    if (!spot->ForBandMap())
        return;
    if (!spot->flag.isEmpty() && AppState::Instance().UseGrowl)
        fw::Notifications::Post(QStringLiteral("New announced Multiplier"), spot->line.fullLine.trimmed());
    cluster::BandMap().Enter(spot->BandMapSpot(ctx.utc));
}

void WinTerminal::BandChanged() {
    WinTerminal *t = IfOpen();
    const WinDXList *list = WinDXList::IfOpen();
    if (t && AppState::Instance().WinTermIsOpen && list && list->Rows().Count() > 0)
        t->MultiReCheck();
}

void WinTerminal::MultiReCheck() {
    cluster::Host &host = cluster::CurrentHost();
    WinDXList &list = WinDXList::Open();
    list.ReCheck(host.Band());
    list.Show();
    host.FocusEntry();
}

} // namespace tarvik
