// Property-list storage: the suite's XML property-list documents.
//
// A `plist` is one file held in memory as a tree of `plistDict` nodes. Construct it
// on a file (it loads at once), work on `root`, call `Save()`:
//
//     plist prefs(fw::Paths::PreferencesFile("LandlistOwn.plist"));
//     QString call = prefs.root->GetString("MyCall", "");
//     prefs.root->SetString("MyCall", "DL1ABC");
//     prefs.Save();
//
// Any well-formed XML property list is read (QXmlStreamReader, see plistXmlInput.h), whatever
// its layout; the writer writes one element per line, indented by tabs.
//
// Failures never throw: they set `error` / `errorMessage` of the owning document
// (and, when `debug` is true, go to the error reporter: a message box in the programs).
//
// Window and control state (SetWindow, GetListbox, ...) lives in common/plist/gui/plistUI.h.
//
// Binary property lists are converted with `plistutil` (libplist-utils) in a scratch
// folder outside the file's own folder, and converted back on Save; no copy is left
// beside the file.
//
// Lines are kept as bytes: text that is not UTF-8 is written back unchanged, and a
// value keeps its line ends and tabs exactly.
//
// Saves are atomic: the text goes to a temporary file beside the target, is checked as
// written (a full disk is a failed save) and renamed over it, so a failed save leaves
// the old file. A file reached through a symbolic link is written into the link's
// target. Files in the preferences folder are kept readable by their owner only.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class plistXmlInput;

namespace fw {
class FolderItem;
} // namespace fw

class plist;
class plistDict;

// How GetWindow pulls a restored window back onto the screens. Each program of the
// suite uses one set of rules; SetWindow/GetWindow of Landlist and Ruleforge also keep
// the window title under "windowName".
enum class plistWindowRules {
    Standard,  // Tarvik, Callimport, Zonelist: one/two-screen horizontal tests, top test
    Ruleforge, // title kept; one-screen test only (no "left < 0"), no final top test
    Landlist,  // title kept; geometry applied unchanged
};

// Pull-back of a window's left/top onto the screens (available areas of each screen).
// Pure function; GetWindow uses it with the real screens.
QPoint plistPullBack(plistWindowRules rules, int left, int top, const QList<QRect> &availableScreens);

// The line-based lexical helpers of the dialect.
namespace plistText {
QString BracketsToCode(const QString &text); // "<" -> "&lt;", ">" -> "&gt;", NULs dropped
QString CodeToBrackets(const QString &text); // "&lt;" -> "<", "&gt;" -> ">" (any case)
QString MakeTwo(qint64 n);                   // 7 -> "07", 12 -> "12", -3 -> "0-3"
QString StripAll(const QString &line);       // drop leading chars with code < 32
QString DateText(const QDateTime &dt);       // 2011-03-05T07:08:09Z from the local clock fields
} // namespace plistText

// One dictionary or array node.
class plistDict {
public:
    plistDict();
    ~plistDict();
    plistDict(const plistDict &) = delete;
    plistDict &operator=(const plistDict &) = delete;

    // Deepest nesting of containers the reader accepts (the top node counts as 1).
    static constexpr int kMaxDepth = 512;

    // --- node tree -----------------------------------------------------------
    // (Re)initialise and, with read true, read the body from `in`.
    void Load(plistXmlInput *in, const QString &name, bool isArray, plistDict *parent, plist *document,
              bool read);
    // Write the entries, indented by depth tabs, one line per element (LF line ends).
    void Write(QByteArray &out, int depth) const;

    plistDict *child(const QString &name); // creates an empty dict when missing; nullptr on a scalar
    void AddChild(const QString &name);
    plistDict *index(int i); // child container of key "i", or nullptr
    QString GetValue(const QString &key, const QString &deflt);
    QString GetValue(const QString &key);
    QString GetType(const QString &key) const; // "" for a missing key
    void SetError(bool flag, const QString &message);
    QString AbsolutePath();

    static QString BracketsToCode(const QString &t) { return plistText::BracketsToCode(t); }
    static QString CodeToBrackets(const QString &t) { return plistText::CodeToBrackets(t); }

    // --- typed values --------------------------------------------------------
    void SetString(const QString &key, const QString &value);
    void SetInteger(const QString &key, double value);
    void SetDouble(const QString &key, double value);
    void SetReal(const QString &key, double value);
    void SetBoolean(const QString &key, bool value);
    void SetDate(const QString &key, const QDateTime &value);
    void SetData(const QString &key, const QString &value);

    QString GetString(const QString &key, const QString &deflt);
    QString GetString(const QString &key);
    QString GetData(const QString &key, const QString &deflt);
    QString GetData(const QString &key);
    int GetInteger(const QString &key, int deflt);
    int GetInteger(const QString &key);
    double GetDouble(const QString &key, double deflt);
    double GetDouble(const QString &key);
    double GetReal(const QString &key, double deflt);
    double GetReal(const QString &key);
    bool GetBoolean(const QString &key, bool deflt);
    bool GetBoolean(const QString &key); // missing -> created as true
    std::optional<QDateTime> GetDate(const QString &key, const QDateTime &deflt);
    std::optional<QDateTime> GetDate(const QString &key); // default: now

    bool Exists(const QString &key) const;

    // --- arrays, removal, iteration -----------------------------------------
    bool AddArray(const QString &key);
    void AppendString(const QString &value);
    void AppendData(const QString &value);
    void AppendInteger(qint64 value);
    void AppendDouble(double value);
    void AppendBoolean(bool value);
    void AppendDate(const QDateTime &value);
    void AppendDict();
    void AppendArray();
    bool CheckArray();
    void Remove(const QString &keyOrIndex); // numeric text is taken as an index
    void Remove(const char *keyOrIndex) { Remove(QString::fromUtf8(keyOrIndex)); }
    void Remove(int index);
    int count() const;
    void MoveFirst();
    void MoveNext();
    void MoveLast();
    QString CurrentKey();

