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
#include "support/strip_field_solution.h"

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

TEST(SpectralSolver, WideCoupledMicrostripIsRefusedRatherThanAnsweredWithBoxModes) {
  // Two w/h = 5 strips on 0.635 mm alumina at the builder's settings. At 10
  // and 20 GHz (s/h = 0.2) the pair has its even and odd mode; higher up the
  // search settles on modes of the box, which must be refused.
  const double h = 0.635e-3;
  struct Case {
    double s, f, right;  // gap / h, Hz, right wall relative to the left
    const char* message;
  } cases[] = {
      {0.2, 1e10, 1.0, nullptr},
      {0.2, 2e10, 1.0, nullptr},
      {1.0, 2e10, 1.0, "Spurious modes found: a mode above the modes found was missed"},
      {1.0, 4e10, 1.0, "Spurious modes found: the modes lack one of each symmetry"},
      {0.2, 4e10, 1.0, "Spurious modes found: the modes lack one of each symmetry"},
      {0.2, 4e10, 0.99, "Spurious modes found: two modes have the same currents"},
  };
  for (const Case& c : cases) {
    TestMedium ms(1, 9.8, h);
    ms.frequency = c.f;
    auto p = lines(2, 5.0 * h, c.s * h, 5, 700, c.f, 1e-7);
    p[40] = 30.0 * (5.0 + c.s) * h;  // the default wall
    p[41] = c.right * p[40];
    ResultTable ref = tables(2), res = tables(2);
    std::int32_t kind = 1, flag = 0;
    const std::string refusal = error_of([&] { ms.solveCoupledLines(kind, flag, p, ref, res); });
    const std::string where = "s/h " + std::to_string(c.s) + " at " + std::to_string(c.f);
    if (c.message) {
      EXPECT_EQ(refusal, c.message) << where;
      EXPECT_EQ(ref, tables(2)) << where << ": a refusal writes nothing";
      EXPECT_EQ(res, tables(2)) << where;
      continue;
    }
    ASSERT_EQ(refusal, "no error") << where;
    // Row i of vector 1 is mode i: one even (1, 1), one odd (1, -1).
    const int even = ref[1][0 + 2 * 1] > 0.0 ? 0 : 1, odd = 1 - even;
    EXPECT_NEAR(ref[1][even + 2], 1.0, 1e-5) << where;
    EXPECT_NEAR(ref[1][odd + 2], -1.0, 1e-5) << where;
    EXPECT_GT(ref[2][even], ref[2][odd]) << where << ": the even mode is the slower";
    for (int i = 0; i < 4; ++i) {
      EXPECT_GT(ref[0][i], 10.0) << where;
      EXPECT_LT(ref[0][i], 25.0) << where << ": wide strips, low impedances";
    }
  }
}

TEST(SpectralSolver, ModeCurrentsNeedOneOfEachSymmetryAndMustDiffer) {
  // Currents are N by N, row = mode, column = line.
  auto by_mode = [](std::vector<std::vector<double>> rows) {
    const std::size_t n = rows.size();
    std::vector<double> c(n * n);
    for (std::size_t j = 0; j < n; ++j)
      for (std::size_t l = 0; l < n; ++l) c[j + n * l] = rows[j][l];
    return c;
  };
  struct Case {
    const char* what;
    std::vector<std::vector<double>> modes;
    bool mirror;
    const char* message;
  } cases[] = {
      {"even and odd", {{1, 1}, {1, -1}}, true, nullptr},
      {"two odd", {{1, -1}, {1, -1.0000001}}, true,
       "Spurious modes found: the modes lack one of each symmetry"},
      {"neither", {{1, 1}, {1, 0.5}}, true,
       "Spurious modes found: the modes lack one of each symmetry"},
      {"three lines", {{1, 1.41, 1}, {1, 1e-9, -1}, {1, -1.41, 1}}, true, nullptr},
      {"three lines, two odd", {{1, 1.41, 1}, {1, 0, -1}, {1, 0.1, -1}}, true,
       "Spurious modes found: the modes lack one of each symmetry"},
      {"unlike lines", {{1, 0.4}, {1, -2.5}}, false, nullptr},
      {"unlike lines, one mode twice", {{1, 0.4}, {1, 0.4000001}}, false,
       "Spurious modes found: two modes have the same currents"},
      {"one line", {{1}}, true, nullptr},
  };
  for (const Case& c : cases) {
    const std::vector<double> currents = by_mode(c.modes);
    const auto n = static_cast<std::int32_t>(c.modes.size());
    const std::string got = error_of([&] { spectral_check_mode_currents(currents, n, c.mirror); });
    EXPECT_EQ(got, c.message ? c.message : "no error") << c.what;
  }
}

