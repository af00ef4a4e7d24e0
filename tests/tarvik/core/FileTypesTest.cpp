// The file types as dialog filters.
#include "tarvik/core/FileTypes.h"

#include <gtest/gtest.h>

namespace FT = tarvik::FileTypes;

namespace {

// Both the fields and the positions are pinned: want[i] is compared with All()[i], so a type
// added, removed or moved needs the same change in this table.
TEST(FileTypes, SevenTypesInOrderWithTheirFields) {
    const struct {
        const char *name, *extensions;
    } want[] = {
        {"text", ""},
        {"Morvel/logs", "logs"},
        {"audio/mpeg3", ".mp3;.swa"},
        {"sound", ".mov;.mpeg;.mpg;.m1s;.m1a;.mp2;.mpm;.mpa;.m2a;.mp3;.swa"},
        {"mp3", ".mp3;.swa"},
        {"ADIF", ".adf;.adif;.adi"},
        {"cabrillo", ".cab;.cbr"},
    };
    // Asserted, not expected, because the loop reads All() by the length of want; a shorter list
    // would be read past its end.
    ASSERT_EQ(FT::All().size(), std::size(want));
    for (size_t i = 0; i < std::size(want); ++i) {
        const FT::FileType &t = FT::All()[i];
        EXPECT_EQ(t.name, want[i].name);
        EXPECT_EQ(t.extensions, want[i].extensions) << want[i].name;
    }
}

TEST(FileTypes, FiltersByExtension) {
    const struct {
        const char *name, *filter;
    } cases[] = {
        {"ADIF", "ADIF (*.adf *.adif *.adi)"},
        {"Morvel/logs", "Morvel/logs (*.logs)"}, // the one extension written without a dot
        {"text", "text (*)"},                    // no extension: every file
        {"cabrillo", "cabrillo (*.cab *.cbr)"},
    };
    for (const auto &c : cases) {
        const FT::FileType *t = FT::Find(c.name);
        // A miss has to end the test here, as the next line goes through the pointer.
        ASSERT_NE(t, nullptr) << c.name;
        EXPECT_EQ(t->Filter(), c.filter);
    }
    // Letter case does not count, and both spellings lead to the same object, since pointers are
    // compared.
    EXPECT_EQ(FT::Find("adif"), FT::Find("ADIF"));
    EXPECT_EQ(FT::Find("log database"), nullptr);
    // An unknown name leaves no empty part behind: only ADIF and the closing entry remain.
    EXPECT_EQ(FT::DialogFilter({"ADIF", "nothing"}), "ADIF (*.adf *.adif *.adi);;All files (*)");
}

} // namespace
