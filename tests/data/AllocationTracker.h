#pragma once
#include <cstddef>

namespace gh::test {

// The largest single allocation made through operator new since the last reset.
size_t LargestAllocation();
void ResetLargestAllocation();

}  // namespace gh::test
