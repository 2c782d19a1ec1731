#include <algorithm>
#include <cmath>

#include "media/conductor_plan.h"
#include "media/substrate.h"

// Skin-effect loss of up to three stacked conductor layers with a rough
// surface. Every evaluation starts from the layers as prepare_conductor
// gathered them, so repeated evaluations give the same values.

namespace {

const double default_layer_thickness = 1.7e-5;
const double inv_two_pi = 1.0 / 6.28318530717958;

struct layer {
  double rho;
  double t;
};

}  // namespace

// A layer's skin depth is sqrt(rho 1e7 / f) / 2 pi, here as its depth at
// 1 Hz over sqrt(f): never 0 for a layer in use, so the model's values for
// a zero skin depth do not arise.
conductor::plan::plan(const double resistivity[3], const double thickness[3], std::int32_t n,
                      double rgh)
    : m_count(0),
      m_rho{0.0, 0.0, 0.0},
      m_t{0.0, 0.0, 0.0},
      m_root{0.0, 0.0, 0.0, 0.0},
      m_depth{0.0, 0.0, 0.0},
      m_x{0.0, 0.0, 0.0},
      m_resistance(0.0),
      m_rgh(rgh) {
  if (n < 1) return;
  if (n > 3) n = 3;  // there are three slots only

  // A layer without resistivity is out of use; the third slot counts from
  // two gathered layers on.
  layer s[3];
  double total = 0.0;
  const int evaluated = n >= 2 ? 3 : 2;
  for (int i = 0; i < 3; ++i) {
    s[i] = {0.0, 0.0};
    if (i < evaluated && resistivity[i] > 0.0) {
      s[i] = {resistivity[i], thickness[i]};
      total += thickness[i];
    }
  }
  if (total == 0.0) s[0].t = default_layer_thickness;

  // The stack as the forms read it: the layers in use in their order, a
  // layer out of use leaving no gap and adjacent layers of equal
  // resistivity joined into one of their summed thickness. Each keeps its
  // own skin depth.
  for (int i = 0; i < 3; ++i) {
    if (s[i].rho == 0.0 || s[i].t == 0.0) continue;
    if (m_count > 0 && m_rho[m_count - 1] == s[i].rho) {
      m_t[m_count - 1] += s[i].t;
    } else {
      m_rho[m_count] = s[i].rho;
      m_t[m_count] = s[i].t;
      ++m_count;
    }
  }

  double weighted = 0.0;
  double thickness_in_use = 0.0;
  for (int i = 0; i < m_count; ++i) {
    m_depth[i] = std::sqrt(m_rho[i] * 1e7) * inv_two_pi;
    m_x[i] = 2.0 * m_t[i] / m_depth[i];
    weighted += m_rho[i] / m_depth[i] * m_t[i];
    thickness_in_use += m_t[i];
  }
  if (m_count == 1) {
    m_resistance = m_rho[0] / m_depth[0];
  } else if (m_count > 1) {
    m_resistance = weighted / thickness_in_use;
  }
  resistivity_roots(m_rho, m_root);
}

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
  conductor::plan(layer_resistivity, layer_thickness, n, rgh).layered(f, rs, depth);
}

double Substrate::roughness_factor(double rgh_value, double depth) {
  return conductor::roughness_factor(rgh_value, depth);
}

double Substrate::thickness_factor(double x) { return conductor::thickness_factor(x); }

void Substrate::split_penetration(double p[3]) {
  double root[4];
  conductor::resistivity_roots(layer_resistivity, root);
  conductor::split_penetration(layer_resistivity, layer_thickness, root, p);
}
