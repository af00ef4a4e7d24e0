// The property-list document: load, save, binary conversion, search and dump.
#include "common/plist/plist.h"

#include "common/plist/plistBytes.h"
#include "common/plist/plistXmlInput.h"
#include "framework/core/FolderItem.h"
#include "framework/core/Paths.h"
#include "framework/core/SafeSave.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// Case rule for searching: "dl1" finds a value "DL1ABC", and FindNext("DL1") after Find("dl1")
// continues the same search.
constexpr Qt::CaseSensitivity CI = Qt::CaseInsensitive;

// Kept as a function-local static, so it is set up on first use, even when another static object
// builds a document before main runs.
plistWindowRules &defaultRules() {
    static plistWindowRules rules = plistWindowRules::Standard;
    return rules;
}

QString &converterProgram() {
    static QString program = QStringLiteral("plistutil");
    return program;
}

} // namespace

// Affects only documents built afterwards: the constructor copies the value into windowRules, and
// existing documents keep theirs.
void plist::SetDefaultWindowRules(plistWindowRules rules) {
    defaultRules() = rules;
}
plistWindowRules plist::DefaultWindowRules() {
    return defaultRules();
}
// One setting for the whole process, read at each conversion, so a change also applies when a
// document loaded earlier is saved.
void plist::SetConverter(const QString &program) {
    converterProgram() = program;
}
QString plist::Converter() {
    return converterProgram();
}

plist::plist(const QString &path) : plist(path, path) {}

plist::plist(const QString &targetPath, const QString &templatePath)
    : root(std::make_unique<plistDict>()), windowRules(defaultRules()) {
    Load(targetPath, templatePath);
}

plist::~plist() = default;

