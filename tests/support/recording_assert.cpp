/*
 * Swaps the assertion handler for one that appends each failed expression to a single list shared
 * by all recorders, and puts the former handler back on destruction.
 */
#include "support/recording_assert.h"

#include <mutex>

namespace wavepath_test {
namespace {

std::mutex texts_mutex;
std::vector<std::string>& recorded() {
  static std::vector<std::string> texts;
  return texts;
}

void record(const char* expression, const char*, int) {
  std::lock_guard<std::mutex> lock(texts_mutex);
  recorded().emplace_back(expression);
}

}  // namespace

// The list outlives the object, so a new recorder starts by emptying it.
recording_assertions::recording_assertions() : m_previous(vesko::set_assertion_handler(&record)) {
  clear();
}

recording_assertions::~recording_assertions() { vesko::set_assertion_handler(m_previous); }

const std::vector<std::string>& recording_assertions::texts() const { return recorded(); }

void recording_assertions::clear() {
  std::lock_guard<std::mutex> lock(texts_mutex);
  recorded().clear();
}

}  // namespace wavepath_test
