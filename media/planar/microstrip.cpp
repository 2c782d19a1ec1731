/*
 * Computes impedance, effective permittivity and losses of a microstrip, working mostly in ratios
 * to the substrate height: u for width, hn for cover, tn for thickness. static_line comes first,
 * since the dispersion laws and the conductor loss start from its permittivity, impedance and
 * width correction. analyze_microstrip spreads this over two runs: mode 0 leaves static values in
 * the reference table and mode 1 reads them, so mode 0 must come first. microstrip_analysis does
 * the work in one call without tables, and microstrip_synthesis searches for a width by repeating
 * it.
 */
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "media/planar/planar_media.h"
#include "media/planar/planar_shared.h"
#include "media/value_checks.h"

// Microstrip: Hammerstad-Jensen statics with cover corrections, a conformal
// map for low covers, Kirschning-Jansen dispersion and the line losses.

namespace {

// Four times Euler's number, the factor in the thickness widening.
const double four_e = 10.87312731383618;
const double free_space_impedance_over_pi = 376.99111843077515;

// exp(-x), with the exponent held at -20 at most.
double exp_neg(double x) { return std::exp(std::max(-x, -20.0)); }

double sech(double x) { return 1.0 / std::cosh(x); }

// Hammerstad-Jensen effective permittivity of an uncovered strip.
double open_eps_eff(double u, double er) {
  // q is the filling factor: towards 0 for a narrow strip, giving (er + 1) / 2, and towards 1 for
  // a wide one, giving er. At er = 1 the result is 1 whatever q is. er must exceed 0.9, or the
  // power below has a negative base.
  const double a = 1.0 + std::log((std::pow(u, 4) + u * u / 2704.0) / (std::pow(u, 4) + 0.432)) / 49.0 +
                   std::log(1.0 + std::pow(u, 3) / 5929.741) / 18.7;
  const double b = std::pow((er - 0.9) / (er + 3.0), 0.053);
  const double q = std::pow(1.0 + 10.0 / u, -0.564 * a * b);
  return ((er - 1.0) * q + er + 1.0) / 2.0;
}

}  // namespace

double Substrate::airImpedance(double u) {
  // f runs from 6 for narrow strips towards 2 pi for wide ones. At u = 1 the exponential term is
  // already only about 1e-7, so dropping it below causes no visible step. u must be positive; u =
  // 1 gives about 126.4 ohms.
  const double f =
      u <= 1.0 ? 6.0 : 6.0 * (1.0 + 0.047197551 * std::exp(-std::pow(30.666 / u, 0.7528)));
  return 59.95913 * std::log((std::sqrt(u * u + 4.0) + f) / u);
}

void Substrate::coverCorrection(double u, double hn, double& dz) {
  dz = 0.0;
  // Only covers between 1 and 40 substrate heights are corrected here; static_line handles lower
  // ones by covered_line and treats higher ones as absent. The caller subtracts dz from the
  // uncovered impedance.
  if (!(hn > 1.0 && hn < 40.0)) return;
  const double g = hn + 1.0;
  dz = 270.0 * (1.0 - std::tanh(0.705598 * std::sqrt(g) + 1.192434 - 1.38889 / g));
  // p falls to about zero at u = 6.706, which is where the logarithm stops mattering. With g above
  // 2, p stays below about 0.31, so the logarithm is defined.
  if (u < 6.706) {
    const double p = ((0.17725 - 0.0267 * u) * u + 0.01209) * u / (g * g);
    dz *= 1.010922612 - 0.5 * std::log((1.0 + p) / (1.0 - p));
  }
}

void MSSubstrate::thickness_correction(double u, double er, double tn, double& du1,
                                       double& dur) {
  // du1 widens the strip as seen in air, dur as seen on the dielectric. They are equal at er = 1,
  // and dur tends to half of du1 for a large er: er = 10 gives about 0.55 * du1. Thicknesses up to
  // 1e-8 count as none, which also keeps tn out of the divisor.
  du1 = 0.0;
  dur = 0.0;
  if (!(tn > 1e-8)) return;
  const double th = std::tanh(std::sqrt(6.517 * u));
  du1 = (tn / planar_pi) * std::log(1.0 + four_e * th * th / tn);
  dur = 0.5 * du1 * (1.0 + sech(std::sqrt(er - 1.0)));
}

