// The node tree: storage of entries, the reader and the writer.
#include "common/plist/plist.h"
#include "common/plist/plistBytes.h"

#include <algorithm>
#include <functional>

namespace {

constexpr Qt::CaseSensitivity CI = Qt::CaseInsensitive;

bool eq(const QString &a, const QString &b) {
    return a.compare(b, CI) == 0;
}

// Sort key of an array element: numeric keys ascending, anything else after them.
bool arrayKeyLess(const QString &a, const QString &b) {
    // Comparing as numbers puts 9 before 10, which a text comparison would not. Two non-numeric
    // keys count as equal, so they keep their order of arrival.
    bool okA = false, okB = false;
    const qlonglong na = a.toLongLong(&okA);
    const qlonglong nb = b.toLongLong(&okB);
    if (okA && okB)
        return na < nb;
    return okA && !okB;
}

} // namespace

// ---------------------------------------------------------------- text helpers

QString plistText::BracketsToCode(const QString &text) {
    QString t = text;
    t.remove(QChar(0)); // a NUL makes a file unreadable: never written
    t.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    t.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    return t;
}

QString plistText::CodeToBrackets(const QString &text) {
    // Without an ampersand there is no entity to replace, so the text is returned as it is.
    if (!text.contains(QLatin1Char('&')))
        return text;
    QString t = text;
    t.replace(QLatin1String("&lt;"), QLatin1String("<"), CI);
    t.replace(QLatin1String("&gt;"), QLatin1String(">"), CI);
    return t;
}

// Pads to two digits for DateText: 7 becomes 07, while 12 stays 12.
QString plistText::MakeTwo(qint64 n) {
    if (n < 10)
        return QLatin1String("0") + QString::number(n);
    return QString::number(n);
}

QString plistText::DateText(const QDateTime &dt) {
    const QDate d = dt.date();
    const QTime t = dt.time();
    return QString::number(d.year()) + QLatin1Char('-') + MakeTwo(d.month()) + QLatin1Char('-') +
           MakeTwo(d.day()) + QLatin1Char('T') + MakeTwo(t.hour()) + QLatin1Char(':') + MakeTwo(t.minute()) +
           QLatin1Char(':') + MakeTwo(t.second()) + QLatin1Char('Z');
}

QString plistText::StripAll(const QString &line) {
    // Drops leading characters below 32, such as tabs and line ends. Spaces are 32 and stay, as
    // does everything after the first kept character.
    qsizetype i = 0;
    while (i < line.size() && line[i].unicode() < 32)
        ++i;
    return line.mid(i);
}

// ---------------------------------------------------------------- storage

plistDict::plistDict() = default;
plistDict::~plistDict() = default;

bool plistDict::IsContainerType(const QString &type) {
    return eq(type, QStringLiteral("dict")) || eq(type, QStringLiteral("array"));
}

// Small nodes (most of them) are searched in place; from kIndexFrom entries on, a
// hash of the case-folded keys finds an entry.
int plistDict::Find(const QString &key) const {
    // An empty hash means the node is below the threshold, not that it has no entries, so the
    // search then falls through to the scan. Both ways ignore case and give -1 for a missing key.
    if (!pos_.isEmpty())
        return pos_.value(key.toCaseFolded(), -1);
    for (int i = 0; i < int(entries_.size()); ++i)
        if (entries_[i].key.compare(key, CI) == 0)
            return i;
    return -1;
}

// The hash stores positions, so it must be rebuilt after anything that shifts entries or renames
// keys. Below kIndexFrom it is left empty, which sends Find back to the scan.
void plistDict::RebuildIndex() {
    pos_.clear();
    if (entries_.size() < kIndexFrom)
        return;
    pos_.reserve(qsizetype(entries_.size()));
    for (int i = 0; i < int(entries_.size()); ++i)
        pos_.insert(entries_[i].key.toCaseFolded(), i);
}

