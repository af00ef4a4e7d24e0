/*
 * Builds the log selection window and runs its two jobs: searching a database server for logs and
 * renaming a prefix in the selected ones. Event_Open and the Search button each fill db and then
 * call SearchLogs, which fills the log list and the menu of old prefixes. PushOkay_Action hands
 * that same db to the rename, so the rename works with the settings of the latest search. The new
 * prefixes come from the main window's country list, and the chosen one is checked against that
 * list again before the rename.
 */
#include "landlist/WinTarvik.h"

#include "landlist/WinMain.h"

namespace landlist {

namespace {
const QColor kFieldBack(207, 213, 255);
} // namespace

QString WinTarvik::SettingsFile() {
    return fw::Paths::PreferencesFile("Spotvane.plist");
}

WinTarvik::WinTarvik() : fw::Window(fw::Window::Frame::Document) {
    SetMenuBar(nullptr);
    SetTitle("Select Log");
    resize(390, 479);
    SetMinSize(64, 64);
    setMaximumSize(32000, 32000);
    SetBackColor(QColor(243, 255, 231));
    // Names a control and hands back the same pointer, so creation, naming and assignment fit in
    // one statement.
    auto named = [](auto *c, const char *name) {
        c->SetName(name);
        return c;
    };
    auto field = [&](const char *name, int x, int y, int w, const QString &text) {
        auto *f = named(new fw::TextField(this, x, y, w, 22, text), name);
        f->SetBackColor(kFieldBack);
        f->SetTextColor(Qt::black);
        return f;
    };

    // Moving one of these creation statements changes the order in which the keyboard walks the
    // controls.
    List = named(new fw::ListBox(this, 20, 14, 350, 233, 2), "List");
    List->SetHasHeading(true);
    List->SetHeadings({"Filename", "Date Created"});
    List->SetColumnWidths("*,150");
    List->SetColumnsResizable(true);
    List->SetSelectionType(fw::ListBox::SelectMultiple);
    List->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    EditHost = field("EditHost", 86, 270, 180, "");
    EditPort = field("EditPort", 86, 300, 80, "3306");
    EditUser = field("EditUser", 86, 330, 80, "");
    EditPasswort = field("EditPasswort", 86, 360, 80, "");
    EditPasswort->SetPassword(true);
    PushOkay = named(new fw::PushButton(this, 270, 439, 69, 20, "Run"), "PushOkay");
    // Stays disabled until List_Change finds a current row.
    PushOkay->SetEnabled(false);
    PushCancel = named(new fw::PushButton(this, 20, 439, 69, 20, "Cancel "), "PushCancel");
    StaticText1 = named(new fw::Label(this, 20, 270, 34, 20, "Host:"), "StaticText1");
    StaticText2 = named(new fw::Label(this, 20, 300, 34, 20, "Port:"), "StaticText2");
    StaticText4 = named(new fw::Label(this, 20, 360, 64, 20, "Passwort:"), "StaticText4");
    PushSearch = named(new fw::PushButton(this, 200, 330, 69, 20, "Search "), "PushSearch");
    StaticText3 = named(new fw::Label(this, 20, 330, 35, 20, "User:"), "StaticText3");
    StaticText5 = named(new fw::Label(this, 20, 398, 123, 20, "Change Prefix from:"), "StaticText5");
    StaticText6 = named(new fw::Label(this, 250, 398, 32, 20, "into:"), "StaticText6");
    PopFrom = named(new fw::PopupMenu(this, 140, 398, 80, 20), "PopFrom");
    PopTo = named(new fw::PopupMenu(this, 286, 398, 80, 20), "PopTo");
    SetDefaultButton(PushOkay);
    SetCancelButton(PushCancel);

    // The handlers are attached last, when the control pointers they use are all set.
    List->Change = [this] { List_Change(); };
    List->CellBackgroundPaint = [this](fw::Graphics &g, int r, int c) {
        return List_CellBackgroundPaint(g, r, c);
    };
    PopTo->Open = [this] { PopTo_Open(); };
    PushSearch->Action = [this] { PushSearch_Action(); };
    PushOkay->Action = [this] { PushOkay_Action(); };
    PushCancel->Action = [this] { PushCancel_Action(); };
}

void WinTarvik::Event_Open() {
    // Reset first: without a DBI entry db keeps its defaults and the fields keep the constructor's
    // texts, such as port 3306.
    db = LogServer::Settings{};
    const QString dbi = LogServer::ReadDbi(SettingsFile());
    if (dbi.isEmpty())
        return;
    db = LogServer::FromDbi(dbi);
    // Both forms are kept because FieldSettings compares the shown text to decide whether the
    // stored bytes still apply.
    dbiPassword_ = db.password;
    dbiPasswordShown_ = QString::fromUtf8(db.password);
    EditHost->SetText(db.host);
    EditPort->SetText(QString::number(db.port));
    EditUser->SetText(db.user);
    EditPasswort->SetText(dbiPasswordShown_);
    SearchLogs();
}

LogServer::Settings WinTarvik::FieldSettings() const {
    LogServer::Settings s;
    s.host = EditHost->Text();
    s.port = LogServer::PortNumber(EditPort->Text());
    s.user = EditUser->Text();
    // The password from the settings file keeps its bytes while the field shows it unchanged.
    const QString typed = EditPasswort->Text();
    // Bytes that are not valid UTF-8 would not survive the trip through the field: a lone byte FC
    // is shown as U+FFFD and would come back as EF BF BD. Once the text differs from what was
    // shown, the typed text counts.
    s.password = !dbiPassword_.isNull() && typed == dbiPasswordShown_ ? dbiPassword_ : typed.toUtf8();
    return s;
}

void WinTarvik::PushSearch_Action() {
    // Editing a field after this point does not redirect a rename; it still goes to the server
    // searched here.
    db = FieldSettings();
    SearchLogs();
}

// A search can yield logs and errors together: the rows found are listed first, then each error
// gets its own message box.
void WinTarvik::SearchLogs() {
    List->DeleteAllRows();
    dxcc.clear();
    const LogServer::SearchResult result = LogServer::Search(Connections, db);
    for (const LogServer::LogDatabase &log : result.logs)
        List->AddRow(QStringList{log.name, log.created});
    for (const QString &e : result.errors)
        fw::MsgBox(e);
    if (!result.connected)
        return; // the prefixes of the last search stay
    dxcc = result.prefixes;
    PopFrom->DeleteAllRows();
    PopFrom->AddRows(dxcc);
}

void WinTarvik::List_Change() {
    PushOkay->SetEnabled(List->ListIndex() >= 0);
}

bool WinTarvik::List_CellBackgroundPaint(fw::Graphics &g, int row, int column) {
    (void)column;
    g.SetForeColor(row % 2 == 0 ? QColor(240, 240, 240) : QColor(206, 220, 185));
    g.FillRect(0, 0, g.Width(), g.Height());
    return false; // the list still draws the text and the selection
}

void WinTarvik::PopTo_Open() {
    WinMain *main = WinMain::InstanceIfOpen();
    // Without a main window the menu gets no rows, and PushOkay_Action then stops at its check for
    // a new prefix.
    if (!main)
        return;
    for (int r = 0; r < main->ListDXCC->ListCount(); ++r)
        PopTo->AddRow(main->ListDXCC->Cell(r, 0));
}

void WinTarvik::PushOkay_Action() {
    const QString from = PopFrom->Text();
    const QString to = PopTo->Text();
    if (PopFrom->ListIndex() < 0) {
        fw::Beep();
        fw::MsgBox("Please select the Prefix to change!");
        return;
    }
    if (PopTo->ListIndex() < 0) {
        fw::Beep();
        fw::MsgBox("Please select the new prefix!");
        return;
    }
    // The menu was filled earlier, so the choice is looked up in the main window's current list,
    // ignoring letter case. With the main window closed, known stays false and nothing is renamed.
    bool known = false;
    if (WinMain *main = WinMain::InstanceIfOpen())
        for (int r = 0; r < main->ListDXCC->ListCount() && !known; ++r)
            known = main->ListDXCC->Cell(r, 0).compare(to, Qt::CaseInsensitive) == 0;
    if (!known) {
        fw::Beep();
        fw::MsgBox("The new prefix " + to + " does not exists in your DXCC database!");
        return;
    }
    // Column 0 holds the database name that SearchLogs put there, which is what the rename needs.
    QStringList logs;
    for (int r = 0; r < List->ListCount(); ++r)
        if (List->Selected(r))
            logs << List->Cell(r, 0);
    fw::MsgBox(LogServer::RenameReport(LogServer::Rename(Connections, db, logs, from, to)));
}

void WinTarvik::PushCancel_Action() {
    Close();
}

} // namespace landlist
