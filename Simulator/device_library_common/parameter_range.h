#ifndef SIMULATOR_DEVICE_LIBRARY_COMMON_PARAMETER_RANGE_H
#define SIMULATOR_DEVICE_LIBRARY_COMMON_PARAMETER_RANGE_H

#include <map>
#include <string>

#include <boost/shared_ptr.hpp>

namespace vesko {

// One side of an allowed range. Bounds are owned through shared pointers made
// from their concrete type, so they are never deleted through this class.
struct range_bound {
  virtual std::string text() const = 0;
  virtual bool accepts(double value) const = 0;

 protected:
  ~range_bound() = default;
};

struct parameter_range {
  boost::shared_ptr<range_bound> lower;
  boost::shared_ptr<range_bound> upper;
};

struct range_map {
  range_map();

  std::map<std::string, parameter_range> m_map;
};

bool range_contains(const parameter_range& range, double value);

// "lower,upper".
std::string range_text(const parameter_range& range);

// The text of a parameter value: $1 in the format is the value.
std::string format_parameter_value(const std::string& format, const double& value);

}  // namespace vesko

#endif
