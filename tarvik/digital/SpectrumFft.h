#pragma once
// One spectrum line from 4096 sound samples taken at 11025 samples/s: a Hann-windowed
// FFT whose first 1024 bins (2.692 Hz apart) become levels 0..255 (half a dB each,
// 0 at -127.5 dB of full scale).

#include <QByteArray>

#include <memory>

namespace tarvik::digital {

constexpr int kSampleRate = 11025;
constexpr int kFftSize = 4096;

class SpectrumFft {
public:
    SpectrumFft();
    ~SpectrumFft();
    SpectrumFft(const SpectrumFft &) = delete;
    SpectrumFft &operator=(const SpectrumFft &) = delete;
    // samples: kFftSize values in -1..1.
    QByteArray Line(const float *samples);

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

} // namespace tarvik::digital
