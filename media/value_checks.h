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

// The names of a medium's conductor values in the texts of a refusal.
struct conductor_value_names {
  const char* resistivity[3];
  const char* thickness[3];
  const char* roughness;
};

// The conductor values that gathering the layers reads: each thickness up
// to the first that is not above 0 (a first thickness of 0 stands for the
// default thickness), the resistivity of every layer in use and, once a
// layer is in use, the roughness. Any finite value has its meaning there (a
// resistivity not above 0 is a layer that is not there); the first one read
// that is not finite is refused.
inline void require_finite_gathered_conductor(const double resistivity[3],
                                              const double thickness[3], double roughness,
                                              const conductor_value_names& names) {
  for (int i = 0; i < 3; ++i) {
    require_finite(thickness[i], names.thickness[i]);
    if (!(thickness[i] > 0.0 || (i == 0 && thickness[i] == 0.0))) return;
    require_finite(resistivity[i], names.resistivity[i]);
    if (i == 0) require_finite(roughness, names.roughness);
  }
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
