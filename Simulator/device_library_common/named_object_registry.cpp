#include "Simulator/device_library_common/named_object_registry.h"

#include "media/substrate.h"

namespace vesko {

named_object_map& named_object_registry() {
  static named_object_map registry;
  return registry;
}

}  // namespace vesko
