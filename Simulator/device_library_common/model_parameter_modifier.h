#ifndef SIMULATOR_DEVICE_LIBRARY_COMMON_MODEL_PARAMETER_MODIFIER_H
#define SIMULATOR_DEVICE_LIBRARY_COMMON_MODEL_PARAMETER_MODIFIER_H

#include <cstdint>
#include <deque>
#include <new>
#include <string>

#include <boost/lexical_cast.hpp>

#include "Simulator/device_library_common/batch_reporting.h"
#include "Simulator/device_library_common/model_description.h"
#include "Simulator/device_library_common/model_entry.h"
#include "Simulator/device_library_common/parameter_modifier_base.h"

namespace vesko {

template <class M>
class device_batch;

// A classification flag: a parameter the real and text setters refuse.
constexpr std::uint32_t PARAMETER_REFUSES_VALUES = 32;

// The host's name, never null, for the by-name look-ups.
inline const char* host_name(const char* name) { return name ? name : ""; }

// A real given for a text parameter: 17 significant digits, nan and inf
// spelled out.
inline std::string real_as_text(double value) { return boost::lexical_cast<std::string>(value); }

// A setter that runs out of memory reports it and refuses the value, so no
// exception reaches the host.
template <class F>
std::int32_t guarded_setter(system_proxy& system, F&& body) {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    report_if_possible(system, 4, "memory allocation failed");
    return -2;
  } catch (...) {
    report_if_possible(system, 4, "unknown error");
    return -2;
  }
}

inline void guarded_set_name(system_proxy& system, std::string& kept, const char* name) {
  try {
    kept = host_name(name);
    system.m_current_name = kept;
    system.m_current_name_lost = false;
  } catch (...) {
    // The former name belongs to another object: no report may carry it.
    system.m_current_name.clear();
    system.m_current_name_lost = true;
    report_if_possible(system, 4, "memory allocation failed");
  }
}

// A commit under a name that was not stored fails at once; it reports why,
// in case the report of set_name itself could not be made.
inline bool commit_name_lost(system_proxy& system) {
  if (!system.m_current_name_lost) return false;
  report_if_possible(system, 4, "memory allocation failed");
  return true;
}

// Every commit ends by clearing the current name.
inline void clear_current_name(system_proxy& system) {
  system.m_current_name.clear();
  system.m_current_name_lost = false;
}

namespace detail {

// What both modifiers do alike on their own working record.

template <class V, class E>
void set_or_append(std::vector<V>& vector, E&& value, std::uint32_t index) {
  if (index < vector.size())
    vector[index] = std::forward<E>(value);
  else
    vector.push_back(std::forward<E>(value));
}

// 1 once the value is stored; a value outside its range is reported first.
template <class R, class V>
std::int32_t stored_in_range(system_proxy& system, std::int32_t assigned, const char* name,
                             const V& value) {
  if (assigned == 2)
    post_message(system, 3, "parameter $1 (=$2) is outside the range $3.", name, value,
                 range_text_for<R>(name));
  return 1;
}

template <class R>
std::int32_t set_inherited_type(system_proxy& system, R& record, const char* name,
                                const char* type) {
  type = host_name(type);
  if (assign_inherited_parameter_type(record, host_name(name), type)) return 1;
  post_message(system, 4, "inherited parameter type $1 not recognized", type);
  return -1;
}

template <class R>
std::int32_t set_whole_vector(R& record, const char* name, const double* values,
                              std::uint32_t count) {
  const std::int32_t r = assign_vector_parameter(record, host_name(name), values, count);
  return r == -2 ? -2 : r == -1 ? -1 : 1;
}

// Resizes the record's own vector of that name; false when it has none.
template <class R>
bool resize_own_vector(R& record, const char* name, std::uint32_t size) {
  if (std::vector<double>* reals = find_real_vector_parameter(record, name)) {
    reals->resize(size, 0.0);
    return true;
  }
  if (std::vector<std::string>* texts = find_string_vector_parameter(record, name)) {
    texts->resize(size);
    return true;
  }
  return false;
}

}  // namespace detail

template <class M>
class model_parameter_modifier final : public parameter_modifier_base {
 public:
  enum mode : std::uint32_t { create = 0, modify = 1 };
  using record_type = model_parameters<M>;
  using entry_vector = std::deque<model_entry<M>>;

  model_parameter_modifier(system_proxy* system, device_batch<M>* batch, entry_vector* entries)
      : m_system(system), m_batch(batch), m_entries(entries) {}

  std::int32_t set_real_parameter(const char* name, double value) override {
    return guarded_setter(*m_system, [&]() -> std::int32_t {
      name = host_name(name);
      const std::int32_t assigned = assign_real_parameter(m_model_parameters, name, value);
      if (assigned != 0) return range_checked(assigned, name, value);
      const std::uint32_t cm = classify_parameter_name<record_type>(name);
      if (cm != 0) {
        if (cm & PARAMETER_REFUSES_VALUES) return -1;
        return set_string_parameter(name, real_as_text(value).c_str());
      }
      return instance_side(name) ? 0 : -1;
    });
  }

