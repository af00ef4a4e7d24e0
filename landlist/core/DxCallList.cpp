/*
 * Turns the raw bytes of the shared list into entries, finds what differs from the local table in
 * either direction, and builds and judges an upload. Parser::Feed() cuts and checks lines, and
 * Finish() makes seven-cell entries of those accepted. CompareDownload() and UploadCandidates()
 * match on the same key of call and entity, so they agree on what counts as one entry.
 * UploadCandidates() gives its cells in the order UploadLines() reads them, and MultipartBody()
 * wraps the resulting bytes with the boundary that ContentType() announces. Only Parser holds
 * state between calls.
 */
#include "landlist/core/DxCallList.h"

#include "common/country/DXCC.h"
#include "framework/core/Format.h"
#include "framework/core/HttpClient.h"
#include "landlist/core/Adif.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <limits>

namespace landlist::DxCallList {

namespace {

bool Same(const QString &a, const QString &b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

qint32 Number(const QString &text) {
    const qint64 v = fw::ValInt(text);
    // A value outside the 32-bit range becomes 0 instead of being cut to its low bits, which could
    // turn it into some other valid number.
    return v < std::numeric_limits<qint32>::min() || v > std::numeric_limits<qint32>::max() ? 0 : qint32(v);
}

// Call and entity as one case-folded key.
QString Key(const QString &call, const QString &entity) {
    // The line feed keeps the two parts apart: without it, call "X1" with entity "A" and call "X"
    // with entity "1A" would give the same key.
    return call.toCaseFolded() + QLatin1Char('\n') + entity.toCaseFolded();
}

QByteArray Clean(const QString &field) {
    QString t = field;
    t.remove(QLatin1Char(',')).remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    return t.toLatin1();
}

} // namespace

QString Url(const QString &host, const char *path) {
    return QStringLiteral("http://") + host.trimmed() + QLatin1String(path);
}

Parsed Parse(const QByteArray &body) {
    Parser p;
    p.Feed(body);
    return p.Finish();
}

void Parser::Feed(const QByteArray &piece) {
    // Kept apart from pending_, which loses its lines as they complete. Finish() leaves it in
    // place, so Head() can still be asked afterwards.
    if (head_.size() < 512)
        head_ += piece.left(512 - head_.size());
    // The search goes on where the last piece ended, one byte back for a CR LF split
    // between two pieces.
    qsizetype from = std::max<qsizetype>(0, pending_.size() - 1);
    // The search position is taken before the piece is added. With "AB\r" pending it is 2; the
    // piece "\nCD" makes "AB\r\nCD", the line end is found at 2, "AB" is checked and "CD" stays
    // pending.
    pending_ += piece;
    qsizetype start = 0;
    for (qsizetype end; (end = pending_.indexOf("\r\n", from)) >= 0; start = from = end + 2)
        Line(pending_.mid(start, end - start));
    // Removed once after the loop, so the positions in it stay valid and the rest is moved only
    // one time per piece.
    pending_.remove(0, start);
}

Parsed Parser::Finish() {
    // The last line may lack its CR LF. When the body ended with one, pending_ is empty here and
    // Line() passes over it without counting it as skipped.
    Line(pending_);
    pending_.clear();
    Parsed out;
    out.skipped = skipped_;
    // Line() ends each kept line with CR LF, so this count is the exact number of entries.
    out.entries.reserve(size_t(kept_.count("\r\n")));
    qsizetype start = 0;
    for (qsizetype end; (end = kept_.indexOf("\r\n", start)) >= 0; start = end + 2)
        out.entries.push_back(ToEntry(kept_.mid(start, end - start)));
    kept_.clear();
    skipped_ = 0;
    return out;
}

// Lines are checked as they come and kept as bytes; they become entries (seven texts each,
// several times the bytes) only once the whole list has come.
void Parser::Line(const QByteArray &line) {
    if (line.isEmpty())
        return;
    // The length is in bytes and without the CR LF: 43 and 74 pass, 42 and 75 count as skipped.
    if (line.size() < 43 || line.size() > 74) {
        ++skipped_;
        return;
    }
    const QList<QByteArray> raw = line.split(',');
    // The field count is tested first because at(1) needs a second field to exist.
    if (raw.size() < 2 || ADIF::Text(raw.at(1)).trimmed().isEmpty()) {
        ++skipped_;
        return;
    }
    kept_ += line;
    kept_ += "\r\n";
}

Entry Parser::ToEntry(const QByteArray &line) {
    const QList<QByteArray> raw = line.split(',');
    QStringList f;
    // Missing fields become empty texts and fields after the seventh are dropped, so each entry
    // has seven cells and f[2] below exists even for a line of two fields.
    for (int i = 0; i < 7; ++i)
        f << (i < raw.size() ? ADIF::Text(raw.at(i)) : QString());
    f[2] = DXCC::AdifToDXCC(Number(f.at(2)));
    return f;
}

bool IsWebPage(const QByteArray &contentType, const QByteArray &head) {
    // Parameters are cut off: "text/plain; charset=utf-8" is compared as "text/plain". A missing
    // type decides nothing, and the text itself is then looked at.
    const QByteArray type = contentType.split(';').first().trimmed().toLower();
    if (!type.isEmpty() && type != "text/plain" && type != "application/octet-stream")
        return true;
    const QByteArray start = head.trimmed().left(64).toLower();
    return start.startsWith("<!doctype") || start.startsWith("<html") || start.startsWith("<?xml") ||
           start.startsWith("<head") || start.startsWith("<body");
}

std::vector<DownloadRow> CompareDownload(const std::vector<Entry> &downloaded,
                                         const std::vector<LocalCall> &local,
                                         const std::vector<int> &ignoreIds) {
    QSet<QString> known; // call + entity of the calls table
    QSet<QString> calls;
    for (const LocalCall &c : local) {
        known.insert(Key(c.call, c.entity));
        calls.insert(c.call.toCaseFolded());
    }
    const QSet<int> ignored(ignoreIds.begin(), ignoreIds.end());
    std::vector<DownloadRow> out;
    for (const Entry &e : downloaded) {
        // Entries made here do not join the set, so a pair that stands twice in the downloaded
        // list gives two rows.
        if (known.contains(Key(e.value(1), e.value(2))))
            continue;
        DownloadRow row;
        for (int i = 0; i < 7; ++i)
            row.cells << e.value(i);
        row.noDownload = ignored.contains(Number(e.value(0)));
        // Pairs found in the table were passed over above, so a known call here must belong to
        // another entity. With X1A under "DL" in the table, a downloaded X1A under "F" is a
        // conflict.
        row.conflict = calls.contains(e.value(1).toCaseFolded());
        out.push_back(std::move(row));
    }
    return out;
}

std::vector<QStringList> UploadCandidates(const std::vector<LocalCall> &local,
                                          const std::vector<Entry> &downloaded) {
    QSet<QString> shared;
    for (const Entry &e : downloaded)
        shared.insert(Key(e.value(1), e.value(2)));
    std::vector<QStringList> out;
    // The private flag is tested for each local row by itself: a private row does not hold back
    // another row of the same call that is not private.
    for (const LocalCall &c : local)
        if (!c.privat && !shared.contains(Key(c.call, c.entity)))
            out.push_back({c.call, c.entity, c.from, c.until});
    return out;
}

QByteArray UploadLines(const std::vector<QStringList> &rows, const QString &ownCall,
                       const QString &uploadDate) {
    QByteArray out;
    for (const QStringList &r : rows) {
        // Each field is cleaned before the commas are put in, so a line has exactly six fields.
        // The entity goes out as its number, the counterpart of the conversion in
        // Parser::ToEntry(). No rows give an empty result.
        out += Clean(r.value(0)) + ',' + QByteArray::number(DXCC::GetAdifNumber(r.value(1))) + ',' +
               Clean(r.value(2)) + ',' + Clean(r.value(3)) + ',' + Clean(ownCall) + ',' + Clean(uploadDate) +
               "\r\n";
    }
    return out;
}

QByteArray MultipartBody(const QByteArray &lines) {
    QByteArray b;
    b += QByteArray("--") + kBoundary + "\r\n";
    b += "Content-Disposition: form-data; name=\"thefile\"; filename=\"DXcalls.txt\"\r\n";
    b += "Content-Type: application/octet-stream\r\n";
    // This empty line ends the part's headers; without it the first upload lines would be read as
    // headers.
    b += "\r\n";
    b += lines;
    // In multipart this CR LF belongs to the delimiter that follows, not to the file, so the last
    // upload line keeps its own line end.
    b += "\r\n";
    // The two dashes after the boundary mark the end of the whole body; the opening delimiter has
    // them only in front.
    b += QByteArray("--") + kBoundary + "--\r\n";
    return b;
}

QByteArray ContentType() {
    return QByteArray("multipart/form-data; boundary=") + kBoundary;
}

std::vector<std::pair<QByteArray, QByteArray>> UploadHeaders() {
    return {
        {"Connection", "keep-alive"},
        {"Accept",
         "application/xml,application/xhtml+xml,text/html;q=0.9,text/plain;q=0.8,image/png,*/*;q=0.5"},
        {"Accept-Language", "de-de"},
        {"Origin", "file://"},
    };
}

QString UploadDate(const QDateTime &now) {
    // The day can differ from the local one: half past midnight at UTC+1 still gives the day
    // before.
    return now.toUTC().date().toString(QStringLiteral("yyyy-MM-dd"));
}

QString ReplyText(const QByteArray &content) {
    return ADIF::Text(content);
}

QString HttpErrorText(int httpStatus, const QString &notFound) {
    const QString words =
        httpStatus == 404 && !notFound.isEmpty() ? notFound : fw::HttpStatusWords(httpStatus);
    return QStringLiteral("HTTP error: ") + QString::number(httpStatus) +
           (words.isEmpty() ? QString() : QStringLiteral(" (") + words + QLatin1Char(')'));
}

QString HtmlText(const QString &html) {
    static const QRegularExpression hidden(QStringLiteral("<(script|style)\\b.*?</\\1\\s*>|<!--.*?-->"),
                                           QRegularExpression::CaseInsensitiveOption |
                                               QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    static const QRegularExpression entity(QStringLiteral("&(#[0-9]{1,7}|#[xX][0-9a-fA-F]{1,6}|[a-zA-Z]+);"));
    QString text = html;
    // Scripts, styles and comments go first, with their contents. If the tags went first, the
    // script text would be left standing as page text.
    text.replace(hidden, QStringLiteral(" "));
    // A space takes the place of a tag so that "one<br>two" does not become "onetwo"; simplified()
    // folds the surplus spaces at the end. Entities are read only after this step, so "&lt;b&gt;"
    // ends as a visible "<b>".
    text.replace(tag, QStringLiteral(" "));
    QString out;
    qsizetype from = 0;
    // One pass over text, with the result in out: what an entity yields is not read again, so
    // "&amp;lt;" becomes "&lt;" and not "<".
    for (auto m = entity.globalMatch(text); m.hasNext();) {
        const QRegularExpressionMatch e = m.next();
        out += QStringView(text).mid(from, e.capturedStart() - from);
        from = e.capturedEnd();
        const QString name = e.captured(1);
        static const QHash<QString, QString> named = {{"amp", "&"},   {"lt", "<"},   {"gt", ">"},
                                                      {"quot", "\""}, {"apos", "'"}, {"nbsp", " "}};
        bool ok = false;
        const uint code = name.startsWith(QLatin1String("#x"), Qt::CaseInsensitive)
                              ? name.mid(2).toUInt(&ok, 16)
                          : name.startsWith(QLatin1Char('#')) ? name.mid(1).toUInt(&ok, 10)
                                                              : 0;
        // "&#65;" and "&#x41;" both give "A". The upper bound is needed because seven digits can
        // exceed the last Unicode code point. A number that fails here falls to the lookup below,
        // which leaves it as written, as it does an unknown name.
        if (ok && code > 0 && code <= 0x10FFFF && QChar::isPrint(char32_t(code)))
            out += QString::fromUcs4(reinterpret_cast<const char32_t *>(&code), 1);
        else
            out += named.value(name.toLower(), e.captured(0));
    }
    out += QStringView(text).mid(from);
    return out.simplified();
}

Verdict JudgeUploadReply(int httpStatus, const QByteArray &content) {
    Verdict v;
    v.status = QStringLiteral("Unknown error");
    const QString text = ReplyText(content);
    // Tested before the HTTP status, so a failure page that comes with an error status is still
    // reported as a page, with "Unknown error" as its status text.
    if (Same(text.left(6), QStringLiteral("<br />"))) {
        v.failurePage = true;
        return v;
    }
    if (httpStatus != 200) {
        v.status = HttpErrorText(httpStatus);
        return v;
    }
    // The space at the end is part of the match, so this must look at text and not at v.status:
    // HtmlText() strips outer spaces. "1 entry added. " clears the list, "1 entry added." does
    // not.
    v.clearList = Same(text.right(7), QStringLiteral("added. ")) && text.size() >= 7;
    // A letter or "!" must follow the bracket, after an optional slash, so a plain answer such as
    // "3 < 5" is not taken for markup.
    static const QRegularExpression markup(QStringLiteral("<\\s*/?\\s*[a-zA-Z!][^>]*>"));
    v.status = text.contains(markup) ? HtmlText(text) : text; // a web page shows as its text
    // Also catches a page whose text is empty once its markup is gone.
    if (v.status.trimmed().isEmpty())
        v.status = QStringLiteral("Upload failure - the server gave no answer");
    return v;
}

} // namespace landlist::DxCallList
