/*
 * Computes effective permittivity, impedance and losses of coplanar lines with and without a
 * conductor backing. In mode 0 the analyze methods work out the static line and pass it to
 * store_static with the reference table; in mode 1 they read rows 2 and 0 of that table, so static
 * values must be there first. The open line then goes through dispersion, conductor loss and
 * dielectric loss, while the backed line keeps its static values and adds the two losses. The
 * shared statics and dispersion take the medium as first argument and get their elliptic ratios
 * from it.
 */
#include <algorithm>
#include <cmath>
#include <complex>
#include <iterator>
#include <stdexcept>

#include "media/planar/planar_media.h"
#include "media/planar/planar_shared.h"

// Coplanar and conductor-backed coplanar lines: conformal-mapping statics,
// dispersion and radiation, and the conductor and dielectric losses.

namespace {

const double sixty_pi = 188.49555921538757;
const double four_e = 10.87312731383618;

// K(k)/K(k') through the medium's own ratio.
double kr(Substrate& s, double k) { return 1.0 / s.elliptic_ratio(k); }

// Stopping distance factor against t/(2 delta).
const double stop_x[] = {0.06, 0.1,  0.14, 0.25, 0.5,  0.64, 0.71,  0.79,  0.87,  0.94, 1.0,
                         1.07, 1.12, 1.15, 1.22, 1.32, 1.5,  1.63,  1.73,  1.87,  2.0,  2.18,
                         2.29, 2.51, 2.76, 3.0,  3.55, 4.0,  4.53,  4.74,  5.0,   6.0,  7.0,
                         8.0,  9.0,  9.49, 10.49, 12.25, 13.0, 14.0, 16.0};
const double stop_y[] = {9.19,   9.25,   9.45,   11.76,  33.97,  61.9,   81.32,  108.83, 138.42,
                         169.39, 200.5,  235.98, 258.21, 270.22, 299.73, 324.12, 329.88, 312.74,
                         293.3,  266.73, 244.95, 221.57, 210.25, 200.43, 189.28, 178.57, 170.73,
                         168.5,  171.59, 172.81, 174.33, 185.89, 193.43, 195.96, 196.58, 196.94,
                         198.361, 203.041, 205.58, 209.24, 217.25};
const int stop_points = static_cast<int>(std::size(stop_x));
static_assert(std::size(stop_x) == 41 && std::size(stop_y) == 41, "stopping-distance table");

// sinh(a)/sinh(b) for 0 < a <= b; for large arguments as exp(a - b) times
// the remaining factors, which stay finite where each sinh overflows.
double sinh_ratio(double a, double b) {
  // A double sinh overflows a little above 710, so the plain quotient stops at 700.
  if (b < 700.0) return std::sinh(a) / std::sinh(b);
  // Both expm1 values are negative and their signs cancel. With a = 999 and b = 1000 each is
  // practically -1, which leaves exp(-1), about 0.368.
  return std::exp(a - b) * std::expm1(-2.0 * a) / std::expm1(-2.0 * b);
}

}  // namespace

void shared_coplanar_quasi_static(Substrate& s, double t, double g, double sw, double h,
                                  double hu, double hl, double er, double& e, double& z0) {
  const double k0 = sw / (sw + 2.0 * g);
  const double q = planar_pi / 4.0;
  const double big_k0 = kr(s, k0);
  const double ku = kr(s, std::tanh(q * sw / hu) / std::tanh(q * (sw + 2.0 * g) / hu));
  const double kl =
      kr(s, std::tanh(q * sw / (h + hl)) / std::tanh(q * (sw + 2.0 * g) / (h + hl)));
  const double k1 = kr(s, sinh_ratio(q * sw / h, q * (sw + 2.0 * g) / h));
  // A lower plane at 10 h or further counts as absent: the half space below then contributes the
  // open-line term big_k0 instead of kl.
  const double ka = hl < 10.0 * h ? kl + ku : ku + big_k0;
  const double e0 = 1.0 + (er - 1.0) * k1 / ka;
  const double c = 0.5 * (0.8 - (k0 - 0.4) * (k0 - 0.4));
  const double tg = t / g;
  // Metal thickness adds field in the air of the slots and lowers e. What is left above 1 is (e0 -
  // 1) * big_k0 / (c * tg + big_k0), so e stays above 1 when e0 does, and t = 0 leaves e0.
  e = e0 - (e0 - 1.0) * c * tg / (c * tg + big_k0);
  z0 = 188.49556 / ((ka + tg) * std::sqrt(e));
}

