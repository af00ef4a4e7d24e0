#include "tarvik/entry/CallVault.h"

#include "tarvik/entry/EntryTexts.h"

#include "framework/core/Database.h"
#include "framework/core/Paths.h"

#include <QFileInfo>

namespace tarvik::entry {

namespace {

const char *const kAllCalls = "SELECT callsign, dx = 1, contest = 1, (locator IS NOT NULL AND locator <> '') "
                              "FROM data";
const char *const kLocator = "SELECT locator FROM data WHERE callsign = ?1";

} // namespace

CallVault::CallVault(QString path) : path_(std::move(path)) {}

QString CallVault::DefaultPath() {
    return fw::Paths::DataFile(QStringLiteral("Callvault.rsd"));
}

QString CallVault::Path() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return path_;
}

void CallVault::SetPath(const QString &path) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (path == path_)
        return;
    path_ = path;
    calls_.reset();
    size_ = -1;
}

std::shared_ptr<const CallTable> CallVault::Calls(const std::function<bool()> &cancelled) {
    std::lock_guard<std::mutex> lock(mutex_);
    const QFileInfo file(path_);
    if (!file.isFile()) {
        calls_.reset();
        return nullptr;
    }
    if (calls_ && file.size() == size_ && file.lastModified() == modified_)
        return calls_;
    calls_.reset();
    fw::Database db(path_);
    if (!db.ConnectReadOnly())
        return nullptr;
    fw::Statement st;
    if (!st.Prepare(db, QString::fromLatin1(kAllCalls)))
        return nullptr;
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
    if (st.Error())
        return nullptr;
    calls_ = builder.Build();
    size_ = file.size();
    modified_ = file.lastModified();
    return calls_;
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
