/*
 * Turns a network's matrix, either one at a time or for every frequency point of an element, into
 * scattering form, and back from scattering to chain or admittance form. The convert_ methods at
 * the end walk the stored points, unpack each flat row-by-row matrix, hand it to a per-matrix
 * routine and write the result over the input. Points flagged as chain hold A, B, C, D and take
 * their own path, after which the flag is cleared. Up to three ports the work is done on small
 * local arrays; from four ports on, a linear system is built and solved or inverted. Most routines
 * work in place, so entries are copied out before the first write.
 */
#include <cmath>
#include <stdexcept>

#include "media/element.h"

// Conversions between chain (ABCD), admittance, impedance and scattering
// forms. Near-singular cases are regularised with fixed tolerances rather
// than reported; one to three ports use closed forms.

namespace {

using cplx = std::complex<double>;

// Floor for denominators in the chain, one-port and two-port forms: a smaller value is pushed out
// to this size, so a quotient becomes very large instead of infinite.
const double tiny_denominator = 1e-25;
// Relative nudge for a diagonal entry: 50 becomes 50.00000005.
const double perturbation = 1.000000001;
// Compared with the magnitude of a determinant without any scaling; the two-port impedance form
// uses the same bound.
const double three_port_singular = 1e-12;

// Products with a real factor are complex products with a zero imaginary part.
cplx times(double x, const cplx& z) { return cplx(x, 0.0) * z; }

// Cancellation noise of p - q is set to 0 part by part, against p + q.
cplx snapped(const cplx& r, const cplx& sum) {
  // Small differences get the wider tolerance. With p = 1 and q = 1 - 1e-12 the difference is
  // 1e-12 and the sum about 2, so the tolerance is 1e-10 and the result becomes 0. A difference of
  // 0.5 from the same sum is tested against 2e-12 and stays.
  const double t = std::abs(r) < 0.1 ? 5e-11 : 1e-12;
  const cplx tol = times(t, sum);
  double re = r.real();
  double im = r.imag();
  if (std::abs(tol.real()) > std::abs(re)) re = 0.0;
  if (std::abs(tol.imag()) > std::abs(im)) im = 0.0;
  return cplx(re, im);
}

// Moves the larger of the two parts to plus or minus m and leaves the other part as it was, so the
// value keeps roughly its direction. On a tie the real part is moved, and a part that is not above
// 0 goes to -m: an exact 0 becomes -m.
cplx clamped(const cplx& v, double m) {
  double re = v.real();
  double im = v.imag();
  if (std::abs(im) > std::abs(re)) {
    im = im > 0.0 ? m : -m;
  } else {
    re = re > 0.0 ? m : -m;
  }
  return cplx(re, im);
}

// The squared magnitude decides |v| < bound as the magnitude would, and
// needs no root.
bool smaller_than(const cplx& v, double bound) {
  // The bound passed in is 1e-25, whose square 1e-50 is well inside the range of a double. Should
  // the squares of v underflow to 0, the test still holds.
  return v.real() * v.real() + v.imag() * v.imag() < bound * bound;
}

// Used in front of a division. Values at or above the floor pass through unchanged, so ordinary
// results are not altered.
cplx guarded(const cplx& v) {
  return smaller_than(v, tiny_denominator) ? clamped(v, tiny_denominator) : v;
}

// x / v with one real division where the squared magnitude of v neither
// overflows nor underflows; elsewhere the complex quotient, which scales.
cplx real_over(double x, const cplx& v) {
  const double n = v.real() * v.real() + v.imag() * v.imag();
  // A denominator at the 1e-25 floor has n = 1e-50 and takes the fast path; one of magnitude
  // 1e-150 would give n = 1e-300 and goes to the complex quotient.
  if (n > 1e-290 && n < 1e290) {
    const double k = x / n;
    return cplx(v.real() * k, -(v.imag() * k));
  }
  return cplx(x, 0.0) / v;
}

// A D - B C, with rounding noise replaced by what a reciprocal network would give: 1 for the real
// part, 0 for the imaginary part. The tolerance is 1e-7 of A D + B C, taken part by part.
cplx abcd_determinant(const cplx& a, const cplx& b, const cplx& c, const cplx& d) {
  const cplx ad = a * d;
  const cplx bc = b * c;
  const cplx det = ad - bc;
  const cplx tol = times(1e-7, ad + bc);
  double re = det.real();
  double im = det.imag();
  // With A D = 1e9 and B C = 1e9 - 50 the difference of 50 is below the tolerance of about 200, so
  // it counts as noise and becomes 1. A real part of magnitude 1 or less is kept even when it is
  // within the tolerance.
  if (std::abs(re) <= std::abs(tol.real()) && std::abs(re) > 1.0) re = 1.0;
  if (std::abs(im) <= std::abs(tol.imag())) im = 0.0;
  return cplx(re, im);
}

// Holds the four entries by value, so a caller can let chain_to_s write its result over the
// storage they came from.
struct chain_entries {
  cplx a, b, c, d;
};

// S of a chain matrix referred to Z1 and Z2, written column by column
// (S11, S21, S12, S22).
void chain_to_s(const chain_entries& t, const cplx& det, const cplx& z1, const cplx& z2,
                cplx s[4]) {
  // The common denominator A z2 + B + C z1 z2 + D z1. A through connection (A = D = 1, B = C = 0)
  // between 50 ohm references gives 100, hence r = 0.02, S11 = 1 - 50 * 0.02 = 0 and S21 = 50 *
  // 0.02 = 1.
  const cplx delta = guarded(t.a * z2 + t.b + (t.c * z2 + t.d) * z1);
  const cplx r = real_over(2.0, delta);
  const double g = std::sqrt(std::abs(z1.real() * z2.real()));
  const cplx rg = times(g, r);
  s[0] = cplx(1.0, 0.0) - times(z1.real(), r) * (t.c * z2 + t.d);
  s[3] = cplx(1.0, 0.0) - times(z2.real(), r) * (t.c * z1 + t.a);
  // Only S12 carries the determinant; with a determinant of 1 and references of equal sign S12 and
  // S21 are the same.
  s[2] = z1.real() < 0.0 ? -(rg * det) : rg * det;
  s[1] = z2.real() < 0.0 ? -rg : rg;
}

// chain_to_s of a chain matrix of determinant 1 referred to the real z0 on
// both ports, in real arithmetic: its complex products with z0 are real
// scalings, and sqrt(z0 z0) is |z0| exactly.
void unit_chain_to_s(const cplx t[4], double z0, cplx s[4]) {
  // The entries are read into scalars before anything is written to s.
  const double ar = t[0].real(), ai = t[0].imag();
  const double br = t[1].real(), bi = t[1].imag();
  const double cr = t[2].real(), ci = t[2].imag();
  const double dr = t[3].real(), di = t[3].imag();
  const double czr = cr * z0, czi = ci * z0;
  const double czd_r = czr + dr, czd_i = czi + di;
  const double cza_r = czr + ar, cza_i = czi + ai;
  // The same denominator as in chain_to_s with z1 = z2 = z0, with C z0 + D already formed for
  // reuse in S11 below.
  const cplx delta = guarded(cplx(ar * z0 + br + czd_r * z0, ai * z0 + bi + czd_i * z0));
  const cplx r = real_over(2.0, delta);
  const double rzr = r.real() * z0, rzi = r.imag() * z0;
  s[0] = cplx(1.0 - (rzr * czd_r - rzi * czd_i), -(rzr * czd_i + rzi * czd_r));
  s[3] = cplx(1.0 - (rzr * cza_r - rzi * cza_i), -(rzr * cza_i + rzi * cza_r));
  const double g = z0 < 0.0 ? -z0 : z0;
  const cplx rg(r.real() * g, r.imag() * g);
  s[2] = z0 < 0.0 ? -rg : rg;
  s[1] = z0 < 0.0 ? -rg : rg;
}

// Room for two or three ports; with two ports only the upper left block is filled and read.
struct small_matrix {
  cplx v[3][3];
};

// The signs are already in the cofactors, so the inverse is the transpose of c over det: entry (i,
// j) of the inverse is c.v[j][i] / det. Callers rely on that index swap.
void cofactors(const small_matrix& a, small_matrix& c, cplx& det) {
  const auto& m = a.v;
  c.v[0][0] = m[1][1] * m[2][2] - m[1][2] * m[2][1];
  c.v[0][1] = m[1][2] * m[2][0] - m[1][0] * m[2][2];
  c.v[0][2] = m[1][0] * m[2][1] - m[1][1] * m[2][0];
  c.v[1][0] = m[0][2] * m[2][1] - m[0][1] * m[2][2];
  c.v[1][1] = m[0][0] * m[2][2] - m[0][2] * m[2][0];
  c.v[1][2] = m[0][1] * m[2][0] - m[0][0] * m[2][1];
  c.v[2][0] = m[0][1] * m[1][2] - m[0][2] * m[1][1];
  c.v[2][1] = m[0][2] * m[1][0] - m[0][0] * m[1][2];
  c.v[2][2] = m[0][0] * m[1][1] - m[0][1] * m[1][0];
  det = m[0][0] * c.v[0][0] + m[0][1] * c.v[0][1] + m[0][2] * c.v[0][2];
}

// Cofactors and determinant of a, whose diagonal is nudged once when the
// determinant is too small to divide by.
void regular_cofactors(small_matrix& a, small_matrix& c, cplx& det) {
  // The usual case needs this one pass. After a nudge both c and det have to be formed again,
  // since they must belong to the same matrix; the changed diagonal stays in a.
  cofactors(a, c, det);
  if (std::abs(det) <= three_port_singular) {
    for (int i = 0; i < 3; ++i)
      a.v[i][i] = cplx(a.v[i][i].real() * perturbation, a.v[i][i].imag() * perturbation);
    cofactors(a, c, det);
  }
}

// (1 - z0 y) / (1 + z0 y): y = 0.02 at z0 = 50 gives 0, and an open port with y = 0 gives 1.
cplx one_port_y_to_s(const cplx& y, double z0) {
  return (cplx(1.0, 0.0) - times(z0, y)) / (cplx(1.0, 0.0) + times(z0, y));
}

void two_port_y_to_s(small_matrix& m, double z0) {
  const cplx y11 = m.v[0][0];
  const cplx y12 = m.v[0][1];
  const cplx y21 = m.v[1][0];
  const cplx y22 = m.v[1][1];
  // The determinant is snapped because it is scaled by z0 twice in delta, which would magnify
  // leftover noise. A series conductance of 0.02 (y11 = y22 = 0.02, y12 = y21 = -0.02) has
  // determinant 0; at z0 = 50 delta is then 3, S11 is 1 - 2/3 = 1/3 and S21 is 2/3.
  const cplx det = snapped(y11 * y22 - y12 * y21, y11 * y22 + y12 * y21);
  const cplx p = y11 + times(z0, det);
  const cplx q = y22 + times(z0, det);
  const cplx delta = guarded(cplx(1.0, 0.0) + times(z0, y22) + times(z0, p));
  const cplx r = cplx(-2.0, 0.0) / delta;
  const cplx rz = times(z0, r);
  // The four inputs were copied at the top, so writing m here does not disturb the entries still
  // to come.
  m.v[0][0] = cplx(1.0, 0.0) + rz * p;
  m.v[1][1] = cplx(1.0, 0.0) + rz * q;
  m.v[0][1] = rz * y12;
  m.v[1][0] = rz * y21;
}

// S = 2 adj(A)/det A - I with A = I + z0 Y.
void three_port_y_to_s(small_matrix& m, double z0) {
  small_matrix a;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      a.v[i][j] = (i == j ? cplx(1.0, 0.0) : cplx(0.0, 0.0)) + times(z0, m.v[i][j]);
  small_matrix c;
  cplx det;
  // May nudge the diagonal of a, which is a local copy, so the admittances in m are not affected.
  regular_cofactors(a, c, det);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      m.v[i][j] = i == j ? times(2.0, c.v[i][i]) / det - cplx(1.0, 0.0)
                         : times(2.0, c.v[j][i]) / det;
}

// Y to S of two or three ports in closed form.
void closed_form_y_to_s(small_matrix& m, int n, double z0) {
  // Any n other than 2 is taken as 3, so callers must sort out the remaining sizes first.
  if (n == 2) {
    two_port_y_to_s(m, z0);
  } else {
    three_port_y_to_s(m, z0);
  }
}

// Flat storage is row by row: with n = 3, k = 5 is row 1, column 2. The step between rows is n,
// not 3, so the same n must be used for load and store.
void load(small_matrix& m, const cplx* flat, int n) {
  for (int k = 0; k < n * n; ++k) m.v[k / n][k % n] = flat[k];
}

void store(const small_matrix& m, cplx* flat, int n) {
  for (int k = 0; k < n * n; ++k) flat[k] = m.v[k / n][k % n];
}

void load(small_matrix& m, const ComplexMatrix& src, int n) {
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) m.v[i][j] = src[i][j];
}

