#ifndef SIMULATOR_DEVICE_LIBRARY_COMMON_MODEL_IDS_H
#define SIMULATOR_DEVICE_LIBRARY_COMMON_MODEL_IDS_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vesko {

// Model ids given up by removed models are reused, the last freed first.

// Files `model_id` for reuse. An id naming no entry, or one already waiting
// for reuse, is refused (false): handing it out would point a new model
// outside the entries or give two models one entry.
bool give_up_model_id(std::vector<std::uint32_t>& m_free_model_ids, std::uint32_t model_id,
                      std::size_t model_entry_count);

// The id for a new model: the id freed last, else `model_entry_count` (the
// caller then appends an entry). Ids that no longer name an entry are dropped.
std::uint32_t next_model_id(std::vector<std::uint32_t>& m_free_model_ids,
                            std::size_t model_entry_count);

}  // namespace vesko

#endif
