// Every box the logger shows takes the keyboard while it is up and gives it back to the call
// field once answered: the two boxes a refused QSO brings over the main window come one after
// the other, each answered with Return, and the next call typed lands in the call field. The boxes
// are the real ones here, not scripted.
#include "OperatorSupport.h"

#include <QMessageBox>
#include <QPointer>

namespace {

class MessageBoxKeys : public apptest::RealBoxesTest {
protected:
    static QMessageBox *ActiveBox() { return qobject_cast<QMessageBox *>(QApplication::activeWindow()); }
};

TEST_F(MessageBoxKeys, BoxesTakeReturnInTurnAndGiveTheKeyboardBackToTheCallField) {
    Type("DL1ABC");
    fw::MsgBoxAsync("The QSO was not stored in the log: database disk image is malformed", w);
    fw::MsgBoxAsync("database disk image is malformed", w);
    Settle();
    w->Show(); // as the log's set-up brings the main window to the front: the boxes stay over it
    Settle();
    for (const char *text : {"The QSO was not stored in the log: database disk image is malformed",
                             "database disk image is malformed"}) { // in the order asked
        SCOPED_TRACE(text);
        QPointer<QMessageBox> box = ActiveBox();
        ASSERT_NE(box, nullptr) << "a box has the keyboard";
        EXPECT_EQ(box->text(), text);
        Press(Qt::Key_Return);
        Settle();
        EXPECT_TRUE(!box || !box->isVisible()) << "Return answers it";
    }
    EXPECT_EQ(QApplication::activeWindow(), w);
    EXPECT_EQ(Focus(), w->Entry().EditCall);
    Type("X");
    EXPECT_EQ(w->Entry().EditCall->Text(), "DL1ABCX");
}

} // namespace
