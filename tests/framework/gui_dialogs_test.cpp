#include "framework/core/Report.h"
#include "framework/gui/Framework.h"
#include "tests/common/TestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <QtTest/QTest>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

// Real dialogs for one test.
struct Unscripted {
    Unscripted() { fw::DialogScript::SetScripted(false); }
    ~Unscripted() { fw::DialogScript::SetScripted(true); }
};

TEST(GuiDialogs, AnswersAreConsumedInOrderAndRecorded) {
    fw::DialogScript::Push("OK");
    fw::DialogScript::Push("No");
    fw::DialogScript::PushFile("/tmp/x.rsd");
    fw::DialogScript::PushCancel();
    fw::MsgBox("Done, don't forget to save the file");
    EXPECT_EQ(fw::MsgBox("Changed datas are not saved!\nDo you really want to quit?",
                         fw::MsgBoxYesNo | fw::MsgBoxCaution | fw::MsgBoxSecondDefault),
              fw::AnswerNo);
    EXPECT_EQ(fw::GetOpenFile("Open", "Country files (*.rsd)"), "/tmp/x.rsd");
    EXPECT_EQ(fw::GetSaveFile("Save", "DXCC.rsd"), "");
    EXPECT_EQ(fw::DialogScript::Pending(), 0);
    const auto &shown = fw::DialogScript::Shown();
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[0].kind, "MsgBox");
    EXPECT_EQ(shown[0].text, "Done, don't forget to save the file");
    EXPECT_EQ(shown[1].buttons, (QStringList{"Yes", "No"}));
    EXPECT_EQ(shown[2].kind, "OpenFile");
    EXPECT_EQ(shown[2].explanation, "Country files (*.rsd)");
    EXPECT_EQ(shown[3].kind, "SaveFile");
    EXPECT_EQ(shown[3].text, "DXCC.rsd");
}

TEST(GuiDialogs, MessageDialogButtonsByCaption) {
    fw::MessageDialog d;
    d.Message = "Save changes?";
    d.Explanation = "The log has unsaved changes.";
    d.ActionButton = "Save";
    d.AlternateButton = "Don't Save";
    d.AlternateButtonVisible = true;
    d.CancelButtonVisible = true;
    fw::DialogScript::Push("Don't Save");
    fw::DialogScript::Push("save");
    fw::DialogScript::PushCancel();
    EXPECT_EQ(d.ShowModal(), fw::MessageDialog::Result::Alternate);
    EXPECT_EQ(d.ResultCaption(), "Don't Save");
    EXPECT_EQ(d.ShowModal(), fw::MessageDialog::Result::Action);
    EXPECT_EQ(d.ShowModal(), fw::MessageDialog::Result::Cancel);
    EXPECT_EQ(fw::DialogScript::Last().explanation, "The log has unsaved changes.");
}

TEST(GuiDialogs, UnexpectedDialogFailsTheTestAndAnswersCancel) {
    int code = 0;
    EXPECT_NONFATAL_FAILURE(code = fw::MsgBox("Really?", 1), "Unexpected MsgBox dialog");
    EXPECT_EQ(code, 2); // Cancel
    QString path = "not set";
    EXPECT_NONFATAL_FAILURE(path = fw::GetOpenFile("Open ADIF"), "Open ADIF");
    EXPECT_EQ(path, "");
}

TEST(GuiDialogs, AnswerNamingNoButtonFailsTheTest) {
    fw::DialogScript::Push("Maybe");
    EXPECT_NONFATAL_FAILURE(fw::MsgBox("Sure?", 4), "no button \"Maybe\"");
}

