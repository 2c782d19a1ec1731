#include "host/host_session.h"

#include <cstdio>
#include <cstdlib>

namespace wavepath_test {

namespace {
enum kind : std::int32_t { stamp_kind = 0, topology_kind = 1, batch_kind = 2, modifier_kind = 3, reader_kind = 4 };
using id_ref = const std::uint32_t*;
}  // namespace

host_session::host_session(const library_api& api, test_host& host, const char* model_name)
    : m_api(api), m_host(host), m_batch(api.get_device_batch(model_name)) {}

host_session::~host_session() { destroy(); }

void host_session::destroy() {
  if (m_batch) m_api.destroy_device_batch(m_batch);
  m_batch = nullptr;
}

void* host_session::hook(std::int32_t kind, std::int32_t id) const {
  void* function = m_api.get_library_hook_server(kind, id);
  if (!function) {
    std::fprintf(stderr, "host session: no hook %d of kind %d\n", id, kind);
    std::abort();
  }
  return function;
}

template <class F>
F as(void* function) {
  return reinterpret_cast<F>(function);
}

void host_session::install_host_functions() {
  m_host.install([this](std::uint32_t id, void* value) { return install_hook(id, value); });
}

void* host_session::install_hook(std::uint32_t id, void* value) {
  return as<void* (*)(void*, std::uint32_t, void*)>(hook(batch_kind, 16))(m_batch, id, value);
}

void* host_session::get_topology(std::uint32_t index) {
  return as<void* (*)(void*, std::uint32_t)>(hook(batch_kind, 0))(m_batch, index);
}
std::uint32_t host_session::total_instance_count() {
  return as<std::uint32_t (*)(void*)>(hook(batch_kind, 1))(m_batch);
}
std::uint32_t host_session::choose_evaluation(std::uint32_t proposed, std::uint32_t alternative) {
  return as<std::uint32_t (*)(void*, std::uint32_t, std::uint32_t)>(hook(batch_kind, 2))(
      m_batch, proposed, alternative);
}
void* host_session::new_model() { return as<void* (*)(void*)>(hook(batch_kind, 3))(m_batch); }
void* host_session::new_instance(std::uint32_t model_id) {
  return as<void* (*)(void*, id_ref)>(hook(batch_kind, 4))(m_batch, &model_id);
}
void* host_session::modify_model(std::uint32_t model_id) {
  return as<void* (*)(void*, id_ref)>(hook(batch_kind, 5))(m_batch, &model_id);
}
void* host_session::modify_instance(std::uint32_t handle) {
  return as<void* (*)(void*, id_ref)>(hook(batch_kind, 6))(m_batch, &handle);
}
void* host_session::model_parameter_reader(std::uint32_t model_id) {
  return as<void* (*)(void*, id_ref)>(hook(batch_kind, 7))(m_batch, &model_id);
}
void* host_session::instance_parameter_reader(std::uint32_t handle) {
  return as<void* (*)(void*, id_ref)>(hook(batch_kind, 8))(m_batch, &handle);
}
std::uint32_t host_session::instance_index(std::uint32_t handle) {
  return as<std::uint32_t (*)(void*, id_ref)>(hook(batch_kind, 9))(m_batch, &handle);
}
bool host_session::isolate(std::uint32_t handle) {
  return as<bool (*)(void*, id_ref)>(hook(batch_kind, 10))(m_batch, &handle);
}
bool host_session::remove_instance(std::uint32_t handle) {
  return as<bool (*)(void*, id_ref)>(hook(batch_kind, 11))(m_batch, &handle);
}
bool host_session::remove_model(std::uint32_t model_id) {
  return as<bool (*)(void*, id_ref)>(hook(batch_kind, 12))(m_batch, &model_id);
}
void host_session::message(std::int32_t code, const void* param1, const void* param2) {
  as<void (*)(void*, std::int32_t, const void*, const void*)>(hook(batch_kind, 13))(m_batch, code,
                                                                              param1, param2);
}
void* host_session::evaluation_tag(std::uint32_t id) {
  return as<void* (*)(void*, std::uint32_t)>(hook(batch_kind, 14))(m_batch, id);
}
bool host_session::instance_less(std::uint32_t a, std::uint32_t b) {
  return as<bool (*)(void*, id_ref, id_ref)>(hook(batch_kind, 15))(m_batch, &a, &b);
}
std::int32_t host_session::print_parameters(std::uint32_t handle) {
  return as<std::int32_t (*)(void*, id_ref)>(hook(batch_kind, 19))(m_batch, &handle);
}
std::int32_t host_session::mark_device(std::uint32_t handle) {
  return as<std::int32_t (*)(void*, id_ref)>(hook(batch_kind, 20))(m_batch, &handle);
}
std::int32_t host_session::unmark_device(std::uint32_t handle) {
  return as<std::int32_t (*)(void*, id_ref)>(hook(batch_kind, 21))(m_batch, &handle);
}
std::int32_t host_session::clear_marked_devices() {
  return as<std::int32_t (*)(void*)>(hook(batch_kind, 22))(m_batch);
}
const char* host_session::model_name() {
  return as<const char* (*)(void*)>(hook(batch_kind, 23))(m_batch);
}

std::int32_t host_session::set_real(void* m, const char* name, double value) {
  return as<std::int32_t (*)(void*, const char*, double)>(hook(modifier_kind, 0))(m, name, value);
}
std::int32_t host_session::set_integer(void* m, const char* name, std::int32_t value) {
  return as<std::int32_t (*)(void*, const char*, std::int32_t)>(hook(modifier_kind, 1))(m, name, value);
}
std::int32_t host_session::set_string(void* m, const char* name, const char* value) {
  return as<std::int32_t (*)(void*, const char*, const char*)>(hook(modifier_kind, 2))(m, name, value);
}
std::int32_t host_session::set_inherited_type(void* m, const char* name, const char* type) {
  return as<std::int32_t (*)(void*, const char*, const char*)>(hook(modifier_kind, 3))(m, name, type);
}
std::int32_t host_session::set_boolean(void* m, const char* name, bool value) {
  return as<std::int32_t (*)(void*, const char*, bool)>(hook(modifier_kind, 4))(m, name, value);
}
std::int32_t host_session::set_real_vector_element(void* m, const char* name, double value,
                                                   std::uint32_t index) {
  return as<std::int32_t (*)(void*, const char*, double, std::uint32_t)>(hook(modifier_kind, 5))(
      m, name, value, index);
}
bool host_session::modifier_query_6(void* m) { return as<bool (*)(void*)>(hook(modifier_kind, 6))(m); }
std::int32_t host_session::resize_vector(void* m, const char* name, std::uint32_t size) {
  return as<std::int32_t (*)(void*, const char*, std::uint32_t)>(hook(modifier_kind, 7))(m, name, size);
}
std::int32_t host_session::commit_model(void* m) {
  return as<std::int32_t (*)(void*)>(hook(modifier_kind, 8))(m);
}
std::uint32_t host_session::commit_instance(void* m) {
  return as<std::uint32_t (*)(void*)>(hook(modifier_kind, 9))(m);
}
std::int32_t host_session::is_instance(void* m) {
  return as<std::int32_t (*)(void*)>(hook(modifier_kind, 10))(m);
}
bool host_session::is_modify(void* m) { return as<bool (*)(void*)>(hook(modifier_kind, 11))(m); }
bool host_session::set_port_count(void* m, std::uint32_t count) {
  return as<bool (*)(void*, std::uint32_t)>(hook(modifier_kind, 12))(m, count);
}
std::int32_t host_session::has_parameter(void* m, const char* name) {
  return as<std::int32_t (*)(void*, const char*)>(hook(modifier_kind, 13))(m, name);
}
void host_session::set_name(void* m, const char* name) {
  as<void (*)(void*, const char*)>(hook(modifier_kind, 14))(m, name);
}
std::uint32_t host_session::status(void* m) {
  return as<std::uint32_t (*)(void*)>(hook(modifier_kind, 15))(m);
}
std::int32_t host_session::set_string_vector_element(void* m, const char* name, const char* value,
                                                     std::uint32_t index) {
  return as<std::int32_t (*)(void*, const char*, const char*, std::uint32_t)>(hook(modifier_kind, 16))(
      m, name, value, index);
}

bool host_session::get_real(void* r, const char* name, double* value) {
  return as<bool (*)(void*, const char*, double*)>(hook(reader_kind, 0))(r, name, value);
}
bool host_session::get_string(void* r, const char* name, const char** value) {
  return as<bool (*)(void*, const char*, const char**)>(hook(reader_kind, 2))(r, name, value);
}
bool host_session::get_vector_element(void* r, const char* name, double* value,
                                      std::uint32_t index) {
  return as<bool (*)(void*, const char*, double*, std::uint32_t)>(hook(reader_kind, 4))(r, name, value,
                                                                                   index);
}

std::int32_t host_session::add_model(const char* name) {
  void* m = new_model();
  set_name(m, name);
  return commit_model(m);
}

std::uint32_t host_session::add_instance(std::uint32_t model_id, const char* name) {
  void* m = new_instance(model_id);
  if (!m) return 0xFFFFFFFFu;
  set_name(m, name);
  return commit_instance(m);
}

}  // namespace wavepath_test
