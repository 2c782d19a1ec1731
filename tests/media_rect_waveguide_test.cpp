/*
 * Compares the rectangular waveguide element with closed forms for the TE10 mode written out
 * separately here. A test describes the filling and metal in a substrate, builds either a two-port
 * section (mode 0, with a length) or a one-port termination (mode 1, without one), calls prepare,
 * adds frequencies, converts the stored points to S-parameters and compares them with a line
 * model. The element keeps a pointer to the substrate, which holds state for the last frequency
 * evaluated and may be shared between elements. The last tests hold the one-pass sweep to the same
 * values as the stored points, and check its allocations and its errors.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "media/rect_waveguide.h"
#include "media/substrate.h"
#include "support/allocation_counter.h"

namespace {

using cplx = std::complex<double>;
using vesko::rect_waveguide;

// Closed forms, written independently of the element.
const double c0 = 299792458.0;
const double pi = 3.14159265358979323846;
const double mu0 = 4e-7 * pi;
const double copper = 1.72e-8;
const double z_ref = 50.0;

const double a_std = 0.02413;  // WR-90
const double b_std = 0.01143;

// The field order is the order in which the tests hand the values to the substrate: relative
// permeability, relative permittivity, loss tangent.
struct filling {
  double ur;
  double er;
  double tand;
};

// For the standard guide filled with air this is 299792458 / (2 * 0.02413), about 6.212 GHz; er =
// 2.2 lowers it by a factor of 1.483.
double cutoff(double a, const filling& m) { return c0 / (2.0 * a * std::sqrt(m.er * m.ur)); }
double wavenumber(double f, const filling& m) { return 2.0 * pi * f * std::sqrt(m.er * m.ur) / c0; }
double beta(double f, double a, const filling& m) {
  const double k = wavenumber(f, m);
  // Real only above cut-off. Below it the root would be of a negative number, so callers choose
  // the branch first.
  return std::sqrt(k * k - (pi / a) * (pi / a));
}
double wave_impedance(const filling& m) { return mu0 * c0 * std::sqrt(m.ur / m.er); }
// Power-voltage characteristic impedance of TE10.
double z_pv(double f, double a, double b, const filling& m) {
  // r must exceed 1. The impedance grows without limit as r falls towards 1, which is why points
  // close to cut-off are a hard case.
  const double r = f / cutoff(a, m);
  return 2.0 * b / a * wave_impedance(m) * r / std::sqrt(r * r - 1.0);
}
// The same expression below cut-off, where the line is reactive.
double z_evanescent(double f, double a, double b, const filling& m) {
  const double r = f / cutoff(a, m);
  return 2.0 * b / a * wave_impedance(m) * r / std::sqrt(1.0 - r * r);
}
double skin_depth(double rho, double f) { return std::sqrt(rho / (pi * f * mu0)); }
// Pozar, TE10 conductor attenuation.
double alpha_c(double f, double a, double b, double rs, const filling& m) {
  const double k = wavenumber(f, m);
  const double bt = beta(f, a, m);
  return rs * (2.0 * b * pi * pi + a * a * a * k * k) /
         (a * a * a * b * bt * k * wave_impedance(m));
}
double alpha_d(double f, double a, const filling& m) {
  const double k = wavenumber(f, m);
  return k * k * m.tand / (2.0 * beta(f, a, m));
}

// S of a uniform line referred to z_ref on both ports.
struct s2 {
  cplx s11, s21, s12, s22;
};
// Turns impedance and propagation into a chain matrix and then into S. When zc equals z_ref the
// terms in b and c cancel, so s11 is 0 and s21 is 2 / (2 cosh + 2 sinh) = exp(-gl).
s2 line_s(cplx zc, cplx gl) {
  const cplx a = std::cosh(gl), b = zc * std::sinh(gl), c = std::sinh(gl) / zc, d = a;
  const cplx den = a + b / z_ref + c * z_ref + d;
  return {(a + b / z_ref - c * z_ref - d) / den, 2.0 / den, 2.0 * (a * d - b * c) / den,
          (-a + b / z_ref - c * z_ref + d) / den};
}

s2 stored_s(const Element& e, std::size_t k) {
  const std::vector<cplx>& m = e.results[k].matrix;
  // Works because s2 declares its fields in the stored column order, S11, S21, S12, S22.
  // Reordering the struct would silently exchange s12 and s21.
  return {m[0], m[1], m[2], m[3]};
}

std::vector<double> common(double met1, double t1) {
  // Ten values shared by the substrate's metals, with just the first two set. The lossless tests
  // pass 0 for the resistivity.
  return {met1, t1, 0, 0, 0, 0, 0, 0, 0, 0};
}

class foreign_medium : public RWGSubstrate {
 public:
  using RWGSubstrate::RWGSubstrate;
  // Still an RWGSubstrate in C++ terms but reporting another type, so it shows that the element
  // decides by type() and not by the class.
  std::int32_t type() override { return 1; }
};

// Returns the message of a std::domain_error, or an empty string when nothing is thrown. Other
// exception types pass through and fail the test.
std::string failure_of(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::domain_error& e) {
    return e.what();
  }
  return "";
}

TEST(MediaRectWaveguide, CutoffOfTheStandardGuide) {
  const filling air{1.0, 1.0, 0.0};
  EXPECT_NEAR(cutoff(a_std, air), 6.212e9, 1e6);
  RWGSubstrate medium({air.ur, air.er, air.tand}, common(0, 0));
  rect_waveguide term({a_std, b_std}, &medium, 1, 1);
  term.prepare();
  const double fc = cutoff(a_std, air);
  std::vector<cplx> above, below;
  // The two points lie 0.1 % either side of cut-off. Above it the wave admittance is purely real;
  // below it the impedance is +jX, so the admittance is -j/X with a real part of exactly 0.
  term.compute_y(1.001 * fc, above);
  term.compute_y(0.999 * fc, below);
  ASSERT_EQ(above.size(), 1u);
  ASSERT_EQ(below.size(), 1u);
  EXPECT_EQ(above[0].imag(), 0.0);
  EXPECT_NEAR(above[0].real(), 1.0 / z_pv(1.001 * fc, a_std, b_std, air), 1e-12);
  EXPECT_EQ(below[0].real(), 0.0);
  EXPECT_NEAR(below[0].imag(), -1.0 / z_evanescent(0.999 * fc, a_std, b_std, air), 1e-12);
}

TEST(MediaRectWaveguide, LosslessSectionIsALosslessLine) {
  for (const filling& fill : {filling{1.0, 1.0, 0.0}, filling{1.0, 2.2, 0.0}, filling{1.5, 2.0, 0.0}}) {
    RWGSubstrate medium({fill.ur, fill.er, fill.tand}, common(0, 0));
    const double length = 0.0317;
    rect_waveguide section({a_std, b_std, length}, &medium, 2, 0);
    section.prepare();
    const double fc = cutoff(a_std, fill);
    const std::vector<double> ratios = {1.05, 1.3, 1.61, 2.0, 3.5};
    for (double r : ratios) section.add_frequency(r * fc);
    section.convert_y_to_s(z_ref);
    for (std::size_t k = 0; k < ratios.size(); ++k) {
      const double f = ratios[k] * fc;
      const s2 s = stored_s(section, k);
      // Three properties hold without any reference value: no power is lost, the section is
      // reciprocal, and both ends look alike.
      EXPECT_NEAR(std::norm(s.s11) + std::norm(s.s21), 1.0, 1e-12) << f;
      EXPECT_NEAR(std::abs(s.s12 - s.s21), 0.0, 1e-14) << f;
      EXPECT_NEAR(std::abs(s.s11 - s.s22), 0.0, 1e-12) << f;
      // With no loss the propagation term is purely imaginary, so the reference line has a real
      // impedance and a pure phase.
      const s2 e = line_s(z_pv(f, a_std, b_std, fill), cplx(0, beta(f, a_std, fill) * length));
      EXPECT_NEAR(std::abs(s.s11 - e.s11), 0.0, 1e-10) << f;
      EXPECT_NEAR(std::abs(s.s21 - e.s21), 0.0, 1e-10) << f;
    }
  }
}

// The chain matrix A, B, C, D of a stored section point, kept as such or
// formed from its admittance (Y11, Y21, Y12, Y22): A = -Y22/Y21,
// B = -1/Y21, C = -det Y/Y21, D = -Y11/Y21.
std::vector<cplx> stored_chain(const Element& e, std::size_t k) {
  const std::vector<cplx>& m = e.results[k].matrix;
  // The stored form differs from point to point, so the flag must be read before the entries are
  // interpreted; reading a chain matrix as admittances would give wrong values without an error.
  if (e.results[k].chain) return m;
  const cplx det = m[0] * m[3] - m[1] * m[2];
  return {-m[3] / m[1], -1.0 / m[1], -det / m[1], -m[0] / m[1]};
}

// The propagation of the stored section: cosh(gamma L) = A.
cplx gamma_l_of(const Element& e, std::size_t k) { return std::acosh(stored_chain(e, k)[0]); }

TEST(MediaRectWaveguide, ConductorLossMatchesPozar) {
  for (const filling& fill : {filling{1.0, 1.0, 0.0}, filling{1.0, 2.2, 0.0}}) {
    RWGSubstrate medium({fill.ur, fill.er, fill.tand}, common(copper, 1e-3));
    // Short on purpose: acosh returns an imaginary part of at most pi. At 1.8 times cut-off beta
    // is about 195 per metre, so the phase is 1.95 and comes back unfolded.
    const double length = 0.01;
    rect_waveguide section({a_std, b_std, length}, &medium, 2, 0);
    section.prepare();
    const double fc = cutoff(a_std, fill);
    const std::vector<double> ratios = {1.1, 1.4, 1.8};
    for (double r : ratios) section.add_frequency(r * fc);
    for (std::size_t k = 0; k < ratios.size(); ++k) {
      const double f = ratios[k] * fc;
      // The surface resistance of a thick conductor is its resistivity over the skin depth. The
      // loss tangent is 0 here, so all attenuation comes from the walls.
      const double rs = copper / skin_depth(copper, f);
      const double expected = alpha_c(f, a_std, b_std, rs, fill);
      const cplx gl = gamma_l_of(section, k);
      EXPECT_NEAR(gl.real() / length, expected, 1e-8 * expected) << f;
      EXPECT_NEAR(gl.imag() / length, beta(f, a_std, fill), 1e-9 * beta(f, a_std, fill)) << f;
    }
  }
}

TEST(MediaRectWaveguide, DielectricLossIsTheTextbookValue) {
  const filling fill{1.0, 2.2, 1e-3};
  RWGSubstrate medium({fill.ur, fill.er, fill.tand}, common(0, 0));
  const double length = 0.005;
  rect_waveguide section({a_std, b_std, length}, &medium, 2, 0);
  section.prepare();
  const double fc = cutoff(a_std, fill);
  const std::vector<double> ratios = {1.2, 2.0, 3.0, 6.0};
  for (double r : ratios) section.add_frequency(r * fc);
  for (std::size_t k = 0; k < ratios.size(); ++k) {
    const double f = ratios[k] * fc;
    const double expected = alpha_d(f, a_std, fill);
    // Only the real part is compared. At 6 times cut-off the phase is about 3.85, beyond pi, so
    // acosh folds the imaginary part, but the attenuation survives the fold.
    EXPECT_NEAR(gamma_l_of(section, k).real() / length, expected, 1e-9 * expected) << f;
  }
}

// A lossy section and a termination over a list of frequencies that spans
// both sides of cut-off, the 10 Hz floor and 0 Hz, referred to 50 ohm.
TEST(MediaRectWaveguide, SectionOverAFrequencyList) {
  const filling fill{1.0, 2.1, 4e-4};
  RWGSubstrate medium({fill.ur, fill.er, fill.tand}, common(copper, 1e-3));
  const double length = 0.0421;
  rect_waveguide section({a_std, b_std, length}, &medium, 2, 0);
  section.prepare();
  const double fc = cutoff(a_std, fill);
  // Deliberately unsorted, so the bounds checked below are the first and last entries, not the
  // extremes.
  const std::vector<double> freqs = {1.5 * fc, 0.0, 0.6 * fc, 3.0, 1.02 * fc, 2.7 * fc};
  for (double f : freqs) section.add_frequency(f);
  section.convert_y_to_s(z_ref);
  EXPECT_EQ(section.matrix_type, 3);
  EXPECT_EQ(section.fstart(), freqs.front());
  EXPECT_EQ(section.fstop(), freqs.back());

  for (std::size_t k = 0; k < freqs.size(); ++k) {
    // The reference has to apply the same 10 Hz floor as the element, or the 0 Hz and 3 Hz points
    // would be compared at the wrong frequency.
    const double f = std::max(freqs[k], 10.0);
    const double r = f / fc;
    s2 expected;
    if (r > 1.0) {
      const double rs = copper / skin_depth(copper, f);
      // Above cut-off both loss terms add into the attenuation, while the impedance stays that of
      // the lossless guide.
      const double alpha = alpha_c(f, a_std, b_std, rs, fill) + alpha_d(f, a_std, fill);
      expected = line_s(z_pv(f, a_std, b_std, fill), cplx(alpha, beta(f, a_std, fill)) * length);
    } else {
      // Below cut-off the expected line has no loss terms: its impedance is reactive and the field
      // decays at sqrt((pi/a)^2 - k^2) per metre.
      const double k2 = (pi / a_std) * (pi / a_std) - wavenumber(f, fill) * wavenumber(f, fill);
      expected = line_s(cplx(0, z_evanescent(f, a_std, b_std, fill)), std::sqrt(k2) * length);
    }
    const s2 s = stored_s(section, k);
    EXPECT_NEAR(std::abs(s.s11 - expected.s11), 0.0, 1e-9) << freqs[k];
    EXPECT_NEAR(std::abs(s.s21 - expected.s21), 0.0, 1e-9) << freqs[k];
    EXPECT_NEAR(std::abs(s.s12 - expected.s12), 0.0, 1e-9) << freqs[k];
    EXPECT_NEAR(std::abs(s.s22 - expected.s22), 0.0, 1e-9) << freqs[k];
    if (r > 1.0) {
      EXPECT_LT(std::norm(s.s11) + std::norm(s.s21), 1.0) << freqs[k];
    }
  }

  std::vector<double> data;
  section.serialize_results_real_at_dc(data);
  ASSERT_EQ(data.size(), 1u + freqs.size() * 9u);
  EXPECT_EQ(data[0], static_cast<double>(freqs.size()));
  // The 0 Hz point: computed at 10 Hz, stored at 0, imaginary parts 0.
  const std::size_t at_dc = 1 + 1 * 9;
  EXPECT_EQ(data[at_dc], 0.0);
  // A point holds its frequency and then pairs of parts, so imaginary parts sit at offsets 2, 4, 6
  // and 8 from the start of the point.
  for (int p = 0; p < 4; ++p) EXPECT_EQ(data[at_dc + 2 + 2 * p], 0.0);
  // 3 Hz is computed at 10 Hz too, but keeps its frequency.
  EXPECT_EQ(section.frequencies[3], 3.0);
  EXPECT_EQ(section.results[3].matrix, section.results[1].matrix);
}

TEST(MediaRectWaveguide, TerminationOverAFrequencyList) {
  const filling fill{1.0, 1.0, 0.0};
  // The walls are lossy, yet the expected admittance below has no loss term: the termination's
  // wave admittance is that of the lossless guide.
  RWGSubstrate medium({fill.ur, fill.er, fill.tand}, common(copper, 0.0));
  rect_waveguide term({a_std, b_std}, &medium, 1, 1);
  term.prepare();
  const double fc = cutoff(a_std, fill);
  const std::vector<double> freqs = {2.0 * fc, 0.5 * fc, 0.0, 10.0, 1.2 * fc};
  for (double f : freqs) term.add_frequency(f);
  term.convert_y_to_s(z_ref);
  for (std::size_t k = 0; k < freqs.size(); ++k) {
    const double f = freqs[k];
    cplx y;
    if (f <= 10.0) {
      // Practically a short: with 50 ohm the product z_ref * y is -5e10j, so the reflection is
      // very close to -1.
      y = cplx(0.0, -1e9);
    } else if (f > fc) {
      y = 1.0 / z_pv(f, a_std, b_std, fill);
    } else {
      y = cplx(0.0, -1.0 / z_evanescent(f, a_std, b_std, fill));
    }
    const cplx expected = (1.0 - z_ref * y) / (1.0 + z_ref * y);
    ASSERT_EQ(term.results[k].matrix.size(), 1u);
    EXPECT_NEAR(std::abs(term.results[k].matrix[0] - expected), 0.0, 1e-12) << f;
    // A reactive wave admittance reflects all; above cut-off the guide absorbs.
    if (f <= fc) {
      EXPECT_NEAR(std::abs(term.results[k].matrix[0]), 1.0, 1e-12) << f;
    }
  }
  std::vector<double> data;
  term.serialize_results(data);
  // A one-port point takes three values, so five points and the count make 16.
  ASSERT_EQ(data.size(), 1u + freqs.size() * 3u);
  // At 0 Hz the termination keeps its imaginary part.
  EXPECT_NE(data[1 + 2 * 3 + 2], 0.0);
}

TEST(MediaRectWaveguide, TerminationAtTheFloorIgnoresItsMedium) {
  RWGSubstrate bad({0.5, 0.5, 0.0}, common(0, 0));
  foreign_medium foreign({1.0, 1.0, 0.0}, common(0, 0));
  // One medium breaks the material limits and the other has the wrong type. Both are rejected at
  // higher frequencies, but up to and including 10 Hz the answer is fixed before the medium is
  // looked at.
  for (Substrate* m : {static_cast<Substrate*>(&bad), static_cast<Substrate*>(&foreign)}) {
    rect_waveguide term({a_std, b_std}, m, 1, 1);
    std::vector<cplx> out;
    term.compute_y(5.0, out);
    term.compute_y(10.0, out);
    // compute_y appends to its output, so two calls leave two entries.
    EXPECT_EQ(out, (std::vector<cplx>{cplx(0, -1e9), cplx(0, -1e9)}));
  }
}

// A lossless section of no length is a through, and one of half a guide
// wavelength inverts; the admittance matrix does not exist there.
TEST(MediaRectWaveguide, SectionsWithoutAnAdmittanceMatrix) {
  const filling fill{1.0, 1.0, 0.0};
  RWGSubstrate lossless({fill.ur, fill.er, fill.tand}, common(0, 0));
  const double f = 10e9;
  // About 19.1 mm at 10 GHz. The admittance entries divide by sinh(gamma L), which is zero at each
  // whole multiple of this length.
  const double half = pi / beta(f, a_std, fill);
  struct length_case {
    double length;
    cplx s21;
    double tol;
  };
  // Odd multiples of the half wavelength give S21 = -1 and even ones +1. The slightly shifted
  // lengths sit next to the pole, where admittances are huge and lose digits. A shift of 1e-7
  // turns the phase by about 3.1e-7, well within the tolerance of 1e-5.
  const length_case cases[] = {
      {0.0, 1.0, 1e-15},          {half, -1.0, 1e-12},
      {2.0 * half, 1.0, 1e-12},   {half * (1.0 + 1e-12), -1.0, 1e-9},
      {half * (1.0 - 1e-12), -1.0, 1e-9}, {half * (1.0 + 1e-7), -1.0, 1e-5},
  };
  for (const length_case& c : cases) {
    rect_waveguide section({a_std, b_std, c.length}, &lossless, 2, 0);
    section.prepare();
    section.add_frequency(f);
    // Puts an ordinary point after the critical one in the same element, so the conversion must
    // choose the right form for each point.
    section.add_frequency(0.5 * f);  // evanescent
    section.convert_y_to_s(z_ref);
    const s2 s = stored_s(section, 0);
    EXPECT_NEAR(std::abs(s.s21 - c.s21), 0.0, c.tol) << c.length;
    EXPECT_NEAR(std::abs(s.s12 - c.s21), 0.0, c.tol) << c.length;
    EXPECT_NEAR(std::abs(s.s11), 0.0, c.tol) << c.length;
    EXPECT_NEAR(std::abs(s.s22), 0.0, c.tol) << c.length;
    const s2 ev = stored_s(section, 1);
    EXPECT_NEAR(std::abs(ev.s12 - ev.s21), 0.0, 1e-12) << c.length;
    EXPECT_NEAR(std::norm(ev.s11) + std::norm(ev.s21), 1.0, 1e-9) << c.length;
    std::vector<double> data;
    section.serialize_results_real_at_dc(data);
    for (double v : data) EXPECT_TRUE(std::isfinite(v));
  }

  // Zero length stays a through with losses and below cut-off.
  RWGSubstrate lossy({1.0, 2.2, 1e-3}, common(copper, 1e-3));
  rect_waveguide none({a_std, b_std, 0.0}, &lossy, 2, 0);
  none.prepare();
  std::vector<cplx> chain;
  EXPECT_TRUE(none.compute_y(f, chain));
  for (double fr : {f, 1e9, 0.0}) none.add_frequency(fr);
  none.convert_y_to_s(z_ref);
  for (std::size_t k = 0; k < 3; ++k) {
    // Once converted, the points hold S-parameters, so the chain flag has to be cleared or
    // stored_chain would misread them.
    EXPECT_FALSE(none.results[k].chain);
    EXPECT_EQ(none.results[k].matrix, (std::vector<cplx>{0.0, 1.0, 1.0, 0.0})) << k;
  }
}

TEST(MediaRectWaveguide, LongEvanescentSectionIsCapped) {
  const filling air{1.0, 1.0, 0.0};
  RWGSubstrate medium({air.ur, air.er, air.tand}, common(0, 0));
  // At 5 GHz the decay is about 77 per metre, so 10 m would give an argument near 773, and sinh
  // overflows a double beyond about 710. The element has to limit the argument to keep the chain
  // matrix finite.
  rect_waveguide section({a_std, b_std, 10.0}, &medium, 2, 0);
  section.prepare();
  const double f = 5e9;
  section.add_frequency(f);
  const std::vector<cplx> t = stored_chain(section, 0);
  // B = j Z sinh(43.749117).
  const double expected = z_evanescent(f, a_std, b_std, air) * std::sinh(43.749117);
  EXPECT_NEAR(std::abs(t[1]), expected, 1e-9 * expected);
  for (const cplx& v : t) EXPECT_TRUE(std::isfinite(v.real()) && std::isfinite(v.imag()));
}

TEST(MediaRectWaveguide, SharedMediumIsReevaluatedPerFrequency) {
  RWGSubstrate medium({1.0, 1.0, 0.0}, common(copper, 1e-3));
  rect_waveguide one({a_std, b_std, 0.1}, &medium, 2, 0);
  rect_waveguide two({a_std, b_std, 0.1}, &medium, 2, 0);
  rect_waveguide alone({a_std, b_std, 0.1}, &medium, 2, 0);
  one.prepare();
  two.prepare();
  one.add_frequency(8e9);
  // Leaves the shared medium evaluated at 12 GHz. The next point of the other element must
  // evaluate it again at 10 GHz, or it would use the skin depth of the wrong frequency. The exact
  // comparison with an undisturbed element shows this.
  two.add_frequency(12e9);
  one.add_frequency(10e9);
  alone.prepare();
  alone.add_frequency(10e9);
  EXPECT_EQ(one.results[1].matrix, alone.results[0].matrix);
}

TEST(MediaRectWaveguide, MediumFailures) {
  const std::string permeability = "Relative permeability must be greater or equal to 1";
  const std::string permittivity = "Dielectric constant must be greater or equal to 1";
  struct material_case {
    double ur, er;
    std::string text;
  };
  // The middle case breaks both limits and fixes the order of the checks: permeability is reported
  // first.
  for (const material_case& c : {material_case{0.9, 2.0, permeability},
                                 material_case{0.5, 0.5, permeability},
                                 material_case{1.0, 0.99, permittivity}}) {
    RWGSubstrate medium({c.ur, c.er, 0.0}, common(0, 0));
    for (std::int32_t mode : {0, 1}) {
      rect_waveguide e(mode == 0 ? std::vector<double>{a_std, b_std, 0.1}
                                 : std::vector<double>{a_std, b_std},
                       &medium, mode == 0 ? 2 : 1, mode);
      // prepare must accept the bad material, since the limits are checked when a frequency is
      // evaluated. A section fails at 0 Hz too, because it evaluates the medium at its 10 Hz
      // floor.
      e.prepare();
      for (double f : {1e9, 1e10, 0.0}) {
        if (mode == 1 && f == 0.0) continue;  // the termination's floor answer
        EXPECT_EQ(failure_of([&] { e.add_frequency(f); }), c.text) << c.ur << " " << c.er;
      }
    }
  }

  foreign_medium foreign({1.0, 1.0, 0.0}, common(0, 0));
  rect_waveguide e({a_std, b_std, 0.1}, &foreign, 2, 0);
  // The type is recorded at construction without complaint, and the refusal comes later. prepare
  // and add_frequency share one message, while a direct call to compute_y reports its own.
  EXPECT_EQ(e.substrate_type, 1);
  EXPECT_EQ(failure_of([&] { e.prepare(); }), "model is implemented in rwg substrate only");
  EXPECT_EQ(failure_of([&] { e.add_frequency(1e10); }), "model is implemented in rwg substrate only");
  std::vector<cplx> out;
  EXPECT_EQ(failure_of([&] { e.compute_y(1e10, out); }), "Inappropriate substrate medium encountered");

  const std::string divide = "Encountered divide by zero in calculation of ABCD matrix";
  RWGSubstrate medium({1.0, 1.0, 0.0}, common(0, 0));
  rect_waveguide w({a_std, b_std, 0.1}, &medium, 2, 0);
  ComplexMatrix m(2, std::vector<cplx>(2));
  EXPECT_EQ(failure_of([&] { w.line_abcd(0.0, cplx(0.1, 1.0), m); }), divide);
  // exp(-800) is smaller than the smallest double and becomes 0, so this must end in the same
  // error as a zero impedance.
  EXPECT_EQ(failure_of([&] { w.line_abcd(50.0, cplx(-800.0, 1.0), m); }), divide);
}

TEST(MediaRectWaveguide, GeometryFailures) {
  const std::string width = "Waveguide width A must be a finite value greater than 0";
  const std::string height = "Waveguide height B must be a finite value greater than 0";
  const std::string length = "Waveguide length P must be a finite value greater or equal to 0";
  const double inf = HUGE_VAL;
  const double nan = std::nan("");
  struct geometry_case {
    std::vector<double> g;
    std::string text;
  };
  // NaN needs its own cases because it compares false with everything, so a plain test for values
  // <= 0 would let it through. Infinity is rejected too, and a length of 0 is allowed, unlike a
  // width or height of 0.
  const geometry_case cases[] = {
      {{0.0, b_std, 0.1}, width},   {{-0.02, b_std, 0.1}, width}, {{nan, b_std, 0.1}, width},
      {{inf, b_std, 0.1}, width},   {{a_std, 0.0, 0.1}, height},  {{a_std, -1.0, 0.1}, height},
      {{a_std, nan, 0.1}, height},  {{a_std, b_std, -0.1}, length}, {{a_std, b_std, inf}, length},
      {{a_std, b_std, nan}, length},
  };
  RWGSubstrate medium({1.0, 1.0, 0.0}, common(0, 0));
  for (const geometry_case& c : cases) {
    rect_waveguide section(c.g, &medium, 2, 0);
    EXPECT_EQ(failure_of([&] { section.prepare(); }), c.text);
    // Adding a frequency checks the geometry again, even after prepare has failed, and a refused
    // frequency must leave no point behind.
    EXPECT_EQ(failure_of([&] { section.add_frequency(1e10); }), c.text);
    EXPECT_TRUE(section.results.empty());
  }
  rect_waveguide term({0.0, b_std}, &medium, 1, 1);
  EXPECT_EQ(failure_of([&] { term.prepare(); }), width);
  // The fixed answer at 0 Hz skips the medium but not the geometry, so a bad width is still
  // reported.
  EXPECT_EQ(failure_of([&] { term.add_frequency(0.0); }), width);
  // The termination has no length to check.
  rect_waveguide fine({a_std, b_std}, &medium, 1, 1);
  EXPECT_EQ(failure_of([&] { fine.prepare(); }), "");
}

// The one-pass sweep writes what the stored points give once converted and
// serialised, over more frequencies than one block of its work, on both
// sides of cut-off, under the 10 Hz floor and at 0 Hz; it appends to what
// the vector holds and leaves the medium as the stored points do.
TEST(MediaRectWaveguide, SweepWritesWhatStoredPointsGive) {
  const filling fill{1.2, 2.1, 4e-4};
  std::vector<double> common_values = {copper, 2e-6, 2.44e-8, 1e-6, 0, 0, 3e-7, 0, 0, 0};
  const double fc = cutoff(a_std, fill);
  std::vector<double> freqs = {0.0, 3.0, 10.0};
  // Seventy more points, from 0.3 to 3.75 times cut-off, bring the list to 73.
  for (int k = 0; k < 70; ++k) freqs.push_back(fc * (0.3 + 0.05 * k));
  for (std::int32_t mode : {0, 1}) {
    for (bool real_at_dc : {true, false}) {
      SCOPED_TRACE(std::to_string(mode) + (real_at_dc ? " real at dc" : ""));
      // Each path gets its own medium with equal values, so the state each leaves behind can be
      // compared at the end.
      RWGSubstrate stored_medium({fill.ur, fill.er, fill.tand}, common_values);
      RWGSubstrate swept_medium({fill.ur, fill.er, fill.tand}, common_values);
      const std::vector<double> g = mode == 0 ? std::vector<double>{a_std, b_std, 0.0421}
                                              : std::vector<double>{a_std, b_std};
      rect_waveguide stored(g, &stored_medium, mode == 0 ? 2 : 1, mode);
      rect_waveguide swept(g, &swept_medium, mode == 0 ? 2 : 1, mode);
      stored.prepare();
      for (double f : freqs) stored.add_frequency(f);
      stored.convert_y_to_s(z_ref);
      // The -7 stands before the output in both vectors; if the sweep cleared or overwrote its
      // vector, the comparison would fail.
      std::vector<double> want = {-7.0};
      if (real_at_dc) {
        stored.serialize_results_real_at_dc(want);
      } else {
        stored.serialize_results(want);
      }
      swept.prepare();
      std::vector<double> got = {-7.0};
      swept.serialize_scattering(freqs.data(), freqs.size(), z_ref, real_at_dc, got);
      // The sweep writes straight to the output and must leave no stored points in the element.
      EXPECT_TRUE(swept.results.empty());
      ASSERT_EQ(got.size(), want.size());
      // The tolerance is absolute for values up to 1, such as S-parameters, and relative for the
      // large frequency values.
      for (std::size_t i = 0; i < got.size(); ++i)
        EXPECT_NEAR(got[i], want[i], 1e-13 * std::max(1.0, std::abs(want[i]))) << i;
      // Compared exactly: both media must end in the state of the last frequency in the list.
      EXPECT_EQ(swept_medium.frequency, stored_medium.frequency);
      EXPECT_EQ(swept_medium.surface_resistance, stored_medium.surface_resistance);
      EXPECT_EQ(swept_medium.skin_depth, stored_medium.skin_depth);
    }
  }
}

TEST(MediaRectWaveguide, SweepAllocatesOnlyItsOutput) {
  RWGSubstrate medium({1.0, 2.2, 1e-3}, common(copper, 0.0));
  const double fc = cutoff(a_std, filling{1.0, 2.2, 1e-3});
  std::vector<double> freqs;
  for (int k = 0; k < 500; ++k) freqs.push_back(fc * (0.5 + 0.01 * k));
  for (std::int32_t mode : {0, 1}) {
    rect_waveguide e(mode == 0 ? std::vector<double>{a_std, b_std, 0.1}
                               : std::vector<double>{a_std, b_std},
                     &medium, mode == 0 ? 2 : 1, mode);
    e.prepare();
    std::vector<double> grown;
    std::vector<double> reserved;
    // Room for 500 two-port points and the count, 4501 values. The termination needs 1501, so the
    // same reserve serves both modes.
    reserved.reserve(1 + freqs.size() * 9);
    wavepath_test::allocation_counter allocations;
    e.serialize_scattering(freqs.data(), freqs.size(), z_ref, true, grown);
    // The sweep has to size the output once before writing; growing it step by step would allocate
    // repeatedly. The count runs on through the second call, so staying at 1 means that the
    // reserved vector caused no allocation.
    EXPECT_EQ(allocations.count(), 1u) << mode;
    e.serialize_scattering(freqs.data(), freqs.size(), z_ref, true, reserved);
    EXPECT_EQ(allocations.count(), 1u) << mode;
  }
}

TEST(MediaRectWaveguide, SweepFailures) {
  // No frequency: only the count, nothing checked.
  RWGSubstrate low({1.0, 0.5, 0.0}, common(0, 0));
  rect_waveguide none({a_std, b_std, 0.1}, &low, 2, 0);
  std::vector<double> out;
  // With a count of 0 the null pointer must not be read and the unsuitable medium goes unreported.
  none.serialize_scattering(nullptr, 0, z_ref, true, out);
  EXPECT_EQ(out, std::vector<double>{0.0});

  // A termination at its floor never reaches the medium; one frequency
  // above it does.
  rect_waveguide term({a_std, b_std}, &low, 1, 1);
  const std::vector<double> floor_only = {0.0, 5.0, 10.0};
  out.clear();
  EXPECT_EQ(failure_of([&] {
              term.serialize_scattering(floor_only.data(), floor_only.size(), z_ref, false, out);
            }),
            "");
  // The count and three one-port points of three values each. 10 Hz itself still belongs to the
  // floor.
  ASSERT_EQ(out.size(), 10u);
  for (std::size_t k = 0; k < 3; ++k) {
    const cplx y(0.0, -1e9);
    const cplx s = (1.0 - z_ref * y) / (1.0 + z_ref * y);
    EXPECT_NEAR(out[1 + 3 * k + 1], s.real(), 1e-15);
    EXPECT_NEAR(out[1 + 3 * k + 2], s.imag(), 1e-15);
  }
  const std::vector<double> reaching = {5.0, 1e10};
  const std::string permittivity = "Dielectric constant must be greater or equal to 1";
  EXPECT_EQ(failure_of([&] {
              term.serialize_scattering(reaching.data(), reaching.size(), z_ref, false, out);
            }),
            permittivity);
  // The same medium and a single 0 Hz point, but for a section: it has no fixed answer at the
  // floor, so it evaluates the medium and reports it.
  EXPECT_EQ(failure_of([&] {
              none.serialize_scattering(floor_only.data(), 1, z_ref, true, out);
            }),
            permittivity);

  foreign_medium foreign({1.0, 1.0, 0.0}, common(0, 0));
  // Neither this element nor the next has been prepared, so the sweep has to make the medium type
  // and geometry checks itself.
  rect_waveguide other({a_std, b_std, 0.1}, &foreign, 2, 0);
  EXPECT_EQ(failure_of([&] { other.serialize_scattering(reaching.data(), 2, z_ref, true, out); }),
            "model is implemented in rwg substrate only");
  RWGSubstrate air({1.0, 1.0, 0.0}, common(0, 0));
  rect_waveguide flat({a_std, 0.0, 0.1}, &air, 2, 0);
  EXPECT_EQ(failure_of([&] { flat.serialize_scattering(reaching.data(), 2, z_ref, true, out); }),
            "Waveguide height B must be a finite value greater than 0");

  // S-parameters that overflow are named once every point is computed, the
  // first of them by its frequency.
  rect_waveguide huge({a_std, b_std}, &air, 1, 1);
  huge.prepare();
  // The first point is ordinary. The square of 1e300 already exceeds the largest double, about
  // 1.8e308, so two points overflow and the message must name the earlier one.
  const std::vector<double> overflowing = {1e10, 1e300, 1e301};
  EXPECT_EQ(failure_of([&] {
              huge.serialize_scattering(overflowing.data(), overflowing.size(), z_ref, true, out);
            }),
            "S-parameter S11 at 1e+300 Hz is not a finite value");
}

}  // namespace
