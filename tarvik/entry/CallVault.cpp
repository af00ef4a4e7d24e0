#include "tarvik/entry/CallVault.h"

#include "tarvik/entry/EntryTexts.h"

#include "common/country/CountryDbRead.h"
#include "framework/core/Database.h"
#include "framework/core/Memory.h"
#include "framework/core/Paths.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include <chrono>

namespace tarvik::entry {

namespace {

const char *const kAllCalls = "SELECT callsign, dx = 1, contest = 1, (locator IS NOT NULL AND locator <> '') "
                              "FROM data";
const char *const kLocator = "SELECT locator FROM data WHERE callsign = ?1";

} // namespace

CallVault::CallVault(QString path) : path_(std::move(path)), encodedPath_(QFile::encodeName(path_)) {}

QString CallVault::DefaultPath() {
    return fw::Paths::DataFile(QStringLiteral("Callvault.rsd"));
}

QString CallVault::Path() const {
    std::lock_guard<std::timed_mutex> lock(mutex_);
    return path_;
}

void CallVault::SetPath(const QString &path) {
    std::lock_guard<std::timed_mutex> lock(mutex_);
    if (path == path_)
        return;
    path_ = path;
    encodedPath_ = QFile::encodeName(path);
    calls_.reset();
}

bool CallVault::Current() {
    struct stat st {};
    if (encodedPath_.isEmpty() || ::stat(encodedPath_.constData(), &st) != 0 || !S_ISREG(st.st_mode)) {
        calls_.reset();
        return false;
    }
    const Stamp now{qint64(st.st_size), qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
                    quint64(st.st_ino), quint64(st.st_dev)};
    if (!(now == stamp_)) {
        calls_.reset();
        unreadable_ = false;
        stamp_ = now;
    }
    return true;
}

std::optional<std::shared_ptr<const CallTable>> CallVault::CallsInMemory() {
    std::lock_guard<std::timed_mutex> lock(mutex_);
    if (!Current())
        return std::shared_ptr<const CallTable>();
    if (calls_ || unreadable_)
        return calls_;
    return std::nullopt;
}

std::shared_ptr<const CallTable> CallVault::Calls(const std::function<bool()> &cancelled) {
    // A caller that can be cancelled does not wait for another thread's loading without end.
    std::unique_lock<std::timed_mutex> lock(mutex_, std::defer_lock);
    while (!lock.try_lock_for(std::chrono::milliseconds(5)))
        if (cancelled && cancelled())
            return nullptr;
    if (!Current())
        return nullptr;
    if (calls_)
        return calls_;
    if (unreadable_)
        return nullptr;
    fw::Database db(path_);
    fw::Statement st;
    if (!db.ConnectReadOnly() || !st.Prepare(db, QString::fromLatin1(kAllCalls))) {
        unreadable_ = true;
        return nullptr;
    }
    CallTableBuilder builder;
    builder.Reserve(
        static_cast<int>(db.SQLScalar(QStringLiteral("SELECT count(*) FROM data")).IntegerValue()));
    int rows = 0;
    while (st.Step()) {
        unsigned flags = 0;
        if (st.ColumnInt(1))
            flags |= kVaultDx;
        if (st.ColumnInt(2))
            flags |= kVaultContest;
        if (st.ColumnInt(3))
            flags |= kVaultLocator;
        builder.AddVaultRow(st.ColumnText(0), flags);
        if ((++rows & 1023) == 0 && cancelled && cancelled())
            return nullptr;
    }
    if (st.Error()) {
        unreadable_ = true;
        return nullptr;
    }
    calls_ = builder.Build();
    fw::ReleaseFreedMemory(); // the rows read and the building's room
    return calls_;
}

QString CallVault::Problem(const QString &path) {
    const QFileInfo file(path);
    if (!file.exists() && !file.isSymLink())
        return QString();
    if (const QString problem = CountryDb::UsableProblem(path, {QStringLiteral("data")}); !problem.isEmpty())
        return problem;
    // Damage inside a table shows only when its pages are read.
    fw::Database db(path);
    if (!db.ConnectReadOnly())
        return db.ErrorMessage();
    const QString check = db.SQLScalar(QStringLiteral("PRAGMA quick_check(1)")).StringValue();
    const QString error = db.Error() ? db.ErrorMessage() : QString();
    db.Close();
    if (!error.isEmpty())
        return CountryDb::DamagedProblem({error});
    return check == QLatin1String("ok") ? QString() : CountryDb::DamagedProblem({check});
}

QString CallVault::Locator(const QString &call) const {
    const QString path = Path();
    if (!QFileInfo(path).isFile())
        return QString();
    fw::Database db(path);
    if (!db.ConnectReadOnly())
        return QString();
    fw::Statement st;
    if (!st.Prepare(db, QString::fromLatin1(kLocator)))
        return QString();
    st.Bind(1, WithoutPortable(call, false));
    return st.Step() ? st.ColumnText(0) : QString();
}

} // namespace tarvik::entry
