// The settings window as the operator meets it: frame and buttons, the lists
// it fills when it opens, where its events go, keyboard order, and every page
// looked at: captions inside their boxes, nothing covering a control.
#include "tests/tarvik/settings/WinConfigTestSupport.h"

#include "framework/core/SerialPort.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QMimeData>
#include <QStyle>
#include <QStyleOptionButton>
#include <QUrl>
#include <functional>

using namespace settingstest;

TEST_F(WinConfigTest, FrameAndButtons) {
    EXPECT_EQ(win->Title(), "Preferences");
    EXPECT_EQ(win->Width(), 700);
    EXPECT_EQ(win->Height(), 459);
    EXPECT_EQ(win->BackColor(), QColor(0xF3, 0xFF, 0xE7));
    EXPECT_EQ(win->Bar(), nullptr);
    EXPECT_EQ(win->TabPanel1()->Value(), 0);
    EXPECT_EQ(win->DefaultButton(), win->PushSave());
    EXPECT_EQ(win->CancelButton(), win->PushCancel());
    for (bool flag : win->TabChanged)
        EXPECT_FALSE(flag);

    // Resizing the window moves and resizes no control.
    std::vector<std::pair<fw::Control *, QRect>> before;
    for (fw::Control *c : {(fw::Control *)win->PushSave(), (fw::Control *)win->TabPanel1(),
                           (fw::Control *)win->EditMyCall(), (fw::Control *)win->CheckCont(3)})
        before.emplace_back(c, QRect(c->Left(), c->Top(), c->Width(), c->Height()));
    win->SetBounds(win->Left(), win->Top(), 900, 620);
    for (const auto &[c, r] : before)
        EXPECT_EQ(QRect(c->Left(), c->Top(), c->Width(), c->Height()), r) << c->Name().toStdString();
}

TEST_F(WinConfigTest, CancelAndEscapeCloseAndTheNextUseBuildsAFreshWindow) {
    win->TabPanel1()->SetValue(5);
    win->PushCancel()->Push();
    EXPECT_TRUE(win->IsClosed());

    auto &again = fw::Instance<tarvik::WinConfig>();
    EXPECT_FALSE(again.IsClosed());
    EXPECT_EQ(again.TabPanel1()->Value(), 0);
    again.SimulateKey(fw::Key{Qt::Key_Escape, {}, Qt::NoModifier});
    EXPECT_TRUE(again.IsClosed());
}

TEST_F(WinConfigTest, OpeningFillsThePortsTheContestAndTheModems) {
    const QStringList ports{"ttyS0", "ttyUSB0", "/dev/pts/7"};
    host.ports = ports;
    win->Close();
    win = &fw::Instance<tarvik::WinConfig>();
    for (fw::PopupMenu *pop : {win->PopupPort(), win->PopupCW(), win->PopupRTTYPort()}) {
        SCOPED_TRACE(pop->Name().toStdString());
        EXPECT_EQ(Items(pop), ports.join('|'));
        EXPECT_EQ(pop->ListIndex(), -1);
    }
    EXPECT_EQ(Items(win->PopMicroHamPort()), (QStringList{"None"} + ports).join('|'));
    EXPECT_EQ(win->PopMicroHamPort()->ListIndex(), 0);
    EXPECT_EQ(win->PopupContest()->ListCount(), 12);
    EXPECT_EQ(win->PopupContest()->List(11), "Plugin");
    EXPECT_EQ(Items(win->PopBPSKModem()), "None|fldigi");
    EXPECT_EQ(Items(win->PopHellModem()), "None|fldigi");
}