TEST(SpectralSolver, ModeImpedancesOfEqualLinesAndSingularSystems) {
  TestMedium any(1, 4.0, 1e-3);
  // Two equal lines: a mode with currents I on both carries P = 2 Z I^2
  // (strips); with voltages V across both slots P = 2 V^2 / Z.
  const std::vector<double> currents = {1.0, 1.0, 1.0, -1.0};  // (1, 1) and (1, -1)
  const double power[2] = {0.08, 0.03};
  std::vector<double> z(4, -7.0);
  spectral_mode_impedances(any, currents, power, 2, 1, z);
  EXPECT_NEAR(z[0], 0.04, 1e-15);
  EXPECT_NEAR(z[2], 0.04, 1e-15);
  EXPECT_NEAR(z[1], 0.015, 1e-15);
  EXPECT_NEAR(z[3], 0.015, 1e-15);
  spectral_mode_impedances(any, currents, power, 2, 2, z);
  EXPECT_NEAR(z[0], 2.0 / 0.08, 1e-12);
  EXPECT_NEAR(z[1], 2.0 / 0.03, 1e-12);

  auto refusal = [&](const std::vector<double>& c, const double* p, std::int32_t n,
                     std::int32_t formulation) {
    std::vector<double> out(c.size(), -7.0);
    return error_of([&] { spectral_mode_impedances(any, c, p, n, formulation, out); });
  };
  const std::vector<double> same = {1.0, 1.0, 1.0, 1.0};  // one mode twice
  EXPECT_EQ(refusal(same, power, 2, 1), "Spurious modes found: the impedance system is singular");
  const double negative[2] = {0.08, -0.03};
  EXPECT_EQ(refusal(currents, negative, 2, 2),
            "Spurious modes found: a slot impedance is not positive");
  const double none[1] = {0.0};
  EXPECT_EQ(refusal({1.0}, none, 1, 2), "Spurious modes found: a mode carries no power");

  // Three slots; the odd mode's middle voltage is a rounding error, and so
  // is the sign of its entry. Only a mirror-symmetric structure leaves that
  // entry unjudged, and only that one.
  const std::vector<double> three = {1.0, 1.0, 1.0, 1.41, 1e-11, -1.41, 0.9999999, -1.0, 1.0};
  const double powers[3] = {0.05, 0.02, 0.01};
  EXPECT_EQ(refusal(three, powers, 3, 2), "Spurious modes found: a slot impedance is not positive");
  std::vector<double> z3(9, -7.0);
  EXPECT_EQ(error_of([&] { spectral_mode_impedances(any, three, powers, 3, 2, z3, true); }),
            "no error");
  EXPECT_LT(z3[1 + 3 * 1], 0.0) << "the middle slot of the odd mode";
  const double even_negative[3] = {0.05, 0.02, -0.01};
  EXPECT_EQ(error_of([&] { spectral_mode_impedances(any, three, even_negative, 3, 2, z3, true); }),
            "Spurious modes found: a slot impedance is not positive")
      << "an even mode is judged";
}

TEST(SpectralSolver, ZeroFieldDenominatorIsRefused) {
  // A stack of no height: every layer term T is 0, so is the TE denominator.
  SpectralState& st = spectral_state();
  st.n = 1;
  st.nz = 1;
  st.nx = 0;
  st.formulation = 1;
  st.symmetry = 1;
  st.pia = 1000.0;
  st.omega_mu0 = 1.0;
  st.omega_eps0 = 1.0;
  st.omega = 1.0;
  for (int i = 0; i < 4; ++i) {
    st.heights[i] = 0.0;
    st.permittivities[i] = 1.0;
    st.layer_k2[i] = 1.0;
  }
  TestMedium any(1, 4.0, 1e-3);
  double t1[2] = {0.0, 0.0}, t2[2] = {0.5, 0.0}, jz[1] = {1.0}, jx[1] = {0.0};
  double rs[2] = {0.0, 0.0}, tand[4] = {0.0, 0.0, 0.0, 0.0}, beta = 2.0;
  double p = -7.0, pc = -7.0, pd = -7.0;
  std::int32_t mp = 2, m = 1, nsum = 1, n = 1;
  try {
    any.modePowerLoss(beta, rs, tand, jz, jx, mp, m, nsum, n, t1, t2, p, pc, pd);
    FAIL() << "no refusal; power " << p;
  } catch (const std::domain_error& e) {
    EXPECT_STREQ(e.what(), "Spurious modes found: a mode's field has a zero denominator");
  }
}

namespace {

// Garg and Gupta's closed forms for a slot line on a substrate with air on
// both sides, for 9.7 <= er <= 20 and 0.01 <= h/lambda0 <= 0.25/sqrt(er - 1):
// the slot wavelength over the free-space one, and Z0 in ohm.
double slot_wavelength_ratio(double er, double u, double h_lambda) {
  const double le = std::log10(er), x = std::log10(100.0 * h_lambda);
  if (u <= 0.2) return 0.923 - 0.448 * le + 0.2 * u - (0.29 * u + 0.047) * x;
  return 0.987 - 0.483 * le + u * (0.111 - 0.0022 * er) - (0.121 + 0.094 * u - 0.0032 * er) * x;
}

double slot_impedance(double er, double u, double h_lambda) {
  const double le = std::log10(er), x = 100.0 * h_lambda;
  if (u <= 0.2)
    return 72.62 - 35.19 * le + 50.0 * (u - 0.02) * (u - 0.1) / u +
           std::log10(100.0 * u) * (44.28 - 19.58 * le) -
           (0.32 * le - 0.11 + u * (1.07 * le + 1.44)) * std::pow(11.4 - 6.07 * le - x, 2);
  return 113.19 - 53.55 * le + 1.25 * u * (114.59 - 51.88 * le) + 20.0 * (u - 0.2) * (1.0 - u) -
         (0.15 + 0.23 * le + u * (-0.79 + 2.07 * le)) *
             std::pow(10.25 - 5.0 * le + u * (2.1 - 1.42 * le) - x, 2);
}

}  // namespace

