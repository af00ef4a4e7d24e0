// The Download and Upload tabs: the shared DX-call list fetched from the web service,
// compared with the calls table and imported, and the own entries uploaded.
#include "framework/core/Clock.h"
#include "landlist/App.h"
#include "landlist/WinADIFImport.h"
#include "landlist/WinHTML.h"
#include "landlist/WinMain.h"
#include "landlist/core/DxCallList.h"

#include "common/plist/plist.h"
#include "framework/core/HttpClient.h"

#include <memory>

namespace landlist {

namespace {

// OpenExchange reads both keys and CloseExchange writes them back, so a renamed key leaves the
// value saved by earlier runs unread.
const char *kHostKey = "DXCallHost";
const char *kTimeoutKey = "DXCallTimeout"; // seconds

const QColor kConflict(255, 170, 0);

// Takes the texts of columns 0 to 3 and the checkbox of column 4, the private mark. The result is
// a copy, so later edits of the list do not reach a comparison already made.
std::vector<DxCallList::LocalCall> LocalCalls(const fw::ListBox *list) {
    std::vector<DxCallList::LocalCall> out;
    for (int r = 0; r < list->ListCount(); ++r)
        out.push_back(
            {list->Cell(r, 0), list->Cell(r, 1), list->Cell(r, 2), list->Cell(r, 3), list->CellCheck(r, 4)});
    return out;
}

// Turns the rows of the raw download list back into entries. Only cells 0 to 6 belong to an entry;
// the blank cell that HTTPDownload_PageReceived appends is not read into it.
std::vector<DxCallList::Entry> Downloaded(const fw::ListBox *list) {
    std::vector<DxCallList::Entry> out;
    for (int r = 0; r < list->ListCount(); ++r) {
        QStringList cells;
        for (int c = 0; c <= 6; ++c)
            cells << list->Cell(r, c);
        out.push_back(cells);
    }
    return out;
}

// Covers the whole cell, so it has to run before the text is drawn. The paint handlers therefore
// fill first and then return false.
void Fill(fw::Graphics &g, const QColor &c) {
    g.SetForeColor(c);
    g.FillRect(0, 0, g.Width(), g.Height());
}

} // namespace

// The handlers hold a plain pointer to this window, so none of them may be called once the window
// is gone.
void WinMain::BindExchange() {
    PushDownload->Action = [this] { PushDownload_Action(); };
    PushImport->Action = [this] { PushImport_Action(); };
    PushUpload->Action = [this] { PushUpload_Action(); };
    ListCallsDL->CellBackgroundPaint = [this](fw::Graphics &g, int r, int c) {
        return ListCallsDL_CellBackgroundPaint(g, r, c);
    };
    ListCallsDL->CompareRows = [this](int a, int b, int c, int &res) {
        return ListCallsDL_CompareRows(a, b, c, res);
    };
    ListCallsDLOrg->CellBackgroundPaint = [this](fw::Graphics &g, int r, int c) {
        return ListCallsDLOrg_CellBackgroundPaint(g, r, c);
    };
    ListCallsUL->CellBackgroundPaint = [this](fw::Graphics &g, int r, int c) {
        return ListCallsUL_CellBackgroundPaint(g, r, c);
    };
    ListCallsUL->CompareRows = [this](int a, int b, int c, int &res) {
        return ListCallsUL_CompareRows(a, b, c, res);
    };
}

void WinMain::AddMenuHandlers() {
    AddMenuHandler("FileImportfromADIF", [this] { return _FileImportfromADIF_Action(); });
}

bool WinMain::_FileImportfromADIF_Action() {
    WinADIFImport::Instance().Show();
    return true;
}

// Host and timeout are read before the download starts, because Http() builds its client on first
// use with the timeout of that moment. A value set later would not reach a client that already
// exists.
void WinMain::OpenExchange(plistDict &root) {
    const QString host = root.GetString(kHostKey, ServiceHost).trimmed();
    // A blank or missing entry keeps the host already set, so the request address is never built
    // from an empty setting.
    if (!host.isEmpty())
        ServiceHost = host;
    // The preferences hold seconds and the program milliseconds: an entry of 30 becomes 30000.
    // Zero and negative entries are ignored, and the timeout already set stays.
    const int seconds = int(root.GetInteger(kTimeoutKey, ServiceTimeoutMs / 1000));
    if (seconds > 0)
        ServiceTimeoutMs = seconds * 1000;
    // Download at program start, as the Download button would.
    if (CheckAutoDL->Value())
        StartDownload(true);
}

// Only whole seconds survive the division: a timeout of 2500 ms would be stored as 2 and come back
// as 2000 ms.
void WinMain::CloseExchange(plistDict &root) const {
    root.SetString(kHostKey, ServiceHost);
    root.SetInteger(kTimeoutKey, ServiceTimeoutMs / 1000);
}

fw::HttpClient &WinMain::Http() {
    if (!http_)
        http_ = fw::MakeHttpClient(ServiceTimeoutMs);
    return *http_;
}

void WinMain::SetHttpClient(std::unique_ptr<fw::HttpClient> client) {
    http_ = std::move(client); // what the old one had under way ends with it, unanswered
    // The callbacks that would reset these flags no longer come. Left set, they would make each
    // later press answer "Still downloading ..." or "Still uploading ...".
    downloading_ = uploading_ = false;
}

// ---- download ------------------------------------------------------------------------------

void WinMain::PushDownload_Action() {
    StartDownload(false);
}

// Shared by the button and the program start. The flag atStart travels with the request, so a
// failure at start goes to the status line, while one after a button press opens a message box.
void WinMain::StartDownload(bool atStart) {
    if (downloading_) { // one at a time: its answer is told once
        ShowStatusText(StaticStatus, QStringLiteral("Still downloading ..."));
        return;
    }
    if (!Http().NetworkAvailable(ServiceHost)) {
        const QString why = QStringLiteral("Internet connection required!"); // as the upload says
        if (atStart)
            ShowStatusText(StaticStatus, why);
        else
            fw::MsgBox(why);
        return;
    }
    fw::HttpRequest request;
    request.url = DxCallList::Url(ServiceHost, DxCallList::kListPath);
    request.maxBytes = DxCallList::kMaxListBytes;
    // Set before Send, so that a reply delivered while Send is still running is not followed by a
    // flag that stays set.
    downloading_ = true;
    Http().Send(request, {}, [this, atStart](const fw::HttpReply &reply) {
        // Cleared before the reply is handled, so each early return in the handler leaves the way
        // free for another try.
        downloading_ = false;
        HTTPDownload_PageReceived(reply, atStart);
    });
}

void WinMain::HTTPDownload_PageReceived(const fw::HttpReply &reply, bool atStart) {
    // A failure leaves every list as it was.
    const auto fail = [this, atStart](const QString &why) {
        if (atStart) {
            ShowStatusText(StaticStatus, "Download failure - " + why);
            return;
        }
        fw::Beep();
        fw::MsgBox("Download failure - " + why);
    };
    if (!reply.Answered()) {
        fail(reply.tooLarge ? QStringLiteral("the reply is larger than %1 MB, not the list")
                                  .arg(DxCallList::kMaxListBytes / (1024 * 1024))
                            : reply.error);
        return;
    }
    if (reply.status != 200) {
        fail(DxCallList::HttpErrorText(reply.status, QStringLiteral("the list is not at that address")));
        return;
    }
    // Status 200 alone does not prove a list: a login or error page can come with it too. The
    // header and the first 512 bytes are looked at before anything is parsed.
    if (DxCallList::IsWebPage(reply.Header("Content-Type"), reply.content.left(512))) {
        fail(QStringLiteral("the server sent a web page, not the list"));
        return;
    }
    const DxCallList::Parsed list = DxCallList::Parse(reply.content);
    if (list.entries.empty()) { // an empty reply is no list either
        fail(QStringLiteral("the reply holds no readable list"));
        return;
    }
    // From here on the reply is accepted. The raw list has to be filled first, because InitUlList
    // and InitDlList both read it back to compare it with the calls table.
    ListCallsDLOrg->DeleteAllRows();
    for (const DxCallList::Entry &e : list.entries)
        ListCallsDLOrg->AddRow(QStringList(e) << QString());
    ShowStatusText(StaticStatus, list.skipped > 0
                                     ? QString::number(list.skipped) + " unreadable lines skipped"
                                     : QString());
    InitUlList();
    InitDlList();
    // The tab changes only when the comparison left something to import; otherwise the user stays
    // where they are.
    if (ListCallsDL->ListCount() > 0)
        TabPanel1->SetValue(4);
}

// Builds the import list anew from the raw list, the calls table and IgnoreDownloadIdx. Event_Open
// has to fill that index list before OpenExchange may start a download, or the entries ignored
// earlier would come up unticked.
void WinMain::InitDlList() {
    ListCallsDL->DeleteAllRows();
    const auto rows =
        DxCallList::CompareDownload(Downloaded(ListCallsDLOrg), LocalCalls(ListCalls), IgnoreDownloadIdx);
    for (const DxCallList::DownloadRow &r : rows) {
        // Behind the compared cells come a blank for the checkbox in column 7 and the conflict
        // mark in column 8, which the paint handler looks for.
        ListCallsDL->AddRow(QStringList(r.cells) << QString() << (r.conflict ? "X" : ""));
        if (r.noDownload)
            ListCallsDL->SetCellCheck(ListCallsDL->LastIndex(), 7, true);
    }
    StaticCallsDL->SetText(QString::number(ListCallsDL->ListCount()) + " entries");
    PushImport->SetEnabled(ListCallsDL->ListCount() > 0);
}

// Moves the unticked rows into the calls table; a ticked row stays behind. The index advances only
// past ticked rows, since a removal brings the next row to the same index. With three rows and the
// second ticked, r goes 0, 0, 1, 1 and one row is left.
void WinMain::PushImport_Action() {
    for (int r = 0; r < ListCallsDL->ListCount();) {
        if (ListCallsDL->CellCheck(r, 7)) {
            ++r;
            continue;
        }
        // Columns 1 to 4 become columns 0 to 3 of the calls table, because column 0 here is the
        // entry's number. The cells for the private checkbox and the check mark start blank.
        ListCalls->AddRow(QStringList{ListCallsDL->Cell(r, 1), ListCallsDL->Cell(r, 2),
                                      ListCallsDL->Cell(r, 3), ListCallsDL->Cell(r, 4), QString(),
                                      QString()});
        ListCallsDL->RemoveRow(r);
    }
    ListCalls->Sort();
    StaticCallsDL->SetText(QString::number(ListCallsDL->ListCount()) + " entries");
    App::Datachanged = true;
    ListCallsDL->SetScrollPosition(0);
    ListCallsDL->SetListIndex(-1);
}

bool WinMain::ListCallsDL_CellBackgroundPaint(fw::Graphics &g, int row, int column) {
    (void)column;
    // The row is tested against the list's range first, so a row number outside it gets a plain
    // stripe and no cell is read.
    const bool flagged = row >= 0 && row < ListCallsDL->ListCount() && ListCallsDL->Cell(row, 8) == "X";
    Fill(g, flagged ? kConflict : StripeColor(row));
    return false; // the list still draws the text and the selection
}

// Column 7 keeps its state in the checkbox and not in its text, so it needs a comparison of its
// own.
bool WinMain::ListCallsDL_CompareRows(int row1, int row2, int column, int &result) {
    if (column != 7)
        return false;
    const bool a = ListCallsDL->CellCheck(row1, 7);
    const bool b = ListCallsDL->CellCheck(row2, 7);
    result = a == b ? 0 : (a ? -1 : 1); // checked rows first
    return true;
}

bool WinMain::ListCallsDLOrg_CellBackgroundPaint(fw::Graphics &g, int row, int column) {
    (void)column;
    Fill(g, StripeColor(row));
    return false; // the list still draws the text and the selection
}

// ---- upload --------------------------------------------------------------------------------

void WinMain::InitUlList() {
    ListCallsUL->DeleteAllRows();
    // The candidates depend on both the calls table and the raw download list, so this has to run
    // again after a change to either.
    for (const QStringList &r :
         DxCallList::UploadCandidates(LocalCalls(ListCalls), Downloaded(ListCallsDLOrg)))
        ListCallsUL->AddRow(r);
    StaticCallsUL->SetText(QString::number(ListCallsUL->ListCount()) + " entries");
    PushUpload->SetEnabled(ListCallsUL->ListCount() > 0);
}

bool WinMain::ListCallsUL_CompareRows(int row1, int row2, int column, int &result) {
    (void)row1;
    (void)row2;
    (void)column;
    (void)result;
    return false;
}

bool WinMain::ListCallsUL_CellBackgroundPaint(fw::Graphics &g, int row, int column) {
    (void)column;
    Fill(g, StripeColor(row));
    return false; // the list still draws the text and the selection
}

void WinMain::PushUpload_Action() {
    if (uploading_) { // one at a time: the list goes once
        ShowStatusText(StaticCallsULStatus, QStringLiteral("Still uploading ..."));
        return;
    }
    // Taken once, so all lines of one upload carry the same date even when midnight passes
    // meanwhile.
    const QString date = DxCallList::UploadDate(fw::Now());
    if (TextCall->Text().isEmpty()) {
        fw::MsgBox("Please tell us your call sign");
        return;
    }
    if (!Http().NetworkAvailable(ServiceHost)) {
        fw::MsgBox("Internet connection required!");
        return;
    }
    ShowStatusText(StaticCallsULStatus, "Please wait ...");
    std::vector<QStringList> rows;
    // The rows are copied into the request body now. Edits made while the upload runs do not
    // change what is sent.
    for (int r = 0; r < ListCallsUL->ListCount(); ++r)
        rows.push_back({ListCallsUL->Cell(r, 0), ListCallsUL->Cell(r, 1), ListCallsUL->Cell(r, 2),
                        ListCallsUL->Cell(r, 3)});
    fw::HttpRequest request;
    request.url = DxCallList::Url(ServiceHost, DxCallList::kUploadPath);
    request.maxBytes = DxCallList::kMaxUploadReplyBytes;
    request.post = true;
    request.http10 = true;
    request.headers = DxCallList::UploadHeaders();
    request.contentType = DxCallList::ContentType();
    request.body = DxCallList::MultipartBody(DxCallList::UploadLines(rows, TextCall->Text(), date));
    uploading_ = true;
    Http().Send(
        request, [this] { HTTPUpload_Connected(); },
        [this](const fw::HttpReply &reply) {
            uploading_ = false;
            HTTPUpload_PageReceived(reply);
        });
}

void WinMain::HTTPUpload_Connected() {
    ShowStatusText(StaticCallsULStatus, "Connected ...");
}

void WinMain::HTTPUpload_PageReceived(const fw::HttpReply &reply) {
    if (!reply.Answered()) {
        // Nothing was taken: the list stays for another try.
        ShowStatusText(StaticCallsULStatus, "Upload failure - " + reply.error);
        return;
    }
    const DxCallList::Verdict v = DxCallList::JudgeUploadReply(reply.status, reply.content);
    ShowStatusText(StaticCallsULStatus, v.status);
    // A failure page is shown in the HTML window and leaves the upload list untouched, whatever
    // clearList says.
    if (v.failurePage) {
        WinHTML &w = WinHTML::Instance();
        w.HTMLViewer1->LoadPage(DxCallList::ReplyText(reply.content));
        w.Show();
    } else if (reply.status == 200) {
        // The list is emptied only when the status is 200 and the verdict asks for it. The button
        // below then goes off with the last row, so the same entries are not sent again by a
        // second press.
        if (v.clearList)
            ListCallsUL->DeleteAllRows();
        StaticCallsUL->SetText(QString::number(ListCallsUL->ListCount()) + " entries");
    }
    PushUpload->SetEnabled(ListCallsUL->ListCount() > 0);
}

} // namespace landlist
