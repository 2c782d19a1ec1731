#ifndef MEDIA_VALUE_CHECKS_H
#define MEDIA_VALUE_CHECKS_H

// Refusals of values the media's forms cannot use. Each throws
// std::domain_error with a text that names the value, so that a caller (a
// host commit, a planar entry) can pass the text on unchanged.

#include <cmath>
#include <stdexcept>
#include <string>

namespace media_checks {

inline void require_finite(double value, const char* what) {
  if (!std::isfinite(value)) throw std::domain_error(std::string(what) + " must be a finite value");
}

inline void require_non_negative(double value, const char* what) {
  if (!(std::isfinite(value) && value >= 0.0))
    throw std::domain_error(std::string(what) + " must be a finite value greater or equal to 0");
}

inline void require_positive(double value, const char* what) {
  if (!(std::isfinite(value) && value > 0.0))
    throw std::domain_error(std::string(what) + " must be a finite value greater than 0");
}

// For permittivities and permeabilities, which are at least 1.
inline void require_at_least_one(double value, const char* what) {
  if (!(std::isfinite(value) && value >= 1.0))
    throw std::domain_error(std::string(what) + " must be a finite value greater or equal to 1");
}

// For a figure a form has computed: one that is not finite means the inputs
// lie outside what the form can compute, and it is refused rather than stored.
inline void require_finite_result(double value, const char* what) {
  if (!std::isfinite(value))
    throw std::domain_error(std::string(what) +
                            " is not a finite value: the line lies outside the range of its model");
}

}  // namespace media_checks

#endif
