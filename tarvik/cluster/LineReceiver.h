// Cuts the bytes a cluster node sends into lines: CR, LF, CR LF or LF CR ends a line (each
// line handed on ends with a CR; a line feed on an empty line is dropped); every other byte
// below 32 is dropped, bytes from 128 up are read as
// Latin-1. What a line holds is bounded: the characters of an unfinished line beyond the limit are dropped
// (from the line and from the display alike), and such a line is shown but never handed on
// as a spot, so a node that sends without line ends cannot fill the memory. A line that a link
// ended in the middle is dropped (DropPending), so it is never joined to the next link's text.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tarvik::cluster {

class LineReceiver {
public:
    static constexpr int kMaxLine = 1024;

    struct Arrival {
        QStringList lines; // completed lines, each ending with its carriage return
        QString display;   // what to show and relay: the kept characters and line ends
    };
    Arrival Feed(const QByteArray &bytes);
    // The unfinished line so far.
    const QString &Pending() const { return line_; }
    // Forgets the unfinished line; true when there was one.
    bool DropPending();

private:
    QString line_;
    bool overlong_ = false;
    bool afterLf_ = false; // the byte before ended a line with an LF
};

} // namespace tarvik::cluster
