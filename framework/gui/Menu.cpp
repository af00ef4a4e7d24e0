/*
 * Keeps the program's menus as a tree of its own and draws that tree into Qt menu bars, one per
 * call of BuildQtMenuBar. The bar owns its menus, and a menu owns its items and their submenus. A
 * change of structure or key emits Changed, while a change to one item updates its drawn actions
 * in place and emits ItemChanged. A click or a key ends in ChooseItem, which has the enabled
 * states worked out afresh, offers the item to the front window, then to the application, and then
 * falls back on the built-in edit commands and Quit. Lookups by name and key share one flat index,
 * built on first use.
 */
#include "framework/gui/Menu.h"

#include "framework/gui/Application.h"
#include "framework/gui/Window.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QTextEdit>
#include <algorithm>
#include <functional>

namespace fw {

// ---- MenuItem

namespace {
// The caption as the drawn menu shows it: a shared key is drawn after a tab,
// since the action itself does not carry it.
QString DrawnText(const MenuItem &it) {
    // A shared item "Copy" on Ctrl+C is drawn as "Copy", a tab and "Ctrl+C"; QMenu puts what
    // follows the tab in the shortcut column. An unshared key is set on the action, and Qt draws
    // it by itself.
    if (it.ShortcutShared() && !it.KeySequence().isEmpty())
        return it.Text() + '\t' + it.KeySequence().toString(QKeySequence::NativeText);
    return it.Text();
}
} // namespace

// Brings each action drawn for this item in step with it, or just its enabled state when
// enabledOnly is set. Actions of bars deleted since then read as null and are passed over.
void MenuItem::Redraw(bool enabledOnly) {
    for (const Drawn &d : drawn_) {
        QAction *a = d.action.data();
        if (!a)
            continue;
        if (!enabledOnly) {
            a->setText(DrawnText(*this));
            a->setCheckable(checked_);
            a->setChecked(checked_);
            a->setVisible(visible_);
        }
        // A closed menu's actions must stay enabled, because a disabled QAction does not answer
        // its shortcut. The new state is picked up when the menu next opens.
        if (d.menu && d.menu->isVisible())
            a->setEnabled(enabled_);
    }
    // An item has no parent until it is inserted, and a menu outside a bar has nobody to tell.
    if (parent_ && parent_->bar_)
        emit parent_->bar_->ItemChanged();
}

void MenuItem::SetText(const QString &caption) {
    if (text_ == caption)
        return;
    text_ = caption;
    Redraw();
}
void MenuItem::SetChecked(bool on) {
    if (checked_ == on)
        return;
    checked_ = on;
    Redraw();
}
void MenuItem::SetEnabled(bool on) {
    if (enabled_ == on)
        return;
    enabled_ = on;
    Redraw(true);
}
void MenuItem::SetVisible(bool on) {
    if (visible_ == on)
        return;
    visible_ = on;
    Redraw();
}
// Unlike the other setters this does not compare with the old value, so the key is checked again
// each time. If CheckShortcut refuses the key, keys_ ends up empty while shortcut_ still holds the
// notation as given.
void MenuItem::SetShortcut(const QString &notation, bool shared) {
    shortcut_ = notation;
    shared_ = shared;
    keys_ = MenuBar::ParseShortcut(notation);
    MenuBar *bar = parent_ ? parent_->bar_ : nullptr;
    if (bar) {
        bar->CheckShortcut(*this);
        emit bar->Changed(); // the drawn bars take the new key
    }
}
// The position counts separators and submenus too. FillQtMenu hands the same number to Choose, so
// both must count alike.
int MenuItem::Index() const {
    if (!parent_)
        return -1;
    for (int i = 0; i < parent_->Count(); ++i)
        if (parent_->items_[size_t(i)].get() == this)
            return i;
    return -1;
}

// ---- Menu

void Menu::SetText(const QString &caption) {
    text_ = caption;
    if (bar_)
        emit bar_->ItemChanged();
}
MenuItem *Menu::Item(int index) const {
    if (index < 0 || index >= Count())
        return nullptr;
    return items_[size_t(index)].get();
}
MenuItem *Menu::Item(const QString &name) const {
    for (auto &i : items_)
        if (i->name_ == name)
            return i.get();
    return nullptr;
}

// Takes ownership and returns a pointer that is good until the item is removed. An index out of
// range appends: with 3 items, both -1 and 7 become 3.
MenuItem *Menu::InsertItem(int index, std::unique_ptr<MenuItem> item) {
    item->parent_ = this;
    if (index < 0 || index > Count())
        index = Count();
    MenuItem *raw = item.get();
    items_.insert(items_.begin() + index, std::move(item));
    if (bar_) {
        // CheckShortcut walks AllItems, so the change of structure is announced before the key is
        // checked. Changed comes last, when the key is settled and the bars can be drawn.
        bar_->Restructured();
        bar_->CheckShortcut(*raw);
        emit bar_->Changed();
    }
    return raw;
}

MenuItem *Menu::Insert(int index, const QString &name, const QString &caption, const QString &shortcut,
                       MenuItem::Kind kind) {
    auto item = std::make_unique<MenuItem>();
    item->name_ = name;
    item->text_ = caption;
    item->shortcut_ = shortcut;
    // The caption "-" makes a separator only of a Normal item; an item given another kind keeps
    // that kind.
    item->kind_ = (caption == "-" && kind == MenuItem::Kind::Normal) ? MenuItem::Kind::Separator : kind;
    item->keys_ = MenuBar::ParseShortcut(shortcut);
    return InsertItem(index, std::move(item));
}

MenuItem *Menu::Append(const QString &name, const QString &caption, const QString &shortcut,
                       MenuItem::Kind kind) {
    return Insert(Count(), name, caption, shortcut, kind);
}

MenuItem *Menu::AppendSeparator(const QString &name) {
    return Append(name, "-", {}, MenuItem::Kind::Separator);
}

// The submenu hangs on an item of the same name and caption, and the inner menu is returned, not
// that item. It gets bar_ before insertion, so that what is added to it later is announced as
// well.
Menu *Menu::AppendSubmenu(const QString &name, const QString &caption) {
    auto item = std::make_unique<MenuItem>();
    item->name_ = name;
    item->text_ = caption;
    item->submenu_ = std::make_unique<Menu>();
    item->submenu_->name_ = name;
    item->submenu_->text_ = caption;
    item->submenu_->bar_ = bar_;
    Menu *sub = item->submenu_.get();
    InsertItem(Count(), std::move(item));
    return sub;
}

// Destroys the item along with its submenu, so pointers to them end here. The items behind it move
// up by one, which changes the index that Choose and Item take.
void Menu::Remove(int index) {
    if (index < 0 || index >= Count())
        return;
    items_.erase(items_.begin() + index);
    if (bar_) {
        bar_->Restructured();
        emit bar_->Changed();
    }
}

void Menu::RemoveAll() {
    items_.clear();
    if (bar_) {
        bar_->Restructured();
        emit bar_->Changed();
    }
}

// ---- MenuBar

MenuBar::MenuBar() = default;
MenuBar::~MenuBar() = default;

MenuBar &MenuBar::Instance() {
    static MenuBar *bar = new MenuBar; // lives for the whole program
    return *bar;
}

Menu *MenuBar::AddMenu(const QString &name, const QString &caption) {
    auto m = std::make_unique<Menu>();
    m->name_ = name;
    m->text_ = caption;
    m->bar_ = this;
    Menu *raw = m.get();
    menus_.push_back(std::move(m));
    Restructured();
    emit Changed();
    return raw;
}

Menu *MenuBar::MenuAt(int index) const {
    if (index < 0 || index >= Count())
        return nullptr;
    return menus_[size_t(index)].get();
}

// Looks at the top-level menus only; a submenu is reached through its item. Names are not checked
// for duplicates, and the first match wins.
Menu *MenuBar::FindMenu(const QString &name) const {
    for (auto &m : menus_)
        if (m->name_ == name)
            return m.get();
    return nullptr;
}

namespace {
// Visits an item before the items of its submenu, in menu order. The callback must not add or
// remove items, since the item and the count are read again after it returns.
void ForEachItem(const Menu &m, const std::function<void(MenuItem &)> &f) {
    for (int i = 0; i < m.Count(); ++i) {
        MenuItem *it = m.Item(i);
        f(*it);
        if (it->Submenu())
            ForEachItem(*it->Submenu(), f);
    }
}

bool IsEditKind(MenuItem::Kind k) {
    return k == MenuItem::Kind::EditUndo || k == MenuItem::Kind::EditCut || k == MenuItem::Kind::EditCopy ||
           k == MenuItem::Kind::EditPaste || k == MenuItem::Kind::EditClear ||
           k == MenuItem::Kind::EditSelectAll;
}

// The selection of a text control goes.
void RemoveSelected(QLineEdit *e) {
    e->del();
}
template <class View> void RemoveSelected(View *v) {
    // textCursor() returns a copy, but removing through it edits the document itself, so the
    // cursor need not be set back.
    v->textCursor().removeSelectedText();
}

// A text control's edit commands; a read-only one only copies and selects.
template <class Edit> bool TextEdit(Edit *e, MenuItem::Kind k) {
    if (e->isReadOnly() && k != MenuItem::Kind::EditCopy && k != MenuItem::Kind::EditSelectAll)
        return false;
    switch (k) {
    case MenuItem::Kind::EditUndo:
        e->undo();
        break;
    case MenuItem::Kind::EditCut:
        e->cut();
        break;
    case MenuItem::Kind::EditCopy:
        e->copy();
        break;
    case MenuItem::Kind::EditPaste:
        e->paste();
        break;
    case MenuItem::Kind::EditClear:
        RemoveSelected(e);
        break;
    case MenuItem::Kind::EditSelectAll:
        e->selectAll();
        break;
    default:
        return false;
    }
    // True means the control took the command, even if nothing changed, as when copying without a
    // selection.
    return true;
}

// Works on the widget that has the keyboard focus. With no focus, or focus on another kind of
// widget, the casts give null and the command counts as not taken.
bool StandardEdit(MenuItem::Kind k) {
    QWidget *f = QApplication::focusWidget();
    if (auto *le = qobject_cast<QLineEdit *>(f))
        return TextEdit(le, k);
    if (auto *pe = qobject_cast<QPlainTextEdit *>(f))
        return TextEdit(pe, k);
    if (auto *te = qobject_cast<QTextEdit *>(f))
        return TextEdit(te, k);
    return false;
}
} // namespace

// Rebuilds the flat list and the name lookup together when they are out of date. The order is menu
// order, depth first, and that is what "first" means wherever items are searched by name or key.
// The returned reference is to the shared list itself, so a later rebuild shows through it.
const std::vector<MenuItem *> &MenuBar::AllItems() const {
    if (!indexed_) {
        all_.clear();
        byName_.clear();
        for (auto &m : menus_)
            ForEachItem(*m, [this](MenuItem &it) {
                all_.push_back(&it);
                byName_[it.name_].push_back(&it);
            });
        indexed_ = true;
    }
    return all_;
}

const std::vector<MenuItem *> *MenuBar::Named(const QString &name) const {
    AllItems();
    const auto found = byName_.constFind(name);
    return found == byName_.cend() ? nullptr : &found.value();
}

MenuItem *MenuBar::Item(const QString &name) const {
    const std::vector<MenuItem *> *named = Named(name);
    // A name's list comes into being with its first item, so a list that is found is not empty and
    // front() is valid.
    return named ? named->front() : nullptr;
}

// Tells apart items that share a name by their position in their own menu, not by their rank among
// the namesakes. With "Open" at position 0 of one menu and 2 of another, index 2 gives the second
// and index 1 gives nullptr.
MenuItem *MenuBar::Item(const QString &name, int index) const {
    if (const std::vector<MenuItem *> *named = Named(name))
        for (MenuItem *it : *named)
            if (it->Index() == index)
                return it;
    return nullptr;
}

void MenuBar::Clear() {
    menus_.clear();
    clashes_.clear();
    Restructured();
    emit Changed();
}

// Turns "Ctrl+Shift+s" into the parts Ctrl, Shift and s: the last is the key, those before it are
// modifiers in any order or case. Empty text, "none" and an unknown modifier give the empty
// sequence, which means no shortcut.
QKeySequence MenuBar::ParseShortcut(const QString &notation) {
    const QString s = notation.trimmed();
    if (s.isEmpty() || s.compare("none", Qt::CaseInsensitive) == 0)
        return {};
    QStringList parts;
    // "Ctrl++" and "Ctrl+-": the last "+" may be the key itself.
    if (s.endsWith("++")) {
        // "Ctrl++" is cut to "Ctrl" and the key "+" is added back; a plain split would lose it, as
        // empty parts are skipped. "Ctrl+-" takes the other branch and splits normally into "Ctrl"
        // and "-".
        parts = s.left(s.size() - 2).split('+', Qt::SkipEmptyParts);
        parts << "+";
    } else {
        parts = s.split('+', Qt::SkipEmptyParts);
    }
    // A lone "+" gets here, as it splits into nothing.
    if (parts.isEmpty())
        return {};
    int mods = 0;
    for (int i = 0; i + 1 < parts.size(); ++i) {
        const QString m = parts[i].trimmed().toLower();
        if (m == "ctrl")
            mods |= Qt::CTRL;
        else if (m == "alt")
            mods |= Qt::ALT;
        else if (m == "meta")
            mods |= Qt::META;
        else if (m == "shift")
            mods |= Qt::SHIFT;
        else {
            // The whole shortcut is dropped. Skipping just the unknown word would leave the bare
            // key bound, so that "Foo+S" would fire on S.
            qWarning("fw::MenuBar: unknown modifier in shortcut %s", qPrintable(notation));
            return {};
        }
    }
    QString key = parts.last().trimmed();
    if (key.size() == 1)
        key = key.toUpper();
    // Qt reads the key's name here, so names such as "F5" work as well as single characters. The
    // modifiers are joined to it below.
    QKeySequence k(key);
    if (k.isEmpty())
        return {};
    return QKeySequence(QKeyCombination(Qt::KeyboardModifiers(mods), Qt::Key(k[0].key())));
}

bool MenuBar::EnabledItemOn(const QKeySequence &keys) {
    if (keys.isEmpty())
        return false;
    const std::vector<MenuItem *> &all = AllItems();
    // Keys that no item carries are turned away here, before UpdateEnabled runs the window's and
    // application's hooks for nothing.
    if (std::none_of(all.begin(), all.end(), [&](const MenuItem *it) { return it->keys_ == keys; }))
        return false;
    UpdateEnabled();
    const std::vector<MenuItem *> &now = AllItems(); // as the hooks left the bar
    return std::any_of(now.begin(), now.end(),
                       [&](const MenuItem *it) { return it->enabled_ && it->keys_ == keys; });
}

// The item that already holds a key keeps it, and the one being checked loses its own. Two items
// may have the same key only if both are shared. If "save" holds Ctrl+S and "send" asks for it
// unshared, "send" is left without a key and "save / send on Ctrl+S" is added to clashes_.
void MenuBar::CheckShortcut(MenuItem &item) {
    if (item.keys_.isEmpty())
        return;
    MenuItem *clash = nullptr;
    for (MenuItem *other : AllItems())
        if (other != &item && other->keys_ == item.keys_ && !(other->shared_ && item.shared_)) {
            clash = other;
            break;
        }
    if (clash) {
        QString msg = clash->name_ + " / " + item.name_ + " on " + item.keys_.toString();
        clashes_ << msg;
        qWarning("fw::MenuBar: shortcut clash refused: %s", qPrintable(msg));
        item.keys_ = QKeySequence();
    }
}

// Works out each item's state from scratch, so a SetEnabled made outside the hooks lasts only
// until the next call.
void MenuBar::UpdateEnabled() {
    Application *app = Application::Instance();
    Window *front = app ? app->FrontWindow() : nullptr;
    for (MenuItem *item : AllItems()) {
        MenuItem &it = *item;
        // Standard edit items are the text controls' own: always on offer.
        if (IsEditKind(it.kind_)) {
            it.enabled_ = true;
            continue;
        }
        // An item without automatic enabling starts disabled; the hooks enable it.
        bool handled = it.autoEnable_ &&
                       ((front && front->HasMenuHandler(it.name_)) || (app && app->HasMenuHandler(it.name_)));
        if (it.autoEnable_ &&
            (it.kind_ == MenuItem::Kind::Quit || it.kind_ == MenuItem::Kind::About || it.submenu_))
            handled = true;
        // Written directly, not through SetEnabled, which would emit ItemChanged for each item
        // that differs. Open menus and listeners are told once, at the end.
        it.enabled_ = handled;
    }
    // The hooks run after the defaults are in place, so they can override them, edit items
    // included. The application's hook comes second and has the last word on an item both of them
    // set.
    if (front)
        front->Event_EnableMenuItems();
    if (app)
        app->Event_EnableMenuItems();
    ShowEnabledInOpenMenus();
    emit ItemChanged();
}

void MenuBar::ShowEnabledInOpenMenus() {
    std::erase_if(openMenus_, [](const QPointer<QMenu> &m) { return !m; });
    if (openMenus_.empty())
        return;
    for (MenuItem *it : AllItems())
        for (const MenuItem::Drawn &d : it->drawn_)
            if (d.action && d.menu && d.menu->isVisible())
                d.action->setEnabled(it->enabled_);
}

bool MenuBar::Choose(const QString &itemName) {
    MenuItem *it = Item(itemName);
    return it && ChooseItem(*it);
}

bool MenuBar::Choose(const QString &itemName, int index) {
    MenuItem *it = Item(itemName, index);
    return it && ChooseItem(*it);
}

bool MenuBar::ChooseKey(const QKeySequence &keys) {
    if (keys.isEmpty())
        return false;
    // The hooks decide which of several items sharing a key is enabled, so they must run before
    // the search. If two items share Ctrl+C and only the second is enabled, the second is chosen;
    // if both are, the first in menu order.
    UpdateEnabled();
    MenuItem *target = nullptr;
    for (MenuItem *it : AllItems())
        if (it->keys_ == keys && it->enabled_ && !it->submenu_) {
            target = it;
            break;
        }
    // Passing true keeps RunItem from running the hooks a second time.
    return target && ChooseItem(*target, true);
}

bool MenuBar::ChooseItem(MenuItem &item, bool enabledNow) {
    if (item.kind_ == MenuItem::Kind::Separator || item.submenu_)
        return false;
    // The command may rebuild the bar: what the signal names is taken first.
    const QString name = item.name_;
    const int index = item.Index();
    // A count and not a flag, because a command may choose another item while it runs. The guard
    // lowers it on every way out, after the Chosen signal has been delivered.
    ++running_;
    const auto ran = qScopeGuard([this] { --running_; });
    const bool took = RunItem(item, enabledNow);
    // Sent even when the item was disabled or nobody took it; the return value tells whether it
    // was taken.
    emit Chosen(name, index);
    return took;
}

// A command waiting in a modal dialog or an open popup does not count as running, although
// running_ is still above 0.
bool MenuBar::CommandRuns() const {
    return running_ > 0 && !QApplication::activeModalWidget() && !QApplication::activePopupWidget();
}

// Offers the item to one handler after another and stops at the first that takes it. The window
// comes before the application, and both before the built-in commands, so a handler can replace
// standard editing or Quit. With enabledNow the caller must have run UpdateEnabled just before.
bool MenuBar::RunItem(MenuItem &item, bool enabledNow) {
    MenuItem *it = &item;
    if (!enabledNow)
        UpdateEnabled();
    if (!it->enabled_)
        return false;
    Application *app = Application::Instance();
    Window *front = app ? app->FrontWindow() : nullptr;
    if (front && front->HandleMenu(*it))
        return true;
    if (app && app->HandleMenu(*it))
        return true;
    if (IsEditKind(it->kind_))
        return StandardEdit(it->kind_);
    if (it->kind_ == MenuItem::Kind::Quit && app) {
        app->Quit();
        return true;
    }
    return false;
}

// Adds exactly one action per item, separators and submenus included, so an action's position
// equals its item's index. The aboutToShow handler below relies on this to find the item again.
void MenuBar::FillQtMenu(QMenu *qm, Menu &m) {
    for (int i = 0; i < m.Count(); ++i) {
        MenuItem *it = m.Item(i);
        if (it->kind_ == MenuItem::Kind::Separator) {
            qm->addSeparator();
            continue;
        }
        if (it->submenu_) {
            QMenu *sub = qm->addMenu(it->text_);
            FillQtMenu(sub, *it->submenu_);
            continue;
        }
        QAction *a = qm->addAction(DrawnText(*it));
        // Two actions with the same key in one window are ambiguous to Qt, and neither is
        // triggered. A shared key is therefore left off here and given to a single action in
        // BuildQtMenuBar.
        if (!it->shared_)
            a->setShortcut(it->keys_);
        a->setShortcutContext(Qt::WindowShortcut);
        // Only a marked item is checkable: an unmarked checkable action shows an empty box.
        a->setCheckable(it->checked_);
        a->setChecked(it->checked_);
        a->setVisible(it->visible_);
        // Otherwise Qt may guess a role from the caption and move the action into the application
        // menu on macOS.
        a->setMenuRole(QAction::NoRole);
        QString name = it->name_;
        const int index = i;
        a->setData(name);
        // Holds the name and index instead of the item, which may be gone by the time of the
        // click. The command may also delete the bar this action belongs to, hence the QPointer.
        QObject::connect(a, &QAction::triggered, this, [this, a, name, index] {
            QPointer<QAction> alive(a);
            Choose(name, index);
            // Qt toggled the mark on its own; the model decides.
            if (MenuItem *cur = Item(name); cur && alive) {
                alive->setCheckable(cur->checked_);
                alive->setChecked(cur->checked_);
            }
        });
        // The item keeps its actions in step with it. The enabled state shows while the menu
        // is open; closed, every action stays live so that its shortcut reaches Choose, which
        // decides afresh.
        std::erase_if(it->drawn_, [](const MenuItem::Drawn &d) { return !d.action; });
        // An item can be drawn in several bars, so the list is added to. The menu is kept beside
        // the action because the enabled state is shown only while that menu is visible.
        it->drawn_.push_back({a, qm});
    }
    QObject::connect(qm, &QMenu::aboutToShow, this, [this, qm] {
        openMenus_.emplace_back(qm);
        UpdateEnabled();
        // The menu is not visible yet at this point, so the refresh inside UpdateEnabled passes it
        // over and its actions are set here. Separators and submenus carry no data and are
        // skipped.
        const QList<QAction *> actions = qm->actions();
        for (int i = 0; i < actions.size(); ++i)
            if (MenuItem *cur =
                    actions[i]->data().isValid() ? Item(actions[i]->data().toString(), i) : nullptr)
                actions[i]->setEnabled(cur->enabled_);
    });
    QObject::connect(qm, &QMenu::aboutToHide, this, [this, qm] {
        std::erase_if(openMenus_, [qm](const QPointer<QMenu> &m) { return !m || m == qm; });
        for (QAction *a : qm->actions())
            a->setEnabled(true);
    });
}

QMenuBar *MenuBar::BuildQtMenuBar(QWidget *parent) {
    auto *mb = new QMenuBar(parent);
    mb->setNativeMenuBar(false);
    QList<QKeySequence> shared;
    for (auto &m : menus_) {
        QMenu *qm = mb->addMenu(m->text_);
        FillQtMenu(qm, *m);
        ForEachItem(*m, [&](MenuItem &it) {
            if (it.shared_ && !it.keys_.isEmpty() && !shared.contains(it.keys_))
                shared << it.keys_;
        });
    }
    // One action per shared key: it goes to whichever of its items is enabled.
    for (const QKeySequence &keys : shared) {
        // Owned by the bar, so it goes when the bar is deleted. It must also be added to the
        // window, since a shortcut works only for an action that belongs to a widget.
        auto *a = new QAction(mb);
        a->setShortcut(keys);
        a->setShortcutContext(Qt::WindowShortcut);
        QObject::connect(a, &QAction::triggered, this, [this, keys] { ChooseKey(keys); });
        if (parent)
            parent->addAction(a);
    }
    return mb;
}

namespace {
const char *const kKeysHolder = "fw_menu_keys";
}

void MenuBar::RemoveKeysFrom(QWidget *window) {
    // Deleting the holder deletes the actions under it, and a deleted action leaves its window by
    // itself. If there is no holder, this deletes null, which does nothing.
    delete window->findChild<QObject *>(QString::fromLatin1(kKeysHolder), Qt::FindDirectChildrenOnly);
}

// Gives a window the menu keys without a menu bar, or with quitOnly just those of Quit items. The
// old holder goes first, so repeated calls replace the keys instead of doubling them. A window
// that already has a bar from BuildQtMenuBar would get each key twice, which Qt treats as
// ambiguous.
void MenuBar::AddKeysTo(QWidget *window, bool quitOnly) {
    RemoveKeysFrom(window);
    auto *holder = new QObject(window);
    holder->setObjectName(QString::fromLatin1(kKeysHolder));
    QList<QKeySequence> keys;
    // Several items on one key yield one action; ChooseKey picks the enabled item when the key is
    // pressed.
    for (MenuItem *it : AllItems())
        if (!it->keys_.isEmpty() && !it->submenu_ && !keys.contains(it->keys_) &&
            (!quitOnly || it->kind_ == MenuItem::Kind::Quit))
            keys << it->keys_;
    for (const QKeySequence &k : keys) {
        auto *a = new QAction(holder);
        a->setShortcut(k);
        a->setShortcutContext(Qt::WindowShortcut);
        QObject::connect(a, &QAction::triggered, this, [this, k] { ChooseKey(k); });
        window->addAction(a);
    }
}

} // namespace fw
