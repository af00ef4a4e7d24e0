// The station program of an earlier commit of this repository (an earlier release), built by the
// tests from the repository's history: git archive of the commit, built once into
// <build>/earlier-stations/<commit>/ with the build's compiler cache, and kept there alone (later
// runs find it; another test run building it meanwhile is waited for).
#pragma once

#include <QString>
#include <QStringList>

namespace testsupport {

// The previous release: its logs carry no commit stamps and its writes spill their cache.
inline constexpr const char *kPreviousRelease = "2963cbaf48299bb1bf6c7d65607b3610b6ce299a";
// The release after it: its logs carry the raw nonce as stamp, its journals the stamp mark.
inline constexpr const char *kStampedRelease = "94a623f86377de2d28adf6a9e4e201bf99100f0f";

// Runs a program to its end (at most 20 minutes); the output of a failure, or an empty text.
QString RunToEnd(const QString &program, const QStringList &args, const QString &workDir = {});

struct BuiltStation {
    QString exe, problem; // its path, or why it cannot be had
};
// A build that failed is not tried again by every case of the run.
BuiltStation EarlierStation(const QString &commit);

} // namespace testsupport