  std::int32_t set_integer_parameter(const char* name, std::int32_t value) override {
    return guarded_setter(*m_system, [&]() -> std::int32_t {
      name = host_name(name);
      const std::int32_t assigned =
          assign_real_parameter(m_model_parameters, name, static_cast<double>(value));
      if (assigned != 0) return range_checked(assigned, name, value);
      return instance_side(name) ? 0 : -1;
    });
  }

  std::int32_t set_string_parameter(const char* name, const char* value) override {
    return guarded_setter(*m_system, [&]() -> std::int32_t {
      name = host_name(name);
      value = host_name(value);
      if (assign_string_parameter(m_model_parameters, name, value) != 0) return 1;
      const std::uint32_t cm = classify_parameter_name<record_type>(name);
      if (cm != 0) {
        if (cm & PARAMETER_REFUSES_VALUES) return -1;
        post_message(*m_system, 4, "$1=$2 not valid", name, value);
        return -2;
      }
      return instance_side(name) ? 0 : -1;
    });
  }

  std::int32_t set_inherited_parameter_type(const char* name, const char* type) override {
    return guarded_setter(*m_system, [&]() -> std::int32_t {
      return detail::set_inherited_type(*m_system, m_model_parameters, name, type);
    });
  }

  std::int32_t set_boolean_parameter(const char* name, bool value) override {
    return guarded_setter(*m_system, [&]() -> std::int32_t {
      name = host_name(name);
      const std::int32_t assigned =
          assign_real_parameter(m_model_parameters, name, value ? 1.0 : 0.0);
      if (assigned != 0) return range_checked(assigned, name, value);
      if (instance_side(name)) return 0;
      post_message(*m_system, 3, "parameter $1 not recognized", name);
      return -1;
    });
  }

  std::int32_t set_real_vector_element(const char* name, double value,
                                       std::uint32_t index) override {
    return guarded_setter(*m_system, [&]() -> std::int32_t {
      name = host_name(name);
      if (std::vector<double>* vector = find_real_vector_parameter(m_model_parameters, name)) {
        detail::set_or_append(*vector, value, index);
        return 1;
      }
      return instance_side(name) ? 0 : -1;
    });
  }

  std::int32_t set_string_vector_element(const char* name, const char* value,
                                         std::uint32_t index) override {
    return guarded_setter(*m_system, [&]() -> std::int32_t {
      name = host_name(name);
      if (std::vector<std::string>* vector =
              find_string_vector_parameter(m_model_parameters, name)) {
        detail::set_or_append(*vector, std::string(host_name(value)), index);
        return 1;
      }
      return instance_side(name) ? 0 : -1;
    });
  }

  std::int32_t resize_vector_parameter(const char* name, std::uint32_t size) override {
    return guarded_setter(*m_system, [&]() -> std::int32_t {
      name = host_name(name);
      if (detail::resize_own_vector(m_model_parameters, name, size)) return 1;
      if (instance_side(name)) return 0;
      post_message(*m_system, 3, "$1 is not a vector.", name);
      return -1;
    });
  }

  std::int32_t set_vector_parameter(const char* name, const double* values,
                                    std::uint32_t count) override {
    return guarded_setter(*m_system, [&]() -> std::int32_t {
      return detail::set_whole_vector(m_model_parameters, name, values, count);
    });
  }

  std::int32_t commit_model() override;

  std::int32_t is_instance() override { return 0; }
  bool is_modify() override { return m_mode == modify; }
  void set_name(const char* name) override { guarded_set_name(*m_system, m_name, name); }
  device_batch_base* get_batch() override;

  void begin_new() {
    m_mode = create;
    m_model_parameters = record_type();
    m_status = 0;
  }
  void begin_modify(std::uint32_t id) {
    m_mode = modify;
    m_model_parameters = (*m_entries)[id].model_record();
    m_model_index = id;
  }
  void begin_derived(std::uint32_t id) {
    m_mode = create;
    m_model_parameters = (*m_entries)[id].model_record();
  }

  std::uint32_t current_mode() const { return m_mode; }
  const record_type& working_record() const { return m_model_parameters; }
  std::uint32_t model_index() const { return m_model_index; }

 private:
  template <class V>
  std::int32_t range_checked(std::int32_t assigned, const char* name, const V& value) {
    return detail::stored_in_range<record_type>(*m_system, assigned, name, value);
  }

  static bool instance_side(const char* name) {
    return classify_parameter_name<instance_parameters<M>>(name) != 0;
  }
  // The commit's hooks and, when they accept, the stored model: its id, or -1.
  std::int32_t store_model();

  std::uint32_t m_mode = create;
  record_type m_model_parameters{};
  system_proxy* m_system;
  device_batch<M>* m_batch;
  entry_vector* m_entries;
  std::uint32_t m_model_index = 0xFFFFFFFFu;
  std::string m_name;

  template <class>
  friend class instance_parameter_modifier;
};

}  // namespace vesko

#endif
