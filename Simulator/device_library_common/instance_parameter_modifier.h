#ifndef SIMULATOR_DEVICE_LIBRARY_COMMON_INSTANCE_PARAMETER_MODIFIER_H
#define SIMULATOR_DEVICE_LIBRARY_COMMON_INSTANCE_PARAMETER_MODIFIER_H

#include <cstdint>
#include <string>

#include "Simulator/device_library_common/instance_handles.h"
#include "Simulator/device_library_common/model_parameter_modifier.h"
#include "vesko_utility/vesko_assert.h"

namespace vesko {

template <class M>
class instance_parameter_modifier final : public parameter_modifier_base {
 public:
  enum object_type : std::uint32_t { invalid = 0, create = 1, modify = 2 };
  using record_type = instance_parameters<M>;
  using model_record_type = model_parameters<M>;

  instance_parameter_modifier(system_proxy* system, device_batch<M>* batch,
                              instance_handle_table* handles)
      : m_system(system), m_batch(batch), m_handle_table(handles) {}

  std::int32_t set_real_parameter(const char* name, double value) override {
    return guarded_setter(*m_system, [&]() -> std::int32_t {
      name = host_name(name);
      const std::int32_t assigned = assign_real_parameter(m_instance_parameters, name, value);
      if (assigned != 0) return range_checked(assigned, name, value);
      const std::uint32_t ci = classify_parameter_name<record_type>(name);
      if (ci != 0) {
        if (ci & PARAMETER_REFUSES_VALUES) return -1;
        return set_string_parameter(name, real_as_text(value).c_str());
      }
      return model_real(name, value);
    });
  }

  std::int32_t set_integer_parameter(const char* name, std::int32_t value) override {
    return guarded_setter(*m_system, [&]() -> std::int32_t {
      name = host_name(name);
      const std::int32_t assigned =
          assign_real_parameter(m_instance_parameters, name, static_cast<double>(value));
      if (assigned != 0) return range_checked(assigned, name, value);
      if (!model_side(name)) return -1;
      model_parameter_modifier<M>* bound = bind();
      return bound ? bound->set_integer_parameter(name, value) : -1;
    });
  }

  std::int32_t set_string_parameter(const char* name, const char* value) override {
    return guarded_setter(*m_system, [&]() -> std::int32_t {
      name = host_name(name);
      value = host_name(value);
      if (assign_string_parameter(m_instance_parameters, name, value) != 0) return 1;
      const std::uint32_t ci = classify_parameter_name<record_type>(name);
      if (ci != 0) {
        if (ci & PARAMETER_REFUSES_VALUES) return -1;
        post_message(*m_system, 4, "$1=$2 not valid", name, value);
        return -2;
      }
      if (!model_side(name)) return -1;
      model_parameter_modifier<M>* bound = bind();
      return bound ? bound->set_string_parameter(name, value) : -1;
    });
  }

  std::int32_t set_inherited_parameter_type(const char* name, const char* type) override {
    return guarded_setter(*m_system, [&]() -> std::int32_t {
      return detail::set_inherited_type(*m_system, m_instance_parameters, name, type);
    });
  }

  std::int32_t set_boolean_parameter(const char* name, bool value) override {
    return guarded_setter(*m_system, [&]() -> std::int32_t {
      name = host_name(name);
      const double real = value ? 1.0 : 0.0;
      const std::int32_t assigned = assign_real_parameter(m_instance_parameters, name, real);
      if (assigned != 0) return range_checked(assigned, name, value);
      return model_real(name, real);
    });
  }

  std::int32_t set_real_vector_element(const char* name, double value,
                                       std::uint32_t index) override {
    return guarded_setter(*m_system, [&]() -> std::int32_t {
      name = host_name(name);
      if (std::vector<double>* vector = find_real_vector_parameter(m_instance_parameters, name)) {
        detail::set_or_append(*vector, value, index);
        return 1;
      }
      if (!model_side(name)) return -1;
      model_parameter_modifier<M>* bound = bind();
      return bound ? bound->set_real_vector_element(name, value, index) : -1;
    });
  }

  std::int32_t set_string_vector_element(const char* name, const char* value,
                                         std::uint32_t index) override {
    return guarded_setter(*m_system, [&]() -> std::int32_t {
      name = host_name(name);
      value = host_name(value);
      if (std::vector<std::string>* vector =
              find_string_vector_parameter(m_instance_parameters, name)) {
        detail::set_or_append(*vector, std::string(value), index);
        return 1;
      }
      if (!model_side(name)) return -1;
      model_parameter_modifier<M>* bound = bind();
      return bound ? bound->set_string_vector_element(name, value, index) : -1;
    });
  }

