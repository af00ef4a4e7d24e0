// The DXCC picker: a floating list of the entities of DXCC.rsd; a double click
// appends the selected prefixes to the editor field named by `lb`.
#pragma once

#include "framework/gui/Framework.h"

namespace ruleforge {

class WinDXList : public fw::Window {
public:
    WinDXList();

    // Target of a double click: 1 EditAllowedDXCCs, 2 EditDXCCsForM1,
    // 3 EditDXCCsForM2, 4 EditDXCCCallArea; anything else fills nothing.
    int lb = 0;

    fw::ListBox *ListDXCC = nullptr;

    void Event_Open() override;
    void Event_Close() override;
    void Event_Resized() override;
    void ListDXCC_DoubleClick();
};

} // namespace ruleforge
