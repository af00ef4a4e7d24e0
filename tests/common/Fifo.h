// A fifo where a file is looked for: whoever opens it for reading, or writes into it, waits until
// something opens its other end.
#pragma once

#include <QString>

#include <atomic>

namespace testsupport {

// After afterMs (3 s unless given), and until done, opens the other end of the fifo at path now
// and then and reads what was written into it: whoever waits on it (a reader's open, a writer's
// write) goes on. Run on a thread of its own while the code under test may wait. Returns how
// often it let a waiter go: 0 says nothing opened the fifo for reading nor wrote into it.
int UnblockFifo(const QString &path, const std::atomic<bool> &done, int afterMs = 3000);

} // namespace testsupport
