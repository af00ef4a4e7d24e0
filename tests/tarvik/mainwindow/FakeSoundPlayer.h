#pragma once
// A sound player that records what it was asked to play; starting and stopping raise the
// events at once.
#include "framework/core/SoundPlayer.h"

#include <QStringList>

namespace wintest {

class FakePlayer : public fw::SoundPlayer {
public:
    bool SetSound(const QString &path) override {
        sound_ = path;
        return true;
    }
    QString Sound() const override { return sound_; }
    void Play() override {
        played << sound_;
        playing_ = true;
        if (Started)
            Started();
    }
    void Stop() override {
        if (!playing_)
            return;
        playing_ = false;
        if (Stopped)
            Stopped();
    }
    bool Playing() const override { return playing_; }
    QStringList played;

private:
    QString sound_;
    bool playing_ = false;
};

} // namespace wintest