// A window-modal question: a queued answer answers it at once, a held one stays open while the
// program goes on and is answered later; only a window-modal dialog can be held.
TEST(GuiDialogs, WindowModalQuestionsAnswerThroughTheirCallback) {
    std::vector<int> answers;
    const auto note = [&](int a) { answers.push_back(a); };
    fw::DialogScript::Push("Cancel");
    fw::MsgBoxAsync("Send all logged QSOs?", fw::MsgBoxOKCancel, note);
    EXPECT_EQ(answers, std::vector<int>{fw::AnswerCancel});
    EXPECT_TRUE(fw::DialogScript::Last().async);
    EXPECT_EQ(fw::DialogScript::Last().buttons, (QStringList{"OK", "Cancel"}));

    fw::DialogScript::PushHold();
    fw::DialogScript::PushHold();
    fw::MsgBoxAsync("First?", fw::MsgBoxYesNo, note);
    fw::MsgBoxAsync("Second?", fw::MsgBoxOKCancel, note, "Title");
    EXPECT_EQ(answers.size(), 1u); // the caller went on
    // One at a time over a window: the second comes once the first is answered.
    ASSERT_EQ(fw::DialogScript::Held(), 1);
    EXPECT_EQ(fw::DialogScript::HeldDialogs()[0].text, "First?");
    EXPECT_TRUE(fw::DialogScript::AnswerHeld("no"));
    ASSERT_EQ(fw::DialogScript::Held(), 1);
    EXPECT_EQ(fw::DialogScript::HeldDialogs()[0].title, "Title");
    EXPECT_TRUE(fw::DialogScript::CancelHeld());
    EXPECT_EQ(answers, (std::vector<int>{fw::AnswerCancel, fw::AnswerNo, fw::AnswerCancel}));
    EXPECT_EQ(fw::DialogScript::Held(), 0);
    EXPECT_EQ(fw::DialogScript::Shown()[1].answer, "no");

    // A plain message takes any answer; without one it fails the test and answers Cancel.
    fw::DialogScript::Push("OK");
    fw::MsgBoxAsync("The QSO was not stored");
    EXPECT_FALSE(fw::DialogScript::Last().buttons.isEmpty());
    EXPECT_NONFATAL_FAILURE(fw::MsgBoxAsync("Sure?", fw::MsgBoxYesNo, note), "Unexpected MsgBox dialog");
    EXPECT_EQ(answers.back(), fw::AnswerNo);

    // A modal box cannot be held; nothing to answer is a script error.
    fw::DialogScript::PushHold();
    EXPECT_NONFATAL_FAILURE(fw::MsgBox("Modal?", fw::MsgBoxOKCancel), "cannot stay open");
    EXPECT_NONFATAL_FAILURE(fw::DialogScript::AnswerHeld("OK"), "No dialog is open");
}

// The boxes over one window take turns, in the order they were asked, also one asked by an
// answer; a box over another window is up meanwhile; what waits for the boxes comes after them.
TEST(GuiDialogs, BoxesOverOneWindowTakeTurns) {
    fw::Window a, b;
    QStringList seen;
    const auto ask = [&](const QString &q, fw::Window *over, std::function<void()> then = {}) {
        fw::MsgBoxAsync(
            q, fw::MsgBoxYesNo,
            [&seen, q, then](int answer) {
                seen << q + (answer == fw::AnswerYes ? " yes" : " no");
                if (then)
                    then();
            },
            {}, over);
    };
    for (int i = 0; i < 3; ++i)
        fw::DialogScript::PushHold();
    ask("A1?", &a, [&] { ask("A3?", &a); });
    ask("A2?", &a);
    ask("B1?", &b);
    fw::AfterBoxes(&a, [&] { seen << "after A"; });
    fw::AfterBoxes(&b, [&] { seen << "after B"; });
    const auto held = [] {
        QStringList out;
        for (const auto &d : fw::DialogScript::HeldDialogs())
            out << d.text;
        return out;
    };
    EXPECT_EQ(held(), (QStringList{"A1?", "B1?"}));
    EXPECT_TRUE(seen.isEmpty());
    EXPECT_TRUE(fw::DialogScript::AnswerHeld("Yes")); // A1
    EXPECT_EQ(held(), (QStringList{"B1?", "A2?"}));
    EXPECT_TRUE(fw::DialogScript::AnswerHeld("No")); // B1
    EXPECT_EQ(seen, (QStringList{"A1? yes", "B1? no", "after B"}));
    fw::DialogScript::Push("Yes");                   // A3, asked after the step that waits for A1 and A2
    EXPECT_TRUE(fw::DialogScript::AnswerHeld("No")); // A2
    EXPECT_EQ(seen, (QStringList{"A1? yes", "B1? no", "after B", "A2? no", "after A", "A3? yes"}));
    EXPECT_EQ(fw::DialogScript::Held(), 0);
    fw::AfterBoxes(&a, [&] { seen << "at once"; });
    EXPECT_EQ(seen.back(), "at once");
}

