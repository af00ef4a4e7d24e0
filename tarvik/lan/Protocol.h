#pragma once
// The texts of the LAN messages between logging stations: the command numbers, the
// queued-entry message (id, value, pending count), the end mark, the station/log pair of the
// pairing messages, the status texts and the cells of the LAN status list they fill, and the
// QSO record and keys inside the queued entries.
//
// Fields of a record or key are joined by code 1 and the parts of an entry by code 2; a
// value that holds one of them is escaped as the log layer's LAN texts do (LanTexts.h). "@"
// in an operator or station name and "*" in a band, frequency or mode are replaced by "_".

#include "tarvik/logdb/LanMarks.h"
#include "tarvik/logdb/StoredValues.h"

#include "common/country/Records.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace tarvik::lan {

enum Command : int {
    kOpStation = 1,
    kBand = 2,
    kMode = 3,
    kQsoLogged = 4,
    kClusterText = 5,
    kClusterCommand = 6,
    kQsoEdited = 7,
    kLogQuery = 10,
    kSyncRequest = 11,
    kSyncAnswer = 12,
    kPairingCheck = 13,
    kAddQso = 14,
    kAck = 15,
    kDeleteQso = 16,
    kEditQso = 17,
    kAddNote = 18,
    kDigest = 19,    // what the log holds (Digest.h); a build before it reads no such command
    kPartTerms = 20, // what the log holds of one part of its digest, QSO by QSO (Digest.h)
    // A request: the sender's partners changed; its answer to a pairing check names them (Relay.h).
    // A build before it answers no such request.
    kPartnersChanged = 21,
    kReject = 99,
};

// The four kinds of queued entries, with their texts and commands.
enum class EntryKind { AddQSO, DeleteQSO, EditQSO, AddNote };
std::optional<EntryKind> KindOfText(const QString &entry); // letter case ignored
QString KindText(EntryKind kind);
int CommandOf(EntryKind kind);
std::optional<EntryKind> KindOfCommand(int command);

// What a change carries besides the fields the messages always had: the QSO's LAN id (made
// where the QSO was logged), the stamp of the change and the stamp it was made over, for a
// QSO also its note's stamp, and for a change the sender made itself the count of its own
// changes (0 in what it sends again). It travels as one more part at the end of the
// queued-entry message, after the pending count, where a station that knows nothing of it
// reads nothing: code 2, ESC "L1", then the fields joined by code 1 (the runs of the four stamps
// and the first number of the run that made the change come last; a station that knows
// nothing of them reads the fields before them as it did).
struct ChangeStamp {
    QString uid;
    LanMarks::Stamp stamp, base;
    LanMarks::Stamp note, noteBase; // AddQSO: the stamps of its note
    qint64 number = 0;
    // The run of the sender's log that gave the number, and that run's first number (0: not said).
    QString run;
    qint64 first = 0;
    // The station that made a change it sent without a stamp, where another station gave it this
    // one (empty otherwise).
    QString maker;
};
// The stamps of a QSO's marks, as its AddQSO record carries them (no number, no run), and its maker.
ChangeStamp StampsOf(const LanMarks::State &s);
QString StampText(const ChangeStamp &s);
std::optional<ChangeStamp> ParseStamp(const QString &text);
// A queued entry's value as its sync table keeps it: the value, and its stamp behind code 2.
QString WithStamp(const QString &value, const ChangeStamp &s);
struct StoredEntry {
    QString value, stamp; // stamp: the text of ParseStamp, empty when the entry has none
};
StoredEntry SplitStored(const QString &stored);

// A queued entry on its way: id, code 2, value, code 2, pending count [, code 2, stamp].
struct QueueMessage {
    QString id;    // as the sender sent it, returned unchanged in the acknowledgement
    QString value; // the entry's value (holds one code 2 in an edit or note)
    int pending = 0;
    QString stamp; // the ChangeStamp text; empty when the sender sent none
};
// value: as the sync table keeps it (a stamp behind it goes after the pending count).
QString BuildQueueMessage(qint64 id, const QString &value, int pending);
// The id is the text before the first code 2, the pending count the number after the last
// one (0 when it is missing or no number; a stamp behind it is taken off first), the value
// what lies between.
QueueMessage ParseQueueMessage(const QString &payload);
// The answer (command 99) that a queued entry is not taken now, as its stamp lies more than a day
// ahead of the receiver's clock: the entry's id, code 1, the receiver's clock (ms since 1970).
// The sender keeps the entry and sends it again later. A build that knows nothing of it reads no
// number in it and lets it be (the entry waits there as one not answered).
QString LaterAnswer(const QString &id, qint64 clock);
struct Later {
    QString id;
    qint64 clock = 0;
};
std::optional<Later> ParseLater(const QString &text);

// "x" (either case): the sender has nothing more queued for this station.
inline const QString kEndMark = QStringLiteral("x");
// The last field of this build's pairing-check answer: it takes changes a partner passes on.
inline const QString kPassesOn = QStringLiteral("passes on");
bool IsEndMark(const QString &payload);

