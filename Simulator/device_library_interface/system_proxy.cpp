#include "Simulator/device_library_interface/system_proxy.h"

#include <omp.h>

#include <algorithm>
#include <cmath>
#include <new>

#include "vesko_utility/vesko_assert.h"

namespace vesko {

namespace {
system_proxy* latest_system_proxy = nullptr;

// More host threads than this are not plausible; the cap keeps a wild answer
// from exhausting memory.
constexpr double MAX_THREAD_SLOTS = 1 << 16;

template <class F>
F as_function(void* value) {
  return reinterpret_cast<F>(value);
}
}  // namespace

file_name_resolver* current_file_name_resolver = nullptr;

system_proxy* current_system_proxy() { return latest_system_proxy; }

system_proxy::system_proxy() : m_resolver(this) {
  current_error_manager = &global_error_manager_proxy;
  latest_system_proxy = this;
  current_file_name_resolver = &m_resolver;
}

system_proxy::~system_proxy() {
  current_file_name_resolver = nullptr;
  if (latest_system_proxy == this) latest_system_proxy = nullptr;
}

void* system_proxy::install_hook(std::uint32_t id, void* value) {
  if (id > MAX_HOOK_ID) return nullptr;
  error_manager_proxy& errors = global_error_manager_proxy;
  switch (id) {
    case 0: m_loader = value; break;
    case 1: m_default_parent = value; break;
    case 2: {
      void* previous = m_current_parent;
      m_current_parent = value;
      return previous;
    }
    case 3: m_add_instance = as_function<host_add_instance_fn>(value); break;
    case 5: m_set_real_instance_parameter = as_function<host_set_real_parameter_fn>(value); break;
    case 6: m_set_string_instance_parameter = as_function<host_set_string_parameter_fn>(value); break;
    case 8: m_add_node = as_function<host_add_node_fn>(value); break;
    case 9: m_add_parent_node = as_function<host_add_parent_node_fn>(value); break;
    case 11: m_declare_source = as_function<host_declare_source_fn>(value); break;
    case 13: m_commit_instance = as_function<host_commit_fn>(value); break;
    case 14: m_add_model = as_function<host_add_model_fn>(value); break;
    case 16: m_set_real_model_parameter = as_function<host_set_real_parameter_fn>(value); break;
    case 17: m_set_string_model_parameter = as_function<host_set_string_parameter_fn>(value); break;
    case 18: m_set_vector_model_parameter = as_function<host_set_vector_parameter_fn>(value); break;
    case 19: m_commit_model = as_function<host_commit_fn>(value); break;
    case 22: case 23: case 24: case 32: break;
    case 27: errors.m_hook_27 = value; break;
    case 28: errors.m_enumerate_group = as_function<host_enumerate_group_fn>(value); break;
    case 29: errors.m_check_filter = as_function<host_check_filter_fn>(value); break;
    case 30: errors.m_post = as_function<host_post_fn>(value); break;
    case 31: {
      // A thread beyond the slots the host announced has nowhere to keep its value.
      const int thread = omp_get_thread_num();
      if (thread >= 0 && static_cast<std::size_t>(thread) < m_thread_slots.size())
        m_thread_slots[static_cast<std::size_t>(thread)] = value;
      break;
    }
    case 35: m_circuit_temperature_ptr = static_cast<const double*>(value); break;
    case 36: {
      m_get_real_option = as_function<host_get_real_option_fn>(value);
      double threads = 1.0;
      if (m_get_real_option) m_get_real_option("num_threads", &threads);
      if (!std::isfinite(threads) || threads < 1.0) threads = 1.0;
      threads = std::min(threads, MAX_THREAD_SLOTS);
      try {
        m_thread_slots.resize(static_cast<std::size_t>(threads), nullptr);
      } catch (const std::bad_alloc&) {
        // The answer is null either way; without a word the host would
        // never learn that its threads' values will be dropped.
        report_error("memory allocation failed");
      }
      break;
    }
    case 38: m_get_analysis_frequencies = as_function<host_get_analysis_frequencies_fn>(value); break;
    case 51: errors.m_apply_filter = as_function<host_apply_filter_fn>(value); break;
    case 52: errors.m_effective_filter_level = as_function<host_effective_filter_level_fn>(value); break;
    case 53: errors.m_group_name = as_function<host_group_name_fn>(value); break;
    case 54: errors.m_post_progress = as_function<host_post_progress_fn>(value); break;
    case 55: errors.m_set_progress_sweep_step_count = as_function<host_set_progress_fn>(value); break;
    case 56: errors.m_set_progress_sweep_step_index = as_function<host_set_progress_fn>(value); break;
    case 66: m_get_string_option = as_function<host_get_string_option_fn>(value); break;
    case 70: m_add_dependency = as_function<host_add_dependency_fn>(value); break;
    case 76: m_get_loader_state = as_function<host_get_loader_state_fn>(value); break;
    case 77: {
      if (!m_get_loader_state) break;
      void* state = m_get_loader_state(m_loader);
      if (!state) {
        m_loader_state.reset();
        break;
      }
      void* const* words = static_cast<void* const*>(state);
      m_loader_state.reset(new loader_state{{words[0], words[1]}, state, true});
      break;
    }
    case 81: m_free_string = as_function<host_free_string_fn>(value); break;
    case 82: m_resolve_file_name = as_function<host_resolve_file_name_fn>(value); break;
    case 88: errors.m_register_string = as_function<host_register_string_fn>(value); break;
    case 90: m_get_current_sweep_dependence = as_function<host_get_sweep_dependence_fn>(value); break;
    default: m_kept[id] = value; break;
  }
  return nullptr;
}

const void* system_proxy::kept_hook(std::uint32_t id) const {
  return id <= MAX_HOOK_ID ? m_kept[id] : nullptr;
}

void system_proxy::report_error(const char* text) {
  // Straight to the host, unfiltered; without its functions the report has
  // nowhere to go.
  const error_manager_proxy& errors = global_error_manager_proxy;
  if (!errors.m_enumerate_group || !errors.m_post) return;
  errors.m_post(errors.m_enumerate_group("models", 0), 4, text, text);
}

void system_proxy::post_models_error(const char* text) { report_error(text); }

int system_proxy::get_analysis_frequencies(const double** frequencies, std::uint32_t* count) {
  // A missing host function would take the host down; the caller's list stays empty.
  if (!m_get_analysis_frequencies) return 0;
  return m_get_analysis_frequencies(m_loader, frequencies, count);
}

host_handle system_proxy::add_model(const char* name, const char* type) {
  VESKO_ASSERT(m_loader != 0);
  VESKO_ASSERT(m_add_model != 0);
  if (!m_add_model) return nullptr;
  return m_add_model(m_loader, name, type, m_current_parent ? m_current_parent : m_default_parent);
}

host_handle system_proxy::add_instance(const char* instance_name, const char* model_name) {
  VESKO_ASSERT(m_loader != 0);
  VESKO_ASSERT(m_add_instance != 0);
  if (!m_add_instance) return nullptr;
  return m_add_instance(m_loader, instance_name, model_name, m_current_parent);
}

void system_proxy::set_model_parameter(host_handle model, const char* name, double value) {
  if (!model) return report_error("Trying to set parameter on non-existing model");
  if (m_set_real_model_parameter) m_set_real_model_parameter(model, name, value);
}

void system_proxy::set_model_parameter(host_handle model, const char* name, std::int8_t value) {
  set_model_parameter(model, name, static_cast<double>(value));
}

void system_proxy::set_model_parameter(host_handle model, const char* name,
                                       const std::string& value) {
  if (!model) return report_error("Trying to set parameter on non-existing model");
  if (m_set_string_model_parameter) m_set_string_model_parameter(model, name, value.c_str());
}

void system_proxy::set_instance_parameter(host_handle instance, const char* name, double value) {
  if (!instance) return report_error("Trying to set parameter on non-existing instance");
  if (m_set_real_instance_parameter) m_set_real_instance_parameter(instance, name, value);
}

void system_proxy::set_instance_parameter(host_handle instance, const char* name,
                                          std::int8_t value) {
  set_instance_parameter(instance, name, static_cast<double>(value));
}

void system_proxy::set_instance_parameter(host_handle instance, const char* name,
                                          std::uint8_t value) {
  set_instance_parameter(instance, name, static_cast<double>(value));
}

void system_proxy::set_instance_parameter(host_handle instance, const char* name,
                                          const std::string& value) {
  if (!instance) return report_error("Trying to set parameter on non-existing instance");
  if (m_set_string_instance_parameter)
    m_set_string_instance_parameter(instance, name, value.c_str());
}

void system_proxy::set_vector_model_parameter(host_handle model, const char* name,
                                              const std::vector<double>& values) {
  VESKO_ASSERT(m_set_vector_model_parameter != 0);
  if (values.empty() || !m_set_vector_model_parameter) return;
  m_set_vector_model_parameter(model, name, values.data(),
                               static_cast<std::uint32_t>(values.size()));
}

void system_proxy::set_const_output_parameter(host_handle instance, const char* name,
                                              double value) {
  if (!instance) return report_error("Trying to set parameter on non-existing instance");
  if (!m_set_real_instance_parameter) return;
  const std::string prefixed = std::string(CONST_OUTPUT_PARAMETER_PREFIX) + name;
  m_set_real_instance_parameter(instance, prefixed.c_str(), value);
}

void system_proxy::commit_model_modifications(host_handle model) {
  if (!model) return report_error("Trying to commit modifications on non-existing model");
  if (m_commit_model) m_commit_model(m_loader, model);
}

void system_proxy::commit_instance_modifications(host_handle instance) {
  if (!instance) return report_error("Trying to commit modifications on non-existing instance");
  if (m_commit_instance) m_commit_instance(m_loader, instance);
}

void system_proxy::add_node(host_handle instance, const char* node_name, std::uint32_t flag) {
  VESKO_ASSERT(m_add_node != 0);
  if (!m_add_node) return;
  if (instance) {
    m_add_node(instance, node_name, flag);
    return;
  }
  const std::string name = flag ? m_current_name + "." + node_name : std::string(node_name);
  m_add_node(m_current_parent, name.c_str(), flag);
}

void system_proxy::add_parent_node(host_handle instance, std::uint32_t terminal) {
  VESKO_ASSERT(instance != 0);
  VESKO_ASSERT(m_add_parent_node != 0);
  if (!m_add_parent_node) return;
  m_add_parent_node(instance, terminal);
}

void system_proxy::add_dependency(const char* name, const char* key) {
  if (!m_add_dependency) return;
  m_add_dependency(m_current_parent ? m_current_parent : m_default_parent, name, key);
}

void system_proxy::declare_time_source(host_handle parent) {
  if (!m_declare_source) return;
  m_declare_source(parent ? parent : m_current_parent, "vesko_time_source", 0);
}

void system_proxy::declare_continuation_source(host_handle parent) {
  if (!m_declare_source) return;
  m_declare_source(parent ? parent : m_current_parent, "vesko_continuation_source", 0);
}

void system_proxy::get_string_option(const char* name, std::string& value) {
  if (!m_get_string_option) return;
  const char* text = nullptr;
  if (m_get_string_option(name, &text) && text) value = text;
}

void system_proxy::get_real_option(const char* name, double* value) {
  if (m_get_real_option) m_get_real_option(name, value);
}

std::uint8_t* system_proxy::get_current_sweep_dependence() {
  return m_get_current_sweep_dependence ? m_get_current_sweep_dependence(m_loader) : nullptr;
}

template <class F>
F system_proxy::kept_function(std::uint32_t id, std::initializer_list<std::uint32_t> shape) const {
  if (id > MAX_HOOK_ID || std::find(shape.begin(), shape.end(), id) == shape.end()) return nullptr;
  return as_function<F>(m_kept[id]);
}

void* system_proxy::call_with_loader(std::uint32_t id) {
  auto f = kept_function<void* (*)(host_handle)>(
      id, {45, 46, 47, 48, 49, 50, 71, 72, 73, 74, 75, 79});
  return f ? f(m_loader) : nullptr;
}

void* system_proxy::call_with_current_parent(std::uint32_t id) {
  auto f = kept_function<void* (*)(host_handle)>(
      id, {25, 26, 39, 40, 63, 83, 84, 85, 91, 58, 67, 68});
  return f ? f(m_current_parent) : nullptr;
}

void* system_proxy::call_with_default_parent(std::uint32_t id) {
  auto f = kept_function<void* (*)(host_handle)>(id, {57});
  return f ? f(m_default_parent) : nullptr;
}

void* system_proxy::call_with_loader_and_text(std::uint32_t id, const char* text) {
  auto f = kept_function<void* (*)(host_handle, const char*)>(id, {41, 42});
  return f ? f(m_loader, text) : nullptr;
}

void* system_proxy::call_with_text(std::uint32_t id, const char* text) {
  auto f = kept_function<void* (*)(const char*)>(id, {37, 69});
  return f ? f(text) : nullptr;
}

void* system_proxy::call_with_handle_real_text(std::uint32_t id, host_handle handle, double value,
                                               const char* text) {
  auto f = kept_function<void* (*)(host_handle, double, const char*)>(id, {61});
  return f ? f(handle, value, text) : nullptr;
}

void* system_proxy::call_with_handle_real(std::uint32_t id, host_handle handle, double value) {
  auto f = kept_function<void* (*)(host_handle, double)>(id, {62});
  return f ? f(handle, value) : nullptr;
}

void* system_proxy::call_with_handle_value_text(std::uint32_t id, host_handle handle, void* value,
                                                const char* text) {
  auto f = kept_function<void* (*)(host_handle, void*, const char*)>(id, {33, 34});
  return f ? f(handle, value, text) : nullptr;
}

void* system_proxy::call_with_handle_text_value(std::uint32_t id, host_handle handle,
                                                const char* text, void* value) {
  auto f = kept_function<void* (*)(host_handle, const char*, void*)>(id, {43, 44});
  return f ? f(handle, text, value) : nullptr;
}

void* system_proxy::call_with_current_parent_value_text(std::uint32_t id, void* value,
                                                        const char* text) {
  auto f = kept_function<void* (*)(host_handle, void*, const char*)>(id, {86});
  return f ? f(m_current_parent, value, text) : nullptr;
}

std::string topology_side_file_name_resolver::resolve(const std::string& file_name,
                                                      const void* context,
                                                      std::string* error_text, void*,
                                                      std::uint8_t flag) {
  if (error_text) error_text->clear();
  if (!m_proxy->m_resolve_file_name) return std::string();
  const auto* ctx = static_cast<const file_name_context*>(context);
  const char* base = (ctx && ctx->base) ? ctx->base->c_str() : "";
  char* error = nullptr;
  char* path = m_proxy->m_resolve_file_name(file_name.c_str(), base, &error, flag);
  std::string resolved;
  if (path) {
    resolved = path;
    if (m_proxy->m_free_string) m_proxy->m_free_string(path);
  }
  // The host's error text is released even without a path, or it would leak.
  if (error) {
    if (path && error_text) *error_text = error;
    if (m_proxy->m_free_string) m_proxy->m_free_string(error);
  }
  return resolved;
}

}  // namespace vesko
