#ifndef MODELS_BUILDS_WAVEPATH_MODELS_RWG_PARAMETERS_H
#define MODELS_BUILDS_WAVEPATH_MODELS_RWG_PARAMETERS_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <tuple>
#include <type_traits>

#include "Simulator/device_library_common/model_description.h"

namespace vesko {

// Rectangular-waveguide medium: a model card that other devices name.
struct rwg {};

// Every instance of one rwg model is the same.
template <>
struct instance_parameters<rwg> {};

template <>
struct model_parameters<rwg> {
  double TYPE = std::numeric_limits<double>::max();  // medium kind; each commit writes 8
  double ER = 4.5;                                    // relative permittivity of the filling
  double UR = 1.0;                                    // relative permeability of the filling
  double TAND = 0.0;                                  // dielectric loss tangent
  double MET1 = 0.0;                                  // resistivity of conductor layer 1, micro-ohm cm
  double T1 = 0.0;                                    // thickness of conductor layer 1, m
  double MET2 = 0.0;
  double T2 = 0.0;
  double MET3 = 0.0;
  double T3 = 0.0;
  double RGH = 0.0;  // surface roughness, m
};

// The tables address fields by byte offset.
static_assert(std::is_standard_layout<model_parameters<rwg>>::value, "parameter fields are found by offset");

template <>
struct model_description<rwg> {
  using model_record = model_parameters<rwg>;

  static constexpr std::array<parameter_record, 0> instance_parameter_table{};
  static constexpr std::array<parameter_record, 11> model_parameter_table{{
      {"TYPE", static_cast<std::int32_t>(offsetof(model_record, TYPE)), PARAMETER_TYPE_DOUBLE},
      {"ER", static_cast<std::int32_t>(offsetof(model_record, ER)), PARAMETER_TYPE_DOUBLE},
      {"UR", static_cast<std::int32_t>(offsetof(model_record, UR)), PARAMETER_TYPE_DOUBLE},
      {"TAND", static_cast<std::int32_t>(offsetof(model_record, TAND)), PARAMETER_TYPE_DOUBLE},
      {"MET1", static_cast<std::int32_t>(offsetof(model_record, MET1)), PARAMETER_TYPE_DOUBLE},
      {"T1", static_cast<std::int32_t>(offsetof(model_record, T1)), PARAMETER_TYPE_DOUBLE},
      {"MET2", static_cast<std::int32_t>(offsetof(model_record, MET2)), PARAMETER_TYPE_DOUBLE},
      {"T2", static_cast<std::int32_t>(offsetof(model_record, T2)), PARAMETER_TYPE_DOUBLE},
      {"MET3", static_cast<std::int32_t>(offsetof(model_record, MET3)), PARAMETER_TYPE_DOUBLE},
      {"T3", static_cast<std::int32_t>(offsetof(model_record, T3)), PARAMETER_TYPE_DOUBLE},
      {"RGH", static_cast<std::int32_t>(offsetof(model_record, RGH)), PARAMETER_TYPE_DOUBLE},
  }};

  static constexpr std::string instance_parameters<rwg>::*instance_text_field = nullptr;
  static constexpr const char* instance_text_name = nullptr;
};

// The fields that make two instances share a run, in declaration order.
inline auto key_fields(const instance_parameters<rwg>& ) { return std::tie(); }

// Set-up and check hooks that the commits run; 1 accepts.
std::int32_t setup_instance(const model_parameters<rwg>& model, instance_parameters<rwg>& instance,
                            system_proxy& system, std::uint32_t port_count);
std::int32_t check_instance(const model_parameters<rwg>& model, const instance_parameters<rwg>& instance,
                            system_proxy& system, bool is_new, device_batch<rwg>* batch, std::uint32_t port_count);
std::int32_t setup_model(model_parameters<rwg>& model, system_proxy& system);
std::int32_t check_model(const model_parameters<rwg>& model, system_proxy& system, bool is_new);

}  // namespace vesko

#endif
