// A program of the tests built in the tree of an earlier commit of this repository (an earlier
// release): its source file is put beside the release's sources and built against the release's
// libraries, once, into <build>/earlier-stations/<commit>-<name>-<digest of the source>/, and kept there
// alone (later runs find it; another test run building it meanwhile is waited for).
#pragma once

#include "tests/common/EarlierStation.h"

namespace testsupport {

// name: the program; source: its one source file; libraries: the release's libraries it links.
// A build that failed is not tried again by every case of the run.
BuiltStation EarlierProgram(const QString &commit, const QString &name, const QString &source,
                            const QStringList &libraries);

} // namespace testsupport
