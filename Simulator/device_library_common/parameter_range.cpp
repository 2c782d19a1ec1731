#include "Simulator/device_library_common/parameter_range.h"

#include "Simulator/device_library_interface/message_format.h"
#include "vesko_utility/vesko_assert.h"

namespace vesko {

range_map::range_map() { VESKO_ASSERT(m_map.size() == 0); }

bool range_contains(const parameter_range& range, double value) {
  VESKO_ASSERT(range.lower);
  VESKO_ASSERT(range.upper);
  if (!range.lower || !range.upper) return false;
  if (!range.lower->accepts(value)) return false;
  return range.upper->accepts(value);
}

std::string range_text(const parameter_range& range) {
  VESKO_ASSERT(range.lower);
  VESKO_ASSERT(range.upper);
  if (!range.lower || !range.upper) return std::string();
  return range.lower->text() + "," + range.upper->text();
}

std::string format_parameter_value(const std::string& format, const double& value) {
  return format_message(format.c_str(), value);
}

}  // namespace vesko