void MSSubstrate::static_eps_eff(double u, double hn, double er, double& q, double& e) {
  const double a = 1.0 + std::log((std::pow(u, 4) + u * u / 2704.0) / (std::pow(u, 4) + 0.432)) / 49.0 +
                   std::log(1.0 + std::pow(u, 3) / 5929.741) / 18.7;
  const double b = std::pow((er - 0.9) / (er + 3.0), 0.053);
  q = std::pow(1.0 + 10.0 / u, -0.564 * a * b);
  // The argument is 0 at hn = 1 and negative below, which would leave no usable filling factor;
  // static_line therefore sends covers up to 1 to covered_line. A cover of 0 or of at least 40
  // counts as open.
  if (hn < 40.0 && hn != 0.0) q *= std::tanh(0.12128 * hn + 1.04273 - 1.16401 / hn);
  e = ((er - 1.0) * q + er + 1.0) / 2.0;
}

void MSSubstrate::covered_line(double u, double hn, double er, double& z0, double& e) {
  const double r = u / hn;
  // Written as a negation so that a NaN ratio is refused too.
  if (!(r <= 10.64)) throw std::domain_error("Parameter out of range: W/Hu > 10.64");
  // q1 weighs the substrate region and q2 the air region under the cover. The permittivity is
  // their weighted mean: er = 4 with equal weights gives 2.5.
  const double q1 = 1.0 / reciprocal_elliptic_ratio(sech(planar_pi * u / 4.0));
  const double q2 = 1.0 / reciprocal_elliptic_ratio(sech(planar_pi * r / 4.0));
  if (!(q1 + q2 > 0.0 && er * q1 + q2 > 0.0)) throw std::domain_error("Parameter out of range");
  z0 = 1.0 / (0.005308835949348934 * std::sqrt((er * q1 + q2) * (q1 + q2)));
  e = (er * q1 + q2) / (q1 + q2);
}

void MSSubstrate::static_line(double u, double hn, double er, double tn, double& dur,
                              double& e_s, double& z0) {
  dur = 0.0;
  double du1 = 0.0;
  if (tn > 1e-8) thickness_correction(u, er, tn, du1, dur);
  const double u1 = u + du1;
  const double ur = u + dur;
  // Any value of 40 or more switches off the cover terms below, so 41 stands for no cover.
  if (hn <= 0.0) hn = 41.0;
  if (hn > 0.0 && hn <= 1.0) {
    covered_line(ur, hn, er, z0, e_s);
    return;
  }
  // The air impedance is taken at both widened widths, because the thickness acts differently in
  // air and on the dielectric.
  double z1 = airImpedance(u1);
  double zr = airImpedance(ur);
  if (hn < 40.0) {
    double dz = 0.0;
    coverCorrection(u1, hn, dz);
    z1 -= dz;
    coverCorrection(ur, hn, dz);
    zr -= dz;
  }
  double q = 0.0;
  double e = 0.0;
  static_eps_eff(ur, hn, er, q, e);
  // z0 * sqrt(e_s) comes out as z1, the air impedance of the thick strip, so the two outputs stay
  // consistent. As u1 is not below ur, z1 is not above zr and thickness lowers e_s; with tn = 0
  // the ratio is 1 and e_s equals e.
  z0 = zr / std::sqrt(e);
  e_s = e * (z1 / zr) * (z1 / zr);
}

void MSSubstrate::static_z0(double u, double er, double tn, double& e, double& z0) {
  // e is returned for the width as given, while z0 below uses the permittivity ew at the widened
  // width. No cover is considered here.
  e = open_eps_eff(u, er);
  double uw = u;
  if (tn != 0.0) {
    const double ct = 1.0 / std::tanh(std::sqrt(6.517 * u));
    uw = u + 0.5 * (1.0 + sech(std::sqrt(er - 1.0))) * (tn / planar_pi) *
                 std::log(1.0 + 10.8731273138362 / (tn * ct * ct));
  }
  const double f = 6.0 + 0.28318530717958623 * std::exp(-std::pow(30.666 / uw, 0.7528));
  const double ew = open_eps_eff(uw, er);
  z0 = (std::sqrt(141928.73971492177) / (2.0 * planar_pi)) *
       std::log(f / uw + std::sqrt(1.0 + (2.0 / uw) * (2.0 / uw))) / std::sqrt(ew);
}

