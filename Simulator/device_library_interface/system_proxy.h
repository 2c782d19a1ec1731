#ifndef SIMULATOR_DEVICE_LIBRARY_INTERFACE_SYSTEM_PROXY_H
#define SIMULATOR_DEVICE_LIBRARY_INTERFACE_SYSTEM_PROXY_H

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Simulator/device_library_interface/error_manager_proxy.h"

namespace vesko {

using host_handle = void*;

// Host functions and handles, installed by hook id.
using host_add_model_fn = host_handle (*)(host_handle loader, const char* name, const char* type,
                                          host_handle parent);
using host_add_instance_fn = host_handle (*)(host_handle loader, const char* instance_name,
                                             const char* model_name, host_handle parent);
using host_set_real_parameter_fn = int (*)(host_handle object, const char* name, double value);
using host_set_string_parameter_fn = int (*)(host_handle object, const char* name,
                                             const char* value);
using host_set_vector_parameter_fn = int (*)(host_handle model, const char* name,
                                             const double* values, std::uint32_t count);
using host_commit_fn = int (*)(host_handle loader, host_handle object);
using host_add_node_fn = int (*)(host_handle object, const char* name, std::uint32_t flag);
using host_add_parent_node_fn = int (*)(host_handle instance, std::uint32_t terminal);
using host_declare_source_fn = int (*)(host_handle parent, const char* name, std::uint32_t zero);
using host_get_analysis_frequencies_fn = int (*)(host_handle loader, const double** frequencies,
                                                 std::uint32_t* count);
using host_get_real_option_fn = int (*)(const char* name, double* value);
using host_get_string_option_fn = bool (*)(const char* name, const char** value);
using host_add_dependency_fn = int (*)(host_handle parent, const char* name, const char* key);
using host_get_loader_state_fn = void* (*)(host_handle loader);
using host_resolve_file_name_fn = char* (*)(const char* file_name, const char* base,
                                            char** error_text, std::uint8_t flag);
using host_free_string_fn = void (*)(char* text);
using host_get_sweep_dependence_fn = std::uint8_t* (*)(host_handle loader);

class system_proxy;

class file_name_resolver {
 public:
  virtual std::string resolve(const std::string& file_name, const void* context,
                              std::string* error_text, void* ignored, std::uint8_t flag) = 0;

 protected:
  ~file_name_resolver() = default;
};

// The resolver takes the base text from the record the context's second
// member points to.
struct file_name_context {
  const void* first;
  const std::string* base;
};

class topology_side_file_name_resolver final : public file_name_resolver {
 public:
  explicit topology_side_file_name_resolver(system_proxy* proxy) : m_proxy(proxy) {}
  std::string resolve(const std::string& file_name, const void* context, std::string* error_text,
                      void* ignored, std::uint8_t flag) override;

 private:
  system_proxy* m_proxy;
};

// The first words of the host's loader state, copied when hook 77 is
// installed.
struct loader_state {
  void* words[2];
  void* address;
  bool borrowed;
};

// A constant: loading builds nothing that could run out of memory.
constexpr std::string_view CONST_OUTPUT_PARAMETER_PREFIX = "TORVEL$$CONST_OUTPUT_PARAM.";

// One batch's view of the host function table.
class system_proxy {
 public:
  static constexpr std::uint32_t MAX_HOOK_ID = 91;

  system_proxy();
  ~system_proxy();
  system_proxy(const system_proxy&) = delete;
  system_proxy& operator=(const system_proxy&) = delete;

  // Answers the previous current parent for id 2 and null otherwise.
  void* install_hook(std::uint32_t id, void* value);

