/*
 * Replaces the global operator new and delete with versions on malloc and free that remember the
 * largest size asked for. A test resets the mark, runs its code and reads the mark; all threads
 * share it.
 */
#include "AllocationTracker.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<size_t> g_largest{0};

void Note(size_t n) {
  size_t seen = g_largest.load(std::memory_order_relaxed);
  // A failed exchange reloads seen, so the loop ends once another thread has stored a larger size:
  // with n = 100, a mark that jumps from 40 to 200 stays at 200.
  while (n > seen && !g_largest.compare_exchange_weak(seen, n, std::memory_order_relaxed)) {
  }
}

void* Allocate(size_t n) {
  // Noted before malloc is tried, so a request that fails counts too.
  Note(n);
  // malloc(0) may return null, which would pass for a failure, so an empty request takes one byte.
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
}  // namespace

namespace gh::test {
size_t LargestAllocation() { return g_largest.load(); }
void ResetLargestAllocation() { g_largest.store(0); }
}  // namespace gh::test

void* operator new(size_t n) { return Allocate(n); }
void* operator new[](size_t n) { return Allocate(n); }
void* operator new(size_t n, const std::nothrow_t&) noexcept {
  Note(n);
  return std::malloc(n ? n : 1);
}
void* operator new[](size_t n, const std::nothrow_t&) noexcept {
  Note(n);
  return std::malloc(n ? n : 1);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
