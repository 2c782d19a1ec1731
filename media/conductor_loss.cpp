#include <algorithm>
#include <cmath>

#include "media/substrate.h"

// Skin-effect loss of up to three stacked conductor layers with a rough
// surface. Every evaluation starts from the layers as prepare_conductor
// gathered them, so repeated evaluations give the same values.

namespace {

const double default_layer_thickness = 1.7e-5;
const double lowest_frequency = 1.0;
const double two_pi = 6.28318530717958;
const double inv_two_pi = 1.0 / two_pi;
const double thickness_cap = 41.56166115;
const double zero_depth_x_layered = 20.780830575;
const double zero_depth_x_single = 41.56166115;
const double zero_depth_resistance_scale = 1e12;
const double negligible_thickness_correction = 38.0;

struct slot {
  double rho;
  double t;
  double depth;
  double inv_depth;  // 1 / depth where depth is not 0
};

double slot_resistance(const slot& s) {
  return s.depth == 0.0 ? s.rho * zero_depth_resistance_scale : s.rho * s.inv_depth;
}

double slot_thickness_ratio(const slot& s, double zero_depth_x) {
  if (s.depth == 0.0) return zero_depth_x;
  return std::min(2.0 * s.t * s.inv_depth, thickness_cap);
}

const slot empty_slot = {0.0, 0.0, 0.0, 0.0};

}  // namespace

void Substrate::prepare_conductor() {
  const double t1_on_entry = t1;
  if (t1 == 0.0) t1 = default_layer_thickness;

  const double thickness[3] = {t1, t2, t3};
  const double resistivity[3] = {met1, met2, met3};
  std::int32_t count = 0;
  double total = 0.0;
  for (int i = 0; i < 3; ++i) {
    if (!(thickness[i] > 0.0)) break;
    layer_thickness[i] = thickness[i];
    layer_resistivity[i] = resistivity[i];
    total += thickness[i];
    ++count;
  }

  if (!(total > 0.0) || count == 0) {
    surface_resistance = 0.0;
    conductor_thickness = 0.0;
    skin_depth = 0.0;
    layer_count = 0.0;
  } else {
    double rs = 0.0;
    double depth = 0.0;
    layered_surface_resistance(count, 0.0, rs, depth);
    surface_resistance = rs * roughness_factor(rgh, depth);
    // A lone default-thickness layer stands for "thickness not given": the
    // card keeps its 0 and the thickness counts as unknown.
    if (t1_on_entry == 0.0 && count == 1) {
      t1 = 0.0;
      layer_thickness[0] = 0.0;
      total = 0.0;
    }
    skin_depth = depth;
    layer_count = count;
    conductor_thickness = total;
  }
  conductor_prepared = 1;
}

void Substrate::update_conductor_loss(double f) {
  frequency = f;
  conductor_at(f);
}

void Substrate::refresh_conductor_loss() { conductor_at(frequency); }

void Substrate::conductor_at(double f) {
  const std::int32_t n = static_cast<std::int32_t>(layer_count);
  if (n >= 1) {
    double rs = 0.0;
    double depth = 0.0;
    layered_surface_resistance(n, f, rs, depth);
    skin_depth = depth;
    surface_resistance = rs * roughness_factor(rgh, depth);
  } else {
    surface_resistance = 0.0;
    conductor_thickness = 0.0;
    skin_depth = 0.0;
    layer_count = 0.0;
  }
}

