/*
 * Declares the planar transmission-line media as one class each above a common layer that holds
 * their dimensions and material values. A caller builds a medium from its specific and common
 * vectors and can then work through the virtual operations of Substrate, which dispatch to the
 * medium at hand. The constructor fixes which members are filled, and the getters answer from
 * those same members. Each medium overrides the operations listed in its class; for the others a
 * call reaches what Substrate provides. Numeric operations mostly hand results back through
 * non-const references, so the argument order and the initial content of those variables are the
 * caller's concern.
 */
#ifndef MEDIA_PLANAR_PLANAR_MEDIA_H
#define MEDIA_PLANAR_PLANAR_MEDIA_H

#include <complex>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "media/substrate.h"

// What the seven planar media share: their dielectric and layer values and
// the getters that answer them. It only overrides, so the order of the
// virtual operations stays that of Substrate. A value a medium does not take
// stays 0, which is what Substrate answers for it.
class PlanarSubstrate : public Substrate {
 public:
  // The getters are not const, so they cannot be called through a const reference to a medium. In
  // the operations below, parameters named h, er, tand or hu hide the getter of the same name
  // inside the body; there the plain name means the argument, not the stored value.
  double er() override;
  double h() override;
  double bl() override;
  double tand() override;
  double hu() override;
  double hl() override;
  double saturation_magnetization() override;
  double magnetization() override;
  double magnetic_loss_tangent() override;

  double m_h = 0.0;  // substrate height; ground-plane spacing for stripline
  // Second in the specific values, after the height. It starts at 0 rather than 1, so a vacuum
  // substrate has to be given as 1 explicitly.
  double m_er = 0.0;
  double m_tand = 0.0;
  // Filled from position 3 in the five media that take a cover. Both striplines leave it 0, which
  // there means not taken and not a measured distance.
  double m_hu = 0.0;
  // Its position depends on the medium: 7 for SSSubstrate and SLOTSubstrate, 4 for CPWSubstrate.
  // The other four leave it 0.
  double m_hl = 0.0;
  double m_bl = 0.0;  // offset stripline only
  // This and the next two members are read as a run of three neighbouring positions, in this
  // order. Reordering them in the vector means changing take_covered_ferrite and the callers that
  // build the vector together.
  double m_saturation_magnetization = 0.0;
  double m_magnetization = 0.0;
  double m_magnetic_loss_tangent = 0.0;

 protected:
  // Protected, so only a derived medium can use it. It takes the common values alone, because the
  // positions in the specific vector differ between media and are known only to the derived
  // constructor.
  explicit PlanarSubstrate(const std::vector<double>& common);
  // h, er and tand from the first three specific values.
  void take_dielectric(const std::vector<double>& specific);
  // Those, hu from position cover_at and the three ferrite values from
  // position ferrite_at on.
  void take_covered_ferrite(const std::vector<double>& specific, std::size_t cover_at,
                            std::size_t ferrite_at);
};

// Microstrip: a strip on a substrate, optionally covered, optionally on
// ferrite.
class MSSubstrate : public PlanarSubstrate {
 public:
  // specific: h, er, tand, hu, saturation magnetisation, magnetisation,
  // magnetic loss tangent.
  MSSubstrate(const std::vector<double>& specific, const std::vector<double>& common);