void MSSubstrate::dispersive_eps_eff(double f, double u, double h, double er, double e_s,
                                     double& e_f) {
  // Frequency times height in GHz mm, from Hz and metres: 10 GHz on 0.5 mm gives 5. The fitted
  // constants below depend on this scaling.
  const double fn = f * h * 1e-6;
  if (er <= 20.0) {
    const double p1 = 0.27488 + (0.6315 + 0.525 / std::pow(1.0 + 0.0157 * fn, 20)) * u -
                      0.065683 * std::exp(std::max(-8.7513 * u, -20.0));
    const double p2 = 0.33622 * (1.0 - std::exp(-0.03442 * er));
    double p3 = 0.0363 * std::exp(std::max(-4.6 * u, -20.0));
    const double x3 = -std::pow(fn / 38.7, 4.97);
    if (x3 > -20.0) p3 *= 1.0 - std::exp(x3);
    const double x4 = -std::pow(er / 15.916, 8);
    const double p4 = x4 > -20.0 ? 1.0 + 2.751 * (1.0 - std::exp(x4)) : 3.751;
    const double p = p1 * p2 * std::pow((0.1844 + p3 * p4) * fn, 1.5763);
    // p = 0 returns the static value, and a growing p moves the result towards er, so it stays
    // between the two.
    e_f = er - (er - e_s) / (1.0 + p);
  } else if (er <= 128.0) {
    // Requires e_s above 1 and below er, since the difference er - e_s sits under a root and in a
    // divisor.
    const double s = std::sqrt(er - e_s);
    const double fk =
        149896229.0 * std::atan(er * std::sqrt(e_s - 1.0) / s) / (planar_pi * h * s);
    // f50 is the half-way frequency: at f = f50 the power is 1 whatever the exponent, and e_f is
    // the mean of er and e_s.
    const double f50 = fk / (0.75 + (0.75 - 0.332 / std::pow(er, 1.73)) * u);
    // A law of Kobayashi's form, both exponent terms in 1/(1 + W/h).
    const double g = 1.0 / (1.0 + u);
    const double m0 = 1.0 + g + 0.31 * g * g * g;
    const double mc =
        u <= 0.7 ? 1.0 + 1.4 * g * (0.15 - 0.235 * std::exp(-0.45 * f / f50)) : 1.0;
    e_f = er - (er - e_s) / (1.0 + std::pow(f / f50, m0 * mc));
  } else {
    throw std::domain_error("Dielectric constant out of range: [1 <= er <= 128]");
  }
}

void MSSubstrate::dispersive_z0(double f, double u, double h, double z0_s, double er,
                                double e_s, double e_f, double& z0_f) {
  // The same GHz mm scaling as in dispersive_eps_eff, from which e_f must come.
  const double fn = f * h * 1e-6;
  const double r1 = 0.03891 * std::pow(er, 1.4);
  const double r2 = 0.267 * std::pow(u, 7);
  const double r3 = 4.766 * exp_neg(3.228 * std::pow(u, 0.641));
  const double r4 = 0.016 + std::pow(0.0514 * er, 4.524);
  const double r5 = std::pow(fn / 28.843, 12);
  const double r6 = 22.2 * std::pow(u, 1.92);
  const double r7 = 1.206 - 0.3144 * exp_neg(r1) * (1.0 - exp_neg(r2));
  const double r8 =
      1.0 + 1.275 * (1.0 - exp_neg(0.004625 * r3 * std::pow(er, 1.674) *
                                   std::pow(fn / 18.365, 2.745)));
  const double er6 = std::pow(er - 1.0, 6);
  const double r9 = 5.086 * r4 * r5 / (0.3838 + 0.386 * r4) * exp_neg(r6) /
                    (1.0 + 1.2992 * r5) * er6 / (1.0 + 10.0 * er6);
  const double r10 = 0.00044 * std::pow(er, 2.136) + 0.0184;
  const double f6 = std::pow(fn / 19.47, 6);
  const double r11 = f6 / (1.0 + 0.0962 * f6);
  const double r12 = 1.0 / (1.0 + 0.00245 * u * u);
  // At f = 0, r9 is 0, r8 is 1 and e_f equals e_s, so r13 equals r14 and the static impedance is
  // returned unchanged.
  const double r13 = 0.9408 * std::pow(e_f, r8) - 0.9603;
  const double r14 = (0.9408 - r9) * std::pow(e_s, r8) - 0.9603;
  const double r15 = 0.707 * r10 * std::pow(fn / 12.3, 1.097);
  const double r16 = 1.0 + 0.0503 * er * er * r11 * (1.0 - exp_neg(std::pow(u / 15.0, 6)));
  const double r17 =
      r7 * (1.0 - 1.1241 * (r12 / r16) * exp_neg(0.026 * std::pow(fn, 1.15656) + r15));
  z0_f = z0_s * std::pow(r13 / r14, r17);
}

