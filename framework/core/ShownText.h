#pragma once
// Outside text (a station's or a file's name, a server's or a modem's text) as the boxes,
// labels, status lines and help tags of the programs show it: as plain text, with each control
// character escaped, so that it can neither draw itself as something else nor break or reorder
// what stands around it. The escapes are C's: "\n", "\r", "\t", "\x1B" for the other control
// characters up to U+00FF, "\u202E" for the line and paragraph separators and the characters
// that turn the direction of the text.

#include <QString>

namespace fw {

// `outside` with every control character escaped, its line breaks and tabs too: what a message
// puts between its own words.
QString ShownText(const QString &outside);

// A whole message as the framework's boxes, labels and help tags show it: as ShownText, except
// for the message's own line breaks and tabs.
QString ShownMessage(const QString &message);

// A name from outside (a log's contest, a definition's contest name) where it stands in a
// title or a list row: as ShownText, cut to at most `limit` characters (an escape is never cut
// in two, nor a character of two halves) and then ending in "…".
inline constexpr qsizetype kShownNameLimit = 64;
QString ShownName(const QString &outside, qsizetype limit = kShownNameLimit);

} // namespace fw
