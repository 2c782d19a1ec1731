/*
 * Turns a line's impedance and permittivity into inductance, conductance and capacitance per
 * length, and blends two models of its propagation. An analysis stores what lineQuantities
 * returns; close_quasi_tem_analysis then adds the resistance and has propagationLoss derive the
 * blend weight from all four. shared_propagation_from_rlgc uses such a weight to mix the R, L, G,
 * C solution with the given impedance and loss.
 */
#include <algorithm>
#include <cmath>
#include <complex>
#include <stdexcept>

#include "media/planar/planar_shared.h"
#include "media/substrate.h"

// Per-length quantities, the lossless-model blend and the propagation
// constant shared by the planar media.

void Substrate::lineQuantities(double w, double h, double t, double hu, double eps_eff,
                               double v, double tand, double& l, double& g, double& c) {
  if (w <= 0.0) throw std::domain_error("Input data:  W < 0.0, or W = 0.0");
  if (h <= 0.0) throw std::domain_error("Input data: substrate height h < 0.0, or h = 0.0");

  // The meaning of v depends on the kind: the dielectric constant for kinds 1 to 3, the line
  // impedance for 6 and 7. eps_eff is read for 6 and 7 only, and other kinds leave l, g and c
  // untouched.
  const std::int32_t kind = type();
  if (kind == 2 || kind == 3) {
    double z = 0.0;
    if (kind == 2) {
      stripline_z0(w, 2.0 * (h + t), t, v, z);
    } else {
      // The offset strip is located by the medium itself, not by h.
      const double b = this->h();
      const double location = bl();
      const double s1 = b - t - location;
      const double s_small = std::min(location, s1);
      const double s_large = std::max(location, s1);
      // A strip centred to within 1e-4 of the spacing is one plain stripline. Otherwise each gap
      // is mirrored into a centred line and the two are combined: b = 1, t = 0.1, location = 0.3
      // gives gaps 0.3 and 0.6, hence spacings 0.7 and 1.3.
      if (std::fabs(b - 2.0 * s_small - t) / (b + planar_guard) <= 1e-4) {
        stripline_z0(w, b, t, v, z);
      } else {
        double z1 = 0.0;
        double z2 = 0.0;
        stripline_z0(w, 2.0 * s_large + t, t, v, z1);
        stripline_z0(w, 2.0 * s_small + t, t, v, z2);
        z = 2.0 * z1 * z2 / (z1 + z2 + planar_guard);
        // The first power vanishes for a centred strip, where t / 2 + s_small is b / 2, so the
        // correction grows from zero with the offset.
        const double taken = 0.125 * 0.8168140899333463 * z * z *
                             std::pow(std::fabs(0.5 - (t / 2.0 + s_small) / b), 2.2) *
                             std::pow(std::fabs((w + t) / b), 2.9);
        check_offset_correction(w, b, t, s_small, z, taken);
        z -= taken;
        if (z <= 0.0)
          throw std::domain_error(
              "The model limits have been reached. Please use the Torvel Fieldsolver in this "
              "case to build the TRL model.");
      }
    }
    // Inverts z = sqrt(l / c) and speed = c0 / sqrt(v): z = 50 and v = 4 give about 3.3e-7 H/m and
    // 1.3e-10 F/m. g is the conductance divided by omega.
    l = std::sqrt(v) * z / planar_c0;
    c = std::sqrt(v) / (z * planar_c0 + planar_guard);
    g = tand * c;
  } else if (kind == 1) {
    const double u = w / (h + planar_guard);
    const double cover = hu == 0.0 ? 100.0 * h : hu;
    double dur = 0.0;
    double e = 0.0;
    double z = 0.0;
    static_line(u, cover / (h + planar_guard), v, t / (h + planar_guard), dur, e, z);
    l = std::sqrt(e) * z / planar_c0;
    c = std::sqrt(e) / (z * planar_c0 + planar_guard);
    // 1 / q acts as the filling factor, and the divisor below reduces the loss to the dielectric's
    // share: q = 3 and v = 4 give 1 / 1.125, about 0.89.
    const double q = std::sqrt(1.0 + 10.0 * h / (w + planar_guard));
    g = tand * c / (1.0 + (q - 1.0) / (v * (q + 1.0)));
  } else if (kind == 6 || kind == 7) {
    const double z = v;
    const double e = eps_eff;
    l = std::sqrt(e) * z / planar_c0;
    c = std::sqrt(e) / (z * planar_c0 + planar_guard);
    g = tand * c;
  }
}