void shared_coplanar_dispersion(Substrate& s, double g, double sw, double h, double,
                                double er, double f, double& e, double& z0, double& alpha_r) {
  // On entry e and z0 hold the static values; on return they hold the values at f, so the static
  // permittivity is kept aside here.
  const double es = e;
  const double k = sw / (2.0 * g + sw);
  double e_new = 0.0;
  if (er < 1.0) {
    e_new = 1.0;
  } else {
    const double l = std::log10(sw / h);
    if (f < 1e-10) {
      e_new = es;
    } else {
      const double f_te = planar_c0 / (4.0 * h * std::sqrt(er - 1.0));
      const double ff = std::pow(f / f_te, -1.8);
      const double p = std::pow(sw / g, 0.54 - 0.64 * l + 0.015 * l * l);
      const double qq = std::pow(10.0, 0.43 - 0.86 * l + 0.54 * l * l);
      // root climbs from sqrt(es) at low f toward sqrt(er) as ff falls to 0. With es = 4, er = 9
      // and p * qq * ff = 1 it is 2 + 1 / 2 = 2.5, so e_new is 6.25.
      const double root =
          std::sqrt(es) + (std::sqrt(er) - std::sqrt(es)) / (1.0 + p * qq * ff);
      e_new = root * root;
    }
  }
  // Keeps z0 * sqrt(e) constant: 50 ohms at es = 4 become 40 at 6.25.
  z0 = std::sqrt(es) * z0 / std::sqrt(e_new);
  e = e_new;

  double kk = 0.0;
  std::int32_t flag = 0;
  s.akkd(kk, k, flag);
  if (flag == 1)
    throw std::domain_error("akkd: Elliptic integral modulus K is out of range [0,1]");
  // elliptic_ratio is K(k')/K(k), so multiplying by K(k) squared gives the product K(k) * K(k').
  const double p = s.elliptic_ratio(k) * kk * kk;

  const double fc = f / planar_c0;
  if (fc <= 0.0) {
    alpha_r = 0.0;
    return;
  }
  const double x = e / er;
  const double span = sw + 2.0 * g;
  alpha_r = 2.0 * std::pow(planar_pi / 2.0, 5) * (1.0 - x) * (1.0 - x) * span * span *
            std::pow(er, 1.5) * fc * fc * fc / (p * std::sqrt(x));
}

void shared_coplanar_dielectric_loss(double er, double e, double tand, double f,
                                     double& alpha_d) {
  // Without a dielectric there is no loss, and er = 1 would divide by zero below.
  if (er <= 1.0) {
    alpha_d = 0.0;
    return;
  }
  // (e - 1) / (er - 1) is the share of the substrate in the field: er = 9 and e = 5 give 0.5. The
  // result is in nepers per metre.
  alpha_d = planar_pi * f * (er / std::sqrt(e)) * (e - 1.0) / (er - 1.0) * tand / planar_c0;
}

// Coplanar waveguide.

void CPWSubstrate::coplanar_quasi_static(double t, double g, double s, double h, double hu,
                                         double hl, double er, double& e, double& z0) {
  shared_coplanar_quasi_static(*this, t, g, s, h, hu, hl, er, e, z0);
}

void CPWSubstrate::coplanar_dispersion(double g, double s, double h, double t, double er,
                                       double f, double& e, double& z0, double& alpha_r) {
  shared_coplanar_dispersion(*this, g, s, h, t, er, f, e, z0, alpha_r);
}

void CPWSubstrate::coplanar_dielectric_loss(double er, double e, double tand, double f,
                                            double& alpha_d) {
  shared_coplanar_dielectric_loss(er, e, tand, f, alpha_d);
}