// Each event goes to the one handler named after the control and the event,
// with the element that raised it.
TEST_F(WinConfigTest, EventsReachTheHandlersNamedForThem) {
    struct Call {
        QString handler, sender;
        int index;
        int row, column;
        QString key;
    };
    auto record = [](const QString &handler, const fw::Control &sender,
                     const tarvik::WinConfig::EventArgs &a) {
        return Call{handler, sender.Name(), sender.Index(), a.row, a.column, a.key ? a.key->text : QString()};
    };
    std::vector<Call> calls;
    const struct {
        const char *handler;
        const char *sender;
        int index;
        std::function<void(tarvik::WinConfig &)> act;
    } cases[] = {
        {"PopupBaud_Change", "PopupBaud", -1, [](auto &w) { w.PopupBaud()->SetListIndex(3); }},
        {"PopTS_Change", "PopTS", 5, [](auto &w) { w.PopTS(5)->SetListIndex(2); }},
        {"CheckBand_Action", "CheckBand", 3,
         [](auto &w) { w.CheckBand(3)->SetValue(!w.CheckBand(3)->Value()); }},
        {"CheckDXCont_Action", "CheckDXCont", 0,
         [](auto &w) { w.CheckDXCont(0)->SetValue(!w.CheckDXCont(0)->Value()); }},
        {"PushNone_Action", "PushNone", 5, [](auto &w) { w.PushNone(5)->Push(); }},
        {"EditCW_TextChange", "EditCW", 6, [](auto &w) { w.EditCW(6)->SetText("TEST"); }},
        {"EditPhoneBevel_TextChange", "EditPhoneBevel", 8,
         [](auto &w) { w.EditPhoneBevel(8)->SetText("x"); }},
        {"SliderAutoCQCW_ValueChanged", "SliderAutoCQCW", -1,
         [](auto &w) { w.SliderAutoCQCW()->SetValue(2500); }},
        {"ListQRG_CellTextChange", "ListQRG", -1, [](auto &w) { w.ListQRG()->EditCellText(2, 3, "7045"); }},
        {"ListCluster_Change", "ListCluster", -1,
         [](auto &w) {
             w.ListCluster()->AddRow(QStringList{"DB0XX", "dx.example.org", "8000"});
             w.ListCluster()->SetListIndex(0);
         }},
        {"EditInfo_KeyDown", "EditInfo", 1,
         [](auto &w) { w.EditInfo(1)->SimulateKey(fw::Key::FromText("a")); }},
        {"EditOp_LostFocus", "EditOp", -1, [](auto &w) { w.EditOp()->LostFocus(); }},
        {"StaticAudioFile_MouseDown", "StaticAudioFile", 2,
         [](auto &w) {
             QMouseEvent press(QEvent::MouseButtonPress, QPointF(4, 5), QPointF(4, 5), Qt::LeftButton,
                               Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(w.StaticAudioFile(2), &press);
         }},
    };
    for (const auto &c : cases)
        win->SetHandler(c.handler, [&, name = QString(c.handler)](fw::Control &sender, const auto &args) {
            calls.push_back(record(name, sender, args));
            return true;
        });
    for (const auto &c : cases) {
        SCOPED_TRACE(c.handler);
        calls.clear();
        c.act(*win);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].handler, c.handler);
        EXPECT_EQ(calls[0].sender, c.sender);
        EXPECT_EQ(calls[0].index, c.index);
    }
    // What the handlers are told; a key handler that takes the key keeps it
    // out of the field.
    calls.clear();
    win->ListQRG()->EditCellText(4, 2, "14070");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].row, 4);
    EXPECT_EQ(calls[0].column, 2);
    EXPECT_EQ(win->EditInfo(1)->Text(), "");
    calls.clear();
    win->SetHandler("EditInfo_KeyDown", [&](fw::Control &sender, const auto &args) {
        calls.push_back(record("EditInfo_KeyDown", sender, args));
        return false;
    });
    win->EditInfo(0)->SimulateKey(fw::Key::FromText("q"));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].index, 0);
    EXPECT_EQ(calls[0].key, "q");
    EXPECT_EQ(win->EditInfo(0)->Text(), "Q");
}

