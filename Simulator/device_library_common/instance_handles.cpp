#include "Simulator/device_library_common/instance_handles.h"

namespace vesko {

namespace {

const instance_identifier& invalid_identifier() {
  static const instance_identifier invalid;
  return invalid;
}

}  // namespace

const instance_identifier& instance_from_handle(const instance_handle_table& m_instance_from_handle,
                                                index_t handle) {
  VESKO_ASSERT(handle < m_instance_from_handle.size());
  if (handle >= m_instance_from_handle.size()) return invalid_identifier();
  return m_instance_from_handle[handle];
}

instance_identifier& instance_from_handle(instance_handle_table& m_instance_from_handle,
                                          index_t handle) {
  VESKO_ASSERT(handle < m_instance_from_handle.size());
  if (handle >= m_instance_from_handle.size()) {
    thread_local instance_identifier scratch;
    scratch = instance_identifier();
    return scratch;
  }
  return m_instance_from_handle[handle];
}

void lower_positions_behind(instance_handle_table& m_instance_from_handle,
                            const instance_identifier& departed, std::uint32_t limit) {
  std::uint32_t lowered = 0;
  for (std::uint32_t h = 0; h < m_instance_from_handle.size() && lowered < limit; ++h) {
    instance_identifier& id = m_instance_from_handle[h];
    if (id.m_device_batch != nullptr && id.m_model_index == departed.m_model_index &&
        id.m_run_index == departed.m_run_index && id.m_index_in_run > departed.m_index_in_run) {
      --id.m_index_in_run;
      ++lowered;
    }
  }
}

}  // namespace vesko
