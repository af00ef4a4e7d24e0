#pragma once
// The gray-line slot planner: for a home point and every place, the times of one day in which
// both lie in their morning or evening gray line together (one slot beside the home sunrise,
// one beside the home sunset), filtered by a minimum distance; and which slots hold a time.

#include "tarvik/geo/GrayLine.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace tarvik::geo {

// A place of the slot planner's sun table: the sun row with heading and distance from home.
struct SlotPlace {
    SunRow sun;
    QString heading, distance; // whole numbers as text ("0" without two valid locators)
};

std::vector<SlotPlace> SlotTable(const std::vector<Place> &places, const QString &home, int dayOfYear,
                                 int twilight);
// Heading and distance from a new home point.
void RemeasureFrom(std::vector<SlotPlace> &rows, const QString &home);
// Every sun column for another day (and altitude), or only the twilight columns.
void RecomputeSun(std::vector<SlotPlace> &rows, int dayOfYear, int twilight);
void RecomputeSlotTwilight(std::vector<SlotPlace> &rows, int dayOfYear, int twilight);

// The items of the distance filter after "Show all", by distance unit (0 km, 1 statute miles,
// 2 nautical miles); none for another unit.
QStringList DistanceFilterItems(int distancesIn);
// The threshold an item stands for (index 0, "Show all": 0).
int DistanceThreshold(int index, const QString &item);

// One line of the slot list: code, name, heading, distance, morning and evening slot
// ("HHMMz-HHMMz" or empty).
struct SlotLine {
    QString dxcc, name, heading, distance, morning, evening;
};

struct SlotResult {
    bool homeHasSunrise = true; // false: the home point has no sunrise that day; no lines
    QString sunriseLabel;       // "SR: 0800z (0730z-0800z)"
    QString sunsetLabel;        // "SS: 1800z (1800z-1830z)"
    std::vector<SlotLine> lines;
};

SlotResult ComputeSlots(const QString &home, const std::vector<SlotPlace> &rows, int dayOfYear, int twilight,
                        int threshold);

// Whether "HHMMz" lies in a slot "HHMMz-HHMMz", both ends included (a slot past 0000z holds
// no time).
bool SlotHolds(const QString &slot, const QString &now);

} // namespace tarvik::geo
