#ifndef MEDIA_PLANAR_PLANAR_SHARED_H
#define MEDIA_PLANAR_PLANAR_SHARED_H

// Line code that several planar media share: each medium's override calls
// the one copy here, so the media cannot drift apart.

#include <complex>
#include <cstdint>
#include <vector>

#include "media/substrate.h"

inline constexpr double planar_c0 = 299792458.0;
inline constexpr double planar_pi = 3.14159265358979323846;
// Guard added to denominators of the per-length quantities.
inline constexpr double planar_guard = 1e-25;

// Elliptic integrals.
double shared_elliptic_ratio(double k);
void shared_akkd(double& K, double k, std::int32_t& flag);

// R, L, G, C to characteristic impedance and propagation constant.
void shared_propagation_from_rlgc(Substrate& s, double z0, double eps_eff, double alpha,
                                  const std::vector<double>& rlgcw, std::complex<double>& zc,
                                  std::complex<double>& gamma);

// Resistance per length and blend weight that end every quasi-TEM analysis.
void close_quasi_tem_analysis(Substrate& s, std::int32_t mode, double w, ResultTable& result);

// Microstrip open-end extension.
double shared_open_end_length(double w, double h, double er, double e);

// Stripline impedance; check selects the thickness limit test.
void shared_stripline_z0(Substrate& s, double w, double b, double t, double er, double& z0,
                         bool check);
void shared_stripline_conductor_loss(double w, double b, double t, double er, double& factor);
// The largest share of the two half striplines' parallel combination that
// the offset-stripline correction may take off before the form lies more
// than 1 % below the quasi-static field solution of the strip, as fitted
// from it by scripts/offset_stripline_field.cpp. nu = W/(b - t), delta =
// 0.5 - s/(b - t) for the gap s to the nearer ground plane, tau = t/b.
double allowed_offset_correction(double nu, double delta, double tau);
// Refuses a strip of width w and thickness t, the nearer plane s away,
// from whose parallel combination z the correction takes more than that.
void check_offset_correction(double w, double b, double t, double s, double z, double taken);
// The offset stripline's strip of width w and thickness t in a filling er,
// tand at the medium's spacing and location, as its static analysis forms
// it: impedance, conductor-loss factor and per-length L, G/omega, C, with
// the analysis' refusals.
void offset_static_line(Substrate& s, double w, double t, double er, double tand, double& z0,
                        double& factor, double& l, double& g, double& c);
// The width of that strip whose impedance is z_target, within the widths
// the analysis takes.
void offset_synthesis(Substrate& s, double z_target, double t, double er, double& w);
void shared_stripline_width(double z0, double b, double t, double er, double& w);
double shared_stripline_open_end_length(double w, double b, double er);
void shared_stripline_analysis(Substrate& s, double f, double w, double b, double t,
                               double er, double tand, double rs, double& z0, double& alpha);
void shared_stripline_synthesis(Substrate& s, double f, double& w, double b, double t,
                                double er, double tand, double rs, double& z0, double& alpha);

// Coplanar line pieces.
void shared_coplanar_quasi_static(Substrate& s, double t, double g, double sw, double h,
                                  double hu, double hl, double er, double& e, double& z0);
void shared_coplanar_dispersion(Substrate& s, double g, double sw, double h, double t,
                                double er, double f, double& e, double& z0, double& alpha_r);
void shared_coplanar_dielectric_loss(double er, double e, double tand, double f,
                                     double& alpha_d);

// Refusals of values the closed-form lines cannot use (std::domain_error
// naming the value). The evaluation entries check before they change the
// conductor state or write a table.
void check_frequency(double f);
// Whether an entry's job and request evaluate a line on the medium, beyond
// the conductor step every frequency entry makes (request is read for a
// single line only).
bool entry_evaluates(Substrate& s, std::int32_t job, const std::uint32_t* request,
                     bool restoring);
// The frequency of an entry: finite for the conductor step, which takes it
// from 1 Hz up, and not below 0 when a line is evaluated at it.
void check_entry_frequency(double f, bool evaluated);
// The conductor values prepare_conductor reads.
void check_gathered_conductor(const Substrate& s);
// The gathered layers and the roughness update_conductor_loss reads.
void check_evaluated_conductor(const Substrate& s);
// The inputs of a single-line evaluation, which must hold the values it
// reads, and for a microstrip (requests 1 and 4), stripline or coplanar
// medium the medium's values and the inputs' own; other media and requests
// are left alone.
void check_closed_form_line(Substrate& s, const std::vector<double>& inputs, bool reads_switch,
                            std::int32_t request);
void check_microstrip_values(double h, double er, double tand, double hu, double ms, double m,
                             double tanm);
void check_stripline_values(double b, double er, double tand);
// Finite, and at least 1 ("Dielectric constant must be greater or equal to 1").
void require_dielectric_constant(double er);
// The arguments of the synthesis and tapered-section entries.
void check_microstrip_arguments(double f, double h, double hu, double t, double er, double tand,
                                double ms, double m, double tanm, double rs);
void check_stripline_arguments(double f, double b, double t, double er, double tand, double rs);

// A synthesis answers only a width and an attenuation its forms could
// compute.
void check_synthesised_line(double w, double alpha);

// Stores a figure of an analysis into a table; one the forms could not
// compute (not finite) is refused instead.
void store_result(double& slot, double value, const char* what);
// Element 0 of vector v of both tables, as the static evaluations store it.
void store_static(ResultTable& reference, ResultTable& result, int v, double value,
                  const char* what);
// L, G/omega and C into the result table's auxiliary vector.
void store_per_length(ResultTable& result, double l, double g, double c);

// Names of the stored figures.
inline constexpr const char* z0_name = "characteristic impedance";
inline constexpr const char* eps_eff_name = "effective permittivity";
inline constexpr const char* total_loss_name = "total attenuation";
inline constexpr const char* conductor_loss_name = "conductor attenuation";
inline constexpr const char* dielectric_loss_name = "dielectric attenuation";
inline constexpr const char* loss_factor_name = "conductor-loss factor";

// One section of a tapered line.
void shared_taper_section(Substrate& s, double f, std::int32_t kind, std::int32_t n,
                          std::int32_t i, double w_start, double w_end, double h, double hu,
                          double t, double er, double tand, double saturation_magnetization,
                          double magnetization, double magnetic_loss_tangent, double rs,
                          double z_start, double z_end, double& width, double& z0,
                          std::complex<double>& gamma);

#endif
