// The Cabrillo header form: window and controls.
#include "tarvik/windows/WinCabrillo.h"

#include "framework/gui/Accessible.h"

#include <vector>

namespace tarvik {

namespace {

// Builds the Cabrillo form at fixed pixel positions worked out from row numbers. A row number from
// 1 to 26 picks a label's place and its tag from logio::RowTag, and the same number is the index
// under which the text fields and category popups are kept, so the event handlers can find them
// again. The constructor makes the controls in two passes, then sets the keyboard order, the names
// for screen readers and the handlers. These later steps look controls up by index or pointer, so
// they can only follow the two passes.
const QColor kBack(0xF3, 0xFF, 0xE7);
const QColor kFieldBack(0xF7, 0xFF, 0xEC);
const double kTextSize = 12;
const char *const kMonospace = "Liberation Mono";

// Holds no height because that is fixed by the kind of control: 20 for labels and popups, 22 for
// text fields.
struct Place {
    int left, top, width;
};

// Label of row i (1..26): left, top, width. CATEGORY-ASSISTED and CLAIMED-SCORE reach up to
// their fields, so that the wider Linux face does not clip them.
Place LabelPlace(int i) {
    // Odd rows up to 13 stand in the left column, even rows up to 12 in the right. From row 14 on
    // the form has a single column: row 14 gives top 240 and row 20 gives 420. Row 26 shares the
    // line of row 13.
    switch (i) {
    case 1:
        return {15, 30, 65};
    case 2:
        return {320, 30, 71};
    case 3:
        return {15, 60, 144};
    case 4:
        return {320, 60, 130};
    case 5:
        return {15, 90, 130};
    case 6:
        return {320, 90, 130};
    case 7:
        return {15, 120, 140};
    case 8:
        return {320, 120, 160};
    case 9:
        return {15, 150, 130};
    case 10:
        return {320, 150, 130};
    case 11:
        return {15, 180, 144};
    case 12:
        return {320, 180, 160};
    case 13:
        return {15, 210, 100};
    case 21:
        return {15, 450, 100};
    case 22:
        return {15, 550, 100};
    case 23:
        return {15, 580, 100};
    case 24:
        return {15, 610, 100};
    case 25:
        return {235, 637, 251};
    case 26:
        return {320, 208, 140};
    default: // 14..20, one under the other
        return {15, 240 + 30 * (i - 14), 100};
    }
}

// Text field of row i (1, 2, 12, 14..20).
Place FieldPlace(int i) {
    // The tops must agree with those in LabelPlace, or a field drifts away from its tag. The
    // default formula only suits rows 14 to 20; row 3, for instance, would come out at -90, above
    // the window.
    switch (i) {
    case 1:
        return {160, 30, 120};
    case 2:
        return {485, 30, 100};
    case 12:
        return {485, 180, 100};
    default:
        return {160, 240 + 30 * (i - 14), 400};
    }
}

// Category popup of row i (3..11): the left column is 120 wide, the right one 100.
Place CategoryPlace(int i) {
    // Two rows share one line through the integer division: 3 and 4 both give 60, 5 and 6 give 90,
    // and 11 gives 60 + 30 * 4 = 180, beside the claimed score of row 12.
    const int top = 60 + 30 * ((i - 3) / 2);
    return (i % 2 == 1) ? Place{160, top, 120} : Place{485, top, 100};
}

// The mask is ">" followed by one "&" for each place, so Mask(3) is ">&&&".
QString Mask(int places) {
    return QStringLiteral(">") + QString(places, QLatin1Char('&'));
}

} // namespace

WinCabrillo::StaticNameLabel::StaticNameLabel(QWidget *parent, int index, int left, int top, int width,
                                              const QString &text)
    : fw::Label(parent, left, top, width, 20, text) {
    SetIndex(index);
}

WinCabrillo::EditTextField::EditTextField(QWidget *parent, int index, int left, int top, int width)
    : fw::TextField(parent, left, top, width, 22) {
    SetIndex(index);
}

WinCabrillo::EditOffField::EditOffField(QWidget *parent, int index, int left, int top)
    : fw::TextField(parent, left, top, 120, 22) {
    SetIndex(index);
}

WinCabrillo::PopupCategorieMenu::PopupCategorieMenu(QWidget *parent, int index, int left, int top, int width)
    : fw::PopupMenu(parent, left, top, width, 20) {
    SetIndex(index);
}

WinCabrillo &WinCabrillo::Instance(const logio::ExportSource &source) {
    // A form that is still open is returned as it is, and the source passed in is then ignored.
    // Only an empty slot or a closed form leads to a new one, which is why a later opening shows
    // the state of the log at that time.
    auto &slot = fw::detail::InstanceSlot<WinCabrillo>();
    if (!slot || slot->IsClosed())
        slot = fw::New<WinCabrillo>(source);
    return *slot;
}

// The source is the form's own copy, so what the main window does while the form is open does not
// change the header or the files written from it.
WinCabrillo::WinCabrillo(logio::ExportSource source) : fw::Window(Frame::Modal), source_(std::move(source)) {
    SetTitle(QStringLiteral("Cabrillo"));
    SetBackColor(kBack);
    resize(600, 742);
    SetMinSize(64, 64);
    setMaximumSize(32000, 32000);
    SetResizable(true);
    CreateControls0();
    CreateControls1();

    // Keyboard order: the build order of the controls that take the focus.
    std::vector<QWidget *> order;
    // Labels are left out of the chain. Since the build order decides, moving a control's creation
    // in CreateControls0 or CreateControls1 also moves its turn with the Tab key: the first passes
    // are over the text fields, and the category popups come near the end.
    for (fw::Control *c : Controls())
        if (!dynamic_cast<fw::Label *>(c))
            order.push_back(c->Widget());
    for (size_t i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);

    // Handlers are set after the controls have their first rows and selections, so selecting row 0
    // of PopupCategorieOld while building does not run its Change handler.
    NameControls();
    PopContest->Open = [this] { PopContest_Open(); };
    PushCancel->Action = [this] { PushCancel_Action(); };
    PushSave->Action = [this] { PushSave_Action(); };
    PopupCategorieOld->Change = [this] { PopupCategorieOld_Change(); };
    AddMenuHandlers();
}

// A screen reader calls each field and popup by the tag in front of it (the three address
// lines and the off-times' begin and end apart).
void WinCabrillo::NameControls() {
    const auto tag = [](int row) { return logio::RowTag(row).remove(QLatin1Char(':')).trimmed(); };
    for (int i : {1, 2, 12, 14, 15, 16, 17, 18, 19, 20}) {
        const bool address = i >= 17 && i <= 19;
        fw::LabelFor(StaticName(i), EditText(i),
                     address ? QStringLiteral("%1 line %2").arg(tag(i)).arg(i - 16) : tag(i));
    }
    for (int i = 3; i <= 11; ++i)
        fw::LabelFor(StaticName(i), PopupCategorie(i), tag(i));
    fw::LabelFor(StaticName(13), PopContest, tag(13));
    fw::LabelFor(StaticName(21), EditSoup, tag(21));
    fw::LabelFor(StaticName(26), PopupCategorieOld, tag(26));
    // Fields 0 to 5 form three pairs, an even index being the begin and the next odd one the end.
    // Field 3 gets the number 3 / 2 + 1 = 2 and the word "end". Each of the labels 22 to 24 is
    // tied to the begin field of its pair, so the end field only gets a name.
    for (int k = 0; k <= 5; ++k) {
        const QString name =
            QStringLiteral("%1 %2 %3").arg(tag(22)).arg(k / 2 + 1).arg(k % 2 ? "end" : "begin");
        if (k % 2 == 0)
            fw::LabelFor(StaticName(22 + k / 2), EditOff(k), name);
        else
            EditOff(k)->setAccessibleName(name);
    }
}

void WinCabrillo::AddLabel(int index) {
    const Place p = LabelPlace(index);
    auto *l = new StaticNameLabel(this, index, p.left, p.top, p.width, logio::RowTag(index));
    l->SetName(QStringLiteral("StaticName"));
    l->SetTextSize(kTextSize);
    l->SetTextColor(Qt::black);
    l->SetAlignment(fw::AlignLeft);
    StaticName.Add(l, index);
}

void WinCabrillo::AddEditText(int index) {
    const Place p = FieldPlace(index);
    auto *f = new EditTextField(this, index, p.left, p.top, p.width);
    f->SetName(QStringLiteral("EditText"));
    f->SetTextSize(kTextSize);
    f->SetTextColor(Qt::black);
    // The claimed score has the window's own colour instead of the field colour, which sets it
    // apart from the fields to be filled in.
    f->SetBackColor(index == 12 ? kBack : kFieldBack);
    f->SetAlignment(fw::AlignLeft);
    if (index == 1)
        f->SetMask(Mask(31));
    else if (index == 20)
        f->SetMask(Mask(171));
    // One handler serves all rows and tells them apart by the field's index, so SetIndex in the
    // constructor has to come first.
    f->Open = [this, f] { EditText_Open(f); };
    EditText.Add(f, index);
}

void WinCabrillo::AddCategory(int index) {
    const Place p = CategoryPlace(index);
    auto *m = new PopupCategorieMenu(this, index, p.left, p.top, p.width);
    m->SetName(QStringLiteral("PopupCategorie"));
    m->SetTextSize(kTextSize);
    m->AddRows(logio::CategoryItems(index));
    // Row 0 stands for no choice: FormValues turns it into an empty value. The items for a
    // category therefore have to start with an entry that may be dropped.
    m->SetListIndex(0);
    PopupCategorie.Add(m, index);
}

void WinCabrillo::CreateControls0() {
    // Labels do not take part in the keyboard order, so their sequence here is free. Each of the
    // 26 rows must be added once over both passes, since NameControls looks the labels up by row.
    for (int i : {2, 1, 7, 12, 14, 13, 16, 17, 18, 20, 21})
        AddLabel(i);
    for (int i : {1, 2, 12, 14, 15, 16, 17, 18, 19, 20})
        AddEditText(i);

    EditSoup = new fw::TextArea(this, 160, 450, 400, 90);
    EditSoup->SetName(QStringLiteral("EditSoup"));
    EditSoup->SetTextSize(kTextSize);
    EditSoup->SetTextColor(Qt::black);
    EditSoup->SetBackColor(kFieldBack);
    EditSoup->SetMultiline(true);
    EditSoup->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    EditSoup->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    PopContest = new fw::PopupMenu(this, 160, 210, 120, 20);
    PopContest->SetName(QStringLiteral("PopContest"));
    PopContest->SetTextSize(kTextSize);

    // Lies over PopContest, one pixel higher because a text field is taller. Only one of the two
    // may be visible: FormValues reads the contest name from this field when it is shown and from
    // the popup otherwise.
    EditContest = new fw::TextField(this, 160, 209, 120, 22);
    EditContest->SetName(QStringLiteral("EditContest"));
    EditContest->SetTextSize(kTextSize);
    EditContest->SetTextColor(Qt::black);
    EditContest->SetBackColor(kFieldBack);
    EditContest->SetAlignment(fw::AlignLeft);
    EditContest->SetMask(Mask(40));
    EditContest->setAccessibleName(QStringLiteral("CONTEST"));
    EditContest->SetVisible(false);

    AddLabel(15);

    PushCancel = new fw::PushButton(this, 40, 698, 69, 20, QStringLiteral("Cancel"));
    PushCancel->SetName(QStringLiteral("PushCancel"));
    PushCancel->SetTextSize(kTextSize);
    PushCancel->SetCancel(true);
    SetCancelButton(PushCancel);

    PushSave = new fw::PushButton(this, 490, 698, 69, 20, QStringLiteral("Save"));
    PushSave->SetName(QStringLiteral("PushSave"));
    PushSave->SetTextSize(kTextSize);
    PushSave->SetDefault(true);
    SetDefaultButton(PushSave);

    AddLabel(19);

    CheckLineFeed = new fw::CheckBox(this, 153, 699, 298, 20,
                                     QStringLiteral("Use Windows Line Feeds (when send to robots)"));
    CheckLineFeed->SetName(QStringLiteral("CheckLineFeed"));
    CheckLineFeed->SetTextSize(kTextSize);

    AddLabel(22);
    // Only the first off-time field is made here; its font and colours are set in CreateControls1
    // together with those of the other five.
    auto *off0 = new EditOffField(this, 0, 190, 550);
    EditOff.Add(off0, 0);
}

void WinCabrillo::CreateControls1() {
    // Even indices go to the left column and odd ones to the right, on the lines of labels 22 to
    // 24: k = 1 gives 405, 550, k = 2 gives 190, 580 and k = 5 gives 405, 610.
    for (int k = 1; k <= 5; ++k)
        EditOff.Add(new EditOffField(this, k, k % 2 == 0 ? 190 : 405, 550 + 30 * (k / 2)), k);
    for (EditOffField *f : EditOff.Members()) {
        f->SetName(QStringLiteral("EditOff"));
        f->SetTextFont(QString::fromLatin1(kMonospace));
        f->SetTextSize(kTextSize);
        f->SetTextColor(Qt::black);
        f->SetBackColor(kFieldBack);
        f->SetAlignment(fw::AlignLeft);
    }
    for (int i : {23, 24, 25})
        AddLabel(i);
    // The line under the off-times uses their fixed-width font. It can only be styled after the
    // loop above has added label 25.
    StaticName(25)->SetTextFont(QString::fromLatin1(kMonospace));
    StaticName(25)->SetAlignment(fw::AlignCenter);

    // Row 7 comes alone because its label already exists from CreateControls0; the other category
    // rows get label and popup together.
    AddCategory(7);
    for (int i : {4, 6, 3, 5, 10, 9, 8, 11}) {
        AddLabel(i);
        AddCategory(i);
    }

    AddLabel(26);
    PopupCategorieOld = new fw::PopupMenu(this, 485, 209, 100, 20);
    PopupCategorieOld->SetName(QStringLiteral("PopupCategorieOld"));
    PopupCategorieOld->SetTextSize(kTextSize);
    // This entry must stay at index 0. Index 0 means version 3 to PopupCategorieOld_Change and
    // FormValues, and the categories of a definition file are added behind it.
    PopupCategorieOld->AddRow(logio::kUseVersion3);
    PopupCategorieOld->SetListIndex(0);
}

} // namespace tarvik
