// Window and control state kept in property-list nodes.
#include "common/plist/gui/plistUI.h"

#include "framework/gui/Controls.h"
#include "framework/gui/Dialogs.h"
#include "framework/gui/ListBox.h"
#include "framework/gui/Window.h"

#include <QGuiApplication>
#include <QScreen>

#include <climits>

namespace {

constexpr Qt::CaseSensitivity CI = Qt::CaseInsensitive;

bool eq(const QString &a, const QString &b) {
    return a.compare(b, CI) == 0;
}

// The work areas of all screens. Without a QGuiApplication there is no screen list to ask for, so
// the result is empty and callers must cope with that.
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

// With no row selected the text is empty, and SetListbox stores that as the default.
QString listBoxText(const fw::ListBox &list) {
    const int row = list.ListIndex();
    return row >= 0 ? list.Cell(row, 0) : QString();
}

// With a desktop, a property-list error in debug mode shows a message box.
const bool reporterInstalled = [] {
    // Runs as part of initializing the constant, so nobody has to call it; the message box opens
    // only when an error is reported later.
    plist::SetErrorReporter([](const QString &message) { fw::MsgBox(message); });
    return true;
}();

} // namespace

namespace plistUI {

// Under the Standard rules the title is neither stored nor restored. A node without a document
// follows the default rules.
static bool keepsTitle(const plistDict *node) {
    const plist *doc = node->document();
    const plistWindowRules rules = doc ? doc->windowRules : plist::DefaultWindowRules();
    return rules != plistWindowRules::Standard;
}

// Updates an existing entry in place, where SetListbox and SetPopup remove theirs and build it
// anew. Other values kept under the entry are not touched here.
void SetWindow(plistDict &d, const QString &key, fw::Window &window) {
    if (!d.Exists(key))
        d.AddChild(key);
    d.MarkUnsearched(key);
    plistDict *entry = d.child(key);
    if (!entry)
        return;
    if (keepsTitle(&d))
        entry->SetString(QStringLiteral("windowName"), window.Title());
    if (!entry->Exists(QStringLiteral("WindowPos")))
        entry->AddChild(QStringLiteral("WindowPos"));
    plistDict *pos = entry->child(QStringLiteral("WindowPos"));
    if (!pos)
        return;
    pos->SetInteger(QStringLiteral("left"), window.Left());
    pos->SetInteger(QStringLiteral("top"), window.Top());
    pos->SetInteger(QStringLiteral("width"), window.Width());
    pos->SetInteger(QStringLiteral("height"), window.Height());
}

// Restores a window from its entry. This can also write to the node: a key not yet there is first
// created from the window as it stands.
void GetWindow(plistDict &d, const QString &key, fw::Window &window) {
    const plistWindowRules rules = d.document() ? d.document()->windowRules : plist::DefaultWindowRules();
    if (!d.Exists(key)) {
        // A window shown for the first time goes beside the program's main window.
        if (rules == plistWindowRules::Standard)
            window.PlaceBesideMainWindow();
        // Storing first lets the code below read the entry in one way for new and known windows; a
        // new one gets its own values back. It has to come after the placing, or the old position
        // would be stored.
        SetWindow(d, key, window);
    }
    plistDict *entry = d.child(key);
    if (!entry)
        return;
    if (keepsTitle(&d))
        window.SetTitle(entry->GetString(QStringLiteral("windowName")));
    plistDict *pos = entry->child(QStringLiteral("WindowPos"));
    if (!pos)
        return;
    const int left = pos->GetInteger(QStringLiteral("left"));
    const int top = pos->GetInteger(QStringLiteral("top"));
    window.SetLeft(left);
    window.SetTop(top);
    window.SetWidth(pos->GetInteger(QStringLiteral("width")));
    window.SetHeight(pos->GetInteger(QStringLiteral("height")));

    // The stored position is applied first and then corrected for the screens there are now. Only
    // an axis that plistPullBack moved is set again, and the node keeps the stored numbers until
    // the next SetWindow.
    const QPoint at = plistPullBack(rules, left, top, availableScreens());
    if (at.x() != left)
        window.SetLeft(at.x());
    if (at.y() != top)
        window.SetTop(at.y());
    // A place kept from a larger screen stays inside the one there is now.
    if (rules == plistWindowRules::Standard && !availableScreens().isEmpty())
        window.KeepOnScreen();
}

// Adds the window as a new last element of an array node; on a node that fails CheckArray nothing
// is written. Unlike SetWindow, it stores the title under every set of rules.
void AppendWindow(plistDict &d, fw::Window &window) {
    if (!d.CheckArray())
        return;
    d.AppendDict();
    // The dictionary just appended is the last element, hence count() - 1.
    plistDict *e = d.index(d.count() - 1);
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

// ---------------------------------------------------------------- list boxes and popups

void SetListbox(plistDict &d, fw::ListBox &list) {
    // GetListbox builds its key from the same name and index, so the two must change together or
    // stored lists are no longer found.
    const QString key = d.ControlKey(list.Name(), controlIndex(list));
    // The old entry goes first, so that rows of an earlier, longer list cannot stay behind.
    if (d.Exists(key))
        d.Remove(key);
    d.AddChild(key);
    plistDict *entry = d.child(key);
    if (!entry)
        return;
    entry->SetString(QStringLiteral("default"), listBoxText(list));
    // If the array cannot be added, the entry is left with its default alone, and GetListbox then
    // adds no rows.
    if (!entry->AddArray(QStringLiteral("elements")))
        return;
    plistDict *elements = entry->child(QStringLiteral("elements"));
    const int columns = list.ColumnCount();
    for (int i = 0; i < list.ListCount(); ++i) {
        // The column count decides the stored shape: up to one column gives a flat array of texts,
        // more give one inner array per row. Three rows of two columns become three arrays of two
        // texts. GetListbox makes the same choice from its own list, so both lists need the same
        // kind of layout.
        if (columns < 2) {
            elements->AppendString(list.Cell(i, 0));
        } else {
            elements->AppendArray();
            // The elements array is new and gets one entry per list row, so the entry just
            // appended has number i.
            plistDict *row = elements->index(i);
            for (int j = 0; row && j < columns; ++j)
                row->AppendString(list.Cell(i, j));
        }
    }
}

// Adds the stored rows to the list without clearing it. With several columns the cells are
// addressed by element number, so the list must be empty on entry for row i to belong to element
// i.
void GetListbox(plistDict &d, fw::ListBox &list, bool selectDefault) {
    const QString key = d.ControlKey(list.Name(), controlIndex(list));
    if (!d.Exists(key))
        SetListbox(d, list);
    plistDict *entry = d.child(key);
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
            // The loop goes on after a match, so among equal texts the last one is selected. Case
            // is ignored.
            if (selectDefault && eq(text, deflt))
                list.SetListIndex(list.LastIndex());
        } else {
            // The row is added before its element is looked at, so an element that cannot be read
            // leaves a blank row and the later ones keep their numbers.
            list.AddRow(QString());
            plistDict *row = elements->index(i);
            if (!row)
                continue;
            // Both limits count: a stored row with too few texts leaves the remaining cells as
            // they are, and surplus texts are ignored.
            for (int j = 0; j < row->count() && j < columns; ++j)
                list.SetCell(i, j, row->GetString(QString::number(j)));
            // An empty default selects nothing here; in the single-column branch it can match an
            // empty row.
            if (selectDefault && !deflt.isEmpty() && eq(list.Cell(i, 0), deflt))
                list.SetListIndex(i);
        }
    }
}

