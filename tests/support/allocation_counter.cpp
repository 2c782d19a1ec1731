#include "support/allocation_counter.h"

#include <cstdlib>
#include <new>

namespace {
thread_local std::size_t* active_count = nullptr;
}

// The replaced global allocation functions: every other form of new and
// delete reaches these two through its default definition.
void* operator new(std::size_t size) {
  if (active_count) ++*active_count;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}

void operator delete(void* p) noexcept { std::free(p); }

void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace wavepath_test {

allocation_counter::allocation_counter() : m_previous(active_count) { active_count = &m_count; }

allocation_counter::~allocation_counter() { active_count = m_previous; }

}  // namespace wavepath_test
