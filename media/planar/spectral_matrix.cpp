/*
 * Builds the symmetric matrix of the spectral solve for a trial phase constant and reduces it to a
 * determinant. The sum over spectral terms is split in two: spectralTail adds up the high terms at
 * a guessed effective permittivity and keeps them as coefficients of 1, beta and beta squared, and
 * assembleMatrix sums the low terms at the actual beta and adds those coefficients.
 * modeDeterminant drives assembleMatrix for each trial value. They share spectral_state(), so the
 * tail must be there before a determinant is asked for whenever exact_terms is below nsum.
 */
#include <cmath>

#include "media/planar/spectral_state.h"

// Indices count from 1 and columns are contiguous: i = 2, j = 3 with ld = 10 is element 21. The
// cast keeps the product in long.
#define AT(a, i, j, ld) (a)[((i)-1) + static_cast<long>((j)-1) * (ld)]

namespace {

// Transform tables: line fastest, then function, then term.
inline double tab(const double* t, int n, int functions, int l, int j, int k) {
  return t[(l - 1) + n * ((j - 1) + static_cast<long>(functions) * (k - 1))];
}

}  // namespace

// Rows and columns run over the t2 functions line by line, n * nz of them, then over the t1
// functions. Each entry sums, over the terms, the product of two transforms and a kernel value.
void Substrate::assembleMatrix(double& beta, std::int32_t& exact_terms, std::int32_t& nsum,
                               std::int32_t& formulation, std::int32_t& symmetry,
                               std::int32_t& nbasiss, std::int32_t& nz, std::int32_t& nx,
                               std::int32_t& n, std::int32_t& ld, double& pia, double* heights,
                               double* permittivities, double* layer_k2, double& omega_eps0,
                               double& omega_mu0, double& fghz, double& sqrt_fghz, double* a,
                               std::int32_t& mp, std::int32_t& m, double* t1, double* t2) {
  SpectralState& st = spectral_state();
  st.beta2 = beta * beta;
  const int kk = exact_terms;
  for (std::int32_t k = 1; k <= kk; ++k) {
    double alpha, alpha2, w, pe, ph;
    spectralGreen(st.beta2, k, nbasiss, formulation, symmetry, heights, permittivities,
                  layer_k2, omega_eps0, omega_mu0, fghz, sqrt_fghz, pia, n, alpha, alpha2, w,
                  pe, ph);
    // Formulation 2 uses the same expressions with pe and ph exchanged.
    const double ka = formulation == 1 ? ph : pe;
    const double kb = formulation == 1 ? pe : ph;
    st.k1[k - 1] = w * (alpha2 * ka + st.beta2 * kb);
    // The kernels of the coupling block and the t1 block are needed, and filled, only with more
    // than one function.
    if (nbasiss > 1) {
      st.k12[k - 1] = w * alpha * beta * (pe - ph);
      st.k2[k - 1] = w * (alpha2 * kb + st.beta2 * ka);
    }
  }
  // With symmetry 1 the first term sits on the axis (alpha 0): half weight.
  const double w1 = symmetry == 1 ? 0.5 : 1.0;
  // If the exact sum already covers every term, both halves are written at once. Otherwise only
  // the upper coupling block and the lower triangles of the diagonal blocks are filled here, and
  // the mirroring waits until the tail has been added.
  const bool mirror = kk >= nsum;
  const int big_nz = n * nz;
  const int order = n * nbasiss;

  for (int c = 1; c <= big_nz; ++c) {
    const int lc = (c - 1) / nz + 1, jc = (c - 1) % nz + 1;
    for (int r = c; r <= big_nz; ++r) {
      const int lr = (r - 1) / nz + 1, jr = (r - 1) % nz + 1;
      double sum = 0.0;
      for (int k = 1; k <= kk; ++k) {
        const double term = tab(t2, n, mp, lr, jr, k) * st.k1[k - 1] * tab(t2, n, mp, lc, jc, k);
        sum += k == 1 ? w1 * term : term;
      }
      AT(a, r, c, ld) = sum;
      if (mirror) AT(a, c, r, ld) = sum;
    }
  }
  if (nbasiss > 1) {
    for (int c = big_nz + 1; c <= order; ++c) {
      const int lc = (c - big_nz - 1) / nx + 1, jc = (c - big_nz - 1) % nx + 1;
      for (int r = 1; r <= big_nz; ++r) {
        const int lr = (r - 1) / nz + 1, jr = (r - 1) % nz + 1;
        double sum = 0.0;
        for (int k = 1; k <= kk; ++k) {
          const double term =
              tab(t2, n, mp, lr, jr, k) * st.k12[k - 1] * tab(t1, n, m, lc, jc, k);
          sum += k == 1 ? w1 * term : term;
        }
        AT(a, r, c, ld) = sum;
        if (mirror) AT(a, c, r, ld) = sum;
      }
      for (int r = c; r <= order; ++r) {
        const int lr = (r - big_nz - 1) / nx + 1, jr = (r - big_nz - 1) % nx + 1;
        double sum = 0.0;
        for (int k = 1; k <= kk; ++k) {
          const double term = tab(t1, n, m, lr, jr, k) * st.k2[k - 1] * tab(t1, n, m, lc, jc, k);
          sum += k == 1 ? w1 * term : term;
        }
        AT(a, r, c, ld) = sum;
        if (mirror) AT(a, c, r, ld) = sum;
      }
    }
  }
  if (mirror) return;

  const int l1 = spectral_tail1_ld, l2 = spectral_tail2_ld;
  for (int c = 1; c <= big_nz; ++c) {
    for (int r = c; r <= big_nz; ++r) {
      // The tail follows the trial beta only through these explicit powers; its kernel values stay
      // those of the guess. The stored half is completed first and then copied across.
      AT(a, r, c, ld) += AT(st.tail1_const, r, c, l1) + st.beta2 * AT(st.tail1_beta2, r, c, l1);
      AT(a, c, r, ld) = AT(a, r, c, ld);
    }
  }
  if (nbasiss > 1) {
    for (int c = big_nz + 1; c <= order; ++c) {
      for (int r = 1; r <= big_nz; ++r) {
        // The coupling kernel has a single factor beta, so its tail needs one coefficient table.
        // Tail columns count from 1 within the block, hence the shift by big_nz.
        AT(a, r, c, ld) += beta * AT(st.tail12_beta, r, c - big_nz, l1);
        AT(a, c, r, ld) = AT(a, r, c, ld);
      }
      for (int r = c; r <= order; ++r) {
        AT(a, r, c, ld) += AT(st.tail2_const, r - big_nz, c - big_nz, l2) +
                           st.beta2 * AT(st.tail2_beta2, r - big_nz, c - big_nz, l2);
        AT(a, c, r, ld) = AT(a, r, c, ld);
      }
    }
  }
}

