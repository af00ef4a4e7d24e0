#pragma once
// Definition-file contests for the scoring tests: rules from the shipped definition files
// or from a definition made in code, and a log of contest 99 scored by them.

#include "tests/common/TestSupport.h"
#include "tests/tarvik/contest/ContestTestSupport.h"

#include "tarvik/contest/PluginEngine.h"

#include "common/contestdef/ContestDefinition.h"

#include <functional>
#include <memory>

namespace contesttest {

// The rules of a shipped definition file (resources/Plugins).
inline Plugin::Rules ShippedRules(const QString &name) {
    Plugin::DeInit();
    const Plugin::LoadReport r = Plugin::Init(name, testsupport::TestData("../../resources/Plugins"));
    Plugin::Rules rules = Plugin::Model();
    Plugin::DeInit();
    EXPECT_TRUE(r.ok()) << name.toStdString();
    return rules;
}

// The rules of a definition made in code, as the loader turns it into rules.
inline Plugin::Rules RulesOf(const std::function<void(contestdef::ContestDefinition &)> &make) {
    contestdef::ContestDefinition d;
    if (make)
        make(d);
    Plugin::Rules r;
    Plugin::ReadAllData(d, r, nullptr);
    return r;
}

// Every allowed band with weight w.
inline void WeighAllBands(contestdef::ContestDefinition &d, int w) {
    for (int b : contestdef::kBands)
        d.BandMulti[b] = w;
}

// A log of contest 99 (own station DL in Europe) scored by an engine over rules.
class DefinitionTest : public ScoringTest {
protected:
    void OpenDefinitionLog(const Plugin::Rules &rules) {
        engine = std::make_shared<Plugin::Engine>(rules);
        OpenLog(OwnDL(tarvik::kDefinitionFile));
        scoring.SetDefinitionRules(engine);
    }
    std::shared_ptr<Plugin::Engine> engine;
};

// A contact of 2024-10-26 with its country data given.
inline Contact Def(const char *time, const char *call, const char *band, const char *mode, const char *rx,
                   const char *dxcc, const char *cnt) {
    return Contact{QString("2024-10-26 %1").arg(time), call, band, mode, rx, dxcc, cnt, 0, 0, ""};
}

} // namespace contesttest
