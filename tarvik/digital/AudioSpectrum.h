#pragma once
// Spectrum lines from the sound card fldigi listens to: the default input
// (or the one named) captured at 11025 samples/s, one line every 200 ms computed on a
// worker thread. Without an input device it gives no lines and says so once.

#include "tarvik/digital/ModemBridge.h"

#include <QString>

#include <memory>

namespace tarvik::digital {

class AudioSpectrum : public SpectrumSource {
public:
    explicit AudioSpectrum(QString deviceName = {});
    ~AudioSpectrum() override;
    void Start() override;
    void Stop() override;
    QByteArray TakeLine() override;
    int Waiting() const override;
    bool Running() const;
    // Why capture is not running ("no sound input"), empty while it runs.
    QString Problem() const override;

    // Lines kept at most while nobody takes them.
    static constexpr int kKeep = 25;

    struct Worker;

private:
    QString device_;
    std::unique_ptr<Worker> w_;
};

} // namespace tarvik::digital
