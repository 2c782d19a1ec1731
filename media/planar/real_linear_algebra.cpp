/*
 * Solves small dense real systems by LU factorisation and uses them to turn the modes of coupled
 * lines into an admittance matrix between the line ends. luFactor leaves factors and pivots that
 * luSubstitute consumes one right-hand side at a time; luSolve and invertMatrix chain the two.
 * coupledLineAdmittance combines an inverse with each mode's coth and csch, taking its frequency
 * from the shared SpectralState, so that field must be set before the call. nPortMatrix sets it
 * itself, after checking its inputs, and keeps the old value if the result is refused.
 */
#include <cmath>
#include <complex>
#include <stdexcept>
#include <utility>
#include <vector>

#include "media/planar/solver_state.h"
#include "media/value_checks.h"

// 1-based, column-major access with leading dimension ld.
#define AT(a, i, j, ld) (a)[((i)-1) + static_cast<long>((j)-1) * (ld)]

// The one instance starts zero-filled, and each caller gets a reference to it, so what one solve
// writes the next one reads.
SpectralState& spectral_state() {
  static SpectralState state{};
  return state;
}

// Callers run this before filling local arrays, which are dimensioned for 20 lines; a larger n
// would index past them.
void spectral_check_line_count(std::int32_t n) {
  if (n < 1 || n > spectral_max_lines)
    throw std::domain_error("Encountered number of lines out of range [1,20]");
}

// Works column by column with scaled row pivoting and overwrites a with U on and above the
// diagonal and the multipliers of L below it. The order may not exceed spectral_max_order, the
// size of scale. After a complete run, sign times the product of the diagonal is the determinant:
// rows (2,1) and (4,4) are exchanged, giving the diagonal 4, -1 and sign -1, hence 4.
void Substrate::luFactor(double* a, std::int32_t& n, std::int32_t& ld, std::int32_t* pivots,
                         double& sign, std::int32_t& status) {
  double scale[spectral_max_order];
  status = 0;
  // Identity pivots, so that a substitution after an early stop reads no
  // undefined entries.
  for (int i = 1; i <= n; ++i) pivots[i - 1] = i;
  sign = 1.0;
  if (n == 1) {
    if (AT(a, 1, 1, ld) == 0.0) status = 1;
    return;
  }
  // Scaling by the largest entry keeps a row from winning the pivot merely by being large. With
  // rows (2,1000) and (1,1) the merits in column 1 are 0.002 and 1, so the second row is chosen
  // although its entry is smaller.
  for (int i = 1; i <= n; ++i) {
    double big = 0.0;
    for (int j = 1; j <= n; ++j) big = std::fmax(big, std::fabs(AT(a, i, j, ld)));
    if (big <= 1e-36) return;
    scale[i - 1] = 1.0 / big;
  }
  for (int j = 1; j <= n; ++j) {
    // The entries above the diagonal come first, from top to bottom, because each uses the ones
    // above it in this column and the multipliers of the columns already finished.
    for (int i = 1; i < j; ++i) {
      double sum = AT(a, i, j, ld);
      for (int k = 1; k < i; ++k) sum -= AT(a, i, k, ld) * AT(a, k, j, ld);
      AT(a, i, j, ld) = sum;
    }
    double big = 0.0;
    int p = j;
    for (int i = j; i <= n; ++i) {
      double sum = AT(a, i, j, ld);
      for (int k = 1; k < j; ++k) sum -= AT(a, i, k, ld) * AT(a, k, j, ld);
      AT(a, i, j, ld) = sum;
      const double merit = scale[i - 1] * std::fabs(sum);
      if (merit >= big) {  // a tie goes to the later row
        big = merit;
        p = i;
      }
    }
    if (p != j) {
      // Whole rows move, multipliers included, so the stored L matches the final row order.
      for (int k = 1; k <= n; ++k) std::swap(AT(a, p, k, ld), AT(a, j, k, ld));
      sign = -sign;
      // Only row p needs a scale from here on; row j is settled and is not a candidate in later
      // columns.
      scale[p - 1] = scale[j - 1];
    }
    pivots[j - 1] = p;
    if (j < n) {
      const double pivot = AT(a, j, j, ld);
      if (pivot == 0.0) return;
      for (int i = j + 1; i <= n; ++i) AT(a, i, j, ld) /= pivot;
    }
  }
}

