#pragma once
// Values the country library reads from the rest of the program: the contest
// index of the open log, the definition file's WAE switch, the distance unit,
// the VHF flag and where the country files live. The logger installs its own
// implementation at start-up; until then (and in the side programs) the
// defaults below apply: contest 0, no WAE, kilometres, short wave, files in the
// user data folder.

#include <QString>
#include <memory>

namespace CountryEnv {

class Environment {
public:
    virtual ~Environment() = default;
    // WinMain.ContestIdx: 0 DX pedition, 1 WWDX, ... 10 IARU R1 VHF, 99 definition file.
    virtual int ContestIdx() const { return 0; }
    // Plugin.UseWAE: the loaded contest definition asks for the WAE list.
    virtual bool UseWAE() const { return false; }
    // WinMain.DistancesIn: 0 km, 1 statute miles, 2 nautical miles.
    virtual int DistancesIn() const { return 0; }
    // App.VHFContest: the open log is a VHF contest (band table, distance rule).
    // Read from worker threads too: keep it a plain read.
    virtual bool VHFContest() const { return false; }
    // Full path of a country file ("DXCC.rsd", "WAE.rsd"). The default resolves
    // it in the user data folder (fw::Paths).
    virtual QString CountryFilePath(const QString &fileName) const;
};

// The environment in force (never null).
const Environment &Env();
// Installs env (nullptr restores the defaults). Call on the main thread.
void SetEnvironment(std::shared_ptr<const Environment> env);

// A small settable environment for tests and side programs.
class FixedEnvironment : public Environment {
public:
    int contestIdx = 0;
    bool useWAE = false;
    int distancesIn = 0;
    bool vhfContest = false;
    QString folder; // empty: the default folder
    int ContestIdx() const override { return contestIdx; }
    bool UseWAE() const override { return useWAE; }
    int DistancesIn() const override { return distancesIn; }
    bool VHFContest() const override { return vhfContest; }
    QString CountryFilePath(const QString &fileName) const override;
};

} // namespace CountryEnv
