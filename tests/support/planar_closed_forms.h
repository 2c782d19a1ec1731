#ifndef TESTS_SUPPORT_PLANAR_CLOSED_FORMS_H
#define TESTS_SUPPORT_PLANAR_CLOSED_FORMS_H

// What the planar media tests share: constants, empty conductor vectors,
// result tables, the failure text of a call, and K(k) computed
// independently of the library by the arithmetic-geometric mean.

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "media/substrate.h"

namespace wavepath_test {
namespace planar {

const double pi = 3.14159265358979323846;
const double c0 = 299792458.0;

inline std::vector<double> no_conductor() { return std::vector<double>(10, 0.0); }
inline ResultTable tables(double fill = 0.0) {
  return ResultTable(7, std::vector<double>(7, fill));
}

template <typename F>
std::string error_of(F f) {
  try {
    f();
  } catch (const std::domain_error& e) {
    return e.what();
  }
  return "no error";
}

// K(k) by the arithmetic-geometric mean, iterated to full precision.
inline double agm_k(double k) {
  double a = 1.0;
  double b = std::sqrt(1.0 - k * k);
  for (int i = 0; i < 60 && std::fabs(a - b) > 1e-16 * a; ++i) {
    const double next = 0.5 * (a + b);
    b = std::sqrt(a * b);
    a = next;
  }
  return pi / (2.0 * a);
}

inline double complement(double k) { return std::sqrt(1.0 - k * k); }

// The arithmetic-geometric mean of a and b.
inline double agm(double a, double b) {
  for (int i = 0; i < 60 && std::fabs(a - b) > 1e-16 * a; ++i) {
    const double next = 0.5 * (a + b);
    b = std::sqrt(a * b);
    a = next;
  }
  return a;
}

// K(k)/K(k') from a modulus and its complement given separately, so that
// neither is formed as 1 - (something close to 1):
// K(k) = pi/(2 agm(1, k')), K(k') = pi/(2 agm(1, k)).
inline double k_over_kprime(double k, double kp) { return agm(1.0, k) / agm(1.0, kp); }

// K(k)/K(k'), the complement taken as sqrt((1 - k)(1 + k)).
inline double kr(double k) { return k_over_kprime(k, std::sqrt((1.0 - k) * (1.0 + k))); }


}  // namespace planar
}  // namespace wavepath_test

#endif
