#include "framework/gui/media/MediaSoundPlayer.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QUrl>

namespace fw {

MediaSoundPlayer::MediaSoundPlayer(QObject *parent) : QObject(parent) {}

MediaSoundPlayer::~MediaSoundPlayer() {
    if (player_)
        player_->disconnect(this);
}

bool MediaSoundPlayer::HasAudioOutput() {
    return !QMediaDevices::audioOutputs().isEmpty();
}

bool MediaSoundPlayer::SetSound(const QString &path) {
    if (!Readable(path))
        return false;
    sound_ = path;
    if (player_ && !playing_)
        player_->setSource(QUrl::fromLocalFile(path));
    return true;
}

bool MediaSoundPlayer::EnsurePlayer() {
    if (player_)
        return true;
    if (!HasAudioOutput())
        return false;
    player_ = new QMediaPlayer(this);
    output_ = new QAudioOutput(this);
    player_->setAudioOutput(output_);
    connect(player_, &QMediaPlayer::playbackStateChanged, this,
            [this](QMediaPlayer::PlaybackState s) { SetPlaying(s == QMediaPlayer::PlayingState); });
    connect(player_, &QMediaPlayer::errorOccurred, this, [this] { SetPlaying(false); });
    return true;
}

void MediaSoundPlayer::SetPlaying(bool on) {
    if (on == playing_)
        return;
    playing_ = on;
    if (on && Started)
        Started();
    else if (!on && Stopped)
        Stopped();
}

void MediaSoundPlayer::Play() {
    if (sound_.isEmpty() || !EnsurePlayer())
        return;
    if (playing_)
        player_->stop();
    if (player_->source() != QUrl::fromLocalFile(sound_))
        player_->setSource(QUrl::fromLocalFile(sound_));
    player_->setPosition(0);
    player_->play();
}

void MediaSoundPlayer::Stop() {
    if (player_)
        player_->stop();
}

} // namespace fw
