// Window and control state kept in property-list nodes, and the error message box.
#include "plist.h"

#include "framework/Controls.h"
#include "framework/Dialogs.h"
#include "framework/ListBox.h"
#include "framework/Window.h"

#include <QGuiApplication>
#include <QScreen>

#include <climits>

namespace {

// Saves windows, colours and controls into nodes and loads them back. For windows, colours, lists,
// popups and check boxes, loading a missing key first saves a default, mostly the control's
// present state, and then reads it like a stored one. Lists and popups become a child node with a
// "default" text and an "elements" array, rebuilt on each save. Window positions are kept as
// stored and corrected only on the window itself. Errors from these methods and from the typed
// accessors end in the root document's error fields.
constexpr Qt::CaseSensitivity CI = Qt::CaseInsensitive;

bool eq(const QString &a, const QString &b) {
    return a.compare(b, CI) == 0;
}

// Six upper-case hex digits in the order red, green, blue, without a prefix; alpha is not kept.
// Red 255, green 128, blue 0 gives "FF8000".
QString colorText(const QColor &c) {
    auto two = [](int v) {
        return QStringLiteral("%1").arg(qBound(0, v, 255), 2, 16, QLatin1Char('0')).toUpper();
    };
    return two(c.red()) + two(c.green()) + two(c.blue());
}

// Screens exist only under a GUI application. In a console program the list stays empty, and
// plistPullBack then skips its tests against screen sizes.
QList<QRect> availableScreens() {
    QList<QRect> out;
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return out;
    const auto screens = QGuiApplication::screens();
    for (const QScreen *s : screens)
        out.append(s->availableGeometry());
    return out;
}

// A control outside a control array is keyed with the framework's no-index value.
int controlIndex(const fw::Control &c) {
    return c.Index() < 0 ? INT_MIN : c.Index();
}

// First column of the selected row, or empty text when no row is selected.
QString listBoxText(const fw::ListBox &list) {
    const int row = list.ListIndex();
    return row >= 0 ? list.Cell(row, 0) : QString();
}

} // namespace

// ---------------------------------------------------------------- errors

void plistDict::SetError(bool flag, const QString &message) {
    // A node without a root has nowhere to record the error, so the call does nothing.
    if (!rootClass)
        return;
    rootClass->error = flag;
    rootClass->errorMessage = message;
    // The message box appears only in debug mode; otherwise callers must look at the error flag,
    // which the next SetError call overwrites.
    if (flag && rootClass->debug)
        fw::MsgBox(message);
}

// ---------------------------------------------------------------- windows