TEST(SpectralSolver, DefaultWallsKeepStriplinesAndSlotLinesSound) {
  // Stripline, b = 2 mm, er 2.2, at the builder's settings: Cohn's exact
  // zero-thickness Z0 = 30 pi / sqrt(eps) K(k)/K(k'), k = sech(pi w / 2b).
  const double b = 2e-3;
  for (double wb : {1.0, 2.0}) {
    for (double f : {5e9, 1e10, 2e10}) {
      TestMedium sl(2, 2.2, b);
      sl.frequency = f;
      auto p = lines(1, wb * b, 0.0, 5, 700, f, 1e-7);
      ResultTable ref = tables(1), res = tables(1);
      std::int32_t kind = 2, flag = 0;
      sl.solveCoupledLines(kind, flag, p, ref, res);
      const double z = 30.0 * pi / std::sqrt(ref[2][0]) * kr(1.0 / std::cosh(pi * wb / 2.0));
      EXPECT_NEAR(ref[0][0], z, 0.01 * z) << "w/b " << wb << " at " << f;
    }
  }
  // Slot lines on 0.635 mm alumina with air below (as above, the default
  // cover), through the coupled and the single-line entry.
  const double h = 0.635e-3, er = 9.8;
  for (double u : {0.05, 0.5}) {
    for (double f : {5e9, 1e10}) {
      const double ratio = slot_wavelength_ratio(er, u, h * f / c0);
      const double eps = 1.0 / (ratio * ratio), z = slot_impedance(er, u, h * f / c0);
      for (bool single : {false, true}) {
        TestMedium slot(5, er, h, 0.0, 0.0, 40.0 * h);
        slot.frequency = f;
        ResultTable ref = tables(1), res = tables(1);
        std::int32_t kind = 5, flag = 0;
        if (single) {
          std::int32_t code = 0;
          double w = u * h;
          slot.solveSingleLine(flag, kind, w, ref, res, code);
        } else {
          auto p = lines(1, u * h, 0.0, 3, 700, f, 1e-7);
          slot.solveCoupledLines(kind, flag, p, ref, res);
        }
        const std::string where = std::string(single ? "single" : "coupled") + " W/h " +
                                  std::to_string(u) + " at " + std::to_string(f);
        EXPECT_NEAR(res[2][0], eps, 0.05 * eps) << where;
        EXPECT_NEAR(res[0][0], z, 0.06 * z) << where;
      }
    }
  }
  // A narrow microstrip keeps its walls a few substrate heights away.
  TestMedium ms(1, 9.8, h);
  ms.frequency = 1e8;
  auto p = lines(1, 0.05 * h, 0.0, 3, 700, 1e8, 1e-7);
  ResultTable ref = tables(1), res = tables(1);
  std::int32_t kind = 1, flag = 0;
  ms.solveCoupledLines(kind, flag, p, ref, res);
  double e, z;
  hammerstad(0.05, 9.8, e, z);
  EXPECT_NEAR(ref[2][0], e, 0.01 * e) << "w/h 0.05";
}

