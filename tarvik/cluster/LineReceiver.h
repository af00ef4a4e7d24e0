// Cuts the bytes a cluster node sends into lines: CR, LF, CR LF or LF CR ends a line (each
// line handed on ends with a CR; a line feed on an empty line is dropped); every other byte
// below 32 stays in the display (the terminal shows it escaped), but for a NUL that starts a
// line (telnet's padding after a CR). The text is read as UTF-8 where it is valid UTF-8, every
// other byte from 128 up as Latin-1 (fw::DecodePeerText). What a line holds is bounded: the
// bytes of an unfinished line beyond the limit are dropped (from the line and from the display
// alike), and such a line is shown but never handed on as a spot, so a node that sends without
// line ends cannot fill the memory. Nor is a line handed on that held a control byte inside its
// text (a tab and the bell excepted, which it keeps); the control bytes before its text are not
// handed on. A line that a link ended in the middle is dropped (DropPending), so it is never
// joined to the next link's text.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tarvik::cluster {

class LineReceiver {
public:
    static constexpr int kMaxLine = 1024; // bytes

    struct Arrival {
        QStringList lines; // completed lines, each ending with its carriage return
        QString display;   // what to show and relay: the kept characters and line ends
    };
    Arrival Feed(const QByteArray &bytes);
    // The unfinished line so far.
    QString Pending() const;
    // Forgets the unfinished line; true when there was one.
    bool DropPending();

private:
    QByteArray line_;     // the kept bytes of the unfinished line
    qsizetype shown_ = 0; // how many of them went to the display
    bool overlong_ = false;
    bool damaged_ = false; // a control byte inside the text
    bool text_ = false;    // a byte from 32 up has come
    bool afterLf_ = false; // the byte before ended a line with an LF
};

} // namespace tarvik::cluster
