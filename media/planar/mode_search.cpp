#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "media/planar/solver_state.h"

namespace {
const double pi = 3.14159265358979323846;

// Smallest distance between two of the roots, relative to the larger.
double closest_pair(const double* x, int n) {
  double d = std::numeric_limits<double>::infinity();
  for (int i = 0; i < n; ++i)
    for (int j = i + 1; j < n; ++j)
      d = std::min(d, std::fabs(x[i] - x[j]) / std::max(std::fabs(x[i]), std::fabs(x[j])));
  return d;
}

// Roots that lie closer together than the search resolves (the modes of
// coupled striplines lie within 1e-4 of one another, some within 1e-11)
// come out mixed: deflation by a root that is off by more than the distance
// to the next one misleads the search, and the null vector at a root takes
// in its neighbours'. Such roots are searched again from where they are,
// with a step and a tolerance on the scale of their separation, until the
// error is a billionth of it or at the limit of double precision. A
// refinement that fails, or finds one root twice, keeps what the search
// found.
void spectral_refine_close_roots(Substrate& medium, SpectralRequest& rq, double* x,
                                 std::int32_t& mp, std::int32_t& m, std::int32_t& nsum,
                                 double* t1, double* t2) {
  SpectralState& st = spectral_state();
  std::int32_t n = rq.n;
  double tolerance = rq.relerror;
  for (int round = 0; round < 3 && n > 1; ++round) {
    const double separation = closest_pair(x, n);
    if (!(separation < 1e3 * tolerance)) return;
    double tight = std::max(1e-9 * separation, 1e-15);
    if (!(tight < tolerance)) return;
    double step = std::max(1e-2 * separation, 10.0 * tight);
    double y[spectral_max_lines];
    for (int i = 0; i < n; ++i) y[i] = x[i];
    std::int32_t status = 0;
    medium.findPropagationConstant(st.upper, st.lower, tight, n, y, rq.iteration_limit, status,
                                   step, mp, m, nsum, n, t1, t2, rq.formulation);
    if (status != 0) return;
    // Two roots within the tolerance are one root found twice.
    if (!(closest_pair(y, n) > 10.0 * tight)) return;
    for (int i = 0; i < n; ++i) x[i] = y[i];
    tolerance = tight;
  }
}

// Whether the determinant changes sign between the upper end of the search
// and a tenth above the largest permittivity of the layers, where no line
// has a mode. A homogeneous box has its one root at that permittivity
// whatever the basis.
bool sign_change_above(Substrate& medium, std::int32_t& mp, std::int32_t& m, std::int32_t& nsum,
                       std::int32_t& n, double* t1, double* t2) {
  const SpectralState& st = spectral_state();
  const double* e = st.permittivities;
  if (e[0] == e[1] && e[1] == e[2] && e[2] == e[3]) return false;
  const int steps = 1000;
  const double upper = st.upper, top = 1.1 * st.upper / 0.99999;
  double x = upper;
  double previous = medium.modeDeterminant(x, mp, m, nsum, n, t1, t2);
  for (int i = 1; i <= steps; ++i) {
    x = upper + (top - upper) * i / steps;
    const double value = medium.modeDeterminant(x, mp, m, nsum, n, t1, t2);
    if (std::isnan(value) || std::isnan(previous)) return false;
    if ((value < 0.0) != (previous < 0.0)) return true;
    previous = value;
  }
  return false;
}

const double c0 = 299792458.0;

// Slots whose search failed, or settled on a mode under 1, in a box that may
// yet carry line modes: the determinant over a scan of eps_eff from 1 to the
// upper end tells. A sign change is a mode where the determinant shrinks
// towards it and a pole of the Green's function where it grows. With as
// many modes as slots, the highest are taken, bisected to the tolerance,
// and the search counts as successful (status 0). With none the box is
// below its cut-off (when the search failed, only in a box narrower than a
// wavelength, as before). Fewer than the slots are refused: the slot-line
// mode of a CPW may be below its cut-off while the CPW mode is not, and two
// modes closer than the scan's step show no sign change.
std::int32_t slot_line_modes(Substrate& medium, const SpectralRequest& rq, double* x,
                             std::int32_t status, std::int32_t& mp, std::int32_t& m,
                             std::int32_t& nsum, double* t1, double* t2) {
  SpectralState& st = spectral_state();
  std::int32_t n = rq.n;
  const double upper = st.upper, lower = 1.0;
  const int steps = 1000;
  auto det = [&](double v) { return medium.modeDeterminant(v, mp, m, nsum, n, t1, t2); };
  double roots[spectral_max_lines];
  int found = 0;
  double a = lower, fa = det(a);
  for (int i = 1; i <= steps; ++i) {
    const double b = lower + (upper - lower) * i / steps;
    const double fb = det(b);
    if (std::isnan(fa) || std::isnan(fb)) return status;
    if ((fa < 0.0) != (fb < 0.0)) {
      double lo = a, hi = b, flo = fa, fhi = fb;
      while (hi - lo > rq.relerror * hi) {
        const double mid = 0.5 * (lo + hi), fmid = det(mid);
        if (std::isnan(fmid)) return status;
        if ((fmid < 0.0) == (flo < 0.0)) {
          lo = mid;
          flo = fmid;
        } else {
          hi = mid;
          fhi = fmid;
        }
      }
      const bool pole = std::min(std::fabs(flo), std::fabs(fhi)) >
                        std::min(std::fabs(fa), std::fabs(fb));
      if (!pole) {
        // Highest first, at most one per slot: the scan rises, so a new mode
        // displaces the lowest kept.
        int at = found < n ? found++ : n - 1;
        roots[at] = 0.5 * (lo + hi);
        for (; at > 0 && roots[at] > roots[at - 1]; --at) std::swap(roots[at], roots[at - 1]);
      }
    }
    a = b;
    fa = fb;
  }
  if (found == n) {
    for (int i = 0; i < n; ++i) x[i] = roots[i];
    return 0;
  }
  if (found == 0) {
    const double wavelength = c0 / std::max(st.frequency, 1e5);
    if (status != 0 && !(rq.box_width < wavelength)) return status;
    throw spectral_no_line_mode();
  }
  throw std::domain_error(
      "Root not found: the slots' box shows fewer line modes than slots at this frequency");
}

}  // namespace

