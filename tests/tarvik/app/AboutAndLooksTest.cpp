// The About box, and pictures of the menus, the key help tags and the About box.
#include "AppTestSupport.h"

#include "tarvik/app/WinAbout.h"
#include "tests/common/CaptionFit.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QToolTip>

namespace {

using apptest::AppTest;
using tarvik::WinAbout;

// A press where the operator clicks: on the text of the link.
void ClickAt(QWidget &window, QPoint at) {
    QWidget *target = window.childAt(at);
    ASSERT_NE(target, nullptr);
    const QPoint local = target->mapFrom(&window, at);
    QMouseEvent press(QEvent::MouseButtonPress, local, target->mapToGlobal(local), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
}

TEST(AboutBox, LayoutAndTexts) {
    WinAbout about;
    about.RaiseOpen();
    EXPECT_EQ(about.Title(), "About Tarvik");
    EXPECT_EQ(QSize(about.Width(), about.Height()), QSize(394, 254));
    EXPECT_EQ(about.BackColor(), QColor(243, 255, 231));
    EXPECT_EQ(about.StaticText1->Text(), "Tarvik Ver. 3.2.13");
    EXPECT_EQ(about.StaticText2->Text(), "For further information see:");
    EXPECT_EQ(about.StaticText4->Text(), "14-January-2015");
    EXPECT_TRUE(about.StaticText3->Text().startsWith("Author: "));
    EXPECT_EQ(about.StaticText5->Text(), "e-mail: " + WinAbout::kMailAddress);
    EXPECT_EQ(about.StaticLink->Text(), WinAbout::kWebAddress);
    EXPECT_EQ(about.PushOkay->Caption(), "Okay");
    EXPECT_EQ(about.DefaultButton(), about.PushOkay);
    // Creation order is the tab order.
    std::vector<QString> order;
    for (fw::Control *c : about.Controls())
        order.push_back(c->Name());
    EXPECT_EQ(order,
              (std::vector<QString>{"Canvas1", "StaticText1", "StaticText2", "StaticLink", "StaticText4",
                                    "StaticText3", "PushOkay", "Canvas2", "StaticText5"}));
}

TEST(AboutBox, ClicksOnTheLinksOpenThemAndKeepTheBoxOpen) {
    std::vector<QString> urls;
    fw::SetShowURLHook([&](const QString &u) { urls.push_back(u); });
    WinAbout about;
    about.Show();
    const int top = about.ClientTop();
    ClickAt(about, QPoint(200, top + 190)); // on the web address
    ClickAt(about, QPoint(250, top + 120)); // on the mail address
    ASSERT_EQ(urls.size(), 2u);
    EXPECT_EQ(urls[0], WinAbout::kWebAddress);
    EXPECT_EQ(urls[1], "mailto:" + WinAbout::kMailAddress);
    EXPECT_FALSE(about.IsClosed());
    fw::SetShowURLHook({});
    about.Close();
}

TEST(AboutBox, AnyKeyOrOkayClosesIt) {
    for (const char *key : {"x", "\r"}) {
        WinAbout &about = fw::Instance<WinAbout>();
        about.Show();
        EXPECT_FALSE(about.Event_KeyDown(fw::Key::FromText(key))); // the key is not taken
        EXPECT_TRUE(about.IsClosed()) << key;
    }
    WinAbout &first = fw::Instance<WinAbout>();
    first.Show();
    first.PushOkay->Push();
    EXPECT_TRUE(first.IsClosed());
    // The next one is a fresh box with the same layout.
    WinAbout &second = fw::Instance<WinAbout>();
    EXPECT_FALSE(second.IsClosed());
    EXPECT_EQ(second.StaticText1->Text(), "Tarvik Ver. 3.2.13");
    second.Close();
}

TEST(AboutBox, CaptionsFit) {
    WinAbout &about = fw::Instance<WinAbout>();
    about.Show();
    testsupport::ExpectCaptionsFit(about, "tarvik-WinAbout");
    about.Close();
}

class Looks : public AppTest {};

// Each menu of the bar as it drops down, the key help tags, for a look.
TEST_F(Looks, MenusAndKeyHelpPictures) {
    w->Show();
    auto *qbar = w->findChild<QMenuBar *>();
    ASSERT_NE(qbar, nullptr);
    for (QAction *a : qbar->actions()) {
        QMenu *menu = a->menu();
        ASSERT_NE(menu, nullptr);
        menu->popup(w->mapToGlobal(QPoint(0, 0)));
        QApplication::processEvents();
        EXPECT_GT(menu->width(), 0);
        testsupport::Screenshot(*menu, "tarvik-menu-" + QString(a->text()).remove('&'));
        if (QString(a->text()) == "Window")
            for (QAction *sub : menu->actions())
                if (sub->menu()) {
                    sub->menu()->popup(w->mapToGlobal(QPoint(200, 0)));
                    QApplication::processEvents();
                    testsupport::Screenshot(*sub->menu(), "tarvik-menu-AdditionalBandMap");
                    sub->menu()->hide();
                }
        menu->hide();
    }

    ASSERT_TRUE(fw::MenuBar::Instance().Choose("HelpHelp"));
    w->EditRTTY->SetVisible(true);
    ASSERT_TRUE(fw::MenuBar::Instance().Choose("HelpHelp"));
    ASSERT_TRUE(fw::MenuBar::Instance().Choose("HelpHelp"));
    for (fw::Control *c : std::initializer_list<fw::Control *>{
             w->Entry().EditCall, w->EditRTTY, w->ListRTTYCall, w->ListLog, w->BevelStat(0)}) {
        QToolTip::showText(w->mapToGlobal(QPoint(100, 100)), c->HelpTag(), w);
        QApplication::processEvents();
        QWidget *tip = nullptr;
        for (QWidget *tw : QApplication::topLevelWidgets())
            if (tw->objectName() == "qtooltip_label" && tw->isVisible())
                tip = tw;
        ASSERT_NE(tip, nullptr) << c->Name().toStdString();
        testsupport::Screenshot(*tip, "tarvik-keyhelp-" + c->Name());
        QToolTip::hideText();
    }
}

} // namespace
