/*
 * Turns the propagation constants found for n coupled lines into the modes' currents, impedances
 * and losses. For each constant, solveModes solves the field matrix for the basis coefficients and
 * passes them to modePowerLoss, which sums power and losses over the spectral terms. Only when
 * every mode is done are the currents compared with one another and the impedances solved, because
 * both steps need the full current table. The state from spectral_state() must already hold
 * geometry, frequency terms and orders; its work arrays are overwritten from mode to mode. Modes
 * that cannot be right end in std::domain_error.
 */
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "media/planar/solver_state.h"

// One-based, column-major access: AT(a, 2, 3, 10) is a[21]. The column is widened to long before
// it is multiplied by the leading dimension.
#define AT(a, i, j, ld) (a)[((i)-1) + static_cast<long>((j)-1) * (ld)]

namespace {

const double pi = 3.14159265358979323846;
const double z2 = 142122.3;  // (120 pi)^2
const double eps0 = 8.8541853e-12;

// One-based lookup with the line running fastest, then the basis function, then the spectral term:
// with n = 2 and functions = 3, (l, j, k) = (1, 2, 2) is t[8].
inline double tab(const double* t, int n, int functions, int l, int j, int k) {
  return t[(l - 1) + n * ((j - 1) + static_cast<long>(functions) * (k - 1))];
}

// Relative size below which two current vectors count as equal, or a vector
// as its own mirror image (or its negative).
const double current_tolerance = 1e-3;

// Largest magnitude of a + sign b over the lines, with b line l's mirror
// partner in mode j of the currents (row = mode, column = line).
double mirror_difference(const std::vector<double>& currents, int n, int j, double sign) {
  double d = 0.0;
  // Each pair is visited from both ends, which does not alter the maximum. The middle line of an
  // odd n meets itself: it gives 0 for sign -1 and twice its current for sign +1, so an odd mode
  // needs almost no current there.
  for (int l = 0; l < n; ++l)
    d = std::max(d, std::fabs(currents[j + n * l] + sign * currents[j + n * (n - 1 - l)]));
  return d;
}

double largest_current(const std::vector<double>& currents, int n, int j) {
  double big = 0.0;
  for (int l = 0; l < n; ++l) big = std::max(big, std::fabs(currents[j + n * l]));
  return big;
}

// Whether mode j is its own mirror image (sign -1) or its negative (+1).
bool mirrors_as(const std::vector<double>& currents, int n, int j, double sign) {
  // The comparison includes equality so that an all-zero vector passes for either sign. Currents 1
  // and 0.9995 differ by 0.0005, within 0.001, and count as even.
  return mirror_difference(currents, n, j, sign) <=
         current_tolerance * largest_current(currents, n, j);
}
bool even_mode(const std::vector<double>& currents, int n, int j) {
  return mirrors_as(currents, n, j, -1.0);
}
// Odd, and not also even (all currents nearly zero).
bool odd_mode(const std::vector<double>& currents, int n, int j) {
  return !even_mode(currents, n, j) && mirrors_as(currents, n, j, 1.0);
}

}  // namespace

bool spectral_mirror_symmetric(const SpectralState& st) {
  if (st.symmetry != 1) return false;  // symmetry 2 has unlike walls
  const double a = 3.14159265358979323846 / st.pia;
  const double tol = 1e-9 * a;
  const int n = st.n;
  for (int l = 0; l < n; ++l) {
    const int r = n - 1 - l;
    if (std::fabs(st.widths[l] - st.widths[r]) > tol) return false;
    if (std::fabs(st.edges[l] - (a - st.edges[r] - st.widths[r])) > tol) return false;
  }
  return true;
}