// Overwrites b with the solution, exchanging its entries in the order luFactor recorded. The
// factors can be reused for further right-hand sides.
void Substrate::luSubstitute(double* a, std::int32_t& n, std::int32_t& ld,
                             std::int32_t* pivots, double* b) {
  int first = 0;
  for (int i = 1; i <= n; ++i) {
    const int ip = pivots[i - 1];
    double sum = b[ip - 1];
    b[ip - 1] = b[i - 1];
    if (first != 0) {
      // first marks the earliest non-zero entry, so leading zeros cost no work. For the third unit
      // vector of order 4 without exchanges, rows 1 and 2 are skipped and row 4 sums from j = 3.
      for (int j = first; j < i; ++j) sum -= AT(a, i, j, ld) * b[j - 1];
    } else if (sum != 0.0) {
      first = i;
    }
    b[i - 1] = sum;
  }
  for (int i = n; i >= 1; --i) {
    double sum = b[i - 1];
    for (int j = i + 1; j <= n; ++j) sum -= AT(a, i, j, ld) * b[j - 1];
    // A reference, so a clamped pivot is written back into a and later right-hand sides divide by
    // the same value.
    double& pivot = AT(a, i, i, ld);
    if (std::fabs(pivot) <= 1e-25) {
      pivot = pivot < 0.0 ? -1e-25 : 1e-25;  // a zero, even -0, becomes +1e-25
    } else if (std::fabs(pivot) > 1e30) {
      pivot = pivot < 0.0 ? -1e30 : 1e30;
    }
    b[i - 1] = sum / pivot;
  }
}

// Solves for n right-hand sides, the columns of b, which has the same leading dimension as a. Both
// are overwritten: a with its factors, b with the solutions.
void Substrate::luSolve(double* a, double* b, std::int32_t& n, std::int32_t& ld,
                        std::int32_t* pivots) {
  double sign = 1.0;
  std::int32_t status = 0;
  luFactor(a, n, ld, pivots, sign, status);
  if (status != 0) return;
  for (int j = 1; j <= n; ++j) luSubstitute(a, n, ld, pivots, &AT(b, 1, j, ld));
}

