#ifndef MEDIA_CONDUCTOR_PLAN_H
#define MEDIA_CONDUCTOR_PLAN_H

#include <algorithm>
#include <cmath>
#include <cstdint>

// The surface resistance of a medium's gathered conductor layers as a
// function of frequency. What does not change with the frequency (which
// layers are in use and which are joined, each layer's skin depth times
// sqrt(f), the resistivity roots of the penetration split) is taken once
// per plan; an evaluation is then a fixed number of operations, and leaves
// out the thickness correction, the penetration split and the roughness
// where they cannot change the result. Substrate's conductor evaluation and
// the waveguide sweep both go through it, so they agree to the bit.
namespace conductor {

const double lowest_frequency = 1.0;
const double thickness_cap = 41.56166115;
// F - 1 is about 2 (sin x + cos x) e^-x: below the rounding of 1 here.
const double negligible_thickness_correction = 38.0;

// F(x) = (sinh x + sin x) / (cosh x - cos x), the thickness correction of a
// layer x = 2 t / delta thick.
inline double thickness_factor(double x) {
  if (x >= negligible_thickness_correction) return 1.0;
  if (x == 0.0) return 1e6;  // the model's stand-in for an infinite F
  if (std::abs(x) < 1.0) {
    // cosh x - cos x cancels as x^2 does: F as (2 / x) times the ratio of
    // the two series in x^4, which does not.
    const double y = (x * x) * (x * x);
    const double odd =
        1.0 + y * (1.0 / 120.0 + y * (1.0 / 362880.0 +
                                      y * (1.0 / 6227020800.0 + y * (1.0 / 355687428096000.0))));
    const double even =
        1.0 + y * (1.0 / 360.0 + y * (1.0 / 1814400.0 +
                                      y * (1.0 / 43589145600.0 + y * (1.0 / 3201186852864000.0))));
    return 2.0 / x * (odd / even);
  }
  // Twice the numerator and denominator, from one exponential.
  const double e = std::exp(x);
  const double inv_e = 1.0 / e;
  return (e - inv_e + 2.0 * std::sin(x)) / (e + inv_e - 2.0 * std::cos(x));
}

inline double roughness_factor(double rgh, double depth) {
  if (rgh == 0.0 || depth <= 1e-12) return 1.0;
  const double r = rgh / depth;
  return 1.0 + std::atan(1.4142136 * (r * r)) / 1.5707963267948966;
}

// sqrt(rho2/rho1), sqrt(rho3/rho2), sqrt(rho2/rho3) and sqrt(rho1/rho2): the
// scales of a penetration passing from one layer into the next, each 0
// where its divisor is not above 0 (the split then never reads it).
inline void resistivity_roots(const double rho[3], double root[4]) {
  root[0] = rho[0] > 0.0 ? std::sqrt(rho[1] / rho[0]) : 0.0;
  root[1] = rho[1] > 0.0 ? std::sqrt(rho[2] / rho[1]) : 0.0;
  root[2] = rho[2] > 0.0 ? std::sqrt(rho[1] / rho[2]) : 0.0;
  root[3] = rho[1] > 0.0 ? std::sqrt(rho[0] / rho[1]) : 0.0;
}

// On entry p[0] is the penetration from the top face and p[2] that from the
// bottom face; on return p[0], p[1], p[2] are the parts in layers 1, 2, 3.
inline void split_penetration(const double rho[3], const double t[3], const double root[4],
                              double p[3]) {
  const double top = p[0];
  const double bottom = p[2];
  double p1 = 0.0;
  double p2 = 0.0;
  double p3 = 0.0;

  // From the top face, layer by layer, scaled by the skin-depth ratio.
  if (top > t[0] && rho[0] > 0.0) {
    const double e = root[0] * (top - t[0]);
    p1 = t[0];
    if (e > t[1] && rho[1] > 0.0) {
      p3 = std::min(root[1] * (e - t[1]), t[2]);
      p2 = t[1];
    } else {
      p2 = e;
      p3 = 0.0;
    }
  } else {
    p1 = top;
    p2 = 0.0;
    p3 = 0.0;
  }

  // From the bottom face.
  if (bottom > t[2] - p3 && rho[2] > 0.0) {
    if (p3 > 0.0) {
      p3 = t[2];
    } else {
      const double e2 = root[2] * (bottom - t[2]);
      if (e2 > t[1] - p2 && rho[1] > 0.0) {
        if (p2 > 0.0) {
          p2 = t[1];
          p3 = t[2];
        } else {
          const double e3 = root[3] * (e2 - t[1]);
          p1 = e3 > t[0] - p1 ? t[0] : p1 + e3;
          p2 = t[1];
          p3 = t[2];
        }
      } else {
        p2 = p2 + e2;
        p3 = t[2];
      }
    }
  } else {
    p3 = p3 + bottom;
  }

  p[0] = p1;
  p[1] = p2;
  p[2] = p3;
}

class plan {
 public:
  // The first n of the gathered layers (resistivities and thicknesses as
  // prepare_conductor left them) under a roughness of rgh.
  plan(const double resistivity[3], const double thickness[3], std::int32_t n, double rgh);

  // No layer in use: no surface resistance at any frequency.
  bool lossless() const { return m_count == 0; }

  // Surface resistance without roughness and effective skin depth at f.
  void layered(double f, double& rs, double& depth) const {
    rs = 0.0;
    depth = 0.0;
    if (m_count == 0) return;
    const double root_f = root_frequency(f);
    rs = smooth(root_f);
    depth = depth_at(root_f);
  }

  // The surface resistance at f, roughness included.
  double surface_resistance(double f) const {
    if (m_count == 0) return 0.0;
    const double root_f = root_frequency(f);
    const double rs = smooth(root_f);
    return m_rgh == 0.0 ? rs : rs * roughness_factor(m_rgh, depth_at(root_f));
  }

 private:
  static double root_frequency(double f) {
    return std::sqrt(f > lowest_frequency ? f : lowest_frequency);
  }

  // Layers past m_count add a normalised thickness of 0.
  double smooth(double root_f) const {
    if (m_count == 1)
      return m_resistance * root_f * thickness_factor(std::min(m_x[0] * root_f, thickness_cap));
    const double x = std::min(m_x[0] * root_f, thickness_cap) +
                     std::min(m_x[1] * root_f, thickness_cap) +
                     std::min(m_x[2] * root_f, thickness_cap);
    return thickness_factor(x) * (m_resistance * root_f);
  }

  // The mean runs over the layers in use.
  double depth_at(double root_f) const {
    const double inv_root_f = 1.0 / root_f;
    double p[3] = {m_depth[0] * inv_root_f, 0.0, m_count == 3 ? m_depth[2] * inv_root_f : 0.0};
    split_penetration(m_rho, m_t, m_root, p);
    if (m_count == 1) return p[0];
    if (m_count == 2) return std::sqrt((p[0] * p[0] + p[1] * p[1]) * 0.5);
    return std::cbrt((p[0] * p[0] * p[0] + p[1] * p[1] * p[1] + p[2] * p[2] * p[2]) / 3.0);
  }

  std::int32_t m_count;  // layers in use after joining, 0 to 3
  double m_rho[3];       // their resistivities and thicknesses, 0 past m_count
  double m_t[3];
  double m_root[4];      // resistivity_roots of m_rho
  double m_depth[3];     // skin depth times sqrt(f)
  double m_x[3];         // 2 t / delta over sqrt(f)
  // The resistance rho / delta of one layer, or the thickness-weighted mean
  // of several, over sqrt(f).
  double m_resistance;
  double m_rgh;
};

}  // namespace conductor

#endif