namespace {

// x = A^-1 B for a dense n by n matrix A and nrhs right sides, both column
// by column, by elimination with partial pivoting.
std::vector<double> solve_dense(std::vector<double> a, std::vector<double> b, int n, int nrhs) {
  for (int c = 0; c < n; ++c) {
    int p = c;
    for (int r = c + 1; r < n; ++r)
      if (std::fabs(a[r + n * c]) > std::fabs(a[p + n * c])) p = r;
    for (int k = 0; k < n; ++k) std::swap(a[c + n * k], a[p + n * k]);
    for (int k = 0; k < nrhs; ++k) std::swap(b[c + n * k], b[p + n * k]);
    for (int r = c + 1; r < n; ++r) {
      const double f = a[r + n * c] / a[c + n * c];
      for (int k = c; k < n; ++k) a[r + n * k] -= f * a[c + n * k];
      for (int k = 0; k < nrhs; ++k) b[r + n * k] -= f * b[c + n * k];
    }
  }
  for (int c = n - 1; c >= 0; --c)
    for (int k = 0; k < nrhs; ++k) {
      double s = b[c + n * k];
      for (int j = c + 1; j < n; ++j) s -= a[c + n * j] * b[j + n * k];
      b[c + n * k] = s / a[c + n * c];
    }
  return b;
}

// Copper of the default thickness, which the solver takes as no thickness.
std::vector<double> copper() { return {1.72e-8, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0}; }

// n equal lines of width w and gap s through the line builder at f, with
// the medium's conductor gathered and evaluated there; the refusal's text,
// "no error" when answered.
std::string built(Substrate& medium, std::int32_t kind, int n, double w, double s, double f,
                  ResultTable& ref, ResultTable& res) {
  medium.prepare_conductor();
  medium.update_conductor_loss(f);
  std::vector<double> g(9, 0.0);
  g[2] = f;
  g[4] = w;
  g[5] = s;
  std::int32_t flag = 0, lines = n;
  return error_of([&] { medium.coupledLineParameters(kind, flag, lines, g, ref, res); });
}

// Per-length capacitance matrix (F/m, n by n) in air of zero-thickness
// strips of width w on the mid-plane between two ground planes b apart, by
// the method of moments. A line charge q there raises the mid-plane to
// q ln coth(pi |x - x'| / 2b) / (2 pi eps0) (the parallel-plate region
// mapped onto a half plane); each strip is cut into cells that crowd towards
// its edges, where the charge is singular.
std::vector<double> stripline_capacitance(const std::vector<double>& left, double w, double b) {
  const int n = static_cast<int>(left.size()), per = 40, cells = n * per;
  const double eps0 = 8.8541878128e-12, k = pi / (2.0 * b);
  std::vector<double> lo(cells), hi(cells);
  for (int s = 0; s < n; ++s)
    for (int i = 0; i < per; ++i) {
      lo[s * per + i] = left[s] + 0.5 * w * (1.0 - std::cos(pi * i / per));
      hi[s * per + i] = left[s] + 0.5 * w * (1.0 - std::cos(pi * (i + 1) / per));
    }
  // -ln(k t) integrated from 0 to d, the singular part of ln coth(k t).
  auto log_part = [k](double d) { return d > 0.0 ? -d * (std::log(k * d) - 1.0) : 0.0; };
  const double gx[4] = {-0.8611363115940526, -0.3399810435848563, 0.3399810435848563,
                        0.8611363115940526};
  const double gw[4] = {0.3478548451374538, 0.6521451548625461, 0.6521451548625461,
                        0.3478548451374538};
  std::vector<double> a(cells * cells);
  for (int i = 0; i < cells; ++i) {
    const double x = 0.5 * (lo[i] + hi[i]);
    for (int j = 0; j < cells; ++j) {
      const double p = lo[j], q = hi[j];
      double v = x < p ? log_part(q - x) - log_part(p - x)
                 : x > q ? log_part(x - p) - log_part(x - q) : log_part(x - p) + log_part(q - x);
      for (int g = 0; g < 4; ++g) {  // ln(u coth u) is smooth
        const double u = k * std::fabs(x - 0.5 * (p + q) - 0.5 * (q - p) * gx[g]);
        v += 0.5 * (q - p) * gw[g] * (u < 1e-9 ? 0.0 : std::log(u / std::tanh(u)));
      }
      a[i + cells * j] = v / (2.0 * pi * eps0);
    }
  }
  std::vector<double> unit(cells * n, 0.0);
  for (int s = 0; s < n; ++s)
    for (int i = 0; i < per; ++i) unit[s * per + i + cells * s] = 1.0;
  const std::vector<double> sigma = solve_dense(a, unit, cells, n);
  std::vector<double> c(n * n, 0.0);
  for (int v = 0; v < n; ++v)
    for (int i = 0; i < cells; ++i) c[i / per + n * v] += sigma[i + cells * v] * (hi[i] - lo[i]);
  return c;
}

// CPW, centre strip s and slots w on a substrate with air on both sides:
// the conformal map with Frankel's dispersion.
double cpw_eps_eff(double s, double w, double h, double er, double f) {
  const double k0 = s / (s + 2.0 * w);
  const double k1 = std::sinh(pi * s / (4.0 * h)) / std::sinh(pi * (s + 2.0 * w) / (4.0 * h));
  const double es = 1.0 + 0.5 * (er - 1.0) * kr(k1) / kr(k0);
  const double l = std::log10(s / h), f_te = c0 / (4.0 * h * std::sqrt(er - 1.0));
  const double a = std::pow(s / w, 0.54 - 0.64 * l + 0.015 * l * l) *
                   std::pow(10.0, 0.43 - 0.86 * l + 0.54 * l * l);
  const double root = std::sqrt(es) + (std::sqrt(er) - std::sqrt(es)) / (1.0 + a * std::pow(f / f_te, -1.8));
  return root * root;
}

}  // namespace

TEST(SpectralSolver, CoupledStriplinesOfSeveralLinesCarryTheirTemModes) {
  // The reference itself against Cohn's exact single strip.
  const double z1 = 1.0 / (c0 * stripline_capacitance({0.0}, 0.5e-3, 1e-3)[0]);
  ASSERT_NEAR(z1, exact_thin_stripline(0.5, 1.0), 2e-3 * z1);

  // Equal zero-thickness copper strips through the line builder (relerror
  // 1e-7). All modes are TEM: the upper half of the box holds 1.02 er, so
  // each eps_eff lies between er and 1.02 er, and they lie within 1e-4 of
  // one another, some within 1e-11: each mode is (anti)symmetric only when
  // its root is found to a small part of that. Mode j's voltages are
  // V = C^-1 I / (c sqrt(eps_j)), C the lines' capacitance in air.
  struct Case {
    int n;
    double er, b, w, s, f;  // w, s relative to b
  } cases[] = {
      {3, 2.2, 0.5e-3, 0.25, 0.1, 1e9},
      {4, 4.4, 1.0e-3, 1.0, 0.3, 1e9},
      {5, 9.8, 0.5e-3, 0.25, 0.1, 1e9},
      {5, 2.2, 1.6e-3, 1.0, 0.1, 5e9},
  };
  for (const Case& c : cases) {
    const int n = c.n;
    const std::string where = std::to_string(n) + " lines, er " + std::to_string(c.er) +
                              ", w/b " + std::to_string(c.w) + ", s/b " + std::to_string(c.s);
    SLSubstrate sl({c.b, c.er, 1e-3}, copper());
    ResultTable ref = tables(n), res = tables(n);
    const std::string refusal = built(sl, 2, n, c.w * c.b, c.s * c.b, c.f, ref, res);
    EXPECT_EQ(refusal, "no error") << where;
    if (refusal != "no error") continue;

    std::vector<double> left(n);
    for (int l = 0; l < n; ++l) left[l] = l * (c.w + c.s) * c.b;
    const std::vector<double> cap = stripline_capacitance(left, c.w * c.b, c.b);
    std::vector<double> currents(n * n);  // column j: mode j
    for (int j = 0; j < n; ++j)
      for (int l = 0; l < n; ++l) currents[l + n * j] = ref[1][j + n * l];
    const std::vector<double> charge = solve_dense(cap, currents, n, n);
    int even = 0, odd = 0;
    for (int j = 0; j < n; ++j) {
      EXPECT_GT(ref[2][j], c.er) << where;
      EXPECT_LT(ref[2][j], 1.02 * c.er) << where;
      double big = 0.0, as_even = 0.0, as_odd = 0.0, vmax = 0.0;
      for (int l = 0; l < n; ++l) {
        const double i = ref[1][j + n * l], mirror = ref[1][j + n * (n - 1 - l)];
        big = std::max(big, std::fabs(i));
        as_even = std::max(as_even, std::fabs(i - mirror));
        as_odd = std::max(as_odd, std::fabs(i + mirror));
        vmax = std::max(vmax, std::fabs(charge[l + n * j]));
      }
      even += as_even <= 1e-4 * big;
      odd += as_odd <= 1e-4 * big;
      const double v = 1.0 / (c0 * std::sqrt(ref[2][j]));
      for (int l = 0; l < n; ++l) {
        const double voltage = ref[0][j + n * l] * ref[1][j + n * l];
        EXPECT_NEAR(voltage, v * charge[l + n * j], 0.025 * v * vmax)
            << where << ": voltage of line " << l << " in mode " << j;
      }
    }
    EXPECT_EQ(even, (n + 1) / 2) << where << ": even modes";
    EXPECT_EQ(odd, n / 2) << where << ": odd modes";
  }
}

