#ifndef SIMULATOR_DEVICE_LIBRARY_COMMON_HOOK_SERVERS_H
#define SIMULATOR_DEVICE_LIBRARY_COMMON_HOOK_SERVERS_H

#include <cstdint>

namespace vesko {

// Each answers the plain function pointer behind a hook id of its kind, or
// null for an id outside its table.
void* stamp_descriptor_hook_server(std::int32_t id);
void* topology_hook_server(std::int32_t id);
void* device_batch_hook_server(std::int32_t id);
void* parameter_modifier_hook_server(std::int32_t id);
void* parameter_reader_hook_server(std::int32_t id);

}  // namespace vesko

#endif
