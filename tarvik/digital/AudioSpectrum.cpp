/*
 * Captures mono sound on a worker thread, keeps the newest kFftSize samples and turns them into
 * spectrum lines for another thread to take. Start makes the Worker, moves it to its thread and
 * blocks until Begin has tried to open the device; after that readyRead drives Read. Finished
 * lines, the running flag and the problem text cross between the threads under one mutex. Stop has
 * End close the device on the worker thread, then joins that thread and frees the Worker, so lines
 * not yet taken go with it.
 */
#include "tarvik/digital/AudioSpectrum.h"

#include "tarvik/digital/SpectrumFft.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSource>
#include <QIODevice>
#include <QMediaDevices>
#include <QMutex>
#include <QThread>

#include <deque>
#include <vector>

namespace tarvik::digital {

// Lives on its own thread: the capture, the sample ring and the FFT.
struct AudioSpectrum::Worker : QObject {
    // A plain member, not a QObject child, so moveToThread leaves it with the thread that made the
    // Worker, which can then quit and join it.
    QThread thread;
    mutable QMutex lock;
    std::deque<QByteArray> lines;
    QString problem;
    bool running = false;
    // Worker-thread side
    std::unique_ptr<QAudioSource> source;
    QIODevice *io = nullptr;
    std::vector<float> ring;
    int sinceLine = 0;
    std::unique_ptr<SpectrumFft> fft;

    void Begin(const QString &name) {
        QAudioDevice dev = QMediaDevices::defaultAudioInput();
        // An empty or unmatched name leaves the default input; of several inputs with the same
        // description the last one wins.
        for (const QAudioDevice &d : QMediaDevices::audioInputs())
            if (!name.isEmpty() && d.description() == name)
                dev = d;
        QAudioFormat f;
        f.setSampleRate(kSampleRate);
        f.setChannelCount(1);
        f.setSampleFormat(QAudioFormat::Int16);
        if (dev.isNull() || !dev.isFormatSupported(f)) {
            QMutexLocker l(&lock);
            problem = dev.isNull() ? QStringLiteral("no sound input")
                                   : QStringLiteral("the sound input cannot do 11025 samples per second");
            return;
        }
        fft = std::make_unique<SpectrumFft>();
        source = std::make_unique<QAudioSource>(dev, f);
        io = source->start();
        if (!io) {
            QMutexLocker l(&lock);
            problem = QStringLiteral("sound input does not start");
            return;
        }
        QObject::connect(io, &QIODevice::readyRead, this, [this] { Read(); });
        QMutexLocker l(&lock);
        running = true;
        problem.clear();
    }
    void Read() {
        const QByteArray data = io->readAll();
        const auto *s = reinterpret_cast<const qint16 *>(data.constData());
        const int n = static_cast<int>(data.size() / 2);
        // Scales to -1.0 up to just under 1.0: 16384 gives 0.5.
        for (int i = 0; i < n; ++i)
            ring.push_back(s[i] / 32768.0f);
        if (ring.size() > size_t(kFftSize))
            ring.erase(ring.begin(), ring.end() - kFftSize);
        sinceLine += n;
        // At 11025 samples/s a line is due after 2205 new samples. A read that brings more still
        // gives one line, and the count starts again from 0.
        if (ring.size() == size_t(kFftSize) && sinceLine >= kSampleRate / 5) {
            sinceLine = 0;
            // The FFT runs before the lock is taken, so a thread calling TakeLine does not wait
            // for it.
            QByteArray line = fft->Line(ring.data());
            QMutexLocker l(&lock);
            lines.push_back(std::move(line));
            while (lines.size() > size_t(kKeep))
                lines.pop_front();
        }
    }
    void End() {
        if (source)
            source->stop();
        source.reset();
        io = nullptr;
        QMutexLocker l(&lock);
        running = false;
    }
};

AudioSpectrum::AudioSpectrum(QString deviceName) : device_(std::move(deviceName)) {}

AudioSpectrum::~AudioSpectrum() {
    Stop();
}

void AudioSpectrum::Start() {
    // A failed Begin keeps w_ so that Problem can be read; another try needs Stop first.
    if (w_)
        return;
    w_ = std::make_unique<Worker>();
    w_->moveToThread(&w_->thread);
    w_->thread.start();
    const QString name = device_;
    Worker *w = w_.get();
    QMetaObject::invokeMethod(
        w, [w, name] { w->Begin(name); }, Qt::BlockingQueuedConnection);
}

void AudioSpectrum::Stop() {
    if (!w_)
        return;
    Worker *w = w_.get();
    // Must come before quit: End needs the worker's event loop to run it.
    QMetaObject::invokeMethod(
        w, [w] { w->End(); }, Qt::BlockingQueuedConnection);
    w_->thread.quit();
    w_->thread.wait();
    w_.reset();
}

QByteArray AudioSpectrum::TakeLine() {
    if (!w_)
        return {};
    QMutexLocker l(&w_->lock);
    if (w_->lines.empty())
        return {};
    QByteArray line = std::move(w_->lines.front());
    w_->lines.pop_front();
    return line;
}

int AudioSpectrum::Waiting() const {
    if (!w_)
        return 0;
    QMutexLocker l(&w_->lock);
    return static_cast<int>(w_->lines.size());
}

bool AudioSpectrum::Running() const {
    if (!w_)
        return false;
    QMutexLocker l(&w_->lock);
    return w_->running;
}

QString AudioSpectrum::Problem() const {
    if (!w_)
        return {};
    QMutexLocker l(&w_->lock);
    return w_->problem;
}

} // namespace tarvik::digital
