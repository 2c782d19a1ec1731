#ifndef VESKO_UTILITY_SLOT_ALLOCATING_VECTOR_H
#define VESKO_UTILITY_SLOT_ALLOCATING_VECTOR_H

#include <cstdint>
#include <vector>

#include "vesko_utility/vesko_assert.h"

namespace vesko {

// Marks the end of the free list; it fits the signed field a free element
// keeps the link in.
constexpr std::uint32_t no_free_slot = 0x7fffffff;

// A vector whose indices stay put: freed elements are reused in place, the
// most recently freed first, and the vector never shrinks. The free list is
// threaded through the free elements themselves, so T supplies, found by
// argument-dependent lookup:
//   void thread_free_slot(T& element, std::uint32_t next_free);
//   std::uint32_t next_free_slot(const T& element);
template <class T>
class slot_allocating_vector {
 public:
  std::uint32_t allocate_slot(const T& value) {
    // A stale link (an element overwritten while free) ends the list rather
    // than pointing outside it.
    if (m_first_free != no_free_slot && m_first_free < size()) {
      const std::uint32_t idx = m_first_free;
      m_first_free = next_free_slot(m_elements[idx]);
      m_elements[idx] = value;
      return idx;
    }
    m_first_free = no_free_slot;
    m_elements.push_back(value);
    return size() - 1;
  }

  void free_slot(std::uint32_t idx) {
    VESKO_ASSERT(idx < this->size());
    if (idx >= size()) return;
    thread_free_slot(m_elements[idx], m_first_free);
    m_first_free = idx;
  }

  T& operator[](std::uint32_t idx) { return m_elements[idx]; }
  const T& operator[](std::uint32_t idx) const { return m_elements[idx]; }

  std::uint32_t size() const { return static_cast<std::uint32_t>(m_elements.size()); }

  std::uint32_t first_free() const { return m_first_free; }

 private:
  std::vector<T> m_elements;
  std::uint32_t m_first_free = no_free_slot;
};

}  // namespace vesko

#endif
