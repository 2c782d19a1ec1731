#include "Simulator/device_library_common/batch_reporting.h"
#include "Simulator/device_library_common/parameter_range.h"
#include "Simulator/device_library_common/parameter_table.h"

namespace vesko {

bool list_parameters(const parameter_map& map, const void* record, system_proxy& system) {
  for (const auto& entry : map.m_map) {
    const std::string format = entry.first + " = $1";
    const double value = read_parameter_field(record, entry.second);
    error_category(system);
    if (!global_error_manager_proxy.check_filter(system.m_error_category, 0)) continue;
    const char* key = global_error_manager_proxy.register_string(format);
    report_with_context(system, 0, format_parameter_value(format, value), key);
  }
  return true;
}

}  // namespace vesko
