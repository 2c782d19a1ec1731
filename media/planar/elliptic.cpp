#include <cmath>
#include <cstdint>

#include "media/planar/planar_media.h"
#include "media/planar/planar_shared.h"
#include "media/substrate.h"

// Complete elliptic integrals of the first kind for the conformal-mapping
// line models.

namespace {

// 1 - sqrt(x) for x = k' (complement) or x = k, without the difference of
// two numbers close to 1: 1 - k' = k^2/(1 + k').
double one_less_root(double k, double x, bool complement) {
  const double one_less = complement ? k * k / (1.0 + x) : 1.0 - x;
  return one_less / (1.0 + std::sqrt(x));
}

}  // namespace

// K(k')/K(k) by Hilberg's closed forms; the ends are fixed so that no
// logarithm of zero is taken.
double shared_elliptic_ratio(double k) {
  const double kp = std::sqrt(1.0 - k * k);
  if (k == 1.0 || kp == 0.0) return 0.07951527488430528;
  if (k == 0.0) return 12.360939431396787;
  if (k * k <= 0.5) {
    const double s = std::sqrt(kp);
    return std::log(2.0 * (1.0 + s) / one_less_root(k, kp, true)) / planar_pi;
  }
  const double s = std::sqrt(k);
  return planar_pi / std::log(2.0 * (1.0 + s) / one_less_root(k, k, false));
}

// a - b = (1 - sqrt(x))^2 / (a + b), which keeps its digits where a and b
// agree to many places (k near 0 below the switch point, near 1 above it).
double Substrate::reciprocal_elliptic_ratio(double k) {
  const bool below = k < std::sqrt(2.0) * 0.5;
  const double x = below ? std::sqrt(1.0 - k * k) : k;
  const double a = std::sqrt(1.0 + x);
  const double b = std::sqrt(2.0 * std::sqrt(x));
  const double d = one_less_root(k, x, below);
  const double l = std::log(2.0 * (b + a) * (a + b) / (d * d));
  return below ? 2.0 * planar_pi / l : l / (2.0 * planar_pi);
}

// Arithmetic-geometric mean; flag 1 for a modulus outside [-1, 1].
void shared_akkd(double& K, double k, std::int32_t& flag) {
  flag = 0;
  K = 0.5;
  // 1 - k*k, written so that k near 1 keeps its digits.
  const double m = (1.0 - k) + (1.0 - k) * k;
  if (m < 0.0) {
    flag = 1;
    return;
  }
  if (m == 0.0) {
    K = 1e37;
    return;
  }
  double a = 1.0;
  double b = std::sqrt(m);
  while (b < 0.9999 * a) {
    const double next_a = (a + b) / 2.0;
    const double next_b = std::sqrt(a * b);
    a = next_a;
    b = next_b;
  }
  K = planar_pi / (a + b);
}

// Abramowitz and Stegun 17.3.34, with the logarithmic limit near k = 1.
double CPWSubstrate::elliptic_k(double k) {
  const double m1 = 1.0 - k * k;
  if (k >= 0.99999 || std::isnan(k)) return 0.5 * std::log(16.0 / m1);
  return 1.3862944 + 0.1119723 * m1 + 0.0725296 * m1 * m1 +
         (0.5 + 0.1213478 * m1 + 0.0288729 * m1 * m1) * std::log(1.0 / m1);
}

double MSSubstrate::elliptic_ratio(double k) { return shared_elliptic_ratio(k); }
double SLSubstrate::elliptic_ratio(double k) { return shared_elliptic_ratio(k); }
double OSLSubstrate::elliptic_ratio(double k) { return shared_elliptic_ratio(k); }
double CPWSubstrate::elliptic_ratio(double k) { return shared_elliptic_ratio(k); }
double GCPWSubstrate::elliptic_ratio(double k) { return shared_elliptic_ratio(k); }

void MSSubstrate::akkd(double& K, double k, std::int32_t& flag) { shared_akkd(K, k, flag); }
void CPWSubstrate::akkd(double& K, double k, std::int32_t& flag) { shared_akkd(K, k, flag); }
void GCPWSubstrate::akkd(double& K, double k, std::int32_t& flag) { shared_akkd(K, k, flag); }
