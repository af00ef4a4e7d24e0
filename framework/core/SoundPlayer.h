// Plays one sound file at a time (the voice keyer's messages).
//
// Play() starts the loaded sound from its beginning. Started and Stopped
// report the start and the end of a playback; Stopped also comes when Stop()
// ends it, so whoever keys a transmitter on Started can rely on Stopped to
// unkey it. Without an audio device a player is silent: Play() does nothing
// and reports nothing.
#pragma once

#include <QFileInfo>
#include <QString>

#include <functional>

namespace fw {

class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;

    // Loads a sound file. False (the previous sound kept) when it is not a readable file.
    virtual bool SetSound(const QString &path) = 0;
    virtual QString Sound() const = 0;
    virtual void Play() = 0;
    virtual void Stop() = 0;
    virtual bool Playing() const = 0;
    // Whether there is a sound output to play on.
    virtual bool CanPlay() const { return true; }

    std::function<void()> Started;
    std::function<void()> Stopped;

protected:
    static bool Readable(const QString &path) {
        const QFileInfo f(path);
        return !path.isEmpty() && f.isFile() && f.isReadable();
    }
};

// The player where no sound can be played.
class SilentSoundPlayer : public SoundPlayer {
public:
    bool SetSound(const QString &path) override {
        if (!Readable(path))
            return false;
        sound_ = path;
        return true;
    }
    QString Sound() const override { return sound_; }
    void Play() override {}
    void Stop() override {}
    bool Playing() const override { return false; }
    bool CanPlay() const override { return false; }

private:
    QString sound_;
};

} // namespace fw
