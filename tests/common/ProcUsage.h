// What this process uses, read from /proc: resident memory, and the processor time its threads
// take while the test thread sleeps.
#pragma once

#include <QDir>
#include <QFile>
#include <QThread>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>

namespace testsupport {

// Resident memory in MB, of this process or of the one with the id.
inline double RssMb(const QString &process = QStringLiteral("self")) {
    QFile f(QStringLiteral("/proc/%1/status").arg(process));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

// Processor time of each thread so far, in clock ticks.
inline std::map<QString, long long> ThreadTicks() {
    std::map<QString, long long> out;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &id : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile f(tasks.filePath(id + QStringLiteral("/stat")));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QByteArray stat = f.readAll();
        // The fields after the command name, which is in parentheses and may hold blanks.
        const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 12)
            out[id] = fields.at(11).toLongLong() + fields.at(12).toLongLong(); // utime + stime
    }
    return out;
}

// The share of one core that the busiest thread and all threads together take while the
// calling thread sleeps for `ms`.
struct CpuShare {
    double busiestThread = 0;
    double process = 0;
};
inline CpuShare CpuWhileSleeping(int ms = 1000) {
    const auto before = ThreadTicks();
    QThread::msleep(ms);
    const auto after = ThreadTicks();
    const double ticks = double(sysconf(_SC_CLK_TCK)) * ms / 1000.0;
    CpuShare out;
    for (const auto &[id, t] : after) {
        const auto b = before.find(id);
        const double used = double(t - (b == before.end() ? 0 : b->second)) / ticks;
        out.busiestThread = std::max(out.busiestThread, used);
        out.process += used;
    }
    return out;
}

// Whether resident-memory figures mean anything in this build (AddressSanitizer keeps freed
// memory in quarantine).
inline bool RssIsMeaningful() {
#if defined(__SANITIZE_ADDRESS__)
    return false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return false;
#else
    return true;
#endif
#else
    return true;
#endif
}

// After a request failed: at most 10 MB more resident memory than `rssBefore`, and under a
// tenth of a core taken by the whole process over a second. Prints the figures.
inline void ExpectQuietSince(double rssBefore) {
    const CpuShare cpu = CpuWhileSleeping(1000);
    const double grown = RssMb() - rssBefore;
    std::printf("  rss growth %.1f MB, cpu %.0f %% (busiest thread %.0f %%)\n", grown, cpu.process * 100,
                cpu.busiestThread * 100);
    if (RssIsMeaningful()) {
        EXPECT_LE(grown, 10.0);
    }
    EXPECT_LT(cpu.process, 0.10);
}

} // namespace testsupport