void store(const small_matrix& m, ComplexMatrix& dst, int n) {
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) dst[i][j] = m.v[i][j];
}

}  // namespace

// a b - c d with its cancellation noise removed. The result is complete before out is assigned, so
// out may be the same object as one of the inputs.
void Element::difference_of_products(std::complex<double>& out, const std::complex<double>& a,
                                     const std::complex<double>& b,
                                     const std::complex<double>& c,
                                     const std::complex<double>& d) {
  out = snapped(a * b - c * d, a * b + c * d);
}

void Element::clamp_magnitude(std::complex<double>& out, const std::complex<double>& v,
                              double m) {
  out = clamped(v, m);
}

// Gives, per port, the conjugate reference, the root of its real part carrying that part's sign,
// and the reciprocal of the root. A real part of -25 gives s = -5 and inv = -0.2. The count comes
// from port_count, so zref needs at least that many entries.
void Element::reference_factors(const std::vector<std::complex<double>>& zref,
                                std::vector<std::complex<double>>& zc, std::vector<double>& s,
                                std::vector<double>& inv) {
  const std::size_t n = static_cast<std::size_t>(port_count);
  zc.resize(n);
  s.resize(n);
  inv.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    zc[i] = std::conj(zref[i]);
    const double x = zref[i].real();
    s[i] = x < 0.0 ? -std::sqrt(std::abs(x)) : std::sqrt(std::abs(x));
    inv[i] = 1.0 / s[i];
  }
}

