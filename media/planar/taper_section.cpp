#include <cmath>
#include <complex>

#include "media/planar/planar_media.h"
#include "media/planar/planar_shared.h"

// One section of a line whose width or impedance varies along its length.

namespace {

// Mean of the two ends of section i of n, varied linearly (kind 1, 2) or
// exponentially (kind 3, 4) from start to end.
double section_mean(bool exponential, std::int32_t n, std::int32_t i, double start,
                    double end) {
  const double lo = static_cast<double>(i - 1) / n;
  const double hi = static_cast<double>(i) / n;
  if (exponential) {
    const double r = std::log(end / start);
    return 0.5 * (start * std::exp(lo * r) + start * std::exp(hi * r));
  }
  return 0.5 * ((start + (i - 1) * (end - start) / n) + (start + i * (end - start) / n));
}

}  // namespace

void shared_taper_section(Substrate& s, double f, std::int32_t kind, std::int32_t n,
                          std::int32_t i, double w_start, double w_end, double h, double hu,
                          double t, double er, double tand, double saturation_magnetization,
                          double magnetization, double magnetic_loss_tangent, double rs,
                          double z_start, double z_end, double& width, double& z0,
                          std::complex<double>& gamma) {
  if (kind == 1 || kind == 3) width = section_mean(kind == 3, n, i, w_start, w_end);

  const bool microstrip = s.type() == 1;
  // The ground-plane spacing: the given height for a stripline, the medium's
  // own for an offset stripline; the other media have none.
  const double b = s.type() == 2 ? h : s.type() == 3 ? s.h() : 0.0;
  double e_static = 0.0;
  double e_f = 0.0;
  double mu_eff = 0.0;
  double alpha = 0.0;
  if (kind == 2 || kind == 4) {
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
  const double x = microstrip ? e_f * mu_eff : er;
  gamma = std::complex<double>(alpha, 2.0 * planar_pi * f * std::sqrt(x) / planar_c0);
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
