// The node tree: storage of entries, the reader and the writer.
#include "common/plist/plist.h"
#include "common/plist/plistLineReader.h"

#include <functional>

namespace {

constexpr Qt::CaseSensitivity CI = Qt::CaseInsensitive;

bool eq(const QString &a, const QString &b) {
    return a.compare(b, CI) == 0;
}

// Sort key of an array element: numeric keys ascending, anything else after them.
bool arrayKeyLess(const QString &a, const QString &b) {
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
    t.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    t.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    return t;
}

QString plistText::CodeToBrackets(const QString &text) {
    QString t = text;
    t.replace(QLatin1String("&lt;"), QLatin1String("<"), CI);
    t.replace(QLatin1String("&gt;"), QLatin1String(">"), CI);
    return t;
}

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

int plistDict::Find(const QString &key) const {
    return pos_.value(key.toCaseFolded(), -1);
}

void plistDict::RebuildIndex() {
    pos_.clear();
    for (int i = 0; i < int(entries_.size()); ++i)
        pos_.insert(entries_[i].key.toCaseFolded(), i);
}

plistDict::Entry &plistDict::Put(const QString &key) {
    const int p = Find(key);
    if (p >= 0)
        return entries_[p];
    Entry e;
    e.key = key;
    if (isArray) {
        // Elements stay in ascending index order, whatever order they arrive in.
        auto it = entries_.begin();
        while (it != entries_.end() && !arrayKeyLess(key, it->key))
            ++it;
        const bool atEnd = it == entries_.end();
        it = entries_.insert(it, std::move(e));
        if (atEnd)
            pos_.insert(key.toCaseFolded(), int(entries_.size()) - 1);
        else
            RebuildIndex();
        return *it;
    }
    entries_.push_back(std::move(e));
    pos_.insert(key.toCaseFolded(), int(entries_.size()) - 1);
    return entries_.back();
}

void plistDict::EraseAt(int pos) {
    entries_.erase(entries_.begin() + pos);
    RebuildIndex();
}

void plistDict::StoreScalar(const QString &key, const QString &type, const QString &value, bool markFalse) {
    Entry &e = Put(key);
    e.node.reset();
    e.type = type;
    e.value = value;
    if (markFalse)
        e.searched = 0;
}

plistDict *plistDict::MakeChild(const QString &key, bool array) {
    Entry &e = Put(key);
    e.type = array ? QStringLiteral("array") : QStringLiteral("dict");
    e.value.clear();
    e.node = std::make_unique<plistDict>();
    e.node->name = key;
    e.node->isArray = array;
    e.node->parent = this;
    e.node->rootClass = rootClass;
    return e.node.get();
}

int plistDict::SearchMark(const QString &key) const {
    const int p = Find(key);
    return p < 0 ? -1 : entries_[p].searched;
}

// ---------------------------------------------------------------- reader

void plistDict::Load(plistLineReader *in, const QString &nodeName, bool array, plistDict *par,
                     plist *document, bool read) {
    entries_.clear();
    pos_.clear();
    name = nodeName;
    parent = par;
    rootClass = document;
    isArray = array;
    indexOf = -1;
    if (!read || !in)
        return;

    const QString closing = isArray ? QStringLiteral("</array>") : QStringLiteral("</dict>");
    QString curKey;
    QString curType;
    QString elem; // element name of the piece that opened the pending value
    QString pending;
    QString pendingClose;
    bool pendingOn = false;

    // Stores a finished scalar value; never turns a container into a scalar.
    auto storeValue = [&](const QString &text) {
        const int p = Find(curKey);
        if (p >= 0 && !entries_[p].node)
            entries_[p].value = text;
    };

    QString line;
    while (in->readLine(line)) {
        line = plistText::StripAll(line);
        line.replace(QLatin1String("><"), QLatin1String(">\r<"));
        const QStringList pieces = line.split(QLatin1Char('\r'));
        QString last;
        bool lastOpenedEmptyChild = false;

        for (const QString &piece : pieces) {
            last = piece;
            lastOpenedEmptyChild = false;

            if (piece.startsWith(QLatin1String("<key>"), CI)) {
                QString k = piece.mid(5);
                if (k.endsWith(QLatin1String("</key>"), CI))
                    k.chop(6);
                curKey = k;
                continue;
            }
            if (eq(piece, closing))
                continue;

            if (pendingOn && !eq(piece, pendingClose)) {
                const qsizetype at = piece.indexOf(pendingClose, 0, CI);
                const QString text = at >= 0 ? piece.left(at) : piece;
                pending += plistText::CodeToBrackets(text);
                if (!eq(elem, QStringLiteral("data")))
                    pending += QLatin1Char('\r');
                if (at >= 0) {
                    storeValue(plistText::CodeToBrackets(pending));
                    pending.clear();
                    pendingOn = false;
                }
                continue;
            }

            const qsizetype gt = piece.indexOf(QLatin1Char('>'));
            if (gt < 0)
                continue;
            QString en = piece.left(gt);
            if (en.startsWith(QLatin1Char('<')))
                en.remove(0, 1);

            if (eq(en, QStringLiteral("false/")) || eq(en, QStringLiteral("true/"))) {
                if (isArray)
                    curKey = QString::number(++indexOf);
                StoreScalar(curKey, QStringLiteral("boolean"),
                            eq(en, QStringLiteral("true/")) ? QStringLiteral("true")
                                                            : QStringLiteral("false"),
                            false);
                curType = QStringLiteral("boolean");
                continue;
            }

            if ((!curType.isEmpty() && eq(en, QLatin1Char('/') + curType)) ||
                eq(en, QStringLiteral("/key"))) {
                if (pending == QLatin1String("\r"))
                    pending.clear();
                storeValue(plistText::CodeToBrackets(pending));
                pending.clear();
                pendingOn = false;
                continue;
            }

            // An element opens.
            elem = en;
            if (isArray)
                curKey = QString::number(++indexOf);
            QString type = en;
            bool selfClosing = false;
            if (type.endsWith(QLatin1Char('/'))) {
                type.chop(1);
                selfClosing = true;
            }
            curType = type;

            if (!IsContainerType(type)) {
                Entry &e = Put(curKey);
                e.node.reset();
                e.type = type;
                e.value.clear();
                const QString rest = piece.mid(gt + 1);
                const qsizetype c = rest.indexOf(QLatin1String("</") + type, 0, CI);
                if (c >= 0) {
                    e.value = plistText::CodeToBrackets(rest.left(c));
                } else {
                    pendingOn = true;
                    pendingClose = QLatin1String("</") + en + QLatin1Char('>');
                    if (rest.contains(QLatin1Char('>')))
                        pending.clear();
                    else
                        pending = plistText::CodeToBrackets(rest) +
                                  (eq(type, QStringLiteral("data")) ? QString() : QStringLiteral("\r"));
                }
                continue;
            }

            const bool childIsArray = eq(type, QStringLiteral("array"));
            plistDict *ch = MakeChild(curKey, childIsArray);
            entries_[Find(curKey)].type = type; // keep the element name as written
            ch->Load(in, curKey, childIsArray, this, rootClass, !selfClosing);
            if (selfClosing)
                lastOpenedEmptyChild = true;
        }

        if (eq(last, closing))
            break;
        if (eq(last, QStringLiteral("<dict/>")) && !lastOpenedEmptyChild)
            break;
    }
}

// ---------------------------------------------------------------- writer

void plistDict::Write(QByteArray &out, int depth) const {
    Emit(
        [&out](const QString &l) {
            out += l.toUtf8();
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

void plistDict::Emit(const std::function<void(const QString &)> &sink, int depth, bool marks) const {
    const QString ind(depth, QLatin1Char('\t'));
    for (const Entry &e : entries_) {
        if (!isArray) {
            sink(ind + QLatin1String("<key>") + e.key + QLatin1String("</key>"));
            if (marks)
                sink(ind + (e.searched >= 0 ? QLatin1String("<search/>") : QLatin1String("<nosearch/>")));
        }
        if (e.node) {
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
        if (eq(e.type, QStringLiteral("data"))) {
            sink(ind + QLatin1String("<data>"));
            sink(ind + text);
            sink(ind + QLatin1String("</data>"));
        } else if (eq(e.type, QStringLiteral("boolean"))) {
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
    SetError(false, QString());
    if (Exists(childName)) {
        SetError(true, QLatin1String("Child exists: ") + childName + QLatin1String(" already exists"));
        return;
    }
    MakeChild(childName, false);
    entries_[Find(childName)].searched = 0;
}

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

plistDict *plistDict::index(int i) {
    const int p = Find(QString::number(i));
    if (p >= 0 && entries_[p].node)
        return entries_[p].node.get();
    return nullptr;
}

QString plistDict::GetValue(const QString &key, const QString &deflt) {
    if (!Exists(key))
        SetString(key, deflt);
    if (rootClass)
        SetError(false, QString());
    const int p = Find(key);
    if (p >= 0 && !entries_[p].node && TypeOK(key))
        return entries_[p].value;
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

QString plistDict::ControlKey(const QString &controlName, int controlIndex) {
    return controlName + QLatin1Char('.') + QString::number(controlIndex);
}
