#ifndef SIMULATOR_DEVICE_LIBRARY_COMMON_SYSTEM_PROXY_OVERLAY_H
#define SIMULATOR_DEVICE_LIBRARY_COMMON_SYSTEM_PROXY_OVERLAY_H

#include <string>

#include "Simulator/device_library_interface/system_proxy.h"

class Substrate;

namespace vesko {

// Media by name, over a batch's system proxy: both operations also exchange
// the host's sweep-dependence flags.
struct system_proxy_overlay {
  // Takes ownership and files the medium under the current name, replacing
  // what was filed there.
  static void register_named_object(system_proxy& system, Substrate* object);

  // Tries the scope's enclosing prefixes, longest first, joined to the name,
  // then the bare name; the first exact hit is stored in *s (not owned), its
  // flags merged into the host's and the match reported as a dependency.
  static bool find_named_object(system_proxy& system, const std::string& name, Substrate** s,
                                const std::string& scope);
};

}  // namespace vesko

#endif
