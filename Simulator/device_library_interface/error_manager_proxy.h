#ifndef SIMULATOR_DEVICE_LIBRARY_INTERFACE_ERROR_MANAGER_PROXY_H
#define SIMULATOR_DEVICE_LIBRARY_INTERFACE_ERROR_MANAGER_PROXY_H

#include <cstdint>
#include <string>

#include "Simulator/device_library_interface/error_manager.h"

namespace vesko {

// Host message functions, as the host installs them by hook id.
using host_enumerate_group_fn = std::uint32_t (*)(const char* name, std::uint32_t parent);
using host_apply_filter_fn = void (*)(std::uint32_t group, std::int32_t level);
using host_effective_filter_level_fn = std::int32_t (*)(std::uint32_t group);
using host_check_filter_fn = bool (*)(std::uint32_t group, std::int32_t severity);
using host_register_string_fn = const char* (*)(const char* text);
using host_post_fn = void (*)(std::uint32_t group, std::int32_t severity, const char* message,
                              const char* key);
using host_group_name_fn = const char* (*)(std::uint32_t group);
using host_post_progress_fn = bool (*)(double value, bool flag);
using host_set_progress_fn = void (*)(std::uint32_t value);

// Forwards every operation to the host; a missing host function is a contract
// violation that asserts with the member's name and then answers a fallback.
class error_manager_proxy : public error_manager {
 public:
  error_manager_proxy() = default;
  ~error_manager_proxy() override;

  void post(std::uint32_t group, std::int32_t severity, const std::string& message,
            const char* key) override;
  // Posts a text that is its own key.
  void post(std::uint32_t group, std::int32_t severity, const char* text);
  std::uint32_t enumerate_group(const std::string& name, std::uint32_t parent) override;
  void apply_filter(std::uint32_t group, std::int32_t level) override;
  std::int32_t effective_filter_level(std::uint32_t group) override;
  bool check_filter(std::uint32_t group, std::int32_t severity) override;
  const char* register_string(const std::string& text) override;
  std::string group_name(std::uint32_t group) override;
  bool post_progress(double value, bool flag) override;
  void set_progress_sweep_step_count(std::uint32_t count) override;
  void set_progress_sweep_step_index(std::uint32_t index) override;

  void* m_hook_27 = nullptr;  // kept as the host gave it; unused
  host_enumerate_group_fn m_enumerate_group = nullptr;
  host_apply_filter_fn m_apply_filter = nullptr;
  host_effective_filter_level_fn m_effective_filter_level = nullptr;
  host_check_filter_fn m_check_filter = nullptr;
  host_register_string_fn m_register_string = nullptr;
  host_post_fn m_post = nullptr;
  host_group_name_fn m_group_name = nullptr;
  host_post_progress_fn m_post_progress = nullptr;
  host_set_progress_fn m_set_progress_sweep_step_count = nullptr;
  host_set_progress_fn m_set_progress_sweep_step_index = nullptr;
};

// The one proxy of the process, built while the library loads.
extern error_manager_proxy global_error_manager_proxy;

// Set by every system_proxy constructor.
extern error_manager* current_error_manager;

}  // namespace vesko

#endif
