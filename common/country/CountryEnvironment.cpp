#include "common/country/CountryEnvironment.h"

#include "framework/core/Paths.h"

#include <QMutex>
#include <atomic>
#include <vector>

namespace CountryEnv {

namespace {
const Environment kDefault;
std::atomic<const Environment *> gCurrent{&kDefault};
// Installed environments stay alive until exit: a worker thread may still hold
// a reference to the previous one while the main thread swaps.
QMutex gKeepLock;
std::vector<std::shared_ptr<const Environment>> &Kept() {
    static std::vector<std::shared_ptr<const Environment>> kept;
    return kept;
}
} // namespace

QString Environment::CountryFilePath(const QString &fileName) const {
    return fw::Paths::DataFile(fileName);
}

QString FixedEnvironment::CountryFilePath(const QString &fileName) const {
    if (folder.isEmpty())
        return Environment::CountryFilePath(fileName);
    return folder + "/" + fileName;
}

const Environment &Env() {
    return *gCurrent.load(std::memory_order_acquire);
}

void SetEnvironment(std::shared_ptr<const Environment> env) {
    if (!env) {
        gCurrent.store(&kDefault, std::memory_order_release);
        return;
    }
    QMutexLocker lock(&gKeepLock);
    Kept().push_back(env);
    gCurrent.store(env.get(), std::memory_order_release);
}

} // namespace CountryEnv