// Orders 1 to 3 use closed forms and leave a intact; larger orders overwrite it with its factors.
// When a closed form meets a determinant of magnitude 1e-25 or less, ainv keeps what it held, so
// callers must fill it beforehand or test for this. The limit is absolute: a diagonal of 1e-13,
// 1e-13 gives 1e-26 and nothing is written.
void Substrate::invertMatrix(double* a, double* ainv, std::int32_t& n, std::int32_t& ld,
                             std::int32_t* pivots) {
  if (n == 1) {
    if (std::fabs(a[0]) <= 1e-25) return;
    ainv[0] = 1.0 / a[0];
    return;
  }
  if (n == 2) {
    const double det = AT(a, 1, 1, ld) * AT(a, 2, 2, ld) - AT(a, 2, 1, ld) * AT(a, 1, 2, ld);
    if (std::fabs(det) <= 1e-25) return;
    // ainv must not share storage with a: this store would otherwise replace the a11 that the last
    // entry still reads.
    AT(ainv, 1, 1, ld) = AT(a, 2, 2, ld) / det;
    AT(ainv, 1, 2, ld) = -AT(a, 1, 2, ld) / det;
    AT(ainv, 2, 1, ld) = -AT(a, 2, 1, ld) / det;
    AT(ainv, 2, 2, ld) = AT(a, 1, 1, ld) / det;
    return;
  }
  if (n == 3) {
    const double a11 = AT(a, 1, 1, ld), a12 = AT(a, 1, 2, ld), a13 = AT(a, 1, 3, ld);
    const double a21 = AT(a, 2, 1, ld), a22 = AT(a, 2, 2, ld), a23 = AT(a, 2, 3, ld);
    const double a31 = AT(a, 3, 1, ld), a32 = AT(a, 3, 2, ld), a33 = AT(a, 3, 3, ld);
    const double c11 = a22 * a33 - a23 * a32;
    const double c21 = -(a12 * a33 - a13 * a32);
    const double c31 = a12 * a23 - a13 * a22;
    const double det = a11 * c11 + a21 * c21 + a31 * c31;
    if (std::fabs(det) <= 1e-25) return;
    const double c12 = -(a21 * a33 - a23 * a31);
    const double c22 = a11 * a33 - a13 * a31;
    const double c32 = -(a11 * a23 - a13 * a21);
    const double c13 = a21 * a32 - a22 * a31;
    const double c23 = -(a11 * a32 - a12 * a31);
    const double c33 = a11 * a22 - a12 * a21;
    // The inverse is the transposed cofactor matrix over the determinant.
    AT(ainv, 1, 1, ld) = c11 / det;
    AT(ainv, 1, 2, ld) = c21 / det;
    AT(ainv, 1, 3, ld) = c31 / det;
    AT(ainv, 2, 1, ld) = c12 / det;
    AT(ainv, 2, 2, ld) = c22 / det;
    AT(ainv, 2, 3, ld) = c32 / det;
    AT(ainv, 3, 1, ld) = c13 / det;
    AT(ainv, 3, 2, ld) = c23 / det;
    AT(ainv, 3, 3, ld) = c33 / det;
    return;
  }
  // Each column of the identity is replaced in place by the matching column of the inverse.
  for (int j = 1; j <= n; ++j)
    for (int i = 1; i <= n; ++i) AT(ainv, i, j, ld) = i == j ? 1.0 : 0.0;
  double sign = 1.0;
  std::int32_t status = 0;
  luFactor(a, n, ld, pivots, sign, status);
  if (status != 0) return;
  for (int j = 1; j <= n; ++j) luSubstitute(a, n, ld, pivots, &AT(ainv, 1, j, ld));
}

namespace {

// coth and csch of each mode's propagation over the length, at a frequency
// in Hz; false when a mode's denominator vanishes (no electrical length),
// where neither is finite.
bool mode_propagation(double frequency, std::int32_t n, const double* attenuation,
                      const double* eps_eff, double length, std::complex<double>* coth,
                      std::complex<double>* csch) {
  // The factor applies to GHz, so 10e9 Hz gives k0 = 209.59411.
  const double k0 = 20.959411 * (frequency * 1e-9);
  for (int l = 1; l <= n; ++l) {
    const double beta = k0 * std::sqrt(eps_eff[l - 1]);
    const double x = attenuation[l - 1] * length;
    const double yl = beta * length;
    if (std::fabs(x) < 70.0) {
      const double sh = std::sinh(x), ch = std::cosh(x);
      const double sn = std::sin(yl), cs = std::cos(yl);
      // Equals sinh²(x) + sin²(yl), the common denominator of both functions. It vanishes only
      // without attenuation and with yl at a multiple of pi, zero included. For x = 0 and yl =
      // pi/2 it is 1, giving coth = 0 and csch = -i.
      const double d = ch * ch - cs * cs;
      if (std::fabs(d) < 1e-36) return false;
      coth[l - 1] = std::complex<double>(sh * ch, -sn * cs) / d;
      csch[l - 1] = std::complex<double>(sh * cs, -ch * sn) / d;
    } else {
      // At this size coth equals its limit of plus or minus 1 to double precision and csch is
      // below 1e-30, so the hyperbolic functions, which would overflow for large x, are not
      // evaluated.
      coth[l - 1] = x < 0.0 ? -1.0 : 1.0;
      csch[l - 1] = 0.0;
    }
  }
  return true;
}

// Whether the admittance routine's inverse of M = V o W (transposed, as it
// forms it) is the inverse of M. Orders 1 to 3 write nothing at a
// determinant of magnitude 1e-25 or less, which would leave Y = 0; above,
// the factorisation stops silently, or the substitution clamps a pivot of
// that size, and the inverse is of another matrix.
bool modal_product_invertible(Substrate& medium, std::int32_t n, const double* v,
                              const double* w) {
  std::int32_t ld = spectral_small_ld, order = n;
  double m[spectral_small_ld * spectral_small_ld];
  for (int b = 1; b <= n; ++b)
    for (int a = 1; a <= n; ++a) AT(m, a, b, ld) = AT(v, b, a, ld) * AT(w, b, a, ld);
  std::int32_t pivots[spectral_small_ld];
  if (n <= 3) {
    // It writes all entries or none, and whatever it writes differs from
    // one of two fills.
    double inverse[spectral_small_ld * spectral_small_ld];
    // An entry that happens to equal the first fill cannot equal the second, so a written 0 is
    // recognised on the pass filled with 1. Repeating the call is possible because these orders
    // leave m unchanged. A NaN also counts as written.
    for (const double fill : {0.0, 1.0}) {
      inverse[0] = fill;
      medium.invertMatrix(m, inverse, order, ld, pivots);
      if (!(inverse[0] == fill)) return true;
    }
    return false;
  }
  double sign = 1.0;
  std::int32_t status = 0;
  medium.luFactor(m, order, ld, pivots, sign, status);
  // Either early stop of the factorisation shows up here: a row of negligible entries includes its
  // own diagonal entry, and a zero pivot stays on the diagonal.
  for (int i = 1; i <= n; ++i)
    if (std::fabs(AT(m, i, i, ld)) <= 1e-25) return false;
  return true;
}

}  // namespace

