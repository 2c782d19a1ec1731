#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "media/planar/planar_media.h"
#include "support/planar_closed_forms.h"

namespace {

using namespace wavepath_test::planar;

const double copper = 1.72e-8;

std::vector<double> copper_layer(double t) {
  return {copper, t, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
}

TEST(PlanarEntries, DispatchWritesNothingWhereNothingIsEvaluated) {
  MSSubstrate ms({1e-3, 9.8, 0.0, 0.0, 0.0, 0.0, 0.0}, no_conductor());
  RWGSubstrate rwg({1.0, 1.0, 0.0}, no_conductor());
  ResultTable reference = tables(7.0), result = tables(7.0);
  ms.evaluateLine(1, 1, 0, 0, 1e-3, reference, result);
  ms.evaluateLine(0, 2, 0, 0, 1e-3, reference, result);
  ms.evaluateLine(0, 0, 0, 0, 1e-3, reference, result);
  rwg.evaluateLine(0, 1, 0, 0, 1e-3, reference, result);
  EXPECT_EQ(reference, tables(7.0));
  EXPECT_EQ(result, tables(7.0));
  for (std::int32_t request : {1, 4}) {
    ResultTable ref = tables(), res = tables();
    ms.evaluateLine(0, request, 0, 0, 1e-3, ref, res);
    EXPECT_GT(ref[0][0], 0.0) << "request " << request;
  }
}

TEST(PlanarEntries, StaticThenFrequencyEvaluationOfAMicrostrip) {
  const double h = 0.635e-3, w = 0.635e-3, t = 5e-6;
  MSSubstrate s({h, 9.8, 1e-3, 0.0, 0.0, 0.0, 0.0}, copper_layer(t));
  const std::uint32_t request[3] = {0, 0, 1};
  const std::vector<double> inputs = {w, 0.0, 0.0};
  ResultTable reference = tables(), result = tables();
  EXPECT_TRUE(s.prepareAndEvaluateStatic(0, 0, request, inputs, reference, result));
  EXPECT_EQ(s.conductor_prepared, 1);
  EXPECT_EQ(s.conductor_thickness, t);
  const double z_static = reference[0][0];
  EXPECT_NEAR(z_static, 50.0, 2.0);

  EXPECT_TRUE(s.evaluateAtFrequency(1e10, 0, 0, request, inputs, reference, result));
  EXPECT_EQ(s.frequency, 1e10);
  // Copper at 10 GHz, t = 5 um: nearly the thick-conductor value rho/delta.
  const double delta = std::sqrt(copper / (pi * 1e10 * 4e-7 * pi));
  EXPECT_NEAR(s.surface_resistance, copper / delta, 0.01 * copper / delta);
  EXPECT_DOUBLE_EQ(result[4][0], s.surface_resistance * reference[6][1]);
  EXPECT_GT(result[2][0], reference[2][0]);
  EXPECT_EQ(reference[0][0], z_static);
  EXPECT_DOUBLE_EQ(result[6][0], s.surface_resistance / w);
}

TEST(PlanarEntries, RestoringEntryPutsTheFrequencyBackAndSetsTheSwitch) {
  const double h = 2e-3, w = 1.5e-3;
  SLSubstrate s({h, 2.2, 1e-3}, copper_layer(5e-6));
  const std::uint32_t request[3] = {0, 0, 0};
  ResultTable reference = tables(), result = tables();
  s.prepareAndEvaluateStatic(0, 0, request, {w, 0.0, 0.0}, reference, result);
  s.frequency = 3e9;
  EXPECT_TRUE(s.evaluateAtFrequencyRestoring(1e10, 0, 0, request, {w, 0.0, 1.0}, reference,
                                             result));
  EXPECT_EQ(s.frequency, 3e9);
  EXPECT_EQ(result[6][6], 1.0);
  EXPECT_EQ(result[6][0], 0.0);
  // The surface resistance stays at the evaluated frequency.
  const double delta = std::sqrt(copper / (pi * 1e10 * 4e-7 * pi));
  EXPECT_NEAR(s.surface_resistance, copper / delta, 0.01 * copper / delta);
  // Jobs other than 0 change only the conductor state, and the frequency comes back.
  const ResultTable before = result;
  s.evaluateAtFrequencyRestoring(2e10, 2, 0, request, {w, 0.0, 1.0}, reference, result);
  EXPECT_EQ(result, before);
  EXPECT_EQ(s.frequency, 3e9);
}

TEST(PlanarEntries, RestoringEntryPutsTheFrequencyBackWhenTheEvaluationFails) {
  const double b = 2e-3;
  SLSubstrate s({b, 2.2, 1e-3}, copper_layer(5e-6));
  const std::uint32_t request[3] = {0, 0, 0};
  ResultTable reference = tables(), result = tables();
  s.prepareAndEvaluateStatic(0, 0, request, {1.5e-3, 0.0, 0.0}, reference, result);
  s.frequency = 3e9;
  // A strip narrower than it is thick.
  EXPECT_EQ(error_of([&] {
              s.evaluateAtFrequencyRestoring(1e10, 0, 0, request, {1e-6, 0.0, 0.0}, reference,
                                             result);
            }),
            "Conductor thickness exceeds model limit [T < 0.5H, T/B <= 0.9, T<w]");
  EXPECT_EQ(s.frequency, 3e9);
}

TEST(PlanarEntries, CoplanarEntriesPassTheSlotWidthAndFillPerLengthValues) {
  const double h = 635e-6, sw = 100e-6, g = 60e-6;
  CPWSubstrate s({h, 9.8, 1e-3, 0.0, 0.0, 0.0, 0.0, 0.0}, copper_layer(3e-6));
  const std::uint32_t request[3] = {0, 0, 0};
  ResultTable reference = tables(), result = tables();
  s.prepareAndEvaluateStatic(0, 0, request, {sw, g, 0.0}, reference, result);
  EXPECT_EQ(reference[6][0], g);
  const double z0 = reference[0][0], e = reference[2][0];
  EXPECT_NEAR(std::sqrt(result[6][1] / result[6][3]), z0, 1e-9 * z0);
  EXPECT_NEAR(result[6][1] * result[6][3] * c0 * c0, e, 1e-9 * e);
  EXPECT_DOUBLE_EQ(result[6][2], 1e-3 * result[6][3]);

  s.evaluateAtFrequency(1e10, 0, 0, request, {sw, g, 0.0}, reference, result);
  EXPECT_GT(result[4][0], 0.0);
  EXPECT_GT(result[5][0], 0.0);
  // The per-length values stay those of the static line.
  EXPECT_NEAR(std::sqrt(result[6][1] / result[6][3]), z0, 1e-9 * z0);

  GCPWSubstrate backed({h, 9.8, 1e-3, 0.0, 0.0, 0.0, 0.0}, copper_layer(3e-6));
  ResultTable bref = tables(), bres = tables();
  backed.prepareAndEvaluateStatic(0, 0, request, {sw, g, 0.0}, bref, bres);
  EXPECT_EQ(bref[6][0], g);
  EXPECT_NEAR(std::sqrt(bres[6][1] / bres[6][3]), bref[0][0], 1e-9 * bref[0][0]);
}

TEST(PlanarEntries, SpectralMediaReachTheSpectralEntries) {
  const std::vector<double> values = {635e-6, 9.8, 0.0, 1e-3, 0.0, 0.0, 0.0, 1e-3};
  SLOTSubstrate slot(values, no_conductor());
  SSSubstrate suspended(values, no_conductor());
  const std::uint32_t request[3] = {0, 0, 0};
  // A zero width returns from the single-line entry before anything is
  // written; the side walls are reset to their defaults first.
  for (Substrate* s : {static_cast<Substrate*>(&slot), static_cast<Substrate*>(&suspended)}) {
    ResultTable reference = tables(7.0), result = tables(7.0);
    s->evaluateStatic(0, 0, request, {0.0, 0.0, 0.0}, reference, result);
    EXPECT_EQ(reference[6][0], 0.0);
    EXPECT_EQ(reference[6][1], 0.0);
    EXPECT_EQ(result, tables(7.0));
    reference = tables(7.0);
    s->evaluateAtFrequencyRestoring(1e9, 0, 0, request, {0.0, 0.0, 0.0}, reference, result);
    EXPECT_EQ(reference[6][0], 7.0);
  }
  // The coupled-line job reaches the solver for a slot line only.
  std::vector<double> params(49, 0.0);
  params[0] = 2.0;
  params[1] = 1e-4;
  params[3] = 1e-4;  // gap (position 2) left at 0
  ResultTable reference = tables(), result = tables();
  EXPECT_EQ(error_of([&] { slot.evaluateAtFrequency(1e9, 2, 0, request, params, reference, result); }),
            "Encountered an extraneous or zero gap between two given lines");
  EXPECT_EQ(error_of([&] { slot.prepareAndEvaluateStatic(2, 0, request, params, reference, result); }),
            "Encountered an extraneous or zero gap between two given lines");
  EXPECT_EQ(error_of([&] { suspended.evaluateAtFrequency(1e9, 2, 0, request, params, reference, result); }),
            "no error");
  EXPECT_EQ(suspended.frequency, 1e9);
}

TEST(PlanarEntries, TaperSectionWidths) {
  const double h = 0.635e-3, f = 1e10;
  MSSubstrate ms({h, 9.8, 0.0, 0.0, 0.0, 0.0, 0.0}, no_conductor());
  struct Case {
    std::int32_t kind;
    double width;
  };
  const Case cases[] = {{1, 1.125e-3}, {3, 0.5e-3 * (1.0 + std::pow(2.0, 0.25))}};
  for (const Case& c : cases) {
    double width = 0.0, z0 = 0.0;
    std::complex<double> gamma;
    ms.taper_section(f, c.kind, 4, 1, 1e-3, 2e-3, h, 0.0, 0.0, 9.8, 0.0, 0.0, 0.0, 0.0, 0.0,
                     0.0, 0.0, width, z0, gamma);
    EXPECT_NEAR(width, c.width, 1e-15) << "kind " << c.kind;
    double e_s = 0.0, e_f = 0.0, z = 0.0, mu = 0.0, alpha = 0.0;
    ms.microstrip_analysis(f, c.width, h, 0.0, 0.0, 9.8, 0.0, 0.0, 0.0, 0.0, 0.0, e_s, e_f, z,
                           mu, alpha);
    EXPECT_NEAR(z0, z, 1e-9 * z);
    EXPECT_EQ(gamma.real(), 0.0);
    EXPECT_NEAR(gamma.imag(), 2.0 * pi * f * std::sqrt(e_f) / c0, 1e-9 * gamma.imag());
  }
}

TEST(PlanarEntries, TaperSectionImpedanceSynthesis) {
  const double b = 2e-3, f = 1e9;
  SLSubstrate sl({b, 2.2, 0.0}, no_conductor());
  double width = 0.0, z0 = 0.0;
  std::complex<double> gamma;
  // Z0 linear from 40 to 60 ohm: the first of two sections has the mean 45 ohm.
  sl.taper_section(f, 2, 2, 1, 0.0, 0.0, b, 0.0, 0.0, 2.2, 0.0, 0.0, 0.0, 0.0, 0.0, 40.0, 60.0,
                   width, z0, gamma);
  EXPECT_DOUBLE_EQ(z0, 45.0);
  double z_check = 0.0;
  sl.stripline_z0(width, b, 0.0, 2.2, z_check);
  EXPECT_NEAR(z_check, 45.0, 0.05);
  EXPECT_NEAR(gamma.imag(), 2.0 * pi * f * std::sqrt(2.2) / c0, 1e-12 * gamma.imag());

  // Z0 exponential on a microstrip: the section ends are 50 sqrt(2)^(i-1..i).
  const double h = 0.635e-3;
  MSSubstrate ms({h, 9.8, 0.0, 0.0, 0.0, 0.0, 0.0}, no_conductor());
  ms.taper_section(f, 4, 2, 2, 0.0, 0.0, h, 0.0, 0.0, 9.8, 0.0, 0.0, 0.0, 0.0, 0.0, 50.0, 100.0,
                   width, z0, gamma);
  EXPECT_DOUBLE_EQ(z0, 0.5 * (50.0 * std::sqrt(2.0) + 100.0));
  double e_s = 0.0, e_f = 0.0, z = 0.0, mu = 0.0, alpha = 0.0;
  ms.microstrip_analysis(f, width, h, 40.0 * h, 0.0, 9.8, 0.0, 0.0, 0.0, 0.0, 0.0, e_s, e_f, z,
                         mu, alpha);
  EXPECT_LT(std::fabs(z - z0), 0.01);

  // On a coplanar medium the stripline steps do nothing.
  CPWSubstrate cpw({h, 9.8, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0}, no_conductor());
  width = 3e-4;
  z0 = 33.0;
  cpw.taper_section(f, 0, 2, 1, 1e-3, 2e-3, h, 0.0, 0.0, 9.8, 0.0, 0.0, 0.0, 0.0, 0.0, 40.0,
                    60.0, width, z0, gamma);
  EXPECT_EQ(width, 3e-4);
  EXPECT_EQ(z0, 33.0);
  EXPECT_EQ(gamma.real(), 0.0);
}

}  // namespace
