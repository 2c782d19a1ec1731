#ifndef TESTS_SUPPORT_PLANAR_CLOSED_FORMS_H
#define TESTS_SUPPORT_PLANAR_CLOSED_FORMS_H

// What the planar media tests share: constants, empty conductor vectors,
// result tables, the failure text of a call, K(k) computed independently of
// the library by the arithmetic-geometric mean, and published line forms.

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


// Published line forms, written independently of the library.

const double eta0 = 376.730313668;

// Zero-thickness stripline (Cohn): 30 pi/sqrt(er) K(k')/K(k), k = tanh(pi W/2b).
inline double exact_thin_stripline(double u, double er) {
  const double k = std::tanh(pi * u / 2.0);
  return 30.0 * pi / std::sqrt(er) / kr(k);
}

// Wheeler's thick strip (1978), in its published shape: the strip widened by
// the fringing of its edges, W'/(b - t), in the wide-strip formula.
inline double wheeler_thick_stripline(double w, double b, double t, double er) {
  const double x = t / b;
  const double m = 2.0 / (1.0 + (2.0 / 3.0) * x / (1.0 - x));
  const double dw = x / (pi * (1.0 - x)) *
                    (1.0 - 0.5 * std::log(std::pow(x / (2.0 - x), 2) +
                                          std::pow(0.0796 * x / (w / b + 1.1 * x), m)));
  const double wp = w / (b - t) + dw;
  const double r = 8.0 / (pi * wp);
  return 30.0 / std::sqrt(er) * std::log(1.0 + 4.0 / (pi * wp) * (r + std::sqrt(r * r + 6.27)));
}

// Stripline conductor attenuation per ohm of surface resistance, by
// Wheeler's incremental-inductance rule as Pozar gives it.
inline double pozar_stripline_loss(double w, double b, double t, double er) {
  const double z0 = wheeler_thick_stripline(w, b, t, er);
  if (std::sqrt(er) * z0 < 120.0) {
    const double a = 1.0 + 2.0 * w / (b - t) + (b + t) / (pi * (b - t)) * std::log((2.0 * b - t) / t);
    return 2.7e-3 * er * z0 / (30.0 * pi * (b - t)) * a;
  }
  const double bb = 1.0 + b / (0.5 * w + 0.7 * t) *
                              (0.5 + 0.414 * t / w + std::log(4.0 * pi * w / t) / (2.0 * pi));
  return 0.16 / (z0 * b) * bb;
}

// Dielectric attenuation of a quasi-TEM line with filling factor (Pozar).
inline double filled_dielectric_loss(double f, double er, double e, double tand) {
  const double k0 = 2.0 * pi * f / c0;
  return k0 * er * (e - 1.0) * tand / (2.0 * std::sqrt(e) * (er - 1.0));
}

// Hammerstad and Jensen (1980), zero strip thickness, no cover.
inline double hj_air_impedance(double u) {
  const double f = 6.0 + (2.0 * pi - 6.0) * std::exp(-std::pow(30.666 / u, 0.7528));
  return eta0 / (2.0 * pi) * std::log(f / u + std::sqrt(1.0 + 4.0 / (u * u)));
}
inline double hj_eps_eff(double u, double er) {
  const double a = 1.0 +
                   std::log((std::pow(u, 4) + std::pow(u / 52.0, 2)) / (std::pow(u, 4) + 0.432)) / 49.0 +
                   std::log(1.0 + std::pow(u / 18.1, 3)) / 18.7;
  const double b = 0.564 * std::pow((er - 0.9) / (er + 3.0), 0.053);
  return (er + 1.0) / 2.0 + (er - 1.0) / 2.0 * std::pow(1.0 + 10.0 / u, -a * b);
}

