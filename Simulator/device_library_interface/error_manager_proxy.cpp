#include "Simulator/device_library_interface/error_manager_proxy.h"

#include "Simulator/device_library_interface/init_order.h"
#include "vesko_utility/vesko_assert.h"

namespace vesko {

error_manager::~error_manager() = default;

const char* error_manager::register_string(const std::string&) { return nullptr; }

std::uint32_t error_manager::resolve_group(std::uint32_t group) const {
  if (group != 1) return group;
  return !m_group_stack || m_group_stack->empty() ? 0u : m_group_stack->back();
}

error_manager_proxy::~error_manager_proxy() = default;

void error_manager_proxy::post(std::uint32_t group, std::int32_t severity,
                               const std::string& message, const char* key) {
  VESKO_ASSERT(m_post);
  if (!m_post) return;
  m_post(resolve_group(group), severity, message.c_str(), key);
}

void error_manager_proxy::post(std::uint32_t group, std::int32_t severity, const char* text) {
  VESKO_ASSERT(m_post);
  if (!m_post) return;
  m_post(resolve_group(group), severity, text, text);
}

std::uint32_t error_manager_proxy::enumerate_group(const std::string& name, std::uint32_t parent) {
  VESKO_ASSERT(m_enumerate_group);
  if (!m_enumerate_group) return 0xFFFFFFFFu;
  return m_enumerate_group(name.c_str(), resolve_group(parent));
}

void error_manager_proxy::apply_filter(std::uint32_t group, std::int32_t level) {
  VESKO_ASSERT(m_apply_filter);
  if (!m_apply_filter) return;
  m_apply_filter(resolve_group(group), level);
}

std::int32_t error_manager_proxy::effective_filter_level(std::uint32_t group) {
  VESKO_ASSERT(m_effective_filter_level);
  if (!m_effective_filter_level) return 5;
  return m_effective_filter_level(resolve_group(group));
}

bool error_manager_proxy::check_filter(std::uint32_t group, std::int32_t severity) {
  VESKO_ASSERT(m_check_filter);
  if (!m_check_filter) return false;
  return m_check_filter(resolve_group(group), severity);
}

const char* error_manager_proxy::register_string(const std::string& text) {
  VESKO_ASSERT(m_register_string);
  if (!m_register_string) return nullptr;
  return m_register_string(text.c_str());
}

std::string error_manager_proxy::group_name(std::uint32_t group) {
  VESKO_ASSERT(m_group_name);
  if (!m_group_name) return std::string();
  const char* name = m_group_name(resolve_group(group));
  return name ? std::string(name) : std::string();
}

bool error_manager_proxy::post_progress(double value, bool flag) {
  VESKO_ASSERT(m_post_progress);
  if (m_post_progress) m_post_progress(value, flag);
  return false;
}

void error_manager_proxy::set_progress_sweep_step_count(std::uint32_t count) {
  VESKO_ASSERT(m_set_progress_sweep_step_count);
  if (m_set_progress_sweep_step_count) m_set_progress_sweep_step_count(count);
}

void error_manager_proxy::set_progress_sweep_step_index(std::uint32_t index) {
  VESKO_ASSERT(m_set_progress_sweep_step_index);
  if (m_set_progress_sweep_step_index) m_set_progress_sweep_step_index(index);
}

// Built after the model registrations and so destroyed before the registry.
error_manager_proxy global_error_manager_proxy WAVEPATH_INIT_ERROR_MANAGER;

error_manager* current_error_manager = nullptr;

}  // namespace vesko
