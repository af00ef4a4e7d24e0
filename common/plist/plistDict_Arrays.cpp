// Arrays, removal and iteration.
#include "common/plist/plist.h"

#include <cmath>

// Never replaces an existing entry: a taken key gives an error and false. A caller that wants a
// fresh array must remove the old one first, as SetList does.
bool plistDict::AddArray(const QString &key) {
    SetError(false, QString());
    if (Exists(key)) {
        SetError(true, QLatin1String("Array exists: ") + key + QLatin1String(" already exists"));
        return false;
    }
    MakeChild(key, true);
    entries_[Find(key)].searched = 0;
    return true;
}

// Guards the array-only methods. It also clears the previous error, so a method that passes it
// starts with a clean state.
bool plistDict::CheckArray() {
    SetError(false, QString());
    if (isArray)
        return true;
    SetError(true, name + QLatin1String(" is not an array"));
    return false;
}

namespace {
QString realText(double v) {
    // Uses the fewest digits that still read back as the same double, so 0.1 is stored as 0.1 and
    // not as a long expansion.
    return QString::number(v, 'g', QLocale::FloatingPointShortest);
}
} // namespace

// Appends a scalar element under the next index; no search mark is written.
void plistDict::AppendScalar(const QString &type, const QString &text) {
    if (!CheckArray())
        return;
    // The count serves as the next index because elements are numbered from 0 without gaps: three
    // elements have keys 0 to 2, so the new one gets 3. Remove renumbers to keep this true.
    const int n = count();
    indexOf = n;
    Entry &e = Put(QString::number(n));
    e.node.reset();
    e.type = type;
    e.value = text;
}

void plistDict::AppendString(const QString &value) {
    AppendScalar(QStringLiteral("string"), value);
}
void plistDict::AppendData(const QString &value) {
    AppendScalar(QStringLiteral("data"), value);
}
void plistDict::AppendInteger(qint64 value) {
    AppendScalar(QStringLiteral("integer"), QString::number(value));
}
void plistDict::AppendDouble(double value) {
    AppendScalar(QStringLiteral("real"), realText(value));
}
void plistDict::AppendBoolean(bool value) {
    AppendScalar(QStringLiteral("boolean"), value ? QStringLiteral("true") : QStringLiteral("false"));
}
void plistDict::AppendDate(const QDateTime &value) {
    AppendScalar(QStringLiteral("date"), plistText::DateText(value));
}

// Adds an empty dictionary but does not return it; index(count() - 1) reaches it afterwards.
void plistDict::AppendDict() {
    if (!CheckArray())
        return;
    const int n = count();
    indexOf = n;
    MakeChild(QString::number(n), false);
}

void plistDict::AppendArray() {
    if (!CheckArray())
        return;
    const int n = count();
    indexOf = n;
    MakeChild(QString::number(n), true);
}

void plistDict::Remove(const QString &keyOrIndex) {
    bool numeric = false;
    const double d = keyOrIndex.toDouble(&numeric);
    if (numeric && std::isfinite(d)) {
        Remove(static_cast<int>(d));
        return;
    }
    const int p = Find(keyOrIndex);
    if (p < 0)
        return;
    EraseAt(p);
}

// Works on arrays only. Removing 1 from elements 0, 1, 2, 3 leaves 0, 2, 3, which are then renamed
// to 0, 1, 2.
void plistDict::Remove(int i) {
    if (!CheckArray())
        return;
    const int oldCount = count();
    if (i < 0 || i > oldCount - 1) {
        SetError(true, QStringLiteral("Subscript out of range"));
        return;
    }
    const int p = Find(QString::number(i));
    // Erased directly rather than through EraseAt, because the keys are about to change and one
    // rebuild after the renaming is enough. Find must not be used until then.
    if (p >= 0)
        entries_.erase(entries_.begin() + p);
    // Later elements move down by one; their nodes take the new key as name.
    for (Entry &e : entries_) {
        bool ok = false;
        const int k = e.key.toInt(&ok);
        if (ok && k > i && k <= oldCount - 1) {
            e.key = QString::number(k - 1);
            if (e.node)
                e.node->name = e.key;
        }
    }
    RebuildIndex();
}

int plistDict::count() const {
    return int(entries_.size());
}

void plistDict::MoveFirst() {
    currentIndex = 0;
    eof = false;
}

// Stepping past the last entry wraps to 0 and sets eof, so a loop has to test eof; the index alone
// never shows the end.
void plistDict::MoveNext() {
    ++currentIndex;
    if (currentIndex > count() - 1) {
        currentIndex = 0;
        eof = true;
    }
}

void plistDict::MoveLast() {
    // On an empty node this gives -1, which CurrentKey answers with an empty string and eof.
    currentIndex = count() - 1;
}

QString plistDict::CurrentKey() {
    if (currentIndex >= 0 && currentIndex < count())
        return entries_[currentIndex].key;
    eof = true;
    currentIndex = 0;
    return QString();
}

// ---------------------------------------------------------------- string lists

static void clampRange(const QStringList &list, int &first, int &last) {
    // For an empty list, last becomes -1 and first becomes 0, so the callers' loops do not run. A
    // first beyond the end restarts at 0: with three items, 5 to 9 becomes 0 to 2.
    const int lastIndex = int(list.size()) - 1;
    if (last > lastIndex)
        last = lastIndex;
    if (first > lastIndex)
        first = 0;
    if (first < 0)
        first = 0;
}

void plistDict::SetList(const QString &key, const QStringList &list, int first, int last) {
    // AddArray refuses an existing key, so the old entry has to go first.
    if (Exists(key))
        Remove(key);
    clampRange(list, first, last);
    if (!AddArray(key))
        return;
    const int p = Find(key);
    if (p >= 0)
        entries_[p].searched = 0;
    plistDict *arr = child(key);
    for (int i = first; arr && i <= last; ++i)
        arr->AppendString(list[i]);
}

void plistDict::GetList(const QString &key, QStringList &list, int base) {
    QStringList out;
    // Any base other than 0 puts one empty string in front, so that the first element is found at
    // position 1.
    if (base != 0)
        out.append(QString());
    // A missing key gets an empty dictionary from child, and a scalar gives null. Either way no
    // elements are read, and the caller's list is still replaced.
    plistDict *node = child(key);
    if (node) {
        const int n = node->count();
        for (int i = 0; i < n; ++i)
            out.append(node->GetString(QString::number(i)));
    }
    list = out;
}

void plistDict::AppendList(const QStringList &list, int first, int last) {
    if (!CheckArray())
        return;
    clampRange(list, first, last);
    AppendArray();
    // AppendArray returns nothing, so the new array is fetched as the last element.
    plistDict *arr = index(count() - 1);
    for (int i = first; arr && i <= last; ++i)
        arr->AppendString(list[i]);
}
