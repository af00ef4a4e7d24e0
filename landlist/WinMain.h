#pragma once
// The country database editor's one window: the four table lists (entities, prefixes, full
// calls, call areas) as the working copy of DXCC.rsd, the download and upload lists, the
// save with its checks, and the reload buttons for running loggers.

#include "framework/gui/Framework.h"

#include <QRect>
#include <QStringList>
#include <memory>
#include <vector>

class plistDict;

namespace fw {
class HttpClient;
struct HttpReply;
} // namespace fw

namespace landlist {

class ReloadLink;

class WinMain : public fw::Window {
    Q_OBJECT
public:
    WinMain();
    ~WinMain() override;

    // The one editor window (made and opened on first use).
    static WinMain &Instance();
    static WinMain *InstanceIfOpen();

    // The editor's preferences file in the user's preferences folder.
    static constexpr const char *kPrefsFile = "LandlistOwn.plist";

    // Properties
    QString filename = "DXCC.rsd"; // resolved in the user data folder
    QStringList template_;         // rows of table `template`
    std::vector<int> IgnoreDownloadIdx;

    QString DatabasePath() const; // full path of `filename`
    // Set when a list found no database at start: the program ends after the message.
    bool QuitRequested() const { return quitRequested_; }
    // Tables of the file that could not be read to their end ("prefix: <reason>"). The lists
    // show what was read; Save refuses to replace the file by them.
    QStringList IncompleteTables() const { return incomplete_; }
    bool FileIncomplete() const { return !incomplete_.isEmpty(); }

    // Controls, in creation order
    fw::TabPanel *TabPanel1 = nullptr;
    fw::ListBox *ListDXCC = nullptr;
    fw::ListBox *ListPrefix = nullptr;
    fw::PushButton *PushDeletePre = nullptr;
    fw::PushButton *PushAddPre = nullptr;
    fw::PushButton *PushDeleteDXCC = nullptr;
    fw::PushButton *PushAddDXCC = nullptr;
    fw::ListBox *ListCalls = nullptr;
    fw::PushButton *PushDeleteCall = nullptr;
    fw::PushButton *PushAddCall = nullptr;
    fw::Label *StaticDXCC = nullptr;
    fw::Label *StaticPrefix = nullptr;
    fw::Label *StaticCalls = nullptr;
    fw::ListBox *ListArea = nullptr;
    fw::PushButton *PushCheckArea = nullptr;
    fw::PushButton *PushDeleteArea = nullptr;
    fw::PushButton *PushAddArea = nullptr;
    fw::PushButton *PushShowInGE1 = nullptr;
    fw::PushButton *PushSetFromGE1 = nullptr;
    fw::Label *StaticText1 = nullptr;
    fw::PushButton *PushShowInGE2 = nullptr;
    fw::PushButton *PushSetFromGE2 = nullptr;
    fw::Label *StaticText2 = nullptr;
    fw::ListBox *ListCallsDL = nullptr;
    fw::ListBox *ListCallsDLOrg = nullptr;
    fw::Label *StaticCallsDL = nullptr;
    fw::ListBox *ListCallsUL = nullptr;
    fw::Label *StaticCallsUL = nullptr;
    fw::Label *StaticCallsULStatus = nullptr;
    fw::TextField *TextCall = nullptr;
    fw::Label *StaticText3 = nullptr;
    fw::PushButton *PushUpload = nullptr;
    fw::PushButton *PushDownload = nullptr;
    fw::CheckBox *CheckAutoDL = nullptr;
    fw::PushButton *PushImport = nullptr;
    fw::PushButton *PushSave = nullptr;
    fw::PushButton *PushRelodLog = nullptr;
    fw::PushButton *PushRelodTvk = nullptr;
    ReloadLink *IPCMorvel = nullptr;
    ReloadLink *IPCTarvik = nullptr;
    fw::Label *StaticStatus = nullptr;

    // Mark cells written by the save's checks
    static constexpr int kPrefixFlag = 4;
    static constexpr int kCallsFlag = 5;
    static constexpr int kAreaFlag = 6;

    // Row backgrounds as the lists paint them.
    static QColor StripeColor(int row);
    QColor RowBackground(const fw::ListBox *list, int row) const;

    // Window events
    void Event_Open() override;
    bool Event_CancelClose(bool appQuitting) override;
    void Event_Close() override;
    void Event_Resized() override;

