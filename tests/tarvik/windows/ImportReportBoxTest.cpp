// The import's report in the real message box, as the operator gets it: however many records
// were refused, the box and its OK button stay on the screen, with the details shown too, and
// the details hold every refused record, scrollable.
#include "tarvik/windows/WinImport.h"
#include "tests/common/TestSupport.h"

#include "framework/gui/Dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QTextEdit>
#include <QTimer>

#include <gtest/gtest.h>

namespace importreportbox {

// What the box looked like, before and after its details were opened.
struct Seen {
    bool shown = false;
    QRect screen, closed, open, ok;
    int detailLines = 0;
    bool scrolls = false;
};

// Shows the report of `outcome` in the real box and looks at it; the box is answered with OK.
Seen Look(const tarvik::logio::ImportOutcome &outcome) {
    Seen seen;
    fw::DialogScript::SetScripted(false);
    QTimer look;
    look.setInterval(20);
    QObject::connect(&look, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        look.stop();
        seen.shown = true;
        seen.screen = box->screen()->availableGeometry();
        seen.closed = box->frameGeometry();
        QAbstractButton *ok = nullptr;
        for (QAbstractButton *b : box->buttons()) {
            if (box->buttonRole(b) == QMessageBox::ActionRole)
                b->click(); // "Show Details..."
            else
                ok = b;
        }
        QApplication::processEvents();
        seen.open = box->frameGeometry();
        if (ok)
            seen.ok = QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size());
        if (auto *details = box->findChild<QTextEdit *>()) {
            seen.detailLines = details->document()->blockCount();
            seen.scrolls = details->verticalScrollBar()->maximum() > 0;
        }
        if (ok)
            ok->click();
        else
            box->reject();
    });
    look.start();
    // Whatever happens, the box does not stay open.
    QTimer::singleShot(30000, [] {
        if (QWidget *w = QApplication::activeModalWidget())
            w->close();
    });
    tarvik::ShowImportReport(outcome, QStringLiteral("Sent to the LAN partners."));
    fw::DialogScript::SetScripted(true);
    return seen;
}

} // namespace importreportbox

using namespace importreportbox;

TEST(ImportReportBox, TheBoxFitsTheScreenWithEveryRefusedRecordInItsDetails) {
    const struct {
        const char *what;
        int records;
        int every; // every this many records is refused
    } cases[] = {
        {"1 % of 100000 refused", 100000, 100},
        {"50000 refused", 50000, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        tarvik::logio::ImportOutcome o;
        o.records = c.records;
        const char *reasons[] = {"no mode", "no valid date", "unknown mode XYZZY", "no band of the log"};
        for (int i = 1; i <= c.records; ++i)
            if (i % c.every == 0 || c.every == 1) {
                ++o.refused;
                o.AddRecordProblem(QString::fromLatin1(reasons[(i / c.every) % 4]), i);
            }
        o.stored = o.records - o.refused;
        o.NameRecords();
        const Seen seen = Look(o);
        ASSERT_TRUE(seen.shown);
        EXPECT_TRUE(seen.screen.contains(seen.closed)) << seen.closed.width() << "x" << seen.closed.height();
        EXPECT_TRUE(seen.screen.contains(seen.open)) << seen.open.width() << "x" << seen.open.height();
        EXPECT_TRUE(seen.screen.contains(seen.ok));
        EXPECT_EQ(seen.detailLines, o.refused);
        EXPECT_TRUE(seen.scrolls);
    }
}
