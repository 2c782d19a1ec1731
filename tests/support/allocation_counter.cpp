#include "support/allocation_counter.h"

#include <cstdlib>
#include <new>

#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define WAVEPATH_COUNT_THROUGH_SANITIZER_HOOKS 1
#endif
#endif

namespace {
thread_local std::size_t* active_count = nullptr;
}

#ifdef WAVEPATH_COUNT_THROUGH_SANITIZER_HOOKS

// The thread sanitizer's runtime defines the global operator new itself;
// its allocator reports every allocation to these hooks instead.
#include <sanitizer/allocator_interface.h>

namespace {
void on_allocation(const volatile void*, std::size_t) {
  if (active_count) ++*active_count;
}
void on_release(const volatile void*) {}
const int hooks_installed = __sanitizer_install_malloc_and_free_hooks(on_allocation, on_release);
}  // namespace

#else

// The replaced global allocation functions: every other form of new and
// delete reaches these through its default definition.
void* operator new(std::size_t size) {
  if (active_count) ++*active_count;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}

void operator delete(void* p) noexcept { std::free(p); }

void operator delete(void* p, std::size_t) noexcept { std::free(p); }

#endif

namespace wavepath_test {

allocation_counter::allocation_counter() : m_previous(active_count) { active_count = &m_count; }

allocation_counter::~allocation_counter() { active_count = m_previous; }

}  // namespace wavepath_test