  std::int32_t type() override;
  // All seven media override this operation, as they do type, stripline_z0, elliptic_ratio and
  // taper_section.
  void propagation_from_rlgc(double z0, double eps_eff, double alpha,
                             const std::vector<double>& rlgcw, std::complex<double>& zc,
                             std::complex<double>& gamma) override;
  void analyze_microstrip(std::int32_t mode, double w, ResultTable& reference,
                          ResultTable& result) override;
  // Takes h and er as arguments although the medium stores both, so a caller can ask for
  // dimensions other than its own.
  double open_end_length(double w, double h, double er, double e) override;
  void radiation_surface_wave_loss(double f, double w, double t, double h, double er,
                                   double spare1, double spare2, double p, double z,
                                   double& radiation, double& surface_wave,
                                   double& total) override;
  // Two results come back, through du1 and dur. Note the order u, er, tn; the slope below takes tn
  // second and has no er, and a swap of doubles compiles without complaint.
  void thickness_correction(double u, double er, double tn, double& du1,
                            double& dur) override;
  void impedance_slope(double u, double tn, double hn, double& slope) override;
  void dispersive_z0(double f, double u, double h, double z0_s, double er, double e_s,
                     double e_f, double& z0_f) override;
  void dielectric_loss(double f, double er, double e, double tand, double& alpha_d) override;
  // Here er precedes h, while microstrip_analysis puts h, hu and t before er. A call cannot be
  // turned into the other by changing the name alone.
  void dispersive_line(double f, double w, double er, double h, double hu, double t,
                       double tand, double rs, double& e_s, double& z0_s, double& e_f,
                       double& z0_f, double& alpha_d, double& alpha_c) override;
  void radiation_loss(double f, double h, double a, double e, double& out) override;
  // The strip width w is passed by value, so the caller's width survives the call; only the five
  // trailing references can change.
  void microstrip_analysis(double f, double w, double h, double hu, double t, double er,
                           double tand, double ms, double m, double tanm, double rs,
                           double& e_s, double& e_f, double& z0, double& mu_eff,
                           double& alpha) override;
  // The roles are turned round against the analysis: w is a reference and can come back changed,
  // while the wanted impedance z0_target is passed by value. A caller that still needs its
  // starting width must keep a copy.
  void microstrip_synthesis(double f, double& w, double h, double hu, double t, double er,
                            double tand, double ms, double m, double tanm, double rs,
                            double& e_s, double& e_f, double z0_target, double& mu_eff,
                            double& alpha) override;
  void stripline_z0(double w, double b, double t, double er, double& z0) override;
  double elliptic_ratio(double k) override;
  // The coplanar operations are overridden for microstrip too, so such a call on this medium
  // through Substrate lands in this class. The thickness t leads here, but is fourth in
  // coplanar_dispersion.
  void coplanar_quasi_static(double t, double g, double s, double h, double hu, double hl,
                             double er, double& e, double& z0) override;
  void coplanar_dispersion(double g, double s, double h, double t, double er, double f,
                           double& e, double& z0, double& alpha_r) override;
  // Both K and flag are non-const references, with the input k between them. K and k differ only
  // in case.
  void akkd(double& K, double k, std::int32_t& flag) override;
  // Thirteen plain doubles stand in a row from w_start to z_end, so two exchanged arguments still
  // compile. Only width, z0 and gamma can carry results back.
  void taper_section(double f, std::int32_t kind, std::int32_t n, std::int32_t i,
                     double w_start, double w_end, double h, double hu, double t, double er,
                     double tand, double saturation_magnetization, double magnetization,
                     double magnetic_loss_tangent, double rs, double z_start, double z_end,
                     double& width, double& z0, std::complex<double>& gamma) override;
  void dispersive_eps_eff(double f, double u, double h, double er, double e_s,
                          double& e_f) override;
  // Order is u, hn, er, tn, whereas impedance_slope takes tn before hn. Three results come back at
  // once: dur, e_s and z0.
  void static_line(double u, double hn, double er, double tn, double& dur, double& e_s,
                   double& z0) override;
  void static_z0(double u, double er, double tn, double& e, double& z0) override;
  void static_eps_eff(double u, double hn, double er, double& q, double& e) override;
  void covered_line(double u, double hn, double er, double& z0, double& e) override;
};

// Stripline: a strip centred between two ground planes m_h apart.
class SLSubstrate : public PlanarSubstrate {
 public:
  // specific: h (ground-plane spacing), er, tand.
  SLSubstrate(const std::vector<double>& specific, const std::vector<double>& common);

  std::int32_t type() override;
  void propagation_from_rlgc(double z0, double eps_eff, double alpha,
                             const std::vector<double>& rlgcw, std::complex<double>& zc,
                             std::complex<double>& gamma) override;
  // The spacing of the ground planes is called b in the stripline operations; for this medium the
  // stored counterpart is m_h, not a member of its own.
  double stripline_open_end_length(double w, double b, double er) override;
  double stripline_effective_width(double u, double x) override;
  void analyze_stripline(std::int32_t mode, double w, ResultTable& reference,
                         ResultTable& result) override;
  void stripline_analysis(double f, double w, double b, double t, double er, double tand,
                          double rs, double& z0, double& alpha) override;
  // Both w and z0 are references here, unlike microstrip_synthesis, where the target impedance is
  // by value. After the call neither variable can be assumed to hold what was passed in.
  void stripline_synthesis(double f, double& w, double b, double t, double er, double tand,
                           double rs, double& z0, double& alpha) override;
  // The inverse pairing of stripline_z0: z0 goes in by value and w comes out, with b, t and er in
  // the same places. As both calls take five doubles, confusing them is easy.
  void stripline_width(double z0, double b, double t, double er, double& w) override;
  void stripline_z0(double w, double b, double t, double er, double& z0) override;
  void stripline_conductor_loss(double w, double b, double t, double er,
                                double& factor) override;
  double elliptic_ratio(double k) override;
  void taper_section(double f, std::int32_t kind, std::int32_t n, std::int32_t i,
                     double w_start, double w_end, double h, double hu, double t, double er,
                     double tand, double saturation_magnetization, double magnetization,
                     double magnetic_loss_tangent, double rs, double z_start, double z_end,
                     double& width, double& z0, std::complex<double>& gamma) override;
};