TEST_F(WinConfigTest, VoiceFileLabelsTakeDroppedFilesOfTheirTypesOnly) {
    win->Show();
    win->TabPanel1()->SetValue(4);
    tarvik::AudioFileLabel *label = win->StaticAudioFile(3);
    ASSERT_NE(label, nullptr);
    QStringList dropped;
    win->SetHandler("StaticAudioFile_DropObject", [&dropped](fw::Control &sender, const auto &args) {
        dropped << QString("%1:%2").arg(sender.Index()).arg(args.file);
        return false;
    });
    auto drop = [label](const QString &path) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(label, &enter);
        QDropEvent ev(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(label, &ev);
    };
    // A label made by hand takes no file until it is given its types.
    tarvik::AudioFileLabel bare(nullptr, 0, 0, 100, 20, "Filename");
    EXPECT_FALSE(bare.acceptDrops());

    // The window's labels take the sound types from their opening.
    EXPECT_TRUE(label->acceptDrops());
    EXPECT_TRUE(label->Accepts("/voice/CQ.MP3"));
    EXPECT_TRUE(label->Accepts("/voice/cq.mov"));
    EXPECT_FALSE(label->Accepts("/voice/cq.txt"));
    EXPECT_FALSE(label->Accepts("/voice/mp3"));
    drop("/voice/notes.txt");
    drop("/voice/cq.mp3");
    EXPECT_EQ(dropped, QStringList{"3:/voice/cq.mp3"});
}

// Tab walks the fields in the order of the layout, a group box's controls in
// the group's place.
TEST_F(WinConfigTest, KeyboardOrderFollowsTheLayout) {
    const struct {
        int page;
        std::vector<QString> order; // controls that take focus, "Name" or "Name(i)"
    } pages[] = {
        {1,
         {"EditMyCall",   "PopupContest", "EditInfo(0)", "EditInfo(1)",   "EditInfo(2)",  "PopupUTC",
          "PopMulti",     "EditStation",  "EditOp",      "CheckInc",      "EditLocator",  "PopMicroHamPort",
          "CheckMHRTTY",  "CheckMHCW",    "CheckMHTRX",  "CheckMHPSK",    "CheckMHVoice", "CheckMHAFSK",
          "CheckAutoUTC", "EditExchange", "PopTwilight", "PopDistancesIn"}},
        {2,
         {"PopupPort", "PopupBaud", "PopupBits", "PopupParity", "PopupStopbits", "CheckXon", "CheckRTS",
          "CheckDTR", "CheckTXUseCTS", "CheckTXUseDTR", "PopTRCVR", "PopTS(0)", "PopTS(1)", "PopTS(2)",
          "PopTS(3)", "PopTS(4)", "PopTS(5)"}},
        {10,
         {"CheckSendDX", "CheckUseDX", "CheckRefreshLog", "EditLANPort", "PopLAN", "CheckRefreshStats",
          "EditLANKey", "CheckShowLANKey", "EditLANName"}},
    };
    for (const auto &p : pages) {
        SCOPED_TRACE(p.page);
        QWidget *page = win->TabPanel1()->Page(p.page - 1);
        std::vector<QString> seen;
        QWidget *start = win->PushSave();
        for (QWidget *w = start->nextInFocusChain(); w != start; w = w->nextInFocusChain()) {
            auto *c = dynamic_cast<fw::Control *>(w);
            if (c && page->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus))
                seen.push_back(c->Index() < 0 ? c->Name() : QString("%1(%2)").arg(c->Name()).arg(c->Index()));
        }
        EXPECT_EQ(seen, p.order);
    }
}

