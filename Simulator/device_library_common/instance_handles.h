#ifndef SIMULATOR_DEVICE_LIBRARY_COMMON_INSTANCE_HANDLES_H
#define SIMULATOR_DEVICE_LIBRARY_COMMON_INSTANCE_HANDLES_H

#include <cstdint>

#include "Simulator/device_library_common/index_type.h"
#include "Simulator/device_library_common/instance_identifier.h"
#include "vesko_utility/slot_allocating_vector.h"

namespace vesko {

using instance_handle_table = slot_allocating_vector<instance_identifier>;

// The table parameter carries the batch's field name so that the assertion
// reads as the batch's own.

// The identifier behind a host handle. A handle the table never gave out
// answers the invalid identifier; a freed one reads as invalid by itself.
const instance_identifier& instance_from_handle(const instance_handle_table& m_instance_from_handle,
                                                index_t handle);

// As above, for writing. A handle outside the table answers a scratch
// identifier (reset to invalid on each such call) so that writes through it
// are dropped instead of landing outside the table.
instance_identifier& instance_from_handle(instance_handle_table& m_instance_from_handle,
                                          index_t handle);

// After `departed` left its run, moves each instance that was behind it in
// that run one position down. Stops once `limit` identifiers were lowered.
void lower_positions_behind(instance_handle_table& m_instance_from_handle,
                            const instance_identifier& departed, std::uint32_t limit);

}  // namespace vesko

#endif
