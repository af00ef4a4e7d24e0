// The microKeyer II settings image's fields and its settings file.

#include "tarvik/rig/MicroKeyerSettings.h"
#include "common/plist/plist.h"
#include "framework/core/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace microHAM;
using Col = SettingsImage::Column;
using F = SettingsImage::Flag;

namespace {

// Each routing byte holds a two-bit code per row, at shifts 0, 2 and 4. The letters A to D have
// the codes 2, 1, 3 and 0, so "C" in row 1 is 3 << 2 = 0x0C, which joins the 0x02 of "A" to make
// 0x0E.
TEST(SettingsImage, RoutingCodesAndPttBits) {
    SettingsImage x;
    x.SetRouting(Col::CW, 0, 0); // "A" receive
    EXPECT_EQ(x.At(10), 0x02);
    x.SetRouting(Col::CW, 1, 2); // "C" first transmit
    EXPECT_EQ(x.At(10), 0x0E);
    // "D" has code 0, so this holds only if the old two bits are cleared before the new code goes
    // in.
    x.SetRouting(Col::CW, 0, 3); // "D" receive
    EXPECT_EQ(x.At(10), 0x0C);
    x.SetRouting(Col::Digi, 2, 1); // "B" second transmit
    EXPECT_EQ(x.At(0), 0x10);
    // 193 is 0xC1, with bits set outside the field written next. They must survive: code 3 at
    // shift 2 adds 12, which makes 205.
    x.Set(0, 193);
    x.SetRouting(Col::Digi, 1, 2);
    EXPECT_EQ(x.At(0), 205);
    x.SetPtt(Col::Voice, 1, true);
    EXPECT_EQ(x.At(11), 0x80);
    x.SetPtt(Col::Voice, 1, false);
    EXPECT_EQ(x.At(11), 0x00);
    // An index past "D" yields 0, the same code as "D", rather than an error. The second argument
    // is the shift.
    EXPECT_EQ(SettingsImage::convert(7, 2), 0);
    EXPECT_EQ(SettingsImage::convert(2, 4), 0x30);
}

TEST(SettingsImage, FlagsBytesAndEvents) {
    struct Case {
        F flag;
        int element, mask;
    } cases[] = {{F::DelaySerialPtt, 1, 0x01},  {F::LnaPtt, 1, 0x40},       {F::FskReverse, 1, 0x80},
                 {F::PaPtt, 2, 0x01},           {F::NoDelayOnLna, 6, 0x08}, {F::Qsk, 6, 0x80},
                 {F::MicSelAuto, 28, 0x01},     {F::MicSelFront, 28, 0x02}, {F::UseAutoPtt, 28, 0x04},
                 {F::EnableSleepMode, 28, 0x10}};
    for (const Case &c : cases) {
        SettingsImage x;
        // Other bits are set beforehand, so a flag that overwrote its whole byte would be caught.
        // The flag's own bit is masked out because 0x22 already contains the 0x02 of MicSelFront.
        x.Set(c.element, 0x22 & ~c.mask);
        x.SetFlag(c.flag, true);
        EXPECT_EQ(x.At(c.element), (0x22 & ~c.mask) | c.mask) << c.element;
        EXPECT_TRUE(x.IsSet(c.flag));
        x.SetFlag(c.flag, false);
        EXPECT_EQ(x.At(c.element), 0x22 & ~c.mask) << c.element;
    }
    SettingsImage x;
    // Sliders are stored reversed, as 25 minus the position: 10 becomes 15 and 0 becomes 25. Their
    // bytes are not adjacent, since sliders 0, 1 and 2 go to elements 26, 12 and 27.
    x.SetAudioSlider(0, 10);
    x.SetAudioSlider(1, 0);
    x.SetAudioSlider(2, 25);
    EXPECT_EQ(x.At(26), 15);
    EXPECT_EQ(x.At(12), 25);
    EXPECT_EQ(x.At(27), 0);
    // Too large a value stops at 255; plain truncation would leave 300 - 256 = 44.
    x.SetByte(SettingsImage::Byte::EventTime, 300);
    EXPECT_EQ(x.At(25), 255) << "a byte stays a byte";

    std::array<bool, 22> upper{}, lower{};
    lower.fill(true);
    // The 22 events fill two groups, lowest bit first: 8 + 8 + 6 bits, hence 0xFF, 0xFF, 0x3F. An
    // event on the lower line sets its bit in both groups, at 17 and at 21; one on the upper line
    // sets it in the first group alone.
    x.SetEvents(upper, lower);
    const int want[] = {0xFF, 0xFF, 0x3F, 0, 0xFF, 0xFF, 0x3F, 0};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(x.At(17 + i), want[i]) << 17 + i;
    upper = {};
    lower = {};
    upper[6] = true;
    // A second call must also clear what the first one set.
    x.SetEvents(upper, lower);
    EXPECT_EQ(x.At(17), 0x40);
    EXPECT_EQ(x.At(21), 0);
}

TEST(SettingsFile, WritesEveryKeyAndReadsItBack) {
    QTemporaryDir dir;
    const QString path = dir.filePath("microKeyerTwo.plist");
    SettingsImage image;
    image.Set(3, 12);
    image.Set(55, 0);
    KeyerControls c;
    c.routing[4][1] = true;
    c.qsk = true;
    c.pttDelay = 12;
    c.audio = {0, 10, 25};
    c.welcomeUpper = "DL1ABC";
    c.eventLower[9] = true;
    // A true result means failure, so success is checked with ASSERT_FALSE here and below.
    ASSERT_FALSE(WriteSettingsFile(path, image, c));

    plist doc(path);
    ASSERT_FALSE(doc.error);
    // The exact count makes this test fail when a key is added to or dropped from the file format.
    EXPECT_EQ(doc.root->count(), 163);
    EXPECT_EQ(doc.root->GetType("X_3"), "integer");
    EXPECT_EQ(doc.root->GetType("WelocomeUpper"), "string");
    EXPECT_EQ(doc.root->GetType("Digi2_1"), "boolean");
    const KeyerControls back = ReadControls(*doc.root);
    EXPECT_TRUE(back.routing[4][1]);
    EXPECT_FALSE(back.routing[4][0]);
    EXPECT_TRUE(back.qsk);
    EXPECT_EQ(back.pttDelay, 12);
    EXPECT_EQ(back.audio, (std::array<int, 3>{0, 10, 25}));
    EXPECT_EQ(back.welcomeUpper, "DL1ABC");
    EXPECT_TRUE(back.eventLower[9]);
    EXPECT_FALSE(back.eventUpper[9]);
    const ImageRead read = ReadImage(path);
    EXPECT_TRUE(read.usable);
    EXPECT_EQ(read.image, image);

    // Keys the file holds besides stay.
    plist extra(path);
    // This key belongs to neither the image nor the controls, so it survives only if the writer
    // updates the existing document instead of starting a new one.
    extra.root->SetString("Note", "kept");
    extra.Save();
    ASSERT_FALSE(WriteSettingsFile(path, image, c));
    plist again(path);
    EXPECT_EQ(again.root->GetString("Note", ""), "kept");
}

TEST(SettingsFile, DefaultsAndFilesThatAreNotSettings) {
    QTemporaryDir dir;
    plist empty(dir.filePath("none.plist"));
    // A document without a file still has a root to read; each key is missing, so the defaults
    // show.
    const KeyerControls d = ReadControls(*empty.root);
    EXPECT_TRUE(d.digiPtt1);
    EXPECT_TRUE(d.voicePtt0);
    EXPECT_EQ(d.contrast, 12);
    EXPECT_EQ(d.eventTime, 100);
    EXPECT_EQ(d.upperLine, 1);
    EXPECT_LE(d.welcomeUpper.size(), 16);
    EXPECT_LE(d.welcomeLower.size(), 16);

    EXPECT_TRUE(ReadImage(dir.filePath("missing.plist")).usable) << "no file: all 0, nothing to report";
    const QString damaged = dir.filePath("damaged.plist");
    QFile f(damaged);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a property list at all");
    f.close();
    EXPECT_FALSE(ReadImage(damaged).usable);
    // A damaged file is not overwritten by a save either.
    EXPECT_TRUE(WriteSettingsFile(damaged, SettingsImage(), KeyerControls()));
    QFile g(damaged);
    ASSERT_TRUE(g.open(QIODevice::ReadOnly));
    EXPECT_EQ(g.readAll(), "not a property list at all");

    const QString foreign = dir.filePath("foreign.plist");
    {
        plist doc(foreign);
        doc.root->SetString("MyCall", "DL1ABC");
        doc.Save();
    }
    EXPECT_FALSE(ReadImage(foreign).usable);
    {
        plist doc(foreign);
        // One X_ key does not make this a settings file, and 900 does not fit a byte element,
        // whose highest value is 255.
        doc.root->SetInteger("X_2", 900);
        doc.Save();
    }
    EXPECT_FALSE(ReadImage(foreign).usable);
}

} // namespace
