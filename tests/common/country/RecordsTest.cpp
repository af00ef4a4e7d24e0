// The shared records: empty when made, shared by reference.

#include "common/country/Records.h"
#include "common/country/DXCC.h"

#include <gtest/gtest.h>

namespace {

TEST(CountryRecords, NewRecordsAreEmpty) {
    // Plain numbers in a local object have no defined value unless the record itself sets them,
    // which is what the sum of 0 below relies on.
    const QSO q;
    EXPECT_TRUE(q.doubble.isEmpty() && q.m1.isEmpty() && q.m2.isEmpty() && q.QRGRX.isEmpty() &&
                q.QRGTX.isEmpty());
    EXPECT_EQ(q.id + q.cq + q.ITU + q.points + q.rstRX + q.rstTX, 0);
    const DxSpot s;
    // Black is a valid colour and differs from a default QColor, which is invalid.
    EXPECT_EQ(s.spotcolor, QColor(0, 0, 0));
    EXPECT_EQ(s.qrg, 0);
}

TEST(CountryRecords, SharedSpotIsOneObject) {
    DxSpotRef a = std::make_shared<DxSpot>();
    DxSpotRef b = a;
    // Copying the reference copies no spot, so a write through b shows in a.
    b->x = 12;
    b->y = 34;
    EXPECT_EQ(a->x, 12);
    EXPECT_EQ(a->y, 34);
}

TEST(CountryRecords, UnknownCountry) {
    const Country u = DXCC::UnknownCountry();
    EXPECT_EQ(u.DXCC, "??");
    EXPECT_EQ(u.Cnt, "??");
    EXPECT_EQ(u.Cntry, "Unknown DXCC");
    EXPECT_EQ(u.Zone + u.ITU + u.ADIF, 0);
    EXPECT_TRUE(u.Locator.isEmpty());
}

} // namespace
