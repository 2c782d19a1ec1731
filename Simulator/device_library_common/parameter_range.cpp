#include "Simulator/device_library_common/parameter_range.h"

#include "Simulator/device_library_interface/message_format.h"
#include "vesko_utility/vesko_assert.h"

namespace vesko {

range_map::range_map() { VESKO_ASSERT(m_map.size() == 0); }

bool range_contains(const parameter_range& range, double value) {
  VESKO_ASSERT(range.lower && range.upper);
  if (!range.lower || !range.upper) return true;  // no bound to refuse it
  if (!range.lower->accepts(value)) return false;
  return range.upper->accepts(value);
}

std::string range_text(const parameter_range& range) {
  VESKO_ASSERT(range.lower && range.upper);
  const std::string lower = range.lower ? range.lower->text() : std::string();
  const std::string upper = range.upper ? range.upper->text() : std::string();
  return lower + "," + upper;
}

std::string format_parameter_value(const std::string& format, const double& value) {
  return format_message(format.c_str(), value);
}

}  // namespace vesko
