#include "media/rect_waveguide.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <locale>
#include <sstream>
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

// The conductor values the section's wall loss reads, named as on the rwg
// card; the termination reads none.
void require_usable_conductor(const Substrate& medium) {
  static const media_checks::conductor_value_names names = {
      {"Conductor resistivity MET1", "Conductor resistivity MET2", "Conductor resistivity MET3"},
      {"Conductor thickness T1", "Conductor thickness T2", "Conductor thickness T3"},
      "Surface roughness RGH"};
  const double resistivity[3] = {medium.met1, medium.met2, medium.met3};
  const double thickness[3] = {medium.t1, medium.t2, medium.t3};
  media_checks::require_finite_gathered_conductor(resistivity, thickness, medium.rgh, names);
}

// Refused at every frequency that reaches the medium; only the section
// reads the loss tangent.
void require_usable_medium(double ur, double er, double tand, bool reads_tand) {
  media_checks::require_finite(ur, "Relative permeability UR");
  media_checks::require_finite(er, "Dielectric constant ER");
  if (reads_tand) media_checks::require_finite(tand, "Loss tangent TAND");
  if (ur < 1.0) throw std::domain_error("Relative permeability must be greater or equal to 1");
  if (er < 1.0) throw std::domain_error("Dielectric constant must be greater or equal to 1");
}

// x / zc for a zc that is real or imaginary, through one real reciprocal.
std::complex<double> over_impedance(const std::complex<double>& x, const std::complex<double>& zc) {
  if (zc.imag() == 0.0) {
    const double inv = 1.0 / zc.real();
    return std::complex<double>(x.real() * inv, x.imag() * inv);
  }
  if (zc.real() == 0.0) {
    const double inv = 1.0 / zc.imag();
    return std::complex<double>(x.imag() * inv, -(x.real() * inv));
  }
  return x / zc;
}

// A, B, C, D of a uniform line of characteristic impedance zc and
// propagation gamma_l.
void line_entries(const std::complex<double>& zc, const std::complex<double>& gamma_l,
                  std::complex<double> m[4]) {
  if (zc == std::complex<double>(0.0, 0.0)) throw std::domain_error(divide_by_zero);
  const double e = std::exp(std::min(largest_attenuation, gamma_l.real()));
  if (e == 0.0) throw std::domain_error(divide_by_zero);
  const double ch = (1.0 / e + e) * 0.5;
  const double sh = (e - 1.0 / e) * 0.5;
  const double c = std::cos(gamma_l.imag());
  const double s = std::sin(gamma_l.imag());
  const std::complex<double> cosh_gl(c * ch, s * sh);
  const std::complex<double> sinh_gl(c * sh, s * ch);
  m[0] = cosh_gl;
  m[1] = zc * sinh_gl;
  m[2] = over_impedance(sinh_gl, zc);
  m[3] = cosh_gl;
}

}  // namespace

// What the TE10 computation at one frequency takes from the geometry and
// the filling, read once per use.
struct rect_waveguide::te10_terms {
  double er;
  double ur;
  double tand;
  double ratio;       // f / fc per Hz: 2 a sqrt(er) sqrt(ur) / c0
  double impedance;   // Z q per Hz: 4 mu0 ur b
  double walls;       // 2 b / a
  double conductor;   // sqrt(er) / sqrt(ur) L / (b eta0), per ohm of Rs
  double dielectric;  // pi sqrt(er) sqrt(ur) tand L / c0, per Hz
  double phase;       // beta L / q: pi L / a
};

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

// The geometry has been checked; the filling is read, not yet checked.
rect_waveguide::te10_terms rect_waveguide::terms() const {
  const double a = geometry[0];
  const double b = geometry[1];
  const double length = mode == 0 ? geometry[2] : 0.0;
  te10_terms t;
  t.er = substrate->er();
  t.tand = substrate->tand();
  t.ur = substrate->ur();
  const double root_er = std::sqrt(t.er);
  const double root_ur = std::sqrt(t.ur);
  t.ratio = (a + a) * root_er * root_ur / c0;
  t.impedance = t.ur * four_mu0 * b;
  t.walls = 2.0 * b / a;
  t.conductor = root_er / root_ur * (length / b) / eta0;
  t.dielectric = pi * root_er * root_ur * t.tand * length / c0;
  t.phase = length * pi / a;
  return t;
}

void rect_waveguide::prepare() {
  if (substrate->type() != 8) throw std::domain_error("model is implemented in rwg substrate only");
  check_geometry();
  if (mode == 0) require_usable_conductor(*substrate);
  substrate->prepare_conductor();
}

void rect_waveguide::add_frequency(double f) {
  if (substrate->type() != 8) throw std::domain_error("model is implemented in rwg substrate only");
  substrate->update_conductor_loss(f);
  std::complex<double> m[4];
  const bool chain = checked_point(f, m);
  add_point(f, m, chain ? 4 : 1, chain);
}

bool rect_waveguide::compute_y(double f, std::vector<std::complex<double>>& out) {
  std::complex<double> m[4];
  const bool chain = checked_point(f, m);
  out.insert(out.end(), m, m + (chain ? 4 : 1));
  return chain;
}

