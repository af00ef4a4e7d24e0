/*
 * Edits the keyer's 56-byte image and moves it, with the window's control states, to and from a
 * plist file. The image methods change single bits, two-bit fields or whole bytes in place.
 * ReadImage and ReadControls read the two halves of the file separately, while WriteSettingsFile
 * saves both together. Nothing here derives the image from the controls, so the caller fills both
 * from the same choices before saving. A bad image byte rejects the whole image, whereas a control
 * number out of range is clamped.
 */
#include "tarvik/rig/MicroKeyerSettings.h"

#include "common/plist/plist.h"
#include "framework/core/Paths.h"

#include <QFileInfo>

namespace microHAM {

namespace {

struct FlagBit {
    int element;
    quint8 mask;
};
// Bytes 1, 6 and 28 each hold several flags, so a mask must cover its own bit alone. FskReverse
// lies in byte 1, the byte Driver::SetRevers writes back.
FlagBit BitOf(SettingsImage::Flag f) {
    using F = SettingsImage::Flag;
    switch (f) {
    case F::DelaySerialPtt:
        return {1, 0x01};
    case F::LnaPtt:
        return {1, 0x40};
    case F::FskReverse:
        return {1, 0x80};
    case F::PaPtt:
        return {2, 0x01};
    case F::NoDelayOnLna:
        return {6, 0x08};
    case F::Qsk:
        return {6, 0x80};
    case F::MicSelAuto:
        return {28, 0x01};
    case F::MicSelFront:
        return {28, 0x02};
    case F::UseAutoPtt:
        return {28, 0x04};
    case F::EnableSleepMode:
        return {28, 0x10};
    }
    // For a value outside the enum, mask 0 makes SetFlag leave byte 0 unchanged and IsSet answer
    // false.
    return {0, 0};
}

// Numbers are not padded: "X_" and 7 give "X_7". Reader and writer both build their numbered keys
// here, so they stay matched.
QString Key(const char *prefix, int n) {
    return QLatin1String(prefix) + QString::number(n);
}

} // namespace

// The position is the index g of KeyerControls::routing. Reordering the names would load saved
// options into the wrong groups.
const char *const KeyerControls::kGroupKeys[9] = {"CW1_",   "CW2_",    "CW3_",    "Digi1_", "Digi2_",
                                                  "Digi3_", "Voice1_", "Voice2_", "Voice3_"};

void SettingsImage::Set(int i, int value) {
    // An index outside the image is ignored. Clamping comes before the cast, so 300 is stored as
    // 255 instead of wrapping to 44.
    if (i >= 0 && i < kSize)
        bytes_[i] = static_cast<quint8>(qBound(0, value, 255));
}

QByteArray SettingsImage::Bytes() const {
    // The size is passed because zero is an ordinary setting value and must not end the copy.
    return QByteArray(reinterpret_cast<const char *>(bytes_.data()), kSize);
}

SettingsImage SettingsImage::FromBytes(const QByteArray &bytes) {
    SettingsImage out;
    // Short input leaves the remaining bytes 0, and anything past 56 bytes is ignored.
    for (int i = 0; i < kSize && i < bytes.size(); ++i)
        out.bytes_[i] = static_cast<quint8>(bytes.at(i));
    return out;
}

int SettingsImage::convert(int index, int shift) {
    static constexpr int kCodes[4] = {2, 1, 3, 0};
    // Option 2 has code 3, so with a shift of 4 the result is 48. An index outside 0 to 3 gives
    // the same code as option 3.
    const int code = (index >= 0 && index < 4) ? kCodes[index] : 0;
    return (code << shift) & 0xFF;
}

void SettingsImage::SetRouting(Column c, int group, int option) {
    // A group of 3 would reach bits 6 and 7, which hold the column's PTT settings.
    if (group < 0 || group > 2)
        return;
    const int e = static_cast<int>(c);
    const int shift = 2 * group;
    const int field = 3 << shift;
    // Both bits of the field are set first, then the AND keeps those of the code and everything
    // outside the field. Group 1, option 0 on 0x41: the OR gives 0x4D, the mask is 0x08 | 0xF3 =
    // 0xFB, and the result 0x49 has code 2 in bits 2-3 with the other bits as before.
    int v = bytes_[e] | field;
    v &= convert(option, shift) | (0xFF - field);
    bytes_[e] = static_cast<quint8>(v);
}

// Returns the stored code, not the option: option 0 reads back as 2. The group is not checked here
// and must be 0 to 2.
int SettingsImage::RoutingCode(Column c, int group) const {
    return (bytes_[static_cast<int>(c)] >> (2 * group)) & 3;
}

void SettingsImage::SetPtt(Column c, int which, bool on) {
    // Any value of which other than 0 selects bit 7. The routing codes in the same byte are
    // preserved.
    const quint8 mask = which == 0 ? 0x40 : 0x80;
    quint8 &b = bytes_[static_cast<int>(c)];
    b = on ? static_cast<quint8>(b | mask) : static_cast<quint8>(b & ~mask);
}

bool SettingsImage::Ptt(Column c, int which) const {
    return (bytes_[static_cast<int>(c)] & (which == 0 ? 0x40 : 0x80)) != 0;
}

void SettingsImage::SetFlag(Flag f, bool on) {
    const FlagBit fb = BitOf(f);
    quint8 &b = bytes_[fb.element];
    b = on ? static_cast<quint8>(b | fb.mask) : static_cast<quint8>(b & ~fb.mask);
}

bool SettingsImage::IsSet(Flag f) const {
    const FlagBit fb = BitOf(f);
    return (bytes_[fb.element] & fb.mask) != 0;
}

void SettingsImage::SetAudioSlider(int which, int sliderValue) {
    static constexpr Byte kBytes[3] = {Byte::CwAudio, Byte::DigiAudio, Byte::VoiceAudio};
    // The scale is reversed: slider 25 stores 0 and slider 10 stores 15. A slider above 25 gives a
    // negative number, which Set clamps to 0.
    if (which >= 0 && which < 3)
        SetByte(kBytes[which], 25 - sliderValue);
}

void SettingsImage::SetEvents(const std::array<bool, kEvents> &upper,
                              const std::array<bool, kEvents> &lower) {
    // The loop below only adds bits, so ticks from an earlier call must be cleared first.
    for (int e = 17; e <= 24; ++e)
        bytes_[e] = 0;
    for (int r = 0; r < kEvents; ++r) {
        // Bytes 17 to 20 mark events ticked in either list, bytes 21 to 24 those ticked in the
        // lower one. Event 10 in the lower list sets bit 2 in bytes 18 and 22; in the upper list
        // alone, in byte 18. An event ticked in both gives the same image as lower alone.
        const quint8 bit = static_cast<quint8>(1 << (r % 8));
        if (upper[r] || lower[r])
            bytes_[17 + r / 8] |= bit;
        if (lower[r])
            bytes_[21 + r / 8] |= bit;
    }
}

QString SettingsFileName(int product) {
    // Every product other than 22 shares the microKeyer file, including 0, when no product is
    // known yet.
    return product == 22 ? QStringLiteral("digiKeyerTwo.plist") : QStringLiteral("microKeyerTwo.plist");
}

QString SettingsFilePath(int product) {
    return fw::Paths::PreferencesFile(SettingsFileName(product));
}

ImageRead ReadImage(const QString &path) {
    ImageRead out;
    // No file is not an error: the caller gets an all-zero image marked usable, with no problem
    // text.
    if (!QFileInfo::exists(path))
        return out;
    const QString name = QFileInfo(path).fileName();
    plist doc(path);
    // A file cut off before its end would set the keyer's missing bytes to 0.
    if (doc.error || !doc.complete) {
        out.usable = false;
        out.problem =
            QStringLiteral(
                "The microHAM settings file %1 cannot be read (%2); the keyer settings stay as they were.")
                .arg(name, doc.error ? doc.errorMessage : QStringLiteral("it ends before its last entry"));
        return out;
    }
    // Single missing keys stay 0 and are accepted; the count serves to tell a file with no image
    // keys at all.
    int found = 0;
    for (int i = 0; i < SettingsImage::kSize; ++i) {
        const QString key = Key("X_", i);
        if (!doc.root->Exists(key))
            continue;
        ++found;
        const QString type = doc.root->GetType(key);
        // A value of another type becomes -1, so the range test below rejects it together with
        // numbers that do not fit a byte.
        const int v = type == QLatin1String("integer") ? doc.root->GetInteger(key, 0) : -1;
        if (v < 0 || v > 255) {
            out.usable = false;
            out.problem =
                QStringLiteral("The microHAM settings file %1 holds no keyer settings (%2 is not a byte); "
                               "the keyer settings stay as they were.")
                    .arg(name, key);
            // Bytes already read are discarded, so a rejected file never yields half an image.
            out.image = SettingsImage();
            return out;
        }
        out.image.Set(i, v);
    }
    if (found == 0) {
        out.usable = false;
        out.problem =
            QStringLiteral("The microHAM settings file %1 holds no keyer settings; the keyer settings stay "
                           "as they were.")
                .arg(name);
    }
    return out;
}

// The defaults given here repeat the initial values in KeyerControls. Change both together, or a
// missing key will load differently from a fresh object.
KeyerControls ReadControls(plistDict &root) {
    KeyerControls c;
    // Each option is its own boolean, so a file may have several options of a group set, or none;
    // that is passed on as it stands.
    for (int k = 0; k < 4; ++k)
        for (int g = 0; g < 9; ++g)
            c.routing[g][k] = root.GetBoolean(Key(KeyerControls::kGroupKeys[g], k), false);
    c.cwPtt0 = root.GetBoolean("CWPTT0", false);
    c.cwPtt1 = root.GetBoolean("CWPTT1", false);
    c.qsk = root.GetBoolean("Qsk", false);
    c.digiPtt0 = root.GetBoolean("DigiPTT0", false);
    c.digiPtt1 = root.GetBoolean("DigiPTT1", true);
    c.voicePtt0 = root.GetBoolean("VoicePTT0", true);
    c.voicePtt1 = root.GetBoolean("VoicePTT1", false);
    c.delaySerialPtt = root.GetBoolean("DelaySerialPtt", false);
    c.noDelayOnLna = root.GetBoolean("NoDelayOnLna", false);
    c.lnaPtt = root.GetBoolean("LnaPtt", false);
    c.paPtt = root.GetBoolean("PaPtt", false);
    c.micSelAuto = root.GetBoolean("micSelAuto", false);
    c.micSelFront = root.GetBoolean("micSelFront", false);
    c.useAutoPtt = root.GetBoolean("useAutoPtt", false);
    c.enableSleepMode = root.GetBoolean("enableSleepMode", false);
    // Numbers are brought into range, not rejected: a stored Contrast of 40 becomes 25.
    c.pttDelay = qBound(0, root.GetInteger("PttDelay", 0), 255);
    c.contrast = qBound(0, root.GetInteger("Contrast", 12), 25);
    c.brightness = qBound(0, root.GetInteger("Brightness", 12), 25);
    c.eventTime = qBound(0, root.GetInteger("EventTime", 100), 255);
    c.upperLine = qBound(0, root.GetInteger("UpperLine", 1), 14);
    c.lowerLine = qBound(0, root.GetInteger("LowerLine", 1), 14);
    c.sideTone = qBound(0, root.GetInteger("SideTone", 0), 4);
    for (int i = 0; i < 3; ++i)
        c.audio[i] = qBound(0, root.GetInteger(Key("AudioVolume_", i), 25), 25);
    // The member's initial text doubles as the default. The key must match the writer's spelling
    // exactly, or saved texts are no longer found.
    c.welcomeUpper = root.GetString("WelocomeUpper", c.welcomeUpper);
    c.welcomeLower = root.GetString("WelocomeLower", c.welcomeLower);
    for (int n = 0; n < SettingsImage::kEvents; ++n) {
        c.eventUpper[n] = root.GetBoolean(Key("EventUpperLine_", n), false);
        c.eventLower[n] = root.GetBoolean(Key("EventLowerLine_", n), false);
    }
    return c;
}

std::optional<QString> WriteSettingsFile(const QString &path, const SettingsImage &image,
                                         const KeyerControls &c) {
    // The existing file is loaded first so that keys not set below survive the save.
    plist doc(path);
    const bool exists = QFileInfo::exists(path);
    // Saving over a file that was read only in part would lose the entries that could not be read,
    // so it is refused before anything is changed.
    if (exists && (doc.error || !doc.complete))
        return QStringLiteral("The microHAM settings file %1 cannot be read (%2); it is left as it is.")
            .arg(QFileInfo(path).fileName(),
                 doc.error ? doc.errorMessage : QStringLiteral("it ends before its last entry"));
    // Loading a file that does not exist may have left an error. It is cleared so that the check
    // after Save reports the save alone.
    doc.error = false;
    doc.errorMessage.clear();
    plistDict &r = *doc.root;
    // At yields 0 to 255, the range ReadImage accepts, so a saved image can be loaded again.
    for (int i = 0; i < SettingsImage::kSize; ++i)
        r.SetInteger(Key("X_", i), image.At(i));
    for (int k = 0; k < 4; ++k)
        for (int g = 0; g < 9; ++g)
            r.SetBoolean(Key(KeyerControls::kGroupKeys[g], k), c.routing[g][k]);
    r.SetBoolean("CWPTT0", c.cwPtt0);
    r.SetBoolean("CWPTT1", c.cwPtt1);
    r.SetBoolean("Qsk", c.qsk);
    r.SetBoolean("DigiPTT0", c.digiPtt0);
    r.SetBoolean("DigiPTT1", c.digiPtt1);
    r.SetBoolean("VoicePTT0", c.voicePtt0);
    r.SetBoolean("VoicePTT1", c.voicePtt1);
    r.SetBoolean("DelaySerialPtt", c.delaySerialPtt);
    r.SetBoolean("NoDelayOnLna", c.noDelayOnLna);
    r.SetBoolean("LnaPtt", c.lnaPtt);
    r.SetBoolean("PaPtt", c.paPtt);
    r.SetBoolean("micSelAuto", c.micSelAuto);
    r.SetBoolean("micSelFront", c.micSelFront);
    r.SetBoolean("useAutoPtt", c.useAutoPtt);
    r.SetBoolean("enableSleepMode", c.enableSleepMode);
    // Control numbers are stored as given; ReadControls applies the ranges when they are read
    // back.
    r.SetInteger("PttDelay", c.pttDelay);
    r.SetInteger("Contrast", c.contrast);
    r.SetInteger("Brightness", c.brightness);
    r.SetInteger("EventTime", c.eventTime);
    r.SetInteger("UpperLine", c.upperLine);
    r.SetInteger("LowerLine", c.lowerLine);
    r.SetInteger("SideTone", c.sideTone);
    for (int i = 0; i < 3; ++i)
        r.SetInteger(Key("AudioVolume_", i), c.audio[i]);
    r.SetString("WelocomeUpper", c.welcomeUpper);
    r.SetString("WelocomeLower", c.welcomeLower);
    // Both lists are stored in full, since the image cannot tell an event ticked in both from one
    // ticked in the lower list alone.
    for (int n = 0; n < SettingsImage::kEvents; ++n) {
        r.SetBoolean(Key("EventUpperLine_", n), c.eventUpper[n]);
        r.SetBoolean(Key("EventLowerLine_", n), c.eventLower[n]);
    }
    // The outcome of the save is taken from doc.error.
    doc.Save();
    if (doc.error)
        return QStringLiteral("The microHAM settings file %1 could not be written (%2).")
            .arg(QFileInfo(path).fileName(), doc.errorMessage);
    return std::nullopt;
}

} // namespace microHAM