TEST(SpectralSolver, OddCountsOfSymmetricCoupledSlotsAreAnswered) {
  // Equal slots through the line builder, 0.635 mm substrate in a box with
  // air 6.35 mm below and above. An odd mode leaves the middle slot without
  // voltage by symmetry; its entry in vector 0 is the quotient of two
  // vanishing numbers and may come out of either sign, all others are
  // positive.
  const double h = 0.635e-3;
  struct Case {
    int n;
    double er, w, s, f;  // w, s relative to h
  } cases[] = {
      {3, 2.2, 0.5, 0.2, 1e10},
      {3, 9.8, 0.5, 0.2, 1e10},
      {5, 9.8, 0.1, 4.0, 2e10},
  };
  for (const Case& c : cases) {
    const int n = c.n, middle = n / 2;
    const std::string where = std::to_string(n) + " slots, er " + std::to_string(c.er) +
                              ", w/h " + std::to_string(c.w) + ", s/h " + std::to_string(c.s);
    SLOTSubstrate slot({h, c.er, 1e-3, 10.0 * h, 0.0, 0.0, 0.0, 10.0 * h}, copper());
    ResultTable ref = tables(n), res = tables(n);
    const std::string refusal = built(slot, 5, n, c.w * h, c.s * h, c.f, ref, res);
    EXPECT_EQ(refusal, "no error") << where;
    if (refusal != "no error") continue;
    int odd = 0;
    for (int j = 0; j < n; ++j) {
      EXPECT_GT(ref[2][j], 1.0) << where;
      EXPECT_LT(ref[2][j], c.er) << where;
      double big = 0.0;
      for (int l = 0; l < n; ++l) big = std::max(big, std::fabs(ref[1][j + n * l]));
      const bool vanishing = std::fabs(ref[1][j + n * middle]) <= 1e-6 * big;
      odd += vanishing;
      for (int l = 0; l < n; ++l) {
        EXPECT_TRUE(std::isfinite(ref[0][j + n * l])) << where;
        if (!(vanishing && l == middle)) {
          EXPECT_GT(ref[0][j + n * l], 0.0) << where;
        }
      }
    }
    EXPECT_EQ(odd, n / 2) << where << ": odd modes";
  }
}

namespace {

// Kirschning and Jansen's static even- and odd-mode eps_eff of two coupled
// zero-thickness microstrips, u = W/h and g = s/h.
void coupled_microstrip(double u, double g, double er, double& even, double& odd) {
  double single, z;
  hammerstad(u, er, single, z);
  const double v = u * (20.0 + g * g) / (10.0 + g * g) + g * std::exp(-g);
  hammerstad(v, er, even, z);
  const double ao = 0.7287 * (single - (er + 1.0) / 2.0) * (1.0 - std::exp(-0.179 * u));
  const double bo = 0.747 * er / (0.15 + er);
  const double co = bo - (bo - 0.207) * std::exp(-0.414 * u);
  const double d = 0.593 + 0.694 * std::exp(-0.562 * u);
  odd = (0.5 * (er + 1.0) + ao - single) * std::exp(-co * std::pow(g, d)) + single;
}

}  // namespace

