// The questions of the edit page answered every way (OK, Cancel, Escape, the box closed), with
// the real boxes: the keyboard comes back to the call field in view, the page's own (its call
// selected, so that what is typed replaces it) while the page shows, the entry line's once it
// has closed; never to the page's Id field. The delete question answered any way but OK closes
// the page as its Cancel does. A save the page refuses leaves the keyboard in the field
// refused. The next QSO typed is stored, and the QSO on the page is only changed as the answer
// says.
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
        Press(Qt::Key_End); // the caret after the call, as typing leaves it
        Type("P");          // a change on the page, which no answer saves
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
            // As Escape on the page: it closes, the QSO as it was, the keyboard in the entry line.
            EXPECT_EQ(Calls("DL1XYZ"), 1) << "nothing deleted";
            EXPECT_EQ(w->PagePanel1->Value(), 0) << "the page closed";
            EXPECT_EQ(Focus(), w->Entry().EditCall) << "the entry line's call field";
            EXPECT_EQ(w->Entry().EditCall->Text(), "");
        }
        NextQsoIsStored(QString("HB9Q%1").arg(QChar('A' + n++)));
    }
}

// Each refusal of Save (OK, Escape or the box closed): the keyboard in the field refused, its
// text selected; the value typed over it saves the QSO, and nothing else was changed.
TEST_F(EditPageAnswers, ARefusedSaveLeavesTheKeyboardInTheFieldRefused) {
    const struct {
        const char *what;
        fw::TextField *tarvik::WinMain::*field;
        const char *bad;  // set before Save
        const char *good; // typed after the refusal
        const char *told; // the box's text; none for the empty call
    } refusals[] = {
        {"time", &tarvik::WinMain::EditEditDateTime, "2024-13", "2024-01-05 10:11:12",
         "Date must be written as 'YYYY-MM-DD HH:MM:SS'!"},
        {"exchange", &tarvik::WinMain::EditEditNumRX, "", "7", "Number missing"},
        // (A control character is no refusal: every value is stored without one.)
        {"report", &tarvik::WinMain::EditEditrstTX, "7", "599", "RST sent must be 111-599"},
        {"call", &tarvik::WinMain::EditEditCall, "", "DL1XYZ", nullptr},
    };
    int n = 0;
    for (const auto &r : refusals)
        for (const auto &way : kWays) {
            if (Way(way.way) == Way::CancelButton || (!r.told && way.way > 0))
                continue; // the boxes have OK only; the empty call asks nothing
            SCOPED_TRACE(std::string(r.what) + ", " + way.what);
            EditOlder();
            fw::TextField *field = w->*r.field;
            field->SetText(r.bad);
            if (r.told)
                AnswerNextBox(Way(way.way));
            Press(Qt::Key_Return); // Save
            if (r.told) {          // a box over the window waits for its answer
                ASSERT_TRUE(testsupport::PumpUntil([&] { return !shown.isEmpty(); }, 5000));
                Settle();
                ASSERT_EQ(shown.size(), 1);
                EXPECT_EQ(shown.takeFirst(), r.told);
            }
            EXPECT_EQ(Calls("DL1XYZ"), 1) << "nothing saved";
            EXPECT_EQ(w->PagePanel1->Value(), 1);
            EXPECT_EQ(Focus(), field) << Focus()->objectName().toStdString();
            EXPECT_EQ(field->selectedText(), field->text()) << "its text selected";
            Type(r.good);
            ASSERT_EQ(field->Text(), r.good) << "typed over what was refused";
            Press(Qt::Key_Return);
            EXPECT_EQ(Calls("DL1XYZ"), 1);
            EXPECT_EQ(Focus(), w->ListLog) << "a saved edit selects its row again";
            NextQsoIsStored(QString("HB9R%1").arg(QChar('A' + n++)));
            EXPECT_EQ(Calls("DL1XYZ"), 1);
        }
}

} // namespace
