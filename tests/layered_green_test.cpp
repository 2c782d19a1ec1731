/*
 * Checks the numerical pieces of the layered-medium spectral solver against closed forms, from
 * Bessel values and layer terms through basis transforms to the mode determinant and Green's
 * function. Most inputs travel as arguments; the determinant test also fills the shared
 * `spectral_state()` before its call. Expected values are computed beside each call, with emphasis
 * on zero arguments, absent layers and changes of branch.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "media/planar/solver_state.h"
#include "support/planar_closed_forms.h"

namespace {

using namespace wavepath_test::planar;
RWGSubstrate medium() { return RWGSubstrate({1.0, 1.0, 0.0}, std::vector<double>(10, 0.0)); }
}  // namespace

TEST(SpectralGreen, BesselFunctionsAgainstTheLibraryFunctions) {
  RWGSubstrate s = medium();
  for (double x : {0.3, 1.0, 2.5, 3.0, 3.2, 5.0, 10.0, 47.0}) {
    std::int32_t count = 4;
    double j[4];
    s.besselJ0J1(count, x, j);
    // Orders 2 and 3 get a wider tolerance than orders 0 and 1.
    for (int v = 0; v < 4; ++v)
      EXPECT_NEAR(j[v], std::cyl_bessel_j(double(v), x), v < 2 ? 1e-7 : 2e-6)
          << "J" << v << "(" << x << ")";
  }
  std::int32_t count = 4;
  // The nines show that every entry is written. Zero needs its own check because the upward
  // recurrence for higher orders divides by x.
  double x = 0.0, j[4] = {9, 9, 9, 9};
  s.besselJ0J1(count, x, j);
  EXPECT_EQ(j[0], 1.0);
  EXPECT_EQ(j[1], 0.0);
  EXPECT_EQ(j[2], 0.0);
  EXPECT_EQ(j[3], 0.0);
}

TEST(SpectralGreen, LayerTermsSkipAbsentLayersAndTurnCircularAboveCutOff) {
  RWGSubstrate s = medium();
  double beta2 = 100.0, pia = 1000.0, alpha, alpha2, sum, t[4], g[4], tt[4], gm[4];
  std::int32_t k = 3, sym = 1;
  double heights[4] = {0.0, 1e-3, 2e-2, 1e-19};
  double k2[4] = {0.0, 3e6, 50.0, 50.0};  // layer 2 above alpha^2 + beta^2
  s.layerTerms(beta2, k, sym, heights, k2, pia, alpha, alpha2, sum, t, gm, tt, g);
  // With symmetry 1, alpha is (k - 1) pia = 2 * 1000; the later calls with symmetry 2 use (k -
  // 0.5) pia = 2500.
  EXPECT_DOUBLE_EQ(alpha, 2000.0);
  EXPECT_DOUBLE_EQ(sum, 4e6 + 100.0);
  EXPECT_EQ(t[0], 0.0);
  EXPECT_EQ(gm[0], 1.0) << "an absent bottom layer keeps its reset values";
  // The sum 4000100 exceeds this layer's 3e6, so the root is real, about 1000.05, and the layer
  // takes the tanh form.
  const double g2 = std::sqrt(4e6 + 100.0 - 3e6);
  EXPECT_NEAR(t[1], std::tanh(g2 * 1e-3), 1e-15);
  const double g3 = std::sqrt(4e6 + 100.0 - 50.0);
  // Here gamma h is about 2000 * 0.02 = 40. Beyond 20, tanh differs from 1 by less than a double
  // can show, so exact equality holds.
  EXPECT_EQ(t[2], 1.0) << "gamma h above 20 saturates to 1";
  EXPECT_DOUBLE_EQ(tt[2], 1.0 / g3);
  // The expected value is about 2e-16, so the tolerance must be this small to tell it from a
  // skipped layer's 0.
  EXPECT_NEAR(t[3], std::tanh(g3 * 1e-19), 1e-30) << "a layer of 1e-19 m takes part";

  k2[1] = 5e6;
  sym = 2;
  s.layerTerms(beta2, k, sym, heights, k2, pia, alpha, alpha2, sum, t, gm, tt, g);
  EXPECT_DOUBLE_EQ(alpha, 2500.0);
  const double q = 6.25e6 + 100.0 - 5e6;
  EXPECT_GT(q, 0.0);
  // Now 6250100 - 8e6 is negative. An imaginary gamma turns gamma tanh(gamma h) into -gamma
  // tan(gamma h); the angle is about 1.32, below pi / 2, so the tangent is positive and `g`
  // negative.
  k2[1] = 8e6;  // now circular
  s.layerTerms(beta2, k, sym, heights, k2, pia, alpha, alpha2, sum, t, gm, tt, g);
  const double gcirc = std::sqrt(8e6 - 6.25e6 - 100.0);
  EXPECT_DOUBLE_EQ(gm[1], gcirc);
  EXPECT_DOUBLE_EQ(t[1], std::tan(gcirc * 1e-3));
  EXPECT_DOUBLE_EQ(g[1], -gcirc * std::tan(gcirc * 1e-3));
}

TEST(SpectralGreen, BasisTransformsOfBothFamilies) {
  RWGSubstrate s = medium();
  std::int32_t nsum = 4, nbasiss = 3, n = 2, mp = 2, m = 1;
  double a = 0.02, pia = pi / a;
  double widths[2] = {1e-3, 2e-3}, edges[2] = {5e-3, 9e-3};
  struct Case {
    std::int32_t symmetry, formulation;
    bool use_sin;
  };
  // Equal symmetry and formulation numbers select the sine family, unequal ones the cosine family;
  // the four cases cover both ways into each.
  for (Case c : {Case{1, 1, true}, Case{2, 2, true}, Case{1, 2, false}, Case{2, 1, false}}) {
    std::vector<double> t1(n * m * nsum, 9.0), t2(n * mp * nsum, 9.0);
    s.basisTransforms(nsum, nbasiss, n, c.symmetry, c.formulation, pia, widths, edges, mp, m,
                      t1.data(), t2.data());
    for (int k = 1; k <= nsum; ++k) {
      const double alpha = pia * (c.symmetry == 2 ? k - 0.5 : k - 1.0);
      for (int l = 1; l <= n; ++l) {
        // The phase is taken at the strip's middle: width 1e-3 and edge 5e-3 give 5.5e-3.
        const double u = widths[l - 1] / 2.0, phi = alpha * (u + edges[l - 1]);
        auto fam = [&](double x) { return c.use_sin ? std::sin(x) : std::cos(x); };
        const double e0 = std::cyl_bessel_j(0.0, alpha * u) * fam(phi);
        const double e1 = std::cyl_bessel_j(1.0, alpha * u) * fam(phi - pi / 2.0);
        // Strip index runs fastest, then order, then k. For l = 1, order 1 and k = 2 the index is
        // 0 + 2 * (1 + 2 * 1) = 6.
        EXPECT_NEAR(t2[(l - 1) + n * (0 + mp * (k - 1))], e0, 1e-7) << "k " << k << " l " << l;
        EXPECT_NEAR(t2[(l - 1) + n * (1 + mp * (k - 1))], e1, 1e-7);
        // The first term is 0 by rule in both symmetries, which also avoids dividing by k - 1 = 0.
        EXPECT_NEAR(t1[(l - 1) + n * (m * (k - 1))], k == 1 ? 0.0 : e1 / (k - 1), 1e-7);
      }
    }
    if (c.symmetry == 1) {
      // On the axis the sin family vanishes and the cos family has J0(0) = 1.
      EXPECT_EQ(t2[0], c.use_sin ? 0.0 : 1.0);
      EXPECT_EQ(t1[0], 0.0);
    }
  }
}

TEST(SpectralGreen, HomogeneousBoxDeterminantIsLinearInBeta) {
  RWGSubstrate s = medium();
  SpectralState& st = spectral_state();
  st.k02 = 400.0;
  for (int i = 0; i < 4; ++i) {
    st.permittivities[i] = 2.5;
    // Equal layers leave one wave number, 20 sqrt(2.5), about 31.6. The determinant is then beta
    // minus that: about -11.6 at x = 1, zero at 2.5 and 8.4 at 4.
    st.layer_k2[i] = 2.5 * st.k02;
  }
  std::int32_t mp = 1, m = 1, nsum = 100, n = 1;
  for (double x : {1.0, 2.5, 4.0}) {
    double d = s.modeDeterminant(x, mp, m, nsum, n, nullptr, nullptr);
    EXPECT_NEAR(d, 20.0 * std::sqrt(x) - 20.0 * std::sqrt(2.5), 1e-12) << "x " << x;
  }
}

TEST(SpectralGreen, SlotFormNegativeZeroDenominatorCountsAsPositive) {
  RWGSubstrate s = medium();
  // Bottom layer absent and layer 2 circular with height 0: D_b = G_2 = -gamma 0 = -0.
  double heights[4] = {0.0, 0.0, 1e-3, 0.0};
  double perm[4] = {1.0, 4.0, 1.0, 1.0};
  double k2[4] = {0.0, 1e8, 10.0, 10.0};
  double beta2 = 100.0, weps = 1e-2, wmu = 1e3, fghz = 2.0, rf = std::sqrt(2.0), pia = 1000.0;
  std::int32_t k = 2, nbasiss = 1, formulation = 2, symmetry = 1, n = 1;
  double alpha, alpha2, w, pe, ph;
  s.spectralGreen(beta2, k, nbasiss, formulation, symmetry, heights, perm, k2, weps, wmu, fghz,
                  rf, pia, n, alpha, alpha2, w, pe, ph);
  // Above: D_t = G_3 = gamma_3 tanh(gamma_3 h_3), E_t = e_3.
  const double g3 = std::sqrt(1e6 + 100.0 - 10.0);
  // The zero denominator is replaced by +1e-30, so the first term dominates and `pe` is near 4e28.
  // Taking the sign from -0 would make it negative. At this size only a relative comparison is
  // meaningful.
  const double expected = weps * (4.0 / 1e-30 + 1.0 / (g3 * std::tanh(g3 * 1e-3)));
  EXPECT_GT(pe, 0.0);
  EXPECT_NEAR(pe / expected, 1.0, 1e-12);
}