// The same factors for one real reference shared by all ports: the conjugate is z0 itself and a
// single root serves every entry.
void Element::reference_factors_real(double z0, std::vector<std::complex<double>>& zc,
                                     std::vector<double>& s, std::vector<double>& inv) {
  const std::size_t n = static_cast<std::size_t>(port_count);
  const double root = z0 < 0.0 ? -std::sqrt(std::abs(z0)) : std::sqrt(std::abs(z0));
  zc.assign(n, cplx(z0, 0.0));
  s.assign(n, root);
  inv.assign(n, 1.0 / root);
}

void Element::abcd_to_y(ComplexMatrix& m) {
  cplx a = m[0][0];
  const cplx b = m[0][1];
  const cplx c = m[1][0];
  const cplx d = m[1][1];
  const cplx det = abcd_determinant(a, b, c, d);
  // B divides all four results, so this decides whether an admittance form exists. A series 50 ohm
  // (A = D = 1, B = 50, C = 0) gives y11 = y22 = 0.02 and y12 = y21 = -0.02.
  if (std::abs(b) >= 1e-9) {
    m[0][0] = d / b;
    m[0][1] = -det / b;
    m[1][0] = cplx(-1.0, 0.0) / b;
    m[1][1] = a / b;
  } else {
    // No admittance exists here; this fixed stand-in is what callers get.
    a = guarded(a);
    const cplx inv_a = cplx(1.0, 0.0) / a;
    m[0][0] = c * inv_a;
    m[0][1] = -d;
    m[1][0] = inv_a;
    m[1][1] = cplx(1.0, 1.0);
  }
}

