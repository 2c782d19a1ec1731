/*
 * Computes impedance, loss and width of strips between two ground planes. The shared_ functions
 * hold the formulas; SLSubstrate and OSLSubstrate forward to them, and those that need another
 * quantity call back into the substrate they were given. An offset strip is treated as two centred
 * strips in parallel less a correction, and its synthesis searches the width with that same
 * analysis. The table analyses work in two passes: mode 0 stores the static values and a loss
 * factor in the reference table, and mode 1 reads that factor back, so mode 0 has to come first.
 */
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "media/planar/planar_media.h"
#include "media/planar/planar_shared.h"
#include "media/value_checks.h"

// Stripline and offset stripline: Wheeler's thick-strip impedance and
// synthesis, the elliptic form for a thin strip, and the conductor loss.

namespace {

const double free_space_impedance = 376.73431;
const double thirty_pi = 94.24777960769379;
const double offset_correction = 0.125 * 0.8168140899333463;  // 0.26 pi / 8
const char* const width_limit =
    "Conductor width exceeds offset-stripline model limit for its offset and thickness";

// Whether the correction taken off the parallel combination z of a strip of
// width w and thickness t, the nearer plane s away, stays within its limit.
bool offset_correction_holds(double w, double b, double t, double s, double z, double taken) {
  // Both ratios are taken over the clear height b - t. The offset argument runs from 0 for a
  // centred strip to 0.5 for one touching a plane.
  const double inner = b - t;
  return !(taken > z * allowed_offset_correction(w / inner, 0.5 - s / inner, t / b));
}

// Dielectric attenuation of a filled line, Np/m from f in GHz.
double filled_dielectric_loss(double f_ghz, double er, double tand) {
  // Example: 10 GHz, er 4 and tand 0.001 give 10.479 * 10 * 2 * 0.001, about 0.21 Np/m.
  return 26.6172 * f_ghz * std::sqrt(er) * tand / 2.54;
}

// The static evaluation of a centred strip.
void centred_static(Substrate& s, double w, double b, double t, double er, double tand,
                    ResultTable& reference, ResultTable& result, double& factor) {
  double l = 0.0;
  double g = 0.0;
  double c = 0.0;
  s.lineQuantities(w, b / 2.0 - t, t, b, er, er, tand, l, g, c);
  store_per_length(result, l, g, c);
  double z0 = 0.0;
  s.stripline_z0(w, b, t, er, z0);
  store_static(reference, result, 2, er, eps_eff_name);
  store_static(reference, result, 0, z0, z0_name);
  // The loss function returns without writing when t is 0, so the factor needs its zero
  // beforehand.
  factor = 0.0;
  s.stripline_conductor_loss(w, b, t, er, factor);
  // Kept free of the surface resistance, so a later mode 1 pass can scale it.
  store_result(reference[6][0], factor, loss_factor_name);
}

// The offset strip's own refusals of its thickness and location.
void check_offset_strip(double w, double b, double t, double location) {
  if (t > w || t >= 0.9 * b)
    throw std::domain_error("Conductor thickness exceeds model limit [T < 0.5H, T/B <= 0.9, T<w]");
  // The location is the gap under the strip; at b - t the strip would touch the upper plane.
  if (location > b - t)
    throw std::domain_error("Conductor location exceeds model limit [bl <= b-t]");
}

// The impedance of the medium's strip of width w and thickness t in er, as
// the static analysis forms it; within_limit tells whether the offset
// correction stays within its limit, and factor (when asked for) is the
// conductor-loss factor.
double offset_strip_z0(Substrate& s, double w, double t, double er, bool& within_limit,
                       double* factor) {
  const double b = s.h();
  const double location = s.bl();
  const double s1 = b - t - location;
  const double s_small = std::min(location, s1);
  const double s_large = std::max(location, s1);
  within_limit = true;
  double z0 = 0.0;
  // Within 1e-4 of b the strip counts as centred: with b = 1 and t = 0, a gap of 0.49996 misses by
  // 0.00008 and takes this branch. No correction is applied, so within_limit stays true.
  if (s_small == b / 2.0 || std::fabs(b - 2.0 * s_small - t) / b <= 1e-4) {
    s.stripline_z0(w, b, t, er, z0);
    // At t = 0 this leaves *factor untouched; a caller that passes a pointer must have set the
    // value.
    if (factor) s.stripline_conductor_loss(w, b, t, er, *factor);
    return z0;
  }
  // Each gap is mirrored into a centred line of its own. For b = 1, t = 0.1 and gaps 0.2 and 0.7
  // the spacings are 0.5 and 1.5, which always add up to 2b.
  const double b1 = 2.0 * s_large + t;
  const double b2 = 2.0 * s_small + t;
  double z1 = 0.0;
  double z2 = 0.0;
  s.stripline_z0(w, b1, t, er, z1);
  s.stripline_z0(w, b2, t, er, z2);
  // Each centred line contributes half its admittance: 60 and 40 ohms combine to 48.
  const double z = 2.0 * z1 * z2 / (z1 + z2);
  // The first power is taken of the distance between the strip's middle and the mid-plane, over b.
  // It cannot turn negative because s_small is the smaller gap; with the larger one the base would
  // be negative and the power NaN.
  const double taken = offset_correction * z * z *
                       std::pow(0.5 - (t / 2.0 + s_small) / b, 2.2) *
                       std::pow((t + w) / b, 2.9);
  within_limit = offset_correction_holds(w, b, t, s_small, z, taken);
  if (factor) {
    double f1 = 0.0;
    double f2 = 0.0;
    s.stripline_conductor_loss(w, b1, t, er, f1);
    s.stripline_conductor_loss(w, b2, t, er, f2);
    *factor = 0.5 * (f1 + f2);
  }
  return z - taken;
}

}  // namespace