  int get_analysis_frequencies(const double** frequencies, std::uint32_t* count);
  host_handle add_model(const char* name, const char* type);
  host_handle add_instance(const char* instance_name, const char* model_name);
  void set_model_parameter(host_handle model, const char* name, double value);
  void set_model_parameter(host_handle model, const char* name, std::int8_t value);
  void set_model_parameter(host_handle model, const char* name, const std::string& value);
  void set_instance_parameter(host_handle instance, const char* name, double value);
  void set_instance_parameter(host_handle instance, const char* name, std::int8_t value);
  void set_instance_parameter(host_handle instance, const char* name, std::uint8_t value);
  void set_instance_parameter(host_handle instance, const char* name, const std::string& value);
  void set_vector_model_parameter(host_handle model, const char* name,
                                  const std::vector<double>& values);
  void set_const_output_parameter(host_handle instance, const char* name, double value);
  void commit_model_modifications(host_handle model);
  void commit_instance_modifications(host_handle instance);
  void add_node(host_handle instance, const char* node_name, std::uint32_t flag);
  void add_parent_node(host_handle instance, std::uint32_t terminal);
  void add_dependency(const char* name, const char* key);
  void declare_time_source(host_handle parent = nullptr);
  void declare_continuation_source(host_handle parent = nullptr);
  void get_string_option(const char* name, std::string& value);
  void get_real_option(const char* name, double* value);
  void post_models_error(const char* text);
  std::uint8_t* get_current_sweep_dependence();

  // Wrappers of the kept host functions, by the arguments each is called with.
  void* call_with_loader(std::uint32_t id);
  void* call_with_current_parent(std::uint32_t id);
  void* call_with_default_parent(std::uint32_t id);
  void* call_with_loader_and_text(std::uint32_t id, const char* text);
  void* call_with_text(std::uint32_t id, const char* text);
  void* call_with_handle_real_text(std::uint32_t id, host_handle handle, double value,
                                   const char* text);
  void* call_with_handle_real(std::uint32_t id, host_handle handle, double value);
  void* call_with_handle_value_text(std::uint32_t id, host_handle handle, void* value,
                                    const char* text);
  void* call_with_handle_text_value(std::uint32_t id, host_handle handle, const char* text,
                                    void* value);
  void* call_with_current_parent_value_text(std::uint32_t id, void* value, const char* text);

  const void* kept_hook(std::uint32_t id) const;
  const std::vector<void*>& thread_slots() const { return m_thread_slots; }
  const loader_state* current_loader_state() const { return m_loader_state.get(); }
  file_name_resolver& resolver() { return m_resolver; }

  host_handle m_loader = nullptr;
  host_handle m_default_parent = nullptr;
  host_handle m_current_parent = nullptr;
  const double* m_circuit_temperature_ptr = nullptr;
  host_add_instance_fn m_add_instance = nullptr;
  host_set_real_parameter_fn m_set_real_instance_parameter = nullptr;
  host_set_string_parameter_fn m_set_string_instance_parameter = nullptr;
  host_add_node_fn m_add_node = nullptr;
  host_add_parent_node_fn m_add_parent_node = nullptr;
  host_declare_source_fn m_declare_source = nullptr;
  host_commit_fn m_commit_instance = nullptr;
  host_add_model_fn m_add_model = nullptr;
  host_set_real_parameter_fn m_set_real_model_parameter = nullptr;
  host_set_string_parameter_fn m_set_string_model_parameter = nullptr;
  host_set_vector_parameter_fn m_set_vector_model_parameter = nullptr;
  host_commit_fn m_commit_model = nullptr;
  host_get_real_option_fn m_get_real_option = nullptr;
  host_get_analysis_frequencies_fn m_get_analysis_frequencies = nullptr;
  host_get_string_option_fn m_get_string_option = nullptr;
  host_add_dependency_fn m_add_dependency = nullptr;
  host_get_loader_state_fn m_get_loader_state = nullptr;
  host_free_string_fn m_free_string = nullptr;
  host_resolve_file_name_fn m_resolve_file_name = nullptr;
  host_get_sweep_dependence_fn m_get_current_sweep_dependence = nullptr;

  std::string m_current_name;
  // The host's last name could not be stored: m_current_name is not what the
  // host named the open object, and committing it must fail.
  bool m_current_name_lost = false;

 private:
  void report_error(const char* text);
  template <class F>
  F kept_function(std::uint32_t id, std::initializer_list<std::uint32_t> shape) const;

  void* m_kept[MAX_HOOK_ID + 1] = {};
  std::vector<void*> m_thread_slots;
  std::unique_ptr<loader_state> m_loader_state;
  topology_side_file_name_resolver m_resolver;

 public:
  // Used by the batch's reporting; declared last so they go first.
  std::string m_device_type_name;
  std::string m_model_name;
  std::uint32_t m_error_category = 0;
};

system_proxy* current_system_proxy();
extern file_name_resolver* current_file_name_resolver;

}  // namespace vesko

#endif
