#ifndef TESTS_SUPPORT_ALLOCATION_COUNTER_H
#define TESTS_SUPPORT_ALLOCATION_COUNTER_H

#include <cstddef>

namespace wavepath_test {

// While alive, counts the calls to the global operator new made on the
// constructing thread.
class allocation_counter {
 public:
  allocation_counter();
  ~allocation_counter();
  allocation_counter(const allocation_counter&) = delete;
  allocation_counter& operator=(const allocation_counter&) = delete;

  std::size_t count() const { return m_count; }

 private:
  std::size_t m_count = 0;
  std::size_t* m_previous;
};

}  // namespace wavepath_test

#endif
