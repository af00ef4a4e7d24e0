#pragma once
// The shared DX-call list of the web service: parsing the downloaded list, comparing it
// with the local calls table, the upload list, the multipart upload body and the judgement
// of the service's reply. Functions of data; the HTTP transport is the framework's HttpClient.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace landlist::DxCallList {

inline constexpr const char *kListPath = "/dx/dxcalls.txt";
inline constexpr const char *kUploadPath = "/dx/AddDxCall.php";
inline constexpr const char *kBoundary = "----WebKitFormBoundaryeDIeSu4W8dg2lffk";

// "http://" + host + path; the host may carry ":port".
QString Url(const QString &host, const char *path);

// A downloaded entry as the hidden list holds it: id, full call, entity prefix, from,
// until, added by, added at (seven cells).
using Entry = QStringList;

struct Parsed {
    std::vector<Entry> entries;
    int skipped = 0; // non-empty lines that were not understood
};

// Lines end in CR LF; a line is an entry when it is 43 to 74 bytes long and names a call in
// its second field. Field 3 (ADIF number) becomes the entity prefix through DXCC.AdifToDXCC
// ("##" when unknown); the other fields are kept as they stand. Empty lines are passed over.
Parsed Parse(const QByteArray &body);

// The same, piece by piece as the reply arrives: each complete line is checked when its
// piece comes in and kept as it stands; Finish() takes the last line and makes the entries,
// so a reply that is refused half-way never costs more than its bytes.
class Parser {
public:
    void Feed(const QByteArray &piece);
    Parsed Finish();
    // The first bytes of the body, to tell a web page from the list.
    const QByteArray &Head() const { return head_; }

private:
    void Line(const QByteArray &line);
    static Entry ToEntry(const QByteArray &line);
    QByteArray pending_; // the start of a line whose end has not come yet
    QByteArray head_;
    QByteArray kept_;             // the entry lines read so far, one after the other
    std::vector<qsizetype> ends_; // where each of them ends in kept_
    int skipped_ = 0;
};

// The list is a few hundred kB: a reply above this many bytes is refused.
inline constexpr qint64 kMaxListBytes = 4 * 1024 * 1024;
// The service answers an upload with a line or a short failure page.
inline constexpr qint64 kMaxUploadReplyBytes = 32 * 1024;

// Whether a reply is a web page (an error or log-in page of a proxy or web host) rather than
// the list: its content type is neither plain text nor bytes, or its text begins with HTML.
bool IsWebPage(const QByteArray &contentType, const QByteArray &head);

// A row of the local calls table.
struct LocalCall {
    QString call;
    QString entity;
    QString from;
    QString until;
    bool privat = false;
};

// A row of the download view.
struct DownloadRow {
    Entry cells;             // columns 0 to 6
    bool noDownload = false; // entry number in the ignore list
    bool conflict = false;   // the call is in the calls table under other entities only
};

// The downloaded entries that the calls table lacks (same call and entity, letter case
// ignored, dates not compared), in download order.
std::vector<DownloadRow> CompareDownload(const std::vector<Entry> &downloaded,
                                         const std::vector<LocalCall> &local,
                                         const std::vector<int> &ignoreIds);

// The local, not private entries whose call and entity the downloaded list lacks, as
// full call, entity, from, until; in the order of the calls table.
std::vector<QStringList> UploadCandidates(const std::vector<LocalCall> &local,
                                          const std::vector<Entry> &downloaded);

// One CR LF line per row (full call, entity, from, until):
// call,adif number,from,until,own call,upload date. The ADIF number comes from
// DXCC.GetAdifNumber (0 when unknown). Commas and line breaks inside a field are dropped:
// they would split the line or the field on the service's side.
QByteArray UploadLines(const std::vector<QStringList> &rows, const QString &ownCall,
                       const QString &uploadDate);

// The multipart/form-data body that carries the lines as the file "DXcalls.txt".
QByteArray MultipartBody(const QByteArray &lines);
QByteArray ContentType();
// Request headers of the upload, in the order they are set.
std::vector<std::pair<QByteArray, QByteArray>> UploadHeaders();

// The upload date: the UTC date of `now`, YYYY-MM-DD.
QString UploadDate(const QDateTime &now);

// What the editor makes of the service's answer to an upload. An empty answer says that the
// server gave no answer; a web page is shown as its text; an HTTP error is named in words.
struct Verdict {
    bool failurePage = false; // show the reply in the HTML window
    QString status;           // text of the status label
    bool clearList = false;   // the entries were added
};
Verdict JudgeUploadReply(int httpStatus, const QByteArray &content);

// "HTTP error: 404 (words)", the words for the common statuses; `notFound` in place of the
// generic words for 404.
QString HttpErrorText(int httpStatus, const QString &notFound = {});

// The text of an HTML page as one line: tags, scripts, styles and comments gone, entities read.
QString HtmlText(const QString &html);

// Text of a reply body: UTF-8 when valid, else Latin-1.
QString ReplyText(const QByteArray &content);

} // namespace landlist::DxCallList