    // --- search and dump -----------------------------------------------------
    void Dump(QString &out, int depth) const; // appends the listing of this node

    // --- colours ----------------------------------------------------------------
    void SetColor(const QString &key, const QColor &color);
    QColor GetColor(const QString &key, const QColor &deflt);
    QColor GetColor(const QString &key);
    void AppendColor(const QColor &color);
    void SetList(const QString &key, const QStringList &list, int first, int last);
    void GetList(const QString &key, QStringList &list, int base);
    void AppendList(const QStringList &list, int first, int last);

    // Clears the search mark of an entry so the next search returns it again.
    void MarkUnsearched(const QString &key);

    // The key under which a list box or popup is kept: name + "." + control index
    // (-2147483648 for a control outside a control array).
    static QString ControlKey(const QString &name, int controlIndex);

    // --- public state ---------------------------------------------------------
    QString name;     // own key in the parent: "root", or the index text in an array
    int indexOf = -1; // last index handed out in an array
    bool isArray = false;
    plistDict *parent = nullptr;
    int currentIndex = 0; // iteration position
    bool eof = false;     // iteration passed the last key

    plist *document() const { return rootClass; }
    // Search marks: -1 no mark, 0 not yet returned, 1 returned.
    int SearchMark(const QString &key) const;

protected:
    friend class plist;
    friend class plistReader;
    struct Entry {
        QString key;                     // as first stored
        QString type;                    // type word as stored/read
        QString value;                   // unescaped text of a scalar
        std::unique_ptr<plistDict> node; // child container
        int searched = -1;
    };

    // Reads the body up to the node's closing tag; false when the input could not be
    // followed without losing entries (the tree then holds only part of it). *tooDeep
    // (when given) tells whether the refusal was for nesting deeper than kMaxDepth; *closed
    // whether the node's closing tag came (input that ends before it keeps what was read).
    bool ReadBody(plistXmlInput &in, bool *tooDeep = nullptr, bool *closed = nullptr);
    bool TypeOK(const QString &key);
    int CheckType(const QString &key, const QString &type);
    static bool IsContainerType(const QString &type);

    int Find(const QString &key) const; // position in entries_, -1 when missing
    Entry &Put(const QString &key);     // existing or new entry (keeps position)
    void EraseAt(int pos);
    void RebuildIndex();
    void StoreScalar(const QString &key, const QString &type, const QString &value, bool markFalse);
    plistDict *MakeChild(const QString &key, bool array);
    void SetTypeChecked(const QString &key, const QString &type, const QString &value);
    double ReadNumber(const QString &key, double deflt, const char *setter);
    void AppendScalar(const QString &type, const QString &text);
    void Emit(const std::function<void(const QString &)> &sink, int depth, bool marks) const;

    plist *rootClass = nullptr;
    std::vector<Entry> entries_;
    static constexpr size_t kIndexFrom = 12;
    QHash<QString, int> pos_; // case-folded key -> position; empty below kIndexFrom entries
    QString path_;
};

// One property-list document.
class plist {
public:
    explicit plist(const fw::FolderItem &file);
    plist(const fw::FolderItem &target, const fw::FolderItem &templ);
    explicit plist(const QString &path);
    plist(const QString &targetPath, const QString &templatePath);
    virtual ~plist();
    plist(const plist &) = delete;
    plist &operator=(const plist &) = delete;

    void Load(const QString &targetPath, const QString &templatePath);
    void Save(bool cleanup);
    void Save() { Save(false); }
    void Cleanup(); // nothing to do: conversions leave no temporary copy

    bool Find(const QString &text);
    bool FindNext(const QString &text);
    void ClearSearch(plistDict *node);
    void Dump();              // listing to the clipboard
    QString DumpText() const; // the same listing as text

    // The four header lines of a new document.
    static QList<QByteArray> DefaultHeader();
    // The text Save writes (header, body, closing lines).
    QByteArray ToXml() const;

    std::unique_ptr<plistDict> root;
    bool error = false;
    QString errorMessage;
    bool isBinary = false;
    bool tooDeep = false;  // the file was refused for nesting deeper than plistDict::kMaxDepth
    bool complete = false; // the root dictionary's closing tag was read (false: cut off or not read)
    QString org;           // binary file read and replaced on Save (empty when not binary)
    bool debug = false;

    plistDict *foundDict = nullptr;
    QString foundKey;
    QString foundValue;
    QString foundType;
    bool brk = false;
    bool findingNext = false;
    int untitled = 0;

    // Window pull-back rules of this document; new documents take DefaultWindowRules().
    plistWindowRules windowRules;
    static void SetDefaultWindowRules(plistWindowRules rules);
    static plistWindowRules DefaultWindowRules();

    // Where `debug` documents send their errors (the GUI part installs a message box).
    static void SetErrorReporter(std::function<void(const QString &)> reporter);

    // The conversion tool ("plistutil"); tests may point it elsewhere.
    static void SetConverter(const QString &program);
    static QString Converter();

    QString SavePath() const { return savePath; }
    QList<QByteArray> Headers() const { return headers; }

protected:
    bool ReadStructure(plistDict *node, const QString &text);
    bool Convert(const QString &in, const QString &out, const char *format);

    QString savePath;
    QList<QByteArray> headers;
    QString lastSearch;
    bool saveRefused = false; // file exists but was not understood: never write over it
};