spectral_no_line_mode::spectral_no_line_mode()
    : std::domain_error("Encountered slots whose box carries no line mode at this frequency") {}

double spectral_working_frequency(const SpectralRequest& rq) {
  double f = rq.frequency;
  if (f >= 0.0 && f <= 1e8) f = 1e8;
  if (!(f > 0.0 && rq.flag == 0)) return rq.medium_frequency;
  // A thick stripline is solved at the medium frequency only.
  const bool thick = (rq.kind == 2 || rq.kind == -2) && rq.heights[0] + rq.heights[1] > 0.002;
  return thick ? rq.medium_frequency : f;
}

void Substrate::spectralSolve(SpectralRequest& rq) {
  SpectralState& st = spectral_state();
  ResultTable& reference = *rq.reference;
  ResultTable& result = *rq.result;
  std::int32_t n = rq.n;

  st.status = 0;
  st.n = n;
  st.nbasiss = rq.nbasiss;
  st.nz = (rq.nbasiss + 1) / 2;
  st.nx = rq.nbasiss / 2;
  st.order = n * rq.nbasiss;
  st.symmetry = rq.symmetry;
  st.formulation = rq.formulation;
  for (int i = 0; i < n; ++i) st.widths[i] = rq.widths[i];
  for (int i = 0; i < 4; ++i) {
    st.heights[i] = rq.heights[i];
    st.permittivities[i] = rq.permittivities[i];
  }
  st.relerror = rq.relerror;
  st.last_medium_frequency = rq.medium_frequency;
  st.pia = pi / rq.box_width;
  st.edges[0] = rq.left_wall;
  for (int i = 1; i < n; ++i) st.edges[i] = st.edges[i - 1] + rq.widths[i - 1] + rq.gaps[i - 1];
  for (int i = 0; i < n; ++i) rq.gaps[i] = st.edges[i];
  std::int32_t steps = 100 * n * n;

  if (rq.frequency >= 0.0 && rq.frequency <= 1e8) rq.frequency = 1e8;

  std::int32_t mp = rq.nbasiss / 2 + 1;
  std::int32_t m = std::max(rq.nbasiss / 2, 1);
  std::int32_t nsum = rq.nsum;
  double* t1 = rq.t1.data();
  double* t2 = rq.t2.data();
  const std::int32_t table_terms =
      static_cast<std::int32_t>(rq.t2.size() / (static_cast<std::size_t>(n) * mp));

  for (int pass = 0; pass < 2; ++pass) {
    double working = rq.medium_frequency;
    if (pass == 0 && rq.frequency > 0.0 && rq.flag == 0) {
      // The layers as the medium gathered them: a lone layer of the default
      // thickness is in use although its thickness reads 0.
      double rs = 0.0, depth = 0.0;
      layered_surface_resistance(rq.layer_count, rq.frequency, rs, depth);
      rq.surface_resistance[0] = rs;
      rq.surface_resistance[1] = rs;
      working = spectral_working_frequency(rq);
    }
    st.frequency = working;
    const double f_raw = working * 1e-9;
    st.fghz = std::max(f_raw, 1e-4);
    st.sqrt_fghz = std::sqrt(st.fghz);
    st.k0 = 20.959411 * st.fghz;
    st.omega = 2.0 * pi * 1e9 * st.fghz;
    st.k02 = st.k0 * st.k0;
    st.omega_eps0 = st.omega * 8.8541853e-12;
    st.omega_mu0 = st.omega * 1.256637062e-6;

    bool solve = pass == 0;
    if (solve) {
      double emax = rq.permittivities[0], emin = rq.permittivities[0];
      for (int i = 0; i < 4; ++i) {
        st.layer_k2[i] = rq.permittivities[i] * st.k02;
        emax = std::max(emax, rq.permittivities[i]);
        emin = std::min(emin, rq.permittivities[i]);
      }
      st.upper = 0.99999 * emax;
      st.lower = 1.00001 * emin;
      if (rq.frequency > 0.0 && rq.flag != 0) solve = false;

      if (solve) {
        double& U = st.upper;
        double& L = st.lower;
        // Clamped before the conversion; a NaN takes the lower end.
        const double kd = std::trunc(std::sqrt(emax) * st.k0 * rq.box_width);
        std::int32_t kk = kd >= 40.0 ? static_cast<std::int32_t>(std::min(kd, 500.0)) : 40;
        // The exact sums may run past nsum; the tables hold that many terms.
        kk = std::min(kk, table_terms);
        st.exact_terms = kk;
        std::int32_t terms = std::max(nsum, kk);
        basisTransforms(terms, rq.nbasiss, n, rq.symmetry, rq.formulation, st.pia, st.widths,
                        st.edges, mp, m, t1, t2);
        double g0 = 0.4 * L + 0.6 * U;
        if (kk < nsum) spectralTail(g0, mp, m, nsum, n, st.heights, st.permittivities, t1, t2);

        double x[spectral_max_lines];
        double g1, g2;
        const int kind = rq.kind;
        if (kind == 4 || kind == 5 || kind == -4) {
          g1 = 0.8 * U + 0.2 * L;
          const double h1 = rq.heights[0], h2 = rq.heights[1];
          g2 = 0.8 * (h1 * L + h2 * U) / (h1 + h2) + 0.2 * L;
        } else if (kind == 6 || kind == 7) {
          g1 = 0.3 * L + 0.7 * U;
          g2 = 0.2 * L + 0.8 * U;
        } else {
          g1 = 0.1 * L + 0.9 * U;
          g2 = 0.5 * (L + U);
        }
        x[0] = g1;
        for (int i = 1; i < n; ++i) x[i] = (g2 + x[i - 1]) / 2.0;
        if (rq.flag != 0 && n >= 4)
          for (int i = 0; i < n; ++i) x[i] = result[2][i] + 0.002 * (n + 1);

        std::int32_t status = 0;
        findPropagationConstant(U, L, rq.relerror, n, x, rq.iteration_limit, status, rq.step,
                                mp, m, nsum, n, t1, t2, rq.formulation);
        if (status != 0) {
          if (n == 1) {
            x[0] = 0.3 * L + 0.7 * U;
          } else if (n == 2) {
            x[0] = 0.2 * L + 0.8 * U;
            x[1] = 0.4 * L + 0.6 * U;
          } else {
            const double first = 0.1 * L + 0.9 * U, last = 0.5 * (L + U);
            for (int i = 1; i <= n; ++i) x[i - 1] = last + (n - i) * (first - last) / (n - 1);
          }
          findPropagationConstant(U, L, rq.relerror, n, x, rq.iteration_limit, status, rq.step,
                                  mp, m, nsum, n, t1, t2, rq.formulation);
        }
        if (status != 0) {
          double lo[spectral_max_lines], hi[spectral_max_lines];
          findModes(U, L, lo, hi, n, steps, rq.formulation, mp, m, nsum, t1, t2);
          for (int i = 1; i <= n; ++i) x[i - 1] = hi[n - i];
          findPropagationConstant(U, L, rq.relerror, n, x, rq.iteration_limit, status, rq.step,
                                  mp, m, nsum, n, t1, t2, rq.formulation);
        }
        if (rq.formulation == 2) {
          double lowest = x[0];
          for (int i = 1; i < n; ++i) lowest = std::min(lowest, x[i]);
          if (status != 0 || lowest < 1.0)
            status = slot_line_modes(*this, rq, x, status, mp, m, nsum, t1, t2);
        }
        st.status = status;
        if (status == 0) spectral_refine_close_roots(*this, rq, x, mp, m, nsum, t1, t2);
        if (status != 0) {
          if (kind == -4 || kind == -2 || kind == -1 || kind == 6 || kind == 7) {
            reference[2][0] = 0.0;
            return;
          }
          // An even nbasiss gives each line a transverse basis function of
          // one order above its longitudinal ones; the charge of that
          // function has no longitudinal current to go with it, which raises
          // the eps_eff of coupled lines. Modes within a few per cent of the
          // largest permittivity (those of striplines) end up above it.
          if (rq.nbasiss % 2 == 0 && sign_change_above(*this, mp, m, nsum, n, t1, t2))
            throw std::domain_error(
                "Root not found: an even nbasiss puts a mode above the largest permittivity of "
                "the layers; use an odd nbasiss");
          throw std::domain_error("Root not found due to machine numerical limitation");
        }

        // The modal solution may still refuse the modes: it writes into a
        // copy, so that a refusal leaves the caller's tables as they were.
        ResultTable modal = result;
        double beta[spectral_max_lines];
        for (int i = 0; i < n; ++i) {
          modal[2][i] = x[i];
          beta[i] = st.k0 * std::sqrt(x[i]);
        }
        solveModes(beta, rq.surface_resistance, rq.loss_tangents, modal, mp, m, nsum, n, t1, t2,
                   rq.scratch.data(), rq.iscratch.data());
        for (int i = 0; i < n; ++i) modal[3][i] = modal[4][i] + modal[5][i];
        // An odd number of roots between the highest one found and U: the
        // search has settled on modes of the box below a mode of the lines.
        double top = x[0];
        for (int i = 1; i < n; ++i) top = std::max(top, x[i]);
        if (top < U) {
          double above =
              top + std::min(std::max(10.0 * rq.relerror, 1e-6) * top, 0.5 * (U - top));
          const double at_above = modeDeterminant(above, mp, m, nsum, n, t1, t2);
          const double at_upper = modeDeterminant(U, mp, m, nsum, n, t1, t2);
          if ((at_above < 0.0) != (at_upper < 0.0))
            throw std::domain_error(
                "Spurious modes found: a mode above the modes found was missed");
        }

        // Finite but extreme values (a loss tangent of 1e300) can overflow.
        for (int v = 0; v < 6; ++v) {
          const int count = v < 2 ? n * n : n;
          for (int i = 0; i < count; ++i)
            if (!std::isfinite(modal[v][i]))
              throw std::domain_error("Encountered a result that is not finite");
        }
        for (int v = 0; v < 6; ++v) {
          const int count = v < 2 ? n * n : n;
          for (int i = 0; i < count; ++i) result[v][i] = modal[v][i];
        }
        if (rq.flag != 0) return;
        for (int v = 0; v < 6; ++v) {
          const int count = v < 2 ? n * n : n;
          for (int i = 0; i < count; ++i) reference[v][i] = result[v][i];
        }
        if (!(rq.frequency > 0.0)) return;
        st.last_full_fghz = f_raw;
      }
    }

    // Rescale the losses from the solved frequency to this one.
    double r = st.last_ratio;
    if (st.last_full_fghz >= 1e-9) {
      r = f_raw / st.last_full_fghz;
      st.last_ratio = r;
    }
    for (int v = 0; v < 3; ++v) {
      const int count = v < 2 ? n * n : n;
      for (int i = 0; i < count; ++i) result[v][i] = reference[v][i];
    }
    for (int i = 0; i < n; ++i) {
      result[4][i] = reference[4][i] * std::sqrt(r);
      result[5][i] = reference[5][i] * r;
      result[3][i] = result[4][i] + result[5][i];
    }
    if (!(pass == 0 && rq.frequency > 0.0 && rq.flag == 0)) return;
  }
}

