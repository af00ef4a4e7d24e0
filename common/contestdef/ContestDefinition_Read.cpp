// Reading a contest-definition file into the model.
#include "common/contestdef/ContestDefinition.h"

#include "common/plist/plist.h"
#include "framework/core/FolderItem.h"

#include <QFileInfo>
#include <QHash>

#include <utility>

namespace contestdef {

namespace {

// The storage ends every line of a value that spans lines with a carriage
// return; multi-line texts use line feeds.
QString NormaliseLineEnds(QString t) {
    // Without a carriage return the text passes unchanged, including a line feed at its end.
    if (!t.contains(QLatin1Char('\r')))
        return t;
    // One final carriage return is the storage's terminator, not part of the text: "a\rb\r"
    // becomes "a\nb". Left in, it would add an empty line at the end.
    if (t.endsWith(QLatin1Char('\r')))
        t.chop(1);
    // Pairs go before single carriage returns; the other way round, "\r\n" would turn into two
    // line feeds.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

// Reads present keys only, so the tree in memory is left as it was.
class Reader {
public:
    explicit Reader(plistDict &root) : root_(root) {}

    // An absent key leaves v untouched, which is how the defaults of a freshly made
    // ContestDefinition survive the read. Text, Integer and Boolean work the same way.
    void String(const QString &k, QString &v) {
        if (root_.Exists(k))
            v = root_.GetString(k);
    }
    void Text(const QString &k, QString &v) {
        if (root_.Exists(k))
            v = NormaliseLineEnds(root_.GetString(k));
    }
    void Integer(const QString &k, int &v) {
        if (root_.Exists(k))
            v = root_.GetInteger(k);
    }
    void Boolean(const QString &k, bool &v) {
        if (root_.Exists(k))
            v = root_.GetBoolean(k, v);
    }
    void Strings(const QString &k, QStringList &v) {
        // Cleared first, so an absent key or one that holds no array gives an empty list instead
        // of keeping earlier content.
        v.clear();
        plistDict *arr = Array(k);
        for (int i = 0; arr && i < arr->count(); ++i) {
            const QString pos = QString::number(i);
            // Elements are looked up by their decimal position, "0", "1" and so on. One that is
            // not found becomes an empty string, so later elements keep their index.
            v << (arr->Exists(pos) ? arr->GetString(pos) : QString());
        }
    }
    void Entries(const QString &k, QVector<MultiEntry> &v) {
        v.clear();
        plistDict *arr = Array(k);
        for (int i = 0; arr && i < arr->count(); ++i) {
            plistDict *el = arr->index(i);
            MultiEntry e;
            if (el && !el->isArray) {
                e.Short = Field(*el, QStringLiteral("short"));
                e.Long = Field(*el, QStringLiteral("long"));
            }
            // Appended even when el was no dictionary, so the list has as many entries as the
            // array and positions still match.
            v.append(e);
        }
    }
    void Width(const QString &k, std::optional<QString> &v) {
        // An unset optional means the key is absent, a set but empty one that it is there without
        // text. Writer::Width relies on the difference.
        v.reset();
        if (root_.Exists(k))
            v = root_.GetString(k);
    }

private:
    // Gives null both for an absent key and for one of another type; the loops of Strings and
    // Entries test for it in their condition.
    plistDict *Array(const QString &k) {
        if (!root_.Exists(k))
            return nullptr;
        plistDict *node = root_.child(k);
        return node && node->isArray ? node : nullptr;
    }
    static QString Field(plistDict &d, const QString &k) { return d.Exists(k) ? d.GetString(k) : QString(); }

    plistDict &root_;
};

// The first integer key of a definition whose value lies outside its range.
class RangeCheck {
public:
    // Keeps the first offender in file order and ignores later ones. Points_8 with 25 gives
    // "Points_8 holds 25 (allowed: 0 to 20)".
    void Integer(const QString &k, int v) {
        if (!bad.isEmpty())
            return;
        const std::optional<KeyRange> r = RangeOfKey(k);
        if (r && (v < r->low || v > r->high))
            bad = k + QLatin1String(" holds ") + QString::number(v) + QLatin1String(" (allowed: ") +
                  QString::number(r->low) + QLatin1String(" to ") + QString::number(r->high) +
                  QLatin1Char(')');
    }
    // VisitKeys needs the full set of visitor methods; these accept the other kinds of key and do
    // nothing, as only integers have ranges.
    template <class... A> void String(A &&...) {}
    template <class... A> void Text(A &&...) {}
    template <class... A> void Boolean(A &&...) {}
    template <class... A> void Strings(A &&...) {}
    template <class... A> void Entries(A &&...) {}
    template <class... A> void Width(A &&...) {}
    QString bad;
};

} // namespace

// Whole names are tried first, then the stems of the indexed families: "Multi_1" is found in the
// table, "BandMulti_3" through its stem with -1 to 6. Both bounds are allowed values.
std::optional<KeyRange> RangeOfKey(const QString &key) {
    static const QHash<QString, KeyRange> fixed = {
        {QStringLiteral("AllowedModes"), {0, 2}},     {QStringLiteral("QSOsPerModeOrBand"), {0, 3}},
        {QStringLiteral("AllowedQSOs"), {0, 3}},      {QStringLiteral("TXNumber"), {0, 2}},
        {QStringLiteral("RXNumber"), {0, 3}},         {QStringLiteral("Multi_1"), {0, 4}},
        {QStringLiteral("Multi_2"), {0, 1}},          {QStringLiteral("WhichPartIsState"), {0, 1}},
        {QStringLiteral("WhichPartIsMulti"), {0, 6}}, {QStringLiteral("PointRules"), {0, 2}},
        {QStringLiteral("UseDiffPoints"), {0, 3}},    {QStringLiteral("DiffPointsRules"), {-1, 1}},
    };
    const auto it = fixed.constFind(key);
    if (it != fixed.constEnd())
        return *it;
    // Stems match only at the start of the key, so "DiffPoints_4" is not taken for a "Points_" key
    // and the order of the stems does not matter.
    static const std::pair<QLatin1StringView, KeyRange> families[] = {
        {QLatin1StringView("BandMulti_"), {-1, 6}},
        {QLatin1StringView("DiffPoints_"), {0, 20}},
        {QLatin1StringView("Points_"), {0, 20}},
        {QLatin1StringView("CabrilloPosition_"), {0, 255}},
    };
    for (const auto &[stem, range] : families)
        if (key.startsWith(stem))
            return range;
    return std::nullopt;
}

// Works in two passes: Reader fills the struct from the tree, then RangeCheck goes over the filled
// struct. Without the marker neither pass runs and the definition keeps its defaults.
ReadResult ReadDefinition(plistDict &root) {
    ReadResult r;
    const QString marker = root.Exists(QStringLiteral("Application"))
                               ? root.GetString(QStringLiteral("Application"))
                               : QString();
    if (marker.compare(kApplication, Qt::CaseInsensitive) != 0) {
        r.status = ReadStatus::NotDefinition;
        r.detail = marker;
        return r;
    }
    VisitKeys(r.definition, Reader(root));
    RangeCheck check;
    // Checks the values as converted, not as the file spells them. Absent keys cannot fail here,
    // since their default 0 lies within each range.
    VisitKeys(std::as_const(r.definition), check);
    if (!check.bad.isEmpty()) {
        // The definition still carries the values read, the refused one included, so callers must
        // test ok() before using it.
        r.status = ReadStatus::BadValue;
        r.detail = check.bad;
    }
    return r;
}

ReadResult ReadDefinition(const QString &path) {
    // Must come before the plist is made, because opening a named pipe could block.
    if (const QString what = fw::NoRegularFile(path); !what.isEmpty())
        return {ReadStatus::NoRegularFile, QFileInfo(path).fileName() + QLatin1String(" is ") + what, {}};
    if (!QFileInfo(path).isFile())
        return {
            ReadStatus::Missing, QFileInfo(path).absoluteFilePath() + QLatin1String(" does not exist"), {}};
    plist doc(path);
    // Copied before the tree is read, so the decisions below rest on the outcome of loading.
    const bool unreadable = doc.error;
    ReadResult r = ReadDefinition(*doc.root);
    // A storage error alone does not refuse the file: it counts only if the definition could not
    // be read either, and then replaces that status, as it names the earlier cause.
    if (!r.ok() && unreadable) {
        r.status = doc.tooDeep ? ReadStatus::TooDeep : ReadStatus::NotPropertyList;
        r.detail = doc.errorMessage;
    } else if (!unreadable && !doc.complete) {
        // The whole result is replaced, so values from the part that was read do not reach the
        // caller.
        r = ReadResult{ReadStatus::CutShort, QStringLiteral("the file ends too early"), {}};
    }
    // A binary file was read through a converted copy beside it.
    if (doc.isBinary)
        doc.Cleanup();
    return r;
}

} // namespace contestdef
