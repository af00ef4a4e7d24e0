/*
 * Shows an HTML page in a resizable document window and keeps the viewer disabled from the
 * beginning of a document until it is complete.
 */
#include "landlist/WinHTML.h"

namespace landlist {

WinHTML::WinHTML() : fw::Window(fw::Window::Frame::Document) {
    SetTitle("A failure occoured");
    resize(600, 400);
    SetMinSize(64, 64);
    setMaximumSize(32000, 32000);
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    // The viewer keeps its size when the window is resized.
    HTMLViewer1 = new fw::HTMLViewer(this, 0, 0, 600, 380);
    HTMLViewer1->SetName("HTMLViewer1");
    HTMLViewer1->DocumentBegin = [this] { HTMLViewer1_DocumentBegin(); };
    HTMLViewer1->DocumentComplete = [this] { HTMLViewer1_DocumentComplete(); };
}

WinHTML &WinHTML::Instance() {
    return fw::Instance<WinHTML>();
}

void WinHTML::HTMLViewer1_DocumentBegin() {
    HTMLViewer1->SetEnabled(false);
}

// Undoes what HTMLViewer1_DocumentBegin did; otherwise the viewer would stay disabled after its
// first page.
void WinHTML::HTMLViewer1_DocumentComplete() {
    HTMLViewer1->SetEnabled(true);
}

} // namespace landlist