void Substrate::layered_surface_resistance(std::int32_t n, double f, double& rs,
                                           double& depth) {
  rs = 0.0;
  depth = 0.0;
  if (n < 1) return;
  if (n > 3) n = 3;  // there are three slots only

  const double fe = f > lowest_frequency ? f : lowest_frequency;

  // A slot carries its own skin depth wherever its values move, so a layer
  // is evaluated alike whichever slot it was given in.
  slot s[3];
  for (int i = 0; i < 3; ++i) s[i] = {layer_resistivity[i], layer_thickness[i], 0.0, 0.0};

  double total = 0.0;
  const int evaluated = n >= 2 ? 3 : 2;
  for (int i = 0; i < evaluated; ++i) {
    if (s[i].rho > 0.0) {
      s[i].depth = std::sqrt(s[i].rho * 1e7 / fe) * inv_two_pi;
      s[i].inv_depth = 1.0 / s[i].depth;
      total += s[i].t;
    } else {
      s[i] = empty_slot;
    }
  }
  if (n < 2) s[2] = empty_slot;

  if (total == 0.0) s[0].t = default_layer_thickness;

  // The stack as the forms read it: the layers in use in their order, a
  // layer out of use leaving no gap and adjacent layers of equal
  // resistivity joined into one of their summed thickness.
  slot layer[3] = {empty_slot, empty_slot, empty_slot};
  std::int32_t form = 0;
  for (int i = 0; i < 3; ++i) {
    if (s[i].rho == 0.0 || s[i].t == 0.0) continue;
    if (form > 0 && layer[form - 1].rho == s[i].rho) {
      layer[form - 1].t += s[i].t;
    } else {
      layer[form++] = s[i];
    }
  }

  if (form <= 1) {
    const double r1 = slot_resistance(layer[0]);
    rs = r1 == 0.0 ? 0.0
                   : r1 * thickness_factor(slot_thickness_ratio(layer[0], zero_depth_x_single));
  } else if (form == 2) {
    const double x = slot_thickness_ratio(layer[0], zero_depth_x_layered) +
                     slot_thickness_ratio(layer[1], zero_depth_x_layered);
    const double sum_t = layer[0].t + layer[1].t;
    rs = thickness_factor(x) *
         ((slot_resistance(layer[0]) * layer[0].t + slot_resistance(layer[1]) * layer[1].t) /
          sum_t);
  } else {
    const double x = slot_thickness_ratio(layer[0], zero_depth_x_layered) +
                     slot_thickness_ratio(layer[1], zero_depth_x_layered) +
                     slot_thickness_ratio(layer[2], zero_depth_x_layered);
    const double sum_t = layer[0].t + layer[1].t + layer[2].t;
    rs = thickness_factor(x) *
         ((slot_resistance(layer[0]) * layer[0].t + slot_resistance(layer[1]) * layer[1].t +
           slot_resistance(layer[2]) * layer[2].t) /
          sum_t);
  }

  const double rho[3] = {layer[0].rho, layer[1].rho, layer[2].rho};
  const double t[3] = {layer[0].t, layer[1].t, layer[2].t};
  double p[3] = {layer[0].depth, 0.0, layer[2].depth};
  penetration_split(rho, t, p);

  // The mean runs over the layers the form evaluated.
  if (form <= 1) {
    depth = p[0];
  } else if (form == 2) {
    depth = std::sqrt((p[0] * p[0] + p[1] * p[1]) * 0.5);
  } else {
    depth = std::pow((p[0] * p[0] * p[0] + p[1] * p[1] * p[1] + p[2] * p[2] * p[2]) / 3.0,
                     0.3333333333333333);
  }
}

double Substrate::roughness_factor(double rgh_value, double depth) {
  if (rgh_value == 0.0 || depth <= 1e-12) return 1.0;
  const double r = rgh_value / depth;
  return 1.0 + std::atan(1.4142136 * (r * r)) / 1.5707963267948966;
}

double Substrate::thickness_factor(double x) {
  // F - 1 is about 2 (sin x + cos x) e^-x: below the rounding of 1 here.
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
  const double num = std::sinh(x) + std::sin(x);
  const double den = std::cosh(x) - std::cos(x);
  return num / den;
}

void Substrate::split_penetration(double p[3]) {
  penetration_split(layer_resistivity, layer_thickness, p);
}

void Substrate::penetration_split(const double rho[3], const double t[3], double p[3]) {
  const double top = p[0];
  const double bottom = p[2];
  double p1 = 0.0;
  double p2 = 0.0;
  double p3 = 0.0;

  // From the top face, layer by layer, scaled by the skin-depth ratio.
  if (top > t[0] && rho[0] > 0.0) {
    const double e = std::sqrt(rho[1] / rho[0]) * (top - t[0]);
    p1 = t[0];
    if (e > t[1] && rho[1] > 0.0) {
      p3 = std::min(std::sqrt(rho[2] / rho[1]) * (e - t[1]), t[2]);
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
      const double e2 = std::sqrt(rho[1] / rho[2]) * (bottom - t[2]);
      if (e2 > t[1] - p2 && rho[1] > 0.0) {
        if (p2 > 0.0) {
          p2 = t[1];
          p3 = t[2];
        } else {
          const double e3 = std::sqrt(rho[0] / rho[1]) * (e2 - t[1]);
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