void MSSubstrate::impedance_slope(double u, double tn, double hn, double& slope) {
  // Gives the change of impedance as the conductor surfaces recede, which callers scale by rs / (h
  // * z0) into a loss. tn must be above 0 because it divides below. The cap at 30 keeps sinh and
  // cosh from overflowing.
  const double x = std::min(std::sqrt(6.517 * u), 30.0);
  const double th = std::tanh(x);
  const double a = four_e * th * th / tn;
  const double l1 = std::log(1.0 + a) / planar_pi;
  const double u1 = std::max(u + l1 * tn, 1e-15);
  const double p = std::pow(30.666 / u1, 0.7528);
  const double s = std::sqrt(u1 * u1 + 4.0);
  const double f = u1 <= 1.0 ? 6.0 : 6.0 * (1.0 + 0.047197551 * std::exp(-p));
  // The derivative of airImpedance's logarithm with respect to width, divided by 2 pi.
  const double d = ((f - 6.0) * 0.7528 * p - f - 4.0 / s) / ((f + s) * 2.0 * planar_pi * u1);
  // Minus the change of u1 when width and thickness shrink and the height grows by the same
  // amount. The l1 and a terms follow the thickness widening, which itself moves with all three.
  const double m = u1 + 1.0 + l1 -
                   a * (tn + 1.0 - (1.0 + 1.0 / u1) * x * tn / (std::sinh(x) * std::cosh(x))) /
                       ((1.0 + a) * planar_pi);
  if (hn > 40.0) {
    slope = -m * d;
    return;
  }
  const double g = hn + 1.0;
  // The counterpart of p in coverCorrection, with rounded coefficients. Where it is not positive,
  // k and pp keep their starting values.
  const double r = ((0.177 - 0.027 * u1) * u1 + 0.012) * u1 / (g * g);
  const double q = (r * r - 1.0) * g * g;
  const double y = 0.706 * std::sqrt(g) + 1.192 - 1.389 / g;
  const double delta = 270.0 * (1.0 - std::tanh(y));
  double k = 1.019;
  double pp = 0.0;
  if (r > 0.0) {
    k = 1.019 - 0.5 * std::log((1.0 + r) / (1.0 - r));
    pp = -((0.354 - 0.081 * u1) * u1 + 0.012) / q;
  }
  const double yc = std::min(y, 30.0);
  const double ch = std::cosh(yc);
  // Cover gap and substrate height grow together, so hn changes by 1 - hn per unit of recession;
  // hence the leading factor.
  slope = (hn - 1.0) *
              (-270.0 * (0.353 / std::sqrt(g) + 1.389 / (g * g)) * k / (ch * ch) +
               2.0 * r * delta / q) /
              free_space_impedance_over_pi +
          (pp * delta / free_space_impedance_over_pi - d) * m;
}

void MSSubstrate::dielectric_loss(double f, double er, double e, double tand,
                                  double& alpha_d) {
  if (f < 1.0) {
    alpha_d = 0.0;
  } else if (er == 1.0) {
    // At er = 1 the general formula would be 0 / 0, so the tangent counts in full. Otherwise only
    // the dielectric's share does: er = 10 and e = 7 give 10/7 * 6/9, about 0.95.
    alpha_d = planar_pi * f * std::sqrt(e) * tand / planar_c0;
  } else {
    alpha_d = (planar_pi * f * std::sqrt(e) / planar_c0) * (er / e) * (e - 1.0) / (er - 1.0) *
              tand;
  }
}

