#ifndef SIMULATOR_DEVICE_LIBRARY_COMMON_MODEL_DESCRIPTION_H
#define SIMULATOR_DEVICE_LIBRARY_COMMON_MODEL_DESCRIPTION_H

#include <array>
#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "Simulator/device_library_common/parameter_range.h"
#include "Simulator/device_library_common/parameter_table.h"

namespace vesko {

class system_proxy;
template <class M>
class model_entry;
template <class M>
class device_batch;

// Each model's two parameter records, specialised in its parameters file; a
// default-constructed record holds the model's defaults.
template <class M>
struct instance_parameters;
template <class M>
struct model_parameters;

// Each model's description, specialised in its parameters file:
//   instance_parameter_table, model_parameter_table: std::array of
//     parameter_record (empty where the model has none);
//   instance_text_field: the instance record's one text parameter (or null),
//   instance_text_name: its upper-case name (or null).
template <class M>
struct model_description;

// The answer of classify_parameter_name for a parameter of the side asked.
constexpr std::uint32_t PARAMETER_NAME_KNOWN = 16;

namespace detail {

template <class Table>
parameter_map make_parameter_map(const Table& table) {
  if constexpr (std::tuple_size<Table>::value == 0) {
    static_cast<void>(table);
    return parameter_map();
  } else {
    return parameter_map(table.data(), static_cast<std::uint32_t>(table.size()));
  }
}

}  // namespace detail

template <class M>
const parameter_map& instance_parameter_map() {
  static const parameter_map map = detail::make_parameter_map(model_description<M>::instance_parameter_table);
  return map;
}

template <class M>
const parameter_map& model_parameter_map() {
  static const parameter_map map = detail::make_parameter_map(model_description<M>::model_parameter_table);
  return map;
}

// No model of the library defines a range; the maps exist so that a range
// can be added by filling them.
template <class M>
const range_map& instance_range_map() {
  static const range_map map;
  return map;
}

template <class M>
const range_map& model_range_map() {
  static const range_map map;
  return map;
}

// Which model and side a parameter record belongs to, and that side's tables.
template <class P>
struct parameter_side {};

template <class M>
struct parameter_side<instance_parameters<M>> {
  using model_type = M;
  static const parameter_map& names() { return instance_parameter_map<M>(); }
  static const range_map& ranges() { return instance_range_map<M>(); }
  static constexpr std::string instance_parameters<M>::*text_field = model_description<M>::instance_text_field;
  static constexpr const char* text_name = model_description<M>::instance_text_name;
};

// No model has a text parameter on its model side.
template <class M>
struct parameter_side<model_parameters<M>> {
  using model_type = M;
  static const parameter_map& names() { return model_parameter_map<M>(); }
  static const range_map& ranges() { return model_range_map<M>(); }
  static constexpr std::string model_parameters<M>::*text_field = nullptr;
  static constexpr const char* text_name = nullptr;
};

// T, for parameter records only.
template <class P, class T>
using if_parameter_record_t = std::enable_if_t<!std::is_void<typename parameter_side<P>::model_type>::value, T>;

template <class P>
if_parameter_record_t<P, const parameter_map&> parameter_map_for() {
  return parameter_side<P>::names();
}

// The operations below fold their copy of the name to upper case before any
// lookup, so host-facing names in any case reach the fields.

// PARAMETER_NAME_KNOWN when the name is a parameter of P's side, else 0.
template <class P>
if_parameter_record_t<P, std::uint32_t> classify_parameter_name(std::string name) {
  using side = parameter_side<P>;
  to_upper_in_place(name);
  if (side::names().m_map.count(name) != 0) return PARAMETER_NAME_KNOWN;
  if constexpr (side::text_field != nullptr) {
    if (name == side::text_name) return PARAMETER_NAME_KNOWN;
  }
  return 0;
}

// 0 no such numeric parameter, 1 stored, 2 stored but outside its range.
template <class P>
if_parameter_record_t<P, std::int32_t> assign_real_parameter(P& record, std::string name, double value) {
  using side = parameter_side<P>;
  to_upper_in_place(name);
  const auto& names = side::names().m_map;
  const auto found = names.find(name);
  if (found == names.end()) return 0;
  store_parameter_field(&record, found->second, value);
  const auto& ranges = side::ranges().m_map;
  const auto range = ranges.find(name);
  if (range == ranges.end()) return 1;
  return range_contains(range->second, value) ? 1 : 2;
}

template <class P>
if_parameter_record_t<P, std::int32_t> assign_string_parameter(P& record, std::string name,
                                                               const std::string& value) {
  using side = parameter_side<P>;
  if constexpr (side::text_field != nullptr) {
    to_upper_in_place(name);
    if (name == side::text_name) {
      record.*side::text_field = value;
      return 1;
    }
  } else {
    static_cast<void>(record);
    static_cast<void>(value);
  }
  return 0;
}

// The text parameter's value, or "" for any other name.
template <class P>
if_parameter_record_t<P, std::string> string_parameter_value(const P& record, std::string name) {
  using side = parameter_side<P>;
  if constexpr (side::text_field != nullptr) {
    to_upper_in_place(name);
    if (name == side::text_name) return record.*side::text_field;
  } else {
    static_cast<void>(record);
  }
  return std::string();
}

// No model has a vector parameter, so the look-ups find nothing.
template <class P>
if_parameter_record_t<P, std::vector<std::string>*> find_string_vector_parameter(P& record, std::string name) {
  static_cast<void>(record);
  to_upper_in_place(name);
  return nullptr;
}

template <class P>
if_parameter_record_t<P, std::vector<double>*> find_real_vector_parameter(P& record, std::string name) {
  static_cast<void>(record);
  to_upper_in_place(name);
  return nullptr;
}

// -1: no such vector parameter.
template <class P>
if_parameter_record_t<P, std::int32_t> assign_vector_parameter(P& record, std::string name, const double* values,
                                                               std::uint32_t count) {
  static_cast<void>(record);
  static_cast<void>(name);
  static_cast<void>(values);
  static_cast<void>(count);
  return -1;
}

// No model has inherited parameter types.
template <class P>
if_parameter_record_t<P, bool> assign_inherited_parameter_type(P& record, std::string name,
                                                               const std::string& type_name) {
  static_cast<void>(record);
  static_cast<void>(name);
  static_cast<void>(type_name);
  return false;
}

template <class P>
std::string range_text_for(std::string name) {
  to_upper_in_place(name);
  const auto& ranges = parameter_side<P>::ranges().m_map;
  const auto range = ranges.find(name);
  return range == ranges.end() ? std::string() : range_text(range->second);
}

template <class M>
std::string instance_range_text(const instance_parameters<M>&, std::string name) {
  return range_text_for<instance_parameters<M>>(std::move(name));
}

template <class M>
std::string model_range_text(const model_parameters<M>&, std::string name) {
  return range_text_for<model_parameters<M>>(std::move(name));
}

template <class M>
void list_instance_parameters(const instance_parameters<M>& record, system_proxy& system) {
  list_parameters(instance_parameter_map<M>(), &record, system);
}

template <class M>
void list_model_parameters(const model_parameters<M>& record, system_proxy& system) {
  list_parameters(model_parameter_map<M>(), &record, system);
}

// Called with the fresh default record of a new instance; nothing to prepare.
template <class M>
std::int32_t prepare_new_instance(instance_parameters<M>& record, model_entry<M>& entry, system_proxy& system) {
  static_cast<void>(record);
  static_cast<void>(entry);
  static_cast<void>(system);
  return 1;
}

}  // namespace vesko

#endif
