#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "media/planar/planar_media.h"
#include "support/planar_closed_forms.h"

namespace {

using namespace wavepath_test::planar;

CPWSubstrate cpw(double h, double er, double tand = 0.0, double hu = 0.0, double hl = 0.0) {
  return CPWSubstrate({h, er, tand, hu, hl, 0.0, 0.0, 0.0}, no_conductor());
}

// The coplanar line by conformal mapping (Ghione): the filling factor of the
// substrate, the shields as their own moduli, and the strip thickness as the
// parallel-plate capacitance of the slot walls, t/g.
void cpw_quasi_static(double t, double g, double sw, double h, double hu, double hl, double er,
                      double& e, double& z0) {
  const double k0 = sw / (sw + 2.0 * g);
  auto tanh_modulus = [&](double height) {
    return std::tanh(pi * sw / (4.0 * height)) / std::tanh(pi * (sw + 2.0 * g) / (4.0 * height));
  };
  const double k1 = std::sinh(pi * sw / (4.0 * h)) / std::sinh(pi * (sw + 2.0 * g) / (4.0 * h));
  const double air = kr(tanh_modulus(hu)) + (hl < 10.0 * h ? kr(tanh_modulus(h + hl)) : kr(k0));
  const double e0 = 1.0 + (er - 1.0) * kr(k1) / air;
  const double c = 0.5 * (0.8 - std::pow(k0 - 0.4, 2));
  e = e0 - (e0 - 1.0) * c * (t / g) / (c * (t / g) + kr(k0));
  z0 = 60.0 * pi / ((air + t / g) * std::sqrt(e));
}

// Frankel's dispersion of the coplanar line.
double frankel_eps_eff(double f, double sw, double g, double h, double er, double es) {
  const double l = std::log10(sw / h);
  const double f_te = c0 / (4.0 * h * std::sqrt(er - 1.0));
  const double p = std::pow(sw / g, 0.54 - 0.64 * l + 0.015 * l * l);
  const double q = std::pow(10.0, 0.43 - 0.86 * l + 0.54 * l * l);
  const double root =
      std::sqrt(es) + (std::sqrt(er) - std::sqrt(es)) / (1.0 + p * q * std::pow(f / f_te, -1.8));
  return root * root;
}

// Ghione's conductor loss of a coplanar line with conductors of several skin
// depths.
double ghione_loss(double sw, double g, double t, double rs, double e) {
  const double a = sw / 2.0, b = sw / 2.0 + g, k = a / b;
  return rs * std::sqrt(e) / (480.0 * pi * agm_k(k) * agm_k(std::sqrt(1.0 - k * k)) * (1.0 - k * k)) *
         ((pi + std::log(8.0 * pi * a * (1.0 - k) / (t * (1.0 + k)))) / a +
          (pi + std::log(8.0 * pi * b * (1.0 - k) / (t * (1.0 + k)))) / b);
}

TEST(PlanarCoplanar, StoppingDistanceTable) {
  CPWSubstrate s = cpw(1e-3, 9.8);
  struct Case {
    double x;
    double y;
  };
  const Case cases[] = {{0.0, 9.18},  {0.04, 9.18},   {0.05, 9.19},  {0.06, 9.19},
                        {0.08, 9.22}, {1.0, 200.5},   {1.035, 218.24}, {16.0, 217.25},
                        {18.0, 225.26}};
  for (const Case& c : cases) EXPECT_NEAR(s.interpolated_factor(c.x), c.y, 1e-9) << c.x;
  // The other media keep the default.
  GCPWSubstrate g({1e-3, 9.8, 0.0, 0.0, 0.0, 0.0, 0.0}, no_conductor());
  EXPECT_EQ(g.interpolated_factor(1.0), 0.0);
}

TEST(PlanarCoplanar, QuasiStaticMatchesTheConformalMap) {
  CPWSubstrate s = cpw(1e-3, 9.8);
  const double sw = 100e-6, g = 60e-6, er = 9.8;
  const double k0 = sw / (sw + 2.0 * g);
  // Open line on a substrate of height h, shields far away (Ghione):
  // e = 1 + (er - 1)/2 K(k1)K(k0')/(K(k1')K(k0)), Z0 = 30 pi/sqrt(e) K(k0')/K(k0).
  for (double h : {sw + 2.0 * g, 50.0 * (sw + 2.0 * g)}) {
    double e = 0.0, z0 = 0.0;
    s.coplanar_quasi_static(0.0, g, sw, h, 1e4 * h, 20.0 * h, er, e, z0);
    const double k1 = std::sinh(pi * sw / (4.0 * h)) / std::sinh(pi * (sw + 2.0 * g) / (4.0 * h));
    const double e_ref = 1.0 + 0.5 * (er - 1.0) * kr(k1) / kr(k0);
    EXPECT_NEAR(e, e_ref, 1e-5 * e_ref) << "h = " << h;
    EXPECT_NEAR(z0, 30.0 * pi / (kr(k0) * std::sqrt(e_ref)), 1e-5 * z0) << "h = " << h;
  }
  // hl = 10 h already counts as no lower shield; just below it does not.
  double e_at = 0.0, z_at = 0.0, e_far = 0.0, z_far = 0.0, e_below = 0.0, z_below = 0.0;
  const double h = 200e-6;
  s.coplanar_quasi_static(0.0, g, sw, h, 20.0 * h, 10.0 * h, er, e_at, z_at);
  s.coplanar_quasi_static(0.0, g, sw, h, 20.0 * h, 1e3 * h, er, e_far, z_far);
  s.coplanar_quasi_static(0.0, g, sw, h, 20.0 * h, 9.999 * h, er, e_below, z_below);
  EXPECT_EQ(z_at, z_far);
  EXPECT_EQ(e_at, e_far);
  EXPECT_NE(z_below, z_at);
  // Strip thickness adds air-filled capacitance: lower Z0 and e.
  double e_t = 0.0, z_t = 0.0;
  s.coplanar_quasi_static(5e-6, g, sw, h, 20.0 * h, 20.0 * h, er, e_t, z_t);
  EXPECT_LT(z_t, z_at);
  EXPECT_LT(e_t, e_at);
}

// Wide lines on a thin substrate: the hyperbolic sines of the substrate
// modulus overflow, their ratio does not.
TEST(PlanarCoplanar, QuasiStaticOfAWideLineOnAThinSubstrate) {
  CPWSubstrate s = cpw(1e-6, 9.8);
  const double h = 1e-6, sw = 1e-3, g = 1e-5, hu = 1e4 * h, er = 9.8;
  double e = 0.0, z0 = 0.0;
  s.coplanar_quasi_static(0.0, g, sw, h, hu, 20.0 * h, er, e, z0);
  const long double a = pi * sw / (4.0 * h), b = pi * (sw + 2.0 * g) / (4.0 * h);
  const double k1 = static_cast<double>(std::sinh(a) / std::sinh(b));
  const double k0 = sw / (sw + 2.0 * g);
  const double ku = kr(std::tanh(pi * sw / (4.0 * hu)) / std::tanh(pi * (sw + 2.0 * g) / (4.0 * hu)));
  const double e_ref = 1.0 + (er - 1.0) * kr(k1) / (ku + kr(k0));
  EXPECT_NEAR(e, e_ref, 1e-5 * e_ref);
  EXPECT_NEAR(z0, 60.0 * pi / ((ku + kr(k0)) * std::sqrt(e_ref)), 1e-5 * z0);
}

TEST(PlanarCoplanar, DispersionAndRadiation) {
  CPWSubstrate s = cpw(635e-6, 9.8);
  const double sw = 100e-6, g = 60e-6, h = 635e-6, er = 9.8;
  double es = 0.0, z0s = 0.0;
  s.coplanar_quasi_static(0.0, g, sw, h, 20.0 * h, 20.0 * h, er, es, z0s);
  double e = es, z0 = z0s, alpha_r = -1.0;
  s.coplanar_dispersion(g, sw, h, 0.0, er, 0.0, e, z0, alpha_r);
  EXPECT_EQ(e, es);
  EXPECT_EQ(z0, z0s);
  EXPECT_EQ(alpha_r, 0.0);
  e = es;
  z0 = z0s;
  s.coplanar_dispersion(g, sw, h, 0.0, er, 5e10, e, z0, alpha_r);
  EXPECT_GT(e, es);
  EXPECT_LT(e, er);
  EXPECT_DOUBLE_EQ(z0, z0s * std::sqrt(es / e));
  // Frankel's radiation loss with the dispersed permittivity.
  const double k = sw / (sw + 2.0 * g), x = e / er;
  const double expected = 2.0 * std::pow(pi / 2.0, 5) * std::pow(1.0 - x, 2) / std::sqrt(x) *
                          std::pow(sw + 2.0 * g, 2) * std::pow(er, 1.5) * std::pow(5e10 / c0, 3) /
                          (agm_k(k) * agm_k(std::sqrt(1.0 - k * k)));
  EXPECT_NEAR(alpha_r, expected, 1e-3 * expected);
  // Below er = 1 the line is taken as air.
  e = es;
  z0 = z0s;
  s.coplanar_dispersion(g, sw, h, 0.0, 0.5, 1e9, e, z0, alpha_r);
  EXPECT_EQ(e, 1.0);
  // A modulus above 1 is reported from the elliptic integral.
  e = es;
  EXPECT_EQ(error_of([&] { s.coplanar_dispersion(-10e-6, sw, h, 0.0, er, 1e9, e, z0, alpha_r); }),
            "akkd: Elliptic integral modulus K is out of range [0,1]");
}

TEST(PlanarCoplanar, DielectricLoss) {
  CPWSubstrate s = cpw(635e-6, 9.8);
  double alpha_d = -1.0;
  s.coplanar_dielectric_loss(1.0, 1.0, 0.01, 1e10, alpha_d);
  EXPECT_EQ(alpha_d, 0.0);
  s.coplanar_dielectric_loss(9.8, 5.4, 1e-3, 1e10, alpha_d);
  const double k0 = 2.0 * pi * 1e10 / c0;
  EXPECT_NEAR(alpha_d, k0 * 9.8 * 4.4 * 1e-3 / (2.0 * std::sqrt(5.4) * 8.8), 1e-12);
}

TEST(PlanarCoplanar, ConductorLossAgainstGhione) {
  CPWSubstrate s = cpw(635e-6, 9.8);
  const double sw = 100e-6, g = 50e-6, t = 3e-6, h = 635e-6, er = 9.8, rho = 1.72e-8;
  double alpha_c = -1.0;
  s.coplanar_conductor_loss(sw, g, 0.0, alpha_c, 1e10, 0.03, 1e-6, er, h);
  EXPECT_EQ(alpha_c, 0.0);
  // Thick conductors (t of several skin depths): Ghione's closed form.
  const double f = 4e10;
  const double delta = std::sqrt(rho / (pi * f * 4e-7 * pi));
  const double rs = rho / delta;
  s.coplanar_conductor_loss(sw, g, t, alpha_c, f, rs, delta, er, h);
  double e = 0.0, z0 = 0.0;
  cpw_quasi_static(0.0, g, sw, h, 40.0 * h, 40.0 * h, er, e, z0);
  const double ghione = ghione_loss(sw, g, t, rs, e);
  EXPECT_NEAR(alpha_c, ghione, 0.15 * ghione);
}

// A conductor very many skin depths thick: its surface impedance no longer
// depends on the thickness, and neither does the loss much.
TEST(PlanarCoplanar, ConductorLossOfAVeryThickConductor) {
  CPWSubstrate s = cpw(635e-6, 9.8);
  const double sw = 100e-6, g = 60e-6, h = 635e-6, rho = 1.72e-8, f = 1e10;
  const double delta = std::sqrt(rho / (pi * f * 4e-7 * pi)), rs = rho / delta;
  double thick = 0.0, thicker = 0.0;
  s.coplanar_conductor_loss(sw, g, 300.0 * delta, thick, f, rs, delta, 9.8, h);
  s.coplanar_conductor_loss(sw, g, 1e4 * delta, thicker, f, rs, delta, 9.8, h);
  EXPECT_GT(thicker, 0.9 * thick);
  EXPECT_LE(thicker, thick);
}

TEST(PlanarCoplanar, BackedLineMatchesTheConformalMap) {
  GCPWSubstrate s({635e-6, 9.8, 0.0, 0.0, 0.0, 0.0, 0.0}, no_conductor());
  const double sw = 100e-6, g = 60e-6, h = 635e-6, hu = 5e-3, er = 9.8;
  double e = 0.0, z0 = 0.0;
  s.gcpw_quasi_static(sw, g, 0.0, h, hu, er, e, z0);
  const double a = sw / 2.0, b = sw / 2.0 + g;
  const double k1 = kr(std::tanh(pi * a / (2.0 * h)) / std::tanh(pi * b / (2.0 * h)));
  const double k2 = kr(std::tanh(pi * a / (2.0 * hu)) / std::tanh(pi * b / (2.0 * hu)));
  const double e_ref = 1.0 + (er - 1.0) * k1 / (k1 + k2);
  EXPECT_NEAR(e, e_ref, 1e-5 * e_ref);
  EXPECT_NEAR(z0, 60.0 * pi / (std::sqrt(e_ref) * (k1 + k2)), 1e-5 * z0);
  EXPECT_DOUBLE_EQ(s.gcpw_modulus(a, b, h), std::tanh(pi * a / (2.0 * h)) / std::tanh(pi * b / (2.0 * h)));

  // Thickness widens the strip and narrows the slots, less on the substrate side.
  double s1 = 0.0, g1 = 0.0, s2 = 0.0, g2 = 0.0;
  s.gcpw_effective_widths(sw, g, 0.0, h, hu, er, s1, g1, s2, g2);
  EXPECT_EQ(s1, sw);
  EXPECT_EQ(g2, g);
  s.gcpw_effective_widths(sw, g, 5e-6, h, hu, er, s1, g1, s2, g2);
  EXPECT_GT(s1, sw);
  EXPECT_GT(s2, s1);
  EXPECT_DOUBLE_EQ(g1, g - (s1 - sw) / 2.0);
  EXPECT_DOUBLE_EQ(g2, g - (s2 - sw) / 2.0);
}

// The backed line in air with the strip widened by its thickness on both
// sides: 60 pi/(K(k1)/K(k1') + K(k2)/K(k2')), k = tanh(pi s'/4h)/tanh(pi (s'+2g')/4h).
// The filled line: the substrate side of the strip widened less, by
// 1/cosh(sqrt(er - 1)); e = e1 (Za/Zf)^2 with the air line Za.
void backed_quasi_static(double sw, double g, double t, double h, double hu, double er, double& e,
                         double& z0) {
  auto part = [&](double height, double filling) {
    double d = 0.0;
    if (t != 0.0) {
      const double th = std::tanh(std::sqrt((2.036 * t + 4.481 * sw) / height));
      d = t / pi * std::log(1.0 + 4.0 * std::exp(1.0) * th * th * height / t);
      if (filling > 1.0) d /= std::cosh(std::sqrt(filling - 1.0));
    }
    const double s1 = sw + d, g1 = g - d / 2.0;
    return kr(std::tanh(pi * s1 / (4.0 * height)) / std::tanh(pi * (s1 + 2.0 * g1) / (4.0 * height)));
  };
  const double k2 = part(hu, 1.0);
  const double za = 60.0 * pi / (part(h, 1.0) + k2);
  const double k1 = part(h, er);
  const double e1 = 1.0 + (er - 1.0) * k1 / (k1 + k2);
  const double zf = 60.0 * pi / (k1 + k2);
  z0 = zf / std::sqrt(e1);
  e = e1 * (za / zf) * (za / zf);
}

double backed_air_impedance(double sw, double g, double t, double h, double hu) {
  double e = 0.0, z0 = 0.0;
  backed_quasi_static(sw, g, t, h, hu, 1.0, e, z0);
  return z0;
}

// Wheeler's incremental-inductance rule with the surface resistance of the
// conductor (which already carries its finite thickness): alpha = Rs dZ/(eta Z0),
// dZ the change of the air impedance as every wall recedes by delta/10.
TEST(PlanarCoplanar, BackedLineLossTakesTheThicknessOnceFromTheSurfaceResistance) {
  const double h = 635e-6, sw = 100e-6, g = 60e-6, hu = 20.0 * h, f = 1e10;
  const std::uint32_t request[3] = {0, 0, 0};
  // 1 um (F(2t/delta) about 0.92), about one skin depth (about 1.09), 10 um (1).
  for (double t : {1e-6, 0.66e-6, 10e-6}) {
    GCPWSubstrate s({h, 9.8, 0.0, 0.0, 0.0, 0.0, 0.0},
                    {1.72e-8, t, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0});
    ResultTable reference = tables(), result = tables();
    s.prepareAndEvaluateStatic(0, 0, request, {sw, g, 0.0}, reference, result);
    s.evaluateAtFrequency(f, 0, 0, request, {sw, g, 0.0}, reference, result);
    const double d = s.skin_depth / 10.0;
    const double dz = (backed_air_impedance(sw, g, t, h, hu) -
                       backed_air_impedance(sw + d, g - d, t + d, h - d, hu - d)) /
                      d;
    const double expected = s.surface_resistance * dz / (376.73431 * reference[0][0]);
    EXPECT_NEAR(result[4][0], expected, 1e-3 * expected) << "t = " << t;
  }
  // No conductor thickness, no conductor loss.
  GCPWSubstrate s({h, 9.8, 0.0, 0.0, 0.0, 0.0, 0.0}, no_conductor());
  double alpha_c = -1.0;
  s.gcpw_conductor_loss(sw, g, h, hu, 0.0, 50.0, 1e-6, 0.03, alpha_c);
  EXPECT_EQ(alpha_c, 0.0);
}

// A perfect conductor (resistivity 0) has no surface resistance and no skin
// depth, and no conductor loss, as on microstrip and stripline.
TEST(PlanarCoplanar, PerfectConductorHasNoConductorLoss) {
  const double h = 635e-6, sw = 100e-6, g = 60e-6;
  const std::vector<double> perfect = {0.0, 3e-6, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
  CPWSubstrate cpw({h, 9.8, 1e-3, 0.0, 0.0, 0.0, 0.0, 0.0}, perfect);
  GCPWSubstrate gcpw({h, 9.8, 1e-3, 0.0, 0.0, 0.0, 0.0}, perfect);
  const std::uint32_t request[3] = {0, 0, 0};
  for (Substrate* s : {static_cast<Substrate*>(&cpw), static_cast<Substrate*>(&gcpw)}) {
    ResultTable reference = tables(), result = tables();
    s->prepareAndEvaluateStatic(0, 0, request, {sw, g, 0.0}, reference, result);
    s->evaluateAtFrequency(1e10, 0, 0, request, {sw, g, 0.0}, reference, result);
    EXPECT_EQ(s->surface_resistance, 0.0);
    EXPECT_EQ(result[4][0], 0.0) << "type " << s->type();
    EXPECT_GT(result[5][0], 0.0) << "type " << s->type();
    EXPECT_EQ(result[3][0], result[5][0]) << "type " << s->type();
  }
  double alpha_c = -1.0;
  cpw.coplanar_conductor_loss(sw, g, 3e-6, alpha_c, 1e10, 0.0, 0.0, 9.8, h);
  EXPECT_EQ(alpha_c, 0.0);
  alpha_c = -1.0;
  gcpw.gcpw_conductor_loss(sw, g, h, 20.0 * h, 3e-6, 50.0, 0.0, 0.0, alpha_c);
  EXPECT_EQ(alpha_c, 0.0);
}

// A coplanar medium that answers another type code.
class Mislabelled : public CPWSubstrate {
 public:
  Mislabelled() : CPWSubstrate({635e-6, 9.8, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0}, no_conductor()) {}
  std::int32_t type() override { return 7; }
};

TEST(PlanarCoplanar, CoplanarTableAnalysis) {
  const double sw = 100e-6, g = 60e-6, h = 635e-6, t = 3e-6;
  CPWSubstrate s = cpw(h, 9.8, 1e-3);
  ResultTable reference = tables(), result = tables();
  EXPECT_EQ(error_of([&] { s.analyze_cpw(0, 0.0, g, reference, result); }),
            "Model is implemented in CPW only");
  EXPECT_EQ(error_of([&] { s.analyze_cpw(0, sw, 0.0, reference, result); }),
            "Model is implemented in CPW only");
  Mislabelled other;
  EXPECT_EQ(error_of([&] { other.analyze_cpw(0, sw, g, reference, result); }),
            "Model is implemented in CPW and GCPW only");

  s.conductor_thickness = t;
  s.surface_resistance = 0.05;
  s.skin_depth = 0.4e-6;
  s.analyze_cpw(0, sw, g, reference, result);
  // No shields given: both at 20 h.
  double e = 0.0, z0 = 0.0;
  cpw_quasi_static(t, g, sw, h, 20.0 * h, 20.0 * h, 9.8, e, z0);
  EXPECT_NEAR(reference[0][0], z0, 1e-5 * z0);
  EXPECT_NEAR(result[2][0], e, 1e-5 * e);
  EXPECT_EQ(result[0][0], reference[0][0]);
  EXPECT_EQ(result[3][0], 0.0);

  // At 40 GHz the static values disperse; the conductors (t of about 8 skin
  // depths of this surface resistance) lose as Ghione gives.
  s.frequency = 4e10;
  const double z_static = reference[0][0], e_static = reference[2][0];
  s.analyze_cpw(1, sw, g, reference, result);
  const double e_f = frankel_eps_eff(4e10, sw, g, h, 9.8, e_static);
  EXPECT_NEAR(result[2][0], e_f, 1e-12 * e_f);
  EXPECT_NEAR(result[0][0], z_static * std::sqrt(e_static / e_f), 1e-12 * z_static);
  double e_shielded = 0.0, z_shielded = 0.0;
  cpw_quasi_static(0.0, g, sw, h, 40.0 * h, 40.0 * h, 9.8, e_shielded, z_shielded);
  const double ghione = ghione_loss(sw, g, t, 0.05, e_shielded);
  EXPECT_NEAR(result[4][0], ghione, 0.15 * ghione);
  const double alpha_d = filled_dielectric_loss(4e10, 9.8, result[2][0], 1e-3);
  EXPECT_NEAR(result[5][0], alpha_d, 1e-12 * alpha_d);
  EXPECT_EQ(result[3][0], result[4][0] + result[5][0]);
  EXPECT_EQ(reference[0][0], z_static);

  // An air substrate is lifted to 1.001 first.
  CPWSubstrate air = cpw(h, 1.0);
  air.analyze_cpw(0, sw, g, reference, result);
  cpw_quasi_static(0.0, g, sw, h, 20.0 * h, 20.0 * h, 1.001, e, z0);
  EXPECT_NEAR(result[2][0], e, 1e-9);
}

TEST(PlanarCoplanar, BackedTableAnalysisKeepsTheStaticImpedance) {
  const double sw = 100e-6, g = 60e-6, h = 635e-6, t = 3e-6;
  GCPWSubstrate s({h, 9.8, 1e-3, 0.0, 0.0, 0.0, 0.0}, no_conductor());
  ResultTable reference = tables(), result = tables();
  EXPECT_EQ(error_of([&] { s.analyze_gcpw(0, sw, -1.0, reference, result); }),
            "Model is implemented in GCPW only");
  s.conductor_thickness = t;
  s.surface_resistance = 0.05;
  s.skin_depth = 0.4e-6;
  s.analyze_gcpw(0, sw, g, reference, result);
  // No cover given: at 20 h.
  const double hu = 20.0 * h;
  double e = 0.0, z0 = 0.0;
  backed_quasi_static(sw, g, t, h, hu, 9.8, e, z0);
  EXPECT_NEAR(reference[0][0], z0, 1e-5 * z0);
  EXPECT_NEAR(reference[2][0], e, 1e-5 * e);

  s.frequency = 1e10;
  result[2][0] = -1.0;
  const double z_static = reference[0][0], e_static = reference[2][0];
  s.analyze_gcpw(1, sw, g, reference, result);
  EXPECT_EQ(result[2][0], -1.0);
  EXPECT_EQ(result[0][0], z_static);
  // The incremental-inductance rule, walls receding by a tenth of the skin depth.
  const double d = 0.4e-6 / 10.0;
  const double dz =
      (backed_air_impedance(sw, g, t, h, hu) - backed_air_impedance(sw + d, g - d, t + d, h - d, hu - d)) / d;
  const double alpha_c = 0.05 * dz / (376.73431 * z_static);
  EXPECT_NEAR(result[4][0], alpha_c, 1e-3 * alpha_c);
  const double alpha_d = filled_dielectric_loss(1e10, 9.8, e_static, 1e-3);
  EXPECT_NEAR(result[5][0], alpha_d, 1e-12 * alpha_d);
  EXPECT_EQ(result[3][0], result[4][0] + result[5][0]);
}

}  // namespace