// Piecewise linear in x: constant steps up to 0.06, the table up to 16, and beyond it the slope of
// the last segment. x = 0.08 gives 9.19 + 0.06 * 0.5 = 9.22, and x = 18 gives 217.25 + 8.01 * 2 /
// 2 = 225.26.
double CPWSubstrate::interpolated_factor(double x) {
  if (x <= 0.04) return 9.18;
  if (x <= 0.06) return 9.19;
  if (x <= 16.0) {
    for (int i = 0; i + 1 < stop_points; ++i) {
      if (stop_x[i] < x && x <= stop_x[i + 1]) {
        return stop_y[i] + (stop_y[i + 1] - stop_y[i]) * (x - stop_x[i]) /
                               (stop_x[i + 1] - stop_x[i]);
      }
    }
  }
  const int last = stop_points - 1;
  return stop_y[last] + (stop_y[last] - stop_y[last - 1]) * (x - stop_x[last]) /
                            (stop_x[last] - stop_x[last - 1]);
}

// Treats the metal as a surface impedance on a line of zero thickness and takes the attenuation
// from the resulting change in the propagation constant. delta must be positive when t and rs are
// nonzero, because it divides.
void CPWSubstrate::coplanar_conductor_loss(double s, double g, double t, double& alpha_c,
                                           double f, double rs, double delta, double er,
                                           double h) {
  alpha_c = 0.0;
  // A perfect conductor (no surface resistance) has no loss.
  if (t == 0.0 || rs == 0.0) return;
  double e = 0.0;
  double z0 = 0.0;
  // Zero thickness and planes 40 h away give the loss-free reference line; the real cover and
  // lower plane do not enter.
  coplanar_quasi_static(0.0, g, s, h, 40.0 * h, 40.0 * h, er, e, z0);

  const double sigma = 1.0 / (rs * delta);
  const double a = s / 2.0;
  const double b = s / 2.0 + g;
  const double k = a / b;
  // At f = 0 the formulas below would divide by zero, so 1 Hz stands in.
  const double omega = f == 0.0 ? 2.0 * planar_pi : 2.0 * planar_pi * f;
  const double stop = t / interpolated_factor(t / (2.0 * delta));

  using complex = std::complex<double>;
  const double eps0 = 8.854187817e-12;
  const double mu0 = 4.0 * planar_pi * 1e-7;
  const complex j(0.0, 1.0);
  const complex eps_metal = 1.0 - j * sigma / (omega * eps0);
  const complex n = std::sqrt(eps_metal);
  const complex eta = std::sqrt(mu0 / (eps0 - j * sigma / omega));
  const complex zm = -j * eta;
  const complex x = (omega / planar_c0) * n * t;
  // zm (cos x + 1)/sin x, written as zm cot(x/2): the complex tangent stays
  // finite for a conductor of very many skin depths, where cos and sin overflow.
  const complex zs = zm / std::tan(x / 2.0);

  const double kk = elliptic_k(k);
  // stop keeps the logarithms finite: as it goes to 0, for perfectly sharp edges, they would grow
  // without bound.
  const double ratio = (b - a) / (stop * (b + a));
  const complex z = zs * (b * b) / (16.0 * (b * b - a * a) * kk * kk) *
                    (std::log(2.0 * a * ratio) / a + std::log(2.0 * b * ratio) / b);

  const double beta0 = (omega / planar_c0) * std::sqrt(e);
  // Root x of x + x * x / (j * beta0) = z / z0, written with the sum in the denominator so that no
  // nearly equal numbers are subtracted when z is small; x then tends to z / z0.
  alpha_c = ((2.0 * z / z0) / (1.0 + std::sqrt(1.0 + (4.0 * z / z0) / (j * beta0)))).real();
}

