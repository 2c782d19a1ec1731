#ifndef TESTS_SUPPORT_RECORDING_ASSERT_H
#define TESTS_SUPPORT_RECORDING_ASSERT_H

#include <string>
#include <vector>

#include "vesko_utility/vesko_assert.h"

namespace wavepath_test {

// While alive, failed assertions are recorded instead of aborting, so a test
// can check both the text and the fallback the code answers afterwards.
class recording_assertions {
 public:
  recording_assertions();
  ~recording_assertions();
  recording_assertions(const recording_assertions&) = delete;
  recording_assertions& operator=(const recording_assertions&) = delete;

  const std::vector<std::string>& texts() const;
  void clear();

 private:
  vesko::assertion_handler m_previous;
};

}  // namespace wavepath_test

#endif
