/*
 * Turns each two-port waveguide instance into a generated S-parameter model and instance.
 * setup_instance only describes the device; expand_waveguide finds the medium, computes the data
 * and creates the host objects. The model hooks and check_instance compute nothing and accept.
 */
#include "models/builds/wavepath_models/rectangular_waveguide_parameters.h"
#include "models/builds/wavepath_models/waveguide_expansion.h"
#include "vesko_utility/vesko_assert.h"

namespace vesko {

namespace {
const char* const device_type_name = "rectangular_waveguide";
}

// The host's port count is ignored: the expansion is fixed at two ports.
std::int32_t setup_instance(const model_parameters<rectangular_waveguide>&,
                            instance_parameters<rectangular_waveguide>& instance,
                            system_proxy& system, std::uint32_t) {
  // Initialised by position, so the order must follow the struct's fields. The port count 2, the
  // model's n of 2.0 and the two parent terminals describe the same two ports and must change
  // together.
  const waveguide_expansion expansion{device_type_name,
                                      {instance.A, instance.B, instance.P},
                                      2,
                                      0,
                                      true,
                                      "rectangular_waveguide_sp_model_",
                                      &sp_model_counter<rectangular_waveguide>,
                                      &sp_data<rectangular_waveguide>,
                                      2.0,
                                      false,
                                      2};
  // Passes on 0 when the medium is not found or the host creates no object.
  return expand_waveguide(system, instance.substrate, expansion);
}

std::int32_t check_instance(const model_parameters<rectangular_waveguide>&,
                            const instance_parameters<rectangular_waveguide>&, system_proxy& system,
                            bool, device_batch<rectangular_waveguide>*, std::uint32_t) {
  const double* m_circuit_temperature_ptr = system.m_circuit_temperature_ptr;
  VESKO_ASSERT(m_circuit_temperature_ptr != 0);
  return 1;
}

std::int32_t setup_model(model_parameters<rectangular_waveguide>&, system_proxy& system) {
  const double* m_circuit_temperature_ptr = system.m_circuit_temperature_ptr;
  VESKO_ASSERT(m_circuit_temperature_ptr != 0);
  // Instances get the same name from expand_waveguide.
  system.m_device_type_name = device_type_name;
  return 1;
}

std::int32_t check_model(const model_parameters<rectangular_waveguide>&, system_proxy& system,
                         bool) {
  const double* m_circuit_temperature_ptr = system.m_circuit_temperature_ptr;
  VESKO_ASSERT(m_circuit_temperature_ptr != 0);
  return 1;
}

}  // namespace vesko
