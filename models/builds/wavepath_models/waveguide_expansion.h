#ifndef MODELS_BUILDS_WAVEPATH_MODELS_WAVEGUIDE_EXPANSION_H
#define MODELS_BUILDS_WAVEPATH_MODELS_WAVEGUIDE_EXPANSION_H

#include <cstdint>
#include <string>
#include <vector>

#include "Simulator/device_library_interface/system_proxy.h"

namespace vesko {

// Numbers the generated S-parameter models of device model M; each
// expansion whose data are ready takes one.
template <class M>
inline std::int32_t sp_model_counter = 0;

// The "data" storage of a device model's last expansion, kept so that the
// next one of a similar size writes into memory already in place instead of
// a fresh allocation (above the allocator's mapping threshold a fresh one
// has every page faulted in anew). An expansion of the same or a somewhat
// smaller size reuses it; a larger one, or one of less than a quarter of
// it, replaces it. Released when the library is unloaded.
struct sp_data_buffer {
  std::vector<double> values;
  bool in_use = false;  // an expansion run from within another's host calls
};
template <class M>
inline sp_data_buffer sp_data = {};

// What sets one waveguide device's expansion apart from the other's.
struct waveguide_expansion {
  const char* device_type_name;
  std::vector<double> geometry;
  std::int32_t port_count;
  std::int32_t mode;
  bool real_at_dc;  // serialise 0 Hz points with zero imaginary parts
  const char* model_name_prefix;
  std::int32_t* counter;
  sp_data_buffer* data;
  double n;
  bool n_negative;
  std::uint32_t parent_terminals;  // wired before the ground node
};

// Computes the device's S-parameters over the host's analysis frequencies
// and hands them to the host as an "s_element" model with an instance "s".
// Answers 1, or 0 when the medium is missing or the host made no object.
std::int32_t expand_waveguide(system_proxy& system, const std::string& substrate,
                              const waveguide_expansion& expansion);

}  // namespace vesko

#endif
