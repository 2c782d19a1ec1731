/*
 * Reduces section i of n of a tapered line to one uniform piece, giving its width, impedance and
 * complex propagation constant. The arguments are checked first; then kind sets the direction.
 * Kinds 1 and 3 average the end widths and analyse the result, kinds 2 and 4 average the end
 * impedances and solve for the width, and any other kind analyses the width the caller passed in.
 * The medium's type selects the microstrip, stripline or offset strip calculation, and the
 * attenuation and phase constant are joined into gamma last.
 */
#include <cmath>
#include <complex>
#include <stdexcept>

#include "media/planar/planar_media.h"
#include "media/planar/planar_shared.h"
#include "media/value_checks.h"

// One section of a line whose width or impedance varies along its length.

namespace {

// Mean of the two ends of section i of n, varied linearly (kind 1, 2) or
// exponentially (kind 3, 4) from start to end.
double section_mean(bool exponential, std::int32_t n, std::int32_t i, double start,
                    double end) {
  // The cast keeps the division out of integer arithmetic, where (i - 1) / n would be 0 for each
  // valid i.
  const double lo = static_cast<double>(i - 1) / n;
  const double hi = static_cast<double>(i) / n;
  // This averages the values at the two ends of the section, not the value at its middle: from 1
  // to 16 with n = 4, section 1 runs from 1 to 2 and gives 1.5, while the curve's midpoint is
  // about 1.41.
  if (exponential) {
    const double r = std::log(end / start);
    return 0.5 * (start * std::exp(lo * r) + start * std::exp(hi * r));
  }
  // From 1 to 3 with n = 4, section 1 runs from 1 to 1.5 and gives 1.25.
  return 0.5 * ((start + (i - 1) * (end - start) / n) + (start + i * (end - start) / n));
}

void check_ends(bool exponential, double start, double end, const char* start_name,
                const char* end_name) {
  // The exponential form takes the logarithm of end / start, so both ends must be positive; the
  // linear form only needs finite numbers.
  if (exponential) {
    media_checks::require_positive(start, start_name);
    media_checks::require_positive(end, end_name);
  } else {
    media_checks::require_finite(start, start_name);
    media_checks::require_finite(end, end_name);
  }
}

void check_taper_arguments(Substrate& s, double f, std::int32_t kind, std::int32_t n,
                           std::int32_t i, double w_start, double w_end, double h, double hu,
                           double t, double er, double tand, double ms, double m, double tanm,
                           double rs, double b, double z_start, double z_end) {
  // This precedes the index test and the divisions by n in section_mean.
  if (n < 1) throw std::domain_error("number of sections n must be at least 1");
  // Section i spans (i - 1)/n to i/n of the length.
  if (i < 1 || i > n)
    throw std::domain_error("section index i must lie between 1 and the number of sections n");
  // Only the pair of ends that kind tapers is checked; the other pair is never read.
  if (kind == 1 || kind == 3) check_ends(kind == 3, w_start, w_end, "start width", "end width");
  if (kind == 2 || kind == 4)
    check_ends(kind == 4, z_start, z_end, "start impedance", "end impedance");
  const std::int32_t medium = s.type();
  if (medium == 1) {
    check_microstrip_arguments(f, h, hu, t, er, tand, ms, m, tanm, rs);
  } else if (medium == 2 || medium == 3) {
    check_stripline_arguments(f, b, t, er, tand, rs);
    if (medium == 3) media_checks::require_non_negative(s.bl(), "strip location bl");
  } else {
    // The coplanar media evaluate only the phase constant of the filling.
    check_frequency(f);
    require_dielectric_constant(er);
  }
}

}  // namespace