void offset_static_line(Substrate& s, double w, double t, double er, double tand, double& z0,
                        double& factor, double& l, double& g, double& c) {
  // Thickness and location are checked before any formula runs. Unlike the synthesis, which uses
  // the limit flag to steer its search, this function throws when the correction is out of bounds.
  check_offset_strip(w, s.h(), t, s.bl());
  bool within_limit = true;
  factor = 0.0;
  z0 = offset_strip_z0(s, w, t, er, within_limit, &factor);
  if (!within_limit) throw std::domain_error(width_limit);
  const double b = s.h();
  const double location = s.bl();
  // Its per-length values; they locate the strip from the medium and check
  // the gap to the nearer plane.
  s.lineQuantities(w, std::min(location, b - t - location), t, b, er, er, tand, l, g, c);
}

// Finds the width by bracketing and halving on offset_strip_z0, so the result agrees with the
// analysis. w is written only on success.
void offset_synthesis(Substrate& s, double z_target, double t, double er, double& w) {
  const double b = s.h();
  const char* const out_of_range = "Stripline synthesis: impedance out of model range";
  // The narrowest strip the analysis takes has the highest impedance.
  double lo = t > 0.0 ? t : 1e-9 * b;
  if (!(lo > 0.0)) throw std::domain_error(out_of_range);
  // Checking the narrowest width is enough: the search only widens, so t <= w keeps holding.
  check_offset_strip(lo, b, t, s.bl());
  bool within = true;
  double z = offset_strip_z0(s, lo, t, er, within, nullptr);
  // Even the narrowest strip reads below the target, so no width can reach it. The negated
  // comparison refuses a NaN as well.
  if (!(z >= z_target) || !within) throw std::domain_error(out_of_range);
  // Widen until the impedance is met, or the width leaves the model.
  double hi = lo;
  // Doubling from lo = 0.01 tries 0.02, 0.04, 0.08 and so on. On leaving, lo is the last width
  // that was within the limit and still above the target, and hi is the first that met it or broke
  // the limit.
  for (;;) {
    if (hi > 1e3 * b) throw std::domain_error(out_of_range);
    hi *= 2.0;
    z = offset_strip_z0(s, hi, t, er, within, nullptr);
    if (!within || z <= z_target) break;
    lo = hi;
  }
  if (!within) {
    // The widest strip within the model between lo and hi.
    double in = lo, out = hi;
    // Halves towards the edge of the model. in starts at a width known to be valid and moves only
    // to valid ones, so it can serve as the upper end afterwards.
    for (int i = 0; i < 200 && out - in > 1e-15 * out; ++i) {
      const double mid = 0.5 * (in + out);
      offset_strip_z0(s, mid, t, er, within, nullptr);
      (within ? in : out) = mid;
    }
    // If the widest valid strip still reads above the target, no width in the model fits;
    // otherwise the target lies between lo and in.
    if (offset_strip_z0(s, in, t, er, within, nullptr) > z_target)
      throw std::domain_error(out_of_range);
    hi = in;
  }
  // The impedance falls with the width.
  for (int i = 0; i < 200 && hi - lo > 1e-15 * hi; ++i) {
    const double mid = 0.5 * (lo + hi);
    (offset_strip_z0(s, mid, t, er, within, nullptr) > z_target ? lo : hi) = mid;
  }
  w = 0.5 * (lo + hi);
}

