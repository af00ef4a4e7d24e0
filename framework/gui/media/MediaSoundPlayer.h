// The sound player on Qt Multimedia. The media back end starts only when a
// sound is first played, and only when the system has an audio output;
// without one the player stays silent (see fw::SoundPlayer).
#pragma once

#include "framework/core/SoundPlayer.h"

#include <QObject>

#include <memory>

class QAudioOutput;
class QMediaPlayer;

namespace fw {

class MediaSoundPlayer : public QObject, public SoundPlayer {
    Q_OBJECT
public:
    explicit MediaSoundPlayer(QObject *parent = nullptr);
    ~MediaSoundPlayer() override;

    bool SetSound(const QString &path) override;
    QString Sound() const override { return sound_; }
    void Play() override;
    void Stop() override;
    bool Playing() const override { return playing_; }
    bool CanPlay() const override { return HasAudioOutput(); }

    // Whether the system has an audio output to play on.
    static bool HasAudioOutput();

private:
    bool EnsurePlayer();
    void SetPlaying(bool on);
    QString sound_;
    bool playing_ = false;
    QMediaPlayer *player_ = nullptr;
    QAudioOutput *output_ = nullptr;
};

} // namespace fw