namespace {

// Width the caption needs inside its control, 0 without one.
int CaptionNeeds(fw::Control *c) {
    if (auto *l = dynamic_cast<fw::Label *>(c))
        return l->Text().isEmpty() ? 0 : l->fontMetrics().horizontalAdvance(l->Text());
    if (auto *b = dynamic_cast<fw::CheckBox *>(c)) {
        if (b->Caption().isEmpty())
            return 0;
        QStyleOptionButton opt;
        opt.initFrom(b);
        opt.text = b->text();
        return b->style()->subElementRect(QStyle::SE_CheckBoxContents, &opt, b).left() +
               b->fontMetrics().horizontalAdvance(b->text());
    }
    if (auto *b = dynamic_cast<fw::PushButton *>(c))
        return b->fontMetrics().horizontalAdvance(b->Caption()) + 8;
    return 0;
}

// The control, not a later one lying over it, is under this point of it.
bool Uncovered(const tarvik::WinConfig &w, fw::Control *c, QPoint local) {
    QWidget *hit = w.childAt(c->Widget()->mapTo(&w, local));
    return hit == c->Widget() || c->Widget()->isAncestorOf(hit);
}

void ExpectWholeAndUncovered(const tarvik::WinConfig &w, fw::Control *c) {
    SCOPED_TRACE(QString("%1(%2)").arg(c->Name()).arg(c->Index()).toStdString());
    EXPECT_LE(CaptionNeeds(c), c->Width()) << "caption cut off";
    const QString kind = KindOf(c);
    const int mid = c->Height() / 2;
    if (kind == "Oval" || kind == "Separator")
        return;
    if (kind == "GroupBox") {
        EXPECT_TRUE(Uncovered(w, c, QPoint(12, 6))) << "group title covered";
        return;
    }
    if (kind == "Label") {
        auto *l = dynamic_cast<fw::Label *>(c);
        const int need = CaptionNeeds(c);
        const int start = l->Alignment() == fw::AlignCenter ? (c->Width() - need) / 2 : 0;
        EXPECT_TRUE(Uncovered(w, c, QPoint(start + 1, mid))) << "text covered";
        EXPECT_TRUE(Uncovered(w, c, QPoint(start + need - 1, mid))) << "text covered";
        return;
    }
    EXPECT_TRUE(Uncovered(w, c, QPoint(c->Width() / 2, mid))) << "control covered";
    if (kind == "CheckBox" && CaptionNeeds(c) > 0) {
        EXPECT_TRUE(Uncovered(w, c, QPoint(CaptionNeeds(c) - 1, mid))) << "caption covered";
    }
}

} // namespace

// Every page as a picture (saved in the build folder to be looked at), with
// every shown caption inside its box and every shown control reachable; then
// again with the controls that start hidden shown too (the contest rows, the
// hidden Hell and Network controls), which must not collide either.
TEST_F(WinConfigTest, EveryPageShowsItsControlsWholeAndUncovered) {
    win->Show();
    const QString folder = QDir(qEnvironmentVariable("TARVIK_BUILD")).filePath("screenshots");
    QDir().mkpath(folder);
    for (const char *pass : {"", "_all"}) {
        SCOPED_TRACE(pass);
        if (*pass)
            for (fw::Control *c : win->Controls())
                c->SetVisible(true);
        for (int p = 1; p <= 10; ++p) {
            SCOPED_TRACE(win->TabPanel1()->Caption(p - 1).toStdString());
            win->TabPanel1()->SetValue(p - 1);
            const QImage shot = win->grab().toImage();
            ASSERT_FALSE(shot.isNull());
            const QString file = QString("WinConfig_%1_%2%3.png")
                                     .arg(p, 2, 10, QChar('0'))
                                     .arg(win->TabPanel1()->Caption(p - 1).remove(' '))
                                     .arg(pass);
            EXPECT_TRUE(shot.save(QDir(folder).filePath(file)));
            for (fw::Control *c : win->Controls())
                if (PageOf(*win, c) == p && c->Visible())
                    ExpectWholeAndUncovered(*win, c);
        }
    }
}

TEST_F(WinConfigTest, ListsPaintTheirRowsInStripes) {
    win->Show();
    for (fw::ListBox *list : {win->ListQRG(), win->ListCluster()}) {
        SCOPED_TRACE(list->Name().toStdString());
        win->TabPanel1()->SetValue(list == win->ListQRG() ? 7 : 8);
        while (list->ListCount() < 4)
            list->AddRow(QStringList{"A", "a.example.org", "7300"});
        QApplication::processEvents();
        const QImage img = list->viewport()->grab().toImage();
        // Rows 2 and 3: row 0 may be the current row of a list that has the focus.
        const QRect row0 = list->visualRect(list->model()->index(2, 1));
        const QRect row1 = list->visualRect(list->model()->index(3, 1));
        // Just inside the cell's right edge, where no text is drawn.
        EXPECT_EQ(QColor(img.pixel(row0.right() - 2, row0.center().y())), QColor(240, 240, 240));
        EXPECT_EQ(QColor(img.pixel(row1.right() - 2, row1.center().y())), QColor(206, 220, 185));
    }
}