TEST(SpectralSolver, FewSpectralTermsResolveTheLinesAndEvenBasesSayWhyTheyFail) {
  // Lines on 0.635 mm alumina at 1 GHz, 0.6 mm wide, 0.3 mm apart, at the
  // smallest nsum, 100, in the default box some hundred widths across; and
  // a stripline pair, whose TEM modes an even nbasiss cannot place within
  // the box's permittivities.
  const double h = 0.635e-3, w = 0.6e-3, s = 0.3e-3;
  struct Case {
    int n, nbasiss;
    const char* message;
  } microstrip[] = {{1, 4, nullptr}, {2, 4, nullptr}, {2, 5, nullptr}};
  double single, z;
  hammerstad(w / h, 9.8, single, z);
  double even, odd;
  coupled_microstrip(w / h, s / h, 9.8, even, odd);
  for (const Case& c : microstrip) {
    const std::string where = std::to_string(c.n) + " lines, nbasiss " + std::to_string(c.nbasiss);
    TestMedium ms(1, 9.8, h);
    ms.frequency = 1e9;
    auto p = lines(c.n, w, s, c.nbasiss, 100, 1e9, 1e-7);
    ResultTable ref = tables(c.n), res = tables(c.n);
    std::int32_t kind = 1, flag = 0;
    const std::string refusal = error_of([&] { ms.solveCoupledLines(kind, flag, p, ref, res); });
    EXPECT_EQ(refusal, "no error") << where;
    if (refusal != "no error") continue;
    if (c.n == 1) {
      EXPECT_NEAR(ref[2][0], single, 0.03 * single) << where;
      EXPECT_NEAR(ref[0][0], z, 0.05 * z) << where;
      continue;
    }
    const int e = ref[1][0 + 2 * 1] > 0.0 ? 0 : 1, o = 1 - e;  // row i of vector 1 is mode i
    EXPECT_NEAR(ref[2][e], even, 0.03 * even) << where << ": even mode";
    EXPECT_NEAR(ref[2][o], odd, 0.03 * odd) << where << ": odd mode";
    EXPECT_GT(ref[0][e], z) << where << ": coupling raises the even mode's impedance";
    EXPECT_LT(ref[0][o], z) << where << ": and lowers the odd mode's";
    EXPECT_GT(ref[0][o], 0.5 * z) << where;
  }

  TestMedium sl(2, 2.2, 1e-3);
  sl.frequency = 1e9;
  for (int nbasiss : {2, 3}) {
    auto p = lines(2, 0.8e-3, s, nbasiss, 100, 1e9, 1e-7);
    ResultTable ref = tables(2), res = tables(2);
    std::int32_t kind = 2, flag = 0;
    EXPECT_EQ(error_of([&] { sl.solveCoupledLines(kind, flag, p, ref, res); }),
              nbasiss == 2 ? "Root not found: an even nbasiss puts a mode above the largest "
                             "permittivity of the layers; use an odd nbasiss"
                           : "no error")
        << "stripline pair, nbasiss " << nbasiss;
  }
}

