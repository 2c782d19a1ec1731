#ifndef TESTS_SUPPORT_WALL_LOSS_REFERENCE_H
#define TESTS_SUPPORT_WALL_LOSS_REFERENCE_H

// The wall-loss model and the TE10 section written out in long double,
// independently of the library, for the tests that check them.

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

namespace wavepath_test {
namespace wall_loss {

using real = long double;
using lcplx = std::complex<real>;

const real pi = 3.141592653589793238462643383279502884L;
const real c0 = 299792458.0L;
const real mu0 = 4e-7L * pi;

// (sinh x + sin x) / (cosh x - cos x) with the denominator written as
// 2 (sinh^2(x/2) + sin^2(x/2)), which does not cancel for small x.
inline real thickness_factor(real x) {
  const real sh = std::sinh(x / 2);
  const real s = std::sin(x / 2);
  return (std::sinh(x) + std::sin(x)) / (2 * (sh * sh + s * s));
}

// One layer of a stack: resistivity in ohm m, thickness in m.
struct layer {
  real rho;
  real t;
};

struct conductor {
  real rs;     // ohm, roughness included
  real depth;  // effective skin depth, m
};

// The model for a stack of one to three layers, all in use, no two
// adjacent ones of equal resistivity: skin depths sqrt(rho 1e7 / f) / 2 pi
// (2 pi to the model's 15 digits), per-layer resistance rho / delta and
// normalised thickness 2 t / delta (capped), the thickness-weighted mean
// corrected by F of the summed thicknesses, the depth as a power mean of the
// penetrations from the top face (delta of the first layer) and, for three
// layers, the bottom face (delta of the third), each layer's share scaled by
// the square root of the resistivity ratio, and the roughness factor.
inline conductor conductor_model(const std::vector<layer>& stack, real rgh, real f) {
  const real fe = std::max(f, 1.0L);
  const std::size_t n = stack.size();
  real rho[3] = {0, 0, 0}, t[3] = {0, 0, 0}, d[3] = {0, 0, 0};
  real weighted = 0, thickness = 0, x = 0;
  for (std::size_t i = 0; i < n; ++i) {
    rho[i] = stack[i].rho;
    t[i] = stack[i].t;
    d[i] = std::sqrt(rho[i] * 1e7L / fe) / 6.28318530717958L;
    weighted += rho[i] / d[i] * t[i];
    thickness += t[i];
    x += std::min(2 * t[i] / d[i], 41.56166115L);
  }
  real rs = thickness_factor(x) * weighted / thickness;

  real p1 = d[0], p2 = 0, p3 = 0;
  if (d[0] > t[0]) {
    const real e = std::sqrt(rho[1] / rho[0]) * (d[0] - t[0]);
    p1 = t[0];
    if (e > t[1] && rho[1] > 0) {
      p2 = t[1];
      p3 = std::min(std::sqrt(rho[2] / rho[1]) * (e - t[1]), t[2]);
    } else {
      p2 = e;
    }
  }
  const real bottom = n == 3 ? d[2] : 0;
  if (bottom > t[2] - p3 && rho[2] > 0) {
    if (p3 > 0) {
      p3 = t[2];
    } else {
      const real e2 = std::sqrt(rho[1] / rho[2]) * (bottom - t[2]);
      if (e2 > t[1] - p2) {
        if (p2 <= 0) {
          const real e3 = std::sqrt(rho[0] / rho[1]) * (e2 - t[1]);
          p1 = e3 > t[0] - p1 ? t[0] : p1 + e3;
        }
        p2 = t[1];
      } else {
        p2 += e2;
      }
      p3 = t[2];
    }
  } else {
    p3 += bottom;
  }
  real depth = p1;
  if (n == 2) depth = std::sqrt((p1 * p1 + p2 * p2) / 2);
  if (n == 3) depth = std::cbrt((p1 * p1 * p1 + p2 * p2 * p2 + p3 * p3 * p3) / 3);

  if (rgh != 0 && depth > 1e-12L) {
    const real r = rgh / depth;
    rs *= 1 + std::atan(1.4142136L * r * r) / (pi / 2);
  }
  return {rs, depth};
}

// A rectangular guide filled with a medium, and a section of it.
struct guide {
  real a, b, length;
  real er = 1, ur = 1, tand = 0;
};

// The TE10 phase constant above cut-off, rad/m.
inline real phase_constant(const guide& g, real f) {
  const real kc = pi / g.a;
  const real k = 2 * pi * f * std::sqrt(g.er * g.ur) / c0;
  return std::sqrt(k * k - kc * kc);
}

// Pozar's TE10 conductor attenuation in Np/m.
inline real conductor_attenuation(const guide& g, real f, real rs) {
  const real eta = mu0 * c0 * std::sqrt(g.ur / g.er);
  const real k = 2 * pi * f * std::sqrt(g.er * g.ur) / c0;
  const real beta = phase_constant(g, f);
  const real a3 = g.a * g.a * g.a;
  return rs * (2 * g.b * pi * pi + a3 * k * k) / (a3 * g.b * beta * k * eta);
}

// S11, S21, S12, S22 referred to z0 of the TE10 section at f whose walls
// have the surface resistance rs: above cut-off a line of the
// power-voltage impedance with perturbational conductor loss (Pozar) and
// dielectric loss k^2 tand / (2 beta), below it a lossless reactive line.
// 1 - (f/fc)^2 is formed as (fc - f)(fc + f) / fc^2.
inline std::vector<lcplx> section_s(const guide& g, real f, real rs, real z0 = 50) {
  const real eta = mu0 * c0 * std::sqrt(g.ur / g.er);
  const real fc = c0 / (2 * g.a * std::sqrt(g.er * g.ur));
  const real p = f / fc;
  const real q = std::sqrt(std::fabs((fc - f) * (fc + f))) / fc;
  const real z = 2 * g.b / g.a * eta * p / q;
  const real kc = pi / g.a;
  lcplx zc, gl;
  if (p > 1) {
    const real k = p * kc;
    const real beta = q * kc;
    const real a3 = g.a * g.a * g.a;
    const real alpha_c = rs * (2 * g.b * pi * pi + a3 * k * k) / (a3 * g.b * beta * k * eta);
    const real alpha_d = k * k * g.tand / (2 * beta);
    zc = lcplx(z, 0);
    gl = lcplx((alpha_c + alpha_d) * g.length, beta * g.length);
  } else {
    zc = lcplx(0, z);
    gl = lcplx(q * kc * g.length, 0);
  }
  const lcplx a = std::cosh(gl), b = zc * std::sinh(gl), c = std::sinh(gl) / zc, d = a;
  const lcplx den = a + b / z0 + c * z0 + d;
  return {(a + b / z0 - c * z0 - d) / den, real(2) / den, real(2) / den,
          (-a + b / z0 - c * z0 + d) / den};
}

}  // namespace wall_loss
}  // namespace wavepath_test

#endif