void Substrate::ferritePermeability(double f, double er, double u, double hn, double tn,
                                    double ms, double m, double tanm, double e_f, double& z0,
                                    double& mu_eff, double& alpha_m) {
  (void)er;
  const double fm = f * 1e-6;
  mu_eff = 1.0;
  alpha_m = 0.0;
  const bool partly = m > 0.0;
  const bool demagnetised = ms > 0.0;
  if (!partly && !demagnetised) return;
  // The magnetisation is a part of the saturation magnetisation.
  if (partly && !demagnetised)
    throw std::domain_error(
        "Saturation magnetization must be greater than 0 for a partly magnetized ferrite "
        "(magnetization > 0)");

  double mu = 1.0;
  // At or below this limit mu stays 1. Above it, a ratio r = 0.6 gives (1 + 2 * 0.8) / 3, about
  // 0.87, and mu returns towards 1 as the frequency rises.
  if (fm > 2.8 * ms) {
    const double r = 2.8 * ms / fm;
    mu = (1.0 + 2.0 * std::sqrt(1.0 - r * r)) / 3.0;
  }
  if (partly) {
    // The partial magnetisation pulls mu towards 1, reaching it at m = ms, before kappa lowers it.
    const double mu1 = mu + std::pow(m / ms, 1.5) * (1.0 - mu);
    const double kappa = 2.8 * m / fm;
    const double mup = (mu1 * mu1 - kappa * kappa) / mu1;
    const double ratio = kappa / mu1;
    mu = mup / (1.0 - std::sqrt(1.0 / u) * ratio * ratio * std::log(1.0 + 1.0 / mup) / 7.0);
  }

  double q = 0.0;
  double e = 0.0;
  // Permeability is handled through the permittivity formula: 1 / mu goes in as the dielectric
  // constant, and the reciprocal of the result is the effective permeability.
  static_eps_eff(u, hn, 1.0 / mu, q, e);
  const double v =
      tn >= 1e-8 ? ((q - 0.4412712 * tn / std::sqrt(u)) * (1.0 / mu - 1.0) + 1.0 / mu + 1.0) / 2.0
                 : e;
  mu_eff = 1.0 / v;
  // z0 is scaled in place, so a caller that still needs the unscaled impedance must pass a copy.
  z0 = z0 * std::sqrt(mu_eff);
  const double tanm_eff = mu > 1.0000001 ? tanm * (mu_eff - 1.0) / (mu - 1.0) : tanm;
  alpha_m = planar_pi * f * tanm_eff * std::sqrt(mu_eff * e_f) / planar_c0;
}

void MSSubstrate::radiation_loss(double f, double h, double a, double e, double& out) {
  if (f <= 1e6) {
    out = 0.0;
    return;
  }
  // Height over free-space wavelength; the loss grows with its square. e must exceed 1, as both e
  // - 1 and se - 1 are divisors.
  const double k = f * h / planar_c0;
  const double se = std::sqrt(e);
  const double g = (4.0 * e * (e - a) + (3.0 * e - 1.0) * (a * a - e)) / (e - 1.0) -
                   se * std::log10((se + 1.0) / (se - 1.0)) *
                       (a * a + e - 2.0 * a + (1.0 + 1.0 / e) * (a * a - e) / 2.0);
  out = 591.7665925768288 * k * k * g / (a * a);
}

