// The program's menu-bar model: menus and items by name and index, drawn as
// each document window's Qt menu bar.
//
// Shortcuts are written with the Linux key names: "Ctrl+Q", "Ctrl+Alt+L",
// "Ctrl+Meta+D", "Ctrl++", "Ctrl+Shift+S", "F5". Two items on the same key are
// refused: the second item gets no shortcut, a warning is logged and the clash
// is listed in MenuBar::ShortcutClashes(). Items given one key on purpose
// (SetShortcut(notation, true) on each) share it: the key goes to the first of
// them that is enabled when it is pressed, and no clash is reported.
//
// Routing: a chosen item goes to the front window's handler first; `true` ends
// it, otherwise the application's handler runs. Each update starts items with
// AutoEnable on enabled whenever the front window or the application has a
// handler for them, and items with it off disabled; then the window's and the
// application's Event_EnableMenuItems may enable (or disable) them. Standard edit items act on the focused
// text control when no handler takes them; the Quit item quits when no handler takes it.
#pragma once

#include <QHash>
#include <QKeySequence>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;

namespace fw {

class Menu;

class MenuItem {
public:
    enum class Kind {
        Normal,
        Separator,
        About,
        Preferences,
        Quit,
        EditUndo,
        EditCut,
        EditCopy,
        EditPaste,
        EditClear,
        EditSelectAll
    };

    QString Name() const { return name_; }
    QString Text() const { return text_; } // caption, "&" marks the access key
    void SetText(const QString &caption);
    QString Shortcut() const { return shortcut_; } // as written, e.g. "Ctrl+Alt+L"
    QKeySequence KeySequence() const { return keys_; }
    // A new shortcut (checked for clashes like one given at creation). With
    // shared set the key may stand on other items that share it as well.
    void SetShortcut(const QString &notation, bool shared = false);
    bool ShortcutShared() const { return shared_; }
    Kind ItemKind() const { return kind_; }
    bool Checked() const { return checked_; }
    void SetChecked(bool on);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool on);
    bool AutoEnable() const { return autoEnable_; }
    void SetAutoEnable(bool on) { autoEnable_ = on; }
    bool Visible() const { return visible_; }
    void SetVisible(bool on);
    QVariant Tag() const { return tag_; }
    void SetTag(const QVariant &v) { tag_ = v; }
    Menu *Parent() const { return parent_; }
    Menu *Submenu() const { return submenu_.get(); } // non-null for a submenu entry
    int Index() const;                               // position in its menu

private:
    friend class Menu;
    friend class MenuBar;
    // Brings the Qt actions drawn for this item in step with it (the enabled state only where
    // their menu is open: closed, every action stays live so that its key reaches Choose).
    void Redraw(bool enabledOnly = false);
    struct Drawn {
        QPointer<QAction> action;
        QPointer<QMenu> menu;
    };
    std::vector<Drawn> drawn_;
    QString name_, text_, shortcut_;
    QKeySequence keys_;
    Kind kind_ = Kind::Normal;
    bool checked_ = false, enabled_ = true, autoEnable_ = true, visible_ = true, shared_ = false;
    QVariant tag_;
    Menu *parent_ = nullptr;
    std::unique_ptr<Menu> submenu_;
};

class MenuBar;

class Menu {
public:
    QString Name() const { return name_; }
    QString Text() const { return text_; }
    void SetText(const QString &caption);
    int Count() const { return int(items_.size()); }
    MenuItem *Item(int index) const;
    MenuItem *Item(const QString &name) const; // this menu only
    MenuItem *Append(const QString &name, const QString &caption, const QString &shortcut = {},
                     MenuItem::Kind kind = MenuItem::Kind::Normal);
    MenuItem *AppendSeparator(const QString &name = {});
    MenuItem *Insert(int index, const QString &name, const QString &caption, const QString &shortcut = {},
                     MenuItem::Kind kind = MenuItem::Kind::Normal);
    Menu *AppendSubmenu(const QString &name, const QString &caption);
    void Remove(int index);
    void RemoveAll();
    MenuBar *Bar() const { return bar_; }

private:
    friend class MenuBar;
    friend class MenuItem;
    MenuItem *InsertItem(int index, std::unique_ptr<MenuItem> item);
    QString name_, text_;
    std::vector<std::unique_ptr<MenuItem>> items_;
    MenuBar *bar_ = nullptr;
};