void Substrate::propagationLoss(double f, double r, double l, double g, double c,
                                double& weight) {
  const double omega = 2.0 * planar_pi * std::max(f, 1.0);
  const std::complex<double> z(r, omega * l);
  const std::complex<double> y(omega * g, omega * c);
  const std::complex<double> zc = std::sqrt(z / y);
  // Weight 0 selects the R, L, G, C solution alone.
  if (f < 1.0 || zc.real() > 400.0) {
    weight = 0.0;
    return;
  }
  const std::complex<double> s =
      std::sqrt(std::complex<double>(r / (2.0 * omega), l) * std::complex<double>(g, c));
  // For r = 0 the exponent is 0 and the weight 1; a larger r / omega lowers it.
  weight = std::exp(-(r / (8.0 * omega)) * (1.0 / s).real());
  if (weight < 0.001) weight = 0.0;
}

void shared_propagation_from_rlgc(Substrate& s, double z0, double eps_eff, double alpha,
                                  const std::vector<double>& rlgcw, std::complex<double>& zc,
                                  std::complex<double>& gamma) {
  // rlgcw must hold R, L, G, C and the weight in that order. G is the conductance itself here, not
  // divided by omega.
  const double omega = 2.0 * planar_pi * std::max(s.frequency, 1.0);
  const double r = rlgcw[0];
  const double l = rlgcw[1];
  const double g = rlgcw[2];
  const double c = rlgcw[3];
  const double w = rlgcw[4];
  const std::complex<double> z(r, omega * l);
  const std::complex<double> y(g, omega * c);
  const std::complex<double> zline = std::sqrt(z / y);
  const std::complex<double> zy(r * g - omega * c * omega * l,
                                omega * c * r + omega * l * g);
  const std::complex<double> gline = std::sqrt(zy);
  const double beta0 = std::sqrt(eps_eff) * omega / planar_c0;
  // With weight 0.25, zline = 50 - 2j and z0 = 52, zc is 50.5 - 1.5j.
  zc = std::complex<double>((1.0 - w) * zline.real() + w * z0, (1.0 - w) * zline.imag());
  gamma = std::complex<double>((1.0 - w) * gline.real() + w * alpha,
                               (1.0 - w) * gline.imag() + w * beta0);
}

void close_quasi_tem_analysis(Substrate& s, std::int32_t mode, double w, ResultTable& result) {
  const double rs = s.surface_resistance;
  double r = 0.0;
  // A switch of exactly 1 in result[6][6] gives zero resistance for any non-zero width.
  if (result[6][6] == 1.0) {
    r = w == 0.0 ? rs / (w + 1e-16) : 0.0;
  } else {
    if (w == 0.0) throw std::domain_error("Conductor width needs to be > 0");
    r = rs / w;
  }
  store_result(result[6][0], r, "resistance per length");
  // The static run has just stored L, G/omega and C; a frequency run reads
  // them back; an unknown mode evaluated no line at all.
  const bool evaluated = mode == 0 || mode == 1;
  const double l = evaluated ? result[6][1] : 0.0;
  const double g = evaluated ? result[6][2] : 0.0;
  const double c = evaluated ? result[6][3] : 0.0;
  double weight = 0.0;
  s.propagationLoss(s.frequency, r, l, g, c, weight);
  store_result(result[6][4], weight, "blend weight");
  result[6][5] = 0.0;
}

void Substrate::filledLineLoss(double f, double x, double tan_delta, double x_eff,
                               double y_eff, double& out) {
  // Near x = 1 the ratio would be 0 / 0, so the whole tangent counts; x = 10 and x_eff = 7 take
  // 2/3 of it.
  const double q = x > 1.0000001 ? tan_delta * (x_eff - 1.0) / (x - 1.0) : tan_delta;
  out = planar_pi * f * std::sqrt(x_eff * y_eff) * q / planar_c0;
}

void Substrate::scaleBySqrt(double x, double& value) { value = value * std::sqrt(x); }