void AppendListbox(plistDict &d, fw::ListBox &list) {
    if (d.CheckArray())
        SetListbox(d, list);
}

// Stores the popup in the flat form of a single-column list, again replacing the whole entry.
void SetPopup(plistDict &d, fw::PopupMenu &popup) {
    const QString key = d.ControlKey(popup.Name(), controlIndex(popup));
    if (d.Exists(key))
        d.Remove(key);
    d.AddChild(key);
    plistDict *entry = d.child(key);
    if (!entry)
        return;
    entry->SetString(QStringLiteral("default"), popup.Text());
    if (!entry->AddArray(QStringLiteral("elements")))
        return;
    plistDict *elements = entry->child(QStringLiteral("elements"));
    for (int i = 0; i < popup.ListCount(); ++i)
        elements->AppendString(popup.List(i));
}

void GetPopup(plistDict &d, fw::PopupMenu &popup, bool selectDefault) {
    const QString key = d.ControlKey(popup.Name(), controlIndex(popup));
    // With nothing stored yet, the popup's present rows and text become the entry, which is then
    // read back like any other.
    if (!d.Exists(key))
        SetPopup(d, popup);
    plistDict *entry = d.child(key);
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
        // The row just added is the last one, so this index is right even when the popup already
        // had rows before the call.
        if (selectDefault && eq(text, deflt))
            popup.SetListIndex(popup.ListCount() - 1);
    }
}

void AppendPopup(plistDict &d, fw::PopupMenu &popup) {
    if (d.CheckArray())
        SetPopup(d, popup);
}

// ---------------------------------------------------------------- simple controls

void SetEditField(plistDict &d, fw::TextField &field) {
    // The simple controls use their bare name as key, without the control index that lists and
    // popups add. Controls of one name in the same node therefore share one value.
    d.SetString(field.Name(), field.Text());
}
void GetEditField(plistDict &d, fw::TextField &field) {
    // The field's present text is passed along as the fallback value for a key that is not stored.
    field.SetText(d.GetString(field.Name(), field.Text()));
}
void SetEditField(plistDict &d, fw::TextArea &field) {
    d.SetString(field.Name(), field.Text());
}
void GetEditField(plistDict &d, fw::TextArea &field) {
    field.SetText(d.GetString(field.Name(), field.Text()));
}
void SetStaticText(plistDict &d, fw::Label &label) {
    d.SetString(label.Name(), label.Text());
}
void GetStaticText(plistDict &d, fw::Label &label) {
    label.SetText(d.GetString(label.Name(), label.Text()));
}
void SetCheckbox(plistDict &d, fw::CheckBox &box) {
    d.SetBoolean(box.Name(), box.Value());
}
void GetCheckbox(plistDict &d, fw::CheckBox &box) {
    // As with the text fields, the present state serves as the fallback, here as a boolean.
    box.SetValue(d.GetBoolean(box.Name(), box.Value()));
}
void SetRadio(plistDict &d, fw::RadioButton &radio) {
    d.SetBoolean(radio.Name(), radio.Value());
}
void GetRadio(plistDict &d, fw::RadioButton &radio) {
    radio.SetValue(d.GetBoolean(radio.Name(), radio.Value()));
}

} // namespace plistUI