// Works on the ratios x = t/b and u = w/b. The check flag lets a caller skip the refusal of strips
// thicker than they are wide or than 0.9 b.
void shared_stripline_z0(Substrate& s, double w, double b, double t, double er, double& z0,
                         bool check) {
  const double x = t / b;
  const double u = w / b;
  if (check && (x > u || x > 0.9))
    throw std::domain_error("STRIPLINE conductor width exceeds model limits");
  const double k = 30.0 / std::sqrt(er);
  // Below t/b of 1e-5 the strip is taken as infinitely thin.
  if (x < 1e-5) {
    // For wide strips the tanh is within about 3e-7 of 1, the singular end of the elliptic ratio,
    // so a straight-line form takes over. With u = 6 and er = 1 it gives 94.25 / 6.441, about 14.6
    // ohms.
    if (u > 5.0) {
      z0 = 30.0 * planar_pi / (std::sqrt(er) * (u + 0.4412712));
    } else {
      z0 = (30.0 * planar_pi / std::sqrt(er)) * s.elliptic_ratio(std::tanh(planar_pi * u / 2.0));
    }
    return;
  }
  // Thick strip: with t/b 0.1, w/b 1 and er 1, m is 1.862, l is -2.93 and a is 2.04, which makes
  // z0 about 55.5 ohms.
  const double m = 6.0 * (1.0 - x) / (3.0 - x);
  const double q = x / (2.0 - x);
  const double l = 0.5 * std::log(std::pow(0.0796 * x / (u + 1.1 * x), m) + q * q);
  const double a = 8.0 * (1.0 - x) / (planar_pi * u + (1.0 - l) * x);
  z0 = k * std::log(1.0 + (a / 2.0) * (a + std::sqrt(a * a + 6.27)));
}

