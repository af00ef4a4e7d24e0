// The direction table: places from the country table and its sub-areas, headings and
// distances, sun and length columns, the gray-line test and the column order.
#include "tests/tarvik/geo/GeoTestSupport.h"

#include "tarvik/geo/DirectionTable.h"
#include "tarvik/geo/Places.h"
#include "tarvik/geo/StationView.h"
#include "tarvik/geo/SunTexts.h"

#include "common/country/Calculations.h"

using namespace tarvik::geo;

namespace {

// Each test gets the fixture's small country table, filled before it and cleared after it. Row and
// place indexes below follow the order in which the fixture inserts its entities, with the "##"
// entry left out.
class DirectionTableTest : public geotest::CountryFixture {};

// Seven entities lose the "##" one, and VK gives way to its three named areas, which makes eight
// places. Area rows for single calls or prefixes, such as "=K1ZZ" and "DL0*", do not count as
// areas, so DL and W remain whole.
TEST_F(DirectionTableTest, PlacesReplaceEntitiesBySubAreasAndSkipDeleted) {
    const std::optional<AreaIndex> areas = ReadAreas(CountryDatabasePath());
    // Stops the test here, because the optional is dereferenced in the next step.
    ASSERT_TRUE(areas);
    const std::vector<Place> places = PlacesOf(DXCC::DXEntry, DXCC::dxcount, &*areas);
    QStringList names;
    for (const Place &p : places)
        names << p.dxcc + "/" + p.name;
    EXPECT_EQ(names, QStringList({"DL/Fed. Rep. of Germany", "W/United States", "VK/New South Wales",
                                  "VK/Western Australia", "VK/Queensland", "JW/Svalbard",
                                  "ZL7/Chatham Islands", "HC/Ecuador"}));
    EXPECT_EQ(places[0].zone, "14");
    // Index 3 is Western Australia, which must bring its own zone 29 and locator instead of
    // Australia's 30 and QF56OD.
    EXPECT_EQ(places[3].zone, "29");
    EXPECT_EQ(places[3].locator, "OF78VB");

    // A country file that cannot be read: every entity stands for itself.
    EXPECT_FALSE(ReadAreas(dir.filePath("missing.rsd")));
    const std::vector<Place> plain = PlacesOf(DXCC::DXEntry, DXCC::dxcount, nullptr);
    ASSERT_EQ(plain.size(), 6u);
    EXPECT_EQ(plain[2].name, "Australia");
    // An empty table lists nothing.
    EXPECT_TRUE(PlacesOf({Country{}}, 0, nullptr).empty());
}

TEST_F(DirectionTableTest, RowsCarryHeadingDistanceAndSunTimes) {
    // Without areas VK stays one place, so row 1 is W, row 3 Svalbard and row 5 Ecuador.
    const std::vector<Place> places = PlacesOf(DXCC::DXEntry, DXCC::dxcount, nullptr);
    const int day = QDate(2024, 6, 21).dayOfYear();
    const std::vector<QStringList> rows = DirectionTable(places, "JO51AA", day, -6);
    ASSERT_EQ(rows.size(), places.size());
    for (const QStringList &r : rows)
        ASSERT_EQ(r.size(), kDirectionColumns);
    const QStringList &w = rows[1];
    EXPECT_EQ(w[kColDxcc], "W");
    EXPECT_EQ(w[kColDeg], QString::number(Calculations::CalcHeading("JO51AA", "FN20PS")));
    EXPECT_EQ(w[kColDist], QString::number(Calculations::CalcDist("JO51AA", "FN20PS")));
    // Rise and set are taken at kHorizon, dawn at the twilight altitude passed to DirectionTable;
    // mixing them up would make the twilight length zero.
    EXPECT_EQ(w[kColRise], Calculations::CalcSunRise("FN20PS", day, kHorizon));
    EXPECT_EQ(w[kColSet], "0033z"); // past midnight UTC
    EXPECT_EQ(w[kColDawn], Calculations::CalcSunRise("FN20PS", day, -6));
    EXPECT_EQ(w[kColLocator], "FN20PS");
    // The set is earlier on the clock than the rise here, so the subtraction has to wrap at
    // midnight: a rise at 0930z and a set at 0033z would give 15:03.
    EXPECT_EQ(w[kColDaylight], Calculations::SubTimes(w[kColSet], w[kColRise]));
    EXPECT_EQ(w[kColTwilight], Calculations::SubTimes(w[kColRise], w[kColDawn]));

    // Svalbard in polar day; Ecuador without a locator has no sun times and no lengths.
    const QStringList &jw = rows[3];
    EXPECT_EQ(jw[kColRise], "++++");
    EXPECT_EQ(jw[kColSet], "++++");
    EXPECT_EQ(jw[kColDaylight], "24:00");
    // In polar day the sun does not sink to -6 degrees either, so there is no dawn to measure from
    // and the twilight cell repeats the sign.
    EXPECT_EQ(jw[kColTwilight], "++++");
    const QStringList &hc = rows[5];
    EXPECT_EQ(hc[kColDeg], "0");
    EXPECT_EQ(hc[kColDist], "0");
    EXPECT_EQ(hc[kColRise], "");
    // An unknown length reads "----", which keeps it apart from the "0:00" of polar night.
    EXPECT_EQ(hc[kColDaylight], "----");
    EXPECT_EQ(hc[kColTwilight], "----");

    // Polar night: Svalbard in December, with a dawn only for a deep twilight altitude.
    const int winter = QDate(2024, 12, 21).dayOfYear();
    const QStringList night = DirectionRow(places[3], "JO51AA", winter, -6);
    EXPECT_EQ(night[kColRise], "----");
    EXPECT_EQ(night[kColDawn], "----");
    QStringList deep = DirectionRow(places[3], "JO51AA", winter, -18);
    // FillLengths needs the same day and altitude the row was made with, since a dawn without a
    // sunrise is measured up to a sunset computed from them.
    FillLengths(deep, winter, -18);
    EXPECT_EQ(deep[kColRise], "----");
    EXPECT_TRUE(IsClockText(deep[kColDawn]));
    EXPECT_EQ(deep[kColDaylight], "0:00");
    EXPECT_EQ(deep[kColTwilight],
              Calculations::SubTimes(Calculations::CalcSunSet("JQ78TF", winter, -18), deep[kColDawn]));

    // A viewpoint that is not six characters long measures nothing.
    EXPECT_EQ(DirectionRow(places[0], "JO51", day, -6)[kColDist], "0");
}

TEST(DirectionLengths, DaylightAndTwilightTexts) {
    // Spans run forward from rise to set, over midnight if needed: 2230z to 0915z is 1:30 plus
    // 9:15, so 10:45. Equal times could mean no day or a full one and give "----".
    const struct {
        const char *rise, *set, *daylight;
    } days[] = {{"0612z", "1845z", "12:33"}, {"2230z", "0915z", "10:45"},
                {"0612z", "0612z", "----"},  {"1200z", "1205z", "0:05"},
                {"1602z", "0102z", "9:00"},  {"----", "----", "0:00"},
                {"++++", "++++", "24:00"},   {"", "", "----"}};
    for (const auto &c : days)
        EXPECT_EQ(DaylightText(c.rise, c.set), c.daylight) << c.rise << " " << c.set;

    // Where it never gets darker than the twilight altitude, twilight fills the whole night: rise
    // 0300z and set 2100z leave 24:00 less 18:00, so 6:00. With no sunrise as well it is 24:00. A
    // clock time for dawn beside a sun that never sets fits no case and gives "----".
    const struct {
        const char *dawn, *rise, *set, *twilight;
    } twilights[] = {{"0540z", "0612z", "1845z", "0:32"}, {"2350z", "0010z", "1800z", "0:20"},
                     {"0001z", "0101z", "1800z", "1:00"}, {"----", "0612z", "1845z", "0:00"},
                     {"++++", "++++", "++++", "++++"},    {"++++", "0300z", "2100z", "6:00"},
                     {"++++", "----", "----", "24:00"},   {"0540z", "++++", "++++", "----"}};
    for (const auto &c : twilights)
        EXPECT_EQ(TwilightText(c.dawn, c.rise, c.set, "JO51AA", 100, -6), c.twilight)
            << c.dawn << " " << c.rise;
    // A dawn without sunrise lasts up to the set through the twilight altitude.
    const int winter = QDate(2024, 12, 21).dayOfYear();
    const QString dawn = Calculations::CalcSunRise("JQ78TF", winter, -18);
    const QString end = Calculations::CalcSunSet("JQ78TF", winter, -18);
    EXPECT_EQ(TwilightText(dawn, "----", "----", "JQ78TF", winter, -18), Calculations::SubTimes(end, dawn));
}

QStringList Row(const char *rise, const char *set, const char *twilight, const char *dawn = "0000z",
                const char *locator = "JO51AA") {
    // Creates all cells as empty strings first, so the assignments by column index below stay
    // within the list.
    QStringList r(kDirectionColumns);
    r[kColRise] = rise;
    r[kColSet] = set;
    r[kColTwilight] = twilight;
    r[kColDawn] = dawn;
    r[kColLocator] = locator;
    return r;
}

// Minute of the day, the form in which InGrayLine takes the moment: 5:38 is 338.
int At(int h, int m) {
    return h * 60 + m;
}

// With 35 minutes of twilight the morning window runs from 5:37 to the rise at 6:12 and the
// evening one from the set at 18:34 to 19:09. None of these four minutes belongs to it, so 5:38
// and 19:08 are the outermost hits.
TEST(DirectionGrayLine, MorningAndEveningWindowsExcludeTheirEnds) {
    const QStringList r = Row("0612z", "1834z", "0:35");
    const struct {
        int minute;
        bool in;
    } cases[] = {{At(5, 38), true},  {At(6, 11), true},   {At(5, 37), false},
                 {At(6, 12), false}, {At(18, 34), false}, {At(18, 35), true},
                 {At(19, 8), true},  {At(19, 9), false},  {At(12, 0), false}};
    for (const auto &c : cases)
        EXPECT_EQ(InGrayLine(r, c.minute, 100, -6), c.in) << c.minute;

    // Windows are cut at the chosen day's midnight.
    const QStringList early = Row("0010z", "1200z", "0:40");
    // The window would begin at 23:30 the day before. Minute 0 is therefore inside it and not an
    // excluded end, while 23:45 of the chosen day lies outside.
    EXPECT_TRUE(InGrayLine(early, At(0, 0), 100, -6));
    EXPECT_TRUE(InGrayLine(early, At(0, 9), 100, -6));
    EXPECT_FALSE(InGrayLine(early, At(23, 45), 100, -6));
    const QStringList late = Row("0600z", "2350z", "0:30");
    EXPECT_TRUE(InGrayLine(late, At(23, 51), 100, -6));
    // The evening window would reach 0:20 of the next day, but 0:05 of the chosen day is not part
    // of it.
    EXPECT_FALSE(InGrayLine(late, At(0, 5), 100, -6));

    // Lengths that are no length, and the all-day twilight.
    for (const char *t : {"0:00", "++++", "----", ""})
        EXPECT_FALSE(InGrayLine(Row("0612z", "1834z", t), At(6, 0), 100, -6)) << t;
    EXPECT_TRUE(InGrayLine(Row("----", "----", "24:00"), At(3, 0), 100, -6));
}

TEST(DirectionGrayLine, NoSunriseUsesTheTwilightPeriod) {
    // Svalbard at the winter solstice with astronomical twilight.
    const int winter = QDate(2024, 12, 21).dayOfYear();
    const QString dawn = Calculations::CalcSunRise("JQ78TF", winter, -18);
    const QString end = Calculations::CalcSunSet("JQ78TF", winter, -18);
    ASSERT_TRUE(IsClockText(dawn) && IsClockText(end));
    // The "3:00" says that there is a twilight but does not set its end, which comes from the
    // sunset at -18 for the row's locator and day. The temporary byte array behind the dawn
    // pointer lives until Row has copied the text.
    const QStringList r = Row("----", "----", "3:00", dawn.toLatin1().constData(), "JQ78TF");
    EXPECT_FALSE(InGrayLine(r, ClockMinutes(dawn), winter, -18));
    EXPECT_TRUE(InGrayLine(r, ClockMinutes(dawn) + 1, winter, -18));
    EXPECT_TRUE(InGrayLine(r, ClockMinutes(end) - 1, winter, -18));
    EXPECT_FALSE(InGrayLine(r, ClockMinutes(end), winter, -18));
}

TEST(DirectionOrder, NumericColumnsAndAStrictWeakOrder) {
    // Compared as numbers; as text "14" would come before "3".
    EXPECT_EQ(CompareDirectionCells(kColCq, "3", "14"), -1);
    EXPECT_EQ(CompareDirectionCells(kColCq, "14", "5"), 1);
    EXPECT_EQ(CompareDirectionCells(kColDist, "900", "900"), 0);
    EXPECT_EQ(CompareDirectionCells(kColTwilight, "0:45", "1:05"), -1);
    EXPECT_EQ(CompareDirectionCells(kColTwilight, "24:00", "1:05"), 1);
    // A sign that is no clock time ranks equal to midnight.
    EXPECT_EQ(CompareDirectionCells(kColRise, "----", "0000z"), 0);
    // Columns without a numeric order return no result, so a caller has to test the optional
    // before dereferencing it.
    EXPECT_FALSE(CompareDirectionCells(kColDxcc, "DL", "W"));
    EXPECT_FALSE(CompareDirectionCells(kColLocator, "A", "B"));

    // Irreflexive and asymmetric on a column full of ties: std::sort may take it.
    const QStringList cells{"0612z", "----", "++++", "0612z", "0000z", "2359z", "", "0612z"};
    for (int col : {kColRise, kColTwilight, kColCq}) {
        for (const QString &a : cells) {
            EXPECT_EQ(*CompareDirectionCells(col, a, a), 0);
            // Swapping the two cells must flip the sign, also for texts that do not suit the
            // column, such as "----" in the zone column.
            for (const QString &b : cells)
                EXPECT_EQ(*CompareDirectionCells(col, a, b), -*CompareDirectionCells(col, b, a));
        }
    }
}

TEST(DirectionDates, ChosenDayCarriesAndTitle) {
    // Month and day are counted from 0, so 3 and 14 mean 15 April. Days past the end of the month
    // run on: 1 and 29 mean 30 February, which becomes 2 March in 2023 and 1 March in the leap
    // year 2024.
    EXPECT_EQ(ChosenDate(2023, 3, 14), QDate(2023, 4, 15));
    EXPECT_EQ(ChosenDate(2023, 3, 30), QDate(2023, 5, 1));
    EXPECT_EQ(ChosenDate(2023, 1, 29), QDate(2023, 3, 2));
    EXPECT_EQ(ChosenDate(2024, 1, 29), QDate(2024, 3, 1));
    EXPECT_EQ(ChosenDate(2024, 1, 28), QDate(2024, 2, 29));
    EXPECT_EQ(DirectionTitle("DL1ABC", "JO51AA"), "Directions and distances seen from DL1ABC (JO51AA)");
    EXPECT_EQ(DirectionTitle("", "LL55AA"), "Directions and distances seen from  (LL55AA)");
}

} // namespace
