// Alt and a letter as the operator presses it in the main window: a menu's access key opens
// that menu (Escape closes it and the keyboard is back where it was), any other letter types
// nothing; in no field of the entry line, the edit page or a plain Qt field does Alt with a
// character become text. The QSO typed next is the QSO typed, nothing glued to it.
#include "OperatorSupport.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>

namespace {

class AccessKeys : public apptest::OperatorTest {
protected:
    void TearDown() override {
        CloseOtherWindows();
        OperatorTest::TearDown();
    }
    // Alt with the key pressed where the keyboard is; the menu it opened (or null), closed again
    // with Escape.
    static QString AltAndClose(Qt::Key key) {
        QWidget *before = Focus();
        EXPECT_NE(before, nullptr);
        if (!before)
            return {};
        QTest::keyClick(before, key, Qt::AltModifier);
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        QString opened;
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            opened = menu->title();
            QTest::keyClick(menu, Qt::Key_Escape);
        }
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        return opened;
    }
};

TEST_F(AccessKeys, AltAndALetterOpensItsMenuOrNothingAndTypesNothing) {
    // The menus and their letters as the bar draws them.
    QMap<QChar, QString> menus;
    for (QAction *a : w->findChild<QMenuBar *>()->actions()) {
        const int amp = int(a->text().indexOf('&'));
        ASSERT_GE(amp, 0) << a->text().toStdString() << " has no access key";
        menus[a->text().at(amp + 1).toUpper()] = a->text();
    }
    ASSERT_EQ(menus.size(), 12);
    // The README names the same letters.
    QFile readme(QDir(qEnvironmentVariable("TARVIK_TEST_DATA")).filePath("../../README.md"));
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(readme.readAll());
    const qsizetype from = text.indexOf("Every menu opens with Alt and its underlined letter:");
    ASSERT_GE(from, 0);
    QMap<QChar, QString> listed;
    const QString paragraph = text.mid(from, text.indexOf(";", from) - from).replace('\n', ' ');
    for (const QRegularExpressionMatch &m : QRegularExpression("(\\w+) `Alt\\+(\\w)`").globalMatch(paragraph))
        listed[m.captured(2).at(0)] = m.captured(1);
    ASSERT_EQ(listed.size(), 12);
    for (auto it = menus.cbegin(); it != menus.cend(); ++it)
        EXPECT_EQ(listed.value(it.key()), QString(it.value()).remove('&')) << "Alt+" << it.key().toLatin1();
    struct Field {
        const char *what;
        std::function<fw::TextField *()> field;
    };
    const Field fields[] = {
        {"the call field", [this] { return w->Entry().EditCall; }},
        {"the exchange field", [this] { return w->Entry().EditNumRX; }},
        {"the edit page's call field",
         [this] {
             if (w->PagePanel1->Value() != 1)
                 Press(Qt::Key_E, Qt::ControlModifier);
             return w->EditEditCall;
         }},
    };
    LogByKeys("DL1XYZ", "5"); // a QSO for the edit page
    for (const Field &f : fields) {
        fw::TextField *field = f.field();
        field->SetFocus();
        const QString text = field->Text();
        // B, D and I stand on Window items (Band Map, DXCCs RT, Multis RT-Text); P leads from
        // the call field into the partial-call list.
        for (char c = 'A'; c <= 'Z'; ++c) {
            if (QByteArray("BDIP").contains(c))
                continue;
            SCOPED_TRACE(std::string(f.what) + ": Alt+" + c);
            field->SetFocus();
            const QString opened = AltAndClose(Qt::Key(Qt::Key_A + (c - 'A')));
            EXPECT_EQ(opened, menus.value(QChar(c)));
            EXPECT_EQ(field->Text(), text) << "nothing typed";
            EXPECT_EQ(Focus(), field) << "the keyboard back where it was";
        }
        for (Qt::Key k : {Qt::Key_1, Qt::Key_5, Qt::Key_Period, Qt::Key_Slash}) {
            field->SetFocus();
            EXPECT_EQ(AltAndClose(k), "");
            EXPECT_EQ(field->Text(), text) << f.what << ": Alt with a key that is no letter";
        }
    }
    Press(Qt::Key_Escape); // the edit page left
    ASSERT_EQ(Focus(), w->Entry().EditCall);
    // Typed after the menus: a new QSO, nothing glued to it.
    LogByKeys("OK1AB", "15");
    EXPECT_EQ(NewestCall(), "OK1AB 20m");
    EXPECT_EQ(w->Entry().EditCall->Text(), "");
}

// The keys as an operator types them: Alt+E, Q, W, X leave the call field empty; what is typed after
// Escape goes into it.
TEST_F(AccessKeys, AltEqwxTypesNoCall) {
    for (Qt::Key k : {Qt::Key_E, Qt::Key_Q, Qt::Key_W, Qt::Key_X, Qt::Key_L})
        AltAndClose(k);
    EXPECT_EQ(w->Entry().EditCall->Text(), "");
    ASSERT_EQ(Focus(), w->Entry().EditCall);
    QTest::keyClick(Focus(), Qt::Key_L, Qt::AltModifier);
    QCoreApplication::processEvents();
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->title(), "&Log");
    QTest::keyClick(menu, Qt::Key_Escape);
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    Type("k1abc");
    EXPECT_EQ(w->Entry().EditCall->Text(), "K1ABC") << "the letters go into the call field, not the menu bar";

    // Alt pressed and let go alone (an Alt+Tab begun, a slip): the letters typed next are the call's.
    w->Entry().EditCall->SetText({});
    QTest::keyClick(Focus(), Qt::Key_Alt, Qt::AltModifier);
    QCoreApplication::processEvents();
    Type("k2abc");
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "no menu opened by the letters";
    EXPECT_EQ(Focus(), w->Entry().EditCall);
    EXPECT_EQ(w->Entry().EditCall->Text(), "K2ABC");
}

// A field that is no control of the program's (a file dialog's name field, say) takes no Alt
// typing either; its plain typing stays.
TEST_F(AccessKeys, APlainQtFieldTakesNoAltTyping) {
    QWidget top;
    auto *line = new QLineEdit(&top);
    top.show();
    top.activateWindow();
    line->setFocus();
    QCoreApplication::processEvents();
    QTest::keyClick(line, Qt::Key_Q, Qt::AltModifier);
    QTest::keyClick(line, Qt::Key_7, Qt::AltModifier);
    QTest::keyClicks(line, "ab");
    EXPECT_EQ(line->text(), "ab");
}

} // namespace
