#ifndef MODELS_BUILDS_WAVEPATH_MODELS_RECTANGULAR_WAVEGUIDE_TERMINATION_PARAMETERS_H
#define MODELS_BUILDS_WAVEPATH_MODELS_RECTANGULAR_WAVEGUIDE_TERMINATION_PARAMETERS_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <tuple>
#include <type_traits>

#include "Simulator/device_library_common/model_description.h"

namespace vesko {

// One-port waveguide termination over an `rwg` medium.
struct rectangular_waveguide_termination {};

template <>
struct instance_parameters<rectangular_waveguide_termination> {
  double A = 0.02413;     // broad inner wall width, m
  double B = 0.01143;     // narrow inner wall height, m
  std::string substrate;  // name of the rwg model of the medium
};

template <>
struct model_parameters<rectangular_waveguide_termination> {};

// The tables address fields by byte offset.
static_assert(std::is_standard_layout<instance_parameters<rectangular_waveguide_termination>>::value,
              "parameter fields are found by offset");

template <>
struct model_description<rectangular_waveguide_termination> {
  using instance_record = instance_parameters<rectangular_waveguide_termination>;

  static constexpr std::array<parameter_record, 2> instance_parameter_table{{
      {"A", static_cast<std::int32_t>(offsetof(instance_record, A)), PARAMETER_TYPE_DOUBLE},
      {"B", static_cast<std::int32_t>(offsetof(instance_record, B)), PARAMETER_TYPE_DOUBLE},
  }};
  static constexpr std::array<parameter_record, 0> model_parameter_table{};

  static constexpr std::string instance_record::*instance_text_field = &instance_record::substrate;
  static constexpr const char* instance_text_name = "SUBSTRATE";
};

// The fields that make two instances share a run, in declaration order.
inline auto key_fields(const instance_parameters<rectangular_waveguide_termination>& r) { return std::tie(r.A, r.B, r.substrate); }

// Set-up and check hooks that the commits run; 1 accepts.
std::int32_t setup_instance(const model_parameters<rectangular_waveguide_termination>& model,
                            instance_parameters<rectangular_waveguide_termination>& instance, system_proxy& system,
                            std::uint32_t port_count);
std::int32_t check_instance(const model_parameters<rectangular_waveguide_termination>& model,
                            const instance_parameters<rectangular_waveguide_termination>& instance,
                            system_proxy& system, bool is_new,
                            device_batch<rectangular_waveguide_termination>* batch, std::uint32_t port_count);
std::int32_t setup_model(model_parameters<rectangular_waveguide_termination>& model, system_proxy& system);
std::int32_t check_model(const model_parameters<rectangular_waveguide_termination>& model, system_proxy& system,
                         bool is_new);

}  // namespace vesko

#endif
