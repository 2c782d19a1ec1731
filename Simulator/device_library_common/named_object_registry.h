#ifndef SIMULATOR_DEVICE_LIBRARY_COMMON_NAMED_OBJECT_REGISTRY_H
#define SIMULATOR_DEVICE_LIBRARY_COMMON_NAMED_OBJECT_REGISTRY_H

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include <boost/shared_ptr.hpp>

class Substrate;

namespace vesko {

// A medium filed under the name of the rwg model that built it.
struct named_object_entry {
  boost::shared_ptr<Substrate> object;
  std::uint8_t sweep_dependence = 0;  // host flags when the medium was filed
};

// Transparent, so that a key can be looked up without being built.
using named_object_map = std::map<std::string, named_object_entry, std::less<>>;

// Shared by every batch; built on first use, released at unload. Unlocked:
// filing and looking up must not run concurrently.
named_object_map& named_object_registry();

}  // namespace vesko

#endif
