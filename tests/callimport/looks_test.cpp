// How Callimport's window looks.
#include "callimport/Window1.h"
#include "tests/common/CaptionFit.h"

#include <gtest/gtest.h>

namespace {

TEST(CallimportLooks, EveryCaptionFitsItsBox) {
    callimport::Window1 w;
    w.Finished = [] {};
    w.show(); // shown without its Open event: that starts the import run
    testsupport::ExpectCaptionsFit(w, "callimport-Window1");
}

} // namespace