    // Shows `text` whole in a status line (StaticStatus, StaticCallsULStatus): as much as fits
    // its width, cut at the end with an ellipsis, and the whole text as its help tag; shown
    // anew when the window's width changes.
    void ShowStatusText(fw::Label *label, const QString &text);

    // Handlers
    void TabPanel1_Change();
    void ListDXCC_Open();
    void ListDXCC_CellAction(int row, int column);
    bool ListDXCC_CompareRows(int row1, int row2, int column, int &result);
    void ListDXCC_Change();
    void PushAddDXCC_Action();
    void PushDeleteDXCC_Action();
    void ListPrefix_Open();
    void ListPrefix_CellAction(int row, int column);
    void ListPrefix_Change();
    void PushDeletePre_Action();
    void PushAddPre_Action();
    void ListCalls_Open();
    void ListCalls_CellAction(int row, int column);
    bool ListCalls_CompareRows(int row1, int row2, int column, int &result);
    void ListCalls_Change();
    void PushDeleteCall_Action();
    void PushAddCall_Action();
    void ListArea_Open();
    void ListArea_CellAction(int row, int column);
    bool ListArea_CompareRows(int row1, int row2, int column, int &result);
    void ListArea_Change();
    void PushAddArea_Action();
    void PushDeleteArea_Action();
    void PushCheckArea_Action();
    void PushShowInGE1_Action();
    void PushSetFromGE1_Action();
    void PushShowInGE2_Action();
    void PushSetFromGE2_Action();
    void ListCallsDL_Open();
    void ListCallsDLOrg_Open();
    void ListCallsUL_Open();
    void PushSave_Action();
    void PushRelodLog_Action();
    void PushRelodTvk_Action();

    // Operations used by other parts
    void ShowInGoogleEarth(double latitude, double longitude);
    void InitDlList();
    void InitUlList();
    void AddMenuHandlers();

    // Data exchange with the web service of the shared DX-call list (WinMain_Exchange.cpp).
    // The service's host ("name" or "name:port") and the time-out of a request are
    // preferences (DXCallHost, DXCallTimeout).
    QString ServiceHost = "localhost";
    int ServiceTimeoutMs = 30000;
    fw::HttpClient &Http(); // made on first use with ServiceTimeoutMs
    void SetHttpClient(std::unique_ptr<fw::HttpClient> client);
    void PushDownload_Action();
    // atStart: the download at program start, whose transport failure only shows in the
    // status line (the operator did not ask this time).
    void HTTPDownload_PageReceived(const fw::HttpReply &reply, bool atStart);
    bool ListCallsDL_CellBackgroundPaint(fw::Graphics &g, int row, int column);
    bool ListCallsDL_CompareRows(int row1, int row2, int column, int &result);
    bool ListCallsDLOrg_CellBackgroundPaint(fw::Graphics &g, int row, int column);
    void PushImport_Action();
    bool ListCallsUL_CompareRows(int row1, int row2, int column, int &result);
    bool ListCallsUL_CellBackgroundPaint(fw::Graphics &g, int row, int column);
    void PushUpload_Action();
    void HTTPUpload_Connected();
    void HTTPUpload_PageReceived(const fw::HttpReply &reply);
    bool _FileImportfromADIF_Action();

private:
    void CreateControls();
    void ShowInGE(fw::ListBox *list, int locatorColumn);
    void SetFromGE(fw::ListBox *list, int locatorColumn);
    bool OpenDatabase(fw::Database &db, bool &exists);
    bool CheckDatabaseFile();
    void ReportMissingDatabase();
    void ReportUnreadableDatabase(const QString &table, const QString &reason);
    // The rows of one table; a table cut short is noted in incomplete_.
    std::vector<QStringList> ReadTable(fw::Database &db, const QString &table,
                                       QStringList *columns = nullptr);
    void ReportIncompleteFile();
    void SetCount(fw::Label *label, const fw::ListBox *list);
    void RemoveRowsOfEntity(fw::ListBox *list, int column, const QString &key);
    void BindExchange();
    void StartDownload(bool atStart);
    void OpenExchange(plistDict &root);
    void CloseExchange(plistDict &root) const;
    bool RunChecks();
    void WriteDatabase();

    QString statusText_, uploadStatusText_; // what the two status lines say, whole
    bool quitRequested_ = false;
    QStringList incomplete_;
    bool loading_ = false;
    std::unique_ptr<fw::HttpClient> http_;
    bool downloading_ = false, uploading_ = false; // a request of that button is under way
};

} // namespace landlist