void Element::abcd_to_s(ComplexMatrix& m, const std::vector<std::complex<double>>& zref) {
  const chain_entries t{m[0][0], m[0][1], m[1][0], m[1][1]};
  const cplx det = abcd_determinant(t.a, t.b, t.c, t.d);
  cplx s[4];
  chain_to_s(t, det, zref[0], zref[1], s);
  m[0][0] = s[0];
  // chain_to_s returns its results column by column, so s[1] belongs in row 1, column 0 and s[2]
  // in row 0, column 1.
  m[1][0] = s[1];
  m[0][1] = s[2];
  m[1][1] = s[3];
}

void Element::s_to_abcd(std::int32_t, ComplexMatrix& m,
                        const std::vector<std::complex<double>>& zref) {
  const cplx s11 = m[0][0];
  const cplx s12 = m[0][1];
  const cplx s21 = m[1][0];
  const cplx s22 = m[1][1];
  const cplx z1 = zref[0];
  const cplx z2 = zref[1];
  const cplx one(1.0, 0.0);
  const double g = std::sqrt(std::abs(z1.real() * z2.real()));
  // Every chain entry is divided by S21. With no transmission the floor keeps the divisor away
  // from 0, and the entries come out very large but finite for ordinary references.
  cplx den = guarded(times(g, s21));
  if (z1.real() < 0.0) den = -den;
  const cplx e = times(2.0, den);
  const cplx s1 = std::conj(z1) + s11 * z1;
  const cplx s2 = std::conj(z2) + s22 * z2;
  const cplx cross = s12 * s21;
  // For a through connection at 50 ohm, S11 = S22 = 0 and S12 = S21 = 1, so e = 100, s1 = s2 = 50
  // and cross = 1: A = 100 / 100 = 1, B = (2500 - 2500) / 100 = 0, C = 0 and D = 1.
  m[0][0] = (s1 * (one - s22) + cross * z1) / e;
  m[0][1] = (s1 * s2 - cross * z1 * z2) / e;
  m[1][0] = ((one - s11) * (one - s22) - cross) / e;
  m[1][1] = ((one - s11) * s2 + cross * z2) / e;
}