void MSSubstrate::radiation_surface_wave_loss(double f, double w, double t, double h,
                                              double er, double, double, double p, double z,
                                              double& radiation, double& surface_wave,
                                              double& total) {
  const double k = f * h / planar_c0;
  // Sets the threshold f1, a height in free-space wavelengths like k: er = 10 gives s1 of about
  // 1.088 and f1 of about 0.086.
  double s1 = 1.35 - 0.35 * (er - 1.0) / 19.0;
  if (er >= 7.0) s1 = std::sqrt(s1);
  const double f1 = s1 / (4.0 * std::sqrt(er));
  const double fq = planar_c0 / (4.0 * h * std::sqrt(er));

  const double kr = k / f1;
  // The cubic term reaches er / 2.8 exactly at k = f1, so g is continuous there.
  const double g = f1 >= k ? 1.0 + (er / 2.8 - 1.0) * kr * kr * kr : er / 2.8;
  const double pk = planar_pi * k / p;
  const double pw = 160.0 * pk * pk * g / z;

  if (f1 > k) {
    radiation = (1.0 + 0.047 * er) * pw;
  } else {
    // Above the threshold the line is evaluated again at fq with zero loss inputs and a cover of
    // 40 heights. Only e_f and z0_f are used.
    double e_s = 0.0;
    double z0_s = 0.0;
    double e_f = 0.0;
    double z0_f = 0.0;
    double alpha_d = 0.0;
    double alpha_c = 0.0;
    dispersive_line(fq, w, er, h, 40.0 * h, t, 0.0, 0.0, e_s, z0_s, e_f, z0_f, alpha_d,
                    alpha_c);
    const double kk = er < 7.0 ? -1.2 : -0.5;
    const double pz = planar_pi * f1 / z0_f;
    // kk is negative and k is at least f1 here, so the loss decays by powers of ten down to the
    // floor of 1e-6.
    radiation = std::max(1e-6, std::pow(10.0, er * kk * (k - f1)) * pz * pz * 57.14286 * er / e_f);
  }

  const double a = 0.8 * std::sqrt(2.0 / er);
  double e1 = 0.0;
  double n = 0.0;
  // The pieces meet at their borders: n is 0.8 at f2, 1.16 at f1 and 1 at 1.125 * f1, and e1
  // equals a at f1 from either side.
  if (k > 0.0 && f1 >= k) {
    const double f2 = (0.02 * er + 0.48) * f1;
    e1 = a - (1.0 - a) * (k - f1) / f1;
    n = k > f2 ? 0.8 + 0.36 * (k - f2) / (f1 - f2) : 1.0 - 0.2 * k / f2;
  } else {
    e1 = a - 4.0 * (a - 0.18) * (k - f1) / f1;
    n = k <= 1.125 * f1 ? 1.16 - 1.28 * (k - f1) / f1 : 1.0;
  }
  const double eta = std::max(1e-6, n * e1);

  // eta is the radiated share: 0.8 with a radiation of 0.4 gives a surface wave of 0.1 and, up to
  // the threshold, a total of 0.5. The floor on eta keeps this division finite.
  surface_wave = (1.0 - eta) * radiation / eta;
  total = f1 >= k ? radiation / eta : (1.0 + 0.047 * er) * pw / (1.16 * a);
  total = std::min(total, 1.0 / p);
}

void MSSubstrate::dispersive_line(double f, double w, double er, double h, double hu,
                                  double t, double tand, double rs, double& e_s, double& z0_s,
                                  double& e_f, double& z0_f, double& alpha_d,
                                  double& alpha_c) {
  e_s = 0.0;
  z0_s = 0.0;
  e_f = 0.0;
  z0_f = 0.0;
  alpha_d = 0.0;
  alpha_c = 0.0;
  const double u = w / h;
  const double hn = hu / h;
  const double tn = t / h;
  double dur = 0.0;
  static_line(u, hn, er, tn, dur, e_s, z0_s);
  e_f = e_s;
  z0_f = z0_s;
  double slope = 0.0;
  if (tn > 0.0) impedance_slope(u, tn, hn, slope);
  // Up to 1 MHz the static values stand. Above it, the dispersion laws take the width widened by
  // dur, and the impedance law needs e_f from the call before it.
  if (f > 1e6) {
    dispersive_eps_eff(f, u + dur, h, er, e_s, e_f);
    dispersive_z0(f, u + dur, h, z0_s, er, e_s, e_f, z0_f);
  }
  alpha_c = slope * rs / (h * z0_s);
  if (tand > 0.0) dielectric_loss(f, er, e_f, tand, alpha_d);
}

void MSSubstrate::microstrip_analysis(double f, double w, double h, double hu, double t,
                                      double er, double tand, double ms, double m, double tanm,
                                      double rs, double& e_s, double& e_f, double& z0,
                                      double& mu_eff, double& alpha) {
  e_s = 0.0;
  e_f = 0.0;
  z0 = 0.0;
  mu_eff = 0.0;
  alpha = 0.0;
  const double u = w / h;
  double hn = hu / h;
  // No cover is entered as 40 heights, where the cover terms of the static line no longer apply.
  if (hn <= 0.0) hn = 40.0;
  const double tn = t / h;

  double dur = 0.0;
  static_line(u, hn, er, tn, dur, e_s, z0);
  dispersive_eps_eff(f, u + dur, h, er, e_s, e_f);

  // The loss slope is defined for a strip of some thickness only; a strip of
  // zero thickness has no conductor loss in this model.
  double alpha_c = 0.0;
  if (rs > 0.0 && tn > 0.0) {
    double slope = 0.0;
    impedance_slope(u, tn, hn, slope);
    alpha_c = slope * rs / (h * z0);
  }
  double alpha_d = 0.0;
  if (tand > 0.0) dielectric_loss(f, er, e_f, tand, alpha_d);
  double alpha_m = 0.0;
  // Must follow the conductor loss, because it scales z0 by sqrt(mu_eff) and alpha_c is defined on
  // the unscaled value.
  ferritePermeability(f, er, u, hn, tn, ms, m, tanm, e_f, z0, mu_eff, alpha_m);
  alpha = alpha_d + alpha_c + alpha_m;
}