void spectral_check_mode_currents(const std::vector<double>& currents, std::int32_t n,
                                  bool mirror_symmetric) {
  if (mirror_symmetric) {
    // Lines that mirror one another carry (n+1)/2 even modes and n/2 odd ones.
    int even = 0, odd = 0;
    for (int j = 0; j < n; ++j) {
      if (even_mode(currents, n, j)) ++even;
      if (odd_mode(currents, n, j)) ++odd;
    }
    // For n = 3 this asks for two even modes and one odd. No mode is counted twice, since odd_mode
    // refuses what even_mode accepts.
    if (even != (n + 1) / 2 || odd != n / 2)
      throw std::domain_error("Spurious modes found: the modes lack one of each symmetry");
  }
  for (int i = 0; i < n; ++i) {
    for (int j = i + 1; j < n; ++j) {
      double d = 0.0;
      for (int l = 0; l < n; ++l)
        d = std::max(d, std::fabs(currents[i + n * l] - currents[j + n * l]));
      const double big =
          std::max(largest_current(currents, n, i), largest_current(currents, n, j));
      if (d <= current_tolerance * big)
        throw std::domain_error("Spurious modes found: two modes have the same currents");
    }
  }
}

// For mode j, solves the n equations sum over l of I(j,l) I(r,l) Z(j,l) = P(j) for r = j and 0 for
// the other r: the lines' shares add up to the mode's power, and cross power with other modes
// vanishes. With modes (1, 1) and (1, -1) and a power of 2 in the first, Z1 + Z2 = 2 and Z1 - Z2 =
// 0 give 1 for both lines. In the other formulation the unknowns are admittances and are inverted
// at the end.
void spectral_mode_impedances(Substrate& medium, const std::vector<double>& currents,
                              const double* power, std::int32_t n, std::int32_t formulation,
                              std::vector<double>& z, bool mirror_symmetric) {
  SpectralState& st = spectral_state();
  std::int32_t lds = spectral_small_ld;
  if (n == 1) {
    const double i11 = currents[0];
    // Written as a negated comparison so that a NaN power is refused as well.
    if (!(power[0] > 0.0)) throw std::domain_error("Spurious modes found: a mode carries no power");
    if (formulation == 1 && !(i11 > 0.0))
      throw std::domain_error("Spurious modes found: the impedance system is singular");
    z[0] = formulation == 1 ? power[0] / (i11 * i11) : i11 * i11 / power[0];
    return;
  }
  for (int j = 1; j <= n; ++j) {
    for (int l = 1; l <= n; ++l)
      for (int r = 1; r <= n; ++r)
        AT(st.small, r, l, lds) = currents[(j - 1) + n * (l - 1)] * currents[(r - 1) + n * (l - 1)];
    for (int r = 1; r <= n; ++r) st.rhs[r - 1] = r == j ? power[j - 1] : 0.0;
    double sign = 1.0;
    std::int32_t status = 0, order = n;
    medium.luFactor(st.small, order, lds, st.small_pivots, sign, status);
    // The substitution would clamp such a pivot and answer with its inverse.
    for (int i = 1; i <= n; ++i) {
      const double pivot = std::fabs(AT(st.small, i, i, lds));
      if (!(pivot > 1e-25 && pivot <= 1e30))
        throw std::domain_error("Spurious modes found: the impedance system is singular");
    }
    medium.luSubstitute(st.small, order, lds, st.small_pivots, st.rhs);
    for (int l = 1; l <= n; ++l) {
      if (formulation == 1) {
        z[(j - 1) + n * (l - 1)] = st.rhs[l - 1];
      } else {
        // The middle slot of an odd mode carries no voltage by symmetry: its
        // entry is the quotient of two vanishing numbers, of either sign.
        const bool vanishing =
            mirror_symmetric && n % 2 == 1 && l == (n + 1) / 2 && odd_mode(currents, n, j - 1);
        if (!(st.rhs[l - 1] > 0.0) && !vanishing)
          throw std::domain_error("Spurious modes found: a slot impedance is not positive");
        z[(j - 1) + n * (l - 1)] = 1.0 / st.rhs[l - 1];
      }
    }
  }
}