void Element::s_to_y(ComplexMatrix& m, const std::vector<std::complex<double>>& zref) {
  const std::int32_t n = port_count;
  double total = 0.0;
  for (std::int32_t i = 0; i < n; ++i) total += std::abs(zref[i]);
  // The magnitudes are summed over the ports, so this rejects only a set of references that are
  // all practically 0.
  if (total < n * 1e-25)
    throw std::domain_error("Conversion to Y matrix - encountered zero termination impedance");

  const cplx one(1.0, 0.0);
  if (n == 1) {
    const cplx s = m[0][0];
    cplx den = std::conj(zref[0]) + s * zref[0];
    // The denominator vanishes for a short circuit, S = -1 with a real reference.
    if (std::abs(den) <= tiny_denominator) den = clamped(den, tiny_denominator);
    m[0][0] = (one - s) / den;
    return;
  }
  if (n == 2) {
    const cplx s11 = m[0][0];
    const cplx s12 = m[0][1];
    const cplx s21 = m[1][0];
    const cplx s22 = m[1][1];
    const cplx z1 = zref[0];
    const cplx z2 = zref[1];
    const cplx t1 = s11 * z1 + std::conj(z1);
    const cplx t2 = s22 * z2 + std::conj(z2);
    const cplx cross = s12 * s21;
    const cplx delta = t1 * t2 - cross * z1 * z2;
    // delta is also the numerator of B in s_to_abcd. When it vanishes, as for a through
    // connection, there is nothing to divide by, and the detour through the chain form ends in the
    // small-B branch of abcd_to_y.
    if (std::abs(delta) >= 1e-9) {
      const double g = std::sqrt(std::abs(z1.real() * z2.real()));
      const cplx a12 = z2.real() < 0.0 ? -s12 : s12;
      const cplx a21 = z1.real() < 0.0 ? -s21 : s21;
      m[0][0] = ((one - s11) * t2 + cross * z2) / delta;
      m[1][1] = ((one - s22) * t1 + cross * z1) / delta;
      m[0][1] = times(-2.0 * g, a12) / delta;
      m[1][0] = times(-2.0 * g, a21) / delta;
    } else {
      ComplexMatrix work = m;
      s_to_abcd(2, work, zref);
      abcd_to_y(work);
      copy_matrix(work, m);
    }
    return;
  }

  std::vector<cplx> zc;
  std::vector<double> s;
  std::vector<double> inv;
  reference_factors(zref, zc, s, inv);
  // Y = |R| (Z* + S Z)^-1 (I - S) |R|^-1 inverts the power waves of
  // y_to_s_complex for references of either sign: the roots scaling S here
  // are unsigned, the sign of a port sits in its own row of S only.
  for (std::int32_t i = 0; i < n; ++i) {
    // Must follow reference_factors, which returns signed roots.
    s[i] = std::abs(s[i]);
    inv[i] = std::abs(inv[i]);
  }
  const ComplexMatrix sm = m;
  // The first pass uses the exact system. If the solver reports it singular, the second pass
  // scales the conjugate references on the diagonal by 0.999995 to move the matrix off the
  // singular point.
  for (int attempt = 0; attempt < 2; ++attempt) {
    const double scale = attempt == 0 ? 1.0 : 0.999995;
    // Both matrices are built afresh in each pass, since the solver works on them directly and r
    // holds the solution afterwards.
    ComplexMatrix w = make_complex_matrix(n);
    ComplexMatrix r = make_complex_matrix(n);
    for (std::int32_t i = 0; i < n; ++i) {
      for (std::int32_t j = 0; j < n; ++j) {
        if (i == j) {
          w[i][i] = times(scale, zc[i]) + zref[i] * sm[i][i];
          r[i][i] = one - sm[i][i];
        } else {
          const cplx u = times(inv[j], times(s[i], sm[i][j]));
          w[i][j] = zref[j] * u;
          r[i][j] = -u;
        }
      }
    }
    try {
      lu_solve(w, r);
    } catch (const std::domain_error&) {
      continue;
    }
    // m is written only once a solve has succeeded; if both passes fail it still holds the
    // scattering matrix when the exception leaves.
    copy_matrix(r, m);
    return;
  }
  throw std::domain_error("Encountered a singular matrix during conversion to Y matrix");
}