void Substrate::findPropagationConstant(double& upper, double& lower, double& tolerance,
                                        std::int32_t& count, double* x, std::int32_t& limit,
                                        std::int32_t& status, double& step, std::int32_t& mp,
                                        std::int32_t& m, std::int32_t& nsum, std::int32_t& n,
                                        double* t1, double* t2, std::int32_t& formulation) {
  status = 0;
  int violations = 0;
  tolerance = std::max(tolerance, 1e-15);
  const double tol = tolerance;
  const double floor = formulation == 1 ? lower : 0.1;

  for (int r = 1; r <= count; ++r) {
    double x0 = x[r - 1];
    int evaluations = 0;
    int confirmations = 0;
    double z = x0, h = 0.0, q = 0.0;
    double f0 = 0.0, f1 = 0.0, f2 = 0.0;

    // Moves z off an earlier root (or off a zero Muller denominator).
    auto perturb = [&]() {
      const double d = std::fabs(z) > 0.1 ? 10.0 * tol * z : 10.0 * tol;
      z += d;
      q = (d + h) * q / h;
      h += d;
    };
    // One function value at z; false when the root has used up its budget.
    auto evaluate = [&](bool deflate, double& value) {
      for (;;) {
        if (++evaluations > limit) return false;
        if (!deflate) {
          value = modeDeterminant(z, mp, m, nsum, n, t1, t2);
          return true;
        }
        bool hit = false;
        for (int j = 1; j < r; ++j)
          if (z == x[j - 1]) hit = true;
        if (hit) {
          perturb();
          continue;
        }
        double v = modeDeterminant(z, mp, m, nsum, n, t1, t2);
        for (int j = 1; j < r; ++j) v /= (z - x[j - 1]);
        value = v;
        return true;
      }
    };

    bool failed = false;
    bool accepted = false;
    while (!failed && !accepted) {
      // Start, and restart from the last iterate.
      bool marked = false;
      h = std::fabs(x0) > 0.1 ? step * x0 : 0.1 * step;
      q = -0.5;
      z = x0 + h;
      if (!evaluate(true, f2)) { failed = true; break; }
      z = x0 - h;
      if (!evaluate(true, f1)) { failed = true; break; }
      z = x0;
      if (!evaluate(true, f0)) { failed = true; break; }
      q = -0.5;
      double current = z;
      bool restart = false;
      while (!failed && !accepted && !restart) {
        const double d1 = f0 - f1;
        const double c = (1.0 + q) * f0;
        const double a = q * (d1 + q * (f2 - f1));
        const double b = q * (2.0 * d1 + q * (f2 - f1)) + d1;
        double abs_a = std::fabs(a), abs_c = std::fabs(c);
        if (abs_c < 1e-37) {
          abs_a = std::fabs(q * f0);
          abs_c = std::fabs((1.0 + q) * (1.0 + q) * f1);
        }
        const double rr = 2.0 * std::sqrt(abs_a) * std::sqrt(abs_c);
        const double sum = abs_a + abs_c;
        double disc;
        if (sum == 0.0 || std::fabs(b) / sum > 1e9 || std::fabs(b) / sum < 1e-9) {
          disc = rr + std::fabs(b);
        } else {
          const double t = rr / std::fabs(b);
          double u = 1.0 - t * t;
          if (u < 0.0) u = 1.0 + t * t;
          disc = std::sqrt(u) * std::fabs(b);
        }
        const double den = b >= 0.0 ? b + disc : b - disc;
        if (den == 0.0) {
          z = current;
          perturb();
          if (!evaluate(true, f0)) { failed = true; break; }
          current = z;
          continue;
        }
        q = -2.0 * c / den;
        if (evaluations > 12 && q < -0.8) q *= 0.55;
        h = q * h;
        z = current + h;
        if (z > upper || z < floor) {
          ++violations;
          z = upper - 0.16 * (upper - floor) * violations;
          if (violations > 3) { failed = true; break; }
        }
        const bool converged = std::max(std::fabs(z), floor) * tol >= std::fabs(h);
        if (converged && marked) {
          accepted = true;
          break;
        }
        if (!converged && marked) {
          x0 = z;
          restart = true;
          break;
        }
        bool plain = false;
        if (converged) {
          marked = true;
          if (++confirmations > 3) { failed = true; break; }
          plain = true;
        }
        double fz = 0.0;
        for (;;) {
          if (!evaluate(!plain, fz)) { failed = true; break; }
          if (std::fabs(fz) < 10.0 * std::fabs(f0)) break;
          // The step overshot: halve it and try again.
          h /= 2.0;
          q /= 2.0;
          z = current + h;
        }
        if (failed) break;
        f2 = f1;
        f1 = f0;
        f0 = fz;
        current = z;
      }
    }
    x[r - 1] = z;
    if (failed) status = r;
  }
}