// Offset stripline: the strip's lower face m_bl above the lower ground plane.
class OSLSubstrate : public PlanarSubstrate {
 public:
  // specific: h (ground-plane spacing), er, tand, bl.
  OSLSubstrate(const std::vector<double>& specific, const std::vector<double>& common);

  // A code of its own keeps this medium apart from the centred stripline, although the two classes
  // share most of their operations.
  std::int32_t type() override;
  void propagation_from_rlgc(double z0, double eps_eff, double alpha,
                             const std::vector<double>& rlgcw, std::complex<double>& zc,
                             std::complex<double>& gamma) override;
  double stripline_open_end_length(double w, double b, double er) override;
  // The offset itself is not a parameter here, nor in the stripline operations below. Their
  // signatures match those of SLSubstrate, so m_bl has to be right in the medium before they are
  // called.
  void analyze_offset_stripline(std::int32_t mode, double w, ResultTable& reference,
                                ResultTable& result) override;
  void stripline_analysis(double f, double w, double b, double t, double er, double tand,
                          double rs, double& z0, double& alpha) override;
  void stripline_synthesis(double f, double& w, double b, double t, double er, double tand,
                           double rs, double& z0, double& alpha) override;
  void stripline_width(double z0, double b, double t, double er, double& w) override;
  void stripline_z0(double w, double b, double t, double er, double& z0) override;
  void stripline_conductor_loss(double w, double b, double t, double er,
                                double& factor) override;
  double elliptic_ratio(double k) override;
  void taper_section(double f, std::int32_t kind, std::int32_t n, std::int32_t i,
                     double w_start, double w_end, double h, double hu, double t, double er,
                     double tand, double saturation_magnetization, double magnetization,
                     double magnetic_loss_tangent, double rs, double z_start, double z_end,
                     double& width, double& z0, std::complex<double>& gamma) override;
};

// A suspended line in a shielded box, analysed by the spectral-domain solver.
class SSSubstrate : public PlanarSubstrate {
 public:
  // specific: h, er, tand, hu, saturation magnetisation, magnetisation,
  // magnetic loss tangent, hl.
  SSSubstrate(const std::vector<double>& specific, const std::vector<double>& common);

  // Being a separate class from SLOTSubstrate with the same vector layout, it is told apart by
  // this code and not by its values.
  std::int32_t type() override;
  void propagation_from_rlgc(double z0, double eps_eff, double alpha,
                             const std::vector<double>& rlgcw, std::complex<double>& zc,
                             std::complex<double>& gamma) override;
  // Overridden here but not in SLOTSubstrate, where the call therefore reaches Substrate.
  double open_end_length(double w, double h, double er, double e) override;
  void stripline_z0(double w, double b, double t, double er, double& z0) override;
  double elliptic_ratio(double k) override;
  // The definition has an empty body. It leaves width, z0 and gamma untouched, so a caller must
  // not read them as the result of a taper.
  void taper_section(double f, std::int32_t kind, std::int32_t n, std::int32_t i,
                     double w_start, double w_end, double h, double hu, double t, double er,
                     double tand, double saturation_magnetization, double magnetization,
                     double magnetic_loss_tangent, double rs, double z_start, double z_end,
                     double& width, double& z0, std::complex<double>& gamma) override;
};

// Slot line in a shielded box, analysed by the spectral-domain solver.
class SLOTSubstrate : public PlanarSubstrate {
 public:
  // specific: as SSSubstrate.
  SLOTSubstrate(const std::vector<double>& specific, const std::vector<double>& common);

  std::int32_t type() override;
  void propagation_from_rlgc(double z0, double eps_eff, double alpha,
                             const std::vector<double>& rlgcw, std::complex<double>& zc,
                             std::complex<double>& gamma) override;
  // Also an empty body, and elliptic_ratio below returns a constant 0.0. Code that divides by that
  // ratio has to rule this medium out first.
  void stripline_z0(double w, double b, double t, double er, double& z0) override;
  double elliptic_ratio(double k) override;
  void taper_section(double f, std::int32_t kind, std::int32_t n, std::int32_t i,
                     double w_start, double w_end, double h, double hu, double t, double er,
                     double tand, double saturation_magnetization, double magnetization,
                     double magnetic_loss_tangent, double rs, double z_start, double z_end,
                     double& width, double& z0, std::complex<double>& gamma) override;
};