// Unscripted, the boxes over a window come one at a time: the next one is shown once the one
// before it is answered, and takes the keyboard.
TEST(GuiDialogs, TheNextBoxOverAWindowComesOnceTheOneBeforeIsAnswered) {
    const Unscripted real;
    fw::Window w;
    w.Show();
    std::vector<int> answers;
    bool after = false;
    for (const char *q : {"DXCC.rsd?", "WAE.rsd?", "Callvault.rsd?"})
        fw::MsgBoxAsync(
            q, fw::MsgBoxYesNo, [&](int a) { answers.push_back(a); }, {}, &w);
    fw::AfterBoxes(&w, [&] { after = true; });
    const auto shown = [&w] {
        QStringList out;
        for (QMessageBox *box : w.findChildren<QMessageBox *>())
            if (box->isVisible())
                out << box->text();
        return out;
    };
    const auto pump = [](const std::function<bool()> &done) {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < 30000) // a loaded machine shows it late
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return done();
    };
    for (const QString q : {"DXCC.rsd?", "WAE.rsd?", "Callvault.rsd?"}) {
        SCOPED_TRACE(q.toStdString());
        const auto box = [&w, &q]() -> QMessageBox * {
            for (QMessageBox *b : w.findChildren<QMessageBox *>())
                if (b->isVisible() && b->text() == q)
                    return b;
            return nullptr;
        };
        ASSERT_TRUE(pump([&] { return box() && QApplication::activeWindow() == box(); }))
            << "up with the keyboard";
        EXPECT_EQ(shown(), QStringList{q}) << "alone";
        EXPECT_FALSE(after);
        box()->buttons().first()->click(); // Yes
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_EQ(answers, (std::vector<int>(3, fw::AnswerYes)));
    EXPECT_TRUE(after);
    EXPECT_TRUE(shown().isEmpty());

    // A box that goes away unanswered lets the next one come.
    fw::MsgBoxAsync("Gone?", &w);
    fw::MsgBoxAsync("Next?", &w);
    ASSERT_TRUE(pump([&] { return shown() == QStringList{"Gone?"}; }));
    QMessageBox *gone = nullptr;
    for (QMessageBox *b : w.findChildren<QMessageBox *>())
        if (b->isVisible())
            gone = b;
    delete gone;
    EXPECT_TRUE(pump([&] { return shown() == QStringList{"Next?"}; }));
    w.Close();
}

// Unscripted, the question is a real window-modal box over the window: the call returns at once
// and the click on its button answers.
TEST(GuiDialogs, WindowModalQuestionDoesNotHoldItsCaller) {
    const Unscripted real;
    fw::Window w;
    w.Show();
    int answer = 0;
    fw::MsgBoxAsync(
        "Multiplier seems to be wrong!", fw::MsgBoxOKCancel | fw::MsgBoxCaution, [&](int a) { answer = a; },
        {}, &w);
    EXPECT_EQ(answer, 0);
    const QList<QMessageBox *> boxes = w.findChildren<QMessageBox *>();
    ASSERT_EQ(boxes.size(), 1);
    QMessageBox *box = boxes[0];
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->windowModality(), Qt::WindowModal);
    EXPECT_EQ(box->text(), "Multiplier seems to be wrong!");
    QAbstractButton *ok = nullptr;
    for (QAbstractButton *b : box->buttons())
        if (b->text() == "OK")
            ok = b;
    ASSERT_NE(ok, nullptr);
    ok->click();
    EXPECT_EQ(answer, fw::AnswerOK);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.findChildren<QMessageBox *>().isEmpty());
    w.Close();
}

