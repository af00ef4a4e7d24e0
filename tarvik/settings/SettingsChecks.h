// The checks Save makes before it stores anything. Each refusal names the
// field and where it is; the settings window shows the message, brings the
// page to the front and points at the field.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace tarvik::settings {

// What Save checks, as the window holds it.
struct SaveForm {
    int contestIdx = 0; // the open log's contest
    QString ownNum;     // the own exchange, where the contest shows it (info row 1)
    QString myCall;
    QString locator;
    QString op;
    bool edgesChanged = false;                  // the Frequencies page was changed
    std::array<std::array<QString, 5>, 10> qrg; // band-edge cells [row][column], column 0 the band
    bool networkChanged = false;
    QString lanPort;
    bool clusterChanged = false;
    QList<QStringList> cluster; // name, address, port per row
};

struct Refusal {
    enum class Field { MyCall, Locator, OwnNum, BandEdges, Op, LanPort, Cluster };
    Field field;
    int page = 0; // settings page to show
    int row = -1; // list row to select (band edges, cluster)
    QString message;
};

// The first refusal in the order: own call (a blank inside it: keys typed into it that were
// meant for the entry line), locator, own exchange (ARRL Field Day), band edges (only when changed),
// operator, LAN port (only when the Network page changed), cluster entries
// (only when the DX Cluster page changed); nullopt when Save may go on.
std::optional<Refusal> CheckForSave(const SaveForm &form);

// Why the own exchange of a contest cannot be stored, by the contest's description of it
// (tarvik::OwnExchangeRefusal): in ARRL Field Day it is the whole sent exchange, the number of
// transmitters (1 to 99) and the class (A to F), a blank and an ARRL or RAC section ("2A EPA",
// letter case ignored); in ARRL DX the own power (DX side) or state or province (W/VE side), which
// every QSO sends; nothing when it may be stored.
std::optional<QString> OwnExchangeRefusal(int contestIdx, const QString &ownNum);

// The single checks.
bool LocatorValid(const QString &locator); // six characters: AA to RR, two digits, AA to XX
// The first band-edge row that is out of order or holds a cell that is no
// number above 0, with its message.
std::optional<Refusal> CheckBandEdges(const std::array<std::array<QString, 5>, 10> &qrg);
std::optional<Refusal> CheckLanPort(const QString &text);
std::optional<Refusal> CheckCluster(const QList<QStringList> &rows);

// The key filter of the exchange-key field: true for a character it refuses
// (a letter, a digit or a blank).
bool RefusedExchangeKey(const QString &character);

} // namespace tarvik::settings
