// The program's menu bar: File (Quit) and Edit.
#pragma once

namespace fw {
class MenuBar;
}

namespace callimport {

namespace MenuBar1 {
// Fills `bar` with the File and the Edit menu (once; a filled bar is left alone).
void Build(fw::MenuBar &bar);
} // namespace MenuBar1

} // namespace callimport