// Coplanar waveguide with optional shields m_hu above and m_hl below.
class CPWSubstrate : public PlanarSubstrate {
 public:
  // specific: h, er, tand, hu, hl, saturation magnetisation, magnetisation,
  // magnetic loss tangent.
  CPWSubstrate(const std::vector<double>& specific, const std::vector<double>& common);

  std::int32_t type() override;
  void propagation_from_rlgc(double z0, double eps_eff, double alpha,
                             const std::vector<double>& rlgcw, std::complex<double>& zc,
                             std::complex<double>& gamma) override;
  void stripline_z0(double w, double b, double t, double er, double& z0) override;
  double elliptic_ratio(double k) override;
  // Takes s before g, while coplanar_quasi_static and coplanar_dispersion take g before s. Check
  // the order at each call, since both are doubles.
  void analyze_cpw(std::int32_t mode, double s, double g, ResultTable& reference,
                   ResultTable& result) override;
  // Both shield heights are explicit arguments, so the stored m_hu and m_hl matter only if the
  // caller passes them.
  void coplanar_quasi_static(double t, double g, double s, double h, double hu, double hl,
                             double er, double& e, double& z0) override;
  void coplanar_dispersion(double g, double s, double h, double t, double er, double f,
                           double& e, double& z0, double& alpha_r) override;
  void akkd(double& K, double k, std::int32_t& flag) override;
  // The output alpha_c sits in the middle, fourth of nine, and not at the end as in most
  // neighbours.
  void coplanar_conductor_loss(double s, double g, double t, double& alpha_c, double f,
                               double rs, double delta, double er, double h) override;
  void coplanar_dielectric_loss(double er, double e, double tand, double f,
                                double& alpha_d) override;
  double interpolated_factor(double x) override;
  double elliptic_k(double k) override;
  void taper_section(double f, std::int32_t kind, std::int32_t n, std::int32_t i,
                     double w_start, double w_end, double h, double hu, double t, double er,
                     double tand, double saturation_magnetization, double magnetization,
                     double magnetic_loss_tangent, double rs, double z_start, double z_end,
                     double& width, double& z0, std::complex<double>& gamma) override;
};

// Conductor-backed coplanar waveguide with a cover m_hu above.
class GCPWSubstrate : public PlanarSubstrate {
 public:
  // specific: h, er, tand, hu, saturation magnetisation, magnetisation,
  // magnetic loss tangent.
  GCPWSubstrate(const std::vector<double>& specific, const std::vector<double>& common);

  std::int32_t type() override;
  void propagation_from_rlgc(double z0, double eps_eff, double alpha,
                             const std::vector<double>& rlgcw, std::complex<double>& zc,
                             std::complex<double>& gamma) override;
  void stripline_z0(double w, double b, double t, double er, double& z0) override;
  double elliptic_ratio(double k) override;
  // Keeps the hl parameter because an override must match the signature in Substrate, although
  // this medium takes no hl and its getter answers 0.
  void coplanar_quasi_static(double t, double g, double s, double h, double hu, double hl,
                             double er, double& e, double& z0) override;
  void coplanar_dispersion(double g, double s, double h, double t, double er, double f,
                           double& e, double& z0, double& alpha_r) override;
  void akkd(double& K, double k, std::int32_t& flag) override;
  void coplanar_dielectric_loss(double er, double e, double tand, double f,
                                double& alpha_d) override;
  // The analysis has its own name instead of overriding analyze_cpw, so the caller has to choose
  // the operation to suit the medium.
  void analyze_gcpw(std::int32_t mode, double s, double g, ResultTable& reference,
                    ResultTable& result) override;
  // Here s and g come first and hl is gone, in contrast to coplanar_quasi_static above. The two
  // are separate operations and neither replaces the other.
  void gcpw_quasi_static(double s, double g, double t, double h, double hu, double er,
                         double& e, double& z0) override;
  void gcpw_conductor_loss(double s, double g, double h, double hu, double t, double z0,
                           double delta, double rs, double& alpha_c) override;
  double gcpw_modulus(double a, double b, double h) override;
  // Returns two pairs, s1 with g1 and s2 with g2, while s and g are by value and keep the physical
  // dimensions for the caller.
  void gcpw_effective_widths(double s, double g, double t, double h, double hu, double er,
                             double& s1, double& g1, double& s2, double& g2) override;
  void taper_section(double f, std::int32_t kind, std::int32_t n, std::int32_t i,
                     double w_start, double w_end, double h, double hu, double t, double er,
                     double tand, double saturation_magnetization, double magnetization,
                     double magnetic_loss_tangent, double rs, double z_start, double z_end,
                     double& width, double& z0, std::complex<double>& gamma) override;
};

#endif
