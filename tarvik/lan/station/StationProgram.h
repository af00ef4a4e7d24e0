#pragma once
// The headless station program: one LanStation on the real group socket, driven by lines on
// its standard input, one answer line on its standard output for each.
//
//   log <datetime> <call> <band> <mode> <exchange>  -> "id <n>" or "fail"
//   delete <datetime> <call> <band> <mode>          -> "ok" or "fail"
//   edit <datetime> <call> <band> <mode> <new call> -> "ok" or "fail"
//   note <datetime> <call> <band> <mode> <note ...>  -> "ok" or "fail" (the note is the rest of the line)
//   has <datetime> <call> <band> <mode>             -> "yes" or "no"
//   pair <address>                                  -> "ok" or "fail"
//   state -> "state members=<n> partners=<n> queued=<n> qsos=<n> score=<n> integrity=<ok|bad>
//             unkeyed=<n> wrongport=<n> pending=<n> broken=<n> unasked=<n> replayed=<n>
//             invalid=<n> overcap=<n> strangers=<n> marks=<n> outofbounds=<n>" (datagrams
//             refused, changes kept for QSOs that have not come yet, broken or unfinished
//             messages given up, sync answers nobody asked for, keyed datagrams sent again,
//             malformed records, changes refused for want of room, announcements refused,
//             marks kept, stamps and numbers beyond the bounds)
//   copy <file> -> "ok" or "fail": a copy of the log into the file (as a backup is taken)
//   rows  -> "row <text>" for each QSO (LogRows), then "end"
//   clock <ms> -> "ok": the LAN's wall clock runs <ms> ahead of the system's from now on
//             (negative: behind)
//   quit  -> the station leaves the group and the program ends
// A <datetime> is written with a "T" between date and time. What the station is told goes to
// standard error.

#include "tarvik/lan/station/LanStation.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace tarvik::lan {

struct StationOptions {
    LanStation::Config config;
    QString bindAddress;      // the address the socket binds (names the station); empty: any
    QStringList targets;      // group messages go to these addresses instead of the multicast group
    double sendLoss = 0;      // share of the station's own messages lost (a bad network)
    QString key;              // the LAN key (empty: none)
    qint64 clockOffsetMs = 0; // added to the system's wall clock for the LAN's stamps and counters
    int resendPerSecond = -1; // what may go to a partner again, entries a second (-1: the link's own)
};

// Reads the arguments (--name, --log, --port, --contest, --bind, --targets a,b,c, --loss x,
// --key text, --clock-offset ms, --resend-rate n, --decline text: No to the questions that hold
// the text, Yes to the others); an empty error when they are good.
QString ParseStationArguments(const QStringList &args, StationOptions &out);

// Runs the program until "quit" or the end of its input; the exit code.
int RunStation(const StationOptions &options);

// One command line's answer lines (the commands above but quit).
QStringList StationCommand(LanStation &station, const QString &line);

} // namespace tarvik::lan