void MSSubstrate::microstrip_synthesis(double f, double& w, double h, double hu, double t,
                                       double er, double tand, double ms, double m,
                                       double tanm, double rs, double& e_s, double& e_f,
                                       double z0_target, double& mu_eff, double& alpha) {
  check_microstrip_arguments(f, h, hu, t, er, tand, ms, m, tanm, rs);
  media_checks::require_positive(z0_target, "impedance Z0");
  // A closed-form first guess, with twice its value as the upper end of the bracket: er = 4 and 50
  // ohms give u0 of about 2.08 and a bracket from 0 to about 4.15.
  const double a = std::exp(std::sqrt((er + 1.0) / 2.0) * z0_target / 30.0) - 1.0;
  const double u0 = 8.0 * std::sqrt(a * (7.0 + 4.0 / er) / 11.0 + 1.5 * (1.0 + 1.0 / er)) / a;
  if (hu <= 0.0) hu = 40.0 * h;
  double lower = 0.0;
  double upper = 2.0 * u0;
  double u = u0;

  // The bracket is below the resolution of a double long before this many
  // halvings; a target it cannot reach would otherwise never be met.
  const int max_steps = 200;
  double z = 0.0;
  w = u * h;
  microstrip_analysis(f, w, h, hu, t, er, tand, ms, m, tanm, rs, e_s, e_f, z, mu_eff, alpha);
  double d = z - z0_target;
  for (int step = 0; std::fabs(d) >= 0.01; ++step) {
    if (step == max_steps)
      throw std::domain_error("Microstrip synthesis: impedance out of model range");
    // Impedance falls as the strip widens, so a value that is too low makes this width the new
    // upper end. The search stops within 0.01 ohm of the target.
    if (d < -0.01) {
      upper = u;
    } else if (d > 0.01) {
      lower = u;
    }
    u = 0.5 * (lower + upper);
    w = u * h;
    microstrip_analysis(f, w, h, hu, t, er, tand, ms, m, tanm, rs, e_s, e_f, z, mu_eff,
                        alpha);
    d = z - z0_target;
  }
  check_synthesised_line(w, alpha);
  media_checks::require_finite_result(e_s, "static effective permittivity");
  media_checks::require_finite_result(e_f, "effective permittivity");
  media_checks::require_finite_result(mu_eff, "effective permeability");
}