// Hammerstad and Jensen with strip thickness: the width widened by du1 in
// air and by dur in the dielectric.
inline void hj_width_corrections(double u, double er, double tn, double& du1, double& dur) {
  du1 = 0.0;
  dur = 0.0;
  if (tn > 0.0) {
    const double coth = 1.0 / std::tanh(std::sqrt(6.517 * u));
    du1 = tn / pi * std::log(1.0 + 4.0 * std::exp(1.0) / (tn * coth * coth));
    dur = 0.5 * (1.0 + 1.0 / std::cosh(std::sqrt(er - 1.0))) * du1;
  }
}
inline void hj_thick_line(double u, double er, double tn, double& e_s, double& z0) {
  double du1 = 0.0, dur = 0.0;
  hj_width_corrections(u, er, tn, du1, dur);
  const double e = hj_eps_eff(u + dur, er);
  z0 = hj_air_impedance(u + dur) / std::sqrt(e);
  e_s = e * std::pow(hj_air_impedance(u + du1) / hj_air_impedance(u + dur), 2);
}
inline double hj_thick_z0(double u, double er, double tn) {
  double e = 0.0, z0 = 0.0;
  hj_thick_line(u, er, tn, e, z0);
  return z0;
}

// Conductor attenuation of a microstrip times h Z0/Rs, Pucel, Masse and
// Hartwig, for 1/(2 pi) < W/h <= 2.
inline double pmh_loss_factor(double u, double tn) {
  const double we = u + tn / pi * (std::log(2.0 / tn) + 1.0);
  return (1.0 - std::pow(we / 4.0, 2)) * (1.0 + 1.0 / we + (std::log(2.0 / tn) - tn) / (pi * we)) /
         (2.0 * pi);
}

// Kirschning and Jansen (1982): e(f) = er - (er - e0)/(1 + P(fn)), fn = f h in GHz mm.
inline double kj_eps_eff(double fn, double u, double er, double e0) {
  const double p1 = 0.27488 + (0.6315 + 0.525 / std::pow(1.0 + 0.0157 * fn, 20)) * u -
                    0.065683 * std::exp(-8.7513 * u);
  const double p2 = 0.33622 * (1.0 - std::exp(-0.03442 * er));
  const double p3 = 0.0363 * std::exp(-4.6 * u) * (1.0 - std::exp(-std::pow(fn / 38.7, 4.97)));
  const double p4 = 1.0 + 2.751 * (1.0 - std::exp(-std::pow(er / 15.916, 8)));
  const double p = p1 * p2 * std::pow((0.1844 + p3 * p4) * fn, 1.5763);
  return er - (er - e0) / (1.0 + p);
}

// Jansen and Kirschning (1983): Z0(f) = Z0(0) (R13/R14)^R17.
inline double kj_z0(double fn, double u, double er, double z0, double e0, double ef) {
  const double r1 = 0.03891 * std::pow(er, 1.4), r2 = 0.267 * std::pow(u, 7.0);
  const double r3 = 4.766 * std::exp(-3.228 * std::pow(u, 0.641));
  const double r4 = 0.016 + std::pow(0.0514 * er, 4.524), r5 = std::pow(fn / 28.843, 12.0);
  const double r6 = 22.2 * std::pow(u, 1.92);
  const double r7 = 1.206 - 0.3144 * std::exp(-r1) * (1.0 - std::exp(-r2));
  const double r8 = 1.0 + 1.275 * (1.0 - std::exp(-0.004625 * r3 * std::pow(er, 1.674) *
                                                   std::pow(fn / 18.365, 2.745)));
  const double q = std::pow(er - 1.0, 6.0);
  const double r9 = 5.086 * r4 * r5 / (0.3838 + 0.386 * r4) * std::exp(-r6) / (1.0 + 1.2992 * r5) *
                    q / (1.0 + 10.0 * q);
  const double r10 = 0.00044 * std::pow(er, 2.136) + 0.0184;
  const double r11 = std::pow(fn / 19.47, 6.0) / (1.0 + 0.0962 * std::pow(fn / 19.47, 6.0));
  const double r12 = 1.0 / (1.0 + 0.00245 * u * u);
  const double r13 = 0.9408 * std::pow(ef, r8) - 0.9603;
  const double r14 = (0.9408 - r9) * std::pow(e0, r8) - 0.9603;
  const double r15 = 0.707 * r10 * std::pow(fn / 12.3, 1.097);
  const double r16 = 1.0 + 0.0503 * er * er * r11 * (1.0 - std::exp(-std::pow(u / 15.0, 6.0)));
  const double r17 =
      r7 * (1.0 - 1.1241 * r12 / r16 * std::exp(-0.026 * std::pow(fn, 1.15656) - r15));
  return z0 * std::pow(r13 / r14, r17);
}

}  // namespace planar
}  // namespace wavepath_test

#endif