void Element::y_to_s(std::int32_t n, ComplexMatrix& m, double z0) {
  if (n <= 0) return;
  if (n == 1) {
    m[0][0] = one_port_y_to_s(m[0][0], z0);
    return;
  }
  if (n <= 3) {
    small_matrix local;
    load(local, m, n);
    closed_form_y_to_s(local, n, z0);
    store(local, m, n);
    return;
  }
  std::vector<cplx> zc;
  std::vector<double> s;
  std::vector<double> inv;
  // The factors are sized by port_count, so from four ports on n must not exceed it.
  reference_factors_real(z0, zc, s, inv);
  ComplexMatrix mm = make_complex_matrix(n);
  ComplexMatrix p = make_complex_matrix(n);
  for (std::int32_t i = 0; i < n; ++i) {
    for (std::int32_t j = 0; j < n; ++j) {
      if (i == j) {
        // Builds S = (I + z0 Y)^-1 (I - z0 Y): mm is the right factor and p the one to invert. m
        // is read in full here and overwritten only by the final product.
        mm[i][i] = -zc[i] * m[i][i] + cplx(1.0, 0.0);
        p[i][i] = times(z0, m[i][i]) + cplx(1.0, 0.0);
      } else {
        const cplx u = times(inv[j], times(s[i], m[i][j]));
        mm[i][j] = -zc[j] * u;
        p[i][j] = times(z0, u);
      }
    }
  }
  gauss_jordan_invert(p);
  multiply(p, mm, m);
}