TEST(SpectralSolver, SlotsOnThinSubstratesAreLinesOrTheBoxsBelowCutOffAnswer) {
  // Slots in a plane that spans the box are a mode of the box, with a
  // cut-off: under the default walls a slot structure is answered with a
  // line mode (1 <= eps_eff, and under (er + 1)/2 on a substrate this thin),
  // the quasi-static answer below the box's cut-off (single line), or
  // refused as carrying no line mode; never a mode under 1 as a line. Where
  // a mode lies under the parallel-plate permittivity of the layers below
  // the slots it is no bound line and either answer may come. Only a box
  // that shows no mode at 1 or above is below cut-off: where it shows fewer
  // line modes than slots (the slot-line mode of a CPW below its cut-off,
  // or modes too close for the search to tell apart) the refusal says so.
  enum Outcome { line = 1, below_cut_off = 2, refused = 4, coplanar = 8, fewer = 16 };
  struct Case {
    const char* what;
    char entry;  // 's' the single-line evaluation, 'b' the line builder, 'c' coupled slots
    double er, h, hu, hl, w, s, f;
    int accepted;
    int n = 2;  // slots of 'c'
  };
  const double t = 0.254e-3, m = 0.508e-3, c = 0.389e-3;  // substrate heights
  const Case cases[] = {
      // Substrates with air below down to a wall at 10 h, the default cover.
      {"er 2.2, W/h 2, 3 GHz", 's', 2.2, t, 0.0, 10 * t, 2.0 * t, 0.0, 3e9, below_cut_off},
      {"er 2.2, W/h 0.5, 3 GHz", 's', 2.2, m, 0.0, 10 * m, 0.5 * m, 0.0, 3e9, line},
      {"er 2.2, W/h 3, 1 GHz", 's', 2.2, m, 0.0, 10 * m, 3.0 * m, 0.0, 1e9, below_cut_off},
      {"er 4.4, W/h 0.5, 3 GHz", 's', 4.4, t, 0.0, 10 * t, 0.5 * t, 0.0, 3e9, line},
      {"er 9.8, W/h 2, 1 GHz", 's', 9.8, m, 0.0, 10 * m, 2.0 * m, 0.0, 1e9, line},
      {"er 9.8, W/h 0.1, 2 GHz, covers at 40 h", 's', 9.8, t, 40 * t, 40 * t, 0.1 * t, 0.0, 2e9, line},
      // A covered slot.
      {"covered slot, 2 GHz", 's', 7.54, c, 0.93e-3, 2.33e-3, 0.304e-3, 0.0, 2e9, below_cut_off},
      {"covered slot, 3 GHz", 's', 7.54, c, 0.93e-3, 2.33e-3, 0.304e-3, 0.0, 3e9, line | below_cut_off},
      {"covered slot, 3.6 GHz", 's', 7.54, c, 0.93e-3, 2.33e-3, 0.304e-3, 0.0, 3.6e9, line | below_cut_off},
      {"builder, er 2.2, W/h 0.1, 3 GHz", 'b', 2.2, t, 0.0, 10 * t, 0.1 * t, 0.0, 3e9, refused},
      {"builder, er 2.2, W/h 1, 3 GHz", 'b', 2.2, m, 0.0, 10 * m, 1.0 * m, 0.0, 3e9, line | refused},
      {"builder, er 9.8, W/h 1, 1 GHz", 'b', 9.8, m, 0.0, 10 * m, 1.0 * m, 0.0, 1e9, line | refused},
      // The search settles on a box mode under 1 although the box has a line
      // mode (eps_eff 1.06 to 2.03).
      {"er 9.8, W/h 5, 3 GHz", 's', 9.8, 1.524e-3, 0.0, 15.24e-3, 7.62e-3, 0.0, 3e9, line},
      {"er 2.2, W/h 3, 10 GHz", 's', 2.2, t, 0.0, 10 * t, 3.0 * t, 0.0, 10e9, line},
      {"builder, er 2.2, W/h 3, 3 GHz", 'b', 2.2, 0.787e-3, 0.0, 7.87e-3, 2.361e-3, 0.0, 3e9, line},
      // CPW as two coupled slots: the slot-line mode is the box's, below its
      // cut-off at 2 and 5 GHz, while the CPW mode is a line.
      {"CPW, 2 GHz", 'c', 4.4, 0.2e-3, 0.0, 2e-3, 0.04e-3, 0.1e-3, 2e9, fewer},
      {"CPW, 5 GHz", 'c', 4.4, 0.2e-3, 0.0, 2e-3, 0.04e-3, 0.1e-3, 5e9, fewer},
      {"CPW, 10 GHz", 'c', 4.4, 0.2e-3, 0.0, 2e-3, 0.04e-3, 0.1e-3, 10e9, coplanar},
      // Five narrow slots between covers at 10 h: line modes from 1.16 to
      // 1.60, two of them 5e-5 apart.
      {"five slots, er 2.2, 10 GHz", 'c', 2.2, 0.635e-3, 6.35e-3, 6.35e-3, 0.0635e-3, 0.127e-3, 1e10, line | fewer, 5},
      {"five slots, er 9.8, 10 GHz", 'c', 9.8, 0.635e-3, 6.35e-3, 6.35e-3, 0.0635e-3, 0.127e-3, 1e10, line | fewer, 5},
  };
  for (const Case& k : cases) {
    SLOTSubstrate slot({k.h, k.er, 0.0, k.hu, 0.0, 0.0, 0.0, k.hl}, std::vector<double>(10, 0.0));
    const int n = k.entry == 'c' ? k.n : 1;
    ResultTable ref = tables(n), res = tables(n);
    std::string refusal;
    if (k.entry == 's') {
      const std::uint32_t request[3] = {0, 0, 0};
      refusal = error_of([&] { slot.evaluateAtFrequency(k.f, 0, 0, request, {k.w, 0.0, 0.0}, ref, res); });
    } else {
      slot.frequency = k.f;
      std::int32_t kind = 5, flag = 0, lines = n;
      const std::vector<double> g = {0.0, 0.0, k.f, 0.0, k.w, k.s, 0.0, 0.0, 0.0};
      refusal = error_of([&] { slot.coupledLineParameters(kind, flag, lines, g, ref, res); });
    }
    int outcome = 0;
    const bool untouched = ref == tables(n) && res == tables(n);  // a refusal writes nothing
    if (refusal == "Encountered slots whose box carries no line mode at this frequency") {
      outcome = untouched ? refused : 0;
    } else if (refusal == "Root not found: the slots' box shows fewer line modes than slots at "
                          "this frequency") {
      outcome = untouched ? fewer : 0;
    } else if (refusal == "no error") {
      bool quasi_static = true, lines_found = true;
      for (const ResultTable* table : {&ref, &res})
        quasi_static = quasi_static && (*table)[2][0] == (k.er + 1.0) / 2.0 &&
                       (*table)[0][0] == 1e6 && (*table)[1][0] == 1.0 && (*table)[3][0] == 0.0;
      for (int i = 0; i < n; ++i)
        lines_found = lines_found && res[2][i] >= 1.0 && res[2][i] <= (k.er + 1.0) / 2.0;
      if (quasi_static) {
        outcome = below_cut_off;
      } else if (lines_found && n == 2) {
        // Voltages (1, -1): the fields of the two slots point away from the centre.
        const int cpw = res[1][0 + 2 * 1] < 0.0 ? 0 : 1;
        const double e = cpw_eps_eff(k.s, k.w, k.h, k.er, k.f);
        outcome = std::fabs(res[2][cpw] - e) <= 0.005 * e ? coplanar : 0;
      } else if (lines_found && n == 1) {
        outcome = res[0][0] > 20.0 && res[0][0] < 300.0 ? line : 0;  // a slot's impedance
      } else if (lines_found) {
        outcome = line;
      }
    }
    EXPECT_NE(outcome & k.accepted, 0)
        << k.what << ": eps_eff " << res[2][0] << (n == 2 ? ", " + std::to_string(res[2][1]) : "")
        << ", Z " << res[0][0] << ", " << refusal;
  }
}

