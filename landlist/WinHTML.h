#pragma once
// The window that shows a failure page of the web service of the shared DX-call list.

#include "framework/gui/Framework.h"

namespace landlist {

class WinHTML : public fw::Window {
    Q_OBJECT
public:
    WinHTML();

    // The open window, or a new one.
    static WinHTML &Instance();

    fw::HTMLViewer *HTMLViewer1 = nullptr;

    void HTMLViewer1_DocumentBegin();
    void HTMLViewer1_DocumentComplete();
};

} // namespace landlist