// Returns the entry for the key, adding one if there is none, so a key that differs only in case
// reuses the existing entry and its spelling. Use the reference at once, since a later insertion
// or removal may move the entries.
plistDict::Entry &plistDict::Put(const QString &key) {
    const int p = Find(key);
    if (p >= 0)
        return entries_[p];
    Entry e;
    e.key = key;
    // With elements 0 and 2 present, adding 1 fails the append test (2 is not less than 1) and
    // goes in between them.
    if (isArray && !entries_.empty() && !arrayKeyLess(entries_.back().key, key)) {
        // Elements stay in ascending index order, whatever order they arrive in;
        // appending (the common case) takes the path below.
        auto it = std::upper_bound(entries_.begin(), entries_.end(), key,
                                   [](const QString &k, const Entry &x) { return arrayKeyLess(k, x.key); });
        it = entries_.insert(it, std::move(e));
        RebuildIndex();
        return *it;
    }
    entries_.push_back(std::move(e));
    // An index already in use just gains the new last position. Otherwise, the entry that brings
    // the node up to kIndexFrom triggers the first full build.
    if (!pos_.isEmpty())
        pos_.insert(key.toCaseFolded(), int(entries_.size()) - 1);
    else if (entries_.size() >= kIndexFrom)
        RebuildIndex();
    return entries_.back();
}

// The position must be valid, so callers check the result of Find first. Erasing the entry also
// frees a child node it holds.
void plistDict::EraseAt(int pos) {
    entries_.erase(entries_.begin() + pos);
    RebuildIndex();
}

// Turns the entry into a scalar whatever it was before, so a container stored under this key is
// destroyed with its whole subtree. Without markFalse the entry keeps the search mark it had.
void plistDict::StoreScalar(const QString &key, const QString &type, const QString &value, bool markFalse) {
    Entry &e = Put(key);
    e.node.reset();
    e.type = type;
    e.value = value;
    if (markFalse)
        e.searched = 0;
}

// Puts a new, empty container under the key. A container already there is destroyed, so pointers
// to it become invalid. The entry owns the new node; the returned pointer is only borrowed.
plistDict *plistDict::MakeChild(const QString &key, bool array) {
    Entry &e = Put(key);
    e.type = array ? QStringLiteral("array") : QStringLiteral("dict");
    e.value.clear();
    e.node = std::make_unique<plistDict>();
    e.node->name = key;
    e.node->isArray = array;
    // The parent link is what AbsolutePath climbs, and rootClass is where SetError records
    // failures, so both must be set before the child is used.
    e.node->parent = this;
    e.node->rootClass = rootClass;
    return e.node.get();
}

// Gives -1 for a missing key, so a caller cannot tell that from an entry whose mark is -1.
int plistDict::SearchMark(const QString &key) const {
    const int p = Find(key);
    return p < 0 ? -1 : entries_[p].searched;
}

// ---------------------------------------------------------------- writer

void plistDict::Write(QByteArray &out, int depth) const {
    // The file form goes through plistBytes::Encode, which turns escaped stray bytes back into the
    // bytes that were read. Search marks are left out here.
    Emit(
        [&out](const QString &l) {
            out += plistBytes::Encode(l);
            out += '\n';
        },
        depth, false);
}

void plistDict::Dump(QString &out, int depth) const {
    Emit(
        [&out](const QString &l) {
            out += l;
            out += QLatin1Char('\r');
        },
        depth, true);
}

