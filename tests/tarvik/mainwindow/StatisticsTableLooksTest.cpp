// The main window's statistics table ends inside the window at the display scale the test runs
// at (tests/CMakeLists.txt runs it at 1.25, 1.5, 1.75 and 2 too): its columns end within the
// list and the list within the window's client area, and on every row the table's right border
// is drawn between its last column and the window's edge, as its left border is.
#include "EntryWindowSupport.h"
#include "tests/common/FrameColour.h"

#include <QHeaderView>
#include <QImage>

namespace {

using wintest::EntryWindow;

class StatisticsTableLooks : public EntryWindow {};

TEST_F(StatisticsTableLooks, EndsInsideTheWindowAtTheDisplayScale) {
    OpenLog(6); // WPX
    Log("DL1ABC");
    Log("OK1AB", "40m");
    // The column widths the contests' layouts give the table: even shares, and the VHF
    // contest's wider second column.
    for (const char *widths : {"", "1*,1.5*,1*,1*,1*,1*"}) {
        SCOPED_TRACE(widths);
        w->ListStatistc->SetColumnWidths(QString::fromLatin1(widths));
        w->Show();
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        fw::ListBox *table = w->ListStatistc;
        ASSERT_TRUE(table->isVisible());

        // Where the columns end, in the window's coordinates.
        QHeaderView *heading = table->header();
        int columnsEnd = 0;
        for (int col = 0; col < heading->count(); ++col)
            if (!heading->isSectionHidden(col))
                columnsEnd =
                    std::max(columnsEnd, heading->sectionViewportPosition(col) + heading->sectionSize(col));
        const QWidget *viewport = table->viewport();
        EXPECT_LE(columnsEnd, viewport->width()) << "the columns end within the list";
        EXPECT_LE(viewport->mapTo(w, QPoint(columnsEnd, 0)).x(),
                  table->mapTo(w, QPoint(table->width(), 0)).x());
        EXPECT_LE(table->mapTo(w, QPoint(table->width(), 0)).x(), w->width()) << "the list within the window";

        // As the screen shows it: on each row, coming in from the window's edge, the first
        // pixel that is not the window's background is the table's border.
        const QImage shot = w->grab().toImage();
        const qreal ratio = shot.devicePixelRatio();
        const QColor border = testsupport::FrameColour(*table);
        for (int row = 0; row < table->ListCount(); ++row) {
            const QRect cell = table->visualRect(table->model()->index(row, 0));
            const int y = int(viewport->mapTo(w, cell.center()).y() * ratio);
            const QColor background = shot.pixelColor(shot.width() - 1, y);
            int x = shot.width() - 1;
            while (x > 0 && shot.pixelColor(x, y) == background)
                --x;
            EXPECT_EQ(shot.pixelColor(x, y).name(), border.name())
                << "row " << row << " (" << table->Cell(row, 0).toStdString() << ") at pixel " << x
                << " of a window " << shot.width() << " pixels wide, ratio " << ratio;
        }
    }
}

} // namespace
