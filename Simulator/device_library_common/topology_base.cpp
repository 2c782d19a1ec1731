#include "Simulator/device_library_common/topology_base.h"

#include "vesko_utility/vesko_assert.h"

namespace vesko {

query_result topology_base::obsolete_entry() {
  VESKO_ASSERT(0 && "OBSOLETE - Only called by Torvel 3.5.1 or earlier");
  return 0;
}

}  // namespace vesko