// The termination's admittance (answers false) or the section's chain
// matrix (answers true) at f, with every check of the element made first.
bool rect_waveguide::checked_point(double f, std::complex<double> m[4]) {
  check_geometry();
  const double fe = std::max(f, lowest_frequency);
  if (fe == lowest_frequency && mode == 1) {
    m[0] = std::complex<double>(0.0, -1e9);
    return false;
  }
  if (substrate->type() != 8) throw std::domain_error("Inappropriate substrate medium encountered");
  const te10_terms t = terms();
  require_usable_medium(t.ur, t.er, t.tand, mode == 0);
  te10_point(t, fe, substrate->surface_resistance, m);
  return mode == 0;
}

// The termination's admittance m[0] or the section's chain matrix m[0..3]
// at fe, at least the lowest frequency, on a usable filling.
void rect_waveguide::te10_point(const te10_terms& t, double fe, double rs,
                                std::complex<double> m[4]) const {
  // p = f / fc of the TE10 mode.
  const double p = fe * t.ratio;
  const double q = std::max(smallest_q, std::sqrt(std::abs(1.0 - p * p)));
  const double inv_q = 1.0 / q;
  // Power-voltage characteristic impedance.
  const double z = fe * t.impedance * inv_q;

  if (mode == 1) {
    const double y = 1.0 / z;
    m[0] = p > 1.0 ? std::complex<double>(y, 0.0) : std::complex<double>(0.0, -y);
    return;
  }

  // Dielectric loss over the length, k^2 tand L / (2 beta) once divided by
  // q below: (k tand L / 2) times k / beta = p / q. A negative loss tangent
  // is a gain of the same form.
  const double alpha_d_l = fe * t.dielectric * p;
  const double alpha_c_l = (t.walls / p + p) * rs * t.conductor;
  const double k = q * t.phase;

  // The chain matrix is exact; an admittance formed from it loses the small
  // reflection of a section near a whole number of half guide wavelengths
  // and does not exist at zero length, so the section is kept as its chain
  // matrix until it is converted to S.
  if (p > 1.0) {
    line_entries(std::complex<double>(z, 0.0),
                 std::complex<double>((alpha_c_l + alpha_d_l) * inv_q, k), m);
  } else {
    line_entries(std::complex<double>(0.0, z), std::complex<double>(k, 0.0), m);
  }
}

void rect_waveguide::serialize_scattering(const double* frequencies_hz, std::size_t count,
                                          double z0, bool real_at_dc, std::vector<double>& out) {
  const std::int32_t ports = mode == 0 ? 2 : 1;
  const std::size_t entries = mode == 0 ? 4 : 1;
  std::size_t at = out.size();
  out.resize(at + 1 + count * (1 + 2 * entries));
  double* v = out.data();
  v[at++] = static_cast<double>(count);
  if (count == 0) return;

  // What does not change with the frequency is checked and read once.
  if (substrate->type() != 8) throw std::domain_error("model is implemented in rwg substrate only");
  check_geometry();
  const te10_terms t = terms();
  // A termination at the floor never reaches its medium.
  bool medium_checked = false;
  std::size_t bad_point = count;
  std::size_t bad_entry = 0;

  // Block by block: the conductor at each frequency, the chain matrices or
  // admittances, their S-parameters, then the values written out. Short
  // loops of independent points keep the processor busy.
  const std::size_t block = 32;
  double rs[block];
  std::complex<double> m[block][4];
  for (std::size_t first = 0; first < count; first += block) {
    const double* f = frequencies_hz + first;
    const std::size_t n = std::min(block, count - first);
    for (std::size_t j = 0; j < n; ++j) {
      substrate->update_conductor_loss(f[j]);
      rs[j] = substrate->surface_resistance;
    }
    for (std::size_t j = 0; j < n; ++j) {
      const double fe = std::max(f[j], lowest_frequency);
      if (fe == lowest_frequency && mode == 1) {
        m[j][0] = std::complex<double>(0.0, -1e9);
        continue;
      }
      if (!medium_checked) require_usable_medium(t.ur, t.er, t.tand, mode == 0);
      medium_checked = true;
      te10_point(t, fe, rs[j], m[j]);
    }
    small_points_to_s(m, n, ports, mode == 0, z0);
    for (std::size_t j = 0; j < n; ++j) {
      v[at++] = f[j];
      const bool drop_imaginary = real_at_dc && f[j] == 0.0;
      // 0 times a value is 0 only for a finite value.
      double probe = 0.0;
      for (std::size_t e = 0; e < entries; ++e) {
        const double re = m[j][e].real();
        const double im = m[j][e].imag();
        probe += re * 0.0 + im * 0.0;
        v[at++] = re;
        v[at++] = drop_imaginary ? 0.0 : im;
      }
      if (probe != 0.0 && bad_point == count) {
        bad_point = first + j;
        while (std::isfinite(m[j][bad_entry].real()) && std::isfinite(m[j][bad_entry].imag()))
          ++bad_entry;
      }
    }
  }
  if (bad_point < count) {
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << "S-parameter S" << bad_entry % ports + 1 << bad_entry / ports + 1 << " at "
         << frequencies_hz[bad_point] << " Hz is not a finite value";
    throw std::domain_error(text.str());
  }
}

void rect_waveguide::line_abcd(const std::complex<double>& zc,
                               const std::complex<double>& gamma_l, ComplexMatrix& m) {
  std::complex<double> t[4];
  line_entries(zc, gamma_l, t);
  m[0][0] = t[0];
  m[0][1] = t[1];
  m[1][0] = t[2];
  m[1][1] = t[3];
}

}  // namespace vesko
