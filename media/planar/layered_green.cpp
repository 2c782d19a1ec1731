/*
 * Evaluates, for one term k of a spectral sum over a stack of up to four layers, the Green's
 * function values and the transforms of the strip basis functions. spectralGreen has layerTerms
 * fill the spectral state, folds layer 0 with 1 and 2 with 3, then joins the two halves.
 * basisTransforms does not use that state and takes its Bessel values from besselJ0J1. Both routes
 * derive alpha from k and symmetry by the same rule, which must stay identical for their terms to
 * match.
 */
#include <cmath>

#include "media/planar/solver_state.h"

namespace {
const double pi = 3.14159265358979323846;
}

void Substrate::layerTerms(double& beta2, std::int32_t& k, std::int32_t& symmetry,
                           double* heights, double* layer_k2, double& pia, double& alpha,
                           double& alpha2, double& s, double* t, double* gamma, double* tt,
                           double* g) {
  // Symmetry 2 samples at half steps, so k = 1 gives 0.5 * pia; otherwise k = 1 gives alpha = 0.
  alpha = symmetry == 2 ? pia * (k - 0.5) : pia * (k - 1);
  alpha2 = alpha * alpha;
  s = alpha2 + beta2;
  for (int i = 0; i < 4; ++i) {
    t[i] = 0.0;
    g[i] = 0.0;
    tt[i] = 0.0;
    gamma[i] = 1.0;
  }
  // An outer layer without height is skipped and keeps the neutral values just set.
  const int first = heights[0] <= 1e-20 ? 2 : 1;
  const int last = heights[3] <= 1e-20 ? 3 : 4;
  for (int i = first - 1; i < last; ++i) {
    const double q = s - layer_k2[i];
    if (q >= 0.0) {
      gamma[i] = std::sqrt(q);
      const double x = gamma[i] * heights[i];
      // Beyond 20, tanh(x) differs from 1 by less than a double can resolve.
      t[i] = x > 20.0 ? 1.0 : std::tanh(x);
      g[i] = gamma[i] * t[i];
    } else {
      // Above the layer's cut-off the field is a standing wave across it.
      gamma[i] = std::sqrt(-q);
      t[i] = std::tan(gamma[i] * heights[i]);
      // For an imaginary gamma, gamma * tanh turns into -gamma * tan, while tanh / gamma turns
      // into tan / gamma. Only g takes the minus sign, and the terms stay real.
      g[i] = -gamma[i] * t[i];
    }
    // As gamma goes to 0, t / gamma tends to the layer height; using it avoids 0 / 0.
    tt[i] = gamma[i] <= 1e-20 ? heights[i] : t[i] / gamma[i];
  }
}

void Substrate::spectralGreen(double& beta2, std::int32_t& k, std::int32_t& nbasiss,
                              std::int32_t& formulation, std::int32_t& symmetry,
                              double* heights, double* permittivities, double* layer_k2,
                              double& omega_eps0, double& omega_mu0, double& fghz,
                              double& sqrt_fghz, double& pia, std::int32_t& n, double& alpha,
                              double& alpha2, double& w, double& pe, double& ph) {
  SpectralState& st = spectral_state();
  layerTerms(beta2, k, symmetry, heights, layer_k2, pia, alpha, alpha2, st.s, st.t, st.gamma,
             st.tt, st.g);
  const double* e = permittivities;
  const double* G = st.g;
  const double* T = st.tt;

  double db, sb, eb, hb;
  // The short branch is the two-layer formula with G[0] and T[0] at 0 and the common factor e[0]
  // cancelled from db and eb, so eb / db is unchanged.
  if (heights[0] > 1e-20) {
    db = e[0] * G[1] + e[1] * G[0];
    sb = T[0] + T[1];
    eb = (e[1] * G[0] * T[1] + e[0]) * e[1];
    hb = 1.0 + T[0] * G[1];
  } else {
    db = G[1];
    sb = T[1];
    eb = e[1];
    hb = 1.0;
  }
  double dt, stt, et, ht;
  if (heights[3] > 1e-20) {
    dt = e[3] * G[2] + e[2] * G[3];
    stt = T[2] + T[3];
    et = (e[2] * G[3] * T[2] + e[3]) * e[2];
    ht = 1.0 + T[3] * G[2];
  } else {
    dt = G[2];
    stt = T[2];
    et = e[2];
    ht = 1.0;
  }

  // The pe and ph of one branch are the negative reciprocals of those of the other. Only
  // formulation 2 divides by db and dt singly, hence its floor on them.
  if (formulation == 2) {
    // A zero, of either sign, counts as positive.
    if (std::fabs(db) < 1e-30) db = db < 0.0 ? -1e-30 : 1e-30;
    if (std::fabs(dt) < 1e-30) dt = dt < 0.0 ? -1e-30 : 1e-30;
    const double ye = eb / db + et / dt;
    const double yh = hb / sb + ht / stt;
    pe = omega_eps0 * ye;
    ph = -yh / omega_mu0;
  } else {
    pe = -db * dt / ((eb * dt + et * db) * omega_eps0);
    ph = omega_mu0 * sb * stt / (hb * stt + ht * sb);
  }

  const double s = st.s;
  const double f = fghz;
  const double rf = sqrt_fghz;
  if (formulation == 1) {
    if (nbasiss == 1) {
      w = f > 1.0 ? 1.0 / (s * rf) : 100.0 * n / (s * f);
    } else if (nbasiss <= 3) {
      w = f <= 0.001 ? 0.35 / (s * n * rf) : f <= 1.0 ? 4.0 / (s * n * rf) : 0.85 / (s * rf);
    } else {
      w = f <= 0.001 ? 0.5 / (s * n * rf) : f <= 1.0 ? 6.0 / (s * n * rf) : 2.0 / (s * rf);
    }
  } else {
    w = (nbasiss == 2 || nbasiss == 3) ? 2.0 / (s * n * rf) : 1.0 / (s * rf);
  }
  st.w = w;
  st.pe = pe;
  st.ph = ph;
}