TEST(SpectralSolver, SuspendedStripsUnderTheDefaultWallsAgreeWithAFieldSolution) {
  // The field solution first meets Cohn's exact stripline and Hammerstad and
  // Jensen's microstrip.
  const auto stripline = strip_field_solution({0.5, 0.5, 20.0, 1.0, {{0.5, 1.0}, {1.0, 1.0}}});
  EXPECT_NEAR(stripline.second, exact_thin_stripline(0.5, 1.0), 1e-3 * stripline.second);
  const auto microstrip = strip_field_solution({0.05, 1.0, 40.0, 41.0, {{1.0, 9.8}, {41.0, 1.0}}});
  const double e_hj = hj_eps_eff(0.05, 9.8);
  EXPECT_NEAR(microstrip.first, e_hj, 3e-3 * e_hj);
  EXPECT_NEAR(microstrip.second, hj_air_impedance(0.05) / std::sqrt(e_hj), 3e-3 * microstrip.second);

  // Strips on 0.635 mm of er 9.8 with air below down to the bottom wall and
  // the default cover of 20 h above, through the single-line entry at 1 GHz.
  // Between those walls the field of a narrow strip dies out sideways over
  // about the box's height (31 h): the field solution has walls at 62 h.
  const double h = 0.635e-3;
  struct Case {
    double u, below;  // W/h, air below in h
  } cases[] = {{0.05, 10.0}, {0.05, 3.0}, {0.5, 10.0}};
  for (const Case& c : cases) {
    SSSubstrate strip({h, 9.8, 0.0, 0.0, 0.0, 0.0, 0.0, c.below * h}, std::vector<double>(10, 0.0));
    strip.frequency = 1e9;
    ResultTable ref = tables(1), res = tables(1);
    ref[6][0] = ref[6][1] = 0.0;
    std::int32_t flag = 0, kind = 4, code = 0;
    double w = c.u * h;
    strip.solveSingleLine(flag, kind, w, ref, res, code);
    const double top = c.below + 21.0;
    const auto field = strip_field_solution(
        {c.u, c.below + 1.0, 2.0 * top, top, {{c.below, 1.0}, {c.below + 1.0, 9.8}, {top, 1.0}}});
    const std::string where = "W/h " + std::to_string(c.u) + ", air below " + std::to_string(c.below) + " h";
    EXPECT_NEAR(res[2][0], field.first, 0.01 * field.first) << where;
    EXPECT_NEAR(res[0][0], field.second, 0.05 * field.second) << where;
  }
}

TEST(SpectralSolver, GivenSideWallsKeepTheirBoundAndZeroWallsTakeTheSoundDefault) {
  // The box the solve used: a = pi/(pi/a), read back from the solver.
  // A wall left at 0 takes the sound default (at most 5 spacings for a
  // stripline, at least 5 heights for the other kinds); a wall the caller
  // gives is cut only to 50 widths for one line and 30 (g + w) for several.
  struct Case {
    const char* what;
    std::int32_t kind;
    double er, h;
    int n;
    double w, g, left, right, box;
  };
  const double b = 1e-3, h = 0.635e-3, narrow = 0.05 * h;
  const Case cases[] = {
      {"striplines, walls of 21 mm", 2, 2.2, b, 3, 0.3e-3, 0.5e-3, 21e-3, 21e-3, 1.9e-3 + 42e-3},
      {"striplines, walls past 30 (g + w)", 2, 2.2, b, 3, 0.3e-3, 0.5e-3, 30e-3, 0.0,
       1.9e-3 + 24e-3 + 5.0 * b},
      {"striplines, default walls", 2, 2.2, b, 3, 0.3e-3, 0.5e-3, 0.0, 0.0, 1.9e-3 + 10.0 * b},
      {"narrow microstrip, walls of 4 h", 1, 9.8, h, 1, narrow, 0.0, 4.0 * h, 4.0 * h,
       narrow + 100.0 * narrow},
      {"narrow microstrip, default walls", 1, 9.8, h, 1, narrow, 0.0, 0.0, 0.0, narrow + 10.0 * h},
  };
  for (const Case& c : cases) {
    TestMedium medium(c.kind, c.er, c.h);
    medium.frequency = 1e9;
    std::vector<double> p = lines(c.n, c.w, c.g, 3, 700, 1e9, 1e-7);
    p[40] = c.left;
    p[41] = c.right;
    ResultTable ref = tables(c.n), res = tables(c.n);
    std::int32_t kind = c.kind, flag = 0;
    spectral_state().pia = 0.0;
    error_of([&] { medium.solveCoupledLines(kind, flag, p, ref, res); });
    ASSERT_GT(spectral_state().pia, 0.0) << c.what << ": no solve started";
    EXPECT_NEAR(pi / spectral_state().pia, c.box, 1e-9 * c.box) << c.what;
  }
  // Three striplines between 21 mm walls solve there, each mode mirror
  // symmetric or antisymmetric; in the 5 mm box of the sound default some
  // were refused as lacking a mode of each symmetry.
  for (double wb : {0.2, 0.3, 0.4, 0.5}) {
    TestMedium medium(2, 2.2, b);
    medium.frequency = 1e9;
    std::vector<double> p = lines(3, wb * b, 0.5e-3, 5, 700, 1e9, 1e-7);
    p[40] = p[41] = 21e-3;
    ResultTable ref = tables(3), res = tables(3);
    std::int32_t kind = 2, flag = 0;
    EXPECT_EQ(error_of([&] { medium.solveCoupledLines(kind, flag, p, ref, res); }), "no error")
        << "W/b " << wb;
    for (int mode = 0; mode < 3; ++mode)  // row = mode, column = line
      EXPECT_NEAR(std::fabs(ref[1][mode + 3 * 2]), 1.0, 1e-3) << "W/b " << wb << ", mode " << mode;
  }
}
