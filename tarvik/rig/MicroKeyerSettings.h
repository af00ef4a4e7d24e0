#pragma once
// The microKeyer II settings image (56 setting bytes: audio routing, PTT,
// display, audio levels, side tone, events) with named accessors for every
// field, and the settings file "microKeyerTwo.plist" that holds the image
// ("X_0".."X_55") and the window's control states. The key names are those
// the driver and the window read, misspellings included ("WelocomeUpper").

#include <QByteArray>
#include <QString>
#include <array>
#include <optional>

class plistDict;

namespace microHAM {

class SettingsImage {
public:
    static constexpr int kSize = 56;

    // The three mode columns and the routing byte each owns.
    enum class Column { CW = 10, Digi = 0, Voice = 11 };
    // Single-bit flags: element and mask.
    enum class Flag {
        DelaySerialPtt,
        LnaPtt,
        FskReverse,
        PaPtt,
        NoDelayOnLna,
        Qsk,
        MicSelAuto,
        MicSelFront,
        UseAutoPtt,
        EnableSleepMode
    };
    // Whole-byte settings.
    enum class Byte {
        PttDelay = 3,
        SideTone = 5,
        DigiAudio = 12,
        Contrast = 13,
        Backlight = 14,
        UpperLine = 15,
        LowerLine = 16,
        EventTime = 25,
        CwAudio = 26,
        VoiceAudio = 27
    };
    static constexpr int kEvents = 22;

    quint8 At(int i) const { return (i >= 0 && i < kSize) ? bytes_[i] : 0; }
    void Set(int i, int value);
    QByteArray Bytes() const;
    static SettingsImage FromBytes(const QByteArray &bytes);

    // The two-bit routing code of option 0..3 ("A".."D": 2, 1, 3, 0; any other 0)
    // shifted left by `shift`.
    static int convert(int index, int shift);
    // Group 0 receive, 1 first transmit, 2 second transmit: the option chosen
    // puts its code into bits 0-1, 2-3 or 4-5 of the column's byte.
    void SetRouting(Column c, int group, int option);
    int RoutingCode(Column c, int group) const;
    // "PTT 1" (0, bit 6) and "PTT 2" (1, bit 7) of a column.
    void SetPtt(Column c, int which, bool on);
    bool Ptt(Column c, int which) const;
    void SetFlag(Flag f, bool on);
    bool IsSet(Flag f) const;
    void SetByte(Byte b, int value) { Set(static_cast<int>(b), value); }
    int Get(Byte b) const { return At(static_cast<int>(b)); }
    // An audio slider (0 CW, 1 Digi, 2 voice) stores 25 minus its value.
    void SetAudioSlider(int which, int sliderValue);
    // The event masks (elements 17..24) from the ticks of the upper and lower lists.
    void SetEvents(const std::array<bool, kEvents> &upper, const std::array<bool, kEvents> &lower);

    bool operator==(const SettingsImage &) const = default;

private:
    std::array<quint8, kSize> bytes_{};
};

// The window's control states as the settings file keeps them.
struct KeyerControls {
    // routing[g][k]: option k of group g, g in the file's order CW1, CW2, CW3,
    // Digi1, Digi2, Digi3, Voice1, Voice2, Voice3.
    std::array<std::array<bool, 4>, 9> routing{};
    bool cwPtt0 = false, cwPtt1 = false, qsk = false;
    bool digiPtt0 = false, digiPtt1 = true;
    bool voicePtt0 = true, voicePtt1 = false;
    bool delaySerialPtt = false, noDelayOnLna = false, lnaPtt = false, paPtt = false;
    bool micSelAuto = false, micSelFront = false, useAutoPtt = false, enableSleepMode = false;
    int pttDelay = 0, contrast = 12, brightness = 12, eventTime = 100;
    int upperLine = 1, lowerLine = 1, sideTone = 0;
    std::array<int, 3> audio{25, 25, 25};
    QString welcomeUpper = QStringLiteral("tarvik.local");
    QString welcomeLower = QStringLiteral("Good luck!");
    std::array<bool, SettingsImage::kEvents> eventUpper{}, eventLower{};

    static const char *const kGroupKeys[9]; // "CW1_" .. "Voice3_"
};

// The settings file in the Preferences folder: "digiKeyerTwo.plist" for the
// digiKeyer II (product 22), else "microKeyerTwo.plist".
QString SettingsFileName(int product);
QString SettingsFilePath(int product);

// The image the driver loads when the router identifies itself.
struct ImageRead {
    SettingsImage image; // all 0 for a missing file or key
    bool usable = true;  // false: damaged or foreign, the caller keeps what it has
    QString problem;     // what is wrong, for the operator
};
ImageRead ReadImage(const QString &path);

// The control states stored in a file (defaults for missing keys; a value out
// of its control's range is brought into it).
KeyerControls ReadControls(plistDict &root);
// Writes every key, image first, into the file (other keys stay) with the
// suite's safe save. The problem text on failure, else nothing.
std::optional<QString> WriteSettingsFile(const QString &path, const SettingsImage &image,
                                         const KeyerControls &c);

} // namespace microHAM