void shared_stripline_conductor_loss(double w, double b, double t, double er, double& factor) {
  // Zero thickness gives m = 1 and a logarithm of zero below, so the function leaves early and
  // factor keeps the value the caller gave it.
  if (t == 0.0) return;
  const double x = t / b;
  const double u = w / b;
  if (x > 0.9)
    throw std::domain_error("STRIPLINE conductor thickness exceeds model limit [t/b < = 0.9]");
  // Ratio of the plane spacing to the clear height: t/b of 0.5 gives 2. The limit of 0.9 above
  // keeps it at or below 10.
  const double m = 1.0 / (1.0 - x);
  double a = (2.0 * m - 1.0) * std::log((m + 1.0) / (m - 1.0)) / planar_pi + 2.0 * m * u + 1.0;
  double bb = ((m + 1.0) * std::log(m + 1.0) - (m - 1.0) * std::log(m - 1.0)) / planar_pi + m * u;
  // Correction for narrow strips. Since m exceeds 1, u is below 0.35 here and d is positive: x =
  // 0.2 and u = 0.2 give m * u = 0.25 and d = 0.15 / 3.4, about 0.044.
  if (m * u <= 0.35) {
    const double d = (0.35 - u) / (1.0 + 12.0 * x);
    bb = bb - d * m * (0.35 - u);
    a = a + 2.0 * d * (d * ((1.0 - m) * 12.0 * x + 6.5 - m) + u + 1.0);
  }
  // The result still has to be multiplied by the surface resistance to become an attenuation.
  factor = std::sqrt(er) * m * a / (free_space_impedance * b * bb);
}

// Returns a fraction of the parallel impedance, from nu = W/(b - t), the offset delta and tau =
// t/b. The clamps stop the fitted factors from changing sign: the first term, for example, is zero
// from tau of about 0.385 on.
double allowed_offset_correction(double nu, double delta, double tau) {
  // Fitted as an upper bound of 1 - 0.99 Zfield/Zpc, with 0.001 to spare,
  // over t/b 0 to 0.6, W/b 0.1 to 40 and the whole offset range
  // (scripts/offset_stripline_fit.py).
  const double near = std::max(0.5006 - 1.300 * tau, 0.0) * std::pow(delta, 2.054) *
                      std::max(1.0 - 1.901 * std::pow(delta, 3.334), 0.0) /
                      (nu + std::max(-0.03249 + 1.220 * tau + 1.594 * delta, 0.01));
  // Wheeler's form of a wide thick strip reads high, by up to 1 % at W/b 40.
  const double wide = (0.00626 - 0.00187 * tau) *
                      std::max(0.0, std::log(nu / std::max(4.892 - 7.551 * delta, 0.1)));
  // For nu = 1, delta = 0.25 and tau = 0 the near part is about 0.021 and the wide part 0, so
  // about 3.3 % may be taken off. A centred strip has no near part.
  return 0.0117 + near + wide;
}

void check_offset_correction(double w, double b, double t, double s, double z, double taken) {
  if (!offset_correction_holds(w, b, t, s, z, taken)) throw std::domain_error(width_limit);
}

// Inverts shared_stripline_z0 in closed form. It does not check its result, which can be negative
// for a high impedance, so callers have to.
void shared_stripline_width(double z0, double b, double t, double er, double& w) {
  const double x = t / b;
  // The impedance scaled so that, for a thin strip, it is the elliptic ratio itself.
  const double s = std::sqrt(er) * z0 / thirty_pi;
  double ratio = 0.0;
  if (x <= 1e-5) {
    double k = 0.0;
    // The two forms of the modulus meet at s = 1, where both give k = 0.707 and the width ratio
    // comes to 0.561.
    if (s > 1.0) {
      const double e = std::exp(planar_pi * s);
      const double r = (e - 2.0) / (e + 2.0);
      k = std::sqrt(1.0 - r * r * r * r);
    } else {
      const double e = std::exp(planar_pi / s);
      const double r = (e - 2.0) / (e + 2.0);
      k = r * r;
    }
    // Undoes the tanh(pi u / 2) of the analysis.
    ratio = (std::log(1.0 + k) - std::log(1.0 - k)) / planar_pi;
  } else {
    const double e = std::exp(planar_pi * s);
    // The exponent of the analysis this inverts.
    const double m = 6.0 * (1.0 - x) / (3.0 - x);
    // a is a first width ratio, from which a thickness term is then taken. With er 1, t/b 0.1 and
    // 55.5 ohms, a is 1.125 and the term 0.125, which returns the w/b of 1 that the analysis gives
    // that impedance for.
    const double a = 8.0 * (1.0 - x) * std::sqrt(e + 0.568) / (planar_pi * (e - 1.0));
    const double q = x / (2.0 - x);
    ratio = a - (1.0 - 0.5 * std::log(std::pow(0.0796 * x / (a - 0.26 * x), m) + q * q)) * x /
                    planar_pi;
  }
  w = ratio * b;
}