// Sums over the modes the product of current, inverse entry and coth or csch. For one line with v
// = 50 the current cancels and y11 = coth/50. The matrix y is 2n by 2n, near ends first, so ldy
// must be at least 2n. If a mode's denominator vanishes, y is left as it was.
void Substrate::coupledLineAdmittance(std::int32_t& ldy, std::int32_t& n, double* v, double* w,
                                      double* attenuation, double* eps_eff, double& length,
                                      std::complex<double>* y) {
  // One mode per line in the arrays below.
  spectral_check_line_count(n);
  SpectralState& st = spectral_state();
  std::int32_t ld = spectral_small_ld;
  double m[spectral_small_ld * spectral_small_ld];
  // Zero-filled because invertMatrix may write nothing for orders 1 to 3; the admittances then
  // come out as zero.
  double minv[spectral_small_ld * spectral_small_ld] = {};
  std::int32_t pivots[spectral_small_ld];
  std::complex<double> coth[spectral_max_lines];
  std::complex<double> csch[spectral_max_lines];

  if (!mode_propagation(st.last_medium_frequency, n, attenuation, eps_eff, length, coth, csch))
    return;
  for (int b = 1; b <= n; ++b)
    for (int a = 1; a <= n; ++a) AT(m, a, b, ld) = AT(v, b, a, ld) * AT(w, b, a, ld);
  invertMatrix(m, minv, n, ld, pivots);
  for (int c = 1; c <= n; ++c) {
    for (int r = 1; r <= n; ++r) {
      std::complex<double> y11 = 0.0, y12 = 0.0;
      for (int l = 1; l <= n; ++l) {
        const double p = AT(w, l, r, ld) * AT(minv, l, c, ld);
        y11 += p * coth[l - 1];
        y12 += p * csch[l - 1];
      }
      AT(y, r, c, ldy) = y11;
      // Both ends see the same line, so the two diagonal blocks are equal, as are the two coupling
      // blocks.
      AT(y, n + r, n + c, ldy) = y11;
      AT(y, n + r, c, ldy) = -y12;
      AT(y, r, n + c, ldy) = -y12;
    }
  }
}

