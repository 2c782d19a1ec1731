#ifndef TESTS_ALLOCATION_LEAN_HOST_H
#define TESTS_ALLOCATION_LEAN_HOST_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "host/host_session.h"

namespace wavepath_test {

// A host whose functions allocate nothing, so that a failing allocation
// always lands in the library: it counts the objects it made and keeps the
// messages it was given in fixed storage. One is active at a time.
struct lean_host {
  static constexpr std::size_t MESSAGES = 16;
  static constexpr std::size_t TEXT = 256;

  double frequencies[3] = {8e9, 9e9, 10e9};
  double circuit_temperature = 300.15;
  double num_threads = 1.0;  // the answer to the option "num_threads"
  std::uint8_t sweep_dependence = 0;

  // What the library did.
  int models_made = 0;
  int instances_made = 0;
  int commits = 0;
  std::size_t message_count = 0;  // all posted, also those beyond the kept ones
  std::int32_t severities[MESSAGES] = {};
  char texts[MESSAGES][TEXT] = {};

  lean_host();
  ~lean_host();
  lean_host(const lean_host&) = delete;
  lean_host& operator=(const lean_host&) = delete;

  static lean_host& active();
  // Installs the whole table into the batch, and so the message functions
  // into the process-wide proxy.
  void install(host_session& session);
  void clear_records();
  // The host's option function, as installed under hook 36.
  static void* option_function();
  std::string message(std::size_t i) const { return texts[i]; }

  char handles[5] = {};  // loader, two parents, the model, the instance
  lean_host* previous;
};

}  // namespace wavepath_test

#endif
