/*
 * Checks the entry points of the planar line media: a medium is built from its geometry values and
 * conductor layers, driven through its static and frequency entries, and its tables are compared
 * with closed forms, with an equivalent medium or with an expected refusal text. Data passes from
 * the conductor step to the static evaluation, which fills the reference table, and from there to
 * the evaluation at a frequency, which reads that table and writes the result table. That order
 * matters, so tests of the frequency entries normally run a static one first. Later tests cover
 * the synthesis and taper entries, which take their line values as arguments.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "media/planar/planar_media.h"
#include "support/planar_closed_forms.h"

namespace {

using namespace wavepath_test::planar;

// Resistivity in ohm metres. At 10 GHz it gives a skin depth of about 0.66 um and a surface
// resistance near 0.026 ohm, so a 5 um layer is more than seven skin depths thick.
const double copper = 1.72e-8;

// Builds the ten conductor values of a single layer: index 0 is its resistivity and index 1 its
// thickness. The tests below put a second layer's resistivity at index 2 with its thickness at 3,
// and the roughness at index 6.
std::vector<double> copper_layer(double t) {
  return {copper, t, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
}

TEST(PlanarEntries, DispatchWritesNothingWhereNothingIsEvaluated) {
  MSSubstrate ms({1e-3, 9.8, 0.0, 0.0, 0.0, 0.0, 0.0}, no_conductor());
  RWGSubstrate rwg({1.0, 1.0, 0.0}, no_conductor());
  // A fill of 7.0 makes every write visible, even a write of zero, which a zeroed table would
  // hide.
  ResultTable reference = tables(7.0), result = tables(7.0);
  // The first argument is the job and the second the request. The three microstrip calls use job
  // 1, then requests 2 and 0, none of which the medium evaluates.
  ms.evaluateLine(1, 1, 0, 0, 1e-3, reference, result);
  ms.evaluateLine(0, 2, 0, 0, 1e-3, reference, result);
  ms.evaluateLine(0, 0, 0, 0, 1e-3, reference, result);
  rwg.evaluateLine(0, 1, 0, 0, 1e-3, reference, result);
  EXPECT_EQ(reference, tables(7.0));
  EXPECT_EQ(result, tables(7.0));
  // The counterpart of the silent calls above: with job 0, a microstrip evaluates requests 1 and
  // 4. Fresh tables in each pass keep the first request from satisfying the check for the second.
  for (std::int32_t request : {1, 4}) {
    ResultTable ref = tables(), res = tables();
    ms.evaluateLine(0, request, 0, 0, 1e-3, ref, res);
    EXPECT_GT(ref[0][0], 0.0) << "request " << request;
  }
}

TEST(PlanarEntries, StaticThenFrequencyEvaluationOfAMicrostrip) {
  const double h = 0.635e-3, w = 0.635e-3, t = 5e-6;
  MSSubstrate s({h, 9.8, 1e-3, 0.0, 0.0, 0.0, 0.0}, copper_layer(t));
  // The third element is the request handed to the line evaluation. A microstrip needs 1 or 4
  // there; with 0 the entries would succeed and leave the tables as they were.
  const std::uint32_t request[3] = {0, 0, 1};
  // The inputs are the strip width, the slot width that only coplanar lines read, and the
  // resistance switch.
  const std::vector<double> inputs = {w, 0.0, 0.0};
  ResultTable reference = tables(), result = tables();
  EXPECT_TRUE(s.prepareAndEvaluateStatic(0, 0, request, inputs, reference, result));
  EXPECT_EQ(s.conductor_prepared, 1);
  EXPECT_EQ(s.conductor_thickness, t);
  // Copied out now so that the check after the frequency evaluation can show that the static
  // impedance in the reference table was not overwritten.
  const double z_static = reference[0][0];
  EXPECT_NEAR(z_static, 50.0, 2.0);

  EXPECT_TRUE(s.evaluateAtFrequency(1e10, 0, 0, request, inputs, reference, result));
  EXPECT_EQ(s.frequency, 1e10);
  // Copper at 10 GHz, t = 5 um: nearly the thick-conductor value rho/delta.
  const double delta = std::sqrt(copper / (pi * 1e10 * 4e-7 * pi));
  EXPECT_NEAR(s.surface_resistance, copper / delta, 0.01 * copper / delta);
  // The static evaluation leaves in reference[6][1] the conductor attenuation per ohm of surface
  // resistance, and the frequency evaluation only scales it. This is why a frequency evaluation
  // depends on the static one before it.
  EXPECT_DOUBLE_EQ(result[4][0], s.surface_resistance * reference[6][1]);
  // Dispersion raises the effective permittivity of a microstrip above its static value, so the
  // two tables must differ here.
  EXPECT_GT(result[2][0], reference[2][0]);
  EXPECT_EQ(reference[0][0], z_static);
  // With the switch at 0 the resistance per length is that of the strip alone, Rs / w: about 0.026
  // ohm over 0.635 mm, or 41 ohm per metre.
  EXPECT_DOUBLE_EQ(result[6][0], s.surface_resistance / w);
}

TEST(PlanarEntries, RestoringEntryPutsTheFrequencyBackAndSetsTheSwitch) {
  const double h = 2e-3, w = 1.5e-3;
  SLSubstrate s({h, 2.2, 1e-3}, copper_layer(5e-6));
  const std::uint32_t request[3] = {0, 0, 0};
  ResultTable reference = tables(), result = tables();
  s.prepareAndEvaluateStatic(0, 0, request, {w, 0.0, 0.0}, reference, result);
  // A value that differs from both evaluation frequencies below, so a frequency left behind by
  // either call would show.
  s.frequency = 3e9;
  EXPECT_TRUE(s.evaluateAtFrequencyRestoring(1e10, 0, 0, request, {w, 0.0, 1.0}, reference,
                                             result));
  EXPECT_EQ(s.frequency, 3e9);
  // The switch is the third input and is stored at result[6][6]. With it at 1, the resistance per
  // length at result[6][0] is 0 instead of Rs / w.
  EXPECT_EQ(result[6][6], 1.0);
  EXPECT_EQ(result[6][0], 0.0);
  // The surface resistance stays at the evaluated frequency.
  const double delta = std::sqrt(copper / (pi * 1e10 * 4e-7 * pi));
  EXPECT_NEAR(s.surface_resistance, copper / delta, 0.01 * copper / delta);
  // Jobs other than 0 change only the conductor state, and the frequency comes back.
  const ResultTable before = result;
  // The second argument is now job 2. The table must match its copy exactly, the stored switch
  // included, although the call ran at a new frequency.
  s.evaluateAtFrequencyRestoring(2e10, 2, 0, request, {w, 0.0, 1.0}, reference, result);
  EXPECT_EQ(result, before);
  EXPECT_EQ(s.frequency, 3e9);
}

TEST(PlanarEntries, RestoringEntryPutsTheFrequencyBackWhenTheEvaluationFails) {
  const double b = 2e-3;
  SLSubstrate s({b, 2.2, 1e-3}, copper_layer(5e-6));
  const std::uint32_t request[3] = {0, 0, 0};
  ResultTable reference = tables(), result = tables();
  // The static evaluation uses a valid width of 1.5 mm, so the refusal below can only come from
  // the frequency evaluation.
  s.prepareAndEvaluateStatic(0, 0, request, {1.5e-3, 0.0, 0.0}, reference, result);
  s.frequency = 3e9;
  // A strip narrower than it is thick.
  EXPECT_EQ(error_of([&] {
              // The strip is 1 um wide and 5 um thick, which breaks the T<w limit after the call
              // has been given its new frequency.
              s.evaluateAtFrequencyRestoring(1e10, 0, 0, request, {1e-6, 0.0, 0.0}, reference,
                                             result);
            }),
            "Conductor thickness exceeds model limit [T < 0.5H, T/B <= 0.9, T<w]");
  // The error leaves the entry as an exception, so the old frequency has to be put back on that
  // path too, not only on a normal return.
  EXPECT_EQ(s.frequency, 3e9);
}

TEST(PlanarEntries, CoplanarEntriesPassTheSlotWidthAndFillPerLengthValues) {
  const double h = 635e-6, sw = 100e-6, g = 60e-6;
  CPWSubstrate s({h, 9.8, 1e-3, 0.0, 0.0, 0.0, 0.0, 0.0}, copper_layer(3e-6));
  const std::uint32_t request[3] = {0, 0, 0};
  ResultTable reference = tables(), result = tables();
  s.prepareAndEvaluateStatic(0, 0, request, {sw, g, 0.0}, reference, result);
  // The slot width, the second input, is kept at reference[6][0].
  EXPECT_EQ(reference[6][0], g);
  const double z0 = reference[0][0], e = reference[2][0];
  // result[6][1] and result[6][3] are the inductance and capacitance per length. Their ratio must
  // give the impedance back as sqrt(L / C), and the next check recovers the effective permittivity
  // from L C c0^2.
  EXPECT_NEAR(std::sqrt(result[6][1] / result[6][3]), z0, 1e-9 * z0);
  EXPECT_NEAR(result[6][1] * result[6][3] * c0 * c0, e, 1e-9 * e);
  // The conductance entry is the loss tangent times the capacitance, with no factor of angular
  // frequency in it.
  EXPECT_DOUBLE_EQ(result[6][2], 1e-3 * result[6][3]);

  s.evaluateAtFrequency(1e10, 0, 0, request, {sw, g, 0.0}, reference, result);
  // result[4][0] is the conductor attenuation and result[5][0] the dielectric one. Both need a
  // frequency, and the copper layer and the loss tangent of 1e-3 make both positive.
  EXPECT_GT(result[4][0], 0.0);
  EXPECT_GT(result[5][0], 0.0);
  // The per-length values stay those of the static line.
  EXPECT_NEAR(std::sqrt(result[6][1] / result[6][3]), z0, 1e-9 * z0);

  // The backed medium takes seven geometry values where the coplanar one above takes eight. It
  // gets tables of its own so that figures left by the first line cannot satisfy its checks.
  GCPWSubstrate backed({h, 9.8, 1e-3, 0.0, 0.0, 0.0, 0.0}, copper_layer(3e-6));
  ResultTable bref = tables(), bres = tables();
  backed.prepareAndEvaluateStatic(0, 0, request, {sw, g, 0.0}, bref, bres);
  EXPECT_EQ(bref[6][0], g);
  EXPECT_NEAR(std::sqrt(bres[6][1] / bres[6][3]), bref[0][0], 1e-9 * bref[0][0]);
}

TEST(PlanarEntries, SpectralMediaReachTheSpectralEntries) {
  // One vector serves both media, as each takes eight geometry values.
  const std::vector<double> values = {635e-6, 9.8, 0.0, 1e-3, 0.0, 0.0, 0.0, 1e-3};
  SLOTSubstrate slot(values, no_conductor());
  SSSubstrate suspended(values, no_conductor());
  const std::uint32_t request[3] = {0, 0, 0};
  // A zero width returns from the single-line entry before anything is
  // written; the side walls are reset to their defaults first.
  for (Substrate* s : {static_cast<Substrate*>(&slot), static_cast<Substrate*>(&suspended)}) {
    ResultTable reference = tables(7.0), result = tables(7.0);
    // The static entry resets reference[6][0] and reference[6][1] to 0 before the zero width sends
    // it back, while the result table keeps its fill.
    s->evaluateStatic(0, 0, request, {0.0, 0.0, 0.0}, reference, result);
    EXPECT_EQ(reference[6][0], 0.0);
    EXPECT_EQ(reference[6][1], 0.0);
    EXPECT_EQ(result, tables(7.0));
    // Refilled because the static call has just zeroed the two wall values. The frequency entry
    // must not reset them, so 7.0 has to survive. The result table is not compared after this
    // call, since the restoring entry stores its switch there.
    reference = tables(7.0);
    s->evaluateAtFrequencyRestoring(1e9, 0, 0, request, {0.0, 0.0, 0.0}, reference, result);
    EXPECT_EQ(reference[6][0], 7.0);
  }
  // The coupled-line job reaches the solver for a slot line only.
  std::vector<double> params(49, 0.0);
  // Positions 1 and 3 hold two widths of 0.1 mm on either side of the gap at position 2. The zero
  // gap is deliberate: the error it raises proves that the call got as far as the solver.
  params[0] = 2.0;
  params[1] = 1e-4;
  params[3] = 1e-4;  // gap (position 2) left at 0
  ResultTable reference = tables(), result = tables();
  EXPECT_EQ(error_of([&] { slot.evaluateAtFrequency(1e9, 2, 0, request, params, reference, result); }),
            "Encountered an extraneous or zero gap between two given lines");
  // The same job through the static entry, which takes the job first because it has no frequency
  // argument.
  EXPECT_EQ(error_of([&] { slot.prepareAndEvaluateStatic(2, 0, request, params, reference, result); }),
            "Encountered an extraneous or zero gap between two given lines");
  // The same parameters raise nothing here, because for this medium job 2 does not lead to the
  // solver that would reject the gap.
  EXPECT_EQ(error_of([&] { suspended.evaluateAtFrequency(1e9, 2, 0, request, params, reference, result); }),
            "no error");
  // The frequency is stored even though the job evaluated no line.
  EXPECT_EQ(suspended.frequency, 1e9);
}

// NaN compares unequal to everything, itself included, so an exact comparison of two tables fails
// as soon as either holds one.
const double nan = std::numeric_limits<double>::quiet_NaN();
const double inf = std::numeric_limits<double>::infinity();

// Rejects both NaN and the infinities. An empty table counts as finite.
bool all_finite(const ResultTable& t) {
  for (const std::vector<double>& v : t)
    for (double x : v)
      if (!std::isfinite(x)) return false;
  return true;
}

// Runs one entry (0 prepare and static, 1 static, 2 at f, 3 at f restoring)
// and answers its refusal.
std::string entry_error(Substrate& s, int entry, double f, const std::vector<double>& inputs,
                        ResultTable& reference, ResultTable& result) {
  // Request 1 is one a microstrip evaluates, so one helper can drive every maker below.
  const std::uint32_t request[3] = {0, 0, 1};
  // An exception comes back as its message and a normal return as "no error". An entry number
  // outside 0 to 3 would call nothing and so read as success.
  return error_of([&] {
    if (entry == 0) s.prepareAndEvaluateStatic(0, 0, request, inputs, reference, result);
    if (entry == 1) s.evaluateStatic(0, 0, request, inputs, reference, result);
    if (entry == 2) s.evaluateAtFrequency(f, 0, 0, request, inputs, reference, result);
    if (entry == 3) s.evaluateAtFrequencyRestoring(f, 0, 0, request, inputs, reference, result);
  });
}

using Maker = std::function<std::unique_ptr<Substrate>()>;

// The makers capture their arguments by value, so a case table can hold them after the arguments
// are gone. Each call builds a new medium, which keeps state from leaking between entries. The
// parameter order is the order of the geometry vector.
Maker microstrip(double h, double er, double tand, double hu, double ms, double m, double tanm,
                 std::vector<double> common = copper_layer(5e-6)) {
  return [=] {
    return std::make_unique<MSSubstrate>(std::vector<double>{h, er, tand, hu, ms, m, tanm}, common);
  };
}
// Only the first five of the eight geometry values can be varied here; the last three stay 0.
Maker coplanar(double h, double er, double tand, double hu, double hl,
               std::vector<double> common = copper_layer(3e-6)) {
  return [=] {
    return std::make_unique<CPWSubstrate>(std::vector<double>{h, er, tand, hu, hl, 0.0, 0.0, 0.0},
                                          common);
  };
}
Maker backed(double h, double er, double tand, double hu,
             std::vector<double> common = copper_layer(3e-6)) {
  return [=] {
    return std::make_unique<GCPWSubstrate>(std::vector<double>{h, er, tand, hu, 0.0, 0.0, 0.0},
                                           common);
  };
}
// The conductor is fixed at 5 um of copper, as the cases that use this maker vary only the
// geometry, the inputs or the frequency.
Maker stripline(double b, double er, double tand) {
  return [=] {
    return std::make_unique<SLSubstrate>(std::vector<double>{b, er, tand}, copper_layer(5e-6));
  };
}
// The fourth value, bl, is the strip location, which the centred stripline does not take.
Maker offset(double b, double er, double tand, double bl) {
  return [=] {
    return std::make_unique<OSLSubstrate>(std::vector<double>{b, er, tand, bl}, copper_layer(5e-6));
  };
}

// Values the line forms read and cannot use are refused by the entries
// that read them, with a text naming them; the other entries take them. Entry 0
// gathers the conductor layers, 2 and 3 evaluate the gathered layers at a
// frequency, and 1 reads only the conductor state.
TEST(PlanarEntries, EntriesRefuseValuesTheFormsCannotUse) {
  const double h = 0.635e-3, w = 0.6e-3, sw = 100e-6, g = 60e-6, b = 2e-3;
  const std::string finite = " must be a finite value";
  const std::string non_negative = " must be a finite value greater or equal to 0";
  const std::string er_text = "Dielectric constant must be greater or equal to 1";
  // Bit i stands for entry i. 0xF is all four entries, 0xC is 1100 in binary and so entries 2 and
  // 3, and 0xD is 1101, which leaves out entry 1, the static evaluation that gathers no layers.
  const unsigned every = 0xF, at_frequency = 0xC, conductor = 0xD;
  struct Case {
    const char* name;
    Maker make;
    std::vector<double> inputs;
    double f;
    unsigned entries;  // bit i: entry i refuses
    std::string text;
  };
  const std::vector<double> strip = {w, 0.0, 0.0};
  const std::vector<double> slots = {sw, g, 0.0};
  // Each case spoils one value of an otherwise usable line, so the text must name that value. A
  // range error has its own wording: a permittivity of 0 is finite, so it gets the "greater or
  // equal to 1" text and not the finite one.
  const Case cases[] = {
      {"negative frequency", microstrip(h, 9.8, 1e-3, 0, 0, 0, 0), strip, -1e9, at_frequency,
       "frequency f" + non_negative},
      {"frequency NaN", stripline(b, 2.2, 1e-3), {1e-3, 0, 0}, nan, at_frequency,
       "frequency f" + non_negative},
      {"negative cover", microstrip(h, 9.8, 1e-3, -1e-3, 0, 0, 0), strip, 1e10, every,
       "cover height hu" + non_negative},
      {"saturation NaN", microstrip(h, 9.8, 0, 0, nan, 0, 0), strip, 1e10, every,
       "saturation magnetization ms" + finite},
      {"magnetic tand infinite", microstrip(h, 9.8, 0, 0, 1000, 0, inf), strip, 1e10, every,
       "magnetic loss tangent tanm" + finite},
      {"height NaN", microstrip(nan, 9.8, 0, 0, 0, 0, 0), strip, 1e10, every,
       "substrate height h" + finite},
      {"zero height, coplanar", coplanar(0.0, 9.8, 0, 0, 0), slots, 1e10, every,
       "Input data: substrate height h < 0.0, or h = 0.0"},
      {"er NaN", microstrip(h, nan, 0, 0, 0, 0, 0), strip, 1e10, every,
       "dielectric constant er" + finite},
      {"er 0, coplanar", coplanar(h, 0.0, 1e-3, 0, 0), slots, 1e10, every, er_text},
      {"er -5, backed coplanar", backed(h, -5.0, 1e-3, 0), slots, 1e10, every, er_text},
      {"tand NaN, stripline", stripline(b, 2.2, nan), {1e-3, 0, 0}, 1e10, every,
       "loss tangent tand" + finite},
      {"lower height NaN", coplanar(h, 9.8, 0, 0, nan), slots, 1e10, every,
       "lower height hl" + finite},
      {"slot NaN", backed(h, 9.8, 0, 0), {sw, nan, 0.0}, 1e10, every, "slot width g" + finite},
      {"strip NaN", coplanar(h, 9.8, 0, 0, 0), {nan, g, 0.0}, 1e10, every,
       "strip width W" + finite},
      {"width infinite", stripline(b, 2.2, 1e-3), {inf, 0, 0}, 1e10, every,
       "strip width W" + finite},
      {"zero spacing", stripline(0.0, 2.2, 1e-3), {1e-3, 0, 0}, 1e10, every,
       "ground-plane spacing b must be a finite value greater than 0"},
      {"negative location", offset(b, 2.2, 0, -0.5e-3), {1e-3, 0, 0}, 1e10, every,
       "strip location bl" + non_negative},
      {"resistivity NaN", coplanar(h, 9.8, 0, 0, 0, {1.72e-8, 3e-6, nan, 1e-6, 0, 0, 0, 0, 0, 0}),
       slots, 1e10, conductor, "resistivity met2" + finite},
      {"roughness infinite", microstrip(h, 9.8, 0, 0, 0, 0, 0, {1.72e-8, 5e-6, 0, 0, 0, 0, inf, 0, 0, 0}),
       strip, 1e10, conductor, "roughness rgh" + finite},
      // A thickness that is not finite ends the gathering: no layer is left
      // for the frequency evaluations to read.
      {"thickness NaN", backed(h, 9.8, 0, 0, {1.72e-8, nan, 0, 0, 0, 0, 0, 0, 0, 0}), slots, 1e10,
       0x1, "thickness t1" + finite},
      {"thick strip closes the backed slots", backed(h, 9.8, 0, 0, copper_layer(1.0)), slots, 1e10,
       every, "Conductor thickness exceeds model limit: the strip widened by its thickness "
              "closes the slots"},
  };
  for (const Case& c : cases) {
    for (int entry = 0; entry < 4; ++entry) {
      // A new medium and new tables for each entry, so a refusal cannot depend on what an earlier
      // entry left behind.
      std::unique_ptr<Substrate> s = c.make();
      ResultTable reference = tables(), result = tables();
      // The conductor is prepared, and a frequency evaluation follows a
      // static one.
      if (entry != 0) s->prepare_conductor();
      // Fills the reference table that the frequency entries read. The answer is dropped on
      // purpose, because in many cases this static call refuses the same bad value.
      if (entry >= 2) (void)entry_error(*s, 1, c.f, c.inputs, reference, result);
      // For the mask 0xD, entry 1 gives 0xD >> 1 = 6, whose lowest bit is 0, so it must accept;
      // entry 2 gives 3, whose lowest bit is 1, so it must refuse.
      const bool refused = (c.entries >> entry) & 1u;
      EXPECT_EQ(entry_error(*s, entry, c.f, c.inputs, reference, result),
                refused ? c.text : "no error")
          << c.name << ", entry " << entry;
      // Holds for accepted and refused calls alike: a refusal must not leave a NaN or an infinity
      // in either table.
      EXPECT_TRUE(all_finite(reference) && all_finite(result)) << c.name << ", entry " << entry;
    }
  }
}

// Finite values keep the meaning the forms give them, in every medium: a
// resistivity not above 0 is a layer without loss, a thickness not above 0
// ends the stack, a roughness enters squared, a cover or lower height not
// above 1e-10 is the coplanar line's default shield. Each medium evaluates
// through the four entries in turn exactly as the medium it stands for.
TEST(PlanarEntries, EntriesTakeEveryValueTheFormsGiveAMeaning) {
  const double h = 0.635e-3, w = 0.6e-3, sw = 100e-6, g = 60e-6;
  // One conductor layer whose resistivity, thickness and roughness can be set; the other seven
  // values are 0.
  auto layer = [](double met1, double t1, double rgh) {
    return std::vector<double>{met1, t1, 0, 0, 0, 0, rgh, 0, 0, 0};
  };
  const std::vector<double> strip = {w, 0.0, 0.0};
  const std::vector<double> slots = {sw, g, 0.0};
  // A pair of media that must behave identically: make carries the unusual value and same carries
  // the plain one it stands for.
  struct Case {
    const char* name;
    Maker make, same;
    std::vector<double> inputs;
  };
  auto offset_line = [](std::vector<double> common) -> Maker {
    return [=] {
      return std::make_unique<OSLSubstrate>(std::vector<double>{2e-3, 2.2, 1e-3, 0.8e-3}, common);
    };
  };
  auto strip_line = [](std::vector<double> common) -> Maker {
    return [=] {
      return std::make_unique<SLSubstrate>(std::vector<double>{2e-3, 2.2, 1e-3}, common);
    };
  };
  // For example, a thickness of -1e-6 is paired with no conductor at all, while a roughness of
  // -1e-6 is paired with +1e-6, since only its square counts.
  const Case cases[] = {
      {"microstrip, resistivity -1e-8", microstrip(h, 9.8, 1e-3, 0, 0, 0, 0, layer(-1e-8, 5e-6, 0)),
       microstrip(h, 9.8, 1e-3, 0, 0, 0, 0, layer(0.0, 5e-6, 0)), strip},
      {"microstrip, thickness -1e-6", microstrip(h, 9.8, 1e-3, 0, 0, 0, 0, layer(copper, -1e-6, 0)),
       microstrip(h, 9.8, 1e-3, 0, 0, 0, 0, no_conductor()), strip},
      {"microstrip, roughness -1e-6", microstrip(h, 9.8, 1e-3, 0, 0, 0, 0, layer(copper, 5e-6, -1e-6)),
       microstrip(h, 9.8, 1e-3, 0, 0, 0, 0, layer(copper, 5e-6, 1e-6)), strip},
      {"stripline, layer 2 of resistivity -1 and thickness 0",
       strip_line({copper, 5e-6, -1.0, 0, 0, 0, 0, 0, 0, 0}), strip_line(copper_layer(5e-6)),
       {1e-3, 0, 0}},
      {"offset stripline, roughness -1e-6", offset_line(layer(copper, 5e-6, -1e-6)),
       offset_line(layer(copper, 5e-6, 1e-6)), {0.5e-3, 0, 0}},
      {"coplanar, resistivity -1e-8", coplanar(h, 9.8, 1e-3, 0, 0, layer(-1e-8, 3e-6, 0)),
       coplanar(h, 9.8, 1e-3, 0, 0, layer(0.0, 3e-6, 0)), slots},
      {"coplanar, cover and lower height -1e-3", coplanar(h, 9.8, 1e-3, -1e-3, -1e-3),
       coplanar(h, 9.8, 1e-3, 0, 0), slots},
      {"backed coplanar, thickness -3e-6", backed(h, 9.8, 1e-3, 0, layer(copper, -3e-6, 0)),
       backed(h, 9.8, 1e-3, 0, no_conductor()), slots},
      {"backed coplanar, cover -1e-3", backed(h, 9.8, 1e-3, -1e-3), backed(h, 9.8, 1e-3, 0), slots},
  };
  for (const Case& c : cases) {
    // Unlike the refusal test, one medium and one set of tables go through all four entries, so
    // the conductor state and the static figures carry over as they would for a caller.
    std::unique_ptr<Substrate> s = c.make(), same = c.same();
    ResultTable reference = tables(), result = tables();
    ResultTable same_reference = tables(), same_result = tables();
    for (int entry = 0; entry < 4; ++entry) {
      // The restoring entry with the switch at 1.
      std::vector<double> inputs = c.inputs;
      // Only the restoring entry gets the switch at 1. The change is made on a copy, as the case
      // itself is const and serves the other entries with the switch at 0.
      if (entry == 3) inputs[2] = 1.0;
      EXPECT_EQ(entry_error(*s, entry, 1e10, inputs, reference, result), "no error")
          << c.name << ", entry " << entry;
      EXPECT_EQ(entry_error(*same, entry, 1e10, inputs, same_reference, same_result), "no error")
          << c.name << ", entry " << entry;
      // The comparison is exact, with no tolerance, because both media are meant to reach the same
      // numbers and not merely close ones.
      EXPECT_EQ(reference, same_reference) << c.name << ", entry " << entry;
      EXPECT_EQ(result, same_result) << c.name << ", entry " << entry;
      EXPECT_EQ(s->surface_resistance, same->surface_resistance) << c.name << ", entry " << entry;
      // Guards against an empty success: two tables that were never written would also be equal.
      EXPECT_GT(result[0][0], 0.0) << c.name;
    }
  }
}

// A negative loss tangent is taken as given, not clamped: a stripline's
// dielectric attenuation is the textbook k tan(delta) / 2 of that value
// and its conductance per length changes sign, while the microstrip's
// dielectric loss, formed for a positive loss tangent only, is 0.
TEST(PlanarEntries, NegativeLossTangentsAreTakenAsGiven) {
  // For the stripline, k is 2 pi f sqrt(2.2) / c0, about 311 per metre, so k tan(delta) / 2 comes
  // to about -0.155 per metre.
  const double f = 1e10, tand = -1e-3;
  const double b = 2e-3, er_sl = 2.2, h = 0.635e-3;
  const std::uint32_t request[3] = {0, 0, 1};
  for (bool micro : {false, true}) {
    SCOPED_TRACE(micro ? "microstrip" : "stripline");
    // Both media are built without a conductor, so the only attenuation left is the dielectric
    // one.
    auto make = [&](double loss_tangent) -> std::unique_ptr<Substrate> {
      if (micro)
        return std::make_unique<MSSubstrate>(
            std::vector<double>{h, 9.8, loss_tangent, 0.0, 0.0, 0.0, 0.0}, no_conductor());
      return std::make_unique<SLSubstrate>(std::vector<double>{b, er_sl, loss_tangent},
                                           no_conductor());
    };
    // gain gets the negative loss tangent and loss the positive one of the same size; the rest of
    // the line is identical.
    std::unique_ptr<Substrate> gain = make(tand), loss = make(-tand);
    const std::vector<double> inputs = {0.6e-3, 0.0, 0.0};
    ResultTable gref = tables(), gres = tables(), lref = tables(), lres = tables();
    // An assertion and not an expectation: if the negative value were refused, the comparisons
    // below would read tables that were never filled.
    ASSERT_EQ(error_of([&] {
                gain->prepareAndEvaluateStatic(0, 0, request, inputs, gref, gres);
                gain->evaluateAtFrequency(f, 0, 0, request, inputs, gref, gres);
              }),
              "no error");
    loss->prepareAndEvaluateStatic(0, 0, request, inputs, lref, lres);
    loss->evaluateAtFrequency(f, 0, 0, request, inputs, lref, lres);
    // The conductance is proportional to the loss tangent, so flipping the sign flips the figure
    // exactly. The impedance does not depend on it and must be identical.
    EXPECT_EQ(gres[6][2], -lres[6][2]);
    EXPECT_LT(gres[6][2], 0.0);
    EXPECT_EQ(gres[0][0], lres[0][0]);
    if (micro) {
      EXPECT_EQ(gres[5][0], 0.0);
      EXPECT_GT(lres[5][0], 0.0);
    } else {
      const double textbook = filled_dielectric_loss(f, er_sl, er_sl, tand);
      EXPECT_NEAR(gres[5][0], textbook, 1e-4 * std::fabs(textbook));
      // result[3][0] is the total attenuation. Without a conductor it equals the dielectric part.
      EXPECT_EQ(gres[3][0], gres[5][0]);
    }
  }
}

// A request that the medium does not evaluate reads nothing of the line:
// a microstrip evaluates requests 1 and 4 only. Only the conductor step
// runs, which reads the frequency (evaluated from 1 Hz up, stored as
// given) and the conductor values, and the restoring entry stores its
// switch.
TEST(PlanarEntries, RequestsTheMediumDoesNotEvaluateRefuseNothingTheyDoNotRead) {
  struct Case {
    const char* name;
    Maker make;
    std::vector<double> inputs;
    double f;
  };
  const double h = 0.635e-3;
  // The values here would be refused or would change the figures if the line were evaluated, which
  // is what makes an untouched table meaningful.
  const Case cases[] = {
      {"zero height", microstrip(0.0, 9.8, 1e-3, 0, 0, 0, 0), {0.6e-3, 0, 0}, 1e10},
      {"negative loss tangent", microstrip(h, 9.8, -1e-3, 0, 0, 0, 0), {0.6e-3, 0, 0}, 1e10},
      {"line values not finite", microstrip(nan, nan, inf, nan, nan, inf, nan), {nan, nan, 0}, 1e10},
      {"frequency below the conductor floor", microstrip(h, 9.8, 1e-3, 0, 0, 0, 0), {0.6e-3, 0, 0},
       -1e9},
  };
  for (const Case& c : cases) {
    // The requests up to 4 that a microstrip does not evaluate.
    for (std::uint32_t req : {0u, 2u, 3u}) {
      for (int entry = 0; entry < 4; ++entry) {
        std::unique_ptr<Substrate> s = c.make();
        ResultTable reference = tables(7.0), result = tables(7.0);
        const std::uint32_t request[3] = {0, 0, req};
        std::string error = error_of([&] {
          if (entry == 0) s->prepareAndEvaluateStatic(0, 0, request, c.inputs, reference, result);
          if (entry == 1) s->evaluateStatic(0, 0, request, c.inputs, reference, result);
          if (entry == 2) s->evaluateAtFrequency(c.f, 0, 0, request, c.inputs, reference, result);
          if (entry == 3)
            s->evaluateAtFrequencyRestoring(c.f, 0, 0, request, c.inputs, reference, result);
        });
        EXPECT_EQ(error, "no error") << c.name << ", request " << req << ", entry " << entry;
        // The expected table is the untouched fill, except that the restoring entry puts its
        // switch at [6][6]. The switch is 0 in these cases, so the write shows against 7.0.
        ResultTable written = tables(7.0);
        if (entry == 3) written[6][6] = c.inputs[2];
        EXPECT_EQ(reference, tables(7.0)) << c.name << ", request " << req << ", entry " << entry;
        EXPECT_EQ(result, written) << c.name << ", request " << req << ", entry " << entry;
        // Only entry 2 leaves its frequency behind, even the negative one. Entry 3 puts the old
        // one back, and entries 0 and 1 take none.
        if (entry == 2) {
          EXPECT_EQ(s->frequency, c.f);
        }
      }
    }
  }
  // The conductor step reads the frequency and the gathered layers.
  std::unique_ptr<Substrate> s = microstrip(0.0, 9.8, 1e-3, 0, 0, 0, 0)();
  // Request 0 keeps the line from being read, so neither the zero height nor the one-element input
  // vector can raise an error first. What is refused below comes from the conductor step alone.
  const std::uint32_t request[3] = {0, 0, 0};
  ResultTable reference = tables(), result = tables();
  EXPECT_EQ(error_of([&] { s->evaluateAtFrequency(nan, 0, 0, request, {0.6e-3}, reference, result); }),
            "frequency f must be a finite value");
  std::unique_ptr<Substrate> rough =
      microstrip(0.0, 9.8, 1e-3, 0, 0, 0, 0, {copper, 5e-6, 0, 0, 0, 0, nan, 0, 0, 0})();
  EXPECT_EQ(error_of([&] { rough->prepareAndEvaluateStatic(0, 0, request, {0.6e-3}, reference, result); }),
            "roughness rgh must be a finite value");
}

// A line evaluation reads the strip width, the slot width of a coplanar
// line and, in the restoring entry, the resistance switch from the input
// vector: one too short for them is refused before anything changes.
TEST(PlanarEntries, EntriesRefuseAnInputVectorShorterThanTheyRead) {
  const double h = 0.635e-3;
  const std::vector<double> slot_values = {h, 9.8, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
  // The last two media show that the length check does not hang on an evaluation: evaluateLine
  // writes nothing for RWGSubstrate with this job and request, yet a short vector is still
  // refused.
  const Maker media[] = {
      microstrip(h, 9.8, 0, 0, 0, 0, 0), coplanar(h, 9.8, 0, 0, 0), backed(h, 9.8, 0, 0),
      [&] { return std::make_unique<SLOTSubstrate>(slot_values, copper_layer(5e-6)); },
      [] { return std::make_unique<RWGSubstrate>(std::vector<double>{1.0, 1.0, 0.0}, no_conductor()); }};
  for (const Maker& make : media) {
    for (int entry = 0; entry < 4; ++entry) {
      std::unique_ptr<Substrate> s = make();
      const bool coplanar_line = s->type() == 6 || s->type() == 7;
      // The restoring entry needs three values for any medium because the switch is the third.
      // Otherwise types 6 and 7 need two, the strip and the slot width, and the other types one.
      const std::size_t reads = entry == 3 ? 3 : coplanar_line ? 2 : 1;
      // Tries each length that is too short, from the empty vector up to one value less than
      // needed.
      for (std::size_t size = 0; size < reads; ++size) {
        ResultTable reference = tables(5.0), result = tables(5.0);
        const double frequency = s->frequency;
        const std::vector<double> inputs(size, 1e-4);
        EXPECT_EQ(entry_error(*s, entry, 1e9, inputs, reference, result),
                  "Input vector must hold at least " + std::to_string(reads) + " values")
            << "type " << s->type() << ", entry " << entry << ", size " << size;
        EXPECT_EQ(reference, tables(5.0));
        EXPECT_EQ(result, tables(5.0));
        // The check must come before the entry stores its frequency, or a refused call would leave
        // the medium changed.
        EXPECT_EQ(s->frequency, frequency);
      }
    }
  }
}

// The restoring entry stores the resistance switch in the result table for
// every medium, so every medium refuses one that is not finite.
TEST(PlanarEntries, RestoringEntryRefusesASwitchThatIsNotFiniteOnEveryMedium) {
  const double h = 0.635e-3;
  const std::vector<double> values = {h, 9.8, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
  const Maker media[] = {
      [&] { return std::make_unique<SLOTSubstrate>(values, copper_layer(5e-6)); },
      [&] { return std::make_unique<SSSubstrate>(values, copper_layer(5e-6)); },
      [] { return std::make_unique<RWGSubstrate>(std::vector<double>{1.0, 1.0, 0.0}, no_conductor()); },
      microstrip(h, 9.8, 0, 0, 0, 0, 0)};
  for (const Maker& make : media) {
    for (double bad : {inf, -inf, nan}) {
      // The conductor is not prepared and no static evaluation runs first, so the switch must be
      // refused without either.
      std::unique_ptr<Substrate> s = make();
      ResultTable reference = tables(), result = tables();
      EXPECT_EQ(entry_error(*s, 3, 1e10, {0.2e-3, 0.2e-3, bad}, reference, result),
                "resistance switch must be a finite value")
          << "type " << s->type() << ", switch " << bad;
      // The table must still be all zeros. A NaN stored at [6][6] would fail this comparison, as
      // NaN equals nothing.
      EXPECT_EQ(result, tables()) << "type " << s->type();
    }
  }
}

// The backstop: a figure a form could not compute is refused, not stored.
TEST(PlanarEntries, NoNonFiniteFigureReachesTheTables) {
  // A frequency evaluation before any static one reads an empty reference
  // table; the dispersion of a zero impedance is not a number.
  MSSubstrate s({0.635e-3, 9.8, 0.0, 0.0, 0.0, 0.0, 0.0}, no_conductor());
  const std::uint32_t request[3] = {0, 0, 1};
  // A reference table full of NaN carries NaN into the dispersion forms although each argument of
  // the call is usable. The result table starts at zero, so a NaN found there can only have been
  // stored by this call.
  ResultTable reference = tables(nan), result = tables();
  EXPECT_EQ(error_of([&] {
              s.evaluateAtFrequency(1e10, 0, 0, request, {0.6e-3, 0.0, 0.0}, reference, result);
            }),
            "effective permittivity is not a finite value: the line lies outside the range of its "
            "model");
  EXPECT_TRUE(all_finite(result));
}

// The synthesis and taper entries refuse what their forms cannot use.
TEST(PlanarEntries, SynthesisAndTaperRefuseValuesTheFormsCannotUse) {
  const double h = 0.635e-3, b = 2e-3;
  const std::string non_negative = " must be a finite value greater or equal to 0";
  const std::string positive = " must be a finite value greater than 0";
  const std::string er_text = "Dielectric constant must be greater or equal to 1";
  // The text of a figure that came out as NaN or infinite, as opposed to an argument refused
  // before the computation.
  auto beyond = [](const std::string& what) {
    return what + " is not a finite value: the line lies outside the range of its model";
  };
  MSSubstrate ms({h, 9.8, 0.0, 0.0, 0.0, 0.0, 0.0}, no_conductor());
  SLSubstrate sl({b, 2.2, 0.0}, no_conductor());
  OSLSubstrate osl({b, 2.2, 0.0, 0.5e-3}, no_conductor());
  // Outputs of the synthesis and taper calls, shared by the lambdas below. Each call may overwrite
  // them, so w, alpha and e_f must be read before the next one.
  double w = 0.0, e_s = 0.0, e_f = 0.0, mu = 0.0, alpha = 0.0, z0 = 0.0, width = 0.0;
  std::complex<double> gamma;
  // The defaults describe a microstrip that can be synthesised, so a case needs to change only the
  // fields it is about.
  struct Arguments {
    double f = 1e9, h = 0.635e-3, hu = 0.0, t = 5e-6, er = 9.8, tand = 0.0, ms = 0.0, m = 0.0,
           tanm = 0.0, rs = 0.0, z0 = 50.0;
  };
  auto micro = [&](Arguments a) {
    return error_of([&] {
      ms.microstrip_synthesis(a.f, w, a.h, a.hu, a.t, a.er, a.tand, a.ms, a.m, a.tanm, a.rs, e_s,
                              e_f, a.z0, mu, alpha);
    });
  };
  // Takes the base type, so the centred and the offset stripline go through the same call. The
  // field h carries the ground-plane spacing here.
  auto strip = [&](Substrate& s, Arguments a) {
    return error_of([&] {
      double target = a.z0;
      s.stripline_synthesis(a.f, w, a.h, a.t, a.er, a.tand, a.rs, target, alpha);
    });
  };
  struct Case {
    const char* name;
    std::string error;
    std::string text;
  };
  Arguments strip_defaults;
  strip_defaults.h = b;
  strip_defaults.er = 2.2;
  // Returns a changed copy and leaves its argument alone, so calls can be nested to change two
  // fields, such as the thickness and then the impedance.
  auto with = [](Arguments a, double Arguments::*field, double value) {
    a.*field = value;
    return a;
  };
  // The synthesis calls run while this array is being built; the loop after it only compares
  // texts. As an example of a limit, a thickness of 0.95 b is 1.9 mm, above the 1.8 mm that 0.9 b
  // allows.
  const Case cases[] = {
      {"microstrip, negative frequency", micro(with({}, &Arguments::f, -1.0)),
       "frequency f" + non_negative},
      {"microstrip, zero height", micro(with({}, &Arguments::h, 0.0)),
       "Input data: substrate height h < 0.0, or h = 0.0"},
      {"microstrip, cover NaN", micro(with({}, &Arguments::hu, nan)),
       "cover height hu must be a finite value"},
      {"microstrip, negative thickness", micro(with({}, &Arguments::t, -1e-6)),
       "conductor thickness t" + non_negative},
      {"microstrip, er below 1", micro(with({}, &Arguments::er, 0.5)), er_text},
      {"microstrip, tand infinite", micro(with({}, &Arguments::tand, inf)),
       "loss tangent tand must be a finite value"},
      {"microstrip, negative rs", micro(with({}, &Arguments::rs, -0.01)),
       "surface resistance Rs" + non_negative},
      {"microstrip, zero impedance", micro(with({}, &Arguments::z0, 0.0)),
       "impedance Z0" + positive},
      {"microstrip, impedance NaN", micro(with({}, &Arguments::z0, nan)), "impedance Z0" + positive},
      {"stripline, zero spacing", strip(sl, with(strip_defaults, &Arguments::h, 0.0)),
       "ground-plane spacing b" + positive},
      {"stripline, er NaN", strip(sl, with(strip_defaults, &Arguments::er, nan)),
       "dielectric constant er must be a finite value"},
      {"stripline, thickness beyond 0.9 b", strip(sl, with(strip_defaults, &Arguments::t, 0.95 * b)),
       "STRIPLINE conductor thickness exceeds model limit [t/b < = 0.9]"},
      {"stripline, no width has the impedance", strip(sl, with(strip_defaults, &Arguments::z0, 1e3)),
       "Stripline synthesis: impedance out of model range"},
      // At t/b = 0.5 the width form answers a strip narrower than it is thick.
      {"stripline, a width below the thickness",
       strip(sl, with(with(strip_defaults, &Arguments::t, 0.5 * b), &Arguments::z0, 31.0)),
       "Stripline synthesis: impedance out of model range"},
      {"offset stripline, negative impedance", strip(osl, with(strip_defaults, &Arguments::z0, -50.0)),
       "impedance Z0" + positive},
      // Figures the forms cannot compute are refused, not answered.
      {"microstrip, a loss beyond the largest double",
       micro(with(with({}, &Arguments::rs, 1.7e308), &Arguments::t, 5e-6)), beyond("attenuation")},
      {"stripline, a strip thinner than its loss form resolves",
       strip(sl, with(with(strip_defaults, &Arguments::t, 1e-20), &Arguments::rs, 0.02)),
       beyond("attenuation")},
  };
  for (const Case& c : cases) EXPECT_EQ(c.error, c.text) << c.name;

  // A cover not above 0 is no cover to the synthesis, and the microstrip
  // forms give a loss tangent not above 0 no dielectric loss: each answers
  // what the synthesis without them answers. A stripline's negative loss
  // tangent is its textbook gain, k tan(delta) / 2.
  auto micro_width = [&](Arguments a) {
    // The call must come first, since it sets the shared outputs that the next line gathers.
    // Vectors compare element by element, so width, attenuation and permittivity must all agree
    // exactly.
    EXPECT_EQ(micro(a), "no error");
    return std::vector<double>{w, alpha, e_f};
  };
  Arguments lossy;
  lossy.tand = 1e-3;
  lossy.f = 1e10;
  // The reference answer: zero loss tangent and no cover, at the same 10 GHz as the variants
  // compared with it.
  const std::vector<double> plain = micro_width(with(lossy, &Arguments::tand, 0.0));
  EXPECT_EQ(micro_width(with(with(lossy, &Arguments::tand, 0.0), &Arguments::hu, -1e-3)), plain);
  EXPECT_EQ(micro_width(with(lossy, &Arguments::tand, -1e-3)), plain);
  // Shows that the attenuation does respond to a positive loss tangent, so the equalities above
  // are not those of a figure that is always 0.
  EXPECT_GT(micro_width(lossy)[1], 0.0);
  Arguments gain = with(with(strip_defaults, &Arguments::tand, -1e-3), &Arguments::f, 1e10);
  EXPECT_EQ(strip(sl, gain), "no error");
  // The surface resistance is 0 by default, so the attenuation holds the dielectric part only,
  // about -0.155 per metre.
  const double textbook = filled_dielectric_loss(1e10, 2.2, 2.2, -1e-3);
  EXPECT_NEAR(alpha, textbook, 1e-4 * std::fabs(textbook));

  // Taper: a section count below 1, exponential ends that are not positive.
  auto taper = [&](Substrate& s, std::int32_t kind, std::int32_t n, double start, double end,
                   double f = 1e9) {
    // Start and end are passed both as widths and as impedances, and the kind decides which pair
    // is read: kinds 1 and 3 step the width, kinds 2 and 4 the impedance. The height follows the
    // medium, h for type 1 and b otherwise.
    return error_of([&] {
      s.taper_section(f, kind, n, 1, start, end, s.type() == 1 ? h : b, 0.0, 5e-6, s.er(), 0.0,
                      0.0, 0.0, 0.0, 0.0, start, end, width, z0, gamma);
    });
  };
  EXPECT_EQ(taper(ms, 1, 0, 1e-3, 2e-3), "number of sections n must be at least 1");
  // A section outside 1 to n, refused before its ends are computed: at
  // INT_MIN the index less one was a signed overflow.
  auto section = [&](Substrate& s, std::int32_t kind, std::int32_t n, std::int32_t i) {
    return error_of([&] {
      s.taper_section(1e9, kind, n, i, 1e-3, 2e-3, s.type() == 1 ? h : b, 0.0, 5e-6, s.er(), 0.0,
                      0.0, 0.0, 0.0, 0.0, 40.0, 60.0, width, z0, gamma);
    });
  };
  const std::string outside = "section index i must lie between 1 and the number of sections n";
  for (std::int32_t kind : {1, 2, 3, 4}) {
    EXPECT_EQ(section(ms, kind, 4, std::numeric_limits<std::int32_t>::min()), outside) << kind;
    EXPECT_EQ(section(sl, kind, 4, 0), outside) << kind;
    EXPECT_EQ(section(ms, kind, 4, 5), outside) << kind;
    EXPECT_EQ(section(sl, kind, 4, 4), "no error") << kind;
  }
  // The last section of the largest possible count: the index arithmetic must get through the top
  // of the 32-bit range.
  EXPECT_EQ(section(sl, 1, std::numeric_limits<std::int32_t>::max(),
                    std::numeric_limits<std::int32_t>::max()),
            "no error");
  EXPECT_EQ(taper(sl, 1, 4, 1e-3, 2e-3, -1e9), "frequency f" + non_negative);
  EXPECT_EQ(taper(ms, 3, 4, 0.0, 2e-3), "start width" + positive);
  EXPECT_EQ(taper(sl, 3, 4, 1e-3, -2e-3), "end width" + positive);
  EXPECT_EQ(taper(osl, 4, 4, 40.0, 0.0), "end impedance" + positive);
  EXPECT_EQ(taper(ms, 2, 4, nan, 60.0), "start impedance must be a finite value");
  // The negative end is not refused as such, since a linear taper checks the section's own width.
  // The first of four sections runs from 1 mm to -1.5 mm, and its mean of -0.25 mm is what fails.
  EXPECT_EQ(taper(ms, 1, 4, 1e-3, -9e-3), "section width" + positive);
  EXPECT_EQ(taper(sl, 1, 4, 1e-3, 2e-3), "no error");
}

TEST(PlanarEntries, TaperSectionWidths) {
  const double h = 0.635e-3, f = 1e10;
  MSSubstrate ms({h, 9.8, 0.0, 0.0, 0.0, 0.0, 0.0}, no_conductor());
  struct Case {
    std::int32_t kind;
    double width;
  };
  // A section's width is the mean of its two ends. In the first of four sections from 1 to 2 mm,
  // the linear kind 1 has ends 1 and 1.25 mm and mean 1.125 mm; the exponential kind 3 has ends 1
  // and 2^(1/4) = 1.189 mm and mean 1.095 mm.
  const Case cases[] = {{1, 1.125e-3}, {3, 0.5e-3 * (1.0 + std::pow(2.0, 0.25))}};
  for (const Case& c : cases) {
    double width = 0.0, z0 = 0.0;
    std::complex<double> gamma;
    // The impedance ends are passed as 0, because the width kinds do not read them.
    ms.taper_section(f, c.kind, 4, 1, 1e-3, 2e-3, h, 0.0, 0.0, 9.8, 0.0, 0.0, 0.0, 0.0, 0.0,
                     0.0, 0.0, width, z0, gamma);
    EXPECT_NEAR(width, c.width, 1e-15) << "kind " << c.kind;
    // The static impedance of that width, the permittivity dispersed.
    const double u = c.width / h;
    const double z = hj_air_impedance(u) / std::sqrt(hj_eps_eff(u, 9.8));
    EXPECT_NEAR(z0, z, 2e-5 * z);
    // The dispersion form takes frequency times height in GHz mm, hence the factor 1e-6: 1e10 Hz
    // times 0.635e-3 m becomes 6.35.
    const double e_f = kj_eps_eff(f * h * 1e-6, u, 9.8, hj_eps_eff(u, 9.8));
    // The thickness, loss tangent and surface resistance are all 0, so the propagation constant
    // has no real part and its imaginary part is the phase constant.
    EXPECT_EQ(gamma.real(), 0.0);
    EXPECT_NEAR(gamma.imag(), 2.0 * pi * f * std::sqrt(e_f) / c0, 1e-6 * gamma.imag());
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
  // The section ends are 40 and 50 ohm, so the mean is 45 ohm; the width ends are passed as 0 and
  // not read.
  EXPECT_DOUBLE_EQ(z0, 45.0);
  // Puts the synthesised width back through the exact thin-strip formula, which checks the
  // synthesis independently of its own form.
  EXPECT_NEAR(exact_thin_stripline(width / b, 2.2), 45.0, 0.05);
  // A stripline is filled with one dielectric, so its phase constant follows from er alone, with
  // no dispersion.
  EXPECT_NEAR(gamma.imag(), 2.0 * pi * f * std::sqrt(2.2) / c0, 1e-12 * gamma.imag());

  // Z0 exponential on a microstrip: the section ends are 50 sqrt(2)^(i-1..i).
  const double h = 0.635e-3;
  MSSubstrate ms({h, 9.8, 0.0, 0.0, 0.0, 0.0, 0.0}, no_conductor());
  ms.taper_section(f, 4, 2, 2, 0.0, 0.0, h, 0.0, 0.0, 9.8, 0.0, 0.0, 0.0, 0.0, 0.0, 50.0, 100.0,
                   width, z0, gamma);
  // The second section runs from 70.71 to 100 ohm, so its arithmetic mean is about 85.36 ohm. The
  // ends are spaced exponentially, but the mean within a section is linear.
  EXPECT_DOUBLE_EQ(z0, 0.5 * (50.0 * std::sqrt(2.0) + 100.0));
  EXPECT_LT(std::fabs(hj_thick_z0(width / h, 9.8, 0.0) - z0), 0.011);

  // On a coplanar medium the stripline steps do nothing.
  CPWSubstrate cpw({h, 9.8, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0}, no_conductor());
  // Values no step would produce by chance, so a width or impedance written for the coplanar
  // medium would show.
  width = 3e-4;
  z0 = 33.0;
  cpw.taper_section(f, 0, 2, 1, 1e-3, 2e-3, h, 0.0, 0.0, 9.8, 0.0, 0.0, 0.0, 0.0, 0.0, 40.0,
                    60.0, width, z0, gamma);
  EXPECT_EQ(width, 3e-4);
  EXPECT_EQ(z0, 33.0);
  EXPECT_EQ(gamma.real(), 0.0);
}

}  // namespace
