/*
 * Turns a block of kFftSize samples into one spectrum line with a byte per bin, using a Hann
 * window and a real FFTW transform. The constructor prepares buffers, plan and window once, and
 * Line reuses them. Because those buffers are shared, one object must not run Line on two threads
 * at once.
 */
#include "tarvik/digital/SpectrumFft.h"

#include "tarvik/digital/Spectrum.h"

#include <fftw3.h>

#include <QMutex>
#include <cmath>
#include <vector>

namespace tarvik::digital {

namespace {
// FFTW's planner is not thread-safe.
QMutex &PlannerLock() {
    static QMutex m;
    return m;
}
} // namespace

struct SpectrumFft::Impl {
    float *in = nullptr;
    fftwf_complex *out = nullptr;
    fftwf_plan plan = nullptr;
    std::vector<float> window;
};

SpectrumFft::SpectrumFft() : d_(std::make_unique<Impl>()) {
    QMutexLocker lock(&PlannerLock());
    d_->in = fftwf_alloc_real(kFftSize);
    d_->out = fftwf_alloc_complex(kFftSize / 2 + 1);
    d_->plan = fftwf_plan_dft_r2c_1d(kFftSize, d_->in, d_->out, FFTW_ESTIMATE);
    d_->window.resize(kFftSize);
    for (int i = 0; i < kFftSize; ++i)
        d_->window[static_cast<size_t>(i)] =
            static_cast<float>(0.5 - 0.5 * std::cos(2 * M_PI * i / (kFftSize - 1)));
}

SpectrumFft::~SpectrumFft() {
    // Destroying a plan needs the same lock as making one; fftwf_execute does not, so Line runs
    // without it.
    QMutexLocker lock(&PlannerLock());
    fftwf_destroy_plan(d_->plan);
    fftwf_free(d_->in);
    fftwf_free(d_->out);
}

QByteArray SpectrumFft::Line(const float *samples) {
    for (int i = 0; i < kFftSize; ++i)
        d_->in[i] = samples[i] * d_->window[static_cast<size_t>(i)];
    fftwf_execute(d_->plan);
    QByteArray line(kSpectrumBins, '\0');
    // A full-scale sine gives |X| = N/4 with the Hann window: that is 0 dB.
    constexpr float fullScale = kFftSize / 4.0f;
    // Reads the first 1024 outputs, so kFftSize / 2 + 1 must not be smaller.
    for (int k = 0; k < kSpectrumBins; ++k) {
        const float re = d_->out[k][0], im = d_->out[k][1];
        const float mag = std::sqrt(re * re + im * im) / fullScale;
        // The floor keeps silence from reaching log10(0); it gives -180 dB, which clamps to level
        // 0.
        const float db = 20.0f * std::log10(std::max(mag, 1e-9f));
        // Each level is half a dB: 0 dB gives 255, -27.5 dB gives 200, and -127.5 dB or less gives
        // 0.
        const int level = static_cast<int>(std::lround((db + 127.5f) * 2.0f));
        line[k] = static_cast<char>(std::clamp(level, 0, 255));
    }
    return line;
}

} // namespace tarvik::digital
