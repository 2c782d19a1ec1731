#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <future>
#include <limits>
#include <memory>
#include <stdexcept>
#include <thread>
#include <string>
#include <vector>

#include "media/planar/planar_media.h"
#include "media/planar/solver_state.h"
#include "support/planar_closed_forms.h"

namespace {

using namespace wavepath_test::planar;

// A planar medium with the getters the solver asks for.
class TestMedium : public Substrate {
 public:
  TestMedium(std::int32_t kind, double er, double h, double tand = 0.0, double hu = 0.0,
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
  double er_, h_, tand_, hu_, hl_;
};

ResultTable tables(int n) {
  ResultTable t(7);
  t[0].assign(n * n, -7.0);
  t[1].assign(n * n, -7.0);
  for (int v = 2; v < 6; ++v) t[v].assign(n, -7.0);
  t[6].assign(8, 0.0);
  return t;
}

// Parameter vector of the coupled entry for n equal lines.
std::vector<double> lines(int n, double w, double gap, int nbasiss, int nsum, double f,
                          double relerror = 1e-8, double step = 0.01) {
  std::vector<double> p(49, 0.0);
  p[0] = n;
  for (int i = 0; i < n; ++i) {
    p[2 * i + 1] = w;
    if (i < n - 1) p[2 * i + 2] = gap;
  }
  p[42] = nbasiss;
  p[43] = nsum;
  p[44] = relerror;
  p[45] = step;
  p[46] = f;
  return p;
}

// Hammerstad's zero-thickness microstrip.
void hammerstad(double u, double er, double& eeff, double& z0) {
  const double a = 1.0 + std::log((std::pow(u, 4) + std::pow(u / 52.0, 2)) /
                                  (std::pow(u, 4) + 0.432)) / 49.0 +
                   std::log(1.0 + std::pow(u / 18.1, 3)) / 18.7;
  const double b = 0.564 * std::pow((er - 0.9) / (er + 3.0), 0.053);
  eeff = (er + 1.0) / 2.0 + (er - 1.0) / 2.0 * std::pow(1.0 + 10.0 / u, -a * b);
  const double f = 6.0 + (2.0 * pi - 6.0) * std::exp(-std::pow(30.666 / u, 0.7528));
  z0 = 60.0 / std::sqrt(eeff) * std::log(f / u + std::sqrt(1.0 + 4.0 / (u * u)));
}

}  // namespace

TEST(SpectralSolver, MicrostripAgreesWithHammerstad) {
  TestMedium ms(1, 9.8, 0.635e-3);
  ResultTable ref = tables(1), res = tables(1);
  std::int32_t kind = 1, flag = 0;
  auto p = lines(1, 0.6e-3, 0.0, 3, 300, 1e9);
  ms.solveCoupledLines(kind, flag, p, ref, res);
  double e, z;
  hammerstad(0.6 / 0.635, 9.8, e, z);
  EXPECT_NEAR(ref[2][0], e, 0.02 * e) << "effective permittivity at 1 GHz";
  EXPECT_NEAR(ref[0][0], z, 0.05 * z) << "characteristic impedance";
  EXPECT_EQ(ref[1][0], 1.0);
  EXPECT_EQ(ref[4][0], 0.0) << "no conductor resistance, no conductor loss";
  EXPECT_EQ(ref[5][0], 0.0) << "no loss tangent, no dielectric loss";
  EXPECT_EQ(res[2][0], ref[2][0]) << "the result table holds the rescaled copy";
}

TEST(SpectralSolver, StriplineAgreesWithTheConformalMapAndItsDielectricLoss) {
  const double er = 2.2, b = 2e-3, w = 1.5e-3, tand = 1e-3, f = 2e9;
  TestMedium sl(2, er, b, tand);
  ResultTable ref = tables(1), res = tables(1);
  std::int32_t kind = 2, flag = 0;
  auto p = lines(1, w, 0.0, 3, 1500, f);
  sl.solveCoupledLines(kind, flag, p, ref, res);
  // Half of the box is filled with 1.02 er, so eps_eff lies between.
  EXPECT_GT(ref[2][0], er);
  EXPECT_LT(ref[2][0], 1.02 * er);
  const double k = 1.0 / std::cosh(pi * w / (2.0 * b));
  const double kp = std::sqrt(1.0 - k * k);
  const double z = 30.0 * pi / std::sqrt(ref[2][0]) * std::comp_ellint_1(k) /
                   std::comp_ellint_1(kp);
  EXPECT_NEAR(ref[0][0], z, 0.04 * z) << "Cohn's zero-thickness stripline";
  // A TEM wave in a lossy dielectric: alpha_d = k0 sqrt(eps) tand / 2.
  const double ad = 2.0 * pi * f / c0 * std::sqrt(ref[2][0]) * tand / 2.0;
  EXPECT_NEAR(ref[5][0], ad, 0.03 * ad);
  EXPECT_DOUBLE_EQ(ref[3][0], ref[4][0] + ref[5][0]);
}

TEST(SpectralSolver, SymmetricCoupledLinesHaveEvenAndOddModes) {
  TestMedium ms(1, 4.0, 0.5e-3);
  ResultTable ref = tables(2), res = tables(2);
  std::int32_t kind = 1, flag = 0;
  auto p = lines(2, 0.8e-3, 0.3e-3, 1, 200, 1e9);
  ms.solveCoupledLines(kind, flag, p, ref, res);
  // Row i of vector 1 is mode i; line 1 has 1.
  int even = std::fabs(ref[1][0 + 2 * 1] - 1.0) < 0.05 ? 0 : 1;
  int odd = 1 - even;
  EXPECT_NEAR(ref[1][even + 2 * 1], 1.0, 1e-6) << "even mode: both lines alike";
  EXPECT_NEAR(ref[1][odd + 2 * 1], -1.0, 1e-6) << "odd mode: opposite currents";
  EXPECT_GT(ref[2][even], ref[2][odd]) << "the even mode keeps more field in the dielectric";
  EXPECT_GT(ref[2][odd], 1.0);
  EXPECT_LT(ref[2][even], 4.0);
  // Impedance of line l in mode j: both lines alike by symmetry.
  EXPECT_NEAR(ref[0][even + 2 * 0], ref[0][even + 2 * 1], 1e-3 * ref[0][even]);
  EXPECT_GT(ref[0][even], ref[0][odd]);
}

TEST(SpectralSolver, ContinuationRescalesTheLossesToTheMediumFrequency) {
  TestMedium sl(2, 2.2, 2e-3, 1e-3);
  ResultTable ref = tables(1), res = tables(1);
  std::int32_t kind = 2, flag = 0;
  auto p = lines(1, 1.5e-3, 0.0, 1, 200, 1e9);
  sl.frequency = 4e9;
  sl.layer_count = 1;  // one gathered copper layer
  sl.layer_resistivity[0] = 1.72e-8;
  sl.layer_thickness[0] = 20e-6;
  sl.solveCoupledLines(kind, flag, p, ref, res);
  ASSERT_GT(ref[4][0], 0.0) << "copper strips and walls lose";
  EXPECT_NEAR(res[5][0], 4.0 * ref[5][0], 1e-12 * ref[5][0]);
  EXPECT_NEAR(res[4][0], 2.0 * ref[4][0], 1e-12 * ref[4][0]);

  const ResultTable kept = ref;
  sl.frequency = 9e9;
  flag = 1;
  sl.solveCoupledLines(kind, flag, p, ref, res);
  EXPECT_EQ(ref, kept) << "a continuation call only rescales";
  EXPECT_NEAR(res[5][0], 9.0 * ref[5][0], 1e-12 * ref[5][0]);
  EXPECT_NEAR(res[4][0], 3.0 * ref[4][0], 1e-12 * ref[4][0]);
}

TEST(SpectralSolver, HomogeneousBoxFindsNoRootAndFailsByKind) {
  TestMedium air(1, 1.0, 1e-3);
  auto p = lines(1, 1e-3, 0.0, 1, 100, 1e9);
  ResultTable ref = tables(1), res = tables(1);
  std::int32_t kind = 1, flag = 0;
  try {
    air.solveCoupledLines(kind, flag, p, ref, res);
    FAIL() << "no exception";
  } catch (const std::domain_error& e) {
    EXPECT_STREQ(e.what(), "Root not found due to machine numerical limitation");
  }
  kind = -1;
  EXPECT_NO_THROW(air.solveCoupledLines(kind, flag, p, ref, res));
  EXPECT_EQ(ref[2][0], 0.0) << "the silent kinds mark the failure";
}

TEST(SpectralSolver, SingleLineSlotAndSuspendedStrip) {
  // Slot line in a box whose cut-off lies above the medium frequency.
  TestMedium slot(5, 3.0, 1e-3);
  slot.frequency = 1e9;
  ResultTable ref = tables(1), res = tables(1);
  std::int32_t flag = 0, kind = 5, code = 0;
  double w = 0.2e-3;
  slot.solveSingleLine(flag, kind, w, ref, res, code);
  for (ResultTable* t : {&ref, &res}) {
    EXPECT_EQ((*t)[2][0], 2.0);
    EXPECT_EQ((*t)[0][0], 1e6);
    EXPECT_EQ((*t)[1][0], 1.0);
    EXPECT_EQ((*t)[5][0], 0.0);
  }
  // A strip on a thin substrate in a big box solves to a microstrip-like mode.
  TestMedium ss(4, 9.8, 0.635e-3, 0.0, 5e-3, 0.0);
  ss.frequency = 1e9;
  ResultTable r2 = tables(1), s2 = tables(1);
  kind = 4;
  w = 0.6e-3;
  ss.solveSingleLine(flag, kind, w, r2, s2, code);
  double e, z;
  hammerstad(0.6 / 0.635, 9.8, e, z);
  EXPECT_NEAR(r2[2][0], e, 0.03 * e);
  EXPECT_NEAR(r2[0][0], z, 0.06 * z);
  EXPECT_EQ(s2[2][0], r2[2][0]);
}

TEST(SpectralSolver, ModeScanEndsOnNotANumberBounds) {
  // A homogeneous box needs no transform tables. The quiet NaN has its sign
  // bit clear, so no value of the scan ever looks like a sign change.
  SpectralState& st = spectral_state();
  st.n = 1;
  st.k02 = 1.0;
  for (int i = 0; i < 4; ++i) {
    st.permittivities[i] = 2.0;
    st.layer_k2[i] = 2.0;
  }
  auto done = std::make_shared<std::promise<double>>();
  std::future<double> upper_end = done->get_future();
  std::thread([done] {
    TestMedium medium(1, 2.0, 1e-3);
    double upper = std::numeric_limits<double>::quiet_NaN(), lower = 1.0;
    double lo[1] = {0.0}, hi[1] = {0.0};
    std::int32_t n = 1, steps = 100, formulation = 1, mp = 1, m = 1, nsum = 100;
    medium.findModes(upper, lower, lo, hi, n, steps, formulation, mp, m, nsum, nullptr, nullptr);
    done->set_value(hi[0]);
  }).detach();
  ASSERT_EQ(upper_end.wait_for(std::chrono::seconds(20)), std::future_status::ready)
      << "the scan does not end";
  EXPECT_TRUE(std::isnan(upper_end.get())) << "the missing bracket is U + L";
}

TEST(SpectralSolver, ConductorOfDefaultThicknessLosesAsItsDefaultLayer) {
  // A copper slot line solved through the static coupled-line entry, which
  // gathers the conductor first. Without a thickness the layer takes its
  // default of 17 um, so it must lose as one given 17 um; at 10 GHz both are
  // many skin depths thick, and the loss follows Rs = sqrt(pi f mu0 rho).
  const double h = 0.635e-3, f = 1e10;
  auto alpha_c = [&](double rho, double t1) {
    SLOTSubstrate slot({h, 9.8, 0.0, 0.0, 0.0, 0.0, 0.0, 20.0 * h},
                       {rho, t1, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0});
    std::vector<double> p = lines(1, 0.2e-3, 0.0, 3, 700, f, 1e-7);
    p[40] = p[41] = 20.0 * h;
    const std::uint32_t request[3] = {0, 0, 0};
    ResultTable ref = tables(1), res = tables(1);
    slot.prepareAndEvaluateStatic(2, 0, request, p, ref, res);
    return ref[4][0];
  };
  const double copper = alpha_c(1.72e-8, 0.0);
  EXPECT_GT(copper, 0.0) << "a copper conductor loses";
  EXPECT_NEAR(copper, alpha_c(1.72e-8, 1.7e-5), 1e-9 * copper);
  EXPECT_NEAR(alpha_c(4.0 * 1.72e-8, 0.0), 2.0 * copper, 1e-6 * copper)
      << "four times the resistivity, twice the surface resistance";
}
