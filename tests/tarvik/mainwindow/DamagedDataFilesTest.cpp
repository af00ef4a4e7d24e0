// The logger started with a damaged file in its data folder: DXCC.rsd, WAE.rsd (in a WAE
// contest) or Callvault.rsd as text, cut short, with its first page zeroed, or a link to a file
// that is not there. The operator is told which file and why, and offered the shipped file in
// its place with the damaged one kept as "<name>.damaged"; Yes puts the shipped one in use, No
// leaves the file as it was.
#include "tests/tarvik/mainwindow/StartupTestSupport.h"

#include "tarvik/entry/CallVault.h"

using namespace tarvik;

namespace wintest {

namespace {

QByteArray Bytes(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class DamagedDataFiles : public StartupTest {};

} // namespace

TEST_F(DamagedDataFiles, TheOperatorIsOfferedTheShippedFileAndTheDamagedOneIsKept) {
    using testsupport::Damage;
    const struct {
        const char *name;
        const char *what;
        int contest; // WWDX reads WAE.rsd
        Rows info;
    } files[] = {
        {"DXCC.rsd", "country database", 6, {{"MyInfo_1", "DL"}, {"MyInfo_2", "Eu"}}},
        {"WAE.rsd", "country database", 1, {{"MyInfo_1", "DL"}, {"MyInfo_2", "14"}, {"MyInfo_3", "Eu"}}},
        {"Callvault.rsd", "callsign database", 6, {{"MyInfo_1", "DL"}, {"MyInfo_2", "Eu"}}},
    };
    Seed();
    int n = 0;
    for (const auto &f : files) {
        for (const Damage damage :
             {Damage::Text, Damage::Truncated, Damage::ZeroedFirstPage, Damage::DanglingLink}) {
            for (const bool yes : {true, false}) {
                SCOPED_TRACE(std::string(f.name) + ", " + testsupport::DamageName(damage) +
                             (yes ? ", Yes" : ", No"));
                for (const char *name : {"DXCC.rsd", "WAE.rsd", "Callvault.rsd"}) { // whole again
                    const QString p = fw::Paths::DataFile(name);
                    QFile::remove(p);
                    QFile::remove(p + ".damaged");
                    ASSERT_TRUE(QFile::copy(fw::Paths::ResourceFile(name), p));
                    QFile::setPermissions(p, QFile::ReadOwner | QFile::WriteOwner);
                }
                const QString path = fw::Paths::DataFile(f.name), aside = path + ".damaged";
                ASSERT_TRUE(testsupport::DamageFile(path, damage));
                const QByteArray damaged = Bytes(path);
                const QString log = MakeLog(QString("log%1.rsd").arg(++n), f.contest, f.info);
                fw::DialogScript::Push(yes ? "Yes" : "No");
                WinMain &w = StartWith(log);
                const QStringList shown = Messages();
                ASSERT_EQ(shown.size(), 1) << shown.join(" | ").toStdString();
                const QString start = QString("The file '") + f.name + "' can't be read as a " + f.what +
                                      " (" + testsupport::DamageProblemStart(damage);
                EXPECT_TRUE(shown[0].startsWith(start)) << shown[0].toStdString();
                EXPECT_TRUE(shown[0].endsWith(QString(").\n\nMove it aside as '") + f.name +
                                              ".damaged' and start from the shipped database?"))
                    << shown[0].toStdString();
                if (yes) {
                    EXPECT_EQ(Bytes(path), Bytes(fw::Paths::ResourceFile(f.name)))
                        << "the shipped file in use";
                    EXPECT_EQ(QFileInfo(aside).isSymLink(), damage == Damage::DanglingLink);
                    EXPECT_EQ(Bytes(aside), damaged) << "the damaged file is kept";
                    EXPECT_EQ(entry::CallVault::Problem(fw::Paths::DataFile("Callvault.rsd")), "");
                    EXPECT_TRUE(DXCC::DXCCInit().ok());
                    EXPECT_EQ(DXCC::GetDXCC("DL1ABC", "2024-06-01").DXCC, "DL");
                } else {
                    EXPECT_FALSE(QFileInfo::exists(aside) || QFileInfo(aside).isSymLink());
                    EXPECT_EQ(QFileInfo(path).isSymLink(), damage == Damage::DanglingLink);
                    EXPECT_EQ(Bytes(path), damaged) << "the file is left as it was";
                }
                EXPECT_TRUE(DBModul::DBisConnected) << "the log is open whatever the answer";
                (void)w;
                WinMain::ReleaseInstance();
                DBModul::Close();
            }
        }
    }
}

// A DXCC.rsd damaged inside a table is read up to the damage and named; so is a callsign
// database damaged inside its table.
TEST_F(DamagedDataFiles, AFileDamagedInsideATableIsNamedAndReadUpToTheDamage) {
    Seed();
    ASSERT_GT(testsupport::DamageTablePage(fw::Paths::DataFile("DXCC.rsd"), "prefix"), 0);
    ASSERT_GT(testsupport::DamageTablePage(fw::Paths::DataFile("Callvault.rsd"), "data"), 0);
    fw::DialogScript::Push("No");
    fw::DialogScript::Push("No");
    StartWith(MakeLog("log.rsd", 6, {{"MyInfo_1", "DL"}, {"MyInfo_2", "Eu"}}));
    const QStringList shown = Messages();
    ASSERT_EQ(shown.size(), 2) << shown.join(" | ").toStdString();
    EXPECT_TRUE(
        shown[0].startsWith("The file 'Callvault.rsd' can't be read as a callsign database (it is damaged: "))
        << shown[0].toStdString();
    EXPECT_TRUE(shown[1].startsWith(
        "The file 'DXCC.rsd' can't be read as a country database (it is damaged: prefix: "))
        << shown[1].toStdString();
    EXPECT_TRUE(DXCC::DXCCBaseValid) << "the rows before the damage are used";
    EXPECT_GT(DXCC::prefixcount, 0);
}

} // namespace wintest