void CPWSubstrate::analyze_cpw(std::int32_t mode, double s, double g, ResultTable& reference,
                               ResultTable& result) {
  if (g <= 0.0 || s <= 0.0) throw std::domain_error("Model is implemented in CPW only");
  const double hs = h();
  double eps = er();
  const double loss_tangent = tand();
  double cover = hu();
  (void)saturation_magnetization();
  (void)magnetization();
  (void)magnetic_loss_tangent();
  if (cover <= 1e-10) cover = 20.0 * hs;
  double below = hl();
  // 20 h lies beyond the 10 h limit in shared_coplanar_quasi_static, so a lower plane height near
  // zero is treated as no lower plane.
  if (below <= 1e-10) below = 20.0 * hs;
  if (eps < 1.0) throw std::domain_error("Dielectric constant must be greater or equal to 1");
  // Keeps er - 1 clearly above zero for the divisions and square roots: an er of 1.00005 is
  // computed as 1.001.
  if (eps <= 1.0001) eps = 1.001;
  const double rs = surface_resistance;
  const double t = conductor_thickness;
  const double delta = skin_depth;

  // Rows 3 to 5 hold losses and are cleared in both tables; rows 0 and 2 stay, since mode 1 reads
  // them from reference.
  for (int v = 3; v <= 5; ++v) {
    result[v][0] = 0.0;
    reference[v][0] = 0.0;
  }

  if (mode == 0) {
    if (type() != 6) throw std::domain_error("Model is implemented in CPW and GCPW only");
    double e = 0.0;
    double z0 = 0.0;
    coplanar_quasi_static(t, g, s, hs, cover, below, eps, e, z0);
    store_static(reference, result, 2, e, eps_eff_name);
    store_static(reference, result, 0, z0, z0_name);
  } else if (mode == 1) {
    // Local copies, because coplanar_dispersion overwrites its arguments and the static values
    // must survive for other frequencies.
    double e = reference[2][0];
    double z0 = reference[0][0];
    if (type() != 6) throw std::domain_error("Model is implemented in CPW and GCPW only");
    const double f = frequency;
    double alpha_r = 0.0;
    coplanar_dispersion(g, s, hs, t, eps, f, e, z0, alpha_r);
    double alpha_c = 0.0;
    coplanar_conductor_loss(s, g, t, alpha_c, f, rs, delta, eps, hs);
    store_result(result[2][0], e, eps_eff_name);
    store_result(result[0][0], z0, z0_name);
    store_result(result[4][0], alpha_c, conductor_loss_name);
    double alpha_d = 0.0;
    coplanar_dielectric_loss(eps, e, loss_tangent, f, alpha_d);
    store_result(result[5][0], alpha_d, dielectric_loss_name);
    store_result(result[3][0], alpha_d + alpha_c, total_loss_name);
  }
}

void CPWSubstrate::taper_section(double f, std::int32_t kind, std::int32_t n, std::int32_t i,
                                 double w_start, double w_end, double h, double hu, double t,
                                 double er, double tand, double saturation_magnetization,
                                 double magnetization, double magnetic_loss_tangent,
                                 double rs, double z_start, double z_end, double& width,
                                 double& z0, std::complex<double>& gamma) {
  shared_taper_section(*this, f, kind, n, i, w_start, w_end, h, hu, t, er, tand,
                       saturation_magnetization, magnetization, magnetic_loss_tangent, rs,
                       z_start, z_end, width, z0, gamma);
}

// Conductor-backed coplanar waveguide.

void GCPWSubstrate::coplanar_quasi_static(double t, double g, double s, double h, double hu,
                                          double hl, double er, double& e, double& z0) {
  shared_coplanar_quasi_static(*this, t, g, s, h, hu, hl, er, e, z0);
}

void GCPWSubstrate::coplanar_dispersion(double g, double s, double h, double t, double er,
                                        double f, double& e, double& z0, double& alpha_r) {
  shared_coplanar_dispersion(*this, g, s, h, t, er, f, e, z0, alpha_r);
}

void GCPWSubstrate::coplanar_dielectric_loss(double er, double e, double tand, double f,
                                             double& alpha_d) {
  shared_coplanar_dielectric_loss(er, e, tand, f, alpha_d);
}

// Lies between 0 and 1 for 0 < a < b. a = 1, b = 2 and h = 2 give 0.656 / 0.917, about 0.715; a
// plane close to the strip (small h) pushes it toward 1.
double GCPWSubstrate::gcpw_modulus(double a, double b, double h) {
  return std::tanh(planar_pi * a / (2.0 * h)) / std::tanh(planar_pi * b / (2.0 * h));
}