double shared_stripline_open_end_length(double w, double b, double er) {
  const double d = b * std::log(2.0) / planar_pi;
  const double k = 2.0 * std::sqrt(er) / planar_c0;
  // For a small argument k cancels and the length is d * (w + d/2) / (w + 2d): d/4 for a vanishing
  // width, d/2 at w = d and close to d for a wide strip.
  return std::atan(std::tan(b * std::log(2.0) * k) * (w + d / 2.0) / (w + 2.0 * d)) /
         (planar_pi * k);
}

void shared_stripline_analysis(Substrate& s, double f, double w, double b, double t,
                               double er, double tand, double rs, double& z0, double& alpha) {
  s.stripline_z0(w, b, t, er, z0);
  double alpha_c = 0.0;
  // A surface resistance of zero or less means no conductor loss, and the loss function with its
  // own thickness check is not called.
  if (rs > 0.0) {
    double factor = 0.0;
    s.stripline_conductor_loss(w, b, t, er, factor);
    alpha_c = rs * factor;
  }
  alpha = planar_pi * f * std::sqrt(er) * tand / planar_c0 + alpha_c;
}

void shared_stripline_synthesis(Substrate& s, double f, double& w, double b, double t,
                                double er, double tand, double rs, double& z0, double& alpha) {
  // The arguments are vetted first because the width form divides by b and takes the root of er.
  // z0 is an input here and is not changed.
  check_stripline_arguments(f, b, t, er, tand, rs);
  media_checks::require_positive(z0, "impedance Z0");
  // The width form has no strip at all from t = b on.
  if (t / b > 0.9)
    throw std::domain_error("STRIPLINE conductor thickness exceeds model limit [t/b < = 0.9]");
  // The width is checked straight afterwards, before the loss uses it. It must be at least t,
  // since the analysis refuses a strip thicker than it is wide.
  s.stripline_width(z0, b, t, er, w);
  // A thick strip has no width of a high impedance: the form goes through 0.
  if (!(std::isfinite(w) && w > 0.0 && w >= t))
    throw std::domain_error("Stripline synthesis: impedance out of model range");
  double alpha_c = 0.0;
  if (rs > 0.0) {
    double factor = 0.0;
    s.stripline_conductor_loss(w, b, t, er, factor);
    alpha_c = rs * factor;
  }
  alpha = planar_pi * f * std::sqrt(er) * tand / planar_c0 + alpha_c;
  check_synthesised_line(w, alpha);
}

// Stripline.

void SLSubstrate::stripline_z0(double w, double b, double t, double er, double& z0) {
  shared_stripline_z0(*this, w, b, t, er, z0, true);
}

void SLSubstrate::stripline_conductor_loss(double w, double b, double t, double er,
                                           double& factor) {
  shared_stripline_conductor_loss(w, b, t, er, factor);
}

void SLSubstrate::stripline_width(double z0, double b, double t, double er, double& w) {
  shared_stripline_width(z0, b, t, er, w);
}

double SLSubstrate::stripline_open_end_length(double w, double b, double er) {
  return shared_stripline_open_end_length(w, b, er);
}

double SLSubstrate::stripline_effective_width(double u, double x) {
  // Widening due to the thickness. It tends to 0 with x, and the guard keeps the logarithm away
  // from 0.
  const double delta = x > 1e-6 ? (1.0 - std::log(2.0 * x)) * x / planar_pi : 0.0;
  // Input and result are both ratios to b. Above 0.5 the elliptic form gives way to a constant
  // fringe of 0.4413, so u = 1 at zero thickness yields 1.4413.
  if (u <= 0.5) return 1.0 / elliptic_ratio(std::tanh(planar_pi * u / 2.0)) + delta;
  return 2.0 * std::log(2.0) / planar_pi + u + delta;
}

