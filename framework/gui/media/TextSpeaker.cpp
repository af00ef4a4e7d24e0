#include "framework/gui/media/TextSpeaker.h"

#include <QTextToSpeech>

namespace fw {

TextSpeaker::TextSpeaker() = default;
TextSpeaker::~TextSpeaker() = default;

void TextSpeaker::Say(const QString &text) {
    if (failed_ || text.isEmpty())
        return;
    if (!engine_) {
        engine_ = std::make_unique<QTextToSpeech>();
        if (engine_->state() == QTextToSpeech::Error || engine_->availableVoices().isEmpty()) {
            engine_.reset();
            failed_ = true;
            return;
        }
        QObject::connect(engine_.get(), &QTextToSpeech::stateChanged, [this](QTextToSpeech::State s) {
            if (s == QTextToSpeech::Ready)
                Next();
        });
    }
    waiting_ << text;
    if (engine_->state() == QTextToSpeech::Ready)
        Next();
}

void TextSpeaker::Next() {
    if (!engine_ || waiting_.isEmpty())
        return;
    engine_->say(waiting_.takeFirst());
}

} // namespace fw
