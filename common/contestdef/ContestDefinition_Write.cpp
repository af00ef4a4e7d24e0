// Writing the model into a contest-definition file.
#include "common/contestdef/ContestDefinition.h"
#include "common/plist/plist.h"

#include <QFile>
#include <QFileInfo>

#include <functional>

namespace contestdef {

namespace {

// Sets the keys in a root dictionary; collects the keys that would not take
// their value.
class Writer {
public:
    explicit Writer(plistDict &root) : root_(root) {}

    void String(const QString &k, const QString &v) {
        Scalar(k, QStringLiteral("string"), [&] { root_.SetString(k, v); });
    }
    // Line feeds are passed on as they are; the conversion of line ends happens only on reading,
    // in NormaliseLineEnds.
    void Text(const QString &k, const QString &v) { String(k, v); }
    void Integer(const QString &k, int v) {
        Scalar(k, QStringLiteral("integer"), [&] { root_.SetInteger(k, v); });
    }
    void Boolean(const QString &k, bool v) {
        Scalar(k, QStringLiteral("boolean"), [&] { root_.SetBoolean(k, v); });
    }
    void Strings(const QString &k, const QStringList &values) {
        plistDict *arr = FreshArray(k);
        if (!arr)
            return;
        for (const QString &s : values)
            arr->AppendString(s);
        // Counting afterwards reveals an append that did not take.
        if (arr->count() != values.size())
            failed << k;
    }
    void Entries(const QString &k, const QVector<MultiEntry> &entries) {
        plistDict *arr = FreshArray(k);
        if (!arr)
            return;
        for (const MultiEntry &e : entries) {
            arr->AppendDict();
            // The dictionary just appended is the last element, hence count() - 1. If it cannot be
            // fetched, the key is reported and the remaining entries are skipped.
            plistDict *d = arr->index(arr->count() - 1);
            if (!d) {
                failed << k;
                return;
            }
            d->SetString(QStringLiteral("Short"), e.Short);
            d->SetString(QStringLiteral("Long"), e.Long);
        }
    }
    void Width(const QString &k, const std::optional<QString> &v) {
        // An unset width does not remove the key: a width already in the file stays.
        if (v)
            String(k, *v);
    }

    // Holds the failed keys in writing order; SaveDefinition gives up the save if there is one.
    QStringList failed;

private:
    // A key held with another type gives way to the value of its proper type.
    void Scalar(const QString &k, const QString &type, const std::function<void()> &set) {
        // An empty type is taken as no key held, so there is nothing to remove. An AllowedModes
        // held as a string is removed first and then set as an integer.
        const QString held = root_.GetType(k);
        if (!held.isEmpty() && held.compare(type, Qt::CaseInsensitive) != 0)
            root_.Remove(k);
        set();
        // Reads the type back, since the setters' outcome is not reported here; a key that is
        // missing afterwards fails this test too.
        if (root_.GetType(k).compare(type, Qt::CaseInsensitive) != 0)
            failed << k;
    }
    // The array is replaced whole: elements of an earlier save never survive.
    plistDict *FreshArray(const QString &k) {
        root_.AddArray(k);
        root_.Remove(k);
        root_.AddArray(k);
        plistDict *arr = root_.Exists(k) ? root_.child(k) : nullptr;
        // An array that still holds elements is refused as well, because appending to it would mix
        // old entries with new ones.
        if (!arr || !arr->isArray || arr->count() != 0) {
            failed << k;
            return nullptr;
        }
        return arr;
    }

    plistDict &root_;
};

// A file that cannot be opened gives empty bytes, which the comparison in SaveDefinition then
// treats as a mismatch.
QByteArray FileBytes(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Goes on after a failed key, so the returned list is complete. By then root may be partly changed
// and should not be saved.
QStringList WriteDefinition(const ContestDefinition &def, plistDict &root) {
    Writer w(root);
    w.String(QStringLiteral("Application"), kApplication);
    VisitKeys(def, w);
    return w.failed;
}

WriteResult SaveDefinition(const ContestDefinition &def, const QString &path) {
    const bool existed = QFileInfo::exists(path);
    plist doc(path);
    // Depends on the wording of the storage's message. For a path without a file, the load error
    // is ignored and a new document is filled.
    if (existed && doc.error && doc.errorMessage.contains(QLatin1String("Not a plist"), Qt::CaseInsensitive))
        return {WriteStatus::NotPropertyList, doc.errorMessage};

    const QStringList failed = WriteDefinition(def, *doc.root);
    if (!failed.isEmpty()) {
        // Nothing is saved on this path, so the converted copy of a binary file has to be removed
        // here.
        if (doc.isBinary)
            doc.Cleanup();
        return {WriteStatus::NotStored, QLatin1String("Could not store ") + failed.join(QLatin1String(", "))};
    }

    // Errors left from loading are cleared, so that doc.error afterwards speaks of Save alone.
    doc.error = false;
    doc.errorMessage.clear();
    doc.Save(doc.isBinary); // a binary file's converted copy goes afterwards
    bool ok = !doc.error;
    // Reads the file back and compares it with the XML meant for it, which catches a short write
    // the storage did not report. A binary document is left out, and there the error flag decides
    // alone.
    if (ok && !doc.isBinary)
        ok = FileBytes(path) == doc.ToXml();
    if (!ok)
        return {WriteStatus::NotWritten, doc.errorMessage};
    return {};
}

} // namespace contestdef