void MSSubstrate::analyze_microstrip(std::int32_t mode, double w, ResultTable& reference,
                                     ResultTable& result) {
  // Clears the loss rows in both runs. What mode 1 needs from the reference table lies in rows 0,
  // 2 and 6 and survives.
  for (int v = 3; v <= 5; ++v) {
    result[v][0] = 0.0;
    reference[v][0] = 0.0;
  }

  const double hs = h();
  const double eps = er();
  const double loss_tangent = tand();
  double cover = hu();
  const double ms = saturation_magnetization();
  const double mag = magnetization();
  const double tanm = magnetic_loss_tangent();
  const double rs = surface_resistance;
  const double t = conductor_thickness;
  if (eps < 1.0) throw std::domain_error("Dielectric constant must be greater or equal to 1");
  if (t > w || t > 0.5 * hs)
    throw std::domain_error("Conductor thickness exceeds model limit [T<0.5H, T/B<=0.25, T<W]");

  const double u = w / hs;
  // A cover of 0 means none; 100 heights lies beyond the limit of 40 where cover terms end.
  if (cover == 0.0) cover = 100.0 * hs;
  const double hn = cover / hs;
  const double tn = t / hs;

  if (mode == 0) {
    double dur = 0.0;
    double e_s = 0.0;
    double z0 = 0.0;
    static_line(u, hn, eps, tn, dur, e_s, z0);
    store_result(reference[6][0], dur, "width correction");
    store_static(reference, result, 2, e_s, eps_eff_name);
    store_static(reference, result, 0, z0, z0_name);
    double l = 0.0;
    double g = 0.0;
    double c = 0.0;
    // eps goes in as v, which a microstrip reads as its dielectric constant; e_s is passed but
    // serves the coplanar kinds.
    lineQuantities(w, hs, t, cover, e_s, eps, loss_tangent, l, g, c);
    double slope = 0.0;
    if (tn > 0.0) impedance_slope(u, tn, hn, slope);
    // Stored without rs, so that the frequency run can multiply it by the surface resistance of
    // that moment.
    store_result(reference[6][1], slope / (hs * z0), loss_factor_name);
    const double alpha_c = rs * slope / (hs * z0);
    store_static(reference, result, 4, alpha_c, conductor_loss_name);
    store_result(reference[3][0], alpha_c + reference[5][0], total_loss_name);
    store_result(result[3][0], result[5][0] + alpha_c, total_loss_name);
    store_per_length(result, l, g, c);
  } else if (mode == 1) {
    const double f = frequency;
    // The width correction left by mode 0, added so that dispersion sees the same widened strip.
    const double ur = u + reference[6][0];
    const double e_s = reference[2][0];
    const double z0_s = reference[0][0];
    double e_f = 0.0;
    dispersive_eps_eff(f, ur, hs, eps, e_s, e_f);
    double z_f = 0.0;
    dispersive_z0(f, ur, hs, z0_s, eps, e_s, e_f, z_f);
    store_result(result[2][0], e_f, eps_eff_name);
    store_result(result[0][0], z_f, z0_name);
    double alpha_m = 0.0;
    if (ms > 0.0 || mag > 0.0) {
      // Copies take the ferrite's effect on impedance and permeability, so only its loss reaches
      // the results.
      double z_discarded = z_f;
      double mu_discarded = 0.0;
      ferritePermeability(f, eps, u, hn, tn, ms, mag, tanm, e_f, z_discarded, mu_discarded,
                          alpha_m);
    }
    const double alpha_c = rs > 0.0 ? rs * reference[6][1] : 0.0;
    double alpha_d = 0.0;
    if (loss_tangent > 0.0) dielectric_loss(f, eps, e_f, loss_tangent, alpha_d);
    store_result(result[5][0], alpha_d, dielectric_loss_name);
    store_result(result[4][0], alpha_c, conductor_loss_name);
    // The magnetic loss has no row of its own and appears only in this total.
    store_result(result[3][0], alpha_d + alpha_c + alpha_m, total_loss_name);
  }

  // Reads L, G / omega and C back from result, so in mode 0 it must come after store_per_length.
  close_quasi_tem_analysis(*this, mode, w, result);
}

double shared_open_end_length(double w, double h, double er, double e) {
  if (h <= 0.0)
    throw std::domain_error("input parameters ratio w/h out of model range [0.01,100]");
  const double u = w / h;
  // The negated form refuses a NaN ratio as well.
  if (!(u >= 0.01 && u <= 100.0))
    throw std::domain_error("input parameters ratio w/h out of model range [0.01,100]");
  const double e81 = std::pow(e, 0.81);
  const double u8544 = std::pow(u, 0.8544);
  const double xi1 = 0.434907 * (e81 + 0.26) / (e81 - 0.189) * (u8544 + 0.236) / (u8544 + 0.87);
  const double xi2 = 1.0 + std::pow(u, 0.371) / (2.358 * er + 1.0);
  const double xi3 = 1.0 + 0.5274 * std::atan(0.084 * std::pow(u, 1.9413 / xi2)) /
                               std::pow(e, 0.9236);
  const double xi4 = 1.0 + 0.0377 * std::atan(0.067 * std::pow(u, 1.456)) *
                               (6.0 - 5.0 * std::exp(0.036 * (1.0 - er)));
  const double xi5 = 1.0 - 0.218 * std::exp(-7.5 * u);
  // The factors are ratios to the height, so the length has the unit of h. xi5 matters for narrow
  // strips only: about 0.80 at u = 0.01 but 0.9999 at u = 1.
  return h * xi1 * xi3 * xi5 / xi4;
}

double MSSubstrate::open_end_length(double w, double h, double er, double e) {
  return shared_open_end_length(w, h, er, e);
}

void MSSubstrate::stripline_z0(double w, double b, double t, double er, double& z0) {
  shared_stripline_z0(*this, w, b, t, er, z0, false);
}
