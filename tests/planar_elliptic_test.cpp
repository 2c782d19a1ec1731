/*
 * Checks the elliptic integral routines of the planar media against reference values from the
 * arithmetic-geometric mean, over the middle of the modulus range and close to both ends. The
 * ratio K(k')/K(k), its reciprocal and K itself are tested separately, because each treats k = 0
 * and k = 1 in its own way. Media without a given routine are expected to answer 0.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "media/planar/planar_media.h"
#include "support/planar_closed_forms.h"

namespace {

using namespace wavepath_test::planar;

CPWSubstrate coplanar() {
  return CPWSubstrate({1e-3, 1.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0}, std::vector<double>(10, 0.0));
}

TEST(PlanarElliptic, RatioFollowsExactIntegralsAcrossTheSwitchPoint) {
  CPWSubstrate s = coplanar();
  for (double k : {0.01, 0.2, 0.5, std::sqrt(0.5), 0.75, 0.9, 0.999}) {
    // k' is the complementary modulus, so the ratio falls as k grows: about 1.279 at k = 0.5,
    // exactly 1 at k = sqrt(0.5), about 0.726 at k = 0.9.
    const double exact = agm_k(complement(k)) / agm_k(k);
    // The closed forms are least accurate at their switch point, k*k = 0.5.
    EXPECT_NEAR(s.elliptic_ratio(k), exact, 3e-6 * exact) << "k = " << k;
  }
  EXPECT_NEAR(s.elliptic_ratio(0.5), 1.279, 1e-3);
  EXPECT_NEAR(s.elliptic_ratio(0.9), 0.726, 1e-3);
  EXPECT_EQ(s.elliptic_ratio(-0.5), s.elliptic_ratio(0.5));
}

TEST(PlanarElliptic, RatioEndsAreFixedValues) {
  CPWSubstrate s = coplanar();
  // The true ratio tends to 0 here and to infinity at k = 0; the routine returns finite values
  // instead, unlike the reciprocal form, which does reach 0 and infinity.
  EXPECT_EQ(s.elliptic_ratio(1.0), 0.07951527488430528);
  EXPECT_EQ(s.elliptic_ratio(0.0), 12.360939431396787);
  // The same code in every medium that has it; the spectral media answer 0.
  MSSubstrate ms({1e-3, 2.2, 0.0, 0.0, 0.0, 0.0, 0.0}, std::vector<double>(10, 0.0));
  SSSubstrate ss(std::vector<double>(8, 0.0), std::vector<double>(10, 0.0));
  EXPECT_EQ(ms.elliptic_ratio(0.3), s.elliptic_ratio(0.3));
  EXPECT_EQ(ss.elliptic_ratio(0.3), 0.0);
}

TEST(PlanarElliptic, ReciprocalRatioIsKOverKPrime) {
  CPWSubstrate s = coplanar();
  for (double k : {0.1, 0.5, 0.7, 0.72, 0.95}) {
    const double exact = agm_k(k) / agm_k(complement(k));
    EXPECT_NEAR(s.reciprocal_elliptic_ratio(k), exact, 3e-6 * exact) << "k = " << k;
  }
  EXPECT_NEAR(s.reciprocal_elliptic_ratio(0.5), 0.782, 1e-3);
  EXPECT_EQ(s.reciprocal_elliptic_ratio(0.0), 0.0);
  EXPECT_EQ(s.reciprocal_elliptic_ratio(1.0), std::numeric_limits<double>::infinity());
}

// Near the ends of the modulus range the forms must not lose their digits to
// a difference of two numbers close to 1.
TEST(PlanarElliptic, RatiosKeepTheirDigitsNearTheEnds) {
  CPWSubstrate s = coplanar();
  for (double k : {1e-10, 1e-8, 1e-6, 1e-4, 1e-3, 1e-2}) {
    const double kp = std::sqrt((1.0 - k) * (1.0 + k));
    const double exact = k_over_kprime(k, kp);
    EXPECT_NEAR(s.reciprocal_elliptic_ratio(k), exact, 1e-9 * exact) << "k = " << k;
    EXPECT_NEAR(s.elliptic_ratio(k), 1.0 / exact, 1e-9 / exact) << "k = " << k;
    // K(k)/K(k') tends to pi / (2 ln(4/k)).
    if (k <= 1e-4) {
      EXPECT_NEAR(s.reciprocal_elliptic_ratio(k), pi / (2.0 * std::log(4.0 / k)), 1e-8);
    }
  }
  EXPECT_NEAR(s.reciprocal_elliptic_ratio(1e-4), 0.148, 5e-4);
  // The other end, k' small.
  for (double d : {1e-12, 1e-9, 1e-6}) {
    const double k = 1.0 - d;
    // Equals sqrt(1 - k*k) with k = 1 - d, but taken from d so that no digits cancel. The rounding
    // of k itself shifts k' by about 1e-5 relatively at d = 1e-12, which the logarithm in K
    // dampens; hence a wider tolerance than at the small end.
    const double kp = std::sqrt(d * (2.0 - d));
    const double exact = k_over_kprime(k, kp);
    EXPECT_NEAR(s.reciprocal_elliptic_ratio(k), exact, 1e-6 * exact) << "1 - k = " << d;
    EXPECT_NEAR(s.elliptic_ratio(k), 1.0 / exact, 1e-6 / exact) << "1 - k = " << d;
  }
}

TEST(PlanarElliptic, AkkdIsTheArithmeticGeometricMeanWithARangeFlag) {
  CPWSubstrate s = coplanar();
  struct Case {
    double k;
    double K;
    std::int32_t flag;
  };
  const Case cases[] = {{0.0, pi / 2.0, 0}, {1.0, 1e37, 0}, {-1.0, 1e37, 0}, {1.5, 0.5, 1}};
  for (const Case& c : cases) {
    // Neither start value is an expected result, so an output left unwritten fails the case.
    double K = -1.0;
    std::int32_t flag = -1;
    s.akkd(K, c.k, flag);
    EXPECT_EQ(K, c.K) << "k = " << c.k;
    EXPECT_EQ(flag, c.flag) << "k = " << c.k;
  }
  for (double k : {0.3, 0.9, 0.999}) {
    double K = 0.0;
    std::int32_t flag = -1;
    s.akkd(K, k, flag);
    EXPECT_EQ(flag, 0);
    EXPECT_NEAR(K, agm_k(k), 1e-8 * agm_k(k)) << "k = " << k;
  }
}

TEST(PlanarElliptic, PolynomialKAndItsLimitForm) {
  CPWSubstrate s = coplanar();
  // The tolerance is tighter than the gap to pi/2, about 2.7e-8, so this pins the rounded
  // constant.
  EXPECT_NEAR(s.elliptic_k(0.0), 1.5707963, 1e-12);
  for (double k : {0.2, 0.6, 0.9, 0.999}) {
    EXPECT_NEAR(s.elliptic_k(k), agm_k(k), 5e-5) << "k = " << k;
  }
  // At k = 0.99999 the limit ln(4/k') is taken; it agrees with K closely.
  EXPECT_EQ(s.elliptic_k(0.99999), 0.5 * std::log(16.0 / (1.0 - 0.99999 * 0.99999)));
  // 1 - k*k is about 2e-5, so this is half of ln(800004).
  EXPECT_NEAR(s.elliptic_k(0.99999), 6.796, 1e-3);
  EXPECT_NEAR(s.elliptic_k(0.99999), agm_k(0.99999), 1e-4);
  EXPECT_EQ(s.elliptic_k(1.0), std::numeric_limits<double>::infinity());
  // Only the coplanar waveguide has it.
  GCPWSubstrate g({1e-3, 1.0, 0.0, 0.0, 0.0, 0.0, 0.0}, std::vector<double>(10, 0.0));
  EXPECT_EQ(g.elliptic_k(0.5), 0.0);
}

}  // namespace
