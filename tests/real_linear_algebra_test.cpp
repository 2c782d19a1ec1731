/*
 * Checks the dense linear solver of RWGSubstrate and the admittance routines that turn modal line
 * data into port matrices. Matrices are column-major, mostly in storage of leading dimension 20
 * that is larger than their order, so mixing up order and stride shows. luFactor leaves factors
 * and pivots for luSubstitute, while luSolve and invertMatrix take the unfactored matrix. The
 * admittance tests share the frequency in spectral_state(): coupledLineAdmittance gets none as an
 * argument, so it must be set first, whereas nPortMatrix takes one and records it there. Refused
 * calls must leave the output as it was.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "media/planar/solver_state.h"
#include "support/planar_closed_forms.h"

namespace {

// The linear algebra and admittance routines read no medium values.
RWGSubstrate medium() { return RWGSubstrate({1.0, 1.0, 0.0}, std::vector<double>(10, 0.0)); }

// Maps 1-based row i and column j to column-major storage: with ld = 20, element (2, 3) is a[1 + 2
// * 20] = a[41]. ld is the allocated column length, not the order of the matrix.
double& at(std::vector<double>& a, int i, int j, int ld) { return a[(i - 1) + (j - 1) * ld]; }

}  // namespace

// The order of calls matters: luFactor overwrites a with its factors and fills piv, and
// luSubstitute then needs both, with the same n and ld, and replaces b by the solution.
TEST(SpectralLinearAlgebra, FactorAndSubstituteSolveAHandMadeSystem) {
  RWGSubstrate s = medium();
  std::int32_t n = 3, ld = 20, status = -1;
  std::vector<double> a(ld * ld, 0.0);
  const double m[3][3] = {{2, 1, 1}, {4, -6, 0}, {-2, 7, 2}};
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) at(a, i, j, ld) = m[i - 1][j - 1];
  std::int32_t piv[3];
  double sign = 0.0;
  s.luFactor(a.data(), n, ld, piv, sign, status);
  EXPECT_EQ(status, 0);
  // After factoring, the determinant is the product of the diagonal, with sign accounting for the
  // row exchanges. Without sign the result could come out as +16.
  double det = sign;
  for (int i = 1; i <= 3; ++i) det *= at(a, i, i, ld);
  EXPECT_NEAR(det, -16.0, 1e-12) << "2(-12) - 1(8) + 1(28 - 12)";
  // This right-hand side belongs to x = (1, 1, 2): 2 + 1 + 2 = 5, 4 - 6 = -2 and -2 + 7 + 4 = 9.
  double b[3] = {5, -2, 9};
  s.luSubstitute(a.data(), n, ld, piv, b);
  EXPECT_NEAR(b[0], 1.0, 1e-13);
  EXPECT_NEAR(b[1], 1.0, 1e-13);
  EXPECT_NEAR(b[2], 2.0, 1e-13);
}

// Covers edge cases of pivoting: an order with nothing to eliminate, two rows of equal scaled
// merit, and pivots too small or too large to divide by.
TEST(SpectralLinearAlgebra, OrderOneAndTiesAndClampedPivots) {
  RWGSubstrate s = medium();
  std::int32_t one = 1, two = 2, ld = 20, status = -1, piv[2] = {0, 0};
  double sign = 0.0;
  std::vector<double> a(ld * ld, 0.0);
  a[0] = 3.0;
  s.luFactor(a.data(), one, ld, piv, sign, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(sign, 1.0);
  EXPECT_EQ(a[0], 3.0);
  a[0] = 0.0;
  s.luFactor(a.data(), one, ld, piv, sign, status);
  EXPECT_EQ(status, 1) << "a zero element of order 1 is reported";

  // Rows (1, 1) and (2, 1) scale to equal merits in column 1: the later wins.
  at(a, 1, 1, ld) = 1.0;
  at(a, 1, 2, ld) = 1.0;
  at(a, 2, 1, ld) = 2.0;
  at(a, 2, 2, ld) = 1.0;
  // Scaled by their largest elements, both rows offer 1 in column 1 (1/1 and 2/2), so the tie rule
  // picks row 2. One exchange makes sign -1; the diagonal becomes 2 and 1 - 0.5 * 1 = 0.5, which
  // gives the determinant -1.
  s.luFactor(a.data(), two, ld, piv, sign, status);
  EXPECT_EQ(piv[0], 2);
  EXPECT_EQ(sign, -1.0);
  EXPECT_NEAR(sign * at(a, 1, 1, ld) * at(a, 2, 2, ld), -1.0, 1e-15);

  // A tiny pivot is clamped in the matrix itself.
  std::vector<double> t(ld * ld, 0.0);
  t[0] = 1e-30;
  double b[1] = {1.0};
  // The factorization above left piv[0] at 2, which would point past the single element of b, so
  // it is set back to row 1.
  piv[0] = 1;
  s.luSubstitute(t.data(), one, ld, piv, b);
  EXPECT_EQ(t[0], 1e-25);
  EXPECT_DOUBLE_EQ(b[0], 1e25);
  // At the other end the magnitude is limited to 1e30 and the sign is kept: -2e31 becomes -1e30.
  t[0] = -2e31;
  b[0] = 1.0;
  s.luSubstitute(t.data(), one, ld, piv, b);
  EXPECT_EQ(t[0], -1e30);
}

TEST(SpectralLinearAlgebra, NegativeZeroPivotIsClampedToPositive) {
  RWGSubstrate s = medium();
  std::int32_t one = 1, ld = 20, piv[1] = {1};
  std::vector<double> t(ld * ld, 0.0);
  // -0.0 compares equal to 0.0 but carries a sign bit, so a clamp that copied the sign would yield
  // -1e-25 and flip the sign of the solution.
  t[0] = -0.0;
  double b[1] = {2.0};
  s.luSubstitute(t.data(), one, ld, piv, b);
  EXPECT_EQ(t[0], 1e-25);
  EXPECT_FALSE(std::signbit(t[0])) << "a zero pivot counts as positive";
  EXPECT_DOUBLE_EQ(b[0], 2e25);
}

// The inverse is judged by multiplying it with the original matrix, so no reference inverse is
// needed. The diagonal, 4 + i plus a positive term, outweighs the rest of its row, which keeps
// these matrices well away from singular.
TEST(SpectralLinearAlgebra, InverseOfEveryOrderAndSingularSmallMatrices) {
  RWGSubstrate s = medium();
  std::int32_t ld = 20, piv[20];
  for (std::int32_t n : {1, 2, 3, 5}) {
    std::vector<double> a(ld * ld, 0.0), keep, inv(ld * ld, 0.0);
    for (int i = 1; i <= n; ++i)
      for (int j = 1; j <= n; ++j) at(a, i, j, ld) = (i == j ? 4.0 + i : 0.0) + 1.0 / (i + 2 * j);
    // invertMatrix gets a writable pointer to a, so the product below uses this copy and does not
    // depend on what the call leaves in a.
    keep = a;
    s.invertMatrix(a.data(), inv.data(), n, ld, piv);
    for (int i = 1; i <= n; ++i) {
      for (int j = 1; j <= n; ++j) {
        double sum = 0.0;
        for (int k = 1; k <= n; ++k) sum += at(keep, i, k, ld) * at(inv, k, j, ld);
        EXPECT_NEAR(sum, i == j ? 1.0 : 0.0, 1e-13) << "order " << n << " at " << i << "," << j;
      }
    }
  }
  std::int32_t two = 2;
  // The fill value 42 reveals a write anywhere in the 20 by 20 storage, not just in the leading 2
  // by 2 block.
  std::vector<double> a(ld * ld, 0.0), inv(ld * ld, 42.0);
  at(a, 1, 1, ld) = 1e-13;
  at(a, 2, 2, ld) = 1e-13;  // determinant 1e-26
  s.invertMatrix(a.data(), inv.data(), two, ld, piv);
  for (double v : inv) ASSERT_EQ(v, 42.0) << "a near-singular 2 by 2 leaves the inverse alone";

  // Several right-hand sides at once.
  std::int32_t three = 3;
  std::vector<double> m(ld * ld, 0.0), b(ld * ld, 0.0);
  const double v[3][3] = {{2, 1, 1}, {4, -6, 0}, {-2, 7, 2}};
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) {
      at(m, i, j, ld) = v[i - 1][j - 1];
      at(b, i, j, ld) = v[i - 1][j - 1];  // B = A, so the solution is the identity
    }
  // The right-hand sides are the columns of b, stored with the same ld as the matrix, and are
  // replaced by the solutions.
  s.luSolve(m.data(), b.data(), three, ld, piv);
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) EXPECT_NEAR(at(b, i, j, ld), i == j ? 1.0 : 0.0, 1e-13);
}

// For one line, the 2 by 2 matrix has coth(gl)/z0 on the diagonal and -csch(gl)/z0 off it, where
// gl is the complex propagation constant times the length.
TEST(SpectralLinearAlgebra, SingleLineAdmittanceIsTheTransmissionLineMatrix) {
  RWGSubstrate s = medium();
  // coupledLineAdmittance has no frequency parameter and takes it from this shared state. A value
  // left by another test would change the phase, and with it the result.
  spectral_state().last_medium_frequency = 1e9;
  std::int32_t ldy = 2, n = 1;
  const double z0 = 50.0, eeff = 4.0;
  double v[400] = {}, w[400] = {};
  v[0] = z0;  // line impedance of the mode
  w[0] = 1.0;  // its current coefficient
  // With length 0.1 the losses are 0.05 and 80 neper. The second lies past the limit of 70, where
  // the line counts as matched at both ends: 1/z0 on the diagonal and zero coupling.
  for (double alpha : {0.5, 800.0}) {
    double att[1] = {alpha}, e[1] = {eeff}, length = 0.1;
    std::complex<double> y[4];
    s.coupledLineAdmittance(ldy, n, v, w, att, e, length, y);
    // k0 from c; the routine's own constant agrees to 5e-5.
    const double beta = 2.0 * 3.14159265358979323846 * 1e9 / 299792458.0 * std::sqrt(eeff);
    const std::complex<double> gl(alpha * length, beta * length);
    const std::complex<double> y11 = alpha * length < 70 ? 1.0 / (std::tanh(gl) * z0) : 1.0 / z0;
    const std::complex<double> y12 = alpha * length < 70 ? -1.0 / (std::sinh(gl) * z0) : 0.0;
    // The tolerance is relative to y11 for the off-diagonal elements too, since in the high-loss
    // case y12 is zero and would allow no relative error.
    EXPECT_NEAR(std::abs(y[0] - y11), 0.0, 1e-3 * std::abs(y11)) << "alpha " << alpha;
    EXPECT_NEAR(std::abs(y[3] - y11), 0.0, 1e-3 * std::abs(y11));
    EXPECT_NEAR(std::abs(y[1] - y12), 0.0, 1e-3 * std::abs(y11));
    EXPECT_NEAR(std::abs(y[2] - y12), 0.0, 1e-3 * std::abs(y11));
  }
  // The low-frequency form of the medium kinds 1 and 4.
  std::int32_t kind = 1, status = -1;
  double att[1] = {0.0}, e[1] = {eeff}, length = 0.1, fv = 100.0;
  std::complex<double> y[4];
  // 100 Hz selects the low-frequency form. status starts at -1, so the 1001 must come from this
  // call.
  s.lineAdmittance(kind, ldy, n, v, w, att, fv, e, length, status, y);
  EXPECT_EQ(status, 1001);
  EXPECT_EQ(y[0], std::complex<double>(1.0, 2.0));
}

TEST(SpectralLinearAlgebra, NPortMatrixIsTheTransposedAdmittanceAtItsFrequency) {
  RWGSubstrate s = medium();
  // Two unlike lines, so that the admittance matrix is not symmetric.
  std::int32_t n = 2, ports = 4, ld = 20;
  double v[400] = {}, w[400] = {};
  const double vv[2][2] = {{42.0, 47.0}, {18.0, 12.5}}, ww[2][2] = {{1.0, 0.62}, {1.0, -1.7}};
  for (int i = 1; i <= 2; ++i)
    for (int j = 1; j <= 2; ++j) {
      v[(i - 1) + (j - 1) * ld] = vv[i - 1][j - 1];
      w[(i - 1) + (j - 1) * ld] = ww[i - 1][j - 1];
    }
  double att[2] = {0.7, 1.3}, e[2] = {6.8, 5.9}, length = 0.013, f = 2.4e9;
  std::complex<double> expected[16], y[16];
  spectral_state().last_medium_frequency = f;
  s.coupledLineAdmittance(ports, n, v, w, att, e, length, expected);
  // Overwrites the frequency just used, so that nPortMatrix can match the expected values only by
  // taking f from its argument.
  spectral_state().last_medium_frequency = 1.0;
  s.nPortMatrix(n, ports, f, ports, v, w, att, e, length, y);
  EXPECT_EQ(spectral_state().last_medium_frequency, f) << "kept as the frequency of the last solve";
  bool symmetric = true;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      // Row and column are swapped between the two sides. Equality is exact, so nPortMatrix may
      // move the elements but not recompute them differently.
      EXPECT_EQ(y[r + 4 * c], expected[c + 4 * r]) << r << "," << c;
      if (std::abs(expected[r + 4 * c] - expected[c + 4 * r]) > 1e-9 * std::abs(expected[0]))
        symmetric = false;
    }
  EXPECT_FALSE(symmetric) << "the case must tell the transpose apart";

  // Makes one call that must fail, checks that neither the output nor the shared frequency
  // changed, and returns the message. The frequency is reset to 1.0 on entry, so the calls do not
  // depend on their order.
  auto refusal = [&](std::int32_t lines, std::int32_t count, double frequency) {
    std::complex<double> out[16];
    for (auto& x : out) x = 42.0;
    spectral_state().last_medium_frequency = 1.0;
    const std::string got = wavepath_test::planar::error_of(
        [&] { s.nPortMatrix(lines, count, frequency, ports, v, w, att, e, length, out); });
    for (auto& x : out) EXPECT_EQ(x, std::complex<double>(42.0)) << "a refusal writes nothing";
    EXPECT_EQ(spectral_state().last_medium_frequency, 1.0);
    return got;
  };
  EXPECT_EQ(refusal(2, 4, 99.0),
            "Encountered frequency below 100 Hz, whose resistive form is not provided");
  // NaN makes a comparison such as f < 100 false, so a lower limit alone would not stop it.
  EXPECT_EQ(refusal(2, 4, std::nan("")), "Frequency must be a finite value");
  EXPECT_EQ(refusal(2, 3, f), "Encountered port count other than twice the number of lines");
  // Zero ports is twice zero lines, so the port count agrees and the range of the line count has
  // to give the refusal.
  EXPECT_EQ(refusal(0, 0, f), "Encountered number of lines out of range [1,20]");
}

TEST(SpectralLinearAlgebra, AdmittanceRoutinesRefuseLineCountsOutsideTheirStorage) {
  // The routines hold one mode per line in arrays of 20; V and W are given
  // with room for every index the counts reach, so only the routines' own
  // storage is at stake.
  RWGSubstrate s = medium();
  spectral_state().last_medium_frequency = 1e9;
  std::vector<double> v(64 * 64, 0.0), w(64 * 64, 0.0), att(64, 0.1), e(64, 6.5);
  for (int l = 0; l < 24; ++l) {
    v[l + 20 * l] = 50.0;
    w[l + 20 * l] = 1.0;
  }
  // 21 is the first count past the limit, and 0 and -1 lie below it. ldy = 48 leaves room for the
  // 2 * 24 ports of the largest count.
  for (std::int32_t lines : {21, 24, 0, -1}) {
    std::int32_t n = lines, ldy = 48, kind = 1, status = -1;
    double length = 0.01, fv = 1e9;
    std::vector<std::complex<double>> y(48 * 48, 42.0);
    EXPECT_EQ(wavepath_test::planar::error_of(
                  [&] { s.coupledLineAdmittance(ldy, n, v.data(), w.data(), att.data(), e.data(),
                                                length, y.data()); }),
              "Encountered number of lines out of range [1,20]")
        << lines;
    EXPECT_EQ(wavepath_test::planar::error_of([&] {
                s.lineAdmittance(kind, ldy, n, v.data(), w.data(), att.data(), fv, e.data(),
                                 length, status, y.data());
              }),
              "Encountered number of lines out of range [1,20]")
        << lines;
    for (const auto& x : y) ASSERT_EQ(x, std::complex<double>(42.0)) << "a refusal writes nothing";
  }
  // Below 10 kHz the low-frequency form of kinds 1 and 4 clears Y first:
  // the count must be refused before that.
  std::int32_t n = 21, ldy = 48, kind = 1, status = -1;
  double length = 0.01, fv = 100.0;
  std::vector<std::complex<double>> y(48 * 48, 42.0);
  EXPECT_EQ(wavepath_test::planar::error_of([&] {
              s.lineAdmittance(kind, ldy, n, v.data(), w.data(), att.data(), fv, e.data(), length,
                               status, y.data());
            }),
            "Encountered number of lines out of range [1,20]");
  for (const auto& x : y) ASSERT_EQ(x, std::complex<double>(42.0)) << "a refusal writes nothing";
  // An untouched status confirms that the count is refused before the low-frequency form reports
  // anything.
  EXPECT_EQ(status, -1);
}

TEST(SpectralLinearAlgebra, NPortMatrixRefusesWhatItCannotFormBeforeChangingAnything) {
  // Each case would leave the caller's matrix, or part of it, as it was, or
  // fill it with the admittance of another matrix, and still answer; it
  // must be refused with the matrix and the solver's frequency untouched. A
  // line of no electrical length (no length, or neither loss nor phase) has
  // no finite admittance: coth and csch of 0. A mode without current makes
  // the product of line impedances and mode currents singular: no inverse,
  // and no admittance, of any order.
  RWGSubstrate s = medium();
  // ldy exceeds ports in some cases, so that the leading dimension of y is also tried apart from
  // the order of the matrix.
  struct Case {
    const char* what;
    std::int32_t n, ports, ldy;
    double length, attenuation, eps_eff;
    bool currentless_mode;
    const char* message;
  };
  const char* const no_length =
      "Encountered a mode of no electrical length, whose admittance is not finite";
  const char* const singular =
      "Encountered line impedances and mode currents whose element-wise product is singular";
  const Case cases[] = {
      {"length 0", 2, 4, 4, 0.0, 0.7, 6.8, false, no_length},
      {"lossless, eps_eff 0", 1, 2, 2, 0.013, 0.0, 0.0, false, no_length},
      {"lossless, eps_eff 0, two lines", 2, 4, 5, 0.013, 0.0, 0.0, false, no_length},
      {"one line, three ports", 1, 3, 3, 0.013, 0.7, 6.8, false,
       "Encountered port count other than twice the number of lines"},
      {"two lines, six ports", 2, 6, 6, 0.013, 0.7, 6.8, false,
       "Encountered port count other than twice the number of lines"},
      {"one line without current", 1, 2, 2, 0.013, 0.7, 6.8, true, singular},
      {"two lines, a mode without current", 2, 4, 4, 0.013, 0.7, 6.8, true, singular},
      {"three lines, a mode without current", 3, 6, 7, 0.013, 0.7, 6.8, true, singular},
      {"four lines, a mode without current", 4, 8, 8, 0.013, 0.7, 6.8, true, singular},
  };
  for (const Case& c : cases) {
    std::vector<double> v(400, 0.0), w(400, 0.0);
    for (int i = 1; i <= c.n; ++i)
      for (int j = 1; j <= c.n; ++j) {
        at(v, i, j, 20) = i == j ? 42.0 : 18.0;
        at(w, i, j, 20) = i == j ? 1.0 : (i < j ? 0.62 : -1.7);
      }
    std::vector<double> att(c.n, c.attenuation), e(c.n, c.eps_eff);
    std::vector<std::complex<double>> y(64);
    // Distinct values expose moved elements as well as overwritten ones; with a uniform fill,
    // transposing y in place would go unnoticed.
    for (std::size_t i = 0; i < y.size(); ++i) y[i] = std::complex<double>(double(i), -1.0);
    const std::vector<std::complex<double>> before = y;
    std::int32_t n = c.n, ports = c.ports, ldy = c.ldy;
    double f = 2.4e9, length = c.length;
    // Captures by reference, so the same call can be repeated after w, y or the shared frequency
    // has been changed.
    auto call = [&] {
      s.nPortMatrix(n, ports, f, ldy, v.data(), w.data(), att.data(), e.data(), length, y.data());
    };
    if (c.currentless_mode) {
      // The same lines with the mode's currents are answered.
      spectral_state().last_medium_frequency = 1.0;
      EXPECT_EQ(wavepath_test::planar::error_of(call), "no error") << c.what;
      EXPECT_EQ(spectral_state().last_medium_frequency, f) << c.what;
      y = before;
      // Clearing row n of w puts a zero row into the element-wise product with v, so its
      // determinant is 0 whatever the order. The successful call before it shows that the zeroed
      // currents alone cause the refusal.
      for (int j = 1; j <= c.n; ++j) at(w, c.n, j, 20) = 0.0;
    }
    // Needed again here because the successful call above leaves f in the shared state.
    spectral_state().last_medium_frequency = 1.0;
    EXPECT_EQ(wavepath_test::planar::error_of(call), c.message) << c.what;
    EXPECT_EQ(y, before) << c.what << ": a refusal writes nothing";
    EXPECT_EQ(spectral_state().last_medium_frequency, 1.0) << c.what;
  }
}

TEST(SpectralLinearAlgebra, NPortMatrixRefusesAnAdmittanceItCannotForm) {
  // Every value is finite, but one line impedance is so large that the
  // inverse of the modal matrix overflows.
  RWGSubstrate s = medium();
  std::int32_t n = 3, ports = 6, ld = 20;
  std::vector<double> v(400, 0.0), w(400, 0.0);
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) {
      at(v, i, j, ld) = i == j ? 50.0 : 10.0;
      at(w, i, j, ld) = i == j ? 1.0 : 0.3;
    }
  // This is the largest finite double. Times its mode current 0.3 it is about 5.4e307, still
  // finite, but a further factor of 50 from a diagonal element exceeds the range of double.
  at(v, 1, 2, ld) = 1.7976931348623157e308;
  double att[3] = {0.1, 0.1, 0.1}, e[3] = {650.0, 6.5, 6.5}, length = 0.01, f = 40e9;
  std::vector<std::complex<double>> y(36, 42.0);
  spectral_state().last_medium_frequency = 1.0;
  EXPECT_EQ(wavepath_test::planar::error_of([&] {
              s.nPortMatrix(n, ports, f, ports, v.data(), w.data(), att, e, length, y.data());
            }),
            "Admittance is not a finite value: the line lies outside the range of its model");
  // The overflow appears only during the calculation, so the result has to be checked before it
  // reaches y, and the shared frequency must end at its earlier value.
  for (const auto& x : y) EXPECT_EQ(x, std::complex<double>(42.0)) << "a refusal writes nothing";
  EXPECT_EQ(spectral_state().last_medium_frequency, 1.0);
}
