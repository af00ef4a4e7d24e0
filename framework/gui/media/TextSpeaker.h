// The speaker on Qt TextToSpeech. The engine starts on the first text; a text
// given while another is spoken waits for it. Without an engine or a voice it
// says nothing.
#pragma once

#include "framework/core/Speaker.h"

#include <QStringList>
#include <memory>

class QTextToSpeech;

namespace fw {

class TextSpeaker : public Speaker {
public:
    TextSpeaker();
    ~TextSpeaker() override;
    void Say(const QString &text) override;

private:
    void Next();
    std::unique_ptr<QTextToSpeech> engine_;
    QStringList waiting_;
    bool failed_ = false;
};

} // namespace fw
