#ifndef SIMULATOR_DEVICE_LIBRARY_COMMON_INDEX_TYPE_H
#define SIMULATOR_DEVICE_LIBRARY_COMMON_INDEX_TYPE_H

#include <cstdint>

namespace vesko {

// Model ids, run indices and positions in a run are bounded as this type, so a
// negative signed index reads as far out of range.
using index_t = std::uint32_t;

}  // namespace vesko

#endif