void Substrate::findModes(double& upper, double& lower, double* low_ends, double* high_ends,
                          std::int32_t& n, std::int32_t& steps, std::int32_t& formulation,
                          std::int32_t& mp, std::int32_t& m, std::int32_t& nsum, double* t1,
                          double* t2) {
  SpectralState& st = spectral_state();
  std::int32_t nn = st.n;
  double u = upper, l = lower;
  int scan_steps = steps;
  int found = 0;
  for (;;) {
    const double d0 = (l - u) / scan_steps;
    double d = d0;
    found = 0;
    double x = u;
    double prev = modeDeterminant(x, mp, m, nsum, nn, t1, t2);
    if (prev == 0.0) {
      low_ends[0] = u;
      high_ends[0] = 1.00001 * u;
      found = 1;
      if (n == 1) return;
    }
    bool all = false;
    // NaN bounds or values end the scan as the lower end would: no sign
    // test may take them for a sign change.
    while (!std::isnan(prev)) {
      x += d;
      if (!(x > l)) break;
      const double f = modeDeterminant(x, mp, m, nsum, nn, t1, t2);
      if (std::isnan(f)) break;
      if (f == 0.0) {
        ++found;
        low_ends[found - 1] = 0.99999 * x;
        high_ends[found - 1] = x;
        if (found >= n) return;
      } else if (std::signbit(f) != (prev < 0.0)) {
        ++found;
        low_ends[found - 1] = x;
        high_ends[found - 1] = x - d;
        if (found >= n) {
          all = true;
          break;
        }
      } else {
        const double dd = f - prev;
        const double ss = std::fabs(f + prev);
        if (ss >= 1e-35) {
          const double r1 = std::fabs(dd) / ss;
          const double r2 = dd / f;
          const double r3 = ss / std::max(std::fabs(dd), 1e-8);
          if (r1 <= 0.05 || (r3 > 1e6 && r2 > 0.0)) {
            d = 2.0 * d;
            if (std::fabs(d) > 8.0 * std::fabs(d0)) d = 8.0 * d0;
          } else if (r1 > 0.2) {
            d = 0.3 * d;
            if (std::fabs(d) < std::fabs(d0)) d = d0;
          }
        }
      }
      prev = f;
    }
    if (!all) break;
    // Every bracket found before the lower end: refine the scan.
    u = 1.0001 * high_ends[0];
    scan_steps = static_cast<int>(2.511 * scan_steps);
    if (formulation == 2 && n <= 3 && scan_steps > 500) {
      l = 0.1;
      if (scan_steps <= 2000) continue;
      break;
    }
    if (scan_steps > 5000 && n >= 2) l = 0.7 * high_ends[n - 1] + 0.3 * lower;
    if (scan_steps > 22000) return;
  }
  for (int i = found + 1; i <= n; ++i) {
    if (n == 1) {
      high_ends[0] = upper + lower;
    } else {
      const double previous = i > 1 ? high_ends[i - 2] : upper;
      high_ends[i - 1] = ((upper + lower) / 2.0 + previous) / 2.0;
    }
  }
}