// Walks the entries in stored order and hands over one line at a time, so Write and Dump share the
// layout and differ only in encoding, line end and marks. The depth is the number of leading tabs.
void plistDict::Emit(const std::function<void(const QString &)> &sink, int depth, bool marks) const {
    const QString ind(depth, QLatin1Char('\t'));
    for (const Entry &e : entries_) {
        if (!isArray) {
            sink(ind + QLatin1String("<key>") + e.key + QLatin1String("</key>"));
            if (marks)
                sink(ind + (e.searched >= 0 ? QLatin1String("<search/>") : QLatin1String("<nosearch/>")));
        }
        if (e.node) {
            // The stored type may have any letter case, since the reader keeps the element name as
            // written. Containers are always written with a lower-case name.
            const QString tag =
                eq(e.type, QStringLiteral("array")) ? QStringLiteral("array") : QStringLiteral("dict");
            if (e.node->count() == 0) {
                sink(ind + QLatin1Char('<') + tag + QLatin1String("/>"));
            } else {
                sink(ind + QLatin1Char('<') + tag + QLatin1Char('>'));
                e.node->Emit(sink, depth + 1, marks);
                sink(ind + QLatin1String("</") + tag + QLatin1Char('>'));
            }
            continue;
        }
        const QString text = plistText::BracketsToCode(e.value);
        if (eq(e.type, QStringLiteral("data")) && !text.isEmpty() && text[0].unicode() < 32) {
            // On a line of its own the reader would take leading control characters for
            // indentation: such a value stays on the line of its tags.
            sink(ind + QLatin1String("<data>") + text + QLatin1String("</data>"));
        } else if (eq(e.type, QStringLiteral("data"))) {
            sink(ind + QLatin1String("<data>"));
            sink(ind + text);
            sink(ind + QLatin1String("</data>"));
        } else if (eq(e.type, QStringLiteral("boolean"))) {
            // Any value other than true, in whatever case, is written as false.
            sink(ind + (eq(e.value, QStringLiteral("true")) ? QLatin1String("<true/>")
                                                            : QLatin1String("<false/>")));
        } else {
            sink(ind + QLatin1Char('<') + e.type + QLatin1Char('>') + text + QLatin1String("</") + e.type +
                 QLatin1Char('>'));
        }
    }
}

// ---------------------------------------------------------------- lookup

void plistDict::AddChild(const QString &childName) {
    // Clears the previous error first, so the error state afterwards tells whether this call
    // succeeded. An existing key is left untouched.
    SetError(false, QString());
    if (Exists(childName)) {
        SetError(true, QLatin1String("Child exists: ") + childName + QLatin1String(" already exists"));
        return;
    }
    MakeChild(childName, false);
    // MakeChild returns the node, not its entry, so the entry is looked up again to set its mark.
    entries_[Find(childName)].searched = 0;
}

// Looking up a missing name creates an empty dictionary there, so this call can change the tree.
// If the name holds a scalar, AddChild reports that it exists and the result is null.
plistDict *plistDict::child(const QString &childName) {
    const int p = Find(childName);
    if (p >= 0 && entries_[p].node)
        return entries_[p].node.get();
    AddChild(childName);
    const int q = Find(childName);
    if (q >= 0 && entries_[q].node)
        return entries_[q].node.get();
    return nullptr;
}

// Unlike child, this creates nothing: a missing element or a scalar gives null.
plistDict *plistDict::index(int i) {
    const int p = Find(QString::number(i));
    if (p >= 0 && entries_[p].node)
        return entries_[p].node.get();
    return nullptr;
}

// A missing key is first handed to SetString with the default, so reading can also write.
QString plistDict::GetValue(const QString &key, const QString &deflt) {
    if (!Exists(key))
        SetString(key, deflt);
    // Clears the error after the default was stored, so only the read below decides the final
    // state.
    if (rootClass)
        SetError(false, QString());
    const int p = Find(key);
    if (p >= 0 && !entries_[p].node && TypeOK(key))
        return entries_[p].value;
    // Reached not only for a missing key but also when the key holds a container or TypeOK refuses
    // it.
    SetError(true, QLatin1String("Key ") + key + QLatin1String(" does not exist"));
    return QString();
}

QString plistDict::GetValue(const QString &key) {
    return GetValue(key, QString());
}

QString plistDict::GetType(const QString &key) const {
    const int p = Find(key);
    return p < 0 ? QString() : entries_[p].type;
}

// Climbs the parent links and puts each name in front: node b inside a inside root gives
// :root:a:b. The climb stops at the first ancestor named root; without one, it runs to the topmost
// node. The result is also kept in path_.
QString plistDict::AbsolutePath() {
    QString p = QLatin1Char(':') + name;
    for (const plistDict *a = parent; a; a = a->parent) {
        if (a->name == QLatin1String("root")) {
            p = QLatin1String(":root") + p;
            break;
        }
        p = QLatin1Char(':') + a->name + p;
    }
    path_ = p;
    return p;
}

// Builds the key for one element of a control array: List and 2 give List.2.
QString plistDict::ControlKey(const QString &controlName, int controlIndex) {
    return controlName + QLatin1Char('.') + QString::number(controlIndex);
}