void Substrate::solveModes(double* beta, double* rs, double* loss_tangents, ResultTable& result,
                           std::int32_t& mp, std::int32_t& m, std::int32_t& nsum,
                           std::int32_t& n, double* t1, double* t2, double*, std::int32_t*) {
  SpectralState& st = spectral_state();
  std::int32_t ld = spectral_max_order;
  const int nz = st.nz, nx = st.nx, big_nz = n * nz;
  std::int32_t order = st.order;
  std::vector<double>& current = result[1];

  for (int i = 1; i <= n; ++i) {
    assembleMatrix(beta[i - 1], st.exact_terms, nsum, st.formulation, st.symmetry, st.nbasiss,
                   st.nz, st.nx, n, ld, st.pia, st.heights, st.permittivities, st.layer_k2,
                   st.omega_eps0, st.omega_mu0, st.fghz, st.sqrt_fghz, st.modal_matrix, mp, m,
                   t1, t2);
    // At a mode the homogeneous system has a solution only up to a factor. The first coefficient
    // is set to 1, the first row is dropped, and the first column moves to the right-hand side for
    // the remaining order - 1 unknowns.
    double* c = st.coefficients;
    c[0] = 1.0;
    if (order > 1) {
      std::int32_t sub = order - 1;
      for (int r = 2; r <= order; ++r) c[r - 1] = -AT(st.modal_matrix, r, 1, ld);
      double sign = 1.0;
      std::int32_t status = 0;
      // The submatrix keeps the leading dimension of the full matrix, so it needs no copy; the
      // matrix is assembled afresh for the next mode.
      double* a22 = &AT(st.modal_matrix, 2, 2, ld);
      luFactor(a22, sub, ld, st.modal_pivots, sign, status);
      luSubstitute(a22, sub, ld, st.modal_pivots, c + 1);
    }
    for (int l = 1; l <= n; ++l) {
      for (int j = 1; j <= nz; ++j) st.jz[(l - 1) + n * (j - 1)] = c[(l - 1) * nz + j - 1];
      for (int j = 1; j <= nx; ++j)
        st.jx[(l - 1) + n * (j - 1)] = c[big_nz + (l - 1) * nx + j - 1];
      current[(i - 1) + n * (l - 1)] = st.jz[l - 1];
    }
    double p = 0.0, pc = 0.0, pd = 0.0;
    modePowerLoss(beta[i - 1], rs, loss_tangents, st.jz, st.jx, mp, m, nsum, n, t1, t2, p, pc,
                  pd);
    if (!(p > 0.0)) throw std::domain_error("Spurious modes found: a mode carries no power");
    st.power[i - 1] = p;
    // Power and losses are all quadratic in the currents, so these ratios do not depend on the
    // arbitrary first coefficient.
    result[4][i - 1] = pc / p;
    result[5][i - 1] = pd / p;
  }
  const bool mirror = spectral_mirror_symmetric(st);
  // Must precede the impedances: two modes with equal currents would make two rows of that system
  // equal.
  spectral_check_mode_currents(current, n, mirror);
  spectral_mode_impedances(*this, current, st.power, n, st.formulation, result[0], mirror);
}

