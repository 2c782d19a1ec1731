#include "models/builds/wavepath_models/waveguide_expansion.h"

#include <cstddef>
#include <stdexcept>
#include <vector>

#include "Simulator/device_library_common/batch_reporting.h"
#include "Simulator/device_library_common/system_proxy_overlay.h"
#include "media/rect_waveguide.h"
#include "media/substrate.h"
#include "media/value_checks.h"
#include "vesko_utility/vesko_assert.h"

namespace vesko {

namespace {

const double reference_impedance = 50.0;

// Wraps past the largest value instead of overflowing.
std::int32_t take_number(std::int32_t& counter) {
  const std::int32_t k = counter;
  counter = static_cast<std::int32_t>(static_cast<std::uint32_t>(k) + 1u);
  return k;
}

// Makes data hold exactly n values, keeping its storage where it is large
// enough and not four times too large. The values are all overwritten.
void sized_for(std::vector<double>& data, std::size_t n) {
  if (n > data.capacity() || data.capacity() / 4 > n) std::vector<double>().swap(data);
  data.resize(n);
}

// Takes a device model's kept buffer for one expansion; one run from within
// its host calls finds it taken and uses storage of its own.
class kept_data_use {
 public:
  explicit kept_data_use(sp_data_buffer& buffer) : m_buffer(buffer), m_taken(!buffer.in_use) {
    m_buffer.in_use = true;
  }
  ~kept_data_use() {
    if (m_taken) m_buffer.in_use = false;
  }
  kept_data_use(const kept_data_use&) = delete;
  kept_data_use& operator=(const kept_data_use&) = delete;

  // The kept storage, or null when an enclosing expansion holds it.
  std::vector<double>* values() const { return m_taken ? &m_buffer.values : nullptr; }

 private:
  sp_data_buffer& m_buffer;
  const bool m_taken;
};

}  // namespace

std::int32_t expand_waveguide(system_proxy& system, const std::string& substrate,
                              const waveguide_expansion& expansion) {
  const double* m_circuit_temperature_ptr = system.m_circuit_temperature_ptr;
  VESKO_ASSERT(m_circuit_temperature_ptr != 0);
  system.m_device_type_name = expansion.device_type_name;

  const double* values = nullptr;
  std::uint32_t count = 0;
  system.get_analysis_frequencies(&values, &count);
  // A list without an array holds nothing to read.
  if (!values) count = 0;

  Substrate* medium = nullptr;
  const std::string scope = system.m_current_name;
  system_proxy_overlay::find_named_object(system, substrate, &medium, scope);
  if (!medium) {
    post_message(system, 4, "Substrate ($1) not found", substrate);
    return 0;
  }

  // One below the floor of the computation is evaluated at the floor and
  // handed over as given.
  for (std::uint32_t i = 0; i < count; ++i)
    media_checks::require_finite(values[i], "Analysis frequency");
  rect_waveguide element(expansion.geometry, medium, expansion.port_count, expansion.mode);
  element.prepare();
  // Each point is computed, converted and written in one pass. Values
  // usable one by one can still overflow the S-parameters (a height or a
  // frequency of 1e300): the host must not receive them, and the pass
  // refuses them.
  std::vector<double> own_data;
  const kept_data_use kept(*expansion.data);
  std::vector<double>& data = kept.values() ? *kept.values() : own_data;
  sized_for(data, element.scattering_size(count));
  element.serialize_scattering(values, count, reference_impedance, expansion.real_at_dc,
                               data.data());
  // The ends of the host's list, as the element would answer them from its
  // points; 0 without a frequency.
  const double fstart = count ? values[0] : 0.0;
  const double fstop = count ? values[count - 1] : 0.0;

  const std::string name =
      expansion.model_name_prefix + std::to_string(take_number(*expansion.counter));

  host_handle model = system.add_model(name.c_str(), "s_element");
  if (!model) {
    post_message(system, 4, "Generated model ($1) not created by the host", name);
    return 0;
  }
  system.set_model_parameter(model, "n", expansion.n);
  system.set_model_parameter(model, "fstart", fstart);
  system.set_model_parameter(model, "fstop", fstop);
  system.set_model_parameter(model, "spacing", std::string("NONUNIFORM"));
  system.set_model_parameter(model, "matrix", std::string("NONSYMMETRIC"));
  system.set_vector_model_parameter(model, "data", data);
  if (expansion.n_negative) system.set_model_parameter(model, "n_negative", 1.0);
  system.commit_model_modifications(model);

  host_handle instance = system.add_instance("s", name.c_str());
  if (!instance) {
    post_message(system, 4, "Generated instance (s) of model ($1) not created by the host", name);
    return 0;
  }
  system.set_instance_parameter(instance, "zo", 50.0);
  for (std::uint32_t terminal = 0; terminal < expansion.parent_terminals; ++terminal)
    system.add_parent_node(instance, terminal);
  system.add_node(instance, "0", 0);
  system.commit_instance_modifications(instance);
  return 1;
}

}  // namespace vesko
