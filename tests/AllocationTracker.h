#pragma once
#include <cstddef>

namespace gh::test {

// Replaces the global operator new of the test executable that links
// tests/AllocationTracker.cpp (test_data, test_tools): every allocation made
// through it, on any thread, is seen here.

// The largest single allocation since the last reset.
size_t LargestAllocation();
void ResetLargestAllocation();

// How many allocations have been made since the program started; take the
// difference across the code being measured.
size_t AllocationCount();

}  // namespace gh::test