  std::int32_t resize_vector_parameter(const char* name, std::uint32_t size) override {
    return guarded_setter(*m_system, [&]() -> std::int32_t {
      name = host_name(name);
      if (detail::resize_own_vector(m_instance_parameters, name, size)) return 1;
      if (model_side(name)) {
        model_parameter_modifier<M>* bound = bind();
        return bound ? bound->resize_vector_parameter(name, size) : -1;
      }
      const std::string given(name);
      if (!given.empty() && given.back() == '_' && given.find("VALUE") == std::string::npos)
        post_message(*m_system, 3, "$1 is not a vector.", std::string("positional parameter"));
      else
        post_message(*m_system, 3, "$1 is not a vector.", "parameter " + given);
      return -1;
    });
  }

  std::int32_t set_vector_parameter(const char* name, const double* values,
                                    std::uint32_t count) override {
    return guarded_setter(*m_system, [&]() -> std::int32_t {
      return detail::set_whole_vector(m_instance_parameters, name, values, count);
    });
  }

  std::uint32_t commit_instance() override;
  instance_identifier commit_to_model_entry();

  std::int32_t is_instance() override { return 1; }
  bool is_modify() override { return m_obj_type == modify; }

  bool set_port_count(std::uint32_t count) override {
    m_port_count = count;
    return true;
  }

  std::int32_t has_parameter(const char* name) override {
    try {
      name = host_name(name);
      if (model_side(name)) return 1;
      return classify_parameter_name<record_type>(name) != 0 ? 1 : 0;
    } catch (...) {
      return 0;
    }
  }

  void set_name(const char* name) override { guarded_set_name(*m_system, m_name, name); }
  device_batch_base* get_batch() override;

  void begin_new(model_entry<M>* entry, std::int32_t model_id, std::uint32_t handle);
  void begin_modify(model_entry<M>* me, std::uint32_t handle);

  std::uint32_t object_kind() const { return m_obj_type; }
  const record_type& working_record() const { return m_instance_parameters; }
  const instance_identifier& identifier() const { return m_instance_id; }
  const model_parameter_modifier<M>* bound_model_modifier() const { return m_bound_model_modifier; }
  std::uint32_t port_count() const { return m_port_count; }

 private:
  template <class V>
  std::int32_t range_checked(std::int32_t assigned, const char* name, const V& value) {
    return detail::stored_in_range<record_type>(*m_system, assigned, name, value);
  }

  // The commit's preconditions, checked here so that a failure names this file.
  bool opened_for_commit() const {
    VESKO_ASSERT(m_obj_type != invalid);
    VESKO_ASSERT(m_model_entry != 0);
    VESKO_ASSERT(m_system != 0);
    return m_obj_type != invalid && m_model_entry && m_system;
  }

  static bool model_side(const char* name) {
    return classify_parameter_name<model_record_type>(name) != 0;
  }

  // A real or boolean model parameter: derives a model only when the value
  // differs from the instance's model.
  std::int32_t model_real(const char* name, double value);
  // Binds the batch's model modifier to a copy of the instance's model. An
  // instance being modified keeps its model: it is already placed in a run
  // of that model, so a derived model could not hold it.
  model_parameter_modifier<M>* bind();
  // The identifier names an entry of the batch (a failed commit leaves none).
  bool names_a_model() const;
  // The handle being modified still names the instance modify_instance opened.
  bool names_the_modified_instance() const;
  // Flushes, clears the current name and closes the modifier.
  instance_identifier finish_commit();
  // Remembers the model the opening named, and how often it had been removed.
  void opened_on(std::int32_t model_id);
  bool model_removed_since_opened() const;

  std::uint32_t m_obj_type = invalid;
  record_type m_instance_parameters{};
  system_proxy* m_system;
  model_entry<M>* m_model_entry = nullptr;
  instance_identifier m_instance_id;
  device_batch<M>* m_batch;
  instance_handle_table* m_handle_table;
  model_parameter_modifier<M>* m_bound_model_modifier = nullptr;
  std::uint32_t m_port_count = 0;
  std::string m_name;
  std::uint32_t m_handle = 0xFFFFFFFFu;
  // What the placement needs, taken before the hooks run (see model_entry).
  typename model_entry<M>::prepared_instance m_prepared;
  std::int32_t m_opened_model = -1;
  std::uint32_t m_opened_model_removals = 0;
};

}  // namespace vesko

#endif
