// Zonelist's menu bar: File (About, Quit) and Edit.
#pragma once

namespace fw {
class MenuBar;
}

namespace zonelist {

namespace MenuBar1 {
// Fills `bar` with the File and the Edit menu (once; a filled bar is left alone).
void Build(fw::MenuBar &bar);
} // namespace MenuBar1

} // namespace zonelist
