/*
 * Converts an rwg model card into an RWGSubstrate and registers it with the system proxy.
 * Waveguide instances name that model as their substrate, and expand_waveguide looks it up by
 * name, so the model's setup must come before theirs. The rwg instance hooks build nothing.
 */
#include <vector>

#include "Simulator/device_library_common/system_proxy_overlay.h"
#include "media/substrate.h"
#include "models/builds/wavepath_models/rwg_parameters.h"
#include "vesko_utility/vesko_assert.h"

namespace vesko {

namespace {
const char* const device_type_name = "rwg";
const double rwg_medium_type = 8.0;
// The card gives resistivities in micro-ohm cm; the medium wants ohm m.
const double micro_ohm_cm = 1e-8;
}  // namespace

std::int32_t setup_model(model_parameters<rwg>& model, system_proxy& system) {
  const double* m_circuit_temperature_ptr = system.m_circuit_temperature_ptr;
  VESKO_ASSERT(m_circuit_temperature_ptr != 0);
  system.m_device_type_name = device_type_name;
  // Overwrites whatever TYPE the card gave, so the card cannot select another medium kind.
  model.TYPE = rwg_medium_type;
  // Read by position: permeability comes before permittivity, the reverse of the field order in
  // model_parameters.
  const std::vector<double> specific = {model.UR, model.ER, model.TAND};
  // Resistivity and thickness alternate for layers 1 to 3, then roughness. Only resistivities are
  // scaled: MET1 = 2.0 becomes 2e-8 ohm m, while T1 and RGH are already in metres.
  const std::vector<double> common = {model.MET1 * micro_ohm_cm,
                                      model.T1,
                                      model.MET2 * micro_ohm_cm,
                                      model.T2,
                                      model.MET3 * micro_ohm_cm,
                                      model.T3,
                                      model.RGH,
                                      0.0,
                                      0.0,
                                      0.0};
  // Without this registration the lookup in expand_waveguide finds no medium, and the waveguide's
  // setup returns 0.
  system_proxy_overlay::register_named_object(system, new RWGSubstrate(specific, common));
  return 1;
}

std::int32_t check_model(const model_parameters<rwg>&, system_proxy& system, bool) {
  const double* m_circuit_temperature_ptr = system.m_circuit_temperature_ptr;
  VESKO_ASSERT(m_circuit_temperature_ptr != 0);
  return 1;
}

// An rwg instance has no parameters and creates no host objects; the medium comes from setup_model
// alone.
std::int32_t setup_instance(const model_parameters<rwg>&, instance_parameters<rwg>&,
                            system_proxy& system, std::uint32_t) {
  const double* m_circuit_temperature_ptr = system.m_circuit_temperature_ptr;
  VESKO_ASSERT(m_circuit_temperature_ptr != 0);
  system.m_device_type_name = device_type_name;
  return 1;
}

std::int32_t check_instance(const model_parameters<rwg>&, const instance_parameters<rwg>&,
                            system_proxy& system, bool, device_batch<rwg>*, std::uint32_t) {
  const double* m_circuit_temperature_ptr = system.m_circuit_temperature_ptr;
  VESKO_ASSERT(m_circuit_temperature_ptr != 0);
  return 1;
}

}  // namespace vesko