class MenuBar : public QObject {
    Q_OBJECT
public:
    MenuBar();
    ~MenuBar() override;

    // The program's one menu bar (created on first use).
    static MenuBar &Instance();

    Menu *AddMenu(const QString &name, const QString &caption);
    int Count() const { return int(menus_.size()); }
    Menu *MenuAt(int index) const;
    Menu *FindMenu(const QString &name) const;
    // Any item anywhere on the bar (submenus included), or null.
    MenuItem *Item(const QString &name) const;
    // The entry of that name at that position of its menu (entries of one
    // name in a submenu are told apart by it), or null.
    MenuItem *Item(const QString &name, int index) const;
    void Clear();

    // The key sequence of a shortcut as written ("Ctrl+Alt+L"); empty for none or an
    // unknown modifier name.
    static QKeySequence ParseShortcut(const QString &notation);
    // Whether an item that is enabled now (worked out afresh) stands on that key.
    bool EnabledItemOn(const QKeySequence &keys);
    // "name1 / name2 on key" for every refused duplicate shortcut.
    QStringList ShortcutClashes() const { return clashes_; }

    // Recomputes every item's Enabled from the handler tables and the
    // Event_EnableMenuItems hooks of the front window and the application.
    void UpdateEnabled();

    // Chooses an item as the operator would (enabling first; a disabled item
    // does nothing). Returns true when a handler (or a standard action) took it.
    bool Choose(const QString &itemName);
    bool Choose(const QString &itemName, int index);
    // A key pressed as the operator would: the first enabled item on that key
    // is chosen. False when no enabled item has it.
    bool ChooseKey(const QKeySequence &keys);
    // The command of an item the operator chose runs now, and no dialog's own loop runs inside it:
    // what it asks is his (a dialog it opened ran a loop of its own, where anything may arrive).
    bool CommandRuns() const;

    // Builds a Qt menu bar that mirrors this model (kept up to date).
    QMenuBar *BuildQtMenuBar(QWidget *parent);
    // Gives a window that draws no menu bar the bar's keys: each goes to ChooseKey, as from a
    // window with the bar. Made anew on each call (the window calls again when Changed).
    // quitOnly: the Quit item's key alone (a dialog's).
    void AddKeysTo(QWidget *window, bool quitOnly = false);
    static void RemoveKeysFrom(QWidget *window);

signals:
    void Changed();     // structure changed: menus/items added or removed
    void ItemChanged(); // caption, check, enabled or visibility changed
    // An item was chosen (menu, key or Choose): sent once its command has returned, and for a
    // disabled item too (which runs nothing).
    void Chosen(const QString &name, int index);

private:
    friend class Menu;
    friend class MenuItem;
    void CheckShortcut(MenuItem &item);
    // enabledNow: the enabled states were worked out for this choice already.
    bool ChooseItem(MenuItem &item, bool enabledNow = false);
    bool RunItem(MenuItem &item, bool enabledNow);
    void FillQtMenu(QMenu *qm, Menu &m);
    // Menus or items were added or removed: the look-up by name is made again when next used.
    void Restructured() { indexed_ = false; }
    // Every item in bar order (submenus after their entry), and the items of each name.
    const std::vector<MenuItem *> &AllItems() const;
    const std::vector<MenuItem *> *Named(const QString &name) const;
    // The Qt menus open now take the enabled states of the model.
    void ShowEnabledInOpenMenus();
    std::vector<std::unique_ptr<Menu>> menus_;
    int running_ = 0; // commands running, one inside another
    QStringList clashes_;
    mutable bool indexed_ = false;
    mutable std::vector<MenuItem *> all_;
    mutable QHash<QString, std::vector<MenuItem *>> byName_;
    std::vector<QPointer<QMenu>> openMenus_;
};

} // namespace fw
