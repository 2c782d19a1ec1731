#ifndef SIMULATOR_DEVICE_LIBRARY_COMMON_INSTANCE_IDENTIFIER_H
#define SIMULATOR_DEVICE_LIBRARY_COMMON_INSTANCE_IDENTIFIER_H

#include <cstdint>

#include "vesko_utility/vesko_assert.h"

namespace vesko {

class device_batch_base;

// Names one instance inside the library: its batch, the model's entry, the
// run in that entry and the position in the run.
struct instance_identifier {
  instance_identifier() = default;
  instance_identifier(const device_batch_base* batch, std::int32_t model_index,
                      std::int32_t run_index, std::int32_t index_in_run)
      : m_device_batch(batch),
        m_model_index(model_index),
        m_run_index(run_index),
        m_index_in_run(index_in_run) {}

  const device_batch_base* device_batch() const { return m_device_batch; }
  std::int32_t model_index() const { return m_model_index; }
  std::int32_t run_index() const { return m_run_index; }
  std::int32_t index_in_run() const { return m_index_in_run; }

  // A free handle slot keeps its free-list link in the last field, so only -1
  // marks that field as naming nothing.
  bool is_valid() const {
    return m_device_batch != nullptr && m_model_index >= 0 && m_run_index >= 0 &&
           m_index_in_run != -1;
  }

  const device_batch_base* m_device_batch = nullptr;
  std::int32_t m_model_index = -1;
  std::int32_t m_run_index = -1;
  std::int32_t m_index_in_run = -1;
};

struct instance_identifier_less {
  bool operator()(const instance_identifier& device_a, const instance_identifier& device_b) const {
    VESKO_ASSERT(device_a.m_device_batch == device_b.m_device_batch);
    if (device_a.m_model_index != device_b.m_model_index)
      return device_a.m_model_index < device_b.m_model_index;
    if (device_a.m_run_index != device_b.m_run_index)
      return device_a.m_run_index < device_b.m_run_index;
    return device_a.m_index_in_run < device_b.m_index_in_run;
  }
};

struct instance_identifier_equal {
  bool operator()(const instance_identifier& device_a, const instance_identifier& device_b) const {
    VESKO_ASSERT(device_a.m_device_batch == device_b.m_device_batch);
    return device_a.m_model_index == device_b.m_model_index &&
           device_a.m_run_index == device_b.m_run_index &&
           device_a.m_index_in_run == device_b.m_index_in_run;
  }
};

// Free-list threading for the handle table: a free slot reads as invalid and
// carries the index of the next free slot.
inline void thread_free_slot(instance_identifier& slot, std::uint32_t next_free) {
  slot.m_device_batch = nullptr;
  slot.m_model_index = -1;
  slot.m_run_index = -1;
  slot.m_index_in_run = static_cast<std::int32_t>(next_free);
}

inline std::uint32_t next_free_slot(const instance_identifier& slot) {
  return static_cast<std::uint32_t>(slot.m_index_in_run);
}

}  // namespace vesko

#endif
