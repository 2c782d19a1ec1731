#include "media/rect_waveguide.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "media/substrate.h"
#include "media/value_checks.h"

namespace vesko {

namespace {

const double lowest_frequency = 10.0;
const double c0 = 299792458.0;
const double four_mu0 = 5.026548245743669e-6;  // 4 * 4 pi 1e-7
// Free-space wave impedance mu0 * c with the same mu0 as four_mu0, so that
// the loss and the impedance agree.
const double eta0 = four_mu0 / 4.0 * c0;
const double smallest_q = 1e-10;
const double largest_attenuation = 43.749117;
const double pi = 3.141592653589793;

const char* const divide_by_zero = "Encountered divide by zero in calculation of ABCD matrix";

double geometry_value(const std::vector<double>& g, std::size_t i) {
  return i < g.size() ? g[i] : std::numeric_limits<double>::quiet_NaN();
}

// The filling values no frequency can use. A permittivity or permeability
// below 1 is refused by the computation at each frequency.
void require_usable_filling(double ur, double er, double tand) {
  media_checks::require_finite(ur, "Relative permeability UR");
  media_checks::require_finite(er, "Dielectric constant ER");
  media_checks::require_non_negative(tand, "Loss tangent TAND");
}

// Named as on the rwg card.
void require_usable_conductor(const Substrate& medium) {
  media_checks::require_non_negative(medium.met1, "Conductor resistivity MET1");
  media_checks::require_non_negative(medium.t1, "Conductor thickness T1");
  media_checks::require_non_negative(medium.met2, "Conductor resistivity MET2");
  media_checks::require_non_negative(medium.t2, "Conductor thickness T2");
  media_checks::require_non_negative(medium.met3, "Conductor resistivity MET3");
  media_checks::require_non_negative(medium.t3, "Conductor thickness T3");
  media_checks::require_non_negative(medium.rgh, "Surface roughness RGH");
}

}  // namespace

rect_waveguide::rect_waveguide(const std::vector<double>& geometry_values, Substrate* medium,
                               std::int32_t ports, const std::int32_t& element_mode)
    : distElement(medium), geometry(geometry_values), mode(element_mode) {
  matrix_type = 2;
  port_count = ports;
}

rect_waveguide::~rect_waveguide() {}

void rect_waveguide::check_geometry() const {
  const double a = geometry_value(geometry, 0);
  if (!(std::isfinite(a) && a > 0.0))
    throw std::domain_error("Waveguide width A must be a finite value greater than 0");
  const double b = geometry_value(geometry, 1);
  if (!(std::isfinite(b) && b > 0.0))
    throw std::domain_error("Waveguide height B must be a finite value greater than 0");
  if (mode == 0) {
    const double length = geometry_value(geometry, 2);
    if (!(std::isfinite(length) && length >= 0.0))
      throw std::domain_error("Waveguide length P must be a finite value greater or equal to 0");
  }
}

void rect_waveguide::prepare() {
  if (substrate->type() != 8) throw std::domain_error("model is implemented in rwg substrate only");
  check_geometry();
  require_usable_filling(substrate->ur(), substrate->er(), substrate->tand());
  require_usable_conductor(*substrate);
  substrate->prepare_conductor();
}

void rect_waveguide::add_frequency(double f) {
  if (substrate->type() != 8) throw std::domain_error("model is implemented in rwg substrate only");
  substrate->update_conductor_loss(f);
  std::vector<std::complex<double>> out;
  const bool chain = compute_y(f, out);
  if (chain) {
    add_chain_point(f, out);
  } else {
    add_frequency_point(f, out);
  }
}

bool rect_waveguide::compute_y(double f, std::vector<std::complex<double>>& out) {
  check_geometry();
  const double fe = std::max(f, lowest_frequency);
  const double a = geometry[0];
  const double b = geometry[1];
  const double length = mode == 0 ? geometry[2] : 0.0;

  if (fe == lowest_frequency && mode == 1) {
    out.push_back(std::complex<double>(0.0, -1e9));
    return false;
  }

  if (substrate->type() != 8) throw std::domain_error("Inappropriate substrate medium encountered");
  const double er = substrate->er();
  const double tand = substrate->tand();
  const double ur = substrate->ur();
  require_usable_filling(ur, er, tand);
  if (ur < 1.0) throw std::domain_error("Relative permeability must be greater or equal to 1");
  if (er < 1.0) throw std::domain_error("Dielectric constant must be greater or equal to 1");

  // p = f / fc of the TE10 mode.
  const double p = (a + a) * fe * std::sqrt(er) * std::sqrt(ur) / c0;
  const double q = std::max(smallest_q, std::sqrt(std::abs(1.0 - p * p)));
  // Power-voltage characteristic impedance.
  const double z = ur * four_mu0 * fe * b / q;

  if (mode == 1) {
    const double y = 1.0 / z;
    out.push_back(p > 1.0 ? std::complex<double>(y, 0.0) : std::complex<double>(0.0, -y));
    return false;
  }

  // Dielectric loss over the length, k^2 tand L / (2 beta) once divided by
  // q below: (k tand L / 2) times k / beta = p / q.
  const double alpha_d_l =
      tand > 0.0 ? fe * pi * std::sqrt(er) * std::sqrt(ur) * tand * length / c0 * p : tand;
  const double rs = substrate->surface_resistance;
  const double alpha_c_l =
      (2.0 * b / (p * a) + p) * (std::sqrt(er) / std::sqrt(ur) * rs) * (length / b) / eta0;
  const double k = length * pi * q / a;

  std::complex<double> zc;
  std::complex<double> gamma_l;
  if (p > 1.0) {
    zc = std::complex<double>(z, 0.0);
    gamma_l = std::complex<double>((alpha_c_l + alpha_d_l) / q, k);
  } else {
    zc = std::complex<double>(0.0, z);
    gamma_l = std::complex<double>(k, 0.0);
  }

  // The chain matrix is exact; an admittance formed from it loses the small
  // reflection of a section near a whole number of half guide wavelengths
  // and does not exist at zero length, so the section is kept as its chain
  // matrix until it is converted to S.
  ComplexMatrix m = make_complex_matrix(2);
  line_abcd(zc, gamma_l, m);
  out.push_back(m[0][0]);
  out.push_back(m[0][1]);
  out.push_back(m[1][0]);
  out.push_back(m[1][1]);
  return true;
}

void rect_waveguide::line_abcd(const std::complex<double>& zc,
                               const std::complex<double>& gamma_l, ComplexMatrix& m) {
  if (zc == std::complex<double>(0.0, 0.0)) throw std::domain_error(divide_by_zero);
  const double e = std::exp(std::min(largest_attenuation, gamma_l.real()));
  if (e == 0.0) throw std::domain_error(divide_by_zero);
  const double ch = (1.0 / e + e) * 0.5;
  const double sh = (e - 1.0 / e) * 0.5;
  const double c = std::cos(gamma_l.imag());
  const double s = std::sin(gamma_l.imag());
  const std::complex<double> cosh_gl(c * ch, s * sh);
  const std::complex<double> sinh_gl(c * sh, s * ch);
  m[0][0] = cosh_gl;
  m[0][1] = zc * sinh_gl;
  m[1][0] = sinh_gl / zc;
  m[1][1] = cosh_gl;
}

}  // namespace vesko