void shared_taper_section(Substrate& s, double f, std::int32_t kind, std::int32_t n,
                          std::int32_t i, double w_start, double w_end, double h, double hu,
                          double t, double er, double tand, double saturation_magnetization,
                          double magnetization, double magnetic_loss_tangent, double rs,
                          double z_start, double z_end, double& width, double& z0,
                          std::complex<double>& gamma) {
  const bool microstrip = s.type() == 1;
  // The ground-plane spacing: the given height for a stripline, the medium's
  // own for an offset stripline, whose strip it also locates; the other
  // media have none.
  const double b = s.type() == 2 ? h : s.type() == 3 ? s.h() : 0.0;
  check_taper_arguments(s, f, kind, n, i, w_start, w_end, h, hu, t, er, tand,
                        saturation_magnetization, magnetization, magnetic_loss_tangent, rs, b,
                        z_start, z_end);
  // Linear ends need only be finite, so the mean can be zero or negative: -3 to 1 with n = 1 gives
  // -1. The positive check that follows stops this for types 1 to 3.
  if (kind == 1 || kind == 3) width = section_mean(kind == 3, n, i, w_start, w_end);
  // The analysis kinds evaluate the section's width.
  if (kind != 2 && kind != 4 && (s.type() == 1 || s.type() == 2 || s.type() == 3))
    media_checks::require_positive(width, "section width");
  double e_static = 0.0;
  double e_f = 0.0;
  double mu_eff = 0.0;
  double alpha = 0.0;
  if (s.type() == 3) {
    // The medium's own offset strip at the section's width.
    if (kind == 2 || kind == 4) {
      // z0 keeps this target value; the static line below then runs at the solved width to supply
      // the conductor loss factor, and its own impedance z is dropped.
      z0 = section_mean(kind == 4, n, i, z_start, z_end);
      media_checks::require_positive(z0, "impedance Z0");
      offset_synthesis(s, z0, t, er, width);
    }
    double z = 0.0, factor = 0.0, l = 0.0, g = 0.0, c = 0.0;
    offset_static_line(s, width, t, er, tand, z, factor, l, g, c);
    if (kind != 2 && kind != 4) z0 = z;
    alpha = planar_pi * f * std::sqrt(er) * tand / planar_c0 + (rs > 0.0 ? rs * factor : 0.0);
  } else if (kind == 2 || kind == 4) {
    z0 = section_mean(kind == 4, n, i, z_start, z_end);
    if (microstrip) {
      s.microstrip_synthesis(f, width, h, hu, t, er, tand, saturation_magnetization,
                             magnetization, magnetic_loss_tangent, rs, e_static, e_f, z0,
                             mu_eff, alpha);
    } else {
      s.stripline_synthesis(f, width, b, t, er, tand, rs, z0, alpha);
    }
  } else {
    if (microstrip) {
      s.microstrip_analysis(f, width, h, hu, t, er, tand, saturation_magnetization,
                            magnetization, magnetic_loss_tangent, rs, e_static, e_f, z0,
                            mu_eff, alpha);
    } else {
      s.stripline_analysis(f, width, b, t, er, tand, rs, z0, alpha);
    }
  }
  // Microstrip takes its phase constant from the effective values filled in by the calls above;
  // the other media use er directly, so er = 4 doubles beta compared with er = 1.
  const double x = microstrip ? e_f * mu_eff : er;
  const double beta = 2.0 * planar_pi * f * std::sqrt(x) / planar_c0;
  // width and z0 are references and may already have changed when one of these checks throws;
  // gamma is assigned only after all four pass.
  media_checks::require_finite_result(width, "section width");
  media_checks::require_finite_result(z0, "section impedance");
  media_checks::require_finite_result(alpha, "section attenuation");
  media_checks::require_finite_result(beta, "section phase constant");
  gamma = std::complex<double>(alpha, beta);
}

void MSSubstrate::taper_section(double f, std::int32_t kind, std::int32_t n, std::int32_t i,
                                double w_start, double w_end, double h, double hu, double t,
                                double er, double tand, double saturation_magnetization,
                                double magnetization, double magnetic_loss_tangent, double rs,
                                double z_start, double z_end, double& width, double& z0,
                                std::complex<double>& gamma) {
  shared_taper_section(*this, f, kind, n, i, w_start, w_end, h, hu, t, er, tand,
                       saturation_magnetization, magnetization, magnetic_loss_tangent, rs,
                       z_start, z_end, width, z0, gamma);
}
