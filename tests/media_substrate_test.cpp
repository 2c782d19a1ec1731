/*
 * Checks a rectangular waveguide medium built through the Substrate base class, first its stored
 * values, default answers and virtual function order, then the resistance and skin depth of its
 * layered metal walls. A conductor test builds a medium from ten common values, calls
 * prepare_conductor once to gather the layers, then update_conductor_loss for each frequency, and
 * reads the results back from public fields. Expected numbers come from closed formulas in the
 * helpers below, from a separate long double reference model, or from a second medium describing
 * the same metal another way. Exact comparisons are used where two descriptions must follow the
 * same arithmetic, relative tolerances elsewhere.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "media/substrate.h"
#include "support/wall_loss_reference.h"

namespace {

namespace wall_loss = wavepath_test::wall_loss;

const double pi = 3.14159265358979323846;
const double mu0 = 4e-7 * pi;
const double copper = 1.72e-8;

// Classical skin depth, written independently of the library's constant.
double skin_depth(double rho, double f) { return std::sqrt(rho / (pi * f * mu0)); }

// Surface resistance of one finite layer: (rho/delta) F(2t/delta).
double layer_resistance(double rho, double t, double f) {
  const double d = skin_depth(rho, f);
  // F tends to 1 for large x, leaving rho/delta, and to 2/x for small x, leaving rho/t. The form
  // needs t above zero, since x = 0 gives 0/0, and x below about 710, where sinh and cosh overflow
  // a double.
  const double x = 2.0 * t / d;
  return rho / d * (std::sinh(x) + std::sin(x)) / (std::cosh(x) - std::cos(x));
}

// Builds the ten common values in the order the medium reads them: three pairs of resistivity and
// thickness from the top layer down, then roughness, then three reserved zeros. Omitted arguments
// stay zero, so a call naming one pair describes a single smooth layer.
std::vector<double> common(double met1, double t1, double met2 = 0.0, double t2 = 0.0,
                           double met3 = 0.0, double t3 = 0.0, double rgh = 0.0) {
  return {met1, t1, met2, t2, met3, t3, rgh, 0.0, 0.0, 0.0};
}

// The subtraction runs in long double, so the reference is not rounded to double before the
// comparison. The reference must be positive: a negative one would make the result negative, and
// that would pass every upper limit.
double relative_error(double got, long double want) {
  return static_cast<double>(std::fabs(got - want) / want);
}

// Conductor tests share this lossless filling with ur = 1, er = 1 and tand = 0, so only the wall
// values differ between their media.
RWGSubstrate medium(const std::vector<double>& c) { return RWGSubstrate({1.0, 1.0, 0.0}, c); }

TEST(MediaSubstrate, WaveguideMediumAnswersItsValuesAndBaseDefaults) {
  RWGSubstrate s({1.0, 2.2, 0.001}, std::vector<double>(10, 0.0));
  EXPECT_EQ(s.type(), 8);
  EXPECT_EQ(s.er(), 2.2);
  EXPECT_EQ(s.tand(), 0.001);
  EXPECT_EQ(s.ur(), 1.0);
  EXPECT_EQ(s.bl(), 0.0);
  EXPECT_EQ(s.h(), 0.0);
  EXPECT_EQ(s.hu(), 0.0);
  EXPECT_EQ(s.hl(), 0.0);
  EXPECT_EQ(s.saturation_magnetization(), 0.0);
  EXPECT_EQ(s.magnetization(), 0.0);
  EXPECT_EQ(s.magnetic_loss_tangent(), 0.0);
  // This default is 1, while the other length, width and elliptic defaults checked here are 0.
  EXPECT_EQ(s.open_end_length(1e-3, 1e-3, 2.2, 2.0), 1.0);
  EXPECT_EQ(s.elliptic_ratio(0.5), 0.0);
  EXPECT_EQ(s.stripline_open_end_length(1.0, 1.0, 1.0), 0.0);
  EXPECT_EQ(s.stripline_effective_width(1.0, 1.0), 0.0);
  EXPECT_EQ(s.interpolated_factor(0.5), 0.0);
  EXPECT_EQ(s.elliptic_k(0.5), 0.0);
  EXPECT_EQ(s.gcpw_modulus(1.0, 2.0, 3.0), 0.0);

  // Construction alone gathers no layers. The conductor fields stay zero until prepare_conductor
  // is called.
  EXPECT_EQ(s.conductor_prepared, 0);
  EXPECT_EQ(s.surface_resistance, 0.0);
  EXPECT_EQ(s.conductor_thickness, 0.0);
  EXPECT_EQ(s.skin_depth, 0.0);
  EXPECT_EQ(s.layer_count, 0.0);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(s.layer_resistivity[i], 0.0);
    EXPECT_EQ(s.layer_thickness[i], 0.0);
  }
  EXPECT_EQ(s.frequency, 0.0);
}

TEST(MediaSubstrate, CommonValuesAreTakenInOrder) {
  RWGSubstrate s({1.5, 2.5, 0.01}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  EXPECT_EQ(s.ur(), 1.5);
  EXPECT_EQ(s.er(), 2.5);
  EXPECT_EQ(s.tand(), 0.01);
  // The fields are listed in the order of the input vector, and the inputs 1 to 10 are all
  // different, so two swapped fields show up as two failing positions.
  const double got[10] = {s.met1, s.t1, s.met2, s.t2, s.met3,
                          s.t3, s.rgh, s.reserved[0], s.reserved[1], s.reserved[2]};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(got[i], i + 1.0) << i;
}

TEST(MediaSubstrate, OperationsThatDoNothingLeaveTheirOutputs) {
  RWGSubstrate s({1.0, 2.2, 0.001}, std::vector<double>(10, 0.0));
  // The two tables get different fills, so copying one into the other would be noticed as well as
  // writing new results.
  ResultTable ref(7, std::vector<double>(7, 5.0));
  ResultTable res(7, std::vector<double>(7, 6.0));
  s.analyze_microstrip(0, 1e-3, ref, res);
  s.analyze_stripline(0, 1e-3, ref, res);
  s.analyze_offset_stripline(0, 1e-3, ref, res);
  s.analyze_cpw(0, 1e-3, 1e-3, ref, res);
  s.analyze_gcpw(1, 1e-3, 1e-3, ref, res);
  EXPECT_EQ(ref, ResultTable(7, std::vector<double>(7, 5.0)));
  EXPECT_EQ(res, ResultTable(7, std::vector<double>(7, 6.0)));

  // Each output starts from its own value, so that an overwrite or an exchange between them is
  // visible. The variable a goes through both static_line and akkd before it is checked.
  double a = 1.0, b = 2.0, c = 3.0, d = 4.0;
  s.static_line(1.0, 1.0, 2.0, 0.1, a, b, c);
  s.stripline_z0(1.0, 1.0, 0.0, 2.0, d);
  std::int32_t flag = 7;
  s.akkd(a, 0.5, flag);
  EXPECT_EQ(a, 1.0);
  EXPECT_EQ(b, 2.0);
  EXPECT_EQ(c, 3.0);
  EXPECT_EQ(d, 4.0);
  EXPECT_EQ(flag, 7);

  std::complex<double> zc(1.0, 2.0), gamma(3.0, 4.0);
  // The variable gamma is handed to this call and again to taper_section, so its one check at the
  // end covers both.
  s.propagation_from_rlgc(50.0, 2.0, 0.1, {1, 2, 3, 4, 1}, zc, gamma);
  double width = 9.0, z0 = 8.0;
  s.taper_section(1e9, 1, 4, 1, 1e-3, 2e-3, 1e-3, 0, 0, 2.2, 0, 0, 0, 0, 0, 50, 60, width, z0,
                  gamma);
  EXPECT_EQ(zc, std::complex<double>(1.0, 2.0));
  EXPECT_EQ(gamma, std::complex<double>(3.0, 4.0));
  EXPECT_EQ(width, 9.0);
  EXPECT_EQ(z0, 8.0);
}

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__aarch64__))
// Itanium C++ ABI: a pointer to a virtual member holds 1 + the byte offset of
// its vtable slot; the virtual destructor takes the first two slots.
template <typename F>
long vtable_slot(F f) {
  // The two words are the function part and the adjustment of the object pointer. Only the first
  // is used below, and a different size would make the copy into raw wrong, so it stops the build.
  static_assert(sizeof(F) == 2 * sizeof(long), "unexpected member pointer layout");
  long raw[2];
  // A member function pointer cannot be cast to an integer, so its bytes are copied instead.
  std::memcpy(raw, &f, sizeof raw);
  return (raw[0] - 1) / static_cast<long>(sizeof(void*));
}

// Slots 2 to 53 are listed without a gap, so a virtual function inserted or moved among them
// shifts the entries after it and fails here. Code compiled against the old order would call the
// wrong function. One added after ur changes none of these numbers.
TEST(MediaSubstrate, VirtualOperationsKeepTheirOrder) {
  // Expected slot = position + 1 (the destructor is position 0 and two slots).
  EXPECT_EQ(vtable_slot(&Substrate::type), 2);
  EXPECT_EQ(vtable_slot(&Substrate::propagation_from_rlgc), 3);
  EXPECT_EQ(vtable_slot(&Substrate::analyze_microstrip), 4);
  EXPECT_EQ(vtable_slot(&Substrate::open_end_length), 5);
  EXPECT_EQ(vtable_slot(&Substrate::stripline_open_end_length), 6);
  EXPECT_EQ(vtable_slot(&Substrate::stripline_effective_width), 7);
  EXPECT_EQ(vtable_slot(&Substrate::radiation_surface_wave_loss), 8);
  EXPECT_EQ(vtable_slot(&Substrate::er), 9);
  EXPECT_EQ(vtable_slot(&Substrate::h), 10);
  EXPECT_EQ(vtable_slot(&Substrate::bl), 11);
  EXPECT_EQ(vtable_slot(&Substrate::tand), 12);
  EXPECT_EQ(vtable_slot(&Substrate::hu), 13);
  EXPECT_EQ(vtable_slot(&Substrate::hl), 14);
  EXPECT_EQ(vtable_slot(&Substrate::saturation_magnetization), 15);
  EXPECT_EQ(vtable_slot(&Substrate::magnetization), 16);
  EXPECT_EQ(vtable_slot(&Substrate::magnetic_loss_tangent), 17);
  EXPECT_EQ(vtable_slot(&Substrate::thickness_correction), 18);
  EXPECT_EQ(vtable_slot(&Substrate::impedance_slope), 19);
  EXPECT_EQ(vtable_slot(&Substrate::dispersive_z0), 20);
  EXPECT_EQ(vtable_slot(&Substrate::dielectric_loss), 21);
  EXPECT_EQ(vtable_slot(&Substrate::dispersive_line), 22);
  EXPECT_EQ(vtable_slot(&Substrate::radiation_loss), 23);
  EXPECT_EQ(vtable_slot(&Substrate::microstrip_analysis), 24);
  EXPECT_EQ(vtable_slot(&Substrate::microstrip_synthesis), 25);
  EXPECT_EQ(vtable_slot(&Substrate::analyze_stripline), 26);
  EXPECT_EQ(vtable_slot(&Substrate::analyze_offset_stripline), 27);
  EXPECT_EQ(vtable_slot(&Substrate::stripline_analysis), 28);
  EXPECT_EQ(vtable_slot(&Substrate::stripline_synthesis), 29);
  EXPECT_EQ(vtable_slot(&Substrate::stripline_width), 30);
  EXPECT_EQ(vtable_slot(&Substrate::stripline_z0), 31);
  EXPECT_EQ(vtable_slot(&Substrate::stripline_conductor_loss), 32);
  EXPECT_EQ(vtable_slot(&Substrate::elliptic_ratio), 33);
  EXPECT_EQ(vtable_slot(&Substrate::analyze_cpw), 34);
  EXPECT_EQ(vtable_slot(&Substrate::coplanar_quasi_static), 35);
  EXPECT_EQ(vtable_slot(&Substrate::coplanar_dispersion), 36);
  EXPECT_EQ(vtable_slot(&Substrate::akkd), 37);
  EXPECT_EQ(vtable_slot(&Substrate::coplanar_conductor_loss), 38);
  EXPECT_EQ(vtable_slot(&Substrate::coplanar_dielectric_loss), 39);
  EXPECT_EQ(vtable_slot(&Substrate::interpolated_factor), 40);
  EXPECT_EQ(vtable_slot(&Substrate::elliptic_k), 41);
  EXPECT_EQ(vtable_slot(&Substrate::analyze_gcpw), 42);
  EXPECT_EQ(vtable_slot(&Substrate::gcpw_quasi_static), 43);
  EXPECT_EQ(vtable_slot(&Substrate::gcpw_conductor_loss), 44);
  EXPECT_EQ(vtable_slot(&Substrate::gcpw_modulus), 45);
  EXPECT_EQ(vtable_slot(&Substrate::gcpw_effective_widths), 46);
  EXPECT_EQ(vtable_slot(&Substrate::taper_section), 47);
  EXPECT_EQ(vtable_slot(&Substrate::dispersive_eps_eff), 48);
  EXPECT_EQ(vtable_slot(&Substrate::static_line), 49);
  EXPECT_EQ(vtable_slot(&Substrate::static_z0), 50);
  EXPECT_EQ(vtable_slot(&Substrate::static_eps_eff), 51);
  EXPECT_EQ(vtable_slot(&Substrate::covered_line), 52);
  EXPECT_EQ(vtable_slot(&Substrate::ur), 53);
}
#endif

// Deleting through a base pointer is defined only because the base destructor is virtual. The test
// asserts nothing about the deletion itself; it has to run through without a crash.
TEST(MediaSubstrate, DeletedThroughTheBase) {
  Substrate* s = new RWGSubstrate({1.0, 1.0, 0.0}, std::vector<double>(10, 0.0));
  EXPECT_EQ(s->type(), 8);
  delete s;
}

// Conductor loss.

TEST(MediaConductor, NoConductorValuesGiveNoLoss) {
  RWGSubstrate s = medium(std::vector<double>(10, 0.0));
  s.prepare_conductor();
  EXPECT_EQ(s.conductor_prepared, 1);
  EXPECT_EQ(s.surface_resistance, 0.0);
  EXPECT_EQ(s.skin_depth, 0.0);
  // The count is 1 even though no layer has a resistivity, so it cannot be used to tell whether
  // the medium has a lossy wall. The zero surface resistance tells that.
  EXPECT_EQ(s.layer_count, 1.0);
  EXPECT_EQ(s.conductor_thickness, 0.0);
  EXPECT_EQ(s.t1, 0.0);
  // Zero frequency is included because it must not lead to a division by zero, and the field must
  // still report the frequency exactly as it was passed.
  for (double f : {0.0, 1.0, 1e6, 1e10}) {
    s.update_conductor_loss(f);
    EXPECT_EQ(s.surface_resistance, 0.0) << f;
    EXPECT_EQ(s.frequency, f);
  }
}

TEST(MediaConductor, UpdateOnAnUnpreparedMediumGivesNoLoss) {
  RWGSubstrate s = medium(common(copper, 1e-5));
  // prepare_conductor is left out on purpose. Without it the layer count is 0, and the update
  // finds no metal although met1 and t1 are set.
  s.update_conductor_loss(1e9);
  EXPECT_EQ(s.surface_resistance, 0.0);
  EXPECT_EQ(s.layer_count, 0.0);
}

TEST(MediaConductor, DefaultThicknessLayer) {
  RWGSubstrate s = medium(common(copper, 0.0));
  s.prepare_conductor();
  // At direct current a thin layer conducts as rho / t.
  EXPECT_NEAR(s.surface_resistance, copper / 1.7e-5, 1e-6 * copper / 1.7e-5);
  // Before any update the skin depth equals the whole thickness, because current at such low
  // frequency fills the layer.
  EXPECT_NEAR(s.skin_depth, 1.7e-5, 1e-18);
  // A resistivity with zero thickness is computed as 17 um of metal, but that default is not
  // written back: the given thickness, the layer table and the total all still read zero.
  EXPECT_EQ(s.t1, 0.0);
  EXPECT_EQ(s.layer_thickness[0], 0.0);
  EXPECT_EQ(s.conductor_thickness, 0.0);
  EXPECT_EQ(s.layer_count, 1.0);

  // At 10 GHz the default layer is about 26 skin depths thick, x = 34 um / 0.66 um = 51.5, so F is
  // 1 and the plain rho/delta is expected.
  s.update_conductor_loss(1e10);
  const double d = skin_depth(copper, 1e10);
  EXPECT_NEAR(d, 6.6006e-7, 1e-10);
  EXPECT_NEAR(s.skin_depth, d, 1e-12 * d);
  EXPECT_NEAR(s.surface_resistance, copper / d, 1e-12 * copper / d);
  EXPECT_NEAR(s.surface_resistance, 0.0260582, 1e-7);
  EXPECT_EQ(s.frequency, 1e10);
}

TEST(MediaConductor, ThinLayerUsesTheThicknessFactor) {
  RWGSubstrate s = medium(common(copper, 1e-6));
  s.prepare_conductor();
  s.update_conductor_loss(1e10);
  // Confirms that the chosen thickness lies where F matters. At x = 3.03 F is about 0.918, which
  // takes the thick-metal value 0.02606 down to 0.02392, so leaving out the factor would fail the
  // test.
  EXPECT_NEAR(2e-6 / skin_depth(copper, 1e10), 3.03, 0.01);
  const double expected = layer_resistance(copper, 1e-6, 1e10);
  EXPECT_NEAR(s.surface_resistance, expected, 1e-10 * expected);
  EXPECT_NEAR(s.surface_resistance, 0.023924, 1e-6);
}

TEST(MediaConductor, RoughnessOfOneSkinDepth) {
  const double d = skin_depth(copper, 1e10);
  // One millimetre of copper is over a thousand skin depths, so F is 1 for both media and their
  // ratio contains the roughness correction alone.
  RWGSubstrate smooth = medium(common(copper, 1e-3));
  RWGSubstrate rough = medium(common(copper, 1e-3, 0, 0, 0, 0, d));
  smooth.prepare_conductor();
  rough.prepare_conductor();
  smooth.update_conductor_loss(1e10);
  rough.update_conductor_loss(1e10);
  const double factor = 1.0 + 2.0 / pi * std::atan(std::sqrt(2.0));
  EXPECT_NEAR(factor, 1.608173, 1e-6);
  EXPECT_NEAR(rough.surface_resistance / smooth.surface_resistance, factor, 1e-7);
  // Both calls must answer exactly 1, meaning no correction, and not merely something close to it.
  EXPECT_EQ(rough.roughness_factor(0.0, d), 1.0);
  EXPECT_EQ(rough.roughness_factor(1e-6, 1e-12), 1.0);
}

// F against its half-angle form: the thin-layer limit 2/x is kept down to
// the smallest thicknesses, and only F(0), which is infinite, takes the
// constant.
TEST(MediaConductor, ThicknessFactor) {
  RWGSubstrate s = medium(std::vector<double>(10, 0.0));
  EXPECT_EQ(s.thickness_factor(0.0), 1e6);
  // At this argument the distance of F from 1 is of the order of exp(-41.6), about 1e-18, far
  // below the spacing of doubles near 1, so the exact 1.0 is the correctly rounded answer.
  EXPECT_EQ(s.thickness_factor(41.56166115), 1.0);
  // The smallest arguments rule out evaluating F directly: at x = 1e-20 cosh(x) and cos(x) both
  // round to 1 and their difference is zero. Even at 1e-300 the limit 2/x is 2e300, which still
  // fits a double.
  for (double x : {1e-300, 1e-20, 1e-12, 1e-9, 4e-7, 4e-6, 4e-5, 1e-3, 0.03, 0.2, 0.7, 0.99,
                   1.0, 1.3, 3.03, 7.5, 20.0, 37.9}) {
    const double want = static_cast<double>(wall_loss::thickness_factor(x));
    EXPECT_NEAR(s.thickness_factor(x), want, 4e-16 * want) << x;
  }
  // An odd function.
  const double at = 1e-5;
  const double odd = -static_cast<double>(wall_loss::thickness_factor(at));
  // The expected value is negative here, so the tolerance takes a minus sign to come out positive.
  EXPECT_NEAR(s.thickness_factor(-at), odd, -4e-16 * odd);

  // A wall far thinner than its skin depth conducts as rho / t.
  for (double t : {1e-9, 1e-12, 1e-15}) {
    RWGSubstrate thin = medium(common(copper, t));
    thin.prepare_conductor();
    thin.update_conductor_loss(1e10);
    const double want =
        static_cast<double>(wall_loss::conductor_model({{copper, t}}, 0.0L, 1e10L).rs);
    // The tight limit is against the full model. The looser one on the next check leaves room for
    // rho/t being only the thin-layer limit; for 1 nm it gives 17.2 ohms.
    EXPECT_NEAR(thin.surface_resistance, want, 1e-14 * want) << t;
    EXPECT_NEAR(thin.surface_resistance, copper / t, 1e-6 * copper / t) << t;
  }
}

// Adjacent layers of one resistivity, in any position and with layers out
// of use around them, are one layer of their summed thickness: the same
// surface resistance and skin depth, also through the roughness, as that
// layer given alone and as the model gives it.
TEST(MediaConductor, EqualLayersActAsOneAndRepeatExactly) {
  const double gold = 2.44e-8;
  const double nickel = 6.99e-8;
  struct stack_case {
    const char* name;
    std::vector<double> given;                // met1, t1, met2, t2, met3, t3
    std::vector<wall_loss::layer> one_layer;  // the same stack with the pair joined
  };
  const double um = 1e-6;
  // Joined thicknesses are written as sums, not as totals such as 0.9 * um, because the exact
  // comparisons below need the same rounding that adding the separate layers produces. A layer out
  // of use has a thickness but a resistivity of 0 or -1.
  const std::vector<stack_case> cases = {
      {"pair", {copper, 0.5 * um, copper, 0.5 * um, 0, 0}, {{copper, 0.5 * um + 0.5 * um}}},
      {"triple", {copper, 0.1 * um, copper, 0.2 * um, copper, 0.1 * um},
       {{copper, 0.1 * um + 0.2 * um + 0.1 * um}}},
      {"pair on top", {nickel, 0.3 * um, nickel, 0.3 * um, copper, 0.5 * um},
       {{nickel, 0.3 * um + 0.3 * um}, {copper, 0.5 * um}}},
      {"pair below", {1e-7, 5 * um, 2e-8, 0.1 * um, 2e-8, 0.1 * um},
       {{1e-7, 5 * um}, {2e-8, 0.1 * um + 0.1 * um}}},
      {"pair behind a layer out of use", {0, 1 * um, gold, 0.3 * um, gold, 0.6 * um},
       {{gold, 0.3 * um + 0.6 * um}}},
      {"pair around a layer out of use", {gold, 0.3 * um, -1, 1 * um, gold, 0.6 * um},
       {{gold, 0.3 * um + 0.6 * um}}},
      {"pair before a layer out of use", {nickel, 0.3 * um, nickel, 0.6 * um, 0, 1 * um},
       {{nickel, 0.3 * um + 0.6 * um}}},
  };
  // The range runs from 1 Hz, where the skin depth is far larger than any of these stacks, to 40
  // GHz, where it is about 0.33 um in copper and comparable to single layers.
  const std::vector<double> freqs = {1.0, 1e6, 1e8, 1e9, 1e10, 4e10};
  for (const stack_case& c : cases) {
    for (double rgh : {0.0, 0.3e-6, 2e-6}) {
      SCOPED_TRACE(std::string(c.name) + ", roughness " + std::to_string(rgh * 1e6) + " um");
      const std::vector<double>& g = c.given;
      RWGSubstrate given = medium(common(g[0], g[1], g[2], g[3], g[4], g[5], rgh));
      // Starting from zeros leaves the slots after the joined layers empty. Layer i fills
      // positions 2i and 2i + 1, and roughness goes to position 6.
      std::vector<double> joined_values(10, 0.0);
      for (std::size_t i = 0; i < c.one_layer.size(); ++i) {
        joined_values[2 * i] = static_cast<double>(c.one_layer[i].rho);
        joined_values[2 * i + 1] = static_cast<double>(c.one_layer[i].t);
      }
      joined_values[6] = rgh;
      RWGSubstrate joined = medium(joined_values);
      given.prepare_conductor();
      joined.prepare_conductor();
      std::vector<double> first;
      for (double f : freqs) {
        given.update_conductor_loss(f);
        joined.update_conductor_loss(f);
        const wall_loss::conductor want = wall_loss::conductor_model(c.one_layer, rgh, f);
        // The model is matched within 1e-14 because it works in another precision, while the
        // joined medium must agree to the last bit. The second demand fails if equal neighbours
        // are weighted separately instead of being merged before the calculation.
        EXPECT_LE(relative_error(given.surface_resistance, want.rs), 1e-14) << f;
        EXPECT_LE(relative_error(given.skin_depth, want.depth), 1e-14) << f;
        EXPECT_EQ(given.surface_resistance, joined.surface_resistance) << f;
        EXPECT_EQ(given.skin_depth, joined.skin_depth) << f;
        first.push_back(given.surface_resistance);
      }
      // Preparing the same object again after its last update at 40 GHz must bring back the first
      // results bit for bit, so nothing left over from earlier frequencies may enter the new ones.
      given.prepare_conductor();
      for (std::size_t i = 0; i < freqs.size(); ++i) {
        given.update_conductor_loss(freqs[i]);
        EXPECT_EQ(given.surface_resistance, first[i]);
      }
    }
  }
  // The walls of 10 GHz WR-90 with a rough 0.2 um pair under 5 um.
  const wall_loss::conductor pair_under =
      wall_loss::conductor_model({{1e-7L, 5e-6L}, {2e-8L, 0.2e-6L}}, 2e-6L, 1e10L);
  // This pins the reference model itself to a fixed number, without involving the medium, so that
  // a change to the model cannot go unnoticed.
  EXPECT_NEAR(static_cast<double>(pair_under.rs), 0.114705, 1e-6);
}

TEST(MediaConductor, TwoAndThreeLayerForms) {
  const double nickel = 6.9e-8;
  const double gold = 2.44e-8;
  const double f = 1e10;
  RWGSubstrate two = medium(common(gold, 0.5e-6, copper, 1e-6));
  two.prepare_conductor();
  EXPECT_EQ(two.layer_count, 2.0);
  two.update_conductor_loss(f);
  // Thickness-weighted mean of the layers' resistances, corrected by F of
  // the summed normalised thicknesses.
  const double dg = skin_depth(gold, f);
  const double dc = skin_depth(copper, f);
  // With these numbers gold adds 1.27 and copper 3.03, so x is 4.30. The mean of 0.0310 and 0.0261
  // ohms, weighted 0.5 to 1, is 0.0277 before F is applied.
  const double x = 2 * 0.5e-6 / dg + 2 * 1e-6 / dc;
  const double mean = (gold / dg * 0.5e-6 + copper / dc * 1e-6) / 1.5e-6;
  const double expected = mean * (std::sinh(x) + std::sin(x)) / (std::cosh(x) - std::cos(x));
  EXPECT_NEAR(two.surface_resistance, expected, 1e-9 * expected);

  RWGSubstrate three = medium(common(gold, 0.5e-6, nickel, 1e-6, copper, 2e-6));
  three.prepare_conductor();
  EXPECT_EQ(three.layer_count, 3.0);
  // The total is the plain sum 0.5 + 1 + 2 um. For three layers only this, the count, and positive
  // results are checked here, not a closed formula.
  EXPECT_NEAR(three.conductor_thickness, 3.5e-6, 1e-18);
  three.update_conductor_loss(f);
  EXPECT_GT(three.surface_resistance, 0.0);
  EXPECT_GT(three.skin_depth, 0.0);
  // The check for a positive value already rejects a NaN, but infinity would pass it.
  EXPECT_TRUE(std::isfinite(three.surface_resistance));

  // A missing second thickness stops the gathering whatever the third holds.
  RWGSubstrate stopped = medium(common(gold, 1e-6, nickel, 0.0, copper, 2e-6));
  // The layer below the gap must have no influence, so the stopped stack is compared exactly with
  // its top layer given alone. Here nickel has a resistivity and no thickness; a layer with a
  // thickness and no resistivity is skipped instead, and gathering goes on past it.
  RWGSubstrate alone = medium(common(gold, 1e-6));
  stopped.prepare_conductor();
  alone.prepare_conductor();
  EXPECT_EQ(stopped.layer_count, 1.0);
  stopped.update_conductor_loss(f);
  alone.update_conductor_loss(f);
  EXPECT_EQ(stopped.surface_resistance, alone.surface_resistance);
}

TEST(MediaConductor, ZeroFrequencyIsEvaluatedAtOneHertz) {
  RWGSubstrate s = medium(common(copper, 1e-4));
  s.prepare_conductor();
  s.update_conductor_loss(1.0);
  const double at_one = s.surface_resistance;
  // Zero, negative and fractional frequencies below 1 Hz must all reproduce the 1 Hz result
  // exactly, yet the frequency field keeps the value passed in and not the one used for the
  // calculation.
  for (double f : {0.0, -5.0, 0.25}) {
    s.update_conductor_loss(f);
    EXPECT_EQ(s.surface_resistance, at_one) << f;
    EXPECT_EQ(s.frequency, f);
  }
  // refresh_conductor_loss takes no argument, so the frequency is set through the field
  // beforehand.
  s.frequency = 0.0;
  s.refresh_conductor_loss();
  EXPECT_EQ(s.surface_resistance, at_one);
}

// A layer given in the second slot behind an empty first one is the same
// conductor as that layer given first (its skin depth moves with it).
TEST(MediaConductor, LayerInTheSecondSlotKeepsItsOwnSkinDepth) {
  const double rgh = 0.4e-6;
  struct stack {
    double t;
    double rgh;
  };
  for (const stack& c : {stack{1e-5, 0.0}, stack{1e-6, 0.0}, stack{1e-5, rgh}, stack{0.3e-6, rgh}}) {
    RWGSubstrate second = medium(common(0.0, 0.0, copper, c.t, 0, 0, c.rgh));
    RWGSubstrate first = medium(common(copper, c.t, 0, 0, 0, 0, c.rgh));
    second.prepare_conductor();
    first.prepare_conductor();
    // This first comparison comes before any update, so it covers the values left by
    // prepare_conductor.
    EXPECT_NEAR(second.surface_resistance, first.surface_resistance,
                1e-12 * first.surface_resistance);
    for (double f : {1e3, 1e8, 1e9, 1e10, 1e11}) {
      second.update_conductor_loss(f);
      first.update_conductor_loss(f);
      // An absolute bound catches an error that both media share, which the relative comparison
      // would miss. The largest value expected here is well below it: smooth thick copper at 100
      // GHz gives about 0.08 ohms, and roughness at most doubles that.
      EXPECT_LT(second.surface_resistance, 1.0) << f;
      EXPECT_NEAR(second.surface_resistance, first.surface_resistance,
                  1e-12 * first.surface_resistance)
          << c.t << " " << f;
      EXPECT_NEAR(second.skin_depth, first.skin_depth, 1e-12 * first.skin_depth) << f;
    }
  }
  // Thick copper far above the skin depth: rho / delta.
  RWGSubstrate second = medium(common(0.0, 0.0, copper, 1e-3));
  second.prepare_conductor();
  second.update_conductor_loss(1e10);
  // Here x is about 3000, beyond the range of sinh in a double, so the expected value is written
  // as plain rho/delta and not taken from layer_resistance.
  const double d = skin_depth(copper, 1e10);
  EXPECT_NEAR(second.surface_resistance, copper / d, 1e-12 * copper / d);
}

// Layers given a thickness but no resistivity are not there: one layer among
// them is that layer alone, its thickness correction included.
TEST(MediaConductor, ALayerAmongLayersOutOfUseIsThatLayerAlone) {
  // Half a micrometre is chosen so that the thickness correction is large: at 10 GHz x is about
  // 1.5 and F about 1.36. Counting the thickness of an unused layer would push F towards 1 and
  // fail.
  const double t = 0.5e-6;
  struct stack_case {
    const char* name;
    std::vector<double> given;  // met1, t1, met2, t2, met3, t3
  };
  // The copper layer takes each position in turn, and both 0 and -1 are tried as the resistivity
  // that marks a layer as out of use.
  const std::vector<stack_case> cases = {
      {"first of three", {copper, t, 0, 2e-6, 0, 1e-6}},
      {"second of three", {0, 2e-6, copper, t, -1, 1e-6}},
      {"third of three", {0, 2e-6, 0, 1e-6, copper, t}},
      {"first of two", {copper, t, 0, 2e-6, 0, 0}},
      {"second of two", {0, 2e-6, copper, t, 0, 0}},
  };
  for (const stack_case& c : cases) {
    for (double rgh : {0.0, 0.4e-6}) {
      SCOPED_TRACE(std::string(c.name) + ", roughness " + std::to_string(rgh * 1e6) + " um");
      const std::vector<double>& g = c.given;
      RWGSubstrate given = medium(common(g[0], g[1], g[2], g[3], g[4], g[5], rgh));
      RWGSubstrate alone = medium(common(copper, t, 0, 0, 0, 0, rgh));
      given.prepare_conductor();
      alone.prepare_conductor();
      for (double f : {1.0, 1e6, 1e9, 1e10, 1e11}) {
        given.update_conductor_loss(f);
        alone.update_conductor_loss(f);
        const wall_loss::conductor want = wall_loss::conductor_model({{copper, t}}, rgh, f);
        EXPECT_LE(relative_error(given.surface_resistance, want.rs), 1e-14) << f;
        EXPECT_LE(relative_error(given.skin_depth, want.depth), 1e-14) << f;
        EXPECT_EQ(given.surface_resistance, alone.surface_resistance) << f;
      }
    }
  }
}

TEST(MediaConductor, TwoLayersBehindAnEmptyFirstSlotReadAsGivenFirst) {
  const double gold = 2.44e-8;
  // The empty first slot has a thickness of 1 um but no resistivity. It must neither count towards
  // the weights nor stop the two layers behind it from being gathered.
  RWGSubstrate shifted = medium(common(0.0, 1e-6, gold, 0.5e-6, copper, 1e-6));
  RWGSubstrate given = medium(common(gold, 0.5e-6, copper, 1e-6));
  shifted.prepare_conductor();
  given.prepare_conductor();
  for (double f : {1e8, 1e10}) {
    shifted.update_conductor_loss(f);
    given.update_conductor_loss(f);
    EXPECT_NEAR(shifted.surface_resistance, given.surface_resistance,
                1e-12 * given.surface_resistance);
    EXPECT_NEAR(shifted.skin_depth, given.skin_depth, 1e-12 * given.skin_depth);
  }
}

TEST(MediaConductor, PenetrationSplitAcrossLayers) {
  // Skin depth grows with the square root of resistivity, so the fourfold value in the middle
  // gives whole factors: a depth doubles on entering layer 2 and halves again on entering layer 3.
  RWGSubstrate s = medium(common(copper, 1e-6, 4 * copper, 2e-6, copper, 3e-6));
  s.prepare_conductor();
  // From the top: 1 um stays in layer 1, the remaining 2 um scale by
  // sqrt(4) to 4 um, of which layer 2 holds 2 um and layer 3 the rest / 2.
  double p[3] = {3e-6, 0.0, 0.0};
  // The array is changed in place. On entry its first element holds the whole penetration measured
  // in the top layer's metal, and on return each element holds the part lying in its own layer.
  s.split_penetration(p);
  EXPECT_NEAR(p[0], 1e-6, 1e-18);
  EXPECT_NEAR(p[1], 2e-6, 1e-18);
  EXPECT_NEAR(p[2], 1e-6, 1e-18);
  // A shallow penetration stays in layer 1.
  double q[3] = {0.5e-6, 0.0, 0.0};
  s.split_penetration(q);
  // Nothing reaches the second layer, so the value must come back untouched and is compared
  // exactly.
  EXPECT_EQ(q[0], 0.5e-6);
  EXPECT_EQ(q[1], 0.0);
  EXPECT_EQ(q[2], 0.0);
}

}  // namespace