void Element::y_to_s_complex(std::int32_t n, ComplexMatrix& m,
                             const std::vector<std::complex<double>>& zref) {
  const cplx one(1.0, 0.0);
  if (n <= 0) return;
  if (n == 1) {
    const cplx y = m[0][0];
    // The conjugate belongs in the numerator only, which makes a conjugate match reflection-free:
    // a reference of 50 + 10j with a load of 50 - 10j gives conj(z) y = 1 and S = 0.
    m[0][0] = (one - std::conj(zref[0]) * y) / (one + zref[0] * y);
    return;
  }
  if (n == 2) {
    const cplx y11 = m[0][0];
    const cplx y12 = m[0][1];
    const cplx y21 = m[1][0];
    const cplx y22 = m[1][1];
    const cplx z1 = zref[0];
    const cplx z2 = zref[1];
    const cplx det = snapped(y11 * y22 - y12 * y21, y11 * y22 + y12 * y21);
    // The complex counterpart of the denominator in two_port_y_to_s, with a separate reference at
    // each port.
    const cplx delta = guarded(one + z1 * y11 + z2 * y22 + z1 * z2 * det);
    const cplx r = cplx(-2.0, 0.0) / delta;
    const double g = std::sqrt(std::abs(z1.real() * z2.real()));
    m[0][0] = one + times(z1.real(), r) * (y11 + z2 * det);
    m[1][1] = one + times(z2.real(), r) * (y22 + z1 * det);
    m[0][1] = times(g, r) * (z1.real() < 0.0 ? -y12 : y12);
    m[1][0] = times(g, r) * (z2.real() < 0.0 ? -y21 : y21);
    return;
  }
  if (n == 3) {
    // Power waves as in the one- and two-port forms:
    // S = I - 2 F (Y (I + Z Y)^-1) |F|, F the signed root of Re Z.
    small_matrix y;
    // The admittances are needed throughout the final loops, which overwrite m entry by entry, so
    // they are read from this copy.
    load(y, m, 3);
    small_matrix a;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        a.v[i][j] = (i == j ? one : cplx(0.0, 0.0)) + zref[i] * y.v[i][j];
    small_matrix c;
    cplx det;
    regular_cofactors(a, c, det);
    double sgn_root[3];
    double root[3];
    for (int i = 0; i < 3; ++i) {
      const double x = zref[i].real();
      root[i] = std::sqrt(std::abs(x));
      sgn_root[i] = x < 0.0 ? -root[i] : root[i];
    }
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) {
        cplx x(0.0, 0.0);
        // Entry (i, j) of Y times the inverse of a; the inverse's entry (k, j) is c.v[j][k] / det,
        // hence the swapped indices.
        for (int k = 0; k < 3; ++k) x += y.v[i][k] * (c.v[j][k] / det);
        m[i][j] = (i == j ? one : cplx(0.0, 0.0)) - times(2.0 * sgn_root[i] * root[j], x);
      }
    }
    return;
  }
  std::vector<cplx> zc;
  std::vector<double> s;
  std::vector<double> inv;
  reference_factors(zref, zc, s, inv);
  ComplexMatrix mm = make_complex_matrix(n);
  ComplexMatrix p = make_complex_matrix(n);
  for (std::int32_t i = 0; i < n; ++i) {
    for (std::int32_t j = 0; j < n; ++j) {
      if (i == j) {
        mm[i][i] = -zc[i] * m[i][i] + one;
        // p and mm differ in using the reference here and its conjugate above; with real
        // references they reduce to the system of y_to_s.
        p[i][i] = zref[i] * m[i][i] + one;
      } else {
        const cplx u = times(inv[j], times(s[i], m[i][j]));
        mm[i][j] = -zc[j] * u;
        p[i][j] = zref[j] * u;
      }
    }
  }
  gauss_jordan_invert(p);
  multiply(p, mm, m);
}

// Writes S to out and uses z as working space: its diagonal may be nudged for two or three ports,
// and from four ports on it is scaled and shifted. A caller must reload z before using it again.
void Element::z_to_s(std::int32_t n, ComplexMatrix& z, ComplexMatrix& out, double z0) {
  const cplx one(1.0, 0.0);
  const cplx zz(z0, 0.0);
  if (n <= 0) return;
  if (n == 1) {
    out[0][0] = (z[0][0] - zz) / (z[0][0] + zz);
    return;
  }
  if (n == 2) {
    cplx delta = (z[0][0] + zz) * (z[1][1] + zz) - z[0][1] * z[1][0];
    if (std::abs(delta) <= three_port_singular) {
      for (int i = 0; i < 2; ++i)
        z[i][i] = cplx(z[i][i].real() * perturbation, z[i][i].imag() * perturbation);
      delta = (z[0][0] + zz) * (z[1][1] + zz) - z[0][1] * z[1][0];
    }
    // A shunt 50 ohm has all four impedances equal to 50. At z0 = 50 delta is 100 * 100 - 2500 =
    // 7500, so S11 = 1 - 100 * 100 / 7500 = -1/3 and S21 = 100 * 50 / 7500 = 2/3.
    const cplx r = cplx(2.0, 0.0) / delta;
    const cplx rz = times(z0, r);
    out[0][0] = one - rz * (z[1][1] + zz);
    out[1][1] = one - rz * (z[0][0] + zz);
    out[0][1] = rz * z[0][1];
    out[1][0] = rz * z[1][0];
    return;
  }
  if (n == 3) {
    // S = I - 2 z0 (Z + z0 I)^-1.
    small_matrix b;
    cplx det;
    small_matrix c;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) b.v[i][j] = i == j ? z[i][j] + zz : z[i][j];
    cofactors(b, c, det);
    if (std::abs(det) <= three_port_singular) {
      for (int i = 0; i < 3; ++i) {
        z[i][i] = cplx(z[i][i].real() * perturbation, z[i][i].imag() * perturbation);
        // The nudge applies to the impedance alone, so z0 is added again afterwards.
        b.v[i][i] = z[i][i] + zz;
      }
      cofactors(b, c, det);
    }
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        const cplx term = times(2.0 * z0, c.v[j][i]) / det;
        out[i][j] = i == j ? one - term : -term;
      }
    return;
  }
  std::vector<cplx> zc;
  std::vector<double> s;
  std::vector<double> inv;
  reference_factors_real(z0, zc, s, inv);
  for (std::int32_t i = 0; i < n; ++i) {
    for (std::int32_t j = 0; j < n; ++j) {
      if (i == j) continue;
      const cplx u = times(inv[j], times(s[i], z[i][j]));
      z[i][j] = u;
      out[i][j] = u;
    }
  }
  for (std::int32_t i = 0; i < n; ++i) {
    // Sets up (Z + z0 I) S = Z - z0 I. The right side has to be taken from the diagonal before the
    // next line adds z0 to it.
    out[i][i] = z[i][i] - zc[i];
    z[i][i] = z[i][i] + zz;
  }
  lu_solve(z, out);
}

