/*
 * Replaces the global operator new and delete so that a test can make a chosen allocation fail.
 * The throwing and nothrow forms of new share allocate, which decides from the atomics that the
 * wavepath_test functions set. Memory comes from malloc, so each delete is a plain free.
 */
#include "allocation/failing_allocation.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<bool> failing{false};
std::atomic<std::size_t> asked{0};
// Allocations counted since fail_allocation_at; the one numbered `doomed` fails.
std::atomic<bool> armed{false};
std::atomic<bool> stay_exhausted{false};
std::atomic<std::size_t> counted{0};
std::atomic<std::size_t> doomed{0};

void* allocate(std::size_t size) noexcept {
  asked += size;
  // Requests are numbered only while armed. With doomed at 3 and stay_exhausted false, requests 1
  // and 2 succeed, 3 gets null and 4 succeeds again.
  if (armed && ++counted == doomed) {
    if (stay_exhausted) failing = true;
    return nullptr;
  }
  if (failing) return nullptr;
  // malloc(0) may return null, which would look like exhaustion here.
  return std::malloc(size == 0 ? 1 : size);
}

}  // namespace

namespace wavepath_test {

void fail_allocations(bool fail) {
  armed = false;
  failing = fail;
}

void fail_allocation_at(std::size_t k, bool stay) {
  failing = false;
  counted = 0;
  doomed = k;
  stay_exhausted = stay;
  // Armed last, so no request is counted against the previous doomed.
  armed = true;
}

std::size_t allocations_counted() { return counted; }

std::size_t allocated_bytes() { return asked; }

}  // namespace wavepath_test

void* operator new(std::size_t size) {
  if (void* p = allocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  if (void* p = allocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
