#pragma once
// The views of the recent-QSO list besides the newest page: the older pages, 150 QSOs at a
// time, and the QSOs of any date logged around one time of day, with their titles.

#include <QString>
#include <QTime>

#include <optional>

namespace tarvik::logging {

struct Page {
    int offset = 0; // QSOs skipped from the newest (WinMain.LogTop)
    QString title;
};

// "150 down": the next older page, while offset + 150 is below the next QSO's number.
std::optional<Page> PageDown(int offset, int nextNumber, bool allStations, const QString &station);
// "150 up": the next newer page (the newest page at offset 0).
Page PageUp(int offset, bool allStations, const QString &station);

// "Log at same time": half an hour before and after the reference, as "HH:MM", and the title.
struct TimeWindow {
    QString from, to;
    QString title;
};
TimeWindow SameTimeWindow(const QTime &reference);

} // namespace tarvik::logging