void Substrate::basisTransforms(std::int32_t& nsum, std::int32_t& nbasiss, std::int32_t& n,
                                std::int32_t& symmetry, std::int32_t& formulation, double& pia,
                                double* widths, double* edges, std::int32_t& mp,
                                std::int32_t& m, double* t1, double* t2) {
  // Integer division truncates towards zero, so this is 1 + nbasiss / 2: nbasiss 1 gives 1 order,
  // 2 or 3 give 2, 4 gives 3. mp must not exceed it, or j is read where besselJ0J1 wrote nothing.
  std::int32_t orders = 1 - static_cast<std::int32_t>(-nbasiss / 2);
  double j[8];
  const bool use_sin = (symmetry == 1 && formulation == 1) || (symmetry == 2 && formulation == 2);
  const bool use_cos = (symmetry == 1 && formulation == 2) || (symmetry == 2 && formulation == 1);
  if (!use_sin && !use_cos) return;
  for (int k = 1; k <= nsum; ++k) {
    const double alpha = symmetry == 2 ? pia * (k - 0.5) : pia * (k - 1);
    for (int l = 1; l <= n; ++l) {
      const double u = widths[l - 1] / 2.0;
      double x = alpha * u;
      // The centre of strip l: its edge plus half its width.
      const double c = u + edges[l - 1];
      const double phi = alpha * c;
      besselJ0J1(orders, x, j);
      for (int jj = 1; jj <= mp; ++jj) {
        // Each order lags by a quarter period: for the sine case, order 0 uses sin(phi) and order
        // 1 uses -cos(phi).
        const double arg = phi - (jj - 1) * pi / 2.0;
        // The strip index runs fastest, then the order, then k. With n = 2 and mp = 2, l = 1, jj =
        // 2, k = 3 lands at 2 * (1 + 2 * 2) = 10.
        t2[(l - 1) + n * ((jj - 1) + static_cast<long>(mp) * (k - 1))] =
            j[jj - 1] * (use_sin ? std::sin(arg) : std::cos(arg));
      }
      // t1 is built from the orders above 0 of t2, so the loop above must run first. At k = 1 the
      // divisor k - 1 is 0 and the entry is set to 0.
      for (int jj = 2; jj <= mp; ++jj) {
        const double v = k == 1 ? 0.0
                                : t2[(l - 1) + n * ((jj - 1) + static_cast<long>(mp) * (k - 1))] /
                                      (k - 1);
        t1[(l - 1) + n * ((jj - 2) + static_cast<long>(m) * (k - 1))] = v;
      }
    }
  }
}

void Substrate::besselJ0J1(std::int32_t& count, double& x, double* j) {
  double j0, j1;
  const double ax = std::fabs(x);
  // A polynomial in (x / 3) squared up to 3, an amplitude and phase form beyond.
  if (ax <= 3.0) {
    const double y = (x / 3.0) * (x / 3.0);
    j0 = 1.0 + y * (-2.2499997 + y * (1.2656208 + y * (-0.3163866 +
                    y * (0.0444479 + y * (-0.0039444 + y * 0.0002100)))));
    j1 = x * (0.5 + y * (-0.56249985 + y * (0.21093573 + y * (-0.03954289 +
                 y * (0.00443319 + y * (-0.00031761 + y * 0.00001109))))));
  } else {
    const double z = 3.0 / ax;
    const double f0 = 0.79788456 + z * (-0.00000077 + z * (-0.00552740 + z * (-0.00009512 +
                      z * (0.00137237 + z * (-0.00072805 + z * 0.00014476)))));
    const double th0 = ax - 0.78539816 + z * (-0.04166397 + z * (-0.00003954 + z * (0.00262573 +
                       z * (-0.00054125 + z * (-0.00029333 + z * 0.00013558)))));
    const double f1 = 0.79788456 + z * (0.00000156 + z * (0.01659667 + z * (0.00017105 +
                      z * (-0.00249511 + z * (0.00113653 - z * 0.00020033)))));
    const double th1 = ax - 2.35619449 + z * (0.12499612 + z * (0.00005650 + z * (-0.00637879 +
                       z * (0.00074348 + z * (0.00079824 - z * 0.00029166)))));
    const double r = 1.0 / std::sqrt(ax);
    j0 = r * f0 * std::cos(th0);
    j1 = r * f1 * std::cos(th1);
    if (x < 0.0) j1 = -j1;  // odd order
  }
  j[0] = j0;
  if (count >= 2) j[1] = j1;
  // Upward recurrence from the two orders before; x = 0 yields 1, 0, 0 and so on without dividing
  // by x.
  for (int v = 2; v < count; ++v)
    j[v] = x <= 1e-35 ? 0.0 : (2.0 * (v - 1) / x) * j[v - 1] - j[v - 2];
}
