/*
 * Exercises the base n-port network element: storing and serialising frequency points, its dense
 * linear algebra, and its conversions between chain, admittance, impedance and scattering
 * matrices. Reference values come from a small separate matrix algebra built on nested vectors, so
 * an error in the element's own routines cannot cancel out in the check. A typical conversion test
 * draws a matrix from a generator with a fixed seed, flattens it column by column into a stored
 * point, converts the points in place, and rebuilds a nested matrix to compare with the defining
 * formula. The element overwrites its inputs, so tests keep copies of whatever they compare
 * against later.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <iostream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "media/element.h"
#include "support/allocation_counter.h"

namespace {

using cplx = std::complex<double>;
using matrix = std::vector<std::vector<cplx>>;

// The smallest concrete Element: it sets the port count directly and stubs out both overrides, so
// points reach it through add_frequency_point and the base class code is tested alone.
class test_element : public Element {
 public:
  explicit test_element(std::int32_t n) { port_count = n; }
  void prepare() override {}
  void add_frequency(double) override {}
};

// Independent matrix algebra for the reference values.
matrix identity(int n) {
  matrix m(n, std::vector<cplx>(n));
  for (int i = 0; i < n; ++i) m[i][i] = 1.0;
  return m;
}

matrix product(const matrix& a, const matrix& b) {
  const int n = static_cast<int>(a.size());
  // Entries start at zero, which the accumulation below relies on. The row count of a serves for
  // all three dimensions, so both factors must be square and of equal size.
  matrix c(n, std::vector<cplx>(n));
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j)
      for (int k = 0; k < n; ++k) c[i][j] += a[i][k] * b[k][j];
  return c;
}

matrix sum(const matrix& a, const matrix& b, double sb) {
  // Gives a + sb * b, so a negative sb subtracts: sum(identity(n), y, -z0) is I - z0 Y.
  matrix c = a;
  for (std::size_t i = 0; i < a.size(); ++i)
    for (std::size_t j = 0; j < a.size(); ++j) c[i][j] += sb * b[i][j];
  return c;
}

// Gauss-Jordan with partial pivoting.
matrix inverse(matrix a) {
  const int n = static_cast<int>(a.size());
  matrix inv = identity(n);
  for (int c = 0; c < n; ++c) {
    // Takes the largest remaining entry of the column as pivot. Without the exchange a regular
    // matrix such as [[0,1],[1,0]] would divide by zero in its first step. A singular matrix is
    // not reported; its division by zero shows up as non-finite entries.
    int piv = c;
    for (int r = c + 1; r < n; ++r)
      if (std::abs(a[r][c]) > std::abs(a[piv][c])) piv = r;
    std::swap(a[c], a[piv]);
    std::swap(inv[c], inv[piv]);
    // Copied before the loop, because the loop overwrites a[c][c] at j == c and the later columns
    // still need the old pivot.
    const cplx d = a[c][c];
    for (int j = 0; j < n; ++j) {
      a[c][j] /= d;
      inv[c][j] /= d;
    }
    for (int r = 0; r < n; ++r) {
      if (r == c) continue;
      // Copied for the same reason as the pivot: a[r][c] becomes zero at j == c, while the
      // remaining columns and the inverse still need the factor.
      const cplx f = a[r][c];
      for (int j = 0; j < n; ++j) {
        a[r][j] -= f * a[c][j];
        inv[r][j] -= f * inv[c][j];
      }
    }
  }
  return inv;
}

matrix random_matrix(int n, std::mt19937& gen, double scale) {
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  // Real and imaginary parts are drawn separately, each between -scale and scale, so an entry's
  // magnitude can reach about 1.41 * scale.
  matrix m(n, std::vector<cplx>(n));
  for (auto& row : m)
    for (auto& v : row) v = scale * cplx(u(gen), u(gen));
  return m;
}

double max_difference(const matrix& a, const matrix& b) {
  double d = 0.0;
  for (std::size_t i = 0; i < a.size(); ++i)
    for (std::size_t j = 0; j < a.size(); ++j) d = std::max(d, std::abs(a[i][j] - b[i][j]));
  return d;
}

// Stores m column by column, as the element does.
std::vector<cplx> column_major(const matrix& m) {
  const std::size_t n = m.size();
  // For two ports the flat order is m00, m10, m01, m11, so S21 sits at position 1 and S12 at
  // position 2. from_column_major must use the same i + n * j index to undo it.
  std::vector<cplx> flat(n * n);
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = 0; j < n; ++j) flat[i + n * j] = m[i][j];
  return flat;
}

matrix from_column_major(const std::vector<cplx>& flat, std::size_t n) {
  matrix m(n, std::vector<cplx>(n));
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = 0; j < n; ++j) m[i][j] = flat[i + n * j];
  return m;
}

// S = (I - z0 Y)(I + z0 Y)^-1.
matrix reference_y_to_s(const matrix& y, double z0) {
  const int n = static_cast<int>(y.size());
  // With one port, y = 1/50 and z0 = 50 this is (1 - 1) / (1 + 1) = 0, a matched load, and y = 0
  // gives 1, an open end.
  return product(sum(identity(n), y, -z0), inverse(sum(identity(n), y, z0)));
}

bool all_finite(const matrix& m) {
  for (const auto& row : m)
    for (const auto& v : row)
      if (!std::isfinite(v.real()) || !std::isfinite(v.imag())) return false;
  return true;
}

// Serialisation and frequency bounds.

TEST(MediaElement, EmptyElement) {
  test_element e(2);
  EXPECT_EQ(e.matrix_type, 0);
  std::vector<double> out;
  e.serialize_results(out);
  // The serialised form starts with the number of points, so an element without points still
  // writes one value, 0.
  EXPECT_EQ(out, std::vector<double>{0.0});
  EXPECT_EQ(e.fstart(), 0.0);
  EXPECT_EQ(e.fstop(), 0.0);
}

TEST(MediaElement, SerialisersDifferOnlyAtZeroFrequency) {
  test_element e(1);
  e.add_frequency_point(0.0, {cplx(0.25, -0.5)});
  e.add_frequency_point(1e9, {cplx(0.75, 0.125)});
  std::vector<double> dc;
  e.serialize_results_real_at_dc(dc);
  // The layout is the count, then for each point its frequency followed by real and imaginary
  // parts. At 0 Hz the imaginary part -0.5 is written as 0, while 0.125 at 1 GHz is kept.
  EXPECT_EQ(dc, (std::vector<double>{2, 0, 0.25, 0, 1e9, 0.75, 0.125}));
  std::vector<double> plain;
  e.serialize_results(plain);
  EXPECT_EQ(plain, (std::vector<double>{2, 0, 0.25, -0.5, 1e9, 0.75, 0.125}));
  // Appends, so serialising twice doubles the vector.
  e.serialize_results(plain);
  ASSERT_EQ(plain.size(), 14u);
  EXPECT_EQ(std::vector<double>(plain.begin() + 7, plain.end()),
            std::vector<double>(plain.begin(), plain.begin() + 7));
}

TEST(MediaElement, TwoPortPointsSerialiseColumnByColumnInTheOrderAdded) {
  test_element e(2);
  const std::vector<cplx> m = {cplx(1, 2), cplx(3, 4), cplx(5, 6), cplx(7, 8)};
  e.add_frequency_point(3e9, m);
  e.add_frequency_point(1e9, m);
  e.add_frequency_point(2e9, m);
  // The points go in as 3, 1 and 2 GHz and are not sorted. The bounds are therefore the first and
  // last frequencies added, not the smallest and largest, and fstart may exceed fstop.
  EXPECT_EQ(e.fstart(), 3e9);
  EXPECT_EQ(e.fstop(), 2e9);
  ASSERT_EQ(e.results.size(), 3u);
  ASSERT_EQ(e.frequencies, (std::vector<double>{3e9, 1e9, 2e9}));
  std::vector<double> out;
  e.serialize_results(out);
  // A two-port point takes 9 values: one frequency and four complex entries. Three points and the
  // count make 28, and the third point starts at 1 + 2 * 9 = 19.
  ASSERT_EQ(out.size(), 1u + 3u * 9u);
  EXPECT_EQ(out[0], 3.0);
  EXPECT_EQ(std::vector<double>(out.begin() + 1, out.begin() + 10),
            (std::vector<double>{3e9, 1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(out[19], 2e9);
}

TEST(MediaElement, PrintWritesEveryPoint) {
  test_element e(2);
  e.add_frequency_point(1e9, {cplx(1, 2), cplx(3, 4), cplx(5, 6), cplx(7, 8)});
  std::ostringstream captured;
  std::streambuf* old = std::cout.rdbuf(captured.rdbuf());
  e.print();
  // The old buffer must be back before captured goes out of scope, or std::cout would keep a
  // pointer to a destroyed buffer. Restoring it before the check also keeps a failure message out
  // of the captured text.
  std::cout.rdbuf(old);
  EXPECT_EQ(captured.str(),
            "Number of frequencies: 1\n--- freq[0]: 1e+09 ---\n"
            "( 1 , 2 )\t( 3 , 4 )\t\n( 5 , 6 )\t( 7 , 8 )\t\n\n");
}

// Linear algebra.

TEST(MediaLinearAlgebra, LuSolveOfADiagonalMatrix) {
  test_element e(2);
  matrix a = {{2.0, 0.0}, {0.0, 4.0}};
  matrix b = identity(2);
  // The solution replaces b and the factors replace a. With the identity on the right the solution
  // is the inverse, and a diagonal matrix is its own set of factors, so a must come back
  // unchanged.
  e.lu_solve(a, b);
  EXPECT_EQ(b, (matrix{{0.5, 0.0}, {0.0, 0.25}}));
  EXPECT_EQ(a, (matrix{{2.0, 0.0}, {0.0, 4.0}}));
}

TEST(MediaLinearAlgebra, LuDecomposeExchangesRows) {
  test_element e(2);
  matrix a = {{0.0, 1.0}, {1.0, 0.0}};
  std::vector<std::int32_t> indx(2, 0);
  double d = 0.0;
  e.lu_decompose(a, indx, d);
  // Column 0 has a zero on the diagonal, so row 1 is taken and indx[0] is 1. Column 1 has just row
  // 1 left, so indx[1] is 1 as well. One exchange flips the sign in d to -1.
  EXPECT_EQ(indx, (std::vector<std::int32_t>{1, 1}));
  EXPECT_EQ(d, -1.0);
}

TEST(MediaLinearAlgebra, LuFailures) {
  struct failing {
    int n;
    matrix a;
    const char* text;
  };
  // Each case stops at a different check. A zero row has no largest entry to scale by. Two equal
  // rows in a 2x2 matrix leave 0 as the last pivot. In the 3x3 case eliminating column 0 leaves
  // zeros in column 1 for both remaining rows, so the failure comes at a pivot before the last.
  const failing cases[] = {
      {2, {{1.0, 2.0}, {0.0, 0.0}}, "aamax < EPS"},
      {2, {{1.0, 1.0}, {1.0, 1.0}}, "A[N-1][N-1] < EPS"},
      {3, {{1.0, 1.0, 0.0}, {1.0, 1.0, 0.0}, {0.0, 0.0, 1.0}}, "A[j][j] < EPS"},
  };
  for (const failing& c : cases) {
    test_element e(c.n);
    matrix a = c.a;
    std::vector<std::int32_t> indx(c.n, 0);
    double d = 0.0;
    try {
      e.lu_decompose(a, indx, d);
      ADD_FAILURE() << "no failure for " << c.text;
    } catch (const std::domain_error& err) {
      EXPECT_STREQ(err.what(), c.text);
    }
    // A fresh copy, since the failed decomposition above may have changed a. lu_solve must let the
    // decomposition's error through with its text intact.
    matrix a2 = c.a;
    matrix b = identity(c.n);
    try {
      e.lu_solve(a2, b);
      ADD_FAILURE() << "no failure for " << c.text;
    } catch (const std::domain_error& err) {
      EXPECT_STREQ(err.what(), c.text);
    }
  }
}

TEST(MediaLinearAlgebra, LuSolveOfRandomSystems) {
  std::mt19937 gen(7);
  for (int n : {1, 3, 4, 6}) {
    test_element e(n);
    const matrix a = random_matrix(n, gen, 1.0);
    const matrix b = random_matrix(n, gen, 1.0);
    matrix work = a;
    matrix x = b;
    e.lu_solve(work, x);
    // Checks the residual against the untouched a and b; work no longer holds the system after the
    // solve.
    EXPECT_LT(max_difference(product(a, x), b), 1e-12) << n;
  }
}

TEST(MediaLinearAlgebra, InversionWithoutPivoting) {
  test_element e(2);
  matrix m = {{2.0, 1.0}, {1.0, 3.0}};
  e.gauss_jordan_invert(m);
  // The determinant is 2 * 3 - 1 * 1 = 5, so the inverse is [[3,-1],[-1,2]] / 5.
  EXPECT_LT(max_difference(m, {{0.6, -0.2}, {-0.2, 0.4}}), 1e-15);

  matrix zero_pivot = {{0.0, 1.0}, {1.0, 0.0}};
  // This routine exchanges no rows, so a zero pivot gives non-finite entries and no exception.
  // lu_decompose handles the same matrix by a row exchange, and a caller who needs an error or a
  // pivot has to use that one.
  e.gauss_jordan_invert(zero_pivot);
  EXPECT_FALSE(all_finite(zero_pivot));

  std::mt19937 gen(3);
  for (int n : {1, 3, 5}) {
    test_element en(n);
    // Adding the identity keeps the real parts of the diagonal between 0.7 and 1.3, which gives
    // elimination without row exchange a usable first pivot.
    matrix a = sum(identity(n), random_matrix(n, gen, 0.3), 1.0);
    matrix inv = a;
    en.gauss_jordan_invert(inv);
    EXPECT_LT(max_difference(product(a, inv), identity(n)), 1e-13) << n;
  }
}

TEST(MediaLinearAlgebra, MultiplyAndCopy) {
  test_element one(1);
  matrix a = {{cplx(2, 1)}};
  matrix b = {{cplx(0, 3)}};
  matrix c = {{0.0}};
  one.multiply(a, b, c);
  EXPECT_EQ(c[0][0], cplx(2, 1) * cplx(0, 3));

  std::mt19937 gen(11);
  test_element e(3);
  const matrix x = random_matrix(3, gen, 1.0);
  const matrix y = random_matrix(3, gen, 1.0);
  matrix z(3, std::vector<cplx>(3));
  e.multiply(x, y, z);
  EXPECT_LT(max_difference(z, product(x, y)), 1e-15);
  // w is both the left factor and the destination in the next call, so multiply must not read
  // entries it has already replaced.
  matrix w = x;
  e.multiply(w, y, w);  // written over a factor
  EXPECT_LT(max_difference(w, product(x, y)), 1e-15);
  matrix copy(3, std::vector<cplx>(3));
  e.copy_matrix(x, copy);
  EXPECT_EQ(copy, x);
}

// Conversions.

TEST(MediaConversions, AbcdToAdmittance) {
  test_element e(2);
  const double z = 75.0;
  // With A = D = 0 the formulas reduce to Y11 = D/B = 0, Y21 = -1/B = j/z and Y12 = (BC - AD)/B,
  // where BC = -1 also gives j/z.
  matrix quarter = {{0.0, cplx(0, z)}, {cplx(0, 1 / z), 0.0}};
  e.abcd_to_y(quarter);
  EXPECT_LT(max_difference(quarter, {{0.0, cplx(0, 1 / z)}, {cplx(0, 1 / z), 0.0}}), 1e-15);

  matrix through = identity(2);
  // A through has B = 0, and B is the denominator of every admittance entry, so no true result
  // exists. The check fixes the exact matrix that is returned in that case.
  e.abcd_to_y(through);
  EXPECT_EQ(through, (matrix{{0.0, -1.0}, {1.0, cplx(1.0, 1.0)}}));
}

TEST(MediaConversions, AdmittanceToScatteringSimpleCases) {
  test_element one(1);
  one.add_frequency_point(1e9, {cplx(1.0 / 50.0, 0)});
  one.add_frequency_point(2e9, {cplx(0, 0)});
  one.convert_y_to_s(50.0);
  EXPECT_NEAR(std::abs(one.results[0].matrix[0]), 0.0, 1e-15);
  EXPECT_EQ(one.results[1].matrix[0], cplx(1.0, 0.0));
  // The conversion sets the type to 3 whatever it was before: here it was still the initial 0, and
  // in the two-port below it is 2.
  EXPECT_EQ(one.matrix_type, 3);

  test_element two(2);
  two.matrix_type = 2;
  two.add_frequency_point(1e9, {1.0 / 50.0, 0.0, 0.0, 1.0 / 50.0});
  two.add_frequency_point(2e9, {0.0, 0.0, 0.0, 0.0});
  two.convert_y_to_s(50.0);
  EXPECT_EQ(two.matrix_type, 3);
  ASSERT_EQ(two.results.size(), 2u);
  EXPECT_EQ(two.frequencies, (std::vector<double>{1e9, 2e9}));
  for (const cplx& v : two.results[0].matrix) EXPECT_NEAR(std::abs(v), 0.0, 1e-15);
  EXPECT_EQ(two.results[1].matrix, (std::vector<cplx>{1.0, 0.0, 0.0, 1.0}));
}

TEST(MediaConversions, AdmittanceToScatteringMatchesTheDefinition) {
  std::mt19937 gen(42);
  for (int n = 1; n <= 6; ++n) {
    for (double z0 : {50.0, 75.0}) {
      test_element e(n);
      std::vector<matrix> ys;
      for (int k = 0; k < 4; ++k) {
        // The originals are kept because convert_y_to_s replaces the stored matrices. At z0 = 75 a
        // scale of 0.04 lets the parts of z0 Y reach 3, so the inverse matters and S is not just
        // close to the identity.
        ys.push_back(random_matrix(n, gen, 0.04));
        e.add_frequency_point(1e9 * (k + 1), column_major(ys.back()));
      }
      e.convert_y_to_s(z0);
      for (int k = 0; k < 4; ++k) {
        const matrix s = from_column_major(e.results[k].matrix, n);
        EXPECT_LT(max_difference(s, reference_y_to_s(ys[k], z0)), 1e-11) << n << " " << k;
      }
      // The single-matrix form gives the same.
      matrix single = ys[0];
      e.y_to_s(n, single, z0);
      EXPECT_LT(max_difference(single, reference_y_to_s(ys[0], z0)), 1e-11) << n;
    }
  }
}

TEST(MediaConversions, SingularThreePortIsPerturbed) {
  // I + z0 Y = [[1,1,0],[1,1,0],[0,0,1]] is singular.
  const double z0 = 50.0;
  matrix y = {{0.0, 1.0 / z0, 0.0}, {1.0 / z0, 0.0, 0.0}, {0.0, 0.0, 0.0}};
  test_element e(3);
  e.add_frequency_point(1e9, column_major(y));
  e.convert_y_to_s(z0);
  // The definition has no value for this matrix, so there is nothing to compare with and only
  // finite entries are asked for.
  EXPECT_TRUE(all_finite(from_column_major(e.results[0].matrix, 3)));
}

TEST(MediaConversions, ImpedanceToScatteringMatchesTheDefinition) {
  std::mt19937 gen(5);
  for (int n = 1; n <= 5; ++n) {
    const double z0 = 50.0;
    test_element e(n);
    // The 60 ohm on the diagonal outweighs the random part of at most 40, so Z + z0 has diagonal
    // real parts between 70 and 150.
    const matrix z = sum(random_matrix(n, gen, 40.0), identity(n), 60.0);
    e.add_frequency_point(1e9, column_major(z));
    e.convert_z_to_s(z0);
    EXPECT_EQ(e.matrix_type, 3);
    // S = (Z - z0)(Z + z0)^-1.
    const matrix expected =
        product(sum(z, identity(n), -z0), inverse(sum(z, identity(n), z0)));
    EXPECT_LT(max_difference(from_column_major(e.results[0].matrix, n), expected), 1e-12) << n;
  }
}

// Chain matrix of a line, and its S-parameters for real references Z1, Z2.
matrix line(cplx zc, cplx gl) { return {{std::cosh(gl), zc * std::sinh(gl)}, {std::sinh(gl) / zc, std::cosh(gl)}}; }

matrix reference_abcd_to_s(const matrix& t, double z1, double z2) {
  const cplx a = t[0][0], b = t[0][1], c = t[1][0], d = t[1][1];
  // The common denominator of all four entries. For a through with z1 = z2 = 50 it is 50 + 0 + 0 +
  // 50 = 100, and g = 100 gives S21 = 1 and S11 = 0.
  const cplx den = a * z2 + b + c * z1 * z2 + d * z1;
  const double g = 2.0 * std::sqrt(z1 * z2);
  return {{(a * z2 + b - c * z1 * z2 - d * z1) / den, g * (a * d - b * c) / den},
          {g / den, (-a * z2 + b - c * z1 * z2 + d * z1) / den}};
}

TEST(MediaConversions, ChainToScatteringAndBack) {
  test_element e(2);
  const matrix t = line(cplx(80.0, -3.0), cplx(0.1, 2.3));
  // The unequal pair catches an exchange of the two references, which equal ones would hide.
  for (auto refs : {std::pair<double, double>{50.0, 50.0}, {50.0, 75.0}}) {
    matrix s = t;
    e.abcd_to_s(s, {refs.first, refs.second});
    EXPECT_LT(max_difference(s, reference_abcd_to_s(t, refs.first, refs.second)), 1e-13);
    e.s_to_abcd(2, s, {refs.first, refs.second});
    EXPECT_LT(max_difference(s, t), 1e-11);
  }
  // The stored-points form reads A, B, C, D at positions 0 to 3.
  test_element all(2);
  all.add_frequency_point(1e9, {t[0][0], t[0][1], t[1][0], t[1][1]});
  all.convert_abcd_to_s({50.0, 50.0});
  const matrix s = reference_abcd_to_s(t, 50.0, 50.0);
  // Positions 0 and 3 are on the diagonal in either storage order, so these two checks say nothing
  // about where S12 and S21 go; the next test does.
  EXPECT_LT(std::abs(all.results[0].matrix[0] - s[0][0]), 1e-13);
  EXPECT_LT(std::abs(all.results[0].matrix[3] - s[1][1]), 1e-13);
}

TEST(MediaConversions, StoredChainPointsBecomeScatteringColumnByColumn) {
  // A non-reciprocal two-port (A D - B C != 1): S12 != S21 shows the order.
  const matrix t = {{cplx(1.2, 0.1), cplx(30.0, 5.0)}, {cplx(0.0, 0.01), cplx(0.9, -0.2)}};
  for (auto refs : {std::pair<double, double>{50.0, 50.0}, {50.0, 75.0}}) {
    test_element e(2);
    e.add_frequency_point(1e9, {t[0][0], t[0][1], t[1][0], t[1][1]});
    e.convert_abcd_to_s({refs.first, refs.second});
    const matrix s = reference_abcd_to_s(t, refs.first, refs.second);
    // Guards the test itself. The determinant is 1.15 - 0.45j, so S12 is that multiple of S21; if
    // the two were equal, a swapped storage order would pass unnoticed. The input is in row order
    // A, B, C, D and the output in column order.
    ASSERT_GT(std::abs(s[0][1] - s[1][0]), 1e-3);
    EXPECT_EQ(e.matrix_type, 3);
    EXPECT_LT(max_difference(from_column_major(e.results[0].matrix, 2), s), 1e-13)
        << refs.second;
  }
}

TEST(MediaConversions, OneToThreePortPointsConvertWithoutAllocating) {
  std::mt19937 gen(3);
  const matrix t = line(cplx(80.0, -3.0), cplx(0.1, 2.3));
  for (int n = 1; n <= 3; ++n) {
    test_element e(n);
    for (int k = 0; k < 8; ++k)
      e.add_frequency_point(1e9, column_major(random_matrix(n, gen, 0.03)));
    if (n == 2) {
      // Gives the two-port element eight chain points after its eight admittance points, so one
      // convert_y_to_s call has to deal with both kinds without allocating.
      for (int k = 0; k < 8; ++k) e.add_chain_point(1e9, {t[0][0], t[0][1], t[1][0], t[1][1]});
    }
    wavepath_test::allocation_counter allocations;
    e.convert_y_to_s(50.0);
    EXPECT_EQ(allocations.count(), 0u) << n;
  }
  test_element chain(2);
  for (int k = 0; k < 8; ++k) chain.add_frequency_point(1e9, {t[0][0], t[0][1], t[1][0], t[1][1]});
  // Built before the counter starts, because a braced list in the call would itself allocate a
  // vector inside the counted span.
  const std::vector<cplx> refs = {50.0, 75.0};
  wavepath_test::allocation_counter allocations;
  chain.convert_abcd_to_s(refs);
  EXPECT_EQ(allocations.count(), 0u);
}

TEST(MediaConversions, ScatteringToAdmittance) {
  std::mt19937 gen(9);
  for (int n = 1; n <= 4; ++n) {
    const double z0 = 50.0;
    test_element e(n);
    const matrix y = random_matrix(n, gen, 0.03);
    matrix s = reference_y_to_s(y, z0);
    e.s_to_y(s, std::vector<cplx>(n, cplx(z0, 0.0)));
    EXPECT_LT(max_difference(s, y), 1e-13) << n;
  }
  test_element e(2);
  matrix s = identity(2);
  // EXPECT_THROW checks the exception type but not its text, so the inner handler compares the
  // message and throws again.
  EXPECT_THROW(
      {
        try {
          e.s_to_y(s, {0.0, 0.0});
        } catch (const std::domain_error& err) {
          EXPECT_STREQ(err.what(),
                       "Conversion to Y matrix - encountered zero termination impedance");
          throw;
        }
      },
      std::domain_error);

  // S = -I makes W singular; the retry with a reduced diagonal succeeds.
  test_element three(3);
  matrix minus_i = sum(matrix(3, std::vector<cplx>(3)), identity(3), -1.0);
  three.s_to_y(minus_i, std::vector<cplx>(3, cplx(50.0, 0.0)));
  // S = -I is a short at each port, whose admittance is infinite, so the retry can only be asked
  // for finite values.
  EXPECT_TRUE(all_finite(minus_i));

  matrix unusable = identity(3);
  // NaN stays NaN when the diagonal is changed, so the retry cannot help and the error has to
  // reach the caller.
  for (auto& v : unusable[0]) v = std::nan("");
  try {
    three.s_to_y(unusable, std::vector<cplx>(3, cplx(50.0, 0.0)));
    ADD_FAILURE() << "no failure";
  } catch (const std::domain_error& err) {
    EXPECT_STREQ(err.what(), "Encountered a singular matrix during conversion to Y matrix");
  }
}

// Power waves: S = F (I - Z* Y)(I + Z Y)^-1 F^-1 with F = diag(1 / sqrt(Re Z)).
matrix reference_power_waves(const matrix& y, const std::vector<cplx>& z) {
  const int n = static_cast<int>(y.size());
  matrix zd(n, std::vector<cplx>(n)), zcd(n, std::vector<cplx>(n)), f(n, std::vector<cplx>(n)),
      fi(n, std::vector<cplx>(n));
  for (int i = 0; i < n; ++i) {
    zd[i][i] = z[i];
    zcd[i][i] = std::conj(z[i]);
    // Needs Re Z > 0, as the root of a negative real part is NaN. reference_signed_power_waves
    // covers the other sign.
    f[i][i] = 1.0 / std::sqrt(z[i].real());
    fi[i][i] = std::sqrt(z[i].real());
  }
  const matrix left = sum(identity(n), product(zcd, y), -1.0);
  const matrix right = inverse(sum(identity(n), product(zd, y), 1.0));
  return product(product(f, product(left, right)), fi);
}

TEST(MediaConversions, ComplexReferences) {
  std::mt19937 gen(13);
  const std::vector<cplx> zref = {cplx(50, 10), cplx(30, -5), cplx(75, 20)};
  for (int n = 1; n <= 3; ++n) {
    test_element e(n);
    const matrix y = random_matrix(n, gen, 0.03);
    matrix s = y;
    const std::vector<cplx> z(zref.begin(), zref.begin() + n);
    e.y_to_s_complex(n, s, z);
    EXPECT_LT(max_difference(s, reference_power_waves(y, z)), 1e-12) << n;
  }
  // Equal real references: every form is the definition.
  test_element four(4);
  // Four ports reach past the sizes in the loop above. With equal real references F and its
  // inverse cancel, so the plain definition serves as reference.
  const matrix y = random_matrix(4, gen, 0.03);
  matrix s = y;
  four.y_to_s_complex(4, s, std::vector<cplx>(4, cplx(50, 0)));
  EXPECT_LT(max_difference(s, reference_y_to_s(y, 50.0)), 1e-12);
}

// Power waves for references of either sign, the form of the one- and
// two-port closed forms: S = I - 2 R Y (I + Z Y)^-1 |R|, with R the root of
// |Re Z| signed as Re Z, and |R| unsigned.
matrix reference_signed_power_waves(const matrix& y, const std::vector<cplx>& z) {
  const int n = static_cast<int>(y.size());
  matrix zd(n, std::vector<cplx>(n)), rs(n, std::vector<cplx>(n)), ra(n, std::vector<cplx>(n));
  for (int i = 0; i < n; ++i) {
    zd[i][i] = z[i];
    ra[i][i] = std::sqrt(std::abs(z[i].real()));
    // For z = -25 the unsigned root is 5 and the signed one is -5, the same rule that
    // reference_factors is tested for.
    rs[i][i] = z[i].real() < 0.0 ? -ra[i][i] : ra[i][i];
  }
  const matrix x = product(y, inverse(sum(identity(n), product(zd, y), 1.0)));
  return sum(identity(n), product(product(rs, x), ra), -2.0);
}

TEST(MediaConversions, ReferencesOfBothSignsRoundTrip) {
  std::mt19937 gen(21);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  for (int n = 1; n <= 5; ++n) {
    // Bit i of pattern makes the real part at port i negative, so every combination of signs is
    // run. For three ports pattern 5, binary 101, makes ports 0 and 2 negative.
    for (int pattern = 0; pattern < (1 << n); ++pattern) {
      std::vector<cplx> z(n);
      for (int i = 0; i < n; ++i) {
        const double r = 30.0 + 50.0 * u(gen);
        z[i] = cplx((pattern >> i) & 1 ? -r : r, 20.0 * (u(gen) - 0.5));
      }
      test_element e(n);
      // The small scale keeps I + Z Y away from zero for negative references. With one port, Re Z
      // = -80 can take off 0.8 and an imaginary part of 10 another 0.1, which leaves at least 0.1.
      const matrix y = random_matrix(n, gen, 0.01);
      const matrix expected = reference_signed_power_waves(y, z);
      matrix s = y;
      e.y_to_s_complex(n, s, z);
      EXPECT_LT(max_difference(s, expected), 1e-12) << n << " " << pattern;
      e.s_to_y(s, z);
      EXPECT_LT(max_difference(s, y), 1e-14) << n << " " << pattern;
    }
  }
}

TEST(MediaConversions, SnappingAndClamping) {
  test_element e(2);
  cplx out;
  // Computes the first product minus the second. A remainder of 1e-13 from products near 1 counts
  // as rounding noise and becomes exactly 0; the real difference 3 - 1 below is kept.
  e.difference_of_products(out, cplx(1.0 + 1e-13, 0), 1.0, 1.0, 1.0);
  EXPECT_EQ(out, cplx(0.0, 0.0));
  e.difference_of_products(out, 3.0, 1.0, 1.0, 1.0);
  EXPECT_EQ(out, cplx(2.0, 0.0));
  // Each part on its own: the real noise goes, the imaginary part stays.
  e.difference_of_products(out, cplx(1.0 + 1e-13, 1.0), 1.0, cplx(1.0, 0.5), 1.0);
  EXPECT_EQ(out.real(), 0.0);
  EXPECT_EQ(out.imag(), 0.5);

  // The part with the larger magnitude is raised to the limit with its sign kept, and the other is
  // left alone: 2e-30 becomes 1e-25 here, and -3e-30 becomes -1e-25 below.
  e.clamp_magnitude(out, cplx(1e-30, 2e-30), 1e-25);
  EXPECT_EQ(out, cplx(1e-30, 1e-25));
  e.clamp_magnitude(out, cplx(-3e-30, 1e-30), 1e-25);
  EXPECT_EQ(out, cplx(-1e-25, 1e-30));
  // At zero neither part is larger. The real part is the one raised, and it takes the negative
  // sign.
  e.clamp_magnitude(out, cplx(0.0, 0.0), 1e-25);
  EXPECT_EQ(out, cplx(-1e-25, 0.0));

  std::vector<cplx> zc;
  std::vector<double> s, inv;
  // Yields the conjugates, the roots of |Re Z| signed as Re Z, and the reciprocals of those roots:
  // -25 gives -5 and -0.2.
  e.reference_factors({cplx(50, 10), cplx(-25, 0)}, zc, s, inv);
  EXPECT_EQ(zc, (std::vector<cplx>{cplx(50, -10), cplx(-25, 0)}));
  EXPECT_EQ(s, (std::vector<double>{std::sqrt(50.0), -5.0}));
  EXPECT_EQ(inv, (std::vector<double>{1.0 / std::sqrt(50.0), -0.2}));
  e.reference_factors_real(-4.0, zc, s, inv);
  EXPECT_EQ(zc, (std::vector<cplx>{cplx(-4, 0), cplx(-4, 0)}));
  EXPECT_EQ(s, (std::vector<double>{-2.0, -2.0}));
}

}  // namespace