void SLSubstrate::stripline_analysis(double f, double w, double b, double t, double er,
                                     double tand, double rs, double& z0, double& alpha) {
  shared_stripline_analysis(*this, f, w, b, t, er, tand, rs, z0, alpha);
}

void SLSubstrate::stripline_synthesis(double f, double& w, double b, double t, double er,
                                      double tand, double rs, double& z0, double& alpha) {
  shared_stripline_synthesis(*this, f, w, b, t, er, tand, rs, z0, alpha);
}

void SLSubstrate::analyze_stripline(std::int32_t mode, double w, ResultTable& reference,
                                    ResultTable& result) {
  // The loss rows are cleared in both tables first, so a pass that does not fill one leaves 0
  // there rather than an older value.
  for (int v = 3; v <= 5; ++v) {
    result[v][0] = 0.0;
    reference[v][0] = 0.0;
  }
  const double b = h();
  const double eps = er();
  const double rs = surface_resistance;
  const double t = conductor_thickness;
  const double loss_tangent = tand();
  const double f_ghz = frequency * 1e-9;
  if (eps < 1.0) throw std::domain_error("Dielectric constant must be greater or equal to 1");
  if (t > w || t >= 0.9 * b)
    throw std::domain_error("Conductor thickness exceeds model limit [T < 0.5H, T/B <= 0.9, T<w]");

  double factor = 0.0;
  double alpha_d = 0.0;
  if (mode == 0) {
    centred_static(*this, w, b, t, eps, loss_tangent, reference, result, factor);
  } else if (mode == 1) {
    alpha_d = filled_dielectric_loss(f_ghz, eps, loss_tangent);
    store_result(result[5][0], alpha_d, dielectric_loss_name);
    // Takes the loss factor stored by the mode 0 pass on the same reference table; row 6 is not
    // among the rows cleared above.
    factor = reference[6][0];
  }
  store_result(result[4][0], factor * rs, conductor_loss_name);
  // In mode 0 alpha_d is still 0, so the total then holds the conductor part alone.
  store_result(result[3][0], factor * rs + alpha_d, total_loss_name);
  close_quasi_tem_analysis(*this, mode, w, result);
}

void SLSubstrate::taper_section(double f, std::int32_t kind, std::int32_t n, std::int32_t i,
                                double w_start, double w_end, double h, double hu, double t,
                                double er, double tand, double saturation_magnetization,
                                double magnetization, double magnetic_loss_tangent, double rs,
                                double z_start, double z_end, double& width, double& z0,
                                std::complex<double>& gamma) {
  shared_taper_section(*this, f, kind, n, i, w_start, w_end, h, hu, t, er, tand,
                       saturation_magnetization, magnetization, magnetic_loss_tangent, rs,
                       z_start, z_end, width, z0, gamma);
}

// Offset stripline.

void OSLSubstrate::stripline_z0(double w, double b, double t, double er, double& z0) {
  shared_stripline_z0(*this, w, b, t, er, z0, true);
}

void OSLSubstrate::stripline_conductor_loss(double w, double b, double t, double er,
                                            double& factor) {
  shared_stripline_conductor_loss(w, b, t, er, factor);
}

void OSLSubstrate::stripline_width(double z0, double b, double t, double er, double& w) {
  shared_stripline_width(z0, b, t, er, w);
}

double OSLSubstrate::stripline_open_end_length(double w, double b, double er) {
  return shared_stripline_open_end_length(w, b, er);
}

void OSLSubstrate::stripline_analysis(double f, double w, double b, double t, double er,
                                      double tand, double rs, double& z0, double& alpha) {
  shared_stripline_analysis(*this, f, w, b, t, er, tand, rs, z0, alpha);
}

