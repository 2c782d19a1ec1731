/*
 * Checks the planar line media against closed-form transmission-line results: where constructor
 * values land, how a line element gets its substrate, and how per-length R, L, G and C turn into
 * impedance and propagation constant. Expected values are written out in the tests or come from
 * the planar support helpers. In the stripline tests, row 6 of the result table holds R in column
 * 0, L in 1, C in 3 and the blend weight in 4. Mode 1 of analyze_stripline works on values that
 * mode 0, or the test by hand, has put there beforehand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "media/element.h"
#include "media/planar/planar_media.h"
#include "support/planar_closed_forms.h"

namespace {

using namespace wavepath_test::planar;

// The element itself is abstract; a line that computes nothing will do.
class ValueLine : public distElement {
 public:
  ValueLine(const std::vector<double>& specific, const std::vector<double>& common,
            std::int32_t type)
      : distElement(specific, common, type) {}
  void prepare() override {}
  void add_frequency(double) override {}
};

TEST(PlanarMedia, ConstructorsPlaceTheSpecificValues) {
  // No two entries are equal, so a value read from the wrong index shows up: met3 must be the
  // fifth entry and rgh the seventh.
  const std::vector<double> c = {1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0, 10.0};
  MSSubstrate ms({1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0}, c);
  EXPECT_EQ(ms.type(), 1);
  EXPECT_EQ(ms.h(), 1.0);
  EXPECT_EQ(ms.er(), 2.0);
  EXPECT_EQ(ms.tand(), 3.0);
  EXPECT_EQ(ms.hu(), 4.0);
  EXPECT_EQ(ms.saturation_magnetization(), 5.0);
  EXPECT_EQ(ms.magnetization(), 6.0);
  EXPECT_EQ(ms.magnetic_loss_tangent(), 7.0);
  // The seven microstrip values include no hl, so it has to stay at 0.
  EXPECT_EQ(ms.hl(), 0.0);
  EXPECT_EQ(ms.met3, 5.0);
  EXPECT_EQ(ms.rgh, 7.0);

  SLSubstrate sl({1.0, 2.0, 3.0}, c);
  EXPECT_EQ(sl.type(), 2);
  EXPECT_EQ(sl.h(), 1.0);
  EXPECT_EQ(sl.er(), 2.0);
  EXPECT_EQ(sl.tand(), 3.0);
  EXPECT_EQ(sl.hu(), 0.0);
  EXPECT_EQ(sl.bl(), 0.0);

  OSLSubstrate osl({1.0, 2.0, 3.0, 4.0}, c);
  EXPECT_EQ(osl.type(), 3);
  EXPECT_EQ(osl.er(), 2.0);
  EXPECT_EQ(osl.tand(), 3.0);
  // The fourth value goes to bl here, not to hu as it does for the microstrip.
  EXPECT_EQ(osl.bl(), 4.0);

  const std::vector<double> eight = {1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0};
  SSSubstrate ss(eight, c);
  SLOTSubstrate slot(eight, c);
  // The casts give both list elements one type, which the loop needs to deduce its range; the
  // checks then run through the base class.
  for (Substrate* s : {static_cast<Substrate*>(&ss), static_cast<Substrate*>(&slot)}) {
    EXPECT_EQ(s->hu(), 4.0);
    EXPECT_EQ(s->saturation_magnetization(), 5.0);
    EXPECT_EQ(s->magnetic_loss_tangent(), 7.0);
    EXPECT_EQ(s->hl(), 8.0);
  }
  EXPECT_EQ(ss.type(), 4);
  EXPECT_EQ(slot.type(), 5);

  CPWSubstrate cpw(eight, c);
  EXPECT_EQ(cpw.type(), 6);
  EXPECT_EQ(cpw.hu(), 4.0);
  // The coplanar list has hl in fifth place, so the magnetic values move up by one and the loss
  // tangent is the eighth value, not the seventh.
  EXPECT_EQ(cpw.hl(), 5.0);
  EXPECT_EQ(cpw.magnetic_loss_tangent(), 8.0);

  GCPWSubstrate gcpw({1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0}, c);
  EXPECT_EQ(gcpw.type(), 7);
  EXPECT_EQ(gcpw.hu(), 4.0);
  EXPECT_EQ(gcpw.hl(), 0.0);
  EXPECT_EQ(gcpw.magnetic_loss_tangent(), 7.0);
  EXPECT_EQ(gcpw.ur(), 0.0);
}

TEST(PlanarMedia, DistElementBuildsTheQuasiTemMediaFromValues) {
  const std::vector<double> specific = {1e-3, 4.4, 0.02, 0.0, 0.0, 0.0, 0.0};
  // One list of seven values serves all three types, although the stripline needs only three of
  // them and the offset stripline four; surplus values are accepted.
  for (std::int32_t type : {1, 2, 3}) {
    ValueLine e(specific, no_conductor(), type);
    ASSERT_NE(e.substrate, nullptr) << "type " << type;
    // The guard deletes the substrate, and being declared after e it does so before e is
    // destroyed. This relies on distElement not deleting it as well.
    std::unique_ptr<Substrate> owned(e.substrate);
    EXPECT_EQ(e.substrate_type, type);
    EXPECT_EQ(e.substrate->type(), type);
    EXPECT_EQ(e.substrate->er(), 4.4);
    EXPECT_TRUE(e.results.empty());
  }
  // A type outside the quasi-TEM group keeps its number but gets no substrate from this
  // constructor, so callers must expect a null pointer.
  ValueLine other(specific, no_conductor(), 6);
  EXPECT_EQ(other.substrate, nullptr);
  EXPECT_EQ(other.substrate_type, 6);
}

TEST(PlanarLine, LineQuantitiesRejectWidthBeforeHeight) {
  SLSubstrate s({1e-3, 2.2, 0.0}, no_conductor());
  double l = 0.0, g = 0.0, c = 0.0;
  // Width and height are both zero in this call, so the message tells which of the two checks
  // comes first.
  EXPECT_EQ(error_of([&] { s.lineQuantities(0.0, 0.0, 0.0, 0.0, 1.0, 2.2, 0.0, l, g, c); }),
            "Input data:  W < 0.0, or W = 0.0");
  EXPECT_EQ(error_of([&] { s.lineQuantities(1e-3, 0.0, 0.0, 0.0, 1.0, 2.2, 0.0, l, g, c); }),
            "Input data: substrate height h < 0.0, or h = 0.0");
  EXPECT_EQ(error_of([&] { s.lineQuantities(1e-3, -1.0, 0.0, 0.0, 1.0, 2.2, 0.0, l, g, c); }),
            "Input data: substrate height h < 0.0, or h = 0.0");
}

// A TEM line has LC = e/c^2 and sqrt(L/C) = Z0, whatever its cross-section.
TEST(PlanarLine, LineQuantitiesAreThoseOfATemLineOfTheStaticImpedance) {
  // The strip is centred: the height passed below is b/2 - t = 0.99 mm for a spacing of 2 mm.
  const double w = 1e-3, b = 2e-3, t = 1e-5, er = 2.2, tand = 1e-3;
  SLSubstrate sl({b, er, tand}, no_conductor());
  double l = 0.0, g = 0.0, c = 0.0;
  sl.lineQuantities(w, b / 2.0 - t, t, b, er, er, tand, l, g, c);
  const double z = wheeler_thick_stripline(w, b, t, er);
  EXPECT_NEAR(std::sqrt(l / c), z, 1e-9 * z);
  EXPECT_NEAR(l * c * c0 * c0, er, 1e-12);
  // G is tand times C with no angular frequency in it, so whoever uses it has to bring in the
  // frequency.
  EXPECT_DOUBLE_EQ(g, tand * c);

  MSSubstrate ms({1e-3, 9.8, 0.0, 0.0, 0.0, 0.0, 0.0}, no_conductor());
  // The fifth argument, the effective permittivity, is 0 here: the microstrip works out its own
  // from W/h = 1 and er = 9.8.
  ms.lineQuantities(1e-3, 1e-3, 0.0, 0.0, 0.0, 9.8, 0.0, l, g, c);
  // No cover given: 100 h, which acts as none.
  const double e_s = hj_eps_eff(1.0, 9.8), z0 = hj_air_impedance(1.0) / std::sqrt(e_s);
  EXPECT_NEAR(std::sqrt(l / c), z0, 2e-5 * z0);
  EXPECT_NEAR(l * c * c0 * c0, e_s, 1e-6 * e_s);
  EXPECT_EQ(g, 0.0);

  // The coplanar media take Z0 and the effective permittivity as given.
  GCPWSubstrate gc({1e-3, 4.0, 0.0, 0.0, 0.0, 0.0, 0.0}, no_conductor());
  // The sixth argument is er for the microstrip and stripline but the impedance here. With e = 2.5
  // and Z0 = 60, L = sqrt(2.5) 60/c0, about 316 nH/m, and C = sqrt(2.5)/(60 c0), about 88 pF/m.
  gc.lineQuantities(1e-3, 1e-3, 0.0, 0.0, 2.5, 60.0, 0.01, l, g, c);
  EXPECT_NEAR(std::sqrt(l / c), 60.0, 1e-9);
  EXPECT_NEAR(l * c * c0 * c0, 2.5, 1e-12);
  EXPECT_DOUBLE_EQ(g, 0.01 * c);
}

TEST(PlanarLine, OffsetStripNearTheCentreUsesTheFullSpacing) {
  const double b = 2e-3, t = 0.0, w = 1e-3;
  // The strip lies 10 nm off the centre at 1 mm, and the call passes a height of 0.5 mm; the
  // closed form for a centred strip in the full 2 mm spacing must still come out.
  OSLSubstrate centred({b, 2.2, 0.0, (b - t) / 2.0 + 1e-8}, no_conductor());
  double l = 0.0, g = 0.0, c = 0.0;
  centred.lineQuantities(w, 0.5e-3, t, b, 2.2, 2.2, 0.0, l, g, c);
  const double z = exact_thin_stripline(w / b, 2.2);
  EXPECT_NEAR(std::sqrt(l / c), z, 1e-5 * z);

  // Off the centre the impedance drops below the centred value.
  OSLSubstrate offset({b, 2.2, 0.0, 0.6e-3}, no_conductor());
  offset.lineQuantities(w, 0.6e-3, t, b, 2.2, 2.2, 0.0, l, g, c);
  EXPECT_LT(std::sqrt(l / c), z);
  EXPECT_GT(std::sqrt(l / c), 0.0);

  // A wide strip close to one ground plane, which would drive the correction
  // negative, lies outside the correction's width range.
  OSLSubstrate limit({1.0, 1.0, 0.0, 0.2}, no_conductor());
  EXPECT_EQ(error_of([&] { limit.lineQuantities(5.0, 0.2, 0.0, 1.0, 1.0, 1.0, 0.0, l, g, c); }),
            "Conductor width exceeds offset-stripline model limit for its offset and thickness");
}

TEST(PlanarLine, BlendWeightEdges) {
  SLSubstrate s({1e-3, 1.0, 0.0}, no_conductor());
  // A 50 ohm air line: L = Z/c, C = 1/(Z c).
  const double l = 50.0 / c0, c = 1.0 / (50.0 * c0);
  // The start value of -1 is no possible weight, so the first check fails if the call writes
  // nothing.
  double weight = -1.0;
  s.propagationLoss(0.5, 0.0, l, 0.0, c, weight);
  EXPECT_EQ(weight, 0.0);
  s.propagationLoss(1e9, 0.0, l, 0.0, c, weight);
  EXPECT_EQ(weight, 1.0);
  // Even a lossless line gets weight 0 when its impedance is far out of the usual range, here 500
  // ohm.
  s.propagationLoss(1e9, 0.0, 500.0 / c0, 0.0, 1.0 / (500.0 * c0), weight);
  EXPECT_EQ(weight, 0.0);
  // The weight falls with the resistance and is cut at 0.001.
  double small = 0.0, large = 0.0;
  // At 1 MHz the reactance omega L is about 1.05 ohm/m, so 0.1 ohm/m is a small loss and 1000
  // ohm/m swamps it.
  s.propagationLoss(1e6, 0.1, l, 0.0, c, small);
  s.propagationLoss(1e6, 1e3, l, 0.0, c, large);
  EXPECT_GT(small, 0.9);
  EXPECT_LT(small, 1.0);
  EXPECT_LT(large, small);
  s.propagationLoss(10.0, 1e4, l, 0.0, c, weight);
  EXPECT_EQ(weight, 0.0);
}

TEST(PlanarLine, PropagationFromRlgcBlendsTheLosslessModel) {
  MSSubstrate s({1e-3, 4.0, 0.0, 0.0, 0.0, 0.0, 0.0}, no_conductor());
  s.frequency = 1e9;
  const double omega = 2.0 * pi * 1e9;
  const double l = 2.0 * 50.0 / c0, c = 2.0 / (50.0 * c0);  // e = 4, Z = 50
  std::complex<double> zc, gamma;
  // The model impedance of 47 differs from the 50 of L and C, so the result shows which source was
  // used. Weight 1 takes the model alone, with beta = sqrt(4) omega/c0, about 41.9 rad/m.
  s.propagation_from_rlgc(47.0, 4.0, 0.3, {0.0, l, 0.0, c, 1.0}, zc, gamma);
  EXPECT_EQ(zc, std::complex<double>(47.0, 0.0));
  EXPECT_DOUBLE_EQ(gamma.real(), 0.3);
  EXPECT_DOUBLE_EQ(gamma.imag(), 2.0 * omega / c0);

  // Weight 0 takes R, L, G and C alone. The given attenuation of 0.3 drops out because R and G are
  // zero, while the phase constant is the same as before since L C c0^2 is also 4.
  s.propagation_from_rlgc(47.0, 4.0, 0.3, {0.0, l, 0.0, c, 0.0}, zc, gamma);
  EXPECT_NEAR(zc.real(), 50.0, 1e-9);
  EXPECT_NEAR(zc.imag(), 0.0, 1e-9);
  EXPECT_NEAR(gamma.real(), 0.0, 1e-9);
  EXPECT_NEAR(gamma.imag(), omega * std::sqrt(l * c), 1e-9);

  // Below 1 Hz the line is evaluated at 1 Hz.
  s.frequency = 0.0;
  s.propagation_from_rlgc(47.0, 4.0, 0.0, {0.0, l, 0.0, c, 1.0}, zc, gamma);
  EXPECT_DOUBLE_EQ(gamma.imag(), 2.0 * 2.0 * pi / c0);

  // The spectral media leave their outputs alone.
  SLOTSubstrate slot(std::vector<double>(8, 1.0), no_conductor());
  zc = gamma = std::complex<double>(7.0, 7.0);
  slot.propagation_from_rlgc(47.0, 4.0, 0.3, {0.0, l, 0.0, c, 1.0}, zc, gamma);
  EXPECT_EQ(zc, std::complex<double>(7.0, 7.0));
}

TEST(PlanarLine, ClosingStepResistanceSwitch) {
  SLSubstrate s({2e-3, 2.2, 0.0}, no_conductor());
  s.surface_resistance = 0.02;
  s.frequency = 1e9;
  ResultTable reference = tables(), result = tables();
  // Per-length values of a 50 ohm air line, as a static run would leave them:
  // without any, a lossless line has no defined blend weight.
  result[6][1] = 50.0 / c0;
  result[6][3] = 1.0 / (50.0 * c0);
  // Mode 1 with a zero width reaches the closing step without a width check.
  result[6][6] = 1.0;
  s.analyze_stripline(1, 0.0, reference, result);
  // The zero width is replaced by 1e-16 in R = Rs/W, which avoids a division by zero and gives
  // 2e14.
  EXPECT_DOUBLE_EQ(result[6][0], 0.02 * 1e16);
  // With entry [6][6] set, a real width gives no series resistance at all.
  s.analyze_stripline(1, 1e-3, reference, result);
  EXPECT_EQ(result[6][0], 0.0);
  result[6][6] = 0.0;
  // With the entry cleared, R is Rs/W = 0.02/1e-3 = 20 ohm/m, and the width check that stops a
  // zero width is back in force.
  s.analyze_stripline(1, 1e-3, reference, result);
  EXPECT_DOUBLE_EQ(result[6][0], 0.02 / 1e-3);
  EXPECT_EQ(result[6][5], 0.0);
  EXPECT_EQ(error_of([&] { s.analyze_stripline(1, 0.0, reference, result); }),
            "Conductor width needs to be > 0");

  // An unknown mode clears the attenuations and closes with zero per-length
  // values, whatever the table holds: no lossless part.
  ResultTable static_reference = tables(), static_result = tables();
  s.analyze_stripline(0, 1e-3, static_reference, static_result);
  s.analyze_stripline(1, 1e-3, static_reference, static_result);
  EXPECT_GT(static_result[6][4], 0.0);
  // Nonzero values are planted in the attenuation rows so that clearing them can be seen; the
  // impedance in row 0 must survive.
  static_result[3][0] = static_result[4][0] = static_result[5][0] = 5.0;
  const double z0 = static_result[0][0];
  s.analyze_stripline(2, 1e-3, static_reference, static_result);
  EXPECT_EQ(static_result[3][0], 0.0);
  EXPECT_EQ(static_result[5][0], 0.0);
  EXPECT_EQ(static_result[0][0], z0);
  EXPECT_EQ(static_result[6][4], 0.0);
}

TEST(PlanarLine, FilledLineLossAndScale) {
  SLSubstrate s({1e-3, 1.0, 0.0}, no_conductor());
  double out = 0.0;
  s.filledLineLoss(1e9, 4.0, 0.01, 3.0, 1.0, out);
  EXPECT_DOUBLE_EQ(out, pi * 1e9 * std::sqrt(3.0) * 0.01 * (2.0 / 3.0) / c0);
  // At er = 1 a filling ratio such as (e - 1)/(er - 1) would be 0/0; the loss of a completely
  // filled line is expected instead.
  s.filledLineLoss(1e9, 1.0, 0.01, 1.0, 1.0, out);
  EXPECT_DOUBLE_EQ(out, pi * 1e9 * 0.01 / c0);
  double value = 3.0;
  // The value is scaled in place: 3 sqrt(4) = 6.
  s.scaleBySqrt(4.0, value);
  EXPECT_EQ(value, 6.0);
}

}  // namespace
