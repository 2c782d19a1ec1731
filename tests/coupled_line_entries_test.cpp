/*
 * Tests the three entries of a planar medium that solve line geometries: solveCoupledLines and
 * solveSingleLine, and coupledLineParameters, which takes a shorter geometry vector and a line
 * count. A small medium with settable properties feeds them. The refusal tests start from a sound
 * request, spoil it in one place, and require a domain_error with an exact message and tables that
 * still hold their marker values. The others check that values at or past certain limits are still
 * solved, and that the results lie in a plausible range. The line kind is passed as an argument
 * and is also known to the medium.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "media/planar/solver_state.h"
#include "support/planar_closed_forms.h"

namespace {

// A medium that answers each property with the number it was built with. The functions with empty
// bodies leave their output references as they were, so no test may rely on those outputs.
class Planar : public Substrate {
 public:
  Planar(std::int32_t kind, double er, double h, double tand = 0.0, double hu = 0.0,
         double hl = 0.0)
      : Substrate(std::vector<double>(10, 0.0)), kind_(kind), er_(er), h_(h), tand_(tand),
        hu_(hu), hl_(hl) {}
  std::int32_t type() override { return kind_; }
  void propagation_from_rlgc(double, double, double, const std::vector<double>&,
                             std::complex<double>&, std::complex<double>&) override {}
  double er() override { return er_; }
  double h() override { return h_; }
  double tand() override { return tand_; }
  double hu() override { return hu_; }
  double hl() override { return hl_; }
  void stripline_z0(double, double, double, double, double&) override {}
  double elliptic_ratio(double) override { return 0.0; }
  void taper_section(double, std::int32_t, std::int32_t, std::int32_t, double, double, double,
                     double, double, double, double, double, double, double, double, double,
                     double, double&, double&, std::complex<double>&) override {}

 private:
  std::int32_t kind_;

 public:
  // Public so that a case can spoil one property after the medium has been built.
  double er_, h_, tand_, hu_, hl_;
};

// Six tables of four values, which is enough for two lines, and a seventh that solveSingleLine
// reads as input: its first two values are the distances to the left and right walls.
ResultTable tables() {
  ResultTable t(7);
  for (int v = 0; v < 6; ++v) t[v].assign(4, -7.0);
  // A marker that a solve is not expected to produce, so that any write to a refused request's
  // tables shows in the comparison.
  t[6].assign(8, 0.0);
  return t;
}

// A sound request for two lines. Position 0 holds the line count; widths stand at the odd and gaps
// at the even positions from 1 to 39, room for 20 widths and 19 gaps. Positions 40 and 41 are the
// left and right wall distances, zero here.
std::vector<double> two_lines() {
  std::vector<double> p(49, 0.0);
  p[0] = 2;
  p[1] = 1e-3;
  p[2] = 0.5e-3;
  p[3] = 1e-3;
  // From here on come the solver's settings, in the order nbasiss, nsum, relerror and step, and
  // then the frequency. Position 48, the symmetry, is checked for kind 5 below.
  p[42] = 1;
  p[43] = 100;
  p[44] = 1e-8;
  p[45] = 0.01;
  p[46] = 1e9;
  return p;
}

}  // namespace

TEST(SpectralEntries, RefusalsComeInOrderAndTouchNoTable) {
  struct Case {
    const char* what;
    std::int32_t kind;
    int position;
    double value;
    const char* message;
  };
  const Case cases[] = {
      {"zero gap", 1, 2, 0.0, "Encountered an extraneous or zero gap between two given lines"},
      {"nbasiss 0", 1, 42, 0.0, "Encountered nbasiss out of range [1,5]"},
      {"offset stripline", 3, 0, 2.0, "Substrate not supported"},
      {"waveguide", 8, 0, 2.0, "Substrate not supported"},
      {"relerror small", 1, 44, 5e-15, "Encountered relerror out of range [1.0e-14,1.0e-4]"},
      {"relerror large", 1, 44, 2e-4, "Encountered relerror out of range [1.0e-14,1.0e-4]"},
      {"step large", 1, 45, 0.6, "Encountered step out of range [0.0001,0.5]"},
      {"nsum small", 1, 43, 99.0, "Encountered nsum out of range [100,2000]"},
      {"too many lines", 1, 0, 21.0, "Encountered number of lines out of range [1,20]"},
  };
  for (const Case& c : cases) {
    Planar medium(1, 4.0, 1e-3);
    auto p = two_lines();
    // The two cases about the kind write the line count that is already there, so for them the
    // kind alone is at fault.
    p[c.position] = c.value;
    if (c.position == 0 && c.value > 20.0)  // lines and gaps all given
      for (int i = 1; i <= 39; ++i) p[i] = i % 2 == 1 ? 1e-3 : 0.5e-3;
    // Filled up to position 39 so that a zero width or gap is not refused ahead of the count.
    // Twenty-one lines would need 2 * 21 - 1 = 41 positions and would run into the wall distances.
    ResultTable ref = tables(), res = tables();
    std::int32_t kind = c.kind, flag = 0;
    try {
      medium.solveCoupledLines(kind, flag, p, ref, res);
      ADD_FAILURE() << c.what << ": no exception";
    } catch (const std::domain_error& e) {
      EXPECT_EQ(std::string(e.what()), c.message) << c.what;
    }
    EXPECT_EQ(ref, tables()) << c.what;
    EXPECT_EQ(res, tables()) << c.what;
  }
  // The gap is checked before the kind, the kind after nbasiss.
  Planar medium(1, 4.0, 1e-3);
  auto p = two_lines();
  // Gap and kind are both bad here; the message shows which check comes first.
  p[2] = 0.0;
  ResultTable ref = tables(), res = tables();
  std::int32_t kind = 3, flag = 0;
  EXPECT_THROW(
      {
        try {
          medium.solveCoupledLines(kind, flag, p, ref, res);
        } catch (const std::domain_error& e) {
          EXPECT_STREQ(e.what(), "Encountered an extraneous or zero gap between two given lines");
          // Thrown on so that EXPECT_THROW still sees the exception after its text has been
          // checked.
          throw;
        }
      },
      std::domain_error);
}

TEST(SpectralEntries, LimitsAcceptedAtTheirEdgesAndClamped) {
  // Each of these is accepted (clamped where out of range) and solves.
  struct Case {
    const char* what;
    int position;
    double value;
  };
  // Not every bound in the messages refuses. A step below 0.0001, an nsum above 2000 and an
  // nbasiss above 5 are solved, while the test above has 0.6, 99 and 0 refused. For relerror both
  // ends refuse, but the end values themselves pass. Among finite gaps, zero is refused and a
  // small overlap is not.
  const Case cases[] = {{"relerror 1e-14", 44, 1e-14}, {"relerror 1e-4", 44, 1e-4},
                        {"step 1e-5", 45, 1e-5},       {"nsum 2500", 43, 2500.0},
                        {"nbasiss 7", 42, 7.0},        {"negative gap", 2, -0.2e-3}};
  for (const Case& c : cases) {
    Planar medium(1, 4.0, 1e-3);
    auto p = two_lines();
    p[c.position] = c.value;
    ResultTable ref = tables(), res = tables();
    // The argument names no kind; the medium itself reports kind 1.
    std::int32_t kind = -1, flag = 0;
    EXPECT_NO_THROW(medium.solveCoupledLines(kind, flag, p, ref, res)) << c.what;
    // The bounds are 1, the permittivity of air, and the medium's own 4.0. A table left at its
    // marker of -7 fails here too.
    EXPECT_GT(ref[2][0], 1.0) << c.what;
    EXPECT_LT(ref[2][0], 4.0) << c.what;
  }
}

TEST(SpectralEntries, SingleLineChecksAndSilentReturns) {
  Planar medium(4, 4.0, 1e-3);
  std::int32_t flag = 0, kind = 4, code = 0;
  ResultTable ref = tables(), res = tables();
  // Zero is the one width that returns without an exception; NaN and negative widths are refused
  // in the table further down.
  double w = 0.0;
  medium.solveSingleLine(flag, kind, w, ref, res, code);
  EXPECT_EQ(res, tables()) << "a zero width writes nothing";

  medium.conductor_thickness = 0.6e-3;  // above h/2
  w = 1e-3;
  EXPECT_THROW(medium.solveSingleLine(flag, kind, w, ref, res, code), std::domain_error);
  // Put back so that the next refusal can only come from the walls.
  medium.conductor_thickness = 0.0;
  // The box would be 0.1 mm + 1 mm - 0.1 mm = 1 mm wide, exactly the width of the strip.
  ref[6][0] = 0.1e-3;  // a negative wall would make a box that the strip fills
  ref[6][1] = -0.1e-3;
  EXPECT_THROW(medium.solveSingleLine(flag, kind, w, ref, res, code), std::domain_error);
  EXPECT_EQ(res[2], tables()[2]) << "a refused request writes nothing";

  Planar low(4, 0.9, 1e-3);
  // Fresh tables, because ref still holds the bad wall distances.
  ResultTable r2 = tables(), s2 = tables();
  try {
    low.solveSingleLine(flag, kind, w, r2, s2, code);
    FAIL() << "no exception";
  } catch (const std::domain_error& e) {
    // The single-line entry has two messages for the permittivity: this one for a finite value
    // below 1, and another for NaN. The coupled entry uses one text for both.
    EXPECT_STREQ(e.what(), "Dielectric constant must be greater or equal to 1");
  }
}

TEST(SpectralEntries, BuilderSolvesEqualLines) {
  Planar medium(1, 4.0, 1e-3);
  // The builder's own layout: the frequency at position 2, the width at 4 and the gap at 5. Kind 1
  // needs the first six values, while the coplanar kind 6 needs all nine.
  std::vector<double> g(9, 0.0);
  g[2] = 1e9;
  g[4] = 1e-3;
  g[5] = 0.5e-3;
  std::int32_t kind = 1, flag = 0, n = 2;
  ResultTable ref = tables(), res = tables();
  medium.coupledLineParameters(kind, flag, n, g, ref, res);
  EXPECT_GT(ref[2][0], 1.0);
  EXPECT_GT(ref[2][1], 1.0);
  EXPECT_NE(ref[2][0], ref[2][1]) << "two distinct modes";
  n = 21;
  EXPECT_THROW(medium.coupledLineParameters(kind, flag, n, g, ref, res), std::domain_error)
      << "more than 20 lines leave the vector empty";
}

TEST(SpectralEntries, BuilderRefusesALineCountBelowOneBeforeCountingWithIt) {
  // Twice the count minus one does not fit an int32 below -2^30: the count
  // is refused before any position is computed from it (under UBSan the
  // multiplication was a signed overflow).
  Planar medium(1, 4.0, 1e-3);
  std::vector<double> g(9, 0.0);
  g[2] = 1e9;
  g[4] = 1e-3;
  g[5] = 0.5e-3;
  // The second count is -2^30 - 1, the first whose double, -2147483650, lies below the int32
  // minimum of -2147483648. The last two do not overflow but must be refused with the same
  // message.
  for (std::int32_t lines : {std::numeric_limits<std::int32_t>::min(), -1073741825, -1, 0}) {
    std::int32_t kind = 1, flag = 0, n = lines;
    ResultTable ref = tables(), res = tables();
    try {
      medium.coupledLineParameters(kind, flag, n, g, ref, res);
      ADD_FAILURE() << lines << ": no exception";
    } catch (const std::domain_error& e) {
      EXPECT_STREQ(e.what(), "Encountered number of lines out of range [1,20]") << lines;
    }
    EXPECT_EQ(ref, tables()) << lines;
    EXPECT_EQ(res, tables()) << lines;
  }
}

namespace {

const double not_a_number = std::numeric_limits<double>::quiet_NaN();
const double infinity = std::numeric_limits<double>::infinity();

// Equal, NaN entries included.
bool same(const ResultTable& a, const ResultTable& b) {
  // Sizes are compared before values are indexed, which keeps the loops inside both tables; some
  // cases shrink a table on purpose.
  if (a.size() != b.size()) return false;
  for (std::size_t v = 0; v < a.size(); ++v) {
    if (a[v].size() != b[v].size()) return false;
    // NaN is unequal to itself, so a plain == would report a change for the case that puts a NaN
    // into the wall distances.
    for (std::size_t i = 0; i < a[v].size(); ++i)
      if (!(a[v][i] == b[v][i] || (std::isnan(a[v][i]) && std::isnan(b[v][i])))) return false;
  }
  return true;
}

}  // namespace

TEST(SpectralEntries, BadRequestValuesAreRefusedByName) {
  // Each case spoils one value of a sound request; the entry must refuse it
  // with the value's name before touching a table.
  struct Case {
    const char* what;
    char entry;  // 'c' coupled, 's' single line, 'b' builder
    std::int32_t kind;
    // Gets the medium, the input values and the reference tables, since a bad value can sit in any
    // of the three.
    std::function<void(Planar&, std::vector<double>&, ResultTable&)> spoil;
    const char* message;
  };
  using P = Planar&;
  using V = std::vector<double>&;
  using T = ResultTable&;
  // Two geometry cases in numbers: walls of 1e-12 make a box of about 2.5 mm, and 2.5 mm / 100 =
  // 25 um is far more than the wall distance. With the left wall 1 mm away, the first line ends at
  // 2 mm, and a gap of -2.5 mm starts the second at -0.5 mm, outside the box. The loss tangent of
  // 1e300 is finite and passes the input checks; it is refused for its result, still before a
  // table is written.
  const Case cases[] = {
      {"NaN width", 'c', 1, [](P, V p, T) { p[1] = not_a_number; }, "Line width must be a finite value greater than 0"},
      {"negative width", 'c', 1, [](P, V p, T) { p[3] = -1e-3; }, "Line width must be a finite value greater than 0"},
      {"zero width", 'c', 1, [](P, V p, T) { p[3] = 0.0; }, "Line width must be a finite value greater than 0"},
      {"NaN gap", 'c', 1, [](P, V p, T) { p[2] = not_a_number; }, "Gap must be a finite value"},
      {"infinite gap", 'c', 1, [](P, V p, T) { p[2] = infinity; }, "Gap must be a finite value"},
      {"NaN left wall", 'c', 1, [](P, V p, T) { p[40] = not_a_number; }, "Left wall distance must be a finite value greater or equal to 0"},
      {"NaN right wall", 'c', 1, [](P, V p, T) { p[41] = not_a_number; }, "Right wall distance must be a finite value greater or equal to 0"},
      {"left wall of -5 widths", 'c', 1, [](P, V p, T) { p[40] = -5e-3; }, "Left wall distance must be a finite value greater or equal to 0"},
      {"walls of 1e-12", 'c', 1, [](P, V p, T) { p[40] = p[41] = 1e-12; }, "Encountered side wall closer to the lines than box width/nsum"},
      {"line through the left wall", 'c', 1, [](P, V p, T) { p[40] = 1e-3; p[2] = -2.5e-3; }, "Encountered a line outside the box"},
      {"NaN medium frequency", 'c', 2, [](P m, V, T) { m.frequency = not_a_number; }, "Medium frequency must be a finite value greater or equal to 0"},
      {"negative medium frequency", 'c', 1, [](P m, V, T) { m.frequency = -1e9; }, "Medium frequency must be a finite value greater or equal to 0"},
      {"NaN permittivity, stripline", 'c', 2, [](P m, V, T) { m.er_ = not_a_number; }, "Dielectric constant must be a finite value greater or equal to 1"},
      {"zero permittivity", 'c', 1, [](P m, V, T) { m.er_ = 0.0; }, "Dielectric constant must be a finite value greater or equal to 1"},
      {"negative height", 'c', 1, [](P m, V, T) { m.h_ = -1e-3; }, "Substrate height must be a finite value greater than 0"},
      {"NaN height", 'c', 2, [](P m, V, T) { m.h_ = not_a_number; }, "Substrate height must be a finite value greater than 0"},
      {"infinite cover", 'c', 1, [](P m, V, T) { m.hu_ = infinity; }, "Cover height must be a finite value greater or equal to 0"},
      {"NaN cover", 'c', 4, [](P m, V, T) { m.hu_ = not_a_number; }, "Cover height must be a finite value greater or equal to 0"},
      {"negative height below", 'c', 4, [](P m, V, T) { m.hl_ = -1e-3; }, "Height below the substrate must be a finite value greater or equal to 0"},
      {"NaN loss tangent", 'c', 1, [](P m, V, T) { m.tand_ = not_a_number; }, "Loss tangent must be a finite value"},
      {"infinite loss tangent", 'c', 2, [](P m, V, T) { m.tand_ = infinity; }, "Loss tangent must be a finite value"},
      {"NaN frequency", 'c', 1, [](P, V p, T) { p[46] = not_a_number; }, "Frequency must be a finite value"},
      {"NaN relerror", 'c', 1, [](P, V p, T) { p[44] = not_a_number; }, "Encountered relerror out of range [1.0e-14,1.0e-4]"},
      {"NaN step", 'c', 1, [](P, V p, T) { p[45] = not_a_number; }, "Encountered step out of range [0.0001,0.5]"},
      {"infinite step", 'c', 1, [](P, V p, T) { p[45] = infinity; }, "Encountered step out of range [0.0001,0.5]"},
      {"NaN nsum", 'c', 1, [](P, V p, T) { p[43] = not_a_number; }, "Encountered nsum out of range [100,2000]"},
      {"NaN nbasiss", 'c', 1, [](P, V p, T) { p[42] = not_a_number; }, "Encountered nbasiss out of range [1,5]"},
      {"infinite nbasiss", 'c', 1, [](P, V p, T) { p[42] = infinity; }, "Encountered nbasiss out of range [1,5]"},
      {"NaN line count", 'c', 1, [](P, V p, T) { p[0] = not_a_number; }, "Encountered number of lines out of range [1,20]"},
      {"NaN slot symmetry", 'c', 5, [](P, V p, T) { p[48] = not_a_number; }, "Encountered symmetry out of range [1,2]"},
      {"NaN surface resistance", 'c', 1, [](P m, V, T) { m.surface_resistance = not_a_number; }, "Conductor surface resistance must be a finite value greater or equal to 0"},
      {"NaN conductor thickness", 'c', 1, [](P m, V, T) { m.conductor_thickness = not_a_number; }, "Conductor thickness must be a finite value greater or equal to 0"},
      {"layer count 2.5", 'c', 1, [](P m, V, T) { m.layer_count = 2.5; }, "Conductor layer count must be a whole number from 0 to 3"},
      {"NaN layer resistivity", 'c', 2, [](P m, V, T) { m.layer_count = 1; m.layer_resistivity[0] = not_a_number; }, "Conductor layer resistivity must be a finite value"},
      {"single: NaN width", 's', 4, [](P, V p, T) { p[0] = not_a_number; }, "Line width must be a finite value greater than 0"},
      {"single: negative width", 's', 5, [](P, V p, T) { p[0] = -1e-3; }, "Line width must be a finite value greater than 0"},
      {"single: NaN left wall", 's', 4, [](P, V, T r) { r[6][0] = not_a_number; }, "Left wall distance must be a finite value greater or equal to 0"},
      {"single: negative right wall", 's', 4, [](P, V, T r) { r[6][1] = -1e-3; }, "Right wall distance must be a finite value greater or equal to 0"},
      {"single: walls of 1e-12", 's', 4, [](P, V, T r) { r[6][0] = r[6][1] = 1e-12; }, "Encountered side wall closer to the lines than box width/nsum"},
      {"single: NaN permittivity", 's', 5, [](P m, V, T) { m.er_ = not_a_number; }, "Dielectric constant must be a finite value"},
      {"single: NaN height", 's', 4, [](P m, V, T) { m.h_ = not_a_number; }, "Substrate height must be a finite value greater than 0"},
      {"single: NaN loss tangent", 's', 4, [](P m, V, T) { m.tand_ = not_a_number; }, "Loss tangent must be a finite value"},
      {"single: NaN cover", 's', 5, [](P m, V, T) { m.hu_ = not_a_number; }, "Cover height must be a finite value greater or equal to 0"},
      {"single: negative height below", 's', 4, [](P m, V, T) { m.hl_ = -1e-3; }, "Height below the substrate must be a finite value greater or equal to 0"},
      {"single: NaN medium frequency", 's', 5, [](P m, V, T) { m.frequency = not_a_number; }, "Medium frequency must be a finite value greater or equal to 0"},
      {"single: NaN conductor thickness", 's', 4, [](P m, V, T) { m.conductor_thickness = not_a_number; }, "Conductor thickness must be a finite value greater or equal to 0"},
      {"loss tangent of 1e300", 'c', 1, [](P m, V, T) { m.tand_ = 1e300; }, "Encountered a result that is not finite"},
      {"coupled: tables too small", 'c', 1, [](P, V, T r) { r[0].resize(3); }, "Encountered result tables too small for the lines"},
      {"single: no wall vector", 's', 4, [](P, V, T r) { r.resize(6); }, "Encountered result tables too small for the lines"},
      {"builder: short vector", 'b', 1, [](P, V g, T) { g.resize(5); }, "Geometry vector must hold at least 6 values"},
      {"builder: short coplanar vector", 'b', 6, [](P, V g, T) { g.resize(8); }, "Geometry vector must hold at least 9 values"},
      {"builder: NaN width", 'b', 1, [](P, V g, T) { g[4] = not_a_number; }, "Line width must be a finite value greater than 0"},
      {"builder: NaN frequency", 'b', 7, [](P, V g, T) { g[2] = not_a_number; }, "Frequency must be a finite value"},
  };
  for (const Case& c : cases) {
    // Sound before it is spoiled, so that the message can be traced to the one changed value.
    Planar medium(c.kind, 4.0, 1e-3, 1e-3, 0.0, 0.5e-3);
    medium.frequency = 1e9;
    ResultTable ref = tables(), res = tables();
    // What this holds depends on the entry: the full request for the coupled one, a single width
    // for the single-line one, and the geometry vector for the builder.
    std::vector<double> values;
    if (c.entry == 'c') {
      values = two_lines();
    } else if (c.entry == 's') {
      values = {0.5e-3};
    } else {
      // All nine positions are filled, as the coplanar kinds read past the six that kind 1 needs.
      values.assign(9, 0.0);
      values[2] = 1e9;
      values[4] = values[6] = 1e-3;
      values[5] = values[7] = 0.5e-3;
      values[8] = 2e-3;
    }
    c.spoil(medium, values, ref);
    // Copied after spoiling, because some cases change ref itself; res is not handed to spoil and
    // can be compared with fresh tables.
    const ResultTable ref_before = ref;
    std::int32_t kind = c.kind, flag = 0, n = 2, code = 0;
    // The helper turns a thrown exception into its message and yields "no error" when nothing is
    // thrown, so a request wrongly accepted fails the comparison below.
    const std::string got = wavepath_test::planar::error_of([&] {
      if (c.entry == 'c') {
        medium.solveCoupledLines(kind, flag, values, ref, res);
      } else if (c.entry == 's') {
        double w = values[0];
        medium.solveSingleLine(flag, kind, w, ref, res, code);
      } else {
        medium.coupledLineParameters(kind, flag, n, values, ref, res);
      }
    });
    EXPECT_EQ(got, c.message) << c.what;
    EXPECT_TRUE(same(ref, ref_before)) << c.what;
    EXPECT_EQ(res, tables()) << c.what;
  }
}

TEST(SpectralEntries, ANegativeLossTangentIsTakenAsGiven) {
  // The dielectric integral of a layer is formed for a positive loss
  // tangent only: a negative one is solved, as a lossless layer.
  auto solve = [](std::int32_t kind, double tand, ResultTable& ref) {
    // Everything but the loss tangent is the same in the three solves of a kind, so a difference
    // in the tables can only stem from it.
    Planar medium(kind, 4.0, 1e-3, tand, 0.0, 0.5e-3);
    medium.frequency = 1e9;
    ResultTable res = tables();
    std::int32_t k = kind, flag = 0, code = 0;
    std::vector<double> p = two_lines();
    double w = 0.5e-3;
    return wavepath_test::planar::error_of([&] {
      // Kind 4 goes through the single-line entry, kinds 1 and 2 through the coupled one.
      if (kind == 4)
        medium.solveSingleLine(flag, k, w, ref, res, code);
      else
        medium.solveCoupledLines(k, flag, p, ref, res);
    });
  };
  for (std::int32_t kind : {1, 2, 4}) {
    SCOPED_TRACE(kind);
    ResultTable gain = tables(), lossless = tables(), lossy = tables();
    ASSERT_EQ(solve(kind, -1e-3, gain), "no error");
    ASSERT_EQ(solve(kind, 0.0, lossless), "no error");
    ASSERT_EQ(solve(kind, 1e-3, lossy), "no error");
    // Shows that a positive loss tangent does reach the results; without this, the equality below
    // could hold because the value is ignored altogether.
    EXPECT_GT(lossy[5][0], 0.0);
    // Exact equality over all seven tables: a tangent of -1e-3 must give the very numbers of a
    // tangent of 0, not merely close ones.
    EXPECT_EQ(gain, lossless);
  }
}
