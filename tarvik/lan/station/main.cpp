// The headless LAN station: see StationProgram.h.
#include "tarvik/lan/station/StationProgram.h"

#include <QCoreApplication>

#include <cstdio>

// The application object must exist before RunStation, whose timer, input notifier and event loop
// need it. Exit code 1 means bad arguments; RunStation returns 2 for an unusable log.
int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    tarvik::lan::StationOptions options;
    const QString error = tarvik::lan::ParseStationArguments(app.arguments(), options);
    if (!error.isEmpty()) {
        std::fprintf(stderr, "tarvik-lanstation: %s\n", qPrintable(error));
        return 1;
    }
    return tarvik::lan::RunStation(options);
}
