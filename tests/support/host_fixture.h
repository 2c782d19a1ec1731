#ifndef TESTS_SUPPORT_HOST_FIXTURE_H
#define TESTS_SUPPORT_HOST_FIXTURE_H

#include "Simulator/device_library_interface/error_manager_proxy.h"
#include "Simulator/device_library_interface/system_proxy.h"
#include "host/test_host.h"

namespace wavepath_test {

// Forgets every host function the process-wide error-manager proxy holds, so
// one test's host never answers another test's library calls.
inline void reset_error_manager_proxy() {
  vesko::error_manager_proxy& proxy = vesko::global_error_manager_proxy;
  proxy.m_hook_27 = nullptr;
  proxy.m_enumerate_group = nullptr;
  proxy.m_apply_filter = nullptr;
  proxy.m_effective_filter_level = nullptr;
  proxy.m_check_filter = nullptr;
  proxy.m_register_string = nullptr;
  proxy.m_post = nullptr;
  proxy.m_group_name = nullptr;
  proxy.m_post_progress = nullptr;
  proxy.m_set_progress_sweep_step_count = nullptr;
  proxy.m_set_progress_sweep_step_index = nullptr;
}

inline void install_host(const test_host& host, vesko::system_proxy& proxy) {
  host.install([&](std::uint32_t id, void* value) { return proxy.install_hook(id, value); });
}

}  // namespace wavepath_test

#endif
