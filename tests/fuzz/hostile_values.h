#ifndef TESTS_FUZZ_HOSTILE_VALUES_H
#define TESTS_FUZZ_HOSTILE_VALUES_H

#include <limits>

// The hostile reals both fuzz targets decode: a value no form can use, or
// one at the edge of what a double holds.
constexpr int special_value_count = 8;

inline double special_value(int i) {
  switch (i) {
    case 0: return std::numeric_limits<double>::quiet_NaN();
    case 1: return std::numeric_limits<double>::infinity();
    case 2: return -std::numeric_limits<double>::infinity();
    case 3: return std::numeric_limits<double>::max();
    case 4: return -std::numeric_limits<double>::max();
    case 5: return std::numeric_limits<double>::denorm_min();
    case 6: return 0.0;
    default: return -1.0;
  }
}

#endif