// Station and log name of the pairing messages (10 to 13).
QString StationLog(const QString &station, const QString &log);
// What a pairing check's answer tells of the build that sent it: a build before stamps answers
// with the station and the log alone (it stores QSOs that carry a stamp and refuses every other
// change that does); a build before ranges gives the highest number of the asker's changes it
// holds as one number; this build writes ranges, a single number n as "n-n".
enum class PeerFormat { NoStamps, HighestHeld, Ranges };
struct StationAndLog {
    QString station, log;
    // The answer to a pairing check: the count of the log's own changes, and the numbers of the
    // asker's own changes the log holds (not said without a sync table of the asker; from a
    // build before ranges, every number up to the one it gave).
    std::optional<qint64> changes;
    std::optional<LanMarks::Numbers> held;
    // Behind what it holds of the asker: the log's clock, its run and the first number of the
    // run (not said by a station that sends none).
    std::optional<qint64> clock;
    QString run;
    qint64 first = 0;
    QStringList runsBefore;     // the log's runs before this one, the latest last (LanMarks::RunOfLog)
    bool outOfBounds = false;   // it carried a count, range or clock no log holds (none is taken)
    bool takesPassedOn = false; // its build takes a change passed on by a partner (kPassesOn)
    // The stations whose sync tables its log holds (its partners), where its build says them.
    std::optional<QStringList> partners;
    PeerFormat format = PeerFormat::Ranges;
    // A build before ranges and the release that wrote one number n for {n} both write a bare
    // number: the one it gave (held reads it as every number up to it).
    std::optional<qint64> bare;
};
struct RunState {
    qint64 clock = 0;
    QString run;
    qint64 first = 0;
    QStringList before;
};
// partners: the stations whose sync tables the log holds, said after kPassesOn (with a run) as their
// number and the names, each a field of its own (a build before it reads nothing past kPassesOn).
// A log with more than kMostPartnersSaid says none: its partners pass every change on to it.
inline constexpr int kMostPartnersSaid = 64;
QString PairingAnswer(const QString &station, const QString &log, qint64 changes,
                      const std::optional<LanMarks::Numbers> &held, const RunState &state = {},
                      const std::optional<QStringList> &partners = std::nullopt);
StationAndLog ParseStationLog(const QString &payload);
// The answer that stands for "no": it begins with "???".
bool IsRefusal(const QString &payload);
QString NoOpenLogAnswer(); // "???", code 1, "No open log"

// Status: operator "@" station (1); band "*" frequency "*" mode (4).
QString OpStation(const QString &op, const QString &station);
QString StationOfOpStation(const QString &payload); // the text between the first and second "@"
QString QsoStatus(const QString &band, const QString &qrg, const QString &mode);
struct QsoStatusCells {
    QString qrg, mode; // "QRG": the frequency when its value is not 0, else the band
};
QsoStatusCells ParseQsoStatus(const QString &payload);

// The "DL" and "UL" cells of the status list: the pending count, or "X" below 2 (DL) or 1 (UL).
QString DlCell(int pending);
QString UlCell(int pending);

// The value of an AddQSO entry: the record's fields, each followed by code 1; fields 15 to
// 18 (NumTX, NumRX, WPXPrefix, CallArea) for a contest index above 0.
QString AddQsoRecord(const QSO &q, int contestIdx);
// A received record read by position; fields 15 to 18 only when this station's contest
// index is above 0. A record without its trailing separator reads alike.
QSO ParseQsoRecord(const QString &value, int contestIdx);

// A key naming one QSO: date-time, call, band and (when sent) mode.
struct QsoKey {
    QString datetime, call, band;
    std::optional<QString> mode;
};
QsoKey ParseQsoKey(const QString &text);
// An edit: the old key and the new values (DateTime, Callsign, Band, Mode, rstTX, rstRX, cq,
// DXCC, Cnt, trcvr, op, and NumTX, NumRX for a contest index above 0).
struct EditEntry {
    QsoKey old;
    QStringList values;
    QString Value(int part) const { return values.value(part - 1); } // part counted from 1
};
std::optional<EditEntry> ParseEditEntry(const QString &value);
// A note: the note key (date-time, call, band) and the note text.
struct NoteEntry {
    QsoKey key;
    QString note;
};
std::optional<NoteEntry> ParseNoteEntry(const QString &value);

// What a received record must be before the log's check (QsoGate.h) judges its values, as it
// judges a typed QSO's: the date-time "yyyy-MM-dd hh:mm:ss", a call of letters, digits and "/"
// no longer than the call field, reports of digits; a note no longer than a stored one. The
// parse functions above give the values as every station stores them (DBModul::StoredText):
// a character the sender stored is never a reason to refuse. What is wrong, empty when nothing.
inline constexpr int kMaxCall = DBModul::kMaxCall, kMaxReport = DBModul::kMaxReport,
                     kMaxExchange = DBModul::kMaxExchange, kMaxField = DBModul::kMaxField,
                     kMaxNote = DBModul::kMaxNote;
QString RecordProblem(const QSO &q);
QString KeyProblem(const QsoKey &k);
QString EditProblem(const EditEntry &e);
QString NoteProblem(const NoteEntry &n);

// What an entry is about, for the operator: kind, call, band and time.
QString DescribeEntry(EntryKind kind, const QString &value);

} // namespace tarvik::lan
