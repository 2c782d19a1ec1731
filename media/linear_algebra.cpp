/*
 * Solves, inverts and multiplies square complex matrices for the element conversions. Linear
 * systems go through lu_solve, which factors once with row pivoting in lu_decompose and then runs
 * lu_back_substitute for each right-hand column. The inverse takes its own route without pivoting
 * and throws no error for a singular matrix. port_count sets the size throughout, so it must be
 * set before a call.
 */
#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "media/element.h"

// Dense complex linear algebra for the network-matrix conversions. The size
// is the element's port count; the matrices passed must be at least that big.

namespace {

// The limit is absolute, not relative to the matrix's scale, so it catches zero or nearly zero
// pivots but not poor conditioning.
const double EPS = 1e-38;

double magnitude(const std::complex<double>& z) { return std::hypot(z.real(), z.imag()); }

}  // namespace

// Replaces a by its factors: U on and above the diagonal, the multipliers of L below it, with L's
// unit diagonal implied. indx records the row swaps, and d becomes 1 or -1 for an even or odd
// number of them. On a throw, a may be partly overwritten.
void Element::lu_decompose(ComplexMatrix& a, std::vector<std::int32_t>& indx, double& d) {
  const std::int32_t n = port_count;
  if (indx.size() < static_cast<std::size_t>(n)) indx.resize(n);
  d = 1.0;
  std::vector<double> vv(n);

  // Implicit pivoting: rows are compared after scaling by their largest entry.
  for (std::int32_t i = 0; i < n; ++i) {
    double big = 0.0;
    for (std::int32_t j = 0; j < n; ++j) {
      const double temp = magnitude(a[i][j]);
      if (temp > big) big = temp;
    }
    if (big < EPS) throw std::domain_error("aamax < EPS");
    vv[i] = 1.0 / big;
  }

  for (std::int32_t j = 0; j < n; ++j) {
    for (std::int32_t i = 0; i < j; ++i) {
      std::complex<double> sum = a[i][j];
      for (std::int32_t k = 0; k < i; ++k) sum -= a[i][k] * a[k][j];
      a[i][j] = sum;
    }
    double big = 0.0;
    std::int32_t imax = j;
    for (std::int32_t i = j; i < n; ++i) {
      std::complex<double> sum = a[i][j];
      for (std::int32_t k = 0; k < j; ++k) sum -= a[i][k] * a[k][j];
      a[i][j] = sum;
      const double dum = vv[i] * magnitude(sum);
      if (dum >= big) {
        big = dum;
        imax = i;
      }
    }
    if (imax != j) {
      // Whole rows move, including the multipliers already found, so the factors stay those of one
      // permuted matrix.
      for (std::int32_t k = 0; k < n; ++k) std::swap(a[imax][k], a[j][k]);
      d = -d;
      vv[imax] = vv[j];
    }
    indx[j] = imax;
    if (j != n - 1) {
      if (magnitude(a[j][j]) <= EPS) throw std::domain_error("A[j][j] < EPS");
      const std::complex<double> dum = std::complex<double>(1.0, 0.0) / a[j][j];
      for (std::int32_t i = j + 1; i < n; ++i) a[i][j] *= dum;
    }
  }
  if (n > 0 && magnitude(a[n - 1][n - 1]) < EPS) throw std::domain_error("A[N-1][N-1] < EPS");
}

void Element::lu_back_substitute(const ComplexMatrix& a, const std::vector<std::int32_t>& indx,
                                 std::vector<std::complex<double>>& b) {
  const std::int32_t n = port_count;
  // Index of the first nonzero entry; sums start there, which skips the leading zeros of a unit
  // vector.
  std::int32_t first = -1;
  for (std::int32_t i = 0; i < n; ++i) {
    const std::int32_t p = indx[i];
    // Replays the swaps of lu_decompose in the same order while solving with L.
    std::complex<double> sum = b[p];
    b[p] = b[i];
    if (first >= 0) {
      for (std::int32_t j = first; j < i; ++j) sum -= a[i][j] * b[j];
    } else if (sum != std::complex<double>(0.0, 0.0)) {
      first = i;
    }
    b[i] = sum;
  }
  for (std::int32_t i = n - 1; i >= 0; --i) {
    std::complex<double> sum = b[i];
    for (std::int32_t j = i + 1; j < n; ++j) sum -= a[i][j] * b[j];
    b[i] = sum / a[i][i];
  }
}

