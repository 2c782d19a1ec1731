#include "Simulator/device_library_common/hook_servers.h"

// The interfaces behind the servers are not served yet: every id answers null.
namespace vesko {

void* stamp_descriptor_hook_server(std::int32_t) { return nullptr; }
void* topology_hook_server(std::int32_t) { return nullptr; }
void* device_batch_hook_server(std::int32_t) { return nullptr; }
void* parameter_modifier_hook_server(std::int32_t) { return nullptr; }
void* parameter_reader_hook_server(std::int32_t) { return nullptr; }

}  // namespace vesko
