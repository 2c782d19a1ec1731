/*
 * Checks which inputs the coupled and single line solvers refuse, clamp or pass over, and that
 * accepted ones give plausible results. The tests build a Planar medium and two result tables
 * prefilled with -7.0, so a table that still equals a fresh one shows that nothing was written.
 * Refusals arrive as std::domain_error, and several tests compare the text to tell which check
 * answered.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "media/planar/spectral_state.h"

namespace {

// Concrete medium for the solvers inherited from Substrate: kind, er and h come from the
// constructor, the ten conductor values are zero, and the remaining overrides do nothing or return
// 0.
class Planar : public Substrate {
 public:
  Planar(std::int32_t kind, double er, double h)
      : Substrate(std::vector<double>(10, 0.0)), kind_(kind), er_(er), h_(h) {}
  std::int32_t type() override { return kind_; }
  void propagation_from_rlgc(double, double, double, const std::vector<double>&,
                             std::complex<double>&, std::complex<double>&) override {}
  double er() override { return er_; }
  double h() override { return h_; }
  double tand() override { return 0.0; }
  void stripline_z0(double, double, double, double, double&) override {}
  double elliptic_ratio(double) override { return 0.0; }
  void taper_section(double, std::int32_t, std::int32_t, std::int32_t, double, double, double,
                     double, double, double, double, double, double, double, double, double,
                     double, double&, double&, std::complex<double>&) override {}

 private:
  std::int32_t kind_;
  double er_, h_;
};

// Rows 0 to 5 hold -7.0 to mark them as unwritten. Row 6 starts at zero because it also carries
// input: the single line test sets the walls there.
ResultTable tables() {
  ResultTable t(7);
  for (int v = 0; v < 6; ++v) t[v].assign(4, -7.0);
  t[6].assign(8, 0.0);
  return t;
}

// Slot 0 is the number of lines; from slot 1 on, widths sit at odd slots and gaps at even ones, so
// twenty lines fill 1 to 39. Slots 42 to 45 hold nbasiss, nsum, relerror and step.
std::vector<double> two_lines() {
  std::vector<double> p(49, 0.0);
  p[0] = 2;
  p[1] = 1e-3;
  p[2] = 0.5e-3;
  p[3] = 1e-3;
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
  // Each row spoils one input. The two kind rows write 2.0 into slot 0, which already holds 2, so
  // there the kind alone differs.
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
    p[c.position] = c.value;
    if (c.position == 0 && c.value > 20.0)  // lines and gaps all given
      for (int i = 1; i <= 39; ++i) p[i] = i % 2 == 1 ? 1e-3 : 0.5e-3;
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
  // Gap and kind are both bad here, so the text shows which is checked first.
  p[2] = 0.0;
  ResultTable ref = tables(), res = tables();
  std::int32_t kind = 3, flag = 0;
  EXPECT_THROW(
      {
        try {
          medium.solveCoupledLines(kind, flag, p, ref, res);
        } catch (const std::domain_error& e) {
          EXPECT_STREQ(e.what(), "Encountered an extraneous or zero gap between two given lines");
          // Rethrown so that EXPECT_THROW still sees the exception after its text was checked.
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
  // Three of these inputs are refused on their other side: step 0.6, nsum 99 and nbasiss 0 throw
  // above. A gap throws at zero, yet this negative one passes.
  const Case cases[] = {{"relerror 1e-14", 44, 1e-14}, {"relerror 1e-4", 44, 1e-4},
                        {"step 1e-5", 45, 1e-5},       {"nsum 2500", 43, 2500.0},
                        {"nbasiss 7", 42, 7.0},        {"negative gap", 2, -0.2e-3}};
  for (const Case& c : cases) {
    Planar medium(1, 4.0, 1e-3);
    auto p = two_lines();
    p[c.position] = c.value;
    ResultTable ref = tables(), res = tables();
    std::int32_t kind = -1, flag = 0;
    EXPECT_NO_THROW(medium.solveCoupledLines(kind, flag, p, ref, res)) << c.what;
    // The bounds are 1 and the medium's er of 4.0; an unwritten -7.0 would fail the first.
    EXPECT_GT(ref[2][0], 1.0) << c.what;
    EXPECT_LT(ref[2][0], 4.0) << c.what;
  }
}

TEST(SpectralEntries, SingleLineChecksAndSilentReturns) {
  Planar medium(4, 4.0, 1e-3);
  std::int32_t flag = 0, kind = 4, code = 0;
  ResultTable ref = tables(), res = tables();
  double w = 0.0;
  medium.solveSingleLine(flag, kind, w, ref, res, code);
  EXPECT_EQ(res, tables()) << "a zero width writes nothing";

  medium.conductor_thickness = 0.6e-3;  // above h/2
  w = 1e-3;
  EXPECT_THROW(medium.solveSingleLine(flag, kind, w, ref, res, code), std::domain_error);
  // Without this reset the thickness would be refused again and the walls would go untested.
  medium.conductor_thickness = 0.0;
  ref[6][0] = 0.1e-3;  // walls so near that the strip fills the box
  ref[6][1] = -0.1e-3;
  medium.solveSingleLine(flag, kind, w, ref, res, code);
  EXPECT_EQ(res[2], tables()[2]) << "a strip that fills the box writes nothing";

  Planar low(4, 0.9, 1e-3);
  ResultTable r2 = tables(), s2 = tables();
  try {
    low.solveSingleLine(flag, kind, w, r2, s2, code);
    FAIL() << "no exception";
  } catch (const std::domain_error& e) {
    EXPECT_STREQ(e.what(), "Dielectric constant must be greater or equal to 1");
  }
}

TEST(SpectralEntries, BuilderSolvesEqualLines) {
  Planar medium(1, 4.0, 1e-3);
  // One width and one gap stand for n equal lines, with the values two_lines() gives per line.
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
  // 21 is one above the limit. By now ref and res hold the earlier solution, so only the exception
  // is checked.
  n = 21;
  EXPECT_THROW(medium.coupledLineParameters(kind, flag, n, g, ref, res), std::domain_error)
      << "more than 20 lines leave the vector empty";
}