// On return b holds the solution X of A*X = B and a holds the factors, so a caller that still
// needs A must keep a copy.
void Element::lu_solve(ComplexMatrix& a, ComplexMatrix& b) {
  const std::int32_t n = port_count;
  std::vector<std::int32_t> indx(n, 0);
  double d = 1.0;
  try {
    lu_decompose(a, indx, d);
  } catch (const std::domain_error& e) {
    throw std::domain_error(e.what());
  }
  std::vector<std::complex<double>> column(n);
  for (std::int32_t j = 0; j < n; ++j) {
    for (std::int32_t i = 0; i < n; ++i) column[i] = b[i][j];
    lu_back_substitute(a, indx, column);
    for (std::int32_t i = 0; i < n; ++i) b[i][j] = column[i];
  }
}

// Inversion through A = L*U without pivoting (U with unit diagonal); a zero
// pivot shows as non-finite entries.
void Element::gauss_jordan_invert(ComplexMatrix& m) {
  const std::int32_t n = port_count;
  if (n <= 0) return;
  ComplexMatrix a = m;

  for (std::int32_t j = 1; j < n; ++j) a[0][j] = a[0][j] / a[0][0];
  for (std::int32_t i = 1; i < n; ++i) {
    for (std::int32_t j = i; j < n; ++j) {
      std::complex<double> sum = a[j][i];
      for (std::int32_t k = 0; k < i; ++k) sum -= a[j][k] * a[k][i];
      a[j][i] = sum;
    }
    if (i == n - 1) continue;
    for (std::int32_t j = i + 1; j < n; ++j) {
      std::complex<double> sum = a[i][j];
      for (std::int32_t k = 0; k < i; ++k) sum -= a[i][k] * a[k][j];
      a[i][j] = sum / a[i][i];
    }
  }

  // L inverse, column by column.
  for (std::int32_t i = 0; i < n; ++i) {
    // Going down column i, a[j][k] is still L while a[k][i] is already the inverse, so one array
    // serves both.
    for (std::int32_t j = i; j < n; ++j) {
      std::complex<double> x(1.0, 0.0);
      if (i != j) {
        std::complex<double> sum(0.0, 0.0);
        for (std::int32_t k = i; k < j; ++k) sum += a[j][k] * a[k][i];
        x = -sum;
      }
      a[j][i] = x / a[j][j];
    }
  }

  // U inverse, row by row; its unit diagonal is implied.
  for (std::int32_t i = 0; i < n; ++i) {
    for (std::int32_t j = i + 1; j < n; ++j) {
      std::complex<double> sum(0.0, 0.0);
      for (std::int32_t k = i; k < j; ++k) {
        const std::complex<double> u = k == i ? std::complex<double>(1.0, 0.0) : a[i][k];
        sum += u * a[k][j];
      }
      a[i][j] = -sum;
    }
  }

  // U^-1 * L^-1 in place.
  for (std::int32_t i = 0; i < n; ++i) {
    for (std::int32_t j = 0; j < n; ++j) {
      std::complex<double> sum(0.0, 0.0);
      // U^-1 is zero left of its diagonal and L^-1 above its own, so terms start at the larger
      // index. The entry written is not read again. For rows (2, 1) and (1, 1), L^-1 has rows
      // (0.5, 0) and (-1, 2), U^-1 has -0.5 off its diagonal, and the sums give rows (1, -1) and
      // (-1, 2).
      for (std::int32_t k = std::max(i, j); k < n; ++k) {
        const std::complex<double> u = k == j ? std::complex<double>(1.0, 0.0) : a[j][k];
        sum += u * a[k][i];
      }
      a[j][i] = sum;
    }
  }

  for (std::int32_t i = 0; i < n; ++i)
    for (std::int32_t j = 0; j < n; ++j) m[i][j] = a[i][j];
}

// c must already have n rows of n entries; nothing is resized here.
void Element::multiply(const ComplexMatrix& a, const ComplexMatrix& b, ComplexMatrix& c) {
  const std::int32_t n = port_count;
  // A product written over one of its factors is formed aside first.
  ComplexMatrix aside;
  const bool aliased = &c == &a || &c == &b;
  if (aliased) aside = make_complex_matrix(n);
  ComplexMatrix& target = aliased ? aside : c;
  for (std::int32_t i = 0; i < n; ++i) {
    for (std::int32_t j = 0; j < n; ++j) {
      std::complex<double> sum(0.0, 0.0);
      for (std::int32_t k = 0; k < n; ++k) sum += a[i][k] * b[k][j];
      target[i][j] = sum;
    }
  }
  if (aliased) copy_matrix(aside, c);
}

void Element::copy_matrix(const ComplexMatrix& src, ComplexMatrix& dst) {
  const std::int32_t n = port_count;
  for (std::int32_t i = 0; i < n; ++i)
    for (std::int32_t j = 0; j < n; ++j) dst[i][j] = src[i][j];
}