QPoint plistPullBack(plistWindowRules rules, int left, int top, const QList<QRect> &screens) {
    // Returns the position to use and changes nothing itself. One rule set returns the position
    // untouched, one corrects it on a single screen only, and Standard leaves the switch for the
    // fuller tests below.
    const int n = int(screens.size());
    switch (rules) {
    case plistWindowRules::Landlist:
        return {left, top};
    case plistWindowRules::Ruleforge:
        if (n == 1) {
            // Less than 20 pixels would show: on a screen 1080 high, a top of 1070 exceeds 1060
            // and becomes 50.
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
        if (left > screens[0].width() - 20 || left < 0)
            left = 50;
    } else if (n == 2) {
        const bool leftOfBoth = left < screens[0].left() && left < screens[1].left();
        const bool rightOfBoth = left > screens[0].width() - 20 && left > screens[1].width() - 20;
        if (leftOfBoth || rightOfBoth)
            left = 50;
    }
    // Under Standard this holds for any number of screens. With none, or with three or more, it is
    // the only correction made.
    if (top < 20)
        top = 50;
    return {left, top};
}

// Whether the window title is stored and restored with the position. A node without a document
// uses the program-wide default rules.
static bool keepsTitle(const plistDict *node) {
    const plist *doc = node->document();
    const plistWindowRules rules = doc ? doc->windowRules : plist::DefaultWindowRules();
    return rules != plistWindowRules::Standard;
}

// Updates an existing entry in place, so other keys in it survive; a missing one is created first.
void plistDict::SetWindow(const QString &key, fw::Window &window) {
    if (!Exists(key))
        AddChild(key);
    const int p = Find(key);
    if (p >= 0)
        entries_[p].searched = 0;
    plistDict *entry = child(key);
    if (!entry)
        return;
    if (keepsTitle(this))
        entry->SetString(QStringLiteral("windowName"), window.Title());
    if (!entry->Exists(QStringLiteral("WindowPos")))
        entry->AddChild(QStringLiteral("WindowPos"));
    plistDict *pos = entry->child(QStringLiteral("WindowPos"));
    if (!pos)
        return;
    // These go through the type check, so a "left" that is already stored with another type keeps
    // its old value.
    pos->SetInteger(QStringLiteral("left"), window.Left());
    pos->SetInteger(QStringLiteral("top"), window.Top());
    pos->SetInteger(QStringLiteral("width"), window.Width());
    pos->SetInteger(QStringLiteral("height"), window.Height());
}

// With no entry yet, the window's present state is saved and then applied to it again, so it moves
// only if the pull-back rules say so.
void plistDict::GetWindow(const QString &key, fw::Window &window) {
    if (!Exists(key))
        SetWindow(key, window);
    plistDict *entry = child(key);
    if (!entry)
        return;
    if (keepsTitle(this))
        window.SetTitle(entry->GetString(QStringLiteral("windowName")));
    plistDict *pos = entry->child(QStringLiteral("WindowPos"));
    if (!pos)
        return;
    // A missing number is created as 0. Under Standard a top of 0 is below 20, so the window ends
    // up at 50.
    const int left = pos->GetInteger(QStringLiteral("left"));
    const int top = pos->GetInteger(QStringLiteral("top"));
    window.SetLeft(left);
    window.SetTop(top);
    window.SetWidth(pos->GetInteger(QStringLiteral("width")));
    window.SetHeight(pos->GetInteger(QStringLiteral("height")));

    // Done after the stored values are applied, and only a changed coordinate is set again. The
    // node keeps the original numbers, so the saved position is not lost when a screen is absent
    // for a while.
    const plistWindowRules rules = rootClass ? rootClass->windowRules : plist::DefaultWindowRules();
    const QPoint at = plistPullBack(rules, left, top, availableScreens());
    if (at.x() != left)
        window.SetLeft(at.x());
    if (at.y() != top)
        window.SetTop(at.y());
}

// Stores the title under every rule set, where SetWindow leaves it out under Standard.
void plistDict::AppendWindow(fw::Window &window) {
    if (!CheckArray())
        return;
    AppendDict();
    // The count is taken after the append, so the last index is the new element.
    plistDict *e = index(count() - 1);
    if (!e)
        return;
    e->SetString(QStringLiteral("windowName"), window.Title());
    e->AddChild(QStringLiteral("WindowPos"));
    plistDict *pos = e->child(QStringLiteral("WindowPos"));
    if (!pos)
        return;
    pos->SetInteger(QStringLiteral("left"), window.Left());
    pos->SetInteger(QStringLiteral("top"), window.Top());
    pos->SetInteger(QStringLiteral("width"), window.Width());
    pos->SetInteger(QStringLiteral("height"), window.Height());
}

// ---------------------------------------------------------------- colours

void plistDict::SetColor(const QString &key, const QColor &color) {
    // An entry of another type is left as it is, with the mismatch already reported by CheckType.
    if (CheckType(key, QStringLiteral("string")) == 0)
        return;
    StoreScalar(key, QStringLiteral("string"), colorText(color), true);
}

QColor plistDict::GetColor(const QString &key, const QColor &deflt) {
    if (!Exists(key))
        SetColor(key, deflt);
    const QString type = GetType(key);
    if (!eq(type, QStringLiteral("string"))) {
        SetError(true, QLatin1String("Type Mismatch: ") + key + QLatin1String(" is a ") + type);
        return QColor(0, 0, 0);
    }
    const QString text = GetValue(key);
    // A pair that is no hex number, or is missing, counts as 0.
    auto comp = [](const QString &hex) {
        bool ok = false;
        const int v = hex.toInt(&ok, 16);
        return ok ? qBound(0, v, 255) : 0;
    };
    // Blue is taken from the end of the text: "FF8000" gives 255, 128, 0, while the short text
    // "12" serves as both red and blue and gives 18, 0, 18.
    return QColor(comp(text.left(2)), comp(text.mid(2, 2)), comp(text.right(2)));
}

QColor plistDict::GetColor(const QString &key) {
    return GetColor(key, QColor(0, 0, 0));
}

void plistDict::AppendColor(const QColor &color) {
    if (!CheckArray())
        return;
    const int n = count();
    // Array elements are keyed by their position, so the old count is the new key: an array of
    // three gets "3".
    Entry &e = Put(QString::number(n));
    // A colour is a scalar, so the entry must hold no child node.
    e.node.reset();
    e.type = QStringLiteral("string");
    e.value = colorText(color);
    indexOf = n;
}

// ---------------------------------------------------------------- list boxes and popups

void plistDict::SetListbox(fw::ListBox &list) {
    // The old entry is removed first; otherwise its rows would stay in front of the new ones.
    const QString key = ControlKey(list.Name(), controlIndex(list));
    if (Exists(key))
        Remove(key);
    AddChild(key);
    plistDict *entry = child(key);
    if (!entry)
        return;
    entry->SetString(QStringLiteral("default"), listBoxText(list));
    if (!entry->AddArray(QStringLiteral("elements")))
        return;
    plistDict *elements = entry->child(QStringLiteral("elements"));
    const int columns = list.ColumnCount();
    for (int i = 0; i < list.ListCount(); ++i) {
        // Below two columns each element is a plain string, else an array with one string per
        // cell. GetListbox makes the same choice from the column count of the list it fills.
        if (columns < 2) {
            elements->AppendString(list.Cell(i, 0));
        } else {
            elements->AppendArray();
            // The array started empty and gets one element per pass, so row i sits at index i.
            plistDict *row = elements->index(i);
            for (int j = 0; row && j < columns; ++j)
                row->AppendString(list.Cell(i, j));
        }
    }
}

void plistDict::GetListbox(fw::ListBox &list, bool selectDefault) {
    const QString key = ControlKey(list.Name(), controlIndex(list));
    if (!Exists(key))
        SetListbox(list);
    plistDict *entry = child(key);
    if (!entry)
        return;
    const QString deflt = entry->GetString(QStringLiteral("default"));
    plistDict *elements = entry->child(QStringLiteral("elements"));
    if (!elements)
        return;
    const int columns = list.ColumnCount();
    const int n = elements->count();
    for (int i = 0; i < n; ++i) {
        const QString idx = QString::number(i);
        if (columns < 2) {
            const QString text = elements->GetString(idx);
            list.AddRow(text);
            // Compared without case, and every match sets the selection, so with equal texts the
            // last one is set last.
            if (selectDefault && eq(text, deflt))
                list.SetListIndex(list.LastIndex());
        } else {
            list.AddRow(QString());
            plistDict *row = elements->index(i);
            // The empty row stays in the list, which keeps later rows in step with i.
            if (!row)
                continue;
            // Extra stored cells are dropped, and a short row leaves its remaining columns empty.
            for (int j = 0; j < row->count() && j < columns; ++j)
                list.SetCell(i, j, row->GetString(QString::number(j)));
            // An empty default means nothing was selected on saving; without this test a row with
            // an empty first cell would be selected.
            if (selectDefault && !deflt.isEmpty() && eq(list.Cell(i, 0), deflt))
                list.SetListIndex(i);
        }
    }
}

void plistDict::AppendListbox(fw::ListBox &list) {
    if (CheckArray())
        SetListbox(list);
}

// Same layout as a list box with one column.
void plistDict::SetPopup(fw::PopupMenu &popup) {
    const QString key = ControlKey(popup.Name(), controlIndex(popup));
    if (Exists(key))
        Remove(key);
    AddChild(key);
    plistDict *entry = child(key);
    if (!entry)
        return;
    entry->SetString(QStringLiteral("default"), popup.Text());
    if (!entry->AddArray(QStringLiteral("elements")))
        return;
    plistDict *elements = entry->child(QStringLiteral("elements"));
    for (int i = 0; i < popup.ListCount(); ++i)
        elements->AppendString(popup.List(i));
}

void plistDict::GetPopup(fw::PopupMenu &popup, bool selectDefault) {
    const QString key = ControlKey(popup.Name(), controlIndex(popup));
    if (!Exists(key))
        SetPopup(popup);
    plistDict *entry = child(key);
    if (!entry)
        return;
    const QString deflt = entry->GetString(QStringLiteral("default"));
    plistDict *elements = entry->child(QStringLiteral("elements"));
    if (!elements)
        return;
    const int n = elements->count();
    for (int i = 0; i < n; ++i) {
        const QString text = elements->GetString(QString::number(i));
        popup.AddRow(text);
        // The row just added is the last one, whatever the popup held before.
        if (selectDefault && eq(text, deflt))
            popup.SetListIndex(popup.ListCount() - 1);
    }
}

void plistDict::AppendPopup(fw::PopupMenu &popup) {
    if (CheckArray())
        SetPopup(popup);
}

// ---------------------------------------------------------------- simple controls

void plistDict::SetEditField(fw::TextField &field) {
    // The key is the bare control name. Unlike lists and popups, the control's index plays no
    // part, so fields with the same name share one entry.
    SetString(field.Name(), field.Text());
}
void plistDict::GetEditField(fw::TextField &field) {
    // The field's present text serves as the default.
    field.SetText(GetString(field.Name(), field.Text()));
}
void plistDict::SetEditField(fw::TextArea &field) {
    SetString(field.Name(), field.Text());
}
void plistDict::GetEditField(fw::TextArea &field) {
    field.SetText(GetString(field.Name(), field.Text()));
}
void plistDict::SetStaticText(fw::Label &label) {
    SetString(label.Name(), label.Text());
}
void plistDict::GetStaticText(fw::Label &label) {
    label.SetText(GetString(label.Name(), label.Text()));
}
void plistDict::SetCheckbox(fw::CheckBox &box) {
    SetBoolean(box.Name(), box.Value());
}
void plistDict::GetCheckbox(fw::CheckBox &box) {
    // A missing key is created from the box's present value, so the box stays as it is. An entry
    // of another type sets an error and unticks the box.
    box.SetValue(GetBoolean(box.Name(), box.Value()));
}
void plistDict::SetRadio(fw::RadioButton &radio) {
    SetBoolean(radio.Name(), radio.Value());
}
void plistDict::GetRadio(fw::RadioButton &radio) {
    radio.SetValue(GetBoolean(radio.Name(), radio.Value()));
}