// A notice (what the logger tells of a file found beside a log) goes on the operator's click of its
// OK and on its window's close button, also while a window-modal question is up over its window (a
// QSO refused, a question of the import): clicks and closes reach it as the desktop sends them.
TEST(GuiDialogs, ANoticeClosesWhileAQuestionIsUpOverItsWindow) {
    const Unscripted real;
    fw::Window w;
    w.Show();
    for (const bool question : {false, true})
        for (const bool byCloseButton : {true, false}) {
            SCOPED_TRACE(std::string(byCloseButton ? "the window's close button" : "OK") +
                         (question ? ", a question up" : ""));
            int answer = 0;
            if (question)
                fw::MsgBoxAsync(
                    "Do you want to replace it?", fw::MsgBoxOKCancel, [&](int a) { answer = a; }, {}, &w);
            fw::Notice("A journal file that is not the log's own lay beside the log", &w);
            QPointer<QMessageBox> box;
            for (QWidget *top : QApplication::topLevelWidgets())
                if (auto *b = qobject_cast<QMessageBox *>(top);
                    b && b->isVisible() && b->text().startsWith("A journal"))
                    box = b;
            ASSERT_TRUE(box && box->windowHandle());
            QAbstractButton *ok = box->buttons().first();
            const QPoint at = ok->mapTo(box, ok->rect().center());
            if (byCloseButton)
                box->windowHandle()->close(); // as the desktop asks when its close button is pressed
            else
                QTest::mouseClick(box->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_TRUE(!box || !box->isVisible());
            if (question) {
                EXPECT_EQ(answer, 0) << "the question is still up";
                for (QMessageBox *q : w.findChildren<QMessageBox *>())
                    if (q->isVisible() && q->text().startsWith("Do you"))
                        q->buttons().first()->click();
                EXPECT_EQ(answer, fw::AnswerOK);
            }
        }
    w.Close();
}

// A notice under a key told again while its box is up: the same box shows the new text, no second
// box comes, and the keyboard stays where it was; withdrawn, or closed by the operator, the box goes
// and its closing is told once; told again after that, a new box comes. A box with no button but
// OK answers OK when closed otherwise, one with Cancel or No answers that.
TEST(GuiDialogs, AKeyedNoticeIsOneBoxUntilItGoes) {
    const Unscripted real;
    fw::Window w;
    auto *field = new fw::TextField(&w, 10, 10, 100, 20);
    w.Show();
    QApplication::setActiveWindow(&w);
    field->SetFocus();
    const auto boxes = [] {
        std::vector<QMessageBox *> up;
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *b = qobject_cast<QMessageBox *>(top); b && b->isVisible())
                up.push_back(b);
        return up;
    };
    int closed = 0;
    fw::Notice("k1", "The log was changed", &w, [&] { ++closed; });
    fw::Notice("k1", "The log was changed (2 times)", &w, [&] { closed += 100; });
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0]->text(), "The log was changed (2 times)");
    EXPECT_EQ(QApplication::focusWidget(), field) << "the keyboard stays";
    int closedK2 = 0;
    fw::Notice("k2", "Another cause", &w, [&] { ++closedK2; });
    EXPECT_EQ(boxes().size(), 2u);
    fw::WithdrawNotice("k1");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0]->text(), "Another cause");
    EXPECT_EQ(closed, 1) << "told once, by the first teller";
    fw::WithdrawNotice("k1"); // gone already: nothing
    EXPECT_EQ(closed, 1);
    // Closed by the operator (its OK): told, and the key is free for a new box.
    boxes()[0]->buttons().first()->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(closedK2, 1);
    fw::Notice("k2", "A new one", &w, {});
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0]->text(), "A new one");
    fw::WithdrawNotice("k2");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(closedK2, 1);
    w.Close();

    EXPECT_EQ(fw::MsgBoxCancelAnswer(fw::MsgBoxOK), fw::AnswerOK);
    EXPECT_EQ(fw::MsgBoxCancelAnswer(fw::MsgBoxOKCancel | fw::MsgBoxCaution), fw::AnswerCancel);
    EXPECT_EQ(fw::MsgBoxCancelAnswer(fw::MsgBoxYesNo | fw::MsgBoxSecondDefault), fw::AnswerNo);
    EXPECT_EQ(fw::MsgBoxCancelAnswer(fw::MsgBoxYesNoCancel), fw::AnswerCancel);
}

