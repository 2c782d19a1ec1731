/*
 * Compares the microstrip medium with closed forms from the literature: Hammerstad-Jensen for the
 * static line, Kirschning-Jansen for dispersion and Pucel-Masse-Hartwig for conductor loss, and
 * pins the range limits and their messages. The single steps chain as in an analysis: static_line
 * yields the width correction, static permittivity and impedance, dispersive_eps_eff takes these
 * to a frequency, and dispersive_z0 needs the results of both. The static steps take width, cover
 * height and thickness divided by h. analyze_microstrip keeps the same quantities in two tables,
 * which mode 0 has to fill before mode 1 can read them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "media/planar/planar_media.h"
#include "support/planar_closed_forms.h"

namespace {

using namespace wavepath_test::planar;

// Builds a lossless, unmetallised 9.8 substrate. The zero defaults mean no cover and no ferrite,
// so the tests can call the single steps with explicit arguments.
MSSubstrate alumina(double h = 0.635e-3, double hu = 0.0, double ms = 0.0, double m = 0.0,
                    double tanm = 0.0) {
  return MSSubstrate({h, 9.8, 0.0, hu, ms, m, tanm}, no_conductor());
}

TEST(PlanarMicrostrip, StaticLineMatchesHammerstadJensen) {
  MSSubstrate s = alumina();
  for (double er : {1.0, 2.2, 9.8}) {
    for (double u : {0.2, 1.0, 3.0, 10.0}) {
      // The -1 in dur proves that the call writes it: a strip of zero thickness must give a
      // correction of exactly 0.
      double dur = -1.0, e = 0.0, z0 = 0.0;
      s.static_line(u, 41.0, er, 0.0, dur, e, z0);
      const double e_ref = hj_eps_eff(u, er);
      EXPECT_EQ(dur, 0.0);
      EXPECT_NEAR(e, e_ref, 1e-6 * e_ref) << "u = " << u << ", er = " << er;
      // The impedance gets a wider tolerance than the permittivity, since the cover at 41 heights
      // still counts as a cover and its effect is small but need not vanish.
      EXPECT_NEAR(z0, hj_air_impedance(u) / std::sqrt(e_ref), 2e-4 * z0)
          << "u = " << u << ", er = " << er;
      // The uncovered variant agrees.
      double e2 = 0.0, z2 = 0.0;
      // static_z0 takes no cover height and returns no width correction; its arguments are W/h, er
      // and the normalised thickness.
      s.static_z0(u, er, 0.0, e2, z2);
      EXPECT_NEAR(z2, z0, 2e-4 * z0);
      EXPECT_NEAR(e2, e, 1e-9);
    }
  }
  // The textbook 50 ohm line on alumina is just under one substrate height wide.
  double dur = 0.0, e = 0.0, z0 = 0.0;
  s.static_line(0.95, 41.0, 9.8, 0.0, dur, e, z0);
  EXPECT_NEAR(z0, 50.0, 1.0);
  // An air line has an effective permittivity of exactly 1.
  s.static_line(2.0, 41.0, 1.0, 0.0, dur, e, z0);
  EXPECT_DOUBLE_EQ(e, 1.0);
}

TEST(PlanarMicrostrip, AirImpedanceUsesSixUpToUnitWidth) {
  MSSubstrate s = alumina();
  // At u = 1 the factor F is exactly 6, so Z = 59.95913 ln(sqrt(5) + 6), about 126.4 ohm. The
  // comparison is exact, so it depends on the order of operations as well as on the formula.
  EXPECT_EQ(s.airImpedance(1.0), 59.95913 * std::log(std::sqrt(5.0) + 6.0));
  // Just above, the exponential term raises F above 6.
  const double u = 1.0001;
  EXPECT_GT(s.airImpedance(u), 59.95913 * std::log((std::sqrt(u * u + 4.0) + 6.0) / u));
}

TEST(PlanarMicrostrip, ThicknessWidensTheStrip) {
  MSSubstrate s = alumina();
  double du1 = -1.0, dur = -1.0;
  // A relative thickness of 1e-8 counts as none and gives exact zeros; the formula itself divides
  // by the thickness and cannot take 0.
  s.thickness_correction(1.0, 9.8, 1e-8, du1, dur);
  EXPECT_EQ(du1, 0.0);
  EXPECT_EQ(dur, 0.0);
  const double tn = 0.01;
  s.thickness_correction(1.0, 9.8, tn, du1, dur);
  // Hammerstad-Jensen: du1 = (t/pi) ln(1 + 4e/(t coth^2 sqrt(6.517 u))).
  const double coth = 1.0 / std::tanh(std::sqrt(6.517));
  // For t/h = 0.01 and u = 1 the logarithm is about 6.97, so du1 is about 0.0222; the dielectric
  // then reduces it to dur, about 0.0122.
  EXPECT_NEAR(du1, tn / pi * std::log(1.0 + 4.0 * std::exp(1.0) / (tn * coth * coth)), 1e-12);
  EXPECT_NEAR(dur, 0.5 * du1 * (1.0 + 1.0 / std::cosh(std::sqrt(8.8))), 1e-12);
  // In air cosh(0) = 1, so the factor 0.5 (1 + 1) leaves du1 unchanged and both corrections are
  // equal.
  s.thickness_correction(1.0, 1.0, tn, du1, dur);
  EXPECT_EQ(dur, du1);
  // A thicker strip of the same width has a lower impedance.
  double e0 = 0.0, z_thin = 0.0, z_thick = 0.0;
  // Thin and thick strips have the same nominal width; the correction adds to the width in use and
  // so lowers the impedance.
  s.static_line(1.0, 41.0, 9.8, 0.0, dur, e0, z_thin);
  s.static_line(1.0, 41.0, 9.8, 0.02, dur, e0, z_thick);
  EXPECT_LT(z_thick, z_thin);
  EXPECT_GT(dur, 0.0);
}

TEST(PlanarMicrostrip, CoverBranches) {
  MSSubstrate s = alumina();
  double dur = 0.0, e_low = 0.0, z_low = 0.0, e_cov = 0.0, z_cov = 0.0;
  // A cover below one substrate height takes the covered_line path, so the results must match bit
  // for bit. Note that covered_line returns the impedance before the permittivity, the other way
  // round from static_line.
  s.static_line(1.0, 0.5, 9.8, 0.0, dur, e_low, z_low);
  s.covered_line(1.0, 0.5, 9.8, z_cov, e_cov);
  EXPECT_EQ(z_low, z_cov);
  EXPECT_EQ(e_low, e_cov);
  // A cover at 1.5 heights lowers the impedance; no cover (0) is as 41.
  double e_open = 0.0, z_open = 0.0, e_mid = 0.0, z_mid = 0.0, e_none = 0.0, z_none = 0.0;
  s.static_line(1.0, 41.0, 9.8, 0.0, dur, e_open, z_open);
  s.static_line(1.0, 1.5, 9.8, 0.0, dur, e_mid, z_mid);
  s.static_line(1.0, 0.0, 9.8, 0.0, dur, e_none, z_none);
  EXPECT_LT(z_mid, z_open);
  EXPECT_EQ(z_none, z_open);
  EXPECT_EQ(e_none, e_open);

  // The low-cover map: an air-filled line has e = 1, a filled one lies
  // between 1 and er.
  double z0 = 0.0, e = 0.0;
  s.covered_line(1.0, 0.5, 1.0, z0, e);
  EXPECT_DOUBLE_EQ(e, 1.0);
  s.covered_line(1.0, 0.5, 9.8, z0, e);
  EXPECT_GT(e, 1.0);
  EXPECT_LT(e, 9.8);
  // The limit itself is accepted: 10.64 passes and 10.6401 does not.
  EXPECT_EQ(error_of([&] { s.covered_line(10.64, 1.0, 9.8, z0, e); }), "no error");
  EXPECT_EQ(error_of([&] { s.covered_line(10.6401, 1.0, 9.8, z0, e); }),
            "Parameter out of range: W/Hu > 10.64");
  // A permittivity that the formulas cannot handle gives a message of its own, without the ratio
  // in it.
  EXPECT_EQ(error_of([&] { s.covered_line(1.0, 0.5, -20.0, z0, e); }), "Parameter out of range");
}

TEST(PlanarMicrostrip, DispersionLimitsAndRange) {
  MSSubstrate s = alumina();
  const double h = 0.635e-3, u = 1.0;
  double dur = 0.0, e_s = 0.0, z0_s = 0.0;
  s.static_line(u, 41.0, 9.8, 0.0, dur, e_s, z0_s);
  double e_f = -1.0;
  // At zero frequency the static values must come back exactly, not merely within a tolerance.
  s.dispersive_eps_eff(0.0, u, h, 9.8, e_s, e_f);
  EXPECT_EQ(e_f, e_s);
  double z_f = -1.0;
  s.dispersive_z0(0.0, u, h, z0_s, 9.8, e_s, e_s, z_f);
  EXPECT_EQ(z_f, z0_s);
  // The effective permittivity rises with frequency towards er.
  double previous = e_s;
  // Each frequency must lie above the one before and below er, which checks the direction of the
  // dispersion without a reference formula; at 1 THz the value has nearly reached er.
  for (double f : {1e9, 1e10, 5e10, 1e12}) {
    s.dispersive_eps_eff(f, u, h, 9.8, e_s, e_f);
    EXPECT_GT(e_f, previous) << f;
    EXPECT_LT(e_f, 9.8) << f;
    previous = e_f;
  }
  EXPECT_NEAR(previous, 9.8, 0.05);

  // Above er = 20 the law of Kobayashi's form: halfway to er at f50.
  const double er = 20.5;
  s.static_line(u, 41.0, er, 0.0, dur, e_s, z0_s);
  const double root = std::sqrt(er - e_s);
  const double f_tm0 = c0 * std::atan(er * std::sqrt((e_s - 1.0) / (er - e_s))) / (2.0 * pi * h * root);
  const double f50 = f_tm0 / (0.75 + (0.75 - 0.332 / std::pow(er, 1.73)) * u);
  // At f = f50 the power (f/f50)^m is 1 whatever m is, so the result is the mean of er and the
  // static value. This tests f50 alone; the exponent is checked at other frequencies further down.
  s.dispersive_eps_eff(f50, u, h, er, e_s, e_f);
  EXPECT_NEAR(e_f, 0.5 * (er + e_s), 1e-9);
  s.dispersive_eps_eff(0.0, u, h, er, e_s, e_f);
  EXPECT_EQ(e_f, e_s);
  // The static value of 60 is set by hand, as only the limit on er matters here: 128 is still
  // allowed.
  EXPECT_EQ(error_of([&] { s.dispersive_eps_eff(1e9, u, h, 128.0, 60.0, e_f); }), "no error");
  EXPECT_EQ(error_of([&] { s.dispersive_eps_eff(1e9, u, h, 129.0, 60.0, e_f); }),
            "Dielectric constant out of range: [1 <= er <= 128]");
}

TEST(PlanarMicrostrip, KirschningJansenDispersionOnAGrid) {
  MSSubstrate s = alumina();
  const double h = 0.635e-3;
  // The last value, 20, is the highest er that still uses the Kirschning-Jansen law.
  for (double er : {2.2, 4.4, 9.8, 20.0}) {
    for (double u : {0.1, 0.5, 1.0, 3.0, 8.0}) {
      double dur = 0.0, e0 = 0.0, z0 = 0.0;
      s.static_line(u, 41.0, er, 0.0, dur, e0, z0);
      for (double f : {1e9, 1e10, 2.5e10, 4e10}) {
        // The reference formulas take frequency times height in GHz mm: 10 GHz on 0.635 mm gives
        // 1e10 * 0.635e-3 * 1e-6 = 6.35.
        const double fn = f * h * 1e-6;
        double ef = 0.0, zf = 0.0;
        s.dispersive_eps_eff(f, u, h, er, e0, ef);
        s.dispersive_z0(f, u, h, z0, er, e0, ef, zf);
        const double ef_ref = kj_eps_eff(fn, u, er, e0);
        EXPECT_NEAR(ef, ef_ref, 1e-9 * ef_ref) << "er " << er << ", u " << u << ", f " << f;
        // The reference impedance is built on the reference permittivity, so a deviation in ef
        // carries over into zf; hence the wider tolerance.
        const double zf_ref = kj_z0(fn, u, er, z0, e0, ef_ref);
        EXPECT_NEAR(zf, zf_ref, 1e-8 * zf_ref) << "er " << er << ", u " << u << ", f " << f;
      }
    }
  }
}

// The dispersion law of Kobayashi's form that the microstrip uses above
// er = 20: e(f) = er - (er - e0)/(1 + (f/f50)^(m0 mc)), with g = 1/(1 + W/h),
// m0 = 1 + g + 0.31 g^3 and mc = 1 + 1.4 g (0.15 - 0.235 exp(-0.45 f/f50))
// for W/h <= 0.7, else 1; f50 from the TM0 onset as in Kobayashi (1988).
double high_er_eps_eff(double f, double u, double h, double er, double e0) {
  // Needs 1 <= e0 < er: the root and both quotients break down when e0 reaches er.
  const double f_tm0 = c0 / (2.0 * pi * h * std::sqrt(er - e0)) *
                       std::atan(er * std::sqrt((e0 - 1.0) / (er - e0)));
  const double f50 = f_tm0 / (0.75 + (0.75 - 0.332 / std::pow(er, 1.73)) * u);
  const double g = 1.0 / (1.0 + u);
  const double m0 = 1.0 + g + 0.31 * g * g * g;
  // The correction of the exponent applies to narrow strips only, so the law jumps slightly at W/h
  // = 0.7.
  const double mc = u <= 0.7 ? 1.0 + 1.4 * g * (0.15 - 0.235 * std::exp(-0.45 * f / f50)) : 1.0;
  return er - (er - e0) / (1.0 + std::pow(f / f50, m0 * mc));
}

TEST(PlanarMicrostrip, DispersionAboveEr20) {
  MSSubstrate s = alumina();
  const double h = 0.635e-3;
  for (double er : {25.0, 50.0, 80.0}) {
    // Three widths lie below the 0.7 limit and two above it, so both forms of the exponent are
    // used.
    for (double u : {0.05, 0.2, 0.5, 1.0, 4.0}) {
      double dur = 0.0, e0 = 0.0, z0 = 0.0;
      s.static_line(u, 41.0, er, 0.0, dur, e0, z0);
      // Away from f50, where (f/f50)^m depends on m; far above it too.
      for (double f : {2e9, 1e10, 3e10, 3e11}) {
        double ef = 0.0;
        s.dispersive_eps_eff(f, u, h, er, e0, ef);
        const double ref = high_er_eps_eff(f, u, h, er, e0);
        EXPECT_NEAR(ef, ref, 1e-9 * ref) << "er " << er << ", u " << u << ", f " << f;
      }
    }
  }
}

TEST(PlanarMicrostrip, LossesAgainstPublishedForms) {
  MSSubstrate s = alumina();
  // Dielectric loss (Pozar): k0 er (e - 1) tand / (2 sqrt(e) (er - 1)).
  double alpha_d = -1.0;
  // With e = 6.5 and k0 about 209.6 rad/m, the expected loss is about 0.252 Np/m.
  s.dielectric_loss(1e10, 9.8, 6.5, 1e-3, alpha_d);
  const double k0 = 2.0 * pi * 1e10 / c0;
  EXPECT_NEAR(alpha_d, k0 * 9.8 * 5.5 * 1e-3 / (2.0 * std::sqrt(6.5) * 8.8), 1e-12);
  // At er = 1 the general form is 0/0; the limit for a uniform medium, k0 tand/2, must be
  // returned.
  s.dielectric_loss(1e10, 1.0, 1.0, 1e-3, alpha_d);
  EXPECT_NEAR(alpha_d, k0 * 1e-3 / 2.0, 1e-12);
  // Below 1 Hz the loss is cut to exactly 0, although the formula would still give a tiny value.
  s.dielectric_loss(0.5, 9.8, 6.5, 1e-3, alpha_d);
  EXPECT_EQ(alpha_d, 0.0);

  // Conductor loss against Pucel, Masse and Hartwig for 1/(2 pi) < w/h <= 2.
  const double tn = 0.01;
  double slope40 = 0.0, slope41 = 0.0;
  // The third argument is the cover height over h. Moving it from 40 to 41 must change the slope,
  // so the cover still has an influence at that distance.
  s.impedance_slope(1.0, tn, 40.0, slope40);
  s.impedance_slope(1.0, tn, 41.0, slope41);
  EXPECT_NE(slope40, slope41);
  const double pmh = pmh_loss_factor(1.0, tn);
  // Two different approximations are compared here, so agreement within 10 percent is all that can
  // be asked.
  EXPECT_NEAR(slope41, pmh, 0.1 * pmh);
}

TEST(PlanarMicrostrip, FerritePermeability) {
  MSSubstrate s = alumina();
  double z0 = 50.0, mu_eff = -1.0, alpha_m = -1.0;
  // Without any magnetisation the magnetic loss tangent of 0.01 is ignored: the impedance,
  // permeability and loss are those of a plain dielectric.
  s.ferritePermeability(1e10, 9.8, 1.0, 41.0, 0.0, 0.0, 0.0, 0.01, 6.5, z0, mu_eff, alpha_m);
  EXPECT_EQ(z0, 50.0);
  EXPECT_EQ(mu_eff, 1.0);
  EXPECT_EQ(alpha_m, 0.0);
  // Below the demagnetised resonance (fM <= 2.8 Ms) the permeability stays 1.
  s.ferritePermeability(1e9, 9.8, 1.0, 41.0, 0.0, 1000.0, 0.0, 0.01, 6.5, z0, mu_eff, alpha_m);
  EXPECT_DOUBLE_EQ(mu_eff, 1.0);
  EXPECT_DOUBLE_EQ(z0, 50.0);
  EXPECT_DOUBLE_EQ(alpha_m, pi * 1e9 * 0.01 * std::sqrt(6.5) / c0);
  // Above it, Schloemann's demagnetised value mu = (1 + 2 sqrt(1 - (fm/f)^2))/3
  // is diluted by the air part of the field.
  const double f = 1e10, ms = 1000.0;
  // At 10 GHz the ratio is 2800/10000 = 0.28, the root is 0.96 and mu = 2.92/3, about 0.973.
  const double mu = (1.0 + 2.0 * std::sqrt(1.0 - std::pow(2.8 * ms / (f * 1e-6), 2))) / 3.0;
  // The impedance is both input and output, scaled by sqrt(mu_eff), so it has to be set anew
  // before each call whose result is compared.
  z0 = 50.0;
  s.ferritePermeability(f, 9.8, 1.0, 41.0, 0.0, ms, 0.0, 0.01, 6.5, z0, mu_eff, alpha_m);
  EXPECT_GT(mu_eff, mu);
  EXPECT_LT(mu_eff, 1.0);
  EXPECT_DOUBLE_EQ(z0, 50.0 * std::sqrt(mu_eff));
}

// Magnetisation is at most the saturation magnetisation: a partly magnetised
// ferrite without one is refused, not computed as 0/0.
TEST(PlanarMicrostrip, PartlyMagnetisedFerriteNeedsASaturation) {
  const std::string text =
      "Saturation magnetization must be greater than 0 for a partly magnetized ferrite "
      "(magnetization > 0)";
  MSSubstrate s = alumina();
  double z0 = 50.0, mu_eff = 0.0, alpha_m = 0.0;
  EXPECT_EQ(error_of([&] {
              s.ferritePermeability(1e10, 9.8, 1.0, 41.0, 0.0, 0.0, 100.0, 0.01, 6.5, z0, mu_eff,
                                    alpha_m);
            }),
            text);
  const double h = 0.635e-3;
  MSSubstrate ferrite({h, 9.8, 0.0, 0.0, 0.0, 100.0, 0.01}, no_conductor());
  ferrite.frequency = 1e10;
  ResultTable reference = tables(), result = tables();
  // The static run accepts these values and has to come first to fill the tables; the refusal
  // comes with the run at a frequency, where the ferrite step is used.
  ferrite.analyze_microstrip(0, h, reference, result);
  EXPECT_EQ(error_of([&] { ferrite.analyze_microstrip(1, h, reference, result); }), text);
  double e_s = 0.0, e_f = 0.0, mu = 0.0, alpha = 0.0;
  EXPECT_EQ(error_of([&] {
              s.microstrip_analysis(1e10, h, h, 0.0, 0.0, 9.8, 0.0, 0.0, 100.0, 0.01, 0.0, e_s,
                                    e_f, z0, mu, alpha);
            }),
            text);
}

TEST(PlanarMicrostrip, OpenEndAgainstHammerstad) {
  MSSubstrate s = alumina();
  const double h = 1e-3;
  for (double u : {0.3, 1.0, 3.0}) {
    double dur = 0.0, e = 0.0, z0 = 0.0;
    s.static_line(u, 41.0, 9.8, 0.0, dur, e, z0);
    // For u = 1, e = 6.5 and h = 1 mm this gives about 0.315 mm of extra line.
    const double hammerstad = 0.412 * h * (e + 0.3) * (u + 0.264) / ((e - 0.258) * (u + 0.8));
    EXPECT_NEAR(s.open_end_length(u * h, h, 9.8, e), hammerstad, 0.06 * hammerstad) << u;
  }
  SSSubstrate ss(std::vector<double>(8, 1.0), no_conductor());
  // The suspended substrate shares the open-end formula, so its own constructor values must have
  // no influence on the result.
  EXPECT_EQ(ss.open_end_length(1e-3, h, 9.8, 6.5), s.open_end_length(1e-3, h, 9.8, 6.5));
  const std::string range = "input parameters ratio w/h out of model range [0.01,100]";
  // Both ends of the range belong to it; a zero height is refused with the same message.
  EXPECT_EQ(error_of([&] { s.open_end_length(0.01 * h, h, 9.8, 6.5); }), "no error");
  EXPECT_EQ(error_of([&] { s.open_end_length(100.0 * h, h, 9.8, 6.5); }), "no error");
  EXPECT_EQ(error_of([&] { s.open_end_length(0.0099 * h, h, 9.8, 6.5); }), range);
  EXPECT_EQ(error_of([&] { s.open_end_length(100.1 * h, h, 9.8, 6.5); }), range);
  EXPECT_EQ(error_of([&] { s.open_end_length(h, 0.0, 9.8, 6.5); }), range);
}

TEST(PlanarMicrostrip, SynthesisFindsTheWidthOfTheTarget) {
  MSSubstrate s = alumina();
  const double h = 0.635e-3;
  double w = 0.0, e_s = 0.0, e_f = 0.0, mu = 0.0, alpha = 0.0;
  // The width goes in as 0 and comes back as the result, so the search needs no usable first guess
  // from the caller. The target of 50 ohm is the argument before mu.
  s.microstrip_synthesis(1e9, w, h, 0.0, 0.0, 9.8, 0.0, 0.0, 0.0, 0.0, 0.0, e_s, e_f, 50.0, mu,
                         alpha);
  // The search itself stops within 0.01 ohm; the bound leaves a little room for the difference
  // between its model and the closed form.
  EXPECT_LT(std::fabs(hj_thick_z0(w / h, 9.8, 0.0) - 50.0), 0.011);
  EXPECT_NEAR(w / h, 0.97, 0.02);
  EXPECT_EQ(mu, 1.0);
}

TEST(PlanarMicrostrip, ThickStripSynthesisRoundTrip) {
  MSSubstrate s = alumina();
  const double h = 0.635e-3, t = 5e-6, er = 9.8;
  for (double u : {0.1, 0.5, 2.0, 5.0}) {
    // The target is the closed-form impedance of a known width, so the synthesis has to lead back
    // to that width. Here t/h is about 0.0079.
    const double target = hj_thick_z0(u, er, t / h);
    double w = 0.0, e_s = 0.0, e_f = 0.0, mu = 0.0, alpha = 0.0;
    s.microstrip_synthesis(1e9, w, h, 0.0, t, er, 0.0, 0.0, 0.0, 0.0, 0.0, e_s, e_f, target, mu,
                           alpha);
    // The search stops within 0.01 ohm of its target.
    EXPECT_NEAR(hj_thick_z0(w / h, er, t / h), target, 0.0101) << "u = " << u;
    // The tolerance is relative to the width, because a fixed error in ohms means a different
    // width error on narrow and on wide strips.
    EXPECT_NEAR(w / h, u, 2e-3 * u) << "u = " << u;
  }
}

TEST(PlanarMicrostrip, AnalysisOfOneWidth) {
  MSSubstrate s = alumina();
  const double h = 0.635e-3, t = 6.35e-6, rs = 0.026, f = 1e10;
  double e_s = 0.0, e_f = 0.0, z0 = 0.0, mu = 0.0, alpha = 0.0;
  s.microstrip_analysis(f, h, h, 0.0, t, 9.8, 0.0, 0.0, 0.0, 0.0, rs, e_s, e_f, z0, mu, alpha);
  double e_ref = 0.0, z_ref = 0.0, du1 = 0.0, dur = 0.0;
  // Width and height are equal and t/h = 0.01, so the reference is taken at u = 1.
  hj_thick_line(1.0, 9.8, 0.01, e_ref, z_ref);
  hj_width_corrections(1.0, 9.8, 0.01, du1, dur);
  EXPECT_NEAR(e_s, e_ref, 1e-6 * e_ref);
  EXPECT_NEAR(z0, z_ref, 2e-5 * z_ref);
  // Dispersed at the thickness-corrected width; Z0 is kept static here.
  EXPECT_NEAR(e_f, kj_eps_eff(f * h * 1e-6, 1.0 + dur, 9.8, e_s), 1e-9 * e_f);
  // The loss factor is normalised: times Rs and divided by h and Z0 it becomes an attenuation per
  // metre.
  const double pmh = rs * pmh_loss_factor(1.0, 0.01) / (h * z0);
  EXPECT_NEAR(alpha, pmh, 0.1 * pmh);
  // A strip of zero thickness has no conductor loss, whatever the surface
  // resistance.
  s.microstrip_analysis(f, h, h, 0.0, 0.0, 9.8, 0.0, 0.0, 0.0, 0.0, rs, e_s, e_f, z0, mu, alpha);
  EXPECT_EQ(alpha, 0.0);
}

TEST(PlanarMicrostrip, TableAnalysisStaticThenAtFrequency) {
  const double h = 0.635e-3, w = 0.635e-3;
  MSSubstrate s({h, 9.8, 1e-3, 0.0, 0.0, 0.0, 0.0}, no_conductor());
  s.surface_resistance = 0.026;
  s.conductor_thickness = 6.35e-6;
  ResultTable reference = tables(), result = tables();
  // The planted 9.0 shows that the static run overwrites the attenuation rows of the reference
  // table.
  reference[3][0] = reference[4][0] = reference[5][0] = 9.0;
  s.analyze_microstrip(0, w, reference, result);
  // No cover (100 h): Hammerstad and Jensen with thickness, and the loss of
  // Pucel, Masse and Hartwig.
  double e_ref = 0.0, z_ref = 0.0, du1 = 0.0, dur = 0.0;
  hj_thick_line(1.0, 9.8, 0.01, e_ref, z_ref);
  hj_width_corrections(1.0, 9.8, 0.01, du1, dur);
  EXPECT_NEAR(reference[0][0], z_ref, 2e-5 * z_ref);
  EXPECT_NEAR(reference[2][0], e_ref, 1e-6 * e_ref);
  EXPECT_EQ(result[0][0], reference[0][0]);
  EXPECT_EQ(result[2][0], reference[2][0]);
  EXPECT_NEAR(reference[6][0], dur, 1e-12);
  const double z0 = reference[0][0], e_s = reference[2][0];
  const double pmh = pmh_loss_factor(1.0, 0.01) / (h * z0);
  // Column 1 of row 6 means different things in the two tables: the conductor loss per ohm of
  // surface resistance in the reference, the inductance per metre in the result.
  EXPECT_NEAR(reference[6][1], pmh, 0.1 * pmh);
  EXPECT_DOUBLE_EQ(result[4][0], 0.026 * reference[6][1]);
  EXPECT_EQ(reference[3][0], reference[4][0]);
  EXPECT_EQ(reference[5][0], 0.0);
  EXPECT_NEAR(std::sqrt(result[6][1] / result[6][3]), z0, 1e-9 * z0);
  // R is Rs/W = 0.026/0.635e-3, about 40.9 ohm/m, using the nominal width and not the
  // thickness-corrected one.
  EXPECT_DOUBLE_EQ(result[6][0], 0.026 / w);

  // At 10 GHz the line reads its static values back and disperses them.
  s.frequency = 1e10;
  // The copy is needed because the next call writes into the same result table.
  const ResultTable static_result = result;
  s.analyze_microstrip(1, w, reference, result);
  // The width correction is read from the reference table, so the dispersion is taken at the wider
  // effective strip.
  const double fn = 1e10 * h * 1e-6, ur = 1.0 + reference[6][0];
  const double e_f = kj_eps_eff(fn, ur, 9.8, e_s);
  EXPECT_NEAR(result[2][0], e_f, 1e-9 * e_f);
  const double z_f = kj_z0(fn, ur, 9.8, z0, e_s, e_f);
  EXPECT_NEAR(result[0][0], z_f, 1e-8 * z_f);
  EXPECT_GT(result[0][0], z0);
  EXPECT_DOUBLE_EQ(result[4][0], 0.026 * reference[6][1]);
  const double alpha_d = filled_dielectric_loss(1e10, 9.8, result[2][0], 1e-3);
  EXPECT_NEAR(result[5][0], alpha_d, 1e-12 * alpha_d);
  // Row 3 is the total of the conductor loss in row 4 and the dielectric loss in row 5.
  EXPECT_DOUBLE_EQ(result[3][0], alpha_d + result[4][0]);
  EXPECT_EQ(result[6][1], static_result[6][1]);
  // The loss factor really comes from the reference table.
  reference[6][1] = 2.0;
  // With the factor replaced by 2 the conductor loss has to be 0.026 * 2 = 0.052.
  s.analyze_microstrip(1, w, reference, result);
  EXPECT_DOUBLE_EQ(result[4][0], 0.052);

  // A ferrite substrate adds its magnetic loss to the total only.
  MSSubstrate ferrite({h, 9.8, 0.0, 0.0, 1000.0, 0.0, 0.01}, no_conductor());
  ferrite.frequency = 1e10;
  ResultTable fr = tables(), fres = tables();
  // Fresh tables keep the ferrite from reading the static values of the first line. Dielectric and
  // conductor loss are both zero, so what remains in the total is magnetic.
  ferrite.analyze_microstrip(0, w, fr, fres);
  ferrite.analyze_microstrip(1, w, fr, fres);
  EXPECT_EQ(fres[4][0], 0.0);
  EXPECT_EQ(fres[5][0], 0.0);
  EXPECT_GT(fres[3][0], 0.0);
}

TEST(PlanarMicrostrip, TableAnalysisRefusals) {
  ResultTable reference = tables(), result = tables();
  MSSubstrate low({1e-3, 0.9, 0.0, 0.0, 0.0, 0.0, 0.0}, no_conductor());
  EXPECT_EQ(error_of([&] { low.analyze_microstrip(0, 1e-3, reference, result); }),
            "Dielectric constant must be greater or equal to 1");
  MSSubstrate s({1e-3, 9.8, 0.0, 0.0, 0.0, 0.0, 0.0}, no_conductor());
  const std::string thick = "Conductor thickness exceeds model limit [T<0.5H, T/B<=0.25, T<W]";
  s.conductor_thickness = 2e-4;
  // A thickness of 0.2 mm exceeds the width of 0.1 mm and is refused; with both at 0.2 mm the call
  // passes.
  EXPECT_EQ(error_of([&] { s.analyze_microstrip(0, 1e-4, reference, result); }), thick);
  EXPECT_EQ(error_of([&] { s.analyze_microstrip(0, 2e-4, reference, result); }), "no error");
  // Now the width is ample, and the thickness is just over half the height of 1 mm.
  s.conductor_thickness = 5.01e-4;
  EXPECT_EQ(error_of([&] { s.analyze_microstrip(0, 1e-3, reference, result); }), thick);
}

TEST(PlanarMicrostrip, LineLevelFiguresWithoutCallers) {
  MSSubstrate s = alumina();
  const double h = 0.635e-3;
  double e_s, z0_s, e_f, z0_f, alpha_d, alpha_c;
  // At 1 MHz the dispersion is skipped, so the values at frequency equal the static ones exactly.
  // The outputs start uninitialised and may be read only after this call.
  s.dispersive_line(1e6, h, 9.8, h, 100.0 * h, 0.0, 0.0, 0.0, e_s, z0_s, e_f, z0_f, alpha_d,
                    alpha_c);
  EXPECT_EQ(e_f, e_s);
  EXPECT_EQ(z0_f, z0_s);
  EXPECT_EQ(alpha_c, 0.0);
  s.dispersive_line(2e10, h, 9.8, h, 100.0 * h, 0.0, 1e-3, 0.0, e_s, z0_s, e_f, z0_f, alpha_d,
                    alpha_c);
  EXPECT_GT(e_f, e_s);
  EXPECT_GT(alpha_d, 0.0);

  double out = -1.0;
  s.radiation_loss(1e6, h, 1.0, 6.5, out);
  EXPECT_EQ(out, 0.0);

  // Well below the first surface wave only the radiation term is left.
  double radiation = 0.0, surface = 0.0, total = 0.0;
  s.radiation_surface_wave_loss(1e9, h, 0.0, h, 9.8, 0.0, 0.0, 1.0, 50.0, radiation, surface,
                                total);
  // The height is expressed in free-space wavelengths: k is about 0.0021, against f1 of about
  // 0.087, so the cubic term raises g above 1 by only some 4e-5.
  const double k = 1e9 * h / c0;
  const double f1 = std::sqrt(1.35 - 0.35 * 8.8 / 19.0) / (4.0 * std::sqrt(9.8));
  const double g = 1.0 + (9.8 / 2.8 - 1.0) * std::pow(k / f1, 3);
  EXPECT_DOUBLE_EQ(radiation, (1.0 + 0.047 * 9.8) * 160.0 * std::pow(pi * k, 2) * g / 50.0);
  EXPECT_GT(surface, 0.0);
  EXPECT_LE(total, 1.0);
}

}  // namespace