// Models metal thickness as a wider strip, separately for the substrate side (s1, g1) and the
// cover side (s2, g2). Each slot loses half of what the strip gains, so the total width stays: s =
// 2, g = 1 and d1 = 0.2 give 2.2 + 2 * 0.9 = 4.
void GCPWSubstrate::gcpw_effective_widths(double s, double g, double t, double h, double hu,
                                          double er, double& s1, double& g1, double& s2,
                                          double& g2) {
  double d1 = 0.0;
  double d2 = 0.0;
  if (t != 0.0) {
    const double p = 2.036 * t + 4.481 * s;
    const double t1 = std::tanh(std::sqrt(p / h));
    d1 = (t / planar_pi) * std::log(1.0 + four_e * t1 * t1 * h / t);
    if (er > 1.0) d1 /= std::cosh(std::sqrt(er - 1.0));
    const double t2 = std::tanh(std::sqrt(p / hu));
    d2 = (t / planar_pi) * std::log(1.0 + four_e * t2 * t2 * hu / t);
  }
  s1 = s + d1;
  g1 = g - d1 / 2.0;
  s2 = s + d2;
  g2 = g - d2 / 2.0;
}

void GCPWSubstrate::gcpw_quasi_static(double s, double g, double t, double h, double hu,
                                      double er, double& e, double& z0) {
  double s1 = 0.0;
  double g1 = 0.0;
  double s2 = 0.0;
  double g2 = 0.0;
  // The first pass uses er = 1 for the air-filled line; the second one below differs only on the
  // substrate side, so s2 and g2 serve both.
  gcpw_effective_widths(s, g, t, h, hu, 1.0, s1, g1, s2, g2);
  const double ka1 = kr(*this, gcpw_modulus(s1 / 2.0, s1 / 2.0 + g1, h));
  const double k2 = kr(*this, gcpw_modulus(s2 / 2.0, s2 / 2.0 + g2, hu));
  const double za = sixty_pi / (ka1 + k2);

  double sd = 0.0;
  double gd = 0.0;
  double s_unused = 0.0;
  double g_unused = 0.0;
  gcpw_effective_widths(s, g, t, h, hu, er, sd, gd, s_unused, g_unused);
  const double k1 = kr(*this, gcpw_modulus(sd / 2.0, sd / 2.0 + gd, h));
  // The substrate's share k1 / (k1 + k2) weights er: equal k1 and k2 with er = 9 give 1 + 8 / 2 =
  // 5.
  const double e1 = 1.0 + (er - 1.0) * k1 / (k1 + k2);
  const double zf = sixty_pi / (k1 + k2);

  z0 = zf / std::sqrt(e1);
  // The squared factor accounts for the air line's wider strip and keeps z0 equal to za / sqrt(e).
  // At t = 0 za equals zf and e is e1.
  e = e1 * (za / zf) * (za / zf);
}

// Applies the incremental-inductance rule: the loss follows from how much the air-filled impedance
// changes when the metal surfaces move by a small step. delta must be positive, because dz is
// divided by the step.
void GCPWSubstrate::gcpw_conductor_loss(double s, double g, double h, double hu, double t,
                                        double z0, double delta, double rs, double& alpha_c) {
  alpha_c = 0.0;
  // A perfect conductor (no surface resistance) has no loss.
  if (t == 0.0 || rs == 0.0) return;
  const double step = delta / 10.0;
  double e = 0.0;
  double z1 = 0.0;
  double z2 = 0.0;
  // Grown metal narrows the slots and lowers the impedance, so z2 - z1 is positive. step must stay
  // below g, h and hu.
  gcpw_quasi_static(s + step, g - step, t + step, h - step, hu - step, 1.0, e, z1);
  gcpw_quasi_static(s, g, t, h, hu, 1.0, e, z2);
  const double dz = (z2 - z1) / step;
  // The surface resistance already carries the finite thickness of the
  // conductor (its factor F(2t/delta)); applying F here again would count it
  // twice.
  alpha_c = 2.0 * rs * dz / (376.73431 * 2.0 * z0);
}

