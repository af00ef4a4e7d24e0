// Speech of short texts, queued behind what is being spoken. Where no voice
// exists the speaker stays silent.
#pragma once

#include <QString>

namespace fw {

class Speaker {
public:
    virtual ~Speaker() = default;
    virtual void Say(const QString &text) = 0;
};

class SilentSpeaker : public Speaker {
public:
    void Say(const QString &) override {}
};

} // namespace fw
