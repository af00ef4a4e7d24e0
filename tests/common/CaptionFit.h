// Checks that the captions of a window fit their boxes, measured with the
// controls' own fonts: labels (word-wrapped where the label wraps), push and
// bevel buttons, check boxes, radio buttons, group box titles, tab captions
// and list headings. Controls hidden from the start are measured too: they
// show in some state of the window. Lists must show all their columns.
//
//     testsupport::ExpectCaptionsFit(window, "WinMain");
//
// With TARVIK_SCREENSHOTS set to a folder, ExpectCaptionsFit and Screenshot
// also save pictures of the window there (<name>.png, <name>-<panel>-<page>.png)
// to look at.
#pragma once

#include <QSize>
#include <QString>
#include <QWidget>
#include <vector>

namespace testsupport {

struct ClippedCaption {
    QString control; // "StaticTxt(1) QLabel", "ListCalls heading 4"
    QString text;
    QSize needed; // what the text takes
    QSize room;   // what the box gives it
};

// Every caption in `window` that does not fit its box.
std::vector<ClippedCaption> ClippedCaptions(const QWidget &window);

// Every shown list whose columns are wider than the room beside its scroll bar.
std::vector<ClippedCaption> CutColumns(const QWidget &window);

// One line per clipped caption.
QString Describe(const std::vector<ClippedCaption> &clipped);

// Fails the running test for each clipped caption, then shows every page of the
// window's tab panels in turn (each panel is left on the page it showed) and
// fails for each list cut on it. Saves a screenshot of each page when asked.
void ExpectCaptionsFit(QWidget &window, const QString &name);

// Saves a picture of the window under TARVIK_SCREENSHOTS (nothing when unset).
void Screenshot(QWidget &window, const QString &name);

} // namespace testsupport