void Substrate::spectralTail(double& guess, std::int32_t& mp, std::int32_t& m,
                             std::int32_t& nsum, std::int32_t& n, double* heights,
                             double* permittivities, double* t1, double* t2) {
  SpectralState& st = spectral_state();
  const int l1 = spectral_tail1_ld, l2 = spectral_tail2_ld;
  const int nz = st.nz, nx = st.nx;
  const int big_nz = n * nz, big_nx = n * nx;
  // The sums below accumulate, so the used parts must be cleared of an earlier solve. Lower
  // triangles are enough on the diagonal blocks.
  for (int c = 1; c <= big_nz; ++c) {
    for (int r = c; r <= big_nz; ++r) {
      AT(st.tail1_const, r, c, l1) = 0.0;
      AT(st.tail1_beta2, r, c, l1) = 0.0;
    }
  }
  for (int c = 1; c <= big_nx; ++c) {
    for (int r = 1; r <= big_nz; ++r) AT(st.tail12_beta, r, c, l1) = 0.0;
    for (int r = c; r <= big_nx; ++r) {
      AT(st.tail2_const, r, c, l2) = 0.0;
      AT(st.tail2_beta2, r, c, l2) = 0.0;
    }
  }
  // The guess is an effective permittivity: multiplied by k02 it gives beta squared.
  double beta2 = st.k02 * guess;
  for (std::int32_t k = st.exact_terms + 1; k <= nsum; ++k) {
    double alpha, alpha2, w, pe, ph;
    spectralGreen(beta2, k, st.nbasiss, st.formulation, st.symmetry, heights, permittivities,
                  st.layer_k2, st.omega_eps0, st.omega_mu0, st.fghz, st.sqrt_fghz, st.pia, n,
                  alpha, alpha2, w, pe, ph);
    const double ka = st.formulation == 1 ? ph : pe;
    const double kb = st.formulation == 1 ? pe : ph;
    // These are the kernels of assembleMatrix taken apart: b1_const + beta2 * b1_beta2 is its k1,
    // beta * b12_beta its k12 and b2_const + beta2 * b2_beta2 its k2. A change to one side must be
    // made on the other as well.
    const double b1_beta2 = w * kb;
    const double b1_const = w * alpha2 * ka;
    const double b12_beta = w * alpha * (pe - ph);
    const double b2_const = w * alpha2 * kb;
    const double b2_beta2 = w * ka;
    for (int c = 1; c <= big_nz; ++c) {
      const double tc = tab(t2, n, mp, (c - 1) / nz + 1, (c - 1) % nz + 1, k);
      for (int r = c; r <= big_nz; ++r) {
        const double p = tab(t2, n, mp, (r - 1) / nz + 1, (r - 1) % nz + 1, k) * tc;
        AT(st.tail1_const, r, c, l1) += p * b1_const;
        AT(st.tail1_beta2, r, c, l1) += p * b1_beta2;
      }
    }
    for (int c = 1; c <= big_nx; ++c) {
      const double tc = tab(t1, n, m, (c - 1) / nx + 1, (c - 1) % nx + 1, k);
      for (int r = 1; r <= big_nz; ++r) {
        AT(st.tail12_beta, r, c, l1) +=
            tab(t2, n, mp, (r - 1) / nz + 1, (r - 1) % nz + 1, k) * tc * b12_beta;
      }
      for (int r = c; r <= big_nx; ++r) {
        const double p = tab(t1, n, m, (r - 1) / nx + 1, (r - 1) % nx + 1, k) * tc;
        AT(st.tail2_const, r, c, l2) += p * b2_const;
        AT(st.tail2_beta2, r, c, l2) += p * b2_beta2;
      }
    }
  }
}

