#ifndef TESTS_SUPPORT_SAMPLE_MODEL_H
#define TESTS_SUPPORT_SAMPLE_MODEL_H

// A small model of the tests' own, with parameters on both sides and hooks
// whose answers and failures a test chooses, for exercising the batch
// framework independently of the waveguide physics.

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "Simulator/device_library_common/device_batch.h"
#include "Simulator/device_library_common/generated_batch.h"
#include "Simulator/device_library_common/model_description.h"
#include "Simulator/device_library_common/topology.h"

namespace vesko {

struct sample_model {};

template <>
struct instance_parameters<sample_model> {
  double X = 1.0;
  double Y = 2.0;
  std::string label;
};

template <>
struct model_parameters<sample_model> {
  double K = 3.0;
  double L = 0.0;
};

inline auto key_fields(const instance_parameters<sample_model>& r) {
  return std::tie(r.X, r.Y, r.label);
}

template <>
struct model_description<sample_model> {
  using instance_record = instance_parameters<sample_model>;
  using model_record = model_parameters<sample_model>;
  static constexpr std::array<parameter_record, 2> instance_parameter_table{{
      {"X", static_cast<std::int32_t>(offsetof(instance_record, X)), PARAMETER_TYPE_DOUBLE},
      {"Y", static_cast<std::int32_t>(offsetof(instance_record, Y)), PARAMETER_TYPE_DOUBLE},
  }};
  static constexpr std::array<parameter_record, 2> model_parameter_table{{
      {"K", static_cast<std::int32_t>(offsetof(model_record, K)), PARAMETER_TYPE_DOUBLE},
      {"L", static_cast<std::int32_t>(offsetof(model_record, L)), PARAMETER_TYPE_DOUBLE},
  }};
  static constexpr std::string instance_record::*instance_text_field = &instance_record::label;
  static constexpr const char* instance_text_name = "LABEL";
};

template <>
struct topology_names<sample_model> {
  static constexpr std::array<const char*, 1> node_names{{"n1"}};
  static constexpr std::array<const char*, 2> model_parameter_names{{"k", "l"}};
  static constexpr std::array<const char*, 3> instance_parameter_names{{"x", "y", "label"}};
};

template <>
struct batch_description<sample_model> {
  static constexpr const char* name = "sample_model";
  static constexpr std::array<std::int32_t, NUM_EVALUATION_KINDS> evaluation_ranks{
      {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}};
};

// Y on the instance side and L on the model side may lie within [2, 10].
template <>
const range_map& instance_range_map<sample_model>();
template <>
const range_map& model_range_map<sample_model>();

// LABEL and Y on the instance side and L on the model side carry the flag
// that makes the real and text setters refuse what their record cannot take.
template <>
std::uint32_t classify_parameter_name<instance_parameters<sample_model>>(std::string name);
template <>
std::uint32_t classify_parameter_name<model_parameters<sample_model>>(std::string name);

std::int32_t setup_instance(const model_parameters<sample_model>& model,
                            instance_parameters<sample_model>& instance, system_proxy& system,
                            std::uint32_t port_count);
std::int32_t check_instance(const model_parameters<sample_model>& model,
                            const instance_parameters<sample_model>& instance, system_proxy& system,
                            bool is_new, device_batch<sample_model>* batch, std::uint32_t port_count);
std::int32_t setup_model(model_parameters<sample_model>& model, system_proxy& system);
std::int32_t check_model(const model_parameters<sample_model>& model, system_proxy& system,
                         bool is_new);

}  // namespace vesko

namespace wavepath_test {

// What the sample hooks answer, and what they saw.
struct sample_hooks {
  std::int32_t setup_model_answer = 1;
  std::int32_t check_model_answer = 1;
  std::int32_t setup_instance_answer = 1;
  std::int32_t check_instance_answer = 1;
  // Run inside the named hook before it answers (to throw, for instance).
  std::function<void()> in_setup_model;
  std::function<void()> in_setup_instance;
  // "setup_model(K, name)" and the like, in call order.
  std::vector<std::string> calls;

  static sample_hooks& current();
  void reset() { *this = sample_hooks(); }
};

}  // namespace wavepath_test

#endif
