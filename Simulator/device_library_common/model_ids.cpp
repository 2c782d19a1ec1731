#include "Simulator/device_library_common/model_ids.h"

#include <algorithm>

namespace vesko {

bool give_up_model_id(std::vector<std::uint32_t>& m_free_model_ids, std::uint32_t model_id,
                      std::size_t model_entry_count) {
  if (model_id >= model_entry_count) return false;
  if (std::find(m_free_model_ids.begin(), m_free_model_ids.end(), model_id) !=
      m_free_model_ids.end())
    return false;
  m_free_model_ids.push_back(model_id);
  return true;
}

std::uint32_t next_model_id(std::vector<std::uint32_t>& m_free_model_ids,
                            std::size_t model_entry_count) {
  while (!m_free_model_ids.empty()) {
    const std::uint32_t id = m_free_model_ids.back();
    m_free_model_ids.pop_back();
    if (id < model_entry_count) return id;
  }
  return static_cast<std::uint32_t>(model_entry_count);
}

}  // namespace vesko