// x is the trial effective permittivity and must not be negative, or the square root gives NaN.
double Substrate::modeDeterminant(double& x, std::int32_t& mp, std::int32_t& m,
                                  std::int32_t& nsum, std::int32_t& n, double* t1, double* t2) {
  SpectralState& st = spectral_state();
  double beta = std::sqrt(st.k02 * x);
  const double* e = st.permittivities;
  // In a uniform filling no matrix is needed: the returned difference is zero where beta equals
  // the wave number of the layer.
  if (e[0] == e[1] && e[1] == e[2] && e[2] == e[3]) return beta - std::sqrt(st.layer_k2[0]);

  std::int32_t ld = spectral_max_order;
  assembleMatrix(beta, st.exact_terms, nsum, st.formulation, st.symmetry, st.nbasiss, st.nz,
                 st.nx, n, ld, st.pia, st.heights, st.permittivities, st.layer_k2,
                 st.omega_eps0, st.omega_mu0, st.fghz, st.sqrt_fghz, st.matrix, mp, m, t1, t2);
  std::int32_t order = st.order;
  // A row of negligible entries makes the matrix singular; the factorisation
  // would stop on it and leave the diagonal unfactored.
  for (int i = 1; order > 1 && i <= order; ++i) {
    double big = 0.0;
    for (int j = 1; j <= order; ++j) big = std::fmax(big, std::fabs(AT(st.matrix, i, j, ld)));
    // Zero stands for the determinant of a singular matrix. A single-entry matrix skips this test,
    // since its entry is the determinant itself.
    if (big <= 1e-36) return 0.0;
  }
  double sign = 1.0;
  std::int32_t status = 0;
  // The factors overwrite st.matrix, which is why it is assembled anew on each call.
  luFactor(st.matrix, order, ld, st.pivots, sign, status);
  // The determinant is the sign from the factorisation times the diagonal: sign -1 with 2 and 3
  // gives -6.
  double det = sign;
  for (int i = 1; i <= order; ++i) det *= AT(st.matrix, i, i, ld);
  return det;
}
