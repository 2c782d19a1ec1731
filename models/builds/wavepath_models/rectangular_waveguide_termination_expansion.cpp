/*
 * Turns each termination instance into a generated one-port S-parameter model and instance.
 * setup_instance rejects unsupported port counts, then passes a description to expand_waveguide,
 * which looks up the rwg medium, computes the data and creates the host objects. The remaining
 * hooks compute nothing and accept.
 */
#include "Simulator/device_library_common/batch_reporting.h"
#include "models/builds/wavepath_models/rectangular_waveguide_termination_parameters.h"
#include "models/builds/wavepath_models/waveguide_expansion.h"
#include "vesko_utility/vesko_assert.h"

namespace vesko {

namespace {
const char* const device_type_name = "rectangular_waveguide_termination";
}

// Counts 0 and 1 go on to the expansion; a count of 2 posts the message and returns 0 before any
// host object is made.
std::int32_t setup_instance(const model_parameters<rectangular_waveguide_termination>&,
                            instance_parameters<rectangular_waveguide_termination>& instance,
                            system_proxy& system, std::uint32_t port_count) {
  // The element computes one admittance per frequency: more ports would
  // read matrices it never fills. A count never set means the one port.
  if (port_count > 1) {
    const double* m_circuit_temperature_ptr = system.m_circuit_temperature_ptr;
    VESKO_ASSERT(m_circuit_temperature_ptr != 0);
    // Set here because this path returns before expand_waveguide, which otherwise sets it.
    system.m_device_type_name = device_type_name;
    post_message(system, 4, "Port count ($1) not supported: a termination has one port",
                 port_count);
    return 0;
  }
  // Initialised by position, so the order must follow the struct's fields. Unlike the through
  // waveguide, it has no length in its geometry, does not force 0 Hz points to be real, and sets
  // n_negative on the generated model. With one parent terminal, the generated instance gets
  // terminal 0 and then the ground node.
  const waveguide_expansion expansion{device_type_name,
                                      {instance.A, instance.B},
                                      1,
                                      1,
                                      false,
                                      "rectangular_waveguide_termination_sp_model_",
                                      &sp_model_counter<rectangular_waveguide_termination>,
                                      &sp_data<rectangular_waveguide_termination>,
                                      1.0,
                                      true,
                                      1};
  // The counter and data buffer passed along are this device's own, so its model numbering is
  // independent of the through waveguide's.
  return expand_waveguide(system, instance.substrate, expansion);
}

std::int32_t check_instance(const model_parameters<rectangular_waveguide_termination>&,
                            const instance_parameters<rectangular_waveguide_termination>&,
                            system_proxy& system, bool,
                            device_batch<rectangular_waveguide_termination>*, std::uint32_t) {
  const double* m_circuit_temperature_ptr = system.m_circuit_temperature_ptr;
  VESKO_ASSERT(m_circuit_temperature_ptr != 0);
  return 1;
}

std::int32_t setup_model(model_parameters<rectangular_waveguide_termination>&,
                         system_proxy& system) {
  const double* m_circuit_temperature_ptr = system.m_circuit_temperature_ptr;
  VESKO_ASSERT(m_circuit_temperature_ptr != 0);
  system.m_device_type_name = device_type_name;
  return 1;
}

std::int32_t check_model(const model_parameters<rectangular_waveguide_termination>&,
                         system_proxy& system, bool) {
  const double* m_circuit_temperature_ptr = system.m_circuit_temperature_ptr;
  VESKO_ASSERT(m_circuit_temperature_ptr != 0);
  return 1;
}

}  // namespace vesko
