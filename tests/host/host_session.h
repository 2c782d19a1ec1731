#ifndef TESTS_HOST_HOST_SESSION_H
#define TESTS_HOST_HOST_SESSION_H

#include <cstdint>
#include <string>

#include "host/library_api.h"
#include "host/test_host.h"

namespace wavepath_test {

// Drives one batch as a host does: every operation goes through the function
// pointers that get_library_hook_server hands out, with the object first and
// model ids and handles passed by address.
class host_session {
 public:
  host_session(const library_api& api, test_host& host, const char* model_name);
  ~host_session();
  host_session(const host_session&) = delete;
  host_session& operator=(const host_session&) = delete;

  void* batch() const { return m_batch; }
  void destroy();
  // Forgets the batch without destroying it: the host keeps it.
  void release() { m_batch = nullptr; }

  // Installs the host's whole function table into the batch (kind 2, id 16).
  void install_host_functions();
  void* install_hook(std::uint32_t id, void* value);

  // Kind 2: the batch.
  void* get_topology(std::uint32_t index);
  std::uint32_t total_instance_count();
  std::uint32_t choose_evaluation(std::uint32_t proposed, std::uint32_t alternative);
  void* new_model();
  void* new_instance(std::uint32_t model_id);
  void* modify_model(std::uint32_t model_id);
  void* modify_instance(std::uint32_t handle);
  void* model_parameter_reader(std::uint32_t model_id);
  void* instance_parameter_reader(std::uint32_t handle);
  std::uint32_t instance_index(std::uint32_t handle);
  bool isolate(std::uint32_t handle);
  bool remove_instance(std::uint32_t handle);
  bool remove_model(std::uint32_t model_id);
  void message(std::int32_t code, const void* param1 = nullptr, const void* param2 = nullptr);
  void* evaluation_tag(std::uint32_t id);
  bool instance_less(std::uint32_t a, std::uint32_t b);
  std::int32_t print_parameters(std::uint32_t handle);
  std::int32_t mark_device(std::uint32_t handle);
  std::int32_t unmark_device(std::uint32_t handle);
  std::int32_t clear_marked_devices();
  const char* model_name();

  // Kind 3: a modifier the batch answered.
  std::int32_t set_real(void* modifier, const char* name, double value);
  std::int32_t set_integer(void* modifier, const char* name, std::int32_t value);
  std::int32_t set_string(void* modifier, const char* name, const char* value);
  std::int32_t set_inherited_type(void* modifier, const char* name, const char* type);
  std::int32_t set_boolean(void* modifier, const char* name, bool value);
  std::int32_t set_real_vector_element(void* modifier, const char* name, double value,
                                       std::uint32_t index);
  std::int32_t set_string_vector_element(void* modifier, const char* name, const char* value,
                                         std::uint32_t index);
  std::int32_t resize_vector(void* modifier, const char* name, std::uint32_t size);
  std::int32_t commit_model(void* modifier);
  std::uint32_t commit_instance(void* modifier);
  std::int32_t is_instance(void* modifier);
  bool is_modify(void* modifier);
  bool set_port_count(void* modifier, std::uint32_t count);
  std::int32_t has_parameter(void* modifier, const char* name);
  void set_name(void* modifier, const char* name);
  std::uint32_t status(void* modifier);
  bool modifier_query_6(void* modifier);

  // Kind 4: a reader the batch answered.
  bool get_real(void* reader, const char* name, double* value);
  bool get_string(void* reader, const char* name, const char** value);
  bool get_vector_element(void* reader, const char* name, double* value, std::uint32_t index);

  // Conveniences built from the calls above.
  std::int32_t add_model(const char* name);  // new_model, set_name, commit
  std::uint32_t add_instance(std::uint32_t model_id, const char* name);

  void* hook(std::int32_t kind, std::int32_t id) const;

 private:
  const library_api& m_api;
  test_host& m_host;
  void* m_batch;
};

}  // namespace wavepath_test

#endif
