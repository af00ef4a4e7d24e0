// Keyer options, speed range and weighting, the auto-CQ pauses, and the voice
// keyer with its eight sound files.
#include "tarvik/settings/ui/WinConfig.h"

#include "framework/core/ScriptRunner.h"
#include "framework/gui/Dialogs.h"

#include "tarvik/settings/SettingsRules.h"

#include <QFileInfo>

namespace tarvik {

namespace {
// The extensions of the file type "sound".
const QStringList kSoundTypes = {"mov", "mpeg", "mpg", "m1s", "m1a", "mp2",
                                 "mpm", "mpa",  "m2a", "mp3", "swa"};

// Builds the filter text for the open dialog, in the form "sound (*.mov *.mpeg ... *.swa)". It
// reads the same list that the labels accept for drops, so a new extension in kSoundTypes reaches
// both ways of choosing a file.
QString SoundFilter() {
    QStringList patterns;
    for (const QString &ext : kSoundTypes)
        patterns << QStringLiteral("*.") + ext;
    return QStringLiteral("sound (%1)").arg(patterns.join(QLatin1Char(' ')));
}
} // namespace

// A chosen sound file: shown and kept when it can be read as a sound, else a
// beep and no sound for the message.
void WinConfig::TakeSound(int index, const QString &path) {
    const QFileInfo file(path);
    // A folder, a missing path or a file without read permission fails this test.
    const bool opens = file.isFile() && file.isReadable();
    if (opens) {
        // The absolute path goes to both the label and VoiceMemory, so the choice does not depend
        // on the working directory.
        StaticAudioFile(index)->SetText(file.absoluteFilePath());
        Mark(Phone);
    } else {
        fw::Beep();
    }
    VoiceMemory[index] = opens ? file.absoluteFilePath() : QString();
}

void WinConfig::AddKeyerHandlers() {
    // This lambda and the next two only refresh a caption or a limit and do not mark a page. That
    // lets the Open handlers share them with the ValueChanged handlers without the window counting
    // as edited when it opens.
    auto weighting = [this](fw::Control &) {
        StaticWeighting()->SetText(QString::number(SliderWeighting()->Value()) + QLatin1Char('%'));
    };
    // The maximum speed lies at least 5 WPM above the minimum.
    auto minimum = [this](fw::Control &) {
        StaticMin()->SetText(QString::number(SliderMin()->Value()));
        // With the minimum at 20, the other slider's range starts at 25.
        SliderMax()->SetMinimum(SliderMin()->Value() + 5);
    };
    auto maximum = [this](fw::Control &) { StaticMax()->SetText(QString::number(SliderMax()->Value())); };
    On("SliderWeighting_Open", weighting);
    On("SliderMin_Open", minimum);
    On("SliderMax_Open", maximum);
    // The lambda is captured by copy because the local one is gone when AddKeyerHandlers returns,
    // long before the slider moves.
    On("SliderWeighting_ValueChanged", [this, weighting](fw::Control &c) {
        weighting(c);
        Mark(Cw);
    });
    On("SliderMin_ValueChanged", [this, minimum](fw::Control &c) {
        minimum(c);
        Mark(Cw);
    });
    On("SliderMax_ValueChanged", [this, maximum](fw::Control &c) {
        maximum(c);
        Mark(Cw);
    });
    const struct {
        const char *handler;
        fw::Label *(WinConfig::*label)() const;
        Page page;
    } pauses[] = {
        {"SliderAutoCQCW_ValueChanged", &WinConfig::StaticCQ, Cw},
        {"SliderAutoCQRTTY_ValueChanged", &WinConfig::StaticRTTY, Rtty},
        {"SliderAutoCQVoice_ValueChanged", &WinConfig::StaticCQVoice, Phone},
    };
    // Each handler keeps its own copy of the table entry, since the table is local. The cast to a
    // reference throws std::bad_cast if a listed name ever belongs to a control that is not a
    // slider.
    for (const auto &p : pauses)
        On(QString::fromLatin1(p.handler), [this, p](fw::Control &c) {
            (this->*p.label)()->SetText(settings::AutoCqLabel(dynamic_cast<fw::Slider &>(c).Value()));
            Mark(p.page);
        });

    On("PopVoice_Change", [this](fw::Control &) {
        Mark(Phone);
        const int i = PopVoice()->ListIndex();
        // The PTT choice is open only for the second and third voice entries; index 0, anything
        // above 2 and -1 (nothing chosen) turn it off.
        PopVoicePTT()->SetEnabled(i == 1 || i == 2);
    });
    On("StaticAudioFile_Open", [](fw::Control &c) {
        if (auto *label = dynamic_cast<AudioFileLabel *>(&c))
            label->SetAcceptedFileTypes(kSoundTypes);
    });
    On("StaticAudioFile_MouseEnter", [](fw::Control &c) { c.Widget()->setCursor(Qt::PointingHandCursor); });
    On("StaticAudioFile_MouseExit", [](fw::Control &c) { c.Widget()->setCursor(Qt::ArrowCursor); });
    // One handler serves the whole control array: the index of the clicked label picks the
    // VoiceMemory entry. An empty path leaves the current sound as it was.
    SetHandler("StaticAudioFile_MouseDown", [this](fw::Control &c, const EventArgs &) {
        const QString path = fw::GetOpenFile(QStringLiteral("Voice file"), SoundFilter());
        if (!path.isEmpty())
            TakeSound(c.Index(), path);
        return false;
    });
    SetHandler("StaticAudioFile_DropObject", [this](fw::Control &c, const EventArgs &a) {
        if (!a.file.isEmpty())
            TakeSound(c.Index(), a.file);
        return false;
    });
    // The movie player: a replaceable script that starts one and returns at once.
    On("PushStartPlayer_Action",
       [](fw::Control &) { fw::ScriptRunner::Run(QStringLiteral("StartQuickTime"), {}, 5000); });
    // The button, the label and the VoiceMemory entry share one index, so button 3 clears sound 3.
    // "None" is only what the label shows; the stored value for no sound is an empty string.
    On("PushNone_Action", [this](fw::Control &c) {
        StaticAudioFile(c.Index())->SetText(QStringLiteral("None"));
        VoiceMemory[c.Index()].clear();
        Mark(Phone);
    });

    const struct {
        const char *handler;
        Page page;
    } marks[] = {
        {"PopupKeyMode_Change", Cw},        {"CheckModeBit_Action", Cw},   {"PopCWSideTone_Change", Cw},
        {"CheckPaddleToneOnly_Action", Cw}, {"PopVoicePTT_Change", Phone},
    };
    // The page is copied into the handler, so nothing refers to the local table later.
    for (const auto &m : marks)
        On(QString::fromLatin1(m.handler), [this, page = m.page](fw::Control &) { Mark(page); });
}

} // namespace tarvik
