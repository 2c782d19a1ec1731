#include "media/rect_waveguide.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <locale>
#include <sstream>
#include <stdexcept>

#include "media/conductor_plan.h"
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

// sinh x from e = exp(x): (e - 1/e) / 2 cancels as x goes to 0 (a section
// just below cut-off), so small x takes the series.
double sinh_of(double x, double e, double inv_e) {
  if (std::abs(x) >= 0.5) return (e - inv_e) * 0.5;
  const double y = x * x;
  const double tail =
      1.0 / 6.0 +
      y * (1.0 / 120.0 +
           y * (1.0 / 5040.0 +
                y * (1.0 / 362880.0 +
                     y * (1.0 / 39916800.0 +
                          y * (1.0 / 6227020800.0 + y * (1.0 / 1307674368000.0))))));
  return x + x * (y * tail);
}

// A, B, C, D of a uniform line of characteristic impedance zc and
// propagation gamma_l.
void line_entries(const std::complex<double>& zc, const std::complex<double>& gamma_l,
                  std::complex<double> m[4]) {
  if (zc == std::complex<double>(0.0, 0.0)) throw std::domain_error(divide_by_zero);
  const double x = std::min(largest_attenuation, gamma_l.real());
  const double e = std::exp(x);
  if (e == 0.0) throw std::domain_error(divide_by_zero);
  const double inv_e = 1.0 / e;
  const double ch = (inv_e + e) * 0.5;
  const double sh = sinh_of(x, e, inv_e);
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

// The TE10 line at fe, at least the lowest frequency: the ratio p = f / fc,
// the power-voltage characteristic impedance, and above cut-off the
// attenuation over the length with the walls' surface resistance rs; the
// phase over the length, beta L above cut-off and |gamma| L below.
inline rect_waveguide::te10_line rect_waveguide::line_at(const te10_terms& t, double fe,
                                                  double rs) const {
  te10_line line;
  line.p = fe * t.ratio;
  const double p = line.p;
  const double q = std::max(smallest_q, std::sqrt(std::abs(1.0 - p * p)));
  const double inv_q = 1.0 / q;
  line.z = fe * t.impedance * inv_q;
  // Dielectric loss over the length, k^2 tand L / (2 beta) once divided by
  // q below: (k tand L / 2) times k / beta = p / q. A loss tangent not above
  // 0 stands for the loss over the length itself, a negative one unclamped.
  const double alpha_d_l = t.tand > 0.0 ? fe * t.dielectric * p : t.tand;
  const double alpha_c_l = (t.walls / p + p) * rs * t.conductor;
  line.attenuation = (alpha_c_l + alpha_d_l) * inv_q;
  line.phase = q * t.phase;
  return line;
}

// The termination's admittance m[0] or the section's chain matrix m[0..3]
// at fe, at least the lowest frequency, on a usable filling.
void rect_waveguide::te10_point(const te10_terms& t, double fe, double rs,
                                std::complex<double> m[4]) const {
  const te10_line line = line_at(t, fe, rs);
  if (mode == 1) {
    const double y = 1.0 / line.z;
    m[0] = line.p > 1.0 ? std::complex<double>(y, 0.0) : std::complex<double>(0.0, -y);
    return;
  }
  // The chain matrix is exact; an admittance formed from it loses the small
  // reflection of a section near a whole number of half guide wavelengths
  // and does not exist at zero length, so the section is kept as its chain
  // matrix until it is converted to S.
  if (line.p > 1.0) {
    line_entries(std::complex<double>(line.z, 0.0),
                 std::complex<double>(line.attenuation, line.phase), m);
  } else {
    line_entries(std::complex<double>(0.0, line.z), std::complex<double>(line.phase, 0.0), m);
  }
}

std::size_t rect_waveguide::scattering_size(std::size_t count) const {
  const std::size_t entries = mode == 0 ? 4 : 1;
  return 1 + count * (1 + 2 * entries);
}

void rect_waveguide::serialize_scattering(const double* frequencies_hz, std::size_t count,
                                          double z0, bool real_at_dc, std::vector<double>& out) {
  const std::size_t at = out.size();
  out.resize(at + scattering_size(count));
  serialize_scattering(frequencies_hz, count, z0, real_at_dc, out.data() + at);
}

void rect_waveguide::serialize_scattering(const double* frequencies_hz, std::size_t count,
                                          double z0, bool real_at_dc, double* out) {
  out[0] = static_cast<double>(count);
  if (count == 0) return;

  // What does not change with the frequency is checked and read once.
  if (substrate->type() != 8) throw std::domain_error("model is implemented in rwg substrate only");
  check_geometry();
  const te10_terms t = terms();
  point_failure failure;
  if (mode == 0) {
    // Every point of a section reaches its medium.
    require_usable_medium(t.ur, t.er, t.tand, true);
    const conductor::plan walls(substrate->layer_resistivity, substrate->layer_thickness,
                                static_cast<std::int32_t>(substrate->layer_count),
                                substrate->rgh);
    failure = walls.lossless()
                  ? section_points<false>(t, walls, frequencies_hz, count, z0, real_at_dc, out + 1)
                  : section_points<true>(t, walls, frequencies_hz, count, z0, real_at_dc, out + 1);
  } else {
    failure = termination_points(t, frequencies_hz, count, z0, real_at_dc, out + 1);
  }
  // The medium's conductor state as add_frequency at each point leaves it.
  substrate->update_conductor_loss(frequencies_hz[count - 1]);

  if (failure.found) {
    const std::int32_t ports = mode == 0 ? 2 : 1;
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << "S-parameter S" << failure.entry % ports + 1 << failure.entry / ports + 1 << " at "
         << frequencies_hz[failure.point] << " Hz is not a finite value";
    throw std::domain_error(text.str());
  }
}

// Notes the first entry of s[0..n) that is not finite, unless an earlier
// point was noted.
void rect_waveguide::note_failure(const std::complex<double>* s, std::size_t n, std::size_t point,
                                  point_failure& failure) {
  if (failure.found) return;
  for (std::size_t e = 0; e < n; ++e) {
    if (!(std::isfinite(s[e].real()) && std::isfinite(s[e].imag()))) {
      failure = {true, point, e};
      return;
    }
  }
}

// Section points written as f, S11, S21, S12, S22 from the line's closed
// forms, the chain form deciding where they do not apply. Answers the first
// point with an entry that is not finite; the closed forms give none.
template <bool lossy_walls>
rect_waveguide::point_failure rect_waveguide::section_points(
    const te10_terms& t, const conductor::plan& walls, const double* f, std::size_t count,
    double z0, bool real_at_dc, double* out) const {
  point_failure failure;
  for (std::size_t j = 0; j < count; ++j, out += 9) {
    const double fj = f[j];
    const double rs = lossy_walls ? walls.surface_resistance(fj) : 0.0;
    const double fe = std::max(fj, lowest_frequency);
    double s11_re, s11_im, s21_re, s21_im;
    if (!line_s(t, fe, rs, z0, s11_re, s11_im, s21_re, s21_im)) {
      std::complex<double> m[4];
      te10_point(t, fe, rs, m);
      small_point_to_s(m, 2, true, z0);
      note_failure(m, 4, j, failure);
      out[0] = fj;
      const bool drop_imaginary = real_at_dc && fj == 0.0;
      for (std::size_t e = 0; e < 4; ++e) {
        out[1 + 2 * e] = m[e].real();
        out[2 + 2 * e] = drop_imaginary ? 0.0 : m[e].imag();
      }
      continue;
    }
    const bool drop_imaginary = real_at_dc && fj == 0.0;
    out[0] = fj;
    out[1] = s11_re;
    out[2] = drop_imaginary ? 0.0 : s11_im;
    out[3] = s21_re;
    out[4] = drop_imaginary ? 0.0 : s21_im;
    out[5] = s21_re;
    out[6] = drop_imaginary ? 0.0 : s21_im;
    out[7] = s11_re;
    out[8] = drop_imaginary ? 0.0 : s11_im;
  }
  return failure;
}

// S11 = S22 and S21 = S12 of the section at fe referred to z0 on both ports,
// from the uniform line of impedance Zc and propagation gamma L in real
// arithmetic: with w = Zc / z0, den = 2 cosh gL + (w + 1/w) sinh gL,
// S21 = 2 / den and S11 = (w - 1/w) sinh gL / den (below cut-off Zc = jZ
// and gamma L is real). Nothing cancels, also for the small reflection of
// a section near a whole number of half guide wavelengths. Answers false
// where the chain form must decide: an impedance or exponential of 0, or
// a denominator whose squared size leaves the range the chain form divides
// by directly.
inline bool rect_waveguide::line_s(const te10_terms& t, double fe, double rs, double z0,
                                   double& s11_re, double& s11_im, double& s21_re,
                                   double& s21_im) const {
  const te10_line line = line_at(t, fe, rs);
  if (!(line.z > 0.0)) return false;
  // 1 / z0 lies off the chain of dependent divisions.
  const double w = line.z * (1.0 / z0);
  const double inv_w = 1.0 / w;
  const double sum = w + inv_w;
  const double difference = w - inv_w;
  double den_re, den_im, num_re, num_im;
  if (line.p > 1.0) {
    const double x = std::min(largest_attenuation, line.attenuation);
    const double e = std::exp(x);
    const double inv_e = 1.0 / e;
    const double ch = (inv_e + e) * 0.5;
    const double sh = sinh_of(x, e, inv_e);
    const double c = std::cos(line.phase);
    const double s = std::sin(line.phase);
    // cosh gL = (c ch, s sh), sinh gL = (c sh, s ch).
    den_re = 2.0 * (c * ch) + sum * (c * sh);
    den_im = 2.0 * (s * sh) + sum * (s * ch);
    num_re = difference * (c * sh);
    num_im = difference * (s * ch);
  } else {
    const double x = std::min(largest_attenuation, line.phase);
    const double e = std::exp(x);
    const double inv_e = 1.0 / e;
    const double ch = (inv_e + e) * 0.5;
    const double sh = sinh_of(x, e, inv_e);
    // jw + 1/(jw) = j (w - 1/w) and jw - 1/(jw) = j (w + 1/w).
    den_re = 2.0 * ch;
    den_im = difference * sh;
    num_re = 0.0;
    num_im = sum * sh;
  }
  const double size = (den_re * den_re + den_im * den_im) * (z0 * z0);
  if (!(size > 1e-40 && size < 1e280)) return false;
  const double scale = 1.0 / (den_re * den_re + den_im * den_im);
  const double h_re = den_re * scale;  // 1 / den
  const double h_im = -(den_im * scale);
  s21_re = 2.0 * h_re;
  s21_im = 2.0 * h_im;
  s11_re = num_re * h_re - num_im * h_im;
  s11_im = num_re * h_im + num_im * h_re;
  return true;
}

// Termination points written as f, S11 through the one-port conversion.
rect_waveguide::point_failure rect_waveguide::termination_points(const te10_terms& t,
                                                                const double* f,
                                                                std::size_t count, double z0,
                                                                bool real_at_dc,
                                                                double* out) const {
  point_failure failure;
  // A termination at the floor never reaches its medium.
  bool medium_checked = false;
  for (std::size_t j = 0; j < count; ++j, out += 3) {
    const double fe = std::max(f[j], lowest_frequency);
    std::complex<double> m[4];
    if (fe == lowest_frequency) {
      m[0] = std::complex<double>(0.0, -1e9);
    } else {
      if (!medium_checked) require_usable_medium(t.ur, t.er, t.tand, false);
      medium_checked = true;
      te10_point(t, fe, 0.0, m);
    }
    small_point_to_s(m, 1, false, z0);
    note_failure(m, 1, j, failure);
    out[0] = f[j];
    out[1] = m[0].real();
    out[2] = real_at_dc && f[j] == 0.0 ? 0.0 : m[0].imag();
  }
  return failure;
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
