#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "media/planar/planar_media.h"
#include "support/planar_closed_forms.h"

namespace {

using namespace wavepath_test::planar;

TEST(PlanarStripline, ThinStripFollowsTheExactConformalMap) {
  SLSubstrate s({1e-3, 1.0, 0.0}, no_conductor());
  for (double u : {0.1, 0.5, 1.0, 3.0, 5.0, 6.0, 10.0}) {
    double z0 = 0.0;
    s.stripline_z0(u, 1.0, 0.0, 1.0, z0);
    const double exact = exact_thin_stripline(u, 1.0);
    EXPECT_NEAR(z0, exact, 1e-5 * exact) << "u = " << u;
  }
  double z0 = 0.0;
  s.stripline_z0(1.0, 1.0, 0.0, 1.0, z0);
  EXPECT_NEAR(z0, 65.40, 0.01);
  s.stripline_z0(6.0, 1.0, 0.0, 1.0, z0);
  EXPECT_EQ(z0, 30.0 * pi / (6.0 + 0.4412712));
  // u = 5 still takes the elliptic form, not the wide-strip one.
  s.stripline_z0(5.0, 1.0, 0.0, 1.0, z0);
  EXPECT_NE(z0, 30.0 * pi / (5.0 + 0.4412712));
  EXPECT_NEAR(z0, exact_thin_stripline(5.0, 1.0), 1e-5 * z0);
  // The filling scales the impedance by 1/sqrt(er).
  double filled = 0.0;
  s.stripline_z0(1.0, 1.0, 0.0, 2.25, filled);
  EXPECT_NEAR(filled, exact_thin_stripline(1.0, 1.0) / 1.5, 1e-5 * filled);
}

TEST(PlanarStripline, ThickStripAndItsLimits) {
  SLSubstrate s({1e-3, 2.2, 0.0}, no_conductor());
  double z0 = 0.0;
  s.stripline_z0(1.0, 1.0, 0.1, 2.2, z0);
  EXPECT_NEAR(z0, 37.43, 0.01);
  // Thickness lowers the impedance of a given width.
  double thin = 0.0;
  s.stripline_z0(1.0, 1.0, 0.0, 2.2, thin);
  EXPECT_LT(z0, thin);
  const std::string limits = "STRIPLINE conductor width exceeds model limits";
  EXPECT_EQ(error_of([&] { s.stripline_z0(0.5, 1.0, 0.5, 2.2, z0); }), "no error");
  EXPECT_EQ(error_of([&] { s.stripline_z0(0.5, 1.0, 0.5000001, 2.2, z0); }), limits);
  EXPECT_EQ(error_of([&] { s.stripline_z0(2.0, 1.0, 0.9, 2.2, z0); }), "no error");
  EXPECT_EQ(error_of([&] { s.stripline_z0(2.0, 1.0, 0.9000001, 2.2, z0); }), limits);
  // The microstrip medium carries the formula without the check.
  MSSubstrate ms({1e-3, 2.2, 0.0, 0.0, 0.0, 0.0, 0.0}, no_conductor());
  EXPECT_EQ(error_of([&] { ms.stripline_z0(0.5, 1.0, 0.6, 2.2, z0); }), "no error");
  double checked = 0.0, unchecked = 0.0;
  s.stripline_z0(1.0, 1.0, 0.1, 2.2, checked);
  ms.stripline_z0(1.0, 1.0, 0.1, 2.2, unchecked);
  EXPECT_EQ(checked, unchecked);
}

TEST(PlanarStripline, ConductorLossFactor) {
  SLSubstrate s({1e-3, 2.2, 0.0}, no_conductor());
  double factor = 7.0;
  s.stripline_conductor_loss(1.0, 1.0, 0.0, 2.2, factor);
  EXPECT_EQ(factor, 7.0);
  EXPECT_EQ(error_of([&] { s.stripline_conductor_loss(1.0, 1.0, 0.9, 2.2, factor); }),
            "no error");
  EXPECT_EQ(error_of([&] { s.stripline_conductor_loss(1.0, 1.0, 0.91, 2.2, factor); }),
            "STRIPLINE conductor thickness exceeds model limit [t/b < = 0.9]");
  // Wide strip: Wheeler's factor in closed form.
  const double b = 2e-3, t = 1e-5, w = 2e-3, er = 2.2;
  s.stripline_conductor_loss(w, b, t, er, factor);
  const double x = t / b, u = w / b, m = 1.0 / (1.0 - x);
  const double a = (2.0 * m - 1.0) * std::log((m + 1.0) / (m - 1.0)) / pi + 2.0 * m * u + 1.0;
  const double bb = ((m + 1.0) * std::log(m + 1.0) - (m - 1.0) * std::log(m - 1.0)) / pi + m * u;
  EXPECT_NEAR(factor, std::sqrt(er) * m * a / (376.73431 * b * bb), 1e-12 * factor);
  // The narrow-strip correction starts at W/(b - t) = 0.35 inclusive.
  double at = 0.0, above = 0.0, wide_form = 0.0;
  const double w_switch = 0.35 * (b - t);
  s.stripline_conductor_loss(w_switch, b, t, er, at);
  s.stripline_conductor_loss(w_switch * 1.000001, b, t, er, above);
  const double us = w_switch / b;
  const double as = (2.0 * m - 1.0) * std::log((m + 1.0) / (m - 1.0)) / pi + 2.0 * m * us + 1.0;
  const double bs = ((m + 1.0) * std::log(m + 1.0) - (m - 1.0) * std::log(m - 1.0)) / pi + m * us;
  wide_form = std::sqrt(er) * m * as / (376.73431 * b * bs);
  EXPECT_NE(at, wide_form);
  EXPECT_NEAR(above, wide_form, 1e-5 * wide_form);
}

TEST(PlanarStripline, WidthSynthesisInvertsTheImpedance) {
  SLSubstrate s({1e-3, 1.0, 0.0}, no_conductor());
  double w = 0.0;
  s.stripline_width(65.40, 1.0, 0.0, 1.0, w);
  EXPECT_NEAR(w, 1.000, 5e-4);
  s.stripline_width(37.43, 1.0, 0.1, 2.2, w);
  EXPECT_NEAR(w, 1.000, 5e-4);
  for (double u : {0.2, 2.0, 8.0}) {
    s.stripline_width(exact_thin_stripline(u, 4.0), 2e-3, 0.0, 4.0, w);
    EXPECT_NEAR(w / 2e-3, u, 2e-3 * u) << "u = " << u;
  }
  // The synthesis entry returns the width and the attenuation of that width,
  // and leaves the target as it was.
  double z0 = 50.0, alpha = 0.0;
  s.stripline_synthesis(1e9, w, 2e-3, 1e-5, 2.2, 1e-3, 0.01, z0, alpha);
  EXPECT_EQ(z0, 50.0);
  EXPECT_NEAR(wheeler_thick_stripline(w, 2e-3, 1e-5, 2.2), 50.0, 0.25);
  double z_check = 0.0, alpha_check = 0.0;
  s.stripline_analysis(1e9, w, 2e-3, 1e-5, 2.2, 1e-3, 0.01, z_check, alpha_check);
  EXPECT_EQ(alpha, alpha_check);
  const double alpha_d = pi * 1e9 * std::sqrt(2.2) * 1e-3 / c0;
  const double alpha_c = 0.01 * pozar_stripline_loss(w, 2e-3, 1e-5, 2.2);
  EXPECT_NEAR(alpha, alpha_d + alpha_c, 0.03 * alpha_c);
}

// A thick strip's width from its impedance gives that impedance back, over
// narrow and wide strips alike.
TEST(PlanarStripline, ThickStripSynthesisRoundTrip) {
  struct Geometry {
    double b;
    double t;
    double er;
  };
  const Geometry geometries[] = {{0.5e-3, 17e-6, 9.8}, {1.6e-3, 35e-6, 4.4}, {1e-3, 0.1e-3, 2.2}};
  for (const Geometry& g : geometries) {
    SLSubstrate s({g.b, g.er, 0.0}, no_conductor());
    for (double u : {0.05, 0.1, 0.5, 2.0, 5.0}) {
      if (u * g.b < g.t) continue;  // no strip narrower than it is thick
      const double target = wheeler_thick_stripline(u * g.b, g.b, g.t, g.er);
      double z0 = 0.0;
      s.stripline_z0(u * g.b, g.b, g.t, g.er, z0);
      EXPECT_NEAR(z0, target, 1e-9 * target) << "b " << g.b << ", u " << u;
      double w = 0.0;
      s.stripline_width(target, g.b, g.t, g.er, w);
      const double back = wheeler_thick_stripline(w, g.b, g.t, g.er);
      EXPECT_NEAR(back, target, 5e-3 * target) << "b " << g.b << ", u " << u;
      EXPECT_NEAR(w / g.b, u, 2e-2 * u) << "b " << g.b << ", u " << u;
      // The synthesis entry writes the same width back.
      double z_target = target, alpha = 0.0, w_entry = 0.0;
      s.stripline_synthesis(1e9, w_entry, g.b, g.t, g.er, 0.0, 0.0, z_target, alpha);
      EXPECT_EQ(w_entry, w);
    }
  }
}

TEST(PlanarStripline, EffectiveWidthAndOpenEnd) {
  SLSubstrate s({1e-3, 1.0, 0.0}, no_conductor());
  // Wide strips: W + 2 b ln2/pi (Oliner's fringing width).
  EXPECT_DOUBLE_EQ(s.stripline_effective_width(2.0, 0.0), 2.0 * std::log(2.0) / pi + 2.0);
  // Narrow strips: b K(k)/K(k'), k = tanh(pi W/2b) (Cohn).
  EXPECT_NEAR(s.stripline_effective_width(0.4, 0.0), kr(std::tanh(pi * 0.2)), 3e-6);
  EXPECT_NEAR(s.stripline_effective_width(2.0, 0.01) - s.stripline_effective_width(2.0, 0.0),
              (1.0 - std::log(0.02)) * 0.01 / pi, 1e-15);
  // At low frequency the extension tends to d (W + d/2)/(W + 2d), d = b ln2/pi.
  const double b = 2e-3, w = 1e-3, d = b * std::log(2.0) / pi;
  EXPECT_NEAR(s.stripline_open_end_length(w, b, 2.2), d * (w + d / 2.0) / (w + 2.0 * d), 1e-12);
  OSLSubstrate o({b, 2.2, 0.0, 0.5e-3}, no_conductor());
  EXPECT_EQ(o.stripline_open_end_length(w, b, 2.2), s.stripline_open_end_length(w, b, 2.2));
  EXPECT_EQ(o.stripline_effective_width(2.0, 0.0), 0.0);
}

TEST(PlanarStripline, TableAnalysis) {
  const double b = 2e-3, w = 1.5e-3, t = 1e-5, er = 2.2, tand = 1e-3;
  SLSubstrate s({b, er, tand}, no_conductor());
  s.surface_resistance = 0.02;
  s.conductor_thickness = t;
  ResultTable reference = tables(), result = tables();
  s.analyze_stripline(0, w, reference, result);
  const double z0 = wheeler_thick_stripline(w, b, t, er);
  EXPECT_NEAR(reference[0][0], z0, 1e-9 * z0);
  EXPECT_EQ(result[0][0], reference[0][0]);
  EXPECT_EQ(reference[2][0], er);
  // The conductor-loss factor is kept in the reference table.
  const double factor = reference[6][0];
  EXPECT_NEAR(factor, pozar_stripline_loss(w, b, t, er), 0.03 * factor);
  EXPECT_EQ(result[4][0], factor * 0.02);
  EXPECT_EQ(result[3][0], factor * 0.02);
  EXPECT_EQ(result[5][0], 0.0);
  EXPECT_NEAR(std::sqrt(result[6][1] / result[6][3]), z0, 1e-9 * z0);
  EXPECT_DOUBLE_EQ(result[6][2], tand * result[6][3]);

  s.frequency = 5e9;
  result[0][0] = result[2][0] = -1.0;
  s.analyze_stripline(1, w, reference, result);
  EXPECT_EQ(result[0][0], -1.0);
  EXPECT_EQ(result[2][0], -1.0);
  const double alpha_d = pi * 5e9 * std::sqrt(er) * tand / c0;
  EXPECT_NEAR(result[5][0], alpha_d, 1e-4 * alpha_d);
  EXPECT_DOUBLE_EQ(result[3][0], factor * 0.02 + result[5][0]);

  const std::string thick = "Conductor thickness exceeds model limit [T < 0.5H, T/B <= 0.9, T<w]";
  s.conductor_thickness = 0.9 * b;
  EXPECT_EQ(error_of([&] { s.analyze_stripline(0, 2.0 * b, reference, result); }), thick);
  s.conductor_thickness = 2e-5;
  EXPECT_EQ(error_of([&] { s.analyze_stripline(0, 1e-5, reference, result); }), thick);
  SLSubstrate low({b, 0.5, 0.0}, no_conductor());
  EXPECT_EQ(error_of([&] { low.analyze_stripline(0, w, reference, result); }),
            "Dielectric constant must be greater or equal to 1");
}

TEST(PlanarStripline, OffsetStriplineTableAnalysis) {
  const double b = 2e-3, w = 1e-3, er = 2.2, tand = 1e-3;
  const double centred = exact_thin_stripline(w / b, er);

  // A strip exactly at the centre, and one within 1e-4 b of it, are the
  // centred stripline.
  for (double location : {b / 2.0, b / 2.0 + 0.4e-4 * b}) {
    OSLSubstrate o({b, er, tand, location}, no_conductor());
    ResultTable reference = tables(), result = tables();
    o.analyze_offset_stripline(0, w, reference, result);
    EXPECT_NEAR(result[0][0], centred, 1e-5 * centred) << location;
    EXPECT_EQ(result[2][0], er);
  }

  // Off the centre: the parallel combination of the two half striplines less
  // the coupling correction, with the dielectric loss in the reference.
  const double location = 0.6e-3;
  OSLSubstrate o({b, er, tand, location}, no_conductor());
  o.frequency = 1e9;
  ResultTable reference = tables(), result = tables();
  o.analyze_offset_stripline(0, w, reference, result);
  const double s = location, big = b - location;
  const double z1 = exact_thin_stripline(w / (2.0 * big), er);
  const double z2 = exact_thin_stripline(w / (2.0 * s), er);
  const double z = 2.0 * z1 * z2 / (z1 + z2);
  const double expected = z - 0.26 * pi / 8.0 * z * z * std::pow(0.5 - s / b, 2.2) * std::pow(w / b, 2.9);
  EXPECT_NEAR(result[0][0], expected, 1e-5 * expected);
  EXPECT_LT(result[0][0], centred);
  const double alpha_d = 26.6172 * std::sqrt(er) * tand / 2.54;
  EXPECT_DOUBLE_EQ(reference[5][0], alpha_d);
  EXPECT_DOUBLE_EQ(reference[3][0], alpha_d);
  EXPECT_EQ(result[5][0], 0.0);

  // A thick strip: the two half striplines of Wheeler's form, and the mean of
  // their conductor losses.
  {
    const double b = 1.6e-3, t = 17e-6, w = 0.6e-3, er = 4.4, location = 0.5e-3;
    OSLSubstrate o({b, er, 0.0, location}, no_conductor());
    o.conductor_thickness = t;
    o.surface_resistance = 0.02;
    ResultTable reference = tables(), result = tables();
    o.analyze_offset_stripline(0, w, reference, result);
    const double s = location, big = b - t - location;
    const double b1 = 2.0 * big + t, b2 = 2.0 * s + t;
    const double z1 = wheeler_thick_stripline(w, b1, t, er), z2 = wheeler_thick_stripline(w, b2, t, er);
    const double z = 2.0 * z1 * z2 / (z1 + z2);
    const double expected = z - 0.26 * pi / 8.0 * z * z * std::pow(0.5 - (t / 2.0 + s) / b, 2.2) *
                                    std::pow((w + t) / b, 2.9);
    EXPECT_NEAR(result[0][0], expected, 1e-9 * expected);
    const double loss = 0.02 * 0.5 * (pozar_stripline_loss(w, b1, t, er) + pozar_stripline_loss(w, b2, t, er));
    // Two closed forms of Wheeler's rule: they agree within a few per cent.
    EXPECT_NEAR(result[4][0], loss, 0.05 * loss);
    EXPECT_EQ(reference[4][0], result[4][0]);
  }

  // The strip may touch the upper ground plane but not pass it.
  OSLSubstrate top({b, er, tand, b}, no_conductor());
  EXPECT_EQ(error_of([&] { top.analyze_offset_stripline(1, w, reference, result); }), "no error");
  OSLSubstrate beyond({b, er, tand, b * 1.0001}, no_conductor());
  EXPECT_EQ(error_of([&] { beyond.analyze_offset_stripline(0, w, reference, result); }),
            "Conductor location exceeds model limit [bl <= b-t]");
}

// The offset correction holds as long as the form stays within 1 % of a 2-D
// quasi-static field solution of the strip; where it takes off more, as for
// wide strips away from the centre, the strip is refused. The field values:
// boundary elements with the Green's function of the two planes, extrapolated
// in the mesh (scripts/offset_stripline_field.cpp; Cohn's centred strips to
// 1e-8). The form is written out here from the half striplines (Cohn's thin
// strip, Wheeler's thick one) and the correction.
TEST(PlanarStripline, OffsetCorrectionHoldsWhereTheFieldSolutionAgrees) {
  struct Case {
    double b, w, t, bl, er;
    double field;  // ohm
    bool refused;
  };
  const Case cases[] = {
      // One micrometre, and 0.1 um, off the centre: the correction vanishes.
      {2e-3, 1.6e-3, 0.0, 1e-3 - 1e-6, 2.2, 51.1771, false},
      {2e-3, 1.02e-3, 0.0, 1e-3 - 1e-7, 2.2, 66.9818, false},
      // 0.05 mm off the centre: wide strips hold up to W/b of about 2.7.
      {2e-3, 4e-3, 0.0, 0.95e-3, 2.2, 25.9536, false},
      {2e-3, 5.2e-3, 0.0, 0.95e-3, 2.2, 20.8320, false},
      {2e-3, 6e-3, 0.0, 0.95e-3, 2.2, 18.4100, true},
      // Copper strips at various offsets.
      {1.6e-3, 0.8e-3, 17e-6, 0.2e-3, 4.4, 26.1847, false},
      {1.6e-3, 0.8e-3, 17e-6, 0.32e-3, 4.4, 34.5560, false},
      {1.6e-3, 0.8e-3, 17e-6, 0.48e-3, 4.4, 41.6358, false},
      {1.6e-3, 0.8e-3, 17e-6, 0.72e-3, 4.4, 46.2881, false},
      {1.6e-3, 1.6e-3, 17e-6, 0.48e-3, 4.4, 26.7020, true},
      {1.6e-3, 1.6e-3, 17e-6, 0.2e-3, 4.4, 15.6379, true},
      {1.6e-3, 0.7e-3, 35e-6, 0.3e-3, 3.5, 39.8018, false},
      {0.5e-3, 0.3e-3, 17e-6, 0.1e-3, 9.8, 19.9481, false},
      {0.5e-3, 0.4e-3, 17e-6, 0.1e-3, 9.8, 16.4732, true},
      // A thick strip.
      {1e-3, 0.9e-3, 0.1e-3, 0.2e-3, 10.0, 14.1788, true},
  };
  const std::string limit =
      "Conductor width exceeds offset-stripline model limit for its offset and thickness";
  for (const Case& c : cases) {
    SCOPED_TRACE("W " + std::to_string(c.w) + ", bl " + std::to_string(c.bl) + ", t " +
                 std::to_string(c.t) + ", er " + std::to_string(c.er));
    const double s = std::min(c.bl, c.b - c.t - c.bl), big = c.b - c.t - s;
    auto half = [&](double spacing) {
      return c.t == 0.0 ? exact_thin_stripline(c.w / spacing, c.er)
                        : wheeler_thick_stripline(c.w, spacing, c.t, c.er);
    };
    const double z1 = half(2.0 * big + c.t), z2 = half(2.0 * s + c.t);
    const double z = 2.0 * z1 * z2 / (z1 + z2);
    const double form = z - 0.26 * pi / 8.0 * z * z * std::pow(0.5 - (c.t / 2.0 + s) / c.b, 2.2) *
                                std::pow((c.w + c.t) / c.b, 2.9);
    OSLSubstrate o({c.b, c.er, 0.0, c.bl}, no_conductor());
    o.conductor_thickness = c.t;
    ResultTable reference = tables(), result = tables();
    const std::string error = error_of([&] { o.analyze_offset_stripline(0, c.w, reference, result); });
    if (c.refused) {
      EXPECT_EQ(error, limit);
      EXPECT_GT(std::fabs(form / c.field - 1.0), 0.01) << "form " << form;
      double l = 0.0, g = 0.0, cap = 0.0;
      EXPECT_EQ(error_of([&] { o.lineQuantities(c.w, s, c.t, c.b, c.er, c.er, 0.0, l, g, cap); }),
                limit);
    } else {
      EXPECT_EQ(error, "no error");
      EXPECT_NEAR(result[0][0], form, 2e-6 * form);
      EXPECT_NEAR(result[0][0], c.field, 0.01 * c.field);
    }
  }
  // The strip 1 um off the centre against the centred one.
  OSLSubstrate centred({2e-3, 2.2, 0.0, 1e-3}, no_conductor()), off({2e-3, 2.2, 0.0, 1e-3 - 1e-6},
                                                                     no_conductor());
  ResultTable reference = tables(), result = tables(), off_result = tables();
  centred.analyze_offset_stripline(0, 1.6e-3, reference, result);
  off.analyze_offset_stripline(0, 1.6e-3, reference, off_result);
  EXPECT_NEAR(result[0][0], 51.213, 5e-4);
  EXPECT_NEAR(off_result[0][0], 51.212, 5e-4);
  // A centred strip takes no correction and keeps every width.
  const double b = 1.6e-3, t = 17e-6, er = 4.4;
  OSLSubstrate middle({b, er, 0.0, (b - t) / 2.0}, no_conductor());
  middle.conductor_thickness = t;
  EXPECT_EQ(error_of([&] { middle.analyze_offset_stripline(0, 2.0 * b, reference, result); }),
            "no error");
  EXPECT_NEAR(result[0][0], wheeler_thick_stripline(2.0 * b, b, t, er), 1e-9 * result[0][0]);
}

// A section of a tapered offset stripline is the medium's own offset strip
// at the section's width: the impedance and conductor loss of its static
// analysis at the medium's spacing and location, with its refusals. An
// impedance kind answers the width at which that analysis meets the
// section's impedance.
TEST(PlanarStripline, TaperOnOffsetStriplineAnswersTheOffsetAnalysis) {
  const double b = 2e-3, er = 2.2, tand = 1e-3, t = 17e-6, bl = 0.3e-3, rs = 0.02, f = 1e9;
  auto medium = [&](double location) {
    OSLSubstrate o({b, er, tand, location}, no_conductor());
    o.conductor_thickness = t;
    o.surface_resistance = rs;
    return o;
  };
  OSLSubstrate o = medium(bl);
  // The medium's analysis: Z0 and the conductor-loss factor, or its refusal.
  auto analysis = [&](OSLSubstrate& m, double w, double& factor) {
    ResultTable reference = tables(), result = tables();
    const std::string error =
        error_of([&] { m.analyze_offset_stripline(0, w, reference, result); });
    factor = reference[6][0];
    return std::make_pair(reference[0][0], error);
  };
  auto section = [&](OSLSubstrate& m, std::int32_t kind, double w, double z_start, double z_end,
                     double& width, double& z0, std::complex<double>& gamma) {
    return error_of([&] {
      m.taper_section(f, kind, 2, 1, w, w, b, 0.0, t, er, tand, 0.0, 0.0, 0.0, rs, z_start,
                      z_end, width, z0, gamma);
    });
  };
  const double beta = 2.0 * pi * f * std::sqrt(er) / c0;
  const double alpha_d = pi * f * std::sqrt(er) * tand / c0;

  double factor = 0.0, width = 0.0, z0 = 0.0;
  std::complex<double> gamma;
  const auto own = analysis(o, 0.6e-3, factor);
  EXPECT_NEAR(own.first, 59.444, 5e-4);
  EXPECT_EQ(section(o, 1, 0.6e-3, 0.0, 0.0, width, z0, gamma), "no error");
  EXPECT_EQ(width, 0.6e-3);
  EXPECT_NEAR(z0, own.first, 1e-12 * own.first);
  EXPECT_NEAR(gamma.real(), alpha_d + rs * factor, 1e-12 * gamma.real());
  EXPECT_NEAR(gamma.imag(), beta, 1e-12 * beta);

  // Z0 from 40 to 60 ohm, the first of two sections: 45 ohm.
  EXPECT_EQ(section(o, 2, 0.0, 40.0, 60.0, width, z0, gamma), "no error");
  EXPECT_EQ(z0, 45.0);
  const auto met = analysis(o, width, factor);
  EXPECT_NEAR(met.first, 45.0, 1e-9 * 45.0);
  EXPECT_NEAR(gamma.real(), alpha_d + rs * factor, 1e-9 * gamma.real());

  // The analysis' refusals: a strip narrower than thick, one too wide for
  // its offset, a location beyond the upper plane; no width meets 5 ohm
  // within the model, nor 2 kilo-ohm.
  OSLSubstrate beyond = medium(b);
  struct Case {
    OSLSubstrate* m;
    double w;
  };
  for (const Case& c : {Case{&o, 10e-6}, Case{&o, 4e-3}, Case{&beyond, 0.6e-3}}) {
    const std::string refusal = analysis(*c.m, c.w, factor).second;
    EXPECT_NE(refusal, "no error") << c.w;
    EXPECT_EQ(section(*c.m, 1, c.w, 0.0, 0.0, width, z0, gamma), refusal) << c.w;
  }
  for (double target : {5.0, 2e3}) {
    EXPECT_EQ(section(o, 2, 0.0, target, target, width, z0, gamma),
              "Stripline synthesis: impedance out of model range")
        << target;
  }
}

}  // namespace
