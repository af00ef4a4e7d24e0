// Errors, window pull-back rules and colours kept in property-list nodes.
#include "common/plist/plist.h"

namespace {

constexpr Qt::CaseSensitivity CI = Qt::CaseInsensitive;

bool eq(const QString &a, const QString &b) {
    return a.compare(b, CI) == 0;
}

// Gives six upper-case hex digits in the order red, green, blue: 255, 128, 0 becomes FF8000.
// GetColor relies on this fixed layout.
QString colorText(const QColor &c) {
    auto two = [](int v) {
        return QStringLiteral("%1").arg(qBound(0, v, 255), 2, 16, QLatin1Char('0')).toUpper();
    };
    return two(c.red()) + two(c.green()) + two(c.blue());
}

std::function<void(const QString &)> &errorReporter() {
    // A local static is created on first use, so the reporter can be set or read during start-up,
    // whatever the order in which global objects are built.
    static std::function<void(const QString &)> r;
    return r;
}

} // namespace

void plist::SetErrorReporter(std::function<void(const QString &)> reporter) {
    errorReporter() = std::move(reporter);
}

// ---------------------------------------------------------------- errors

void plistDict::SetError(bool flag, const QString &message) {
    // A node without a document has nowhere to record an error, so the call does nothing.
    if (!rootClass)
        return;
    // The state belongs to the document and is shared by its nodes, so each call overwrites the
    // last, and a false flag clears it. Read it before calling another method that may reset it.
    rootClass->error = flag;
    rootClass->errorMessage = message;
    if (flag && rootClass->debug)
        if (errorReporter())
            errorReporter()(message);
}

// ---------------------------------------------------------------- windows

QPoint plistPullBack(plistWindowRules rules, int left, int top, const QList<QRect> &screens) {
    const int n = int(screens.size());
    switch (rules) {
    case plistWindowRules::Landlist:
        return {left, top};
    case plistWindowRules::Ruleforge:
        // Acts only with a single screen, and only on the lower and right limits. On a height of
        // 1080, a top of 1070 exceeds 1060 and becomes 50.
        if (n == 1) {
            if (top > screens[0].height() - 20)
                top = 50;
            if (left > screens[0].width() - 20)
                left = 50;
        }
        return {left, top};
    case plistWindowRules::Standard:
        break;
    }
    if (n == 1) {
        if (top > screens[0].height() - 20)
            top = 50;
        // The standard rules also catch a negative left, which the case above lets through.
        if (left > screens[0].width() - 20 || left < 0)
            left = 50;
    } else if (n == 2) {
        // With two screens, a position is pulled back only if it fails the test for both, so a
        // window on either one stays put.
        const bool leftOfBoth = left < screens[0].left() && left < screens[1].left();
        const bool rightOfBoth = left > screens[0].width() - 20 && left > screens[1].width() - 20;
        if (leftOfBoth || rightOfBoth)
            left = 50;
    }
    // Applies to any number of screens; with none, or with three or more, it is the only standard
    // check.
    if (top < 20)
        top = 50;
    return {left, top};
}

// ---------------------------------------------------------------- colours

void plistDict::SetColor(const QString &key, const QColor &color) {
    if (CheckType(key, QStringLiteral("string")) == 0)
        return;
    StoreScalar(key, QStringLiteral("string"), colorText(color), true);
}

// A missing key is first stored with the default. An entry that is not a string gives black and a
// type mismatch error.
QColor plistDict::GetColor(const QString &key, const QColor &deflt) {
    if (!Exists(key))
        SetColor(key, deflt);
    const QString type = GetType(key);
    if (!eq(type, QStringLiteral("string"))) {
        SetError(true, QLatin1String("Type Mismatch: ") + key + QLatin1String(" is a ") + type);
        return QColor(0, 0, 0);
    }
    const QString text = GetValue(key);
    auto comp = [](const QString &hex) {
        bool ok = false;
        const int v = hex.toInt(&ok, 16);
        // A part that is not valid hex counts as 0 instead of failing the whole colour.
        return ok ? qBound(0, v, 255) : 0;
    };
    // FF8000 splits into FF, 80 and 00, giving 255, 128, 0.
    return QColor(comp(text.left(2)), comp(text.mid(2, 2)), comp(text.right(2)));
}

QColor plistDict::GetColor(const QString &key) {
    return GetColor(key, QColor(0, 0, 0));
}

// Stores the same text form as SetColor but, like AppendScalar, leaves the search mark alone.
void plistDict::AppendColor(const QColor &color) {
    if (!CheckArray())
        return;
    const int n = count();
    Entry &e = Put(QString::number(n));
    e.node.reset();
    e.type = QStringLiteral("string");
    e.value = colorText(color);
    indexOf = n;
}

// Sets the same mark of 0 that StoreScalar sets on request; a missing key is ignored.
void plistDict::MarkUnsearched(const QString &key) {
    const int p = Find(key);
    if (p >= 0)
        entries_[p].searched = 0;
}
