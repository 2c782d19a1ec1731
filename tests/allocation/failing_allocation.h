#ifndef TESTS_ALLOCATION_FAILING_ALLOCATION_H
#define TESTS_ALLOCATION_FAILING_ALLOCATION_H

#include <cstddef>

// This executable replaces the global allocation functions: while failing,
// every allocation through operator new fails (std::bad_alloc, or null for
// the nothrow forms); the bytes asked for are counted all the time.
namespace wavepath_test {

void fail_allocations(bool failing);
std::size_t allocated_bytes();

// From now on allocations are counted, and the k-th (k >= 1) fails; with
// `stay_exhausted` every later one fails too. fail_allocations ends it.
void fail_allocation_at(std::size_t k, bool stay_exhausted);
// Allocations asked for since fail_allocation_at, the failed ones included.
std::size_t allocations_counted();

// Fails every allocation from its construction until it is destroyed.
class failing_allocations {
 public:
  failing_allocations() { fail_allocations(true); }
  ~failing_allocations() { fail_allocations(false); }
  failing_allocations(const failing_allocations&) = delete;
  failing_allocations& operator=(const failing_allocations&) = delete;
};

}  // namespace wavepath_test

#endif
