/*
 * Turns the row tables of the settings pages into live controls and routes their events to
 * handlers found by name. Build makes a control from a row with Make, records it in byName_ for
 * the accessors and in placed_ for the later passes, then lets Bind hook up the events the row
 * asks for. Bind stores only a handler's name; Raise looks it up in handlers_ when the event
 * happens. Once the tables are built, three passes over the finished controls set the tab order,
 * the accessible names and the caption fonts.
 */
#include "tarvik/settings/ui/WinConfig.h"

#include "tarvik/settings/ui/WinConfigRows.h"

#include "framework/gui/Accessible.h"

#include <QApplication>
#include <QResizeEvent>
#include <QStyle>
#include <QStyleOptionButton>
#include <algorithm>
#include <tuple>

namespace tarvik {

using config::Kind;
using config::Row;

// Handlers are registered before a control exists, so an event raised during building already
// finds its handler.
WinConfig::WinConfig() : fw::Window(fw::Window::Frame::MovableModal) {
    SetTitle(QStringLiteral("Preferences"));
    setWindowFlag(Qt::WindowMinimizeButtonHint);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setWindowFlag(Qt::WindowCloseButtonHint);
    SetBackColor(config::kWindowBack);
    SetBounds(Left(), Top(), 700, 459);
    SetMinSize(64, 64);
    setMaximumSize(32000, 32000);
    SetResizable(true);
    AddLayoutHandlers();
    AddStationHandlers();
    AddPortHandlers();
    AddKeyerHandlers();
    AddClusterHandlers();
    AddSaveHandlers();
    // The window's own table must come first: the other tables put their controls on the pages of
    // TabPanel1, which has to exist by then.
    Build(config::WindowRows(), config::kWindow);
    Build(config::GeneralRows(), config::kGeneral);
    Build(config::TrcvrRows(), config::kTrcvr);
    Build(config::CwRows(), config::kCw);
    Build(config::RttyRows(), config::kRtty);
    Build(config::PhoneRows(), config::kPhone);
    Build(config::BpskRows(), config::kBpsk);
    Build(config::HellRows(), config::kHell);
    Build(config::FrequencyRows(), config::kFrequencies);
    Build(config::ClusterRows(), config::kCluster);
    Build(config::NetworkRows(), config::kNetwork);
    // These passes come last because they look across tables: a control's label may come from a
    // later row than the control itself, and captions are measured in the font Make has set.
    ChainFocus();
    NameControls();
    FitCaptions();
}

WinConfig::~WinConfig() = default;

// A second binding under the same name replaces the first, also for controls already built, since
// they hold the name and not the handler. Binding a name is not enough to receive an event: the
// control's row must also have that event's bit set, or Bind leaves the event unconnected.
void WinConfig::SetHandler(const QString &name, Handler handler) {
    handlers_[name] = std::move(handler);
}

// For actions that need only the sender. The answer is fixed at false, so a KeyDown or MouseDown
// handler that must answer true has to use SetHandler.
void WinConfig::On(const QString &handler, std::function<void(fw::Control &)> action) {
    SetHandler(handler, [action = std::move(action)](fw::Control &sender, const EventArgs &) {
        action(sender);
        return false;
    });
}

// Rows are built in table order, and a row may name as parent only a group box that is already
// built. A row without a parent goes on the window itself or on tab page number page - 1, so the
// table numbered 1 fills tab page 0.
void WinConfig::Build(const std::vector<Row> &rows, int page) {
    std::map<QString, int> placedIn; // rows so far per parent, for rows without an order
    for (const Row &row : rows) {
        QWidget *parent = this;
        if (!row.parent.isEmpty())
            parent = Get<fw::GroupBox>(row.parent);
        else if (page != config::kWindow)
            parent = TabPanel1()->Page(page - 1);
        // Get gives null when the parent's name is unknown, belongs to an array element or is not
        // a group box.
        Q_ASSERT(parent);
        fw::Control *c = Make(row, parent);
        c->SetName(row.name);
        // An index of -1 means a control outside any array. It is still stored under -1 below,
        // which is the index Get looks for when an accessor passes none.
        if (row.index >= 0)
            c->SetIndex(row.index);
        byName_[row.name][row.index] = c;
        // A row without a tabIndex takes its position among the rows of the same parent: the third
        // one gets 2. Rows with an explicit tabIndex are counted too, and the count starts again
        // with each table.
        const int order = row.tabIndex >= 0 ? row.tabIndex : placedIn[row.parent];
        ++placedIn[row.parent];
        placed_[c] = Placed{page, order, row.parent, row.label, row.labelIndex, row.heard};
        // Bound only after Make has set the initial text, value and selection, so those settings
        // reach no handler.
        Bind(c, row);
    }
}

// Makes one control: its kind, text size, then the row's properties.
fw::Control *WinConfig::Make(const Row &row, QWidget *parent) {
    const int l = row.left, t = row.top, w = row.width, h = row.height;
    fw::Control *made = nullptr;
    switch (row.kind) {
    case Kind::Label: {
        // A doubled ampersand in a caption shows as one.
        const QString text = QString(row.text).replace(QStringLiteral("&&"), QStringLiteral("&"));
        // The DropObject bit decides the class here, and Bind later casts to AudioFileLabel for
        // the same bit. StaticAudioFile's accessor also returns null for a plain label.
        fw::Label *c = (row.events & config::DropObject) ? new AudioFileLabel(parent, l, t, w, h, text)
                                                         : new fw::Label(parent, l, t, w, h, text);
        c->SetAlignment(row.centred ? fw::AlignCenter : fw::AlignDefault);
        made = c;
        break;
    }
    case Kind::TextField: {
        auto *c = new fw::TextField(parent, l, t, w, h);
        c->SetBackColor(config::kFieldBack);
        c->SetMask(row.mask);
        c->SetLimitText(row.limitText);
        c->SetPassword(row.password);
        c->SetAlignment(row.centred ? fw::AlignCenter : fw::AlignDefault);
        c->SetText(row.text);
        made = c;
        break;
    }
    case Kind::CheckBox: {
        auto *c = new fw::CheckBox(parent, l, t, w, h, row.text);
        c->SetValue(row.checked);
        made = c;
        break;
    }
    case Kind::PopupMenu: {
        // PortPopup is needed where the accessor asks for one: for a row without typedName,
        // Get<PortPopup> returns null.
        fw::PopupMenu *c =
            row.typedName ? new PortPopup(parent, l, t, w, h) : new fw::PopupMenu(parent, l, t, w, h);
        // Splitting an empty text would give one empty string and so a blank row; hence the test.
        // The rows go in before the list index that refers to them.
        if (!row.text.isEmpty())
            c->AddRows(row.text.split(QLatin1Char('\n')));
        c->SetListIndex(row.listIndex);
        made = c;
        break;
    }
    case Kind::PushButton: {
        auto *c = new fw::PushButton(parent, l, t, w, h, row.text);
        c->SetDefault(row.isDefault);
        c->SetCancel(row.isCancel);
        made = c;
        break;
    }
    case Kind::Slider: {
        auto *c = new fw::Slider(parent, l, t, w, h);
        // The range is set before the value, because a Qt slider cuts a value to the range it has
        // at that moment.
        c->SetMinimum(row.minimum);
        c->SetMaximum(row.maximum);
        c->SetValue(row.value);
        c->SetLineStep(row.lineStep);
        c->SetPageStep(row.pageStep);
        c->SetLiveScroll(true);
        c->setTickPosition(row.ticks ? QSlider::TicksBelow : QSlider::NoTicks);
        made = c;
        break;
    }
    case Kind::Oval: {
        auto *c = new fw::Oval(parent, l, t, w, h);
        c->SetFillColor(config::kDotColour);
        c->SetBorderColor(config::kDotColour);
        c->SetBorderWidth(1);
        made = c;
        break;
    }
    case Kind::GroupBox: {
        auto *c = new fw::GroupBox(parent, l, t, w, h, row.text);
        // A frame behind its page's other controls: it must not take their clicks.
        c->lower();
        made = c;
        break;
    }
    case Kind::ListBox: {
        auto *c = new fw::ListBox(parent, l, t, w, h, row.columns);
        c->SetColumnWidths(row.columnWidths);
        // The first line holds the headings and each further line a row, with cells parted by
        // tabs: "A\tB\n1\t2" gives headings A and B and one row 1, 2. An empty text still splits
        // into one empty line, so takeFirst always has something to take.
        QStringList lines = row.text.split(QLatin1Char('\n'));
        c->SetHasHeading(true);
        c->SetHeadings(lines.takeFirst().split(QLatin1Char('\t')));
        for (const QString &line : lines)
            c->AddRow(line.split(QLatin1Char('\t')));
        c->SetSelectionType(fw::ListBox::SelectSingle);
        c->SetColumnsResizable(false);
        c->SetEnableDragReorder(row.dragReorder);
        c->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        c->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        made = c;
        break;
    }
    case Kind::Separator:
        made = new SeparatorLine(parent, l, t, w, h);
        break;
    case Kind::TabPanel: {
        auto *c = new fw::TabPanel(parent, l, t, w, h, row.text.split(QLatin1Char('\n')));
        c->SetTextSize(row.textSize);
        // The pages sit below the tabs, whose height follows the font just set.
        QResizeEvent relayout(c->size(), c->size());
        // Resizing the panel to the size it already has would raise no event, so one is sent by
        // hand. sendEvent delivers it before returning, so the pages are laid out before controls
        // are placed on them.
        QApplication::sendEvent(c, &relayout);
        made = c;
        break;
    }
    }
    // A textSize of 0 keeps the control's default font.
    if (row.textSize > 0 && row.kind != Kind::TabPanel)
        made->SetTextSize(row.textSize);
    if (row.kind == Kind::Label || row.kind == Kind::TextField)
        made->SetTextColor(row.textColor);
    if (row.bold)
        made->SetBold(true);
    made->SetEnabled(row.enabled);
    made->SetVisible(row.visible);
    return made;
}

// Each event of the row goes to the handler named after the control and the event.
void WinConfig::Bind(fw::Control *c, const Row &row) {
    // The handler name has no array index, so the elements of an array share one handler: each
    // CheckBand box raises "CheckBand_Action", and the handler tells them apart by the sender. The
    // name is built now and captured by value, so the row need not outlive this call.
    const unsigned ev = row.events;
    auto name = [&row](const char *event) { return row.name + QLatin1Char('_') + QLatin1String(event); };
    auto plain = [this, c](const QString &handler) { return [this, c, handler] { Raise(handler, *c); }; };
    // An event bit on a kind of control that does not offer the event is passed over silently.
    if (ev & config::Action) {
        if (auto *box = dynamic_cast<fw::CheckBox *>(c))
            box->Action = plain(name("Action"));
        else if (auto *button = dynamic_cast<fw::PushButton *>(c))
            button->Action = plain(name("Action"));
    }
    if (ev & config::Change) {
        if (auto *pop = dynamic_cast<fw::PopupMenu *>(c))
            pop->Change = plain(name("Change"));
        else if (auto *list = dynamic_cast<fw::ListBox *>(c))
            list->Change = plain(name("Change"));
    }
    if (ev & config::TextChange)
        if (auto *field = dynamic_cast<fw::TextField *>(c))
            field->TextChange = plain(name("TextChange"));
    if (ev & config::ValueChanged)
        if (auto *slider = dynamic_cast<fw::Slider *>(c))
            slider->ValueChanged = plain(name("ValueChanged"));
    if (ev & config::Open)
        c->Open = plain(name("Open"));
    if (ev & config::LostFocus)
        c->LostFocus = plain(name("LostFocus"));
    if (ev & config::MouseEnter)
        c->MouseEnter = plain(name("MouseEnter"));
    if (ev & config::MouseExit)
        c->MouseExit = plain(name("MouseExit"));
    // The key is passed by pointer and is valid only during the call; a handler must not keep it.
    // Its answer goes back to the framework.
    if (ev & config::KeyDown)
        c->KeyDown = [this, c, handler = name("KeyDown")](const fw::Key &key) {
            EventArgs args;
            args.key = &key;
            return Raise(handler, *c, args);
        };
    if (ev & config::MouseDown)
        c->MouseDown = [this, c, handler = name("MouseDown")](int x, int y) {
            EventArgs args;
            args.x = x;
            args.y = y;
            return Raise(handler, *c, args);
        };
    if (ev & config::DropObject)
        if (auto *label = dynamic_cast<AudioFileLabel *>(c))
            label->DropObject = [this, c, handler = name("DropObject")](const QString &path) {
                EventArgs args;
                args.file = path;
                Raise(handler, *c, args);
            };
    if (auto *list = dynamic_cast<fw::ListBox *>(c)) {
        // The list reports an edited cell through CellAction; handlers know it as CellTextChange.
        if (ev & config::CellTextChange)
            list->CellAction = [this, c, handler = name("CellTextChange")](int row, int column) {
                EventArgs args;
                args.row = row;
                args.column = column;
                Raise(handler, *c, args);
            };
        // As with the key, the Graphics pointer holds only for this one paint call.
        if (ev & config::CellBackgroundPaint)
            list->CellBackgroundPaint =
                [this, c, handler = name("CellBackgroundPaint")](fw::Graphics &g, int row, int column) {
                    EventArgs args;
                    args.g = &g;
                    args.row = row;
                    args.column = column;
                    return Raise(handler, *c, args);
                };
    }
}

bool WinConfig::Raise(const QString &handler, fw::Control &sender) {
    return Raise(handler, sender, EventArgs());
}

// An unbound name and an empty function both answer false, the same as a handler that leaves the
// event alone.
bool WinConfig::Raise(const QString &handler, fw::Control &sender, const EventArgs &args) {
    auto it = handlers_.find(handler);
    if (it == handlers_.end() || !it->second)
        return false;
    // Copied: a handler may replace itself or close the window.
    Handler h = it->second;
    return h(sender, args);
}

// Keyboard order: the window's controls, then each page's, every parent's
// controls by their order within it and a group box's controls in its place.
void WinConfig::ChainFocus() {
    using Key = std::tuple<int, int, int>; // page, order on the page, order within a group box
    std::vector<std::pair<Key, QWidget *>> chain;
    for (fw::Control *c : Controls()) {
        QWidget *w = c->Widget();
        // Controls that Tab cannot reach stay out of the chain.
        if (!(w->focusPolicy() & Qt::TabFocus))
            continue;
        // at() throws for a control without an entry, so a focusable control of this window must
        // be made through Build.
        const Placed &p = placed_.at(c);
        // The -1 puts a control that sits directly on the page, a group box included, ahead of
        // anything inside a box of the same order. With a box of order 5 on page 2, its control of
        // order 2 gets {2, 5, 2}: after {2, 5, -1} and before {2, 6, -1}. One level of nesting is
        // resolved.
        Key key{p.page, p.tabIndex, -1};
        if (!p.parent.isEmpty())
            key = {p.page, placed_.at(Get<fw::Control>(p.parent)).tabIndex, p.tabIndex};
        chain.emplace_back(key, w);
    }
    // Stable, so controls with equal keys keep the sequence Controls() gives them.
    std::stable_sort(chain.begin(), chain.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    // Qt builds the order from successive pairs, so they must be passed front to back: first and
    // second, second and third, and so on.
    for (size_t i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1].second, chain[i].second);
}

// Each control is named by its label (every label exists once the pages are built), or by the
// name its row gives.
void WinConfig::NameControls() {
    for (const auto &[control, p] : placed_) {
        // A label name that finds no label counts as none, and the row's heard text is used alone.
        // With neither, the control's name is left as it is.
        if (fw::Label *label = p.label.isEmpty() ? nullptr : Get<fw::Label>(p.label, p.labelIndex))
            fw::LabelFor(label, control->Widget(), p.heard);
        else if (!p.heard.isEmpty())
            control->Widget()->setAccessibleName(p.heard);
    }
}

namespace {
// Width a caption needs in its control with the control's present font; 0 for
// controls without one.
int CaptionWidth(fw::Control *c) {
    if (auto *label = dynamic_cast<fw::Label *>(c))
        return label->Text().isEmpty() ? 0 : label->fontMetrics().horizontalAdvance(label->Text()) + 1;
    // The style tells where the caption starts, after the box and its gap. If the contents begin
    // at 20 and the text is 75 wide, 96 is needed, with one pixel to spare. initFrom does not fill
    // in the text, so it is set separately.
    if (auto *box = dynamic_cast<fw::CheckBox *>(c)) {
        if (box->Caption().isEmpty())
            return 0;
        QStyleOptionButton opt;
        opt.initFrom(box);
        opt.text = box->text();
        const QRect text = box->style()->subElementRect(QStyle::SE_CheckBoxContents, &opt, box);
        return text.left() + box->fontMetrics().horizontalAdvance(box->text()) + 1;
    }
    // Zero is never wider than the control, so FitCaptions leaves the other kinds alone.
    return 0;
}
} // namespace

// The boxes are sized for a narrower system font than most Linux desktops
// have: a caption that would be cut off is set in a condensed face, and only
// when even that is too wide in a smaller size.
void WinConfig::FitCaptions() {
    for (fw::Control *c : Controls()) {
        QWidget *w = c->Widget();
        if (CaptionWidth(c) <= w->width())
            continue;
        QFont f = w->font();
        // The steps are 87, 75 and 62 percent of normal width, and the first that fits is kept.
        // The font must be set before each measurement, because CaptionWidth reads the control's
        // own font. If none fits, the narrowest stays for the shrinking below.
        for (int stretch : {QFont::SemiCondensed, QFont::Condensed, QFont::ExtraCondensed}) {
            f.setStretch(stretch);
            w->setFont(f);
            if (CaptionWidth(c) <= w->width())
                break;
        }
        // Goes down one pixel at a time and stops at 9 even if the caption is still too wide. A
        // font sized in points reports a pixelSize of -1 and is not shrunk.
        while (CaptionWidth(c) > w->width() && f.pixelSize() > 9) {
            f.setPixelSize(f.pixelSize() - 1);
            w->setFont(f);
        }
    }
}

// What the window does on its own when it opens, paints its lists and is
// cancelled; the settings code binds the other handlers.
void WinConfig::AddLayoutHandlers() {
    SetHandler("PushCancel_Action", [this](fw::Control &, const EventArgs &) {
        Close();
        return false;
    });
    // Serves both modem popups. The entry is added when Open is raised, so it follows the rows
    // from the table.
    auto addModem = [](fw::Control &c, const EventArgs &) {
        if (auto *pop = dynamic_cast<fw::PopupMenu *>(&c))
            pop->AddRow(QStringLiteral("fldigi"));
        return false;
    };
    SetHandler("PopBPSKModem_Open", addModem);
    SetHandler("PopHellModem_Open", addModem);
    SetHandler("ListQRG_Open", [](fw::Control &c, const EventArgs &) {
        // The reference cast throws std::bad_cast if the sender is not a list box, so this handler
        // fits only a list.
        auto &list = dynamic_cast<fw::ListBox &>(c);
        list.SetColumnAlignment(0, fw::AlignRight);
        // Column 0 is not made editable here; only columns 1 to 4 take typing.
        for (int col = 1; col <= 4; ++col) {
            list.SetColumnType(col, fw::ListBox::TypeEditable);
            list.SetColumnAlignment(col, fw::AlignDecimal);
            list.SetColumnAlignmentOffset(col, -20);
        }
        // The rows are the bands in order: a heading click sorts nothing.
        list.HeaderPressed = [](int) { return true; };
        return false;
    });
    // Rows in stripes: light grey on even rows, pale green on odd ones.
    auto stripes = [](fw::Control &, const EventArgs &a) {
        // Needs the Graphics that only CellBackgroundPaint supplies; for other events g is null,
        // so bind this to paint events alone.
        a.g->SetForeColor(a.row % 2 == 0 ? QColor(240, 240, 240) : QColor(206, 220, 185));
        a.g->FillRect(0, 0, a.g->Width(), a.g->Height());
        return false;
    };
    SetHandler("ListQRG_CellBackgroundPaint", stripes);
    SetHandler("ListCluster_CellBackgroundPaint", stripes);
}

} // namespace tarvik