void OSLSubstrate::stripline_synthesis(double f, double& w, double b, double t, double er,
                                       double tand, double rs, double& z0, double& alpha) {
  shared_stripline_synthesis(*this, f, w, b, t, er, tand, rs, z0, alpha);
}

void OSLSubstrate::analyze_offset_stripline(std::int32_t mode, double w,
                                            ResultTable& reference, ResultTable& result) {
  for (int v = 3; v <= 5; ++v) {
    result[v][0] = 0.0;
    reference[v][0] = 0.0;
  }
  const double b = h();
  const double location = bl();
  const double eps = er();
  const double rs = surface_resistance;
  const double t = conductor_thickness;
  const double loss_tangent = tand();
  const double f_ghz = frequency * 1e-9;

  // Gap to the nearer plane, whichever side the strip lies on.
  const double s_small = std::min(location, b - t - location);

  if (eps < 1.0) throw std::domain_error("Dielectric constant must be greater or equal to 1");
  check_offset_strip(w, b, t, location);

  double factor = 0.0;
  double alpha_d = 0.0;
  // The smaller gap is at most (b - t) / 2, so it can equal b / 2 only at zero thickness. A thick
  // centred strip takes the next branch, where offset_strip_z0 recognises it by its tolerance.
  if (mode == 0 && s_small == b / 2.0) {
    centred_static(*this, w, b, t, eps, loss_tangent, reference, result, factor);
  } else if (mode == 0) {
    double z0 = 0.0;
    double l = 0.0;
    double g = 0.0;
    double c = 0.0;
    offset_static_line(*this, w, t, eps, loss_tangent, z0, factor, l, g, c);
    const double alpha_d_static = filled_dielectric_loss(f_ghz, eps, loss_tangent);
    const double alpha_c = factor * rs;
    // The offset strip also records its static losses in the reference table. This has to follow
    // the clearing of rows 3 to 5 at the top.
    store_result(reference[3][0], alpha_d_static + alpha_c, total_loss_name);
    store_result(reference[4][0], alpha_c, conductor_loss_name);
    store_result(reference[5][0], alpha_d_static, dielectric_loss_name);
    store_per_length(result, l, g, c);
    store_static(reference, result, 2, eps, eps_eff_name);
    store_static(reference, result, 0, z0, z0_name);
    store_result(reference[6][0], factor, loss_factor_name);
  } else if (mode == 1) {
    alpha_d = filled_dielectric_loss(f_ghz, eps, loss_tangent);
    store_result(result[5][0], alpha_d, dielectric_loss_name);
    // As for the centred line, mode 1 relies on the factor an earlier mode 0 pass left here.
    factor = reference[6][0];
  }
  store_result(result[4][0], factor * rs, conductor_loss_name);
  store_result(result[3][0], factor * rs + alpha_d, total_loss_name);
  close_quasi_tem_analysis(*this, mode, w, result);
}

void OSLSubstrate::taper_section(double f, std::int32_t kind, std::int32_t n, std::int32_t i,
                                 double w_start, double w_end, double h, double hu, double t,
                                 double er, double tand, double saturation_magnetization,
                                 double magnetization, double magnetic_loss_tangent,
                                 double rs, double z_start, double z_end, double& width,
                                 double& z0, std::complex<double>& gamma) {
  shared_taper_section(*this, f, kind, n, i, w_start, w_end, h, hu, t, er, tand,
                       saturation_magnetization, magnetization, magnetic_loss_tangent, rs,
                       z_start, z_end, width, z0, gamma);
}

// The coplanar media carry the checked stripline impedance as well.

void CPWSubstrate::stripline_z0(double w, double b, double t, double er, double& z0) {
  shared_stripline_z0(*this, w, b, t, er, z0, true);
}

void GCPWSubstrate::stripline_z0(double w, double b, double t, double er, double& z0) {
  shared_stripline_z0(*this, w, b, t, er, z0, true);
}
