/*
 * Sends failed assertions to one process-wide handler, swapped atomically, which by default prints
 * and aborts.
 */
#include "vesko_utility/vesko_assert.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace vesko {
namespace {

void default_handler(const char* expression, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: assertion failed: %s\n", file, line, expression);
  std::fflush(stderr);
  std::abort();
}

std::atomic<assertion_handler> current_handler{&default_handler};

}  // namespace

assertion_handler set_assertion_handler(assertion_handler handler) {
  // Null reinstates the default, so the stored pointer is always callable.
  return current_handler.exchange(handler ? handler : &default_handler);
}

void assertion_failed(const char* expression, const char* file, int line) {
  // A replacement handler may return, and control then goes back to the caller.
  current_handler.load()(expression, file, line);
}

}  // namespace vesko
