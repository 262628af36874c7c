#pragma once

// The kernel keeps a process's file descriptors in a table that it doubles
// whenever a new descriptor does not fit. Once the process has a second
// thread, every doubling waits for an RCU grace period, tens of milliseconds
// spent inside accept() with the whole event loop stalled behind it. Growing
// the table once at start, while the process still has a single thread,
// takes that wait out of the accept loop.

namespace DescriptorTable {
// Grows the table to the open-files limit (at most 131,072 descriptors, about
// 1 MB of kernel memory). Call before any thread starts; best effort.
void reserveToLimit();
} // namespace DescriptorTable