void Substrate::modePowerLoss(double& beta, double* rs, double* loss_tangents, double* jz,
                              double* jx, std::int32_t& mp, std::int32_t& m, std::int32_t& nsum,
                              std::int32_t& n, double* t1, double* t2, double& p, double& pc,
                              double& pd) {
  SpectralState& st = spectral_state();
  const double* h = st.heights;
  const double* e = st.permittivities;
  const double* kk2 = st.layer_k2;
  const double wmu = st.omega_mu0, weps = st.omega_eps0;
  const int nz = st.nz, nx = st.nx;
  const bool present[4] = {h[0] > 1e-20, true, true, h[3] > 1e-20};

  double wsum[4] = {0.0, 0.0, 0.0, 0.0};
  double dsum[4] = {0.0, 0.0, 0.0, 0.0};
  double c1 = 0.0, c2 = 0.0;
  // Starts at one so that an absent outer layer leaves the products of cf in the cover loss
  // unchanged.
  double cf[4] = {1.0, 1.0, 1.0, 1.0};
  double rr[4] = {0.0, 0.0, 0.0, 0.0};
  double q[4] = {0.0, 0.0, 0.0, 0.0};
  double u[4] = {0.0, 0.0, 0.0, 0.0};
  double fm[4] = {0.0, 0.0, 0.0, 0.0};
  double fp[4] = {0.0, 0.0, 0.0, 0.0};
  double beta2 = beta * beta;
  const double* t = st.t;
  const double* gm = st.gamma;
  const double* T = st.tt;
  const double* G = st.g;

  for (std::int32_t k = 1; k <= nsum; ++k) {
    double alpha, alpha2, s;
    // Refills the arrays that t, gm, T and G point to, so those pointers show the current term.
    layerTerms(beta2, k, st.symmetry, st.heights, st.layer_k2, st.pia, alpha, alpha2, s, st.t,
               st.gamma, st.tt, st.g);
    for (int i = 0; i < 4; ++i) {
      if (!present[i]) continue;
      q[i] = s - kk2[i];
      const double x = gm[i] * h[i];
      if (q[i] >= 0.0) {
        // Past 35, cosh(x) is practically exp(x) / 2; holding it there avoids overflow when it is
        // squared, and h / cf^2 is negligible by then.
        cf[i] = std::fabs(x) > 35.0 ? std::exp(35.0) / 2.0 : std::cosh(x);
        u[i] = t[i] * t[i];
      } else {
        cf[i] = std::cos(x);
        u[i] = -t[i] * t[i];
      }
      fm[i] = T[i] - h[i] / (cf[i] * cf[i]);
      fp[i] = T[i] + h[i] / (cf[i] * cf[i]);
      rr[i] = G[i] / e[i];
    }

    double iz = 0.0, ix = 0.0;
    for (int l = 1; l <= n; ++l) {
      // The table strides are mp and m, not nz and nx: an nbasiss of 4 gives nz = 2 but mp = 3.
      for (int j = 1; j <= nz; ++j) iz += jz[(l - 1) + n * (j - 1)] * tab(t2, n, mp, l, j, k);
      for (int j = 1; j <= nx; ++j) ix += jx[(l - 1) + n * (j - 1)] * tab(t1, n, m, l, j, k);
    }
    const double pp = st.formulation == 1 ? iz : ix;
    const double qq = st.formulation == 1 ? ix : iz;
    // Splits the current into two parts that drive separate field amplitudes. The rotation is not
    // normalised: alpha = 3, beta = 4, pp = 1, qq = 0 gives 3 and 4, whose squares sum to 25.
    const double j_h = alpha * pp - beta * qq;
    const double j_e = beta * pp + alpha * qq;

    const double rb = rr[0] + rr[1], rt = rr[2] + rr[3];
    const double sb = T[0] + T[1], stt = T[2] + T[3];
    double ae0, ae1, ah0, ah1;
    // Both branches keep ae0 * rb = -ae1 * rt and ah0 * sb = -ah1 * stt, which ties the fields of
    // the two sides together at the plane of the lines.
    if (st.formulation == 1) {
      const double de = (1.0 + G[0] * T[1] * e[1] / e[0]) * rt + (1.0 + G[3] * T[2] * e[2] / e[3]) * rb;
      const double dh = (1.0 + G[1] * T[0]) * stt + (1.0 + G[2] * T[3]) * sb;
      if (de == 0.0 || dh == 0.0)
        throw std::domain_error("Spurious modes found: a mode's field has a zero denominator");
      ae0 = -(j_e / de) * rt;
      ae1 = (j_e / de) * rb;
      ah0 = -(j_h * wmu / dh) * stt;
      ah1 = (j_h * wmu / dh) * sb;
    } else {
      ae0 = -(weps / rb) * j_e;
      ae1 = (weps / rt) * j_e;
      ah0 = j_h / sb;
      ah1 = -j_h / stt;
    }
    const double bh0 = ah0 * T[0];
    const double bh1 = -ah1 * T[3];
    const double be0 = ae0 * G[0] * e[1] / e[0];
    const double be1 = -ae1 * G[3] * e[2] / e[3];

    double pw[4] = {0.0, 0.0, 0.0, 0.0};
    double dl[4] = {0.0, 0.0, 0.0, 0.0};
    if (T[0] > 1e-20 || T[3] > 1e-20) {
      for (int i : {0, 3}) {
        if (!present[i]) continue;
        const double ae = i == 0 ? ae0 : ae1;
        const double ah = i == 0 ? ah0 : ah1;
        // The outer layer is reached through the inner one, so its fields are scaled down by that
        // layer's cf.
        const double cc = i == 0 ? cf[1] : cf[2];
        const double v = z2 * ae * ae / e[i];
        const double den = s * cc * cc;
        pw[i] = (alpha * ae * ah * T[i] / kk2[i] +
                 0.5 * (beta / wmu) * (v * fp[i] + fm[i] * ah * ah / q[i])) / den;
        if (loss_tangents[i] > 0.0)
          dl[i] = ((q[i] * v * fm[i] + v * fp[i] * s) / kk2[i] + fm[i] * ah * ah / q[i]) * 0.5 / den;
      }
    }
    for (int i : {1, 2}) {
      // In x, ee and hh, g meets a single be or bh in each cross term and cancels the minus sign
      // of be1 and bh1, so one formula serves both sides.
      const double g = i == 1 ? 1.0 : -1.0;
      const double ae = i == 1 ? ae0 : ae1;
      const double ah = i == 1 ? ah0 : ah1;
      const double be = i == 1 ? be0 : be1;
      const double bh = i == 1 ? bh0 : bh1;
      const double t2i = T[i] * T[i];
      const double x = g * u[i] * (be * ah / q[i] + ae * bh) + T[i] * (be * bh + ae * ah);
      const double ee = 0.5 * (be * be * fm[i] / q[i] + fp[i] * ae * ae) + g * ae * be * t2i;
      const double hh = g * ah * bh * t2i + 0.5 * (fm[i] * ah * ah / q[i] + fp[i] * bh * bh);
      pw[i] = ((z2 * ee / e[i] + hh) * beta / wmu + alpha * x / kk2[i]) / s;
      if (loss_tangents[i] > 0.0) {
        dl[i] = ((0.5 * ((s / q[i]) * fm[i] + fp[i]) * be * be +
                  0.5 * ((s / q[i]) * fp[i] + fm[i]) * q[i] * ae * ae +
                  (q[i] + s) * g * ae * be * t2i) * z2 / (kk2[i] * e[i]) +
                 ah * bh * t2i + 0.5 * (fm[i] * ah * ah / q[i] + fp[i] * bh * bh)) / s;
      }
    }

    double cw = 0.0, cs = 0.0;
    if (rs[1] > 0.0) {
      cw = (((ah0 / wmu) * (ah0 / wmu) + ae0 * ae0) / (cf[0] * cf[0] * cf[1] * cf[1]) +
            ((ah1 / wmu) * (ah1 / wmu) + ae1 * ae1) / (cf[2] * cf[2] * cf[3] * cf[3])) / s;
    }
    if (rs[0] > 0.0) {
      if (st.formulation == 1) {
        cs = ix * ix + iz * iz;
      } else {
        const double hx = ah0 - ah1 + bh0 * G[1] + bh1 * G[2];
        const double ex = ae0 - ae1 + be0 * T[1] + be1 * T[2];
        cs = (hx * hx / (wmu * wmu) + ex * ex) / s;
      }
    }
    const double weight = (st.symmetry == 1 && k == 1) ? 0.5 : 1.0;
    for (int i = 0; i < 4; ++i) {
      if (!present[i]) continue;
      wsum[i] += weight * pw[i];
      dsum[i] += weight * dl[i];
    }
    c1 += weight * cs;
    c2 += weight * cw;
  }
  const double inv_a = st.pia / pi;
  // Only p has the factor 2, so pc / p and pd / p are loss over twice the power, the attenuation
  // of the amplitude: a loss of 0.02 on a power of 1 gives 0.01.
  p = 2.0 * (wsum[0] + wsum[1] + wsum[2] + wsum[3]) * inv_a;
  double dsumw = 0.0;
  for (int i = 0; i < 4; ++i) dsumw += e[i] * loss_tangents[i] * dsum[i];
  pd = dsumw * st.omega * eps0 * inv_a;
  pc = (rs[0] * c1 + rs[1] * c2) * inv_a;
}