QList<QByteArray> plist::DefaultHeader() {
    return {
        QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"),
        QByteArrayLiteral("<!DOCTYPE plist PUBLIC \"-//Apple Computer//DTD PLIST 1.0//EN\" "
                          "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">"),
        QByteArrayLiteral("<plist version=\"1.0\">"),
        QByteArrayLiteral("<dict>"),
    };
}

// Runs the converter and blocks until it ends. Only a normal exit with code 0 counts as success;
// the output file itself is not looked at here, so callers open and check it.
bool plist::Convert(const QString &in, const QString &out, const char *format) {
    QProcess proc;
    proc.setProgram(Converter());
    proc.setArguments({QStringLiteral("-i"), in, QStringLiteral("-o"), out, QStringLiteral("-f"),
                       QString::fromLatin1(format)});
    proc.setProcessChannelMode(QProcess::MergedChannels);
    proc.start();
    if (!proc.waitForStarted(10000))
        return false;
    // A converter that hangs is killed after a minute and given one more second to end, so that
    // proc is not destroyed while its process is still running.
    if (!proc.waitForFinished(60000)) {
        proc.kill();
        proc.waitForFinished(1000);
        return false;
    }
    return proc.exitStatus() == QProcess::NormalExit && proc.exitCode() == 0;
}

void plist::Load(const QString &targetPath, const QString &templatePath) {
    root = std::make_unique<plistDict>();
    savePath = targetPath;
    saveRefused = false;
    tooDeep = false;
    complete = false;

    // The template is read only when nothing exists at the target path. savePath stays on the
    // target, so an XML template is loaded from one place and saved to another.
    const QString file = QFileInfo::exists(targetPath) ? targetPath : templatePath;
    QFile in(file);
    const QString noFile = fw::NoRegularFile(file); // a named pipe is never opened
    const bool isFile = QFileInfo(file).isFile() && noFile.isEmpty();
    if (!isFile || !in.open(QIODevice::ReadOnly)) {
        error = true;
        errorMessage = QFileInfo(file).absoluteFilePath() +
                       (noFile.isEmpty() ? QLatin1String(" does not exist") : QLatin1String(" is ") + noFile);
        // A missing file still gives a usable empty document: the default header ends with an open
        // "<dict>", which ToXml closes, so Save can create the file even though error is set.
        headers += DefaultHeader();
        root->Load(nullptr, QStringLiteral("root"), false, nullptr, this, false);
        // Something is there that could not be read: never write over it.
        if (QFileInfo::exists(targetPath))
            saveRefused = true;
        return;
    }
    QByteArray data = in.readAll();
    in.close();

    if (data.left(6).compare(QByteArrayLiteral("bplist"), Qt::CaseInsensitive) == 0) {
        // Converted in a scratch folder elsewhere: nothing is left beside the file, where
        // a copy would pass for a second definition. Save writes the file read.
        isBinary = true;
        org = QFileInfo(file).absoluteFilePath();
        savePath = org;
        // Emptied before converting: if the conversion fails, the parser below gets no input,
        // finds no dictionary, and the document ends up refused for saving.
        data.clear();
        // Earlier versions converted into "<name> temp" beside the file; such a copy
        // is only ever a stale duplicate.
        QFile::remove(org + QLatin1String(" temp"));
        // The folder is deleted when scratch goes out of scope, so the converted text has to be
        // read into data inside this block.
        QTemporaryDir scratch;
        const QString xml = scratch.filePath(QStringLiteral("converted.plist"));
        if (scratch.isValid() && Convert(file, xml, "xml")) {
            QFile converted(xml);
            if (converted.open(QIODevice::ReadOnly))
                data = converted.readAll();
        }
    }

    // The root dictionary: the document's element, or the first element in its "plist" element.
    plistXmlInput input(data);
    QXmlStreamReader &xml = input.reader;
    // Counts start tags so the root's tag can be located in the source text: for "<plist><dict>"
    // it ends at 2, and the dictionary's tag is asked for as number 1.
    qsizetype starts = 0; // start tags read
    bool found = false, inPlist = false;
    // Accepts a "dict" at the top or as the first element of one "plist" element, in any letter
    // case. Declarations, comments and white space are passed over; other elements, an end tag or
    // real text stop the loop with found still false.
    while (!xml.atEnd() && !found) {
        const QXmlStreamReader::TokenType t = xml.readNext();
        if (t == QXmlStreamReader::StartElement) {
            ++starts;
            const bool dict = xml.name().compare(QLatin1String("dict"), Qt::CaseInsensitive) == 0;
            if (dict) {
                found = true;
            } else if (!inPlist && xml.name().compare(QLatin1String("plist"), Qt::CaseInsensitive) == 0) {
                inPlist = true;
            } else {
                break; // an array or anything else at the top
            }
        } else if (t == QXmlStreamReader::EndElement ||
                   (t == QXmlStreamReader::Characters && !xml.isWhitespace())) {
            break;
        }
    }
    if (found) {
        // The header: the file up to and including the root's opening tag, line by line, as
        // written ("<dict>" in place of an empty root's "<dict/>").
        const auto [begin, end] = input.StartTag(starts - 1);
        const QString &source = input.Source();
        // ToXml always writes a closing "</dict>", so a self-closed root is turned into an open
        // tag here; otherwise the saved file would have an end tag without a start.
        const bool emptyRoot = source.mid(begin, end - begin).endsWith(QLatin1String("/>"));
        const QByteArray head =
            plistBytes::Encode(emptyRoot ? source.left(begin) + QLatin1String("<dict>") : source.left(end));
        for (qsizetype from = 0; from < head.size();) {
            qsizetype eol = from;
            while (eol < head.size() && head[eol] != '\n' && head[eol] != '\r')
                ++eol;
            headers += head.mid(from, eol - from);
            // Skips the line end, taking CR LF as one: for "a\r\nb" the first pass stores "a" with
            // eol at 1 and moves on to 3. On a last line without a line end, from passes the size
            // and the loop stops.
            from = eol + (eol + 1 < head.size() && head[eol] == '\r' && head[eol + 1] == '\n' ? 2 : 1);
        }
        // Only initialises the node and ties it to this document. ReadBody then continues from the
        // same reader, which stands just after the root's opening tag.
        root->Load(nullptr, QStringLiteral("root"), false, nullptr, this, false);
        found = root->ReadBody(input, &tooDeep, &complete);
        // A partly read tree is dropped, so callers do not take it for the whole file.
        if (!found)
            root = std::make_unique<plistDict>();
    } else {
        headers += plistBytes::Encode(input.Source()).split('\n'); // kept for a look, never written
    }
    if (!found) {
        error = true;
        errorMessage = tooDeep ? QStringLiteral("Nested too deeply") : QStringLiteral("Not a plist file");
        saveRefused = true;
    }
}

// The conversion tool reads strict XML: a bare "&" (which the dialect leaves alone)
// would make it refuse the file, so the copy it converts gets such ampersands escaped.
static QByteArray escapeBareAmpersands(const QByteArray &xml) {
    static const QRegularExpression entity(
        QStringLiteral("^&(amp|lt|gt|quot|apos|#[0-9]+|#[xX][0-9a-fA-F]+);"));
    QByteArray out;
    out.reserve(xml.size());
    qsizetype from = 0;
    // Copies up to and including each ampersand, then adds "amp;" if no entity starts there: "A &
    // B &lt;" becomes "A &amp; B &lt;".
    for (qsizetype amp = xml.indexOf('&'); amp >= 0; amp = xml.indexOf('&', amp + 1)) {
        out += QByteArrayView(xml).sliced(from, amp - from + 1);
        from = amp + 1;
        // Looks at no more than 16 bytes, fewer near the end of the text. Latin-1 maps each byte
        // to one character, so bytes that are not UTF-8 do no harm to the test.
        const QString ahead =
            QString::fromLatin1(QByteArrayView(xml).sliced(amp, qMin<qsizetype>(16, xml.size() - amp)));
        if (!entity.match(ahead).hasMatch())
            out += "amp;";
    }
    out += QByteArrayView(xml).sliced(from);
    return out;
}

// The stored header already contains the root's opening tag, so only the entries and the closing
// tags are added. Every header line gets an LF, whatever line end the file had.
QByteArray plist::ToXml() const {
    QByteArray out;
    for (const QByteArray &h : headers) {
        out += h;
        out += '\n';
    }
    if (root)
        root->Write(out, 1);
    out += "</dict>\n</plist>\n";
    return out;
}

void plist::Save(bool cleanup) {
    // A more exact message from Load, such as "Nested too deeply", is kept.
    if (saveRefused) {
        // The file was not understood when loaded; writing would destroy it.
        error = true;
        if (errorMessage.isEmpty())
            errorMessage = QStringLiteral("Not a plist file");
        if (cleanup)
            Cleanup();
        return;
    }

    QByteArray bytes = ToXml();
    if (isBinary) {
        QTemporaryDir scratch;
        const QString xml = scratch.filePath(QStringLiteral("save.plist"));
        const QString bin = scratch.filePath(QStringLiteral("save.bplist"));
        bool ok = scratch.isValid();
        if (ok) {
            // The inner block closes the file before the converter opens it, and the flush makes a
            // failed write show up in ok.
            QFile out(xml);
            ok = out.open(QIODevice::WriteOnly) && out.write(escapeBareAmpersands(bytes)) >= 0 && out.flush();
        }
        ok = ok && Convert(xml, bin, "bin");
        bytes.clear();
        if (ok) {
            QFile converted(bin);
            ok = converted.open(QIODevice::ReadOnly);
            if (ok)
                bytes = converted.readAll();
            // An exit code of 0 is not taken as proof: the result must also start with the binary
            // signature before it may replace the file.
            ok = ok && bytes.startsWith("bplist");
        }
        // Returns before anything is written to savePath, so the old binary file stays as it was.
        if (!ok) {
            error = true;
            errorMessage = QLatin1String("Could not convert ") + org;
            if (cleanup)
                Cleanup();
            return;
        }
    }

    // Written whole beside the file, checked, and renamed over it (into a symbolic link's
    // target). Preferences are kept readable by their owner only: they hold the LAN key.
    QDir().mkpath(QFileInfo(savePath).absolutePath());
    const fw::WholeFileSave saved = fw::WriteWholeFile(
        savePath, bytes,
        fw::Paths::InPreferencesFolder(savePath) ? fw::FileAccess::OwnerOnly : fw::FileAccess::Keep);
    if (!saved.ok()) {
        error = true;
        errorMessage = saved.outcome == fw::WholeFileSave::Outcome::CreateFailed
                           ? QStringLiteral("Could not open file for saving")
                           : QStringLiteral("Could not save the file: ") + saved.error;
    }

    if (cleanup)
        Cleanup();
}

// Binary files are converted in scratch folders that are gone when Load and Save
// return: nothing is left to remove.
void plist::Cleanup() {}

// ---------------------------------------------------------------- search

bool plist::Find(const QString &text) {
    // Starts over: the last hit is forgotten and all marks are reset before the tree is walked
    // from the top.
    foundDict = nullptr;
    foundKey.clear();
    foundValue.clear();
    foundType.clear();
    ClearSearch(root.get());
    lastSearch = text;
    return ReadStructure(root.get(), text);
}

// With the same text the marks stay, so hits already returned are skipped; with another text they
// are cleared and the search begins anew. When nothing more is found, the found fields still
// describe the previous hit.
bool plist::FindNext(const QString &text) {
    if (text.compare(lastSearch, CI) != 0) {
        ClearSearch(root.get());
        lastSearch = text;
    }
    return ReadStructure(root.get(), text);
}

// Walks depth first in entry order and compares scalar values only, not keys. Each call begins at
// the first entry and relies on the marks to get past earlier hits: with two matches, Find returns
// the first, FindNext the second, and another FindNext false. It moves the nodes' own iteration
// position, so a caller's MoveNext loop over the same node is disturbed.
bool plist::ReadStructure(plistDict *node, const QString &text) {
    if (!node)
        return false;
    node->MoveFirst();
    while (!node->eof) {
        const QString key = node->CurrentKey();
        // Tested again after CurrentKey, so that a key fetched past the end is not looked up.
        if (node->eof)
            break;
        const QString type = node->GetType(key);
        if (plistDict::IsContainerType(type)) {
            if (ReadStructure(node->child(key), text))
                return true;
        } else {
            const QString value = node->GetValue(key);
            if (value.contains(text, CI)) {
                plistDict::Entry &e = node->entries_[node->Find(key)];
                // An entry without a mark counts as not yet returned, so a value that carries none
                // can still be found.
                if (e.searched < 0)
                    e.searched = 0;
                if (e.searched == 0) {
                    // A plain pointer into the tree, which still owns the node: it must not be
                    // used after the node is removed or the document is loaded again.
                    foundDict = node;
                    foundKey = key;
                    foundType = type;
                    foundValue = value;
                    e.searched = 1;
                    return true;
                }
            }
        }
        node->MoveNext();
    }
    return false;
}

// Sets the scalars of the node and of everything below it to "not yet returned". Like the search,
// it leaves the iteration position of each visited node at the end.
void plist::ClearSearch(plistDict *node) {
    if (!node)
        return;
    node->MoveFirst();
    while (!node->eof) {
        const QString key = node->CurrentKey();
        if (node->eof)
            break;
        const int p = node->Find(key);
        if (node->entries_[p].node)
            ClearSearch(node->entries_[p].node.get());
        else
            node->entries_[p].searched = 0;
        node->MoveNext();
    }
}

// Meant for viewing, not for a file: lines end in CR and the header bytes are decoded to text.
// Save uses ToXml instead.
QString plist::DumpText() const {
    QString out;
    for (const QByteArray &h : headers) {
        out += plistBytes::Decode(h);
        out += QLatin1Char('\r');
    }
    if (root)
        root->Dump(out, 1);
    out += QLatin1String("</dict>\r</plist>\r");
    return out;
}

void plist::Dump() {
    // The clipboard needs a GUI application object; in a console program, or before the
    // application exists, the cast gives null and nothing happens.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        QGuiApplication::clipboard()->setText(DumpText());
}