// A window that tells something while it opens, before it is on the screen: the box waits for the
// window and then stands in front of it, with the keyboard; shown first, it would lie under the
// window and hold it unseen.
TEST(GuiDialogs, AWindowModalBoxOverAWindowNotShownYetComesInFrontOfIt) {
    const Unscripted real;
    fw::Window w;
    int answer = 0;
    fw::MsgBoxAsync(
        "Can't find port", fw::MsgBoxOK, [&](int a) { answer = a; }, {}, &w);
    const QList<QMessageBox *> boxes = w.findChildren<QMessageBox *>();
    ASSERT_EQ(boxes.size(), 1);
    QMessageBox *box = boxes[0];
    EXPECT_FALSE(box->isVisible());

    w.Show();
    EXPECT_FALSE(box->isVisible()); // not before the window
    QElapsedTimer t;
    t.start();
    while (!(box->isVisible() && QApplication::activeWindow() == box) && t.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(QApplication::activeWindow(), box);
    EXPECT_EQ(box->windowModality(), Qt::WindowModal);
    box->buttons().first()->click();
    EXPECT_EQ(answer, fw::AnswerOK);
    w.Close();
}

// A failure reported while the event loop runs does not hold the code that reported it; one
// reported before the loop runs is a plain message box.
TEST(GuiDialogs, AReportWhileTheLoopRunsIsWindowModal) {
    fw::DialogScript::Push("OK");
    fw::ReportError("Before the loop");
    EXPECT_FALSE(fw::DialogScript::Last().async);

    fw::DialogScript::PushHold();
    bool reporterWentOn = false;
    QEventLoop loop;
    QTimer::singleShot(0, [&] {
        fw::ReportError("The log could not be written");
        reporterWentOn = true;
        loop.quit();
    });
    loop.exec();
    EXPECT_TRUE(reporterWentOn);
    ASSERT_EQ(fw::DialogScript::Held(), 1);
    EXPECT_TRUE(fw::DialogScript::HeldDialogs()[0].async);
    EXPECT_EQ(fw::DialogScript::HeldDialogs()[0].text, "The log could not be written");
    EXPECT_TRUE(fw::DialogScript::AnswerHeld("OK"));
}

// Outside text in a box shows as the operator reads it: plain text, whatever markup it holds
// (a link, a font that hides what follows), with its control characters escaped; the message's
// own line breaks stay. Every kind of box, the explanation of a message dialog too.
TEST(GuiDialogs, OutsideTextShowsAsPlainTextInEveryBox) {
    const Unscripted real;
    const QString outside = QString::fromUtf8("<a href=\"https://example.invalid/x\">DL0HQ</a><br>"
                                              "<font size=1 color=#efefef>\x1b[2J\xe2\x80\xae"
                                              "moc</font>");
    const QString text = "The station '" + outside + "' asks.\nSecond line";
    const QString shown = "The station '<a href=\"https://example.invalid/x\">DL0HQ</a><br>"
                          "<font size=1 color=#efefef>\\x1B[2J\\u202Emoc</font>' asks.\nSecond line";
    // Reads the box as it is up, then answers it.
    const auto read = [&shown](QMessageBox *box, bool explanation) {
        EXPECT_EQ(box->textFormat(), Qt::PlainText);
        EXPECT_EQ(box->text(), shown);
        QStringList labels{"qt_msgbox_label"};
        if (explanation) {
            EXPECT_EQ(box->informativeText(), shown);
            labels << "qt_msgbox_informativelabel";
        }
        for (const QString &name : labels) {
            const QLabel *label = box->findChild<QLabel *>(name);
            ASSERT_NE(label, nullptr) << name.toStdString();
            EXPECT_EQ(label->textFormat(), Qt::PlainText) << name.toStdString();
            EXPECT_EQ(label->text(), shown) << name.toStdString();
        }
        box->buttons().first()->click();
    };
    const auto upOver = [](QWidget &w) -> QMessageBox * {
        QMessageBox *up = nullptr;
        testsupport::PumpUntil(
            [&] {
                for (QMessageBox *b : w.findChildren<QMessageBox *>())
                    if (b->isVisible())
                        up = b;
                for (QWidget *top : QApplication::topLevelWidgets())
                    if (auto *b = qobject_cast<QMessageBox *>(top); b && b->isVisible())
                        up = b;
                return up != nullptr;
            },
            5000);
        return up;
    };
    const struct {
        const char *name;
        bool explanation;
        std::function<void(fw::Window &)> ask;
    } kinds[] = {
        {"message box", false, [&](fw::Window &) { fw::MsgBox(text, fw::MsgBoxOKCancel); }},
        {"window-modal box", false, [&](fw::Window &w) { fw::MsgBoxAsync(text, &w); }},
        {"notice", false, [&](fw::Window &w) { fw::Notice(text, &w); }},
        {"message dialog", true,
         [&](fw::Window &) {
             fw::MessageDialog d;
             d.Message = text;
             d.Explanation = text;
             d.ShowModal();
         }},
    };
    for (const auto &k : kinds) {
        SCOPED_TRACE(k.name);
        fw::Window w;
        w.Show();
        bool read_ = false;
        QTimer::singleShot(0, &w, [&] { // a modal box holds its caller until it is answered
            if (QMessageBox *box = upOver(w)) {
                read(box, k.explanation);
                read_ = true;
            }
        });
        k.ask(w);
        testsupport::PumpUntil([&] { return read_; }, 5000);
        EXPECT_TRUE(read_);
        w.Close();
    }
}

class NameDialog : public fw::Window {
public:
    NameDialog() : fw::Window(Frame::Modal) {
        SetTitle("New list");
        name = new fw::TextField(this, 10, 10, 150, 22);
        cancel = new fw::PushButton(this, 10, 40, 70, 22, "Cancel");
        okay = new fw::PushButton(this, 90, 40, 70, 22, "Okay");
        okay->SetDefault(true);
        cancel->SetCancel(true);
        okay->Action = [this] {
            result = name->Text();
            Close();
        };
        cancel->Action = [this] { Close(); };
    }
    fw::TextField *name;
    fw::PushButton *okay, *cancel;
    QString result = "none";
};

TEST(GuiDialogs, ShowModalReturnsWhenTheWindowCloses) {
    NameDialog d;
    fw::DialogScript::PushAction([](fw::Window &w) {
        auto &nd = static_cast<NameDialog &>(w);
        nd.name->SetText("CQWW");
        nd.okay->Push();
    });
    d.ShowModal();
    EXPECT_EQ(d.result, "CQWW");
    EXPECT_TRUE(d.IsClosed());
    EXPECT_EQ(fw::DialogScript::Last().kind, "Modal");
    EXPECT_EQ(fw::DialogScript::Last().title, "New list");
}

TEST(GuiDialogs, ShowModalByButtonCaptionAndCancel) {
    NameDialog a;
    a.name->SetText("X");
    fw::DialogScript::Push("Okay");
    a.ShowModal();
    EXPECT_EQ(a.result, "X");

    NameDialog b;
    fw::DialogScript::PushCancel();
    b.ShowModal();
    EXPECT_EQ(b.result, "none");
    EXPECT_TRUE(b.IsClosed());

    NameDialog c;
    EXPECT_NONFATAL_FAILURE(c.ShowModal(), "Unexpected Modal dialog");
    EXPECT_TRUE(c.IsClosed()); // never left hanging
}

} // namespace
