// The questions of the edit page answered every way (OK, Cancel, Escape, the box closed), with
// the real boxes: the keyboard comes back to the call field in view, the page's own while the
// page shows, the entry line's once it has closed; never to the page's Id or Time field. The
// next QSO typed is stored, and the QSO on the page is only changed as the answer says.
#include "OperatorSupport.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace {

class EditPageAnswers : public apptest::OperatorTest {
protected:
    void SetUp() override {
        OperatorTest::SetUp();
        LogByKeys("DL1XYZ", "5");
        LogByKeys("OK1AB", "15");
        fw::DialogScript::SetScripted(false);
    }
    void TearDown() override {
        fw::DialogScript::SetScripted(true);
        OperatorTest::TearDown();
    }

    enum class Way { Ok, CancelButton, Escape, Closed };
    // Answers the next box once it is up and has the keyboard, as the operator would.
    void AnswerNextBox(Way way) {
        auto *poll = new QTimer(w); // freed once it has answered, or with the window
        QObject::connect(poll, &QTimer::timeout, poll, [this, way, poll] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            poll->stop();
            poll->deleteLater();
            shown << box->text();
            switch (way) {
            case Way::Ok:
                QTest::keyClick(box, Qt::Key_Return);
                break;
            case Way::CancelButton: {
                QAbstractButton *cancel = nullptr;
                for (QAbstractButton *b : box->buttons())
                    if (box->buttonRole(b) == QMessageBox::RejectRole)
                        cancel = b;
                EXPECT_NE(cancel, nullptr) << "a box without Cancel";
                if (!cancel) {
                    box->reject(); // the test goes on
                    break;
                }
                QTest::mouseClick(cancel, Qt::LeftButton);
                break;
            }
            case Way::Escape:
                QTest::keyClick(box, Qt::Key_Escape);
                break;
            case Way::Closed:
                box->close();
                break;
            }
        });
        poll->start(10);
    }
    static void Settle() {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    // The edit page of the older QSO, opened by keys.
    void EditOlder() {
        w->ListLog->SetListIndex(w->RecentRows().RowOf(QString::number(Id("DL1XYZ"))));
        Press(Qt::Key_E, Qt::ControlModifier);
        ASSERT_EQ(w->PagePanel1->Value(), 1);
        ASSERT_EQ(w->EditEditCall->Text(), "DL1XYZ");
        ASSERT_EQ(Focus(), w->EditEditCall);
    }
    // Leaves the page with Escape (its Cancel) and types the next QSO.
    void NextQsoIsStored(const QString &call) {
        if (w->PagePanel1->Value() == 1)
            Press(Qt::Key_Escape);
        ASSERT_EQ(w->PagePanel1->Value(), 0);
        ASSERT_EQ(Focus(), w->Entry().EditCall) << Focus()->objectName().toStdString();
        const int before = Rows();
        LogByKeys(call, "22");
        EXPECT_EQ(Rows(), before + 1) << "the next QSO is stored";
        EXPECT_EQ(NewestCall(), call + " 20m");
    }
    qint64 Id(const QString &call) {
        return DBModul::DBase->SQLScalar("SELECT id FROM logbook WHERE callsign = ?", {call}).IntegerValue();
    }
    int Calls(const QString &call) {
        return int(
            DBModul::DBase->SQLSelect("SELECT id FROM logbook WHERE callsign = ?", {call}).RecordCount());
    }
    QStringList shown;
};

const struct {
    const char *what;
    int way;
} kWays[] = {{"OK", 0}, {"Cancel", 1}, {"Escape", 2}, {"closed", 3}};

TEST_F(EditPageAnswers, TheDeleteQuestionGivesTheKeyboardBackToTheCallField) {
    int n = 0;
    for (const auto &way : kWays) {
        SCOPED_TRACE(way.what);
        EditOlder();
        AnswerNextBox(Way(way.way));
        Press(Qt::Key_D, Qt::ControlModifier | Qt::MetaModifier);
        Settle();
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown.takeFirst(), "Do you really want to delete the QSO?");
        if (Way(way.way) == Way::Ok) {
            EXPECT_EQ(Calls("DL1XYZ"), 0) << "OK deletes";
            EXPECT_EQ(w->PagePanel1->Value(), 0) << "the page has nothing to show";
            EXPECT_EQ(Focus(), w->Entry().EditCall);
            LogByKeys("DL1XYZ", "5"); // for the next round
        } else {
            EXPECT_EQ(Calls("DL1XYZ"), 1) << "nothing deleted";
            EXPECT_EQ(w->PagePanel1->Value(), 1);
            EXPECT_EQ(Focus(), w->EditEditCall) << "not the page's Id field";
            EXPECT_EQ(w->EditEditDateTime->Text().size(), 19) << "the time untouched";
        }
        NextQsoIsStored(QString("HB9Q%1").arg(QChar('A' + n++)));
    }
}

TEST_F(EditPageAnswers, ABadTimeOnSaveGivesTheKeyboardBackToTheCallField) {
    int n = 0;
    for (const auto &way : kWays) {
        if (Way(way.way) == Way::CancelButton)
            continue; // the box has OK only
        SCOPED_TRACE(way.what);
        EditOlder();
        const QString time = w->EditEditDateTime->Text();
        w->EditEditDateTime->SetText("2024-13");
        AnswerNextBox(Way(way.way));
        Press(Qt::Key_Return); // Save
        Settle();
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown.takeFirst(), "Date must be written as 'YYYY-MM-DD HH:MM:SS'!");
        EXPECT_EQ(w->PagePanel1->Value(), 1);
        EXPECT_EQ(Focus(), w->EditEditCall);
        // What is typed goes into the call field, and the time put right saves the QSO.
        Press(Qt::Key_End);
        Type("/P");
        EXPECT_EQ(w->EditEditCall->Text(), "DL1XYZ/P");
        EXPECT_EQ(w->EditEditDateTime->Text(), "2024-13") << "nothing typed into the time";
        w->EditEditDateTime->SetText(time);
        Press(Qt::Key_Return);
        EXPECT_EQ(Calls("DL1XYZ/P"), 1);
        EXPECT_EQ(Focus(), w->ListLog) << "a saved edit selects its row again";
        w->EditEditCall->SetFocus();
        w->EditEditCall->SetText("DL1XYZ");
        Press(Qt::Key_Return);
        NextQsoIsStored(QString("HB9R%1").arg(QChar('A' + n++)));
        EXPECT_EQ(Calls("DL1XYZ"), 1);
    }
}

} // namespace