// frequency_value only selects the low-frequency branch; the propagation itself uses the frequency
// held in the solver's state.
void Substrate::lineAdmittance(std::int32_t& kind, std::int32_t& ldy, std::int32_t& n, double* v,
                               double* w, double* attenuation, double& frequency_value,
                               double* eps_eff, double& length, std::int32_t& status,
                               std::complex<double>* y) {
  spectral_check_line_count(n);
  status = 0;
  if ((kind == 1 || kind == 4) && frequency_value < 10000.0) {
    for (int c = 1; c <= n; ++c)
      for (int r = 1; r <= n; ++r) AT(y, r, c, ldy) = 0.0;
    // Written as a negation so that a NaN attenuation takes this exit too. Status 1001 tells the
    // caller that y holds a marker instead of an admittance.
    if (!(attenuation[0] > 0.0)) {
      AT(y, 1, 1, ldy) = std::complex<double>(1.0, 2.0);
      status = 1001;
      return;
    }
  }
  coupledLineAdmittance(ldy, n, v, w, attenuation, eps_eff, length, y);
}

// Validates everything first, since coupledLineAdmittance reports no failure of its own, then
// computes into a separate matrix. On success the given frequency stays in the solver's state.
void Substrate::nPortMatrix(std::int32_t& n, std::int32_t& ports, double& frequency,
                            std::int32_t& ldy, double* v, double* w, double* attenuation,
                            double* eps_eff, double& length, std::complex<double>* y) {
  spectral_check_line_count(n);
  if (ports != 2 * n)
    throw std::domain_error("Encountered port count other than twice the number of lines");
  if (ldy < ports) throw std::domain_error("Encountered leading dimension below the port count");
  media_checks::require_finite(frequency, "Frequency");
  if (frequency < 100.0)
    throw std::domain_error(
        "Encountered frequency below 100 Hz, whose resistive form is not provided");
  media_checks::require_finite(length, "Line length");
  const std::int32_t ld = spectral_small_ld;
  for (int l = 1; l <= n; ++l) {
    media_checks::require_finite(attenuation[l - 1], "Attenuation");
    media_checks::require_non_negative(eps_eff[l - 1], "Effective permittivity");
    for (int j = 1; j <= n; ++j) {
      media_checks::require_finite(AT(v, l, j, ld), "Line impedance");
      media_checks::require_finite(AT(w, l, j, ld), "Mode current");
    }
  }
  // The admittance routine forms nothing for such a mode and would leave
  // the caller's matrix as it was.
  std::complex<double> coth[spectral_max_lines], csch[spectral_max_lines];
  if (!mode_propagation(frequency, n, attenuation, eps_eff, length, coth, csch))
    throw std::domain_error(
        "Encountered a mode of no electrical length, whose admittance is not finite");
  if (!modal_product_invertible(*this, n, v, w))
    throw std::domain_error(
        "Encountered line impedances and mode currents whose element-wise product is singular");
  // Formed apart, so that an admittance the routine cannot form finite is
  // refused without a trace in the caller's matrix or the solver's state.
  double& last_frequency = spectral_state().last_medium_frequency;
  const double saved = last_frequency;
  // Must precede the call below, which reads the frequency from the state and not from an
  // argument.
  last_frequency = frequency;
  std::vector<std::complex<double>> formed(static_cast<std::size_t>(ports) * ports);
  // Loaded transposed to mirror the transposed copy at the end, so an entry that is not
  // overwritten returns to its own place.
  for (int c = 1; c <= ports; ++c)
    for (int r = 1; r <= ports; ++r) AT(formed.data(), r, c, ports) = AT(y, c, r, ldy);
  coupledLineAdmittance(ports, n, v, w, attenuation, eps_eff, length, formed.data());
  try {
    for (const std::complex<double>& x : formed) {
      media_checks::require_finite_result(x.real(), "Admittance");
      media_checks::require_finite_result(x.imag(), "Admittance");
    }
  } catch (const std::domain_error&) {
    last_frequency = saved;
    throw;
  }
  // Reached only when all entries are finite. The caller receives the transpose of the matrix as
  // formed.
  for (int c = 1; c <= ports; ++c)
    for (int r = 1; r <= ports; ++r) AT(y, r, c, ldy) = AT(formed.data(), c, r, ports);
}