// A chain point is a uniform line section, whose determinant is 1 by
// construction; A D - B C itself cancels to 0 in a long evanescent section.
void Element::small_point_to_s(std::complex<double>* m, std::int32_t n, bool chain, double z0) {
  if (chain) {
    // unit_chain_to_s writes its result to m, so it gets its input from a copy. A chain point
    // always has four entries, whatever n is.
    const cplx t[4] = {m[0], m[1], m[2], m[3]};
    unit_chain_to_s(t, z0, m);
    return;
  }
  if (n == 1) {
    m[0] = one_port_y_to_s(m[0], z0);
  } else if (n == 2 || n == 3) {
    small_matrix local;
    load(local, m, n);
    closed_form_y_to_s(local, n, z0);
    store(local, m, n);
  }
}

// Converts every stored point in place. Chain points and networks of up to three ports go straight
// through small_point_to_s; larger ones pass through one work matrix.
void Element::convert_y_to_s(double z0) {
  const std::int32_t n = port_count;
  ComplexMatrix y;
  // Allocated once and refilled for each point; smaller networks do without it.
  if (n >= 4) y = make_complex_matrix(n);
  for (FreqPoint& point : results) {
    if (point.chain || n <= 3) {
      if (point.chain || n > 0) small_point_to_s(point.matrix.data(), n, point.chain, z0);
      // Cleared because the entries are now scattering parameters; a flag left set would have them
      // read as A, B, C, D in a later conversion.
      point.chain = false;
      continue;
    }
    for (std::int32_t k = 0; k < n * n; ++k) y[k / n][k % n] = point.matrix[k];
    y_to_s(n, y, z0);
    for (std::int32_t k = 0; k < n * n; ++k) point.matrix[k] = y[k / n][k % n];
  }
  // Set after the loop, and also when there are no points. The three convert_ methods all leave
  // this same value.
  matrix_type = 3;
}

void Element::convert_z_to_s(double z0) {
  const std::int32_t n = port_count;
  ComplexMatrix z = make_complex_matrix(n > 0 ? n : 0);
  ComplexMatrix out = make_complex_matrix(n > 0 ? n : 0);
  for (FreqPoint& point : results) {
    if (point.chain) {
      // Chain points are two-ports by nature, so this comes before the test on n below.
      small_point_to_s(point.matrix.data(), 2, true, z0);
      point.chain = false;
      continue;
    }
    if (n <= 0) continue;
    // Reloaded for each point because z_to_s changes z.
    for (std::int32_t k = 0; k < n * n; ++k) z[k / n][k % n] = point.matrix[k];
    z_to_s(n, z, out, z0);
    for (std::int32_t k = 0; k < n * n; ++k) point.matrix[k] = out[k / n][k % n];
  }
  matrix_type = 3;
}

// Reads every point as a chain matrix, whether or not its flag is set, and computes the
// determinant from the entries instead of taking it as 1. zref must hold two references.
void Element::convert_abcd_to_s(const std::vector<std::complex<double>>& zref) {
  for (FreqPoint& point : results) {
    const chain_entries t{point.matrix[0], point.matrix[1], point.matrix[2], point.matrix[3]};
    chain_to_s(t, abcd_determinant(t.a, t.b, t.c, t.d), zref[0], zref[1], point.matrix.data());
    point.chain = false;
  }
  matrix_type = 3;
}