void GCPWSubstrate::analyze_gcpw(std::int32_t mode, double s, double g, ResultTable& reference,
                                 ResultTable& result) {
  if (g <= 0.0 || s <= 0.0) throw std::domain_error("Model is implemented in GCPW only");
  const double hs = h();
  double eps = er();
  const double loss_tangent = tand();
  double cover = hu();
  (void)saturation_magnetization();
  (void)magnetization();
  (void)magnetic_loss_tangent();
  if (cover <= 1e-10) cover = 20.0 * hs;
  if (eps < 1.0) throw std::domain_error("Dielectric constant must be greater or equal to 1");
  if (eps <= 1.0001) eps = 1.001;
  const double rs = surface_resistance;
  const double t = conductor_thickness;
  const double delta = skin_depth;
  // The strip widened by its thickness (widest in air) must leave slots.
  double s_air = 0.0, g_air = 0.0, s_cover = 0.0, g_cover = 0.0;
  gcpw_effective_widths(s, g, t, hs, cover, 1.0, s_air, g_air, s_cover, g_cover);
  // Written as a negated test so that NaN widths are refused too; it comes before the tables are
  // touched.
  if (!(g_air > 0.0 && g_cover > 0.0))
    throw std::domain_error(
        "Conductor thickness exceeds model limit: the strip widened by its thickness closes the "
        "slots");

  for (int v = 3; v <= 5; ++v) {
    result[v][0] = 0.0;
    reference[v][0] = 0.0;
  }

  if (mode == 0) {
    if (type() != 7) throw std::domain_error("Model is implemented in CPW and GCPW only");
    double e = 0.0;
    double z0 = 0.0;
    gcpw_quasi_static(s, g, t, hs, cover, eps, e, z0);
    store_static(reference, result, 2, e, eps_eff_name);
    store_static(reference, result, 0, z0, z0_name);
  } else if (mode == 1) {
    const double es = reference[2][0];
    const double z0s = reference[0][0];
    if (type() != 7) throw std::domain_error("Model is implemented in CPW and GCPW only");
    const double f = frequency;
    double alpha_c = 0.0;
    gcpw_conductor_loss(s, g, hs, cover, t, z0s, delta, rs, alpha_c);
    store_result(result[0][0], z0s, z0_name);
    store_result(result[4][0], alpha_c, conductor_loss_name);
    double alpha_d = 0.0;
    coplanar_dielectric_loss(eps, es, loss_tangent, f, alpha_d);
    store_result(result[5][0], alpha_d, dielectric_loss_name);
    store_result(result[3][0], alpha_d + alpha_c, total_loss_name);
  }
}

void GCPWSubstrate::taper_section(double f, std::int32_t kind, std::int32_t n, std::int32_t i,
                                  double w_start, double w_end, double h, double hu, double t,
                                  double er, double tand, double saturation_magnetization,
                                  double magnetization, double magnetic_loss_tangent,
                                  double rs, double z_start, double z_end, double& width,
                                  double& z0, std::complex<double>& gamma) {
  shared_taper_section(*this, f, kind, n, i, w_start, w_end, h, hu, t, er, tand,
                       saturation_magnetization, magnetization, magnetic_loss_tangent, rs,
                       z_start, z_end, width, z0, gamma);
}

// The microstrip medium carries the coplanar statics and dispersion too.

void MSSubstrate::coplanar_quasi_static(double t, double g, double s, double h, double hu,
                                        double hl, double er, double& e, double& z0) {
  // Passing *this makes the elliptic ratios come from the microstrip medium's own elliptic_ratio.
  shared_coplanar_quasi_static(*this, t, g, s, h, hu, hl, er, e, z0);
}

void MSSubstrate::coplanar_dispersion(double g, double s, double h, double t, double er,
                                      double f, double& e, double& z0, double& alpha_r) {
  shared_coplanar_dispersion(*this, g, s, h, t, er, f, e, z0, alpha_r);
}
