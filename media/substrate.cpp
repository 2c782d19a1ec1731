/*
 * Sets up the state of a transmission medium and supplies the fallback answers for its line-model
 * operations. The base constructor copies the common values into named fields and zeroes the
 * conductor results, so those mean nothing until a conductor evaluation has run. Operations that
 * report through reference arguments have empty bodies here and leave those arguments as the
 * caller set them. RWGSubstrate adds the filling of a waveguide and implements the pure virtuals,
 * mostly as neutral answers too. Both constructors index their vectors without a size check:
 * common must hold at least ten values and specific at least three.
 */
#include "media/substrate.h"

// Base behaviour of the medium interface. A medium answers only what its own
// line model defines; everything else does nothing or answers a neutral value.

Substrate::Substrate(const std::vector<double>& common)
    : conductor_prepared(0),
      surface_resistance(0.0),
      conductor_thickness(0.0),
      skin_depth(0.0),
      layer_count(0.0),
      layer_resistivity{0.0, 0.0, 0.0},
      layer_thickness{0.0, 0.0, 0.0},
      frequency(0.0),
      met1(common[0]),
      t1(common[1]),
      met2(common[2]),
      t2(common[3]),
      met3(common[4]),
      t3(common[5]),
      rgh(common[6]),
      reserved{common[7], common[8], common[9]} {}

// Nothing is released here, because the fields are plain numbers and small arrays held by value.
Substrate::~Substrate() {}

// Both tables stay as the caller sized and filled them, so entries of an earlier analysis survive
// a call that lands here.
void Substrate::analyze_microstrip(std::int32_t, double, ResultTable&, ResultTable&) {}

// Among the base defaults this is the one that answers 1; the other value-returning ones answer 0.
double Substrate::open_end_length(double, double, double, double) { return 1.0; }

double Substrate::stripline_open_end_length(double, double, double) { return 0.0; }

double Substrate::stripline_effective_width(double, double) { return 0.0; }

void Substrate::radiation_surface_wave_loss(double, double, double, double, double, double,
                                            double, double, double, double&, double&,
                                            double&) {}

// RWGSubstrate does not override bl, so a waveguide medium answers this 0, while its hu, hl and
// magnetic getters read fields of its own.
double Substrate::bl() { return 0.0; }
double Substrate::hu() { return 0.0; }
double Substrate::hl() { return 0.0; }
double Substrate::saturation_magnetization() { return 0.0; }
double Substrate::magnetization() { return 0.0; }
double Substrate::magnetic_loss_tangent() { return 0.0; }

void Substrate::thickness_correction(double, double, double, double&, double&) {}

void Substrate::impedance_slope(double, double, double, double&) {}

void Substrate::dispersive_z0(double, double, double, double, double, double, double,
                              double&) {}

void Substrate::dielectric_loss(double, double, double, double, double&) {}

// None of the six results is written. A caller that did not initialise them would read
// indeterminate values after this call.
void Substrate::dispersive_line(double, double, double, double, double, double, double,
                                double, double&, double&, double&, double&, double&,
                                double&) {}

void Substrate::radiation_loss(double, double, double, double, double&) {}

void Substrate::microstrip_analysis(double, double, double, double, double, double, double,
                                    double, double, double, double, double&, double&,
                                    double&, double&, double&) {}

// The strip width w is passed by reference as a result, so here it keeps the starting value and
// z0_target has no effect.
void Substrate::microstrip_synthesis(double, double&, double, double, double, double, double,
                                     double, double, double, double, double&, double&,
                                     double, double&, double&) {}

void Substrate::analyze_stripline(std::int32_t, double, ResultTable&, ResultTable&) {}

void Substrate::analyze_offset_stripline(std::int32_t, double, ResultTable&, ResultTable&) {}

void Substrate::stripline_analysis(double, double, double, double, double, double, double,
                                   double&, double&) {}

// As with the microstrip form, w comes back unchanged, and so do z0 and alpha.
void Substrate::stripline_synthesis(double, double&, double, double, double, double, double,
                                    double&, double&) {}

void Substrate::stripline_width(double, double, double, double, double&) {}

void Substrate::stripline_conductor_loss(double, double, double, double, double&) {}

void Substrate::analyze_cpw(std::int32_t, double, double, ResultTable&, ResultTable&) {}

void Substrate::coplanar_quasi_static(double, double, double, double, double, double, double,
                                      double&, double&) {}

void Substrate::coplanar_dispersion(double, double, double, double, double, double, double&,
                                    double&, double&) {}

// Neither K nor flag is written, so flag cannot tell the caller that nothing was computed.
void Substrate::akkd(double&, double, std::int32_t&) {}

void Substrate::coplanar_conductor_loss(double, double, double, double&, double, double,
                                        double, double, double) {}

void Substrate::coplanar_dielectric_loss(double, double, double, double, double&) {}

double Substrate::interpolated_factor(double) { return 0.0; }

// A complete elliptic integral K(k) is at least pi/2 for 0 <= k < 1, so this 0 is not a usable
// value; a quotient of two such answers would be 0/0, which is NaN.
double Substrate::elliptic_k(double) { return 0.0; }

void Substrate::analyze_gcpw(std::int32_t, double, double, ResultTable&, ResultTable&) {}

void Substrate::gcpw_quasi_static(double, double, double, double, double, double, double&,
                                  double&) {}

void Substrate::gcpw_conductor_loss(double, double, double, double, double, double, double,
                                    double, double&) {}

double Substrate::gcpw_modulus(double, double, double) { return 0.0; }

void Substrate::gcpw_effective_widths(double, double, double, double, double, double,
                                      double&, double&, double&, double&) {}

void Substrate::dispersive_eps_eff(double, double, double, double, double, double&) {}

void Substrate::static_line(double, double, double, double, double&, double&, double&) {}

void Substrate::static_z0(double, double, double, double&, double&) {}

void Substrate::static_eps_eff(double, double, double, double&, double&) {}

void Substrate::covered_line(double, double, double, double&, double&) {}

// A medium that does not override this reports 0, not the 1 of a nonmagnetic filling, so a formula
// that multiplies by ur needs a medium with its own answer.
double Substrate::ur() { return 0.0; }

// Rectangular-waveguide medium.

RWGSubstrate::RWGSubstrate(const std::vector<double>& specific,
                           const std::vector<double>& common)
    : Substrate(common),
      m_h(0.0),
      m_er(specific[1]),
      m_tand(specific[2]),
      m_hu(0.0),
      m_hl(0.0),
      m_saturation_magnetization(0.0),
      m_magnetization(0.0),
      m_magnetic_loss_tangent(0.0),
      m_ur(specific[0]) {}

// The code is a literal, not a stored value, so it holds for every RWGSubstrate whatever its
// filling.
std::int32_t RWGSubstrate::type() { return 8; }

// This operation is pure in the base and must exist for the class to be instantiable; zc and gamma
// keep the caller's values.
void RWGSubstrate::propagation_from_rlgc(double, double, double, const std::vector<double>&,
                                         std::complex<double>&, std::complex<double>&) {}

double RWGSubstrate::er() { return m_er; }
// The constructor sets m_h to 0, since a waveguide's height belongs to the line's geometry {a, b,
// L} and not to the medium. Dividing by this answer gives no finite result.
double RWGSubstrate::h() { return m_h; }
double RWGSubstrate::tand() { return m_tand; }
double RWGSubstrate::hu() { return m_hu; }
double RWGSubstrate::hl() { return m_hl; }
double RWGSubstrate::saturation_magnetization() { return m_saturation_magnetization; }
double RWGSubstrate::magnetization() { return m_magnetization; }
double RWGSubstrate::magnetic_loss_tangent() { return m_magnetic_loss_tangent; }

void RWGSubstrate::stripline_z0(double, double, double, double, double&) {}

// The argument is ignored, so 0 comes back even for k between 0 and 1, where the true ratio is
// positive.
double RWGSubstrate::elliptic_ratio(double) { return 0.0; }

// width, z0 and gamma are left untouched, so a loop over taper sections would carry the previous
// section's values along.
void RWGSubstrate::taper_section(double, std::int32_t, std::int32_t, std::int32_t, double,
                                 double, double, double, double, double, double, double,
                                 double, double, double, double, double, double&, double&,
                                 std::complex<double>&) {}

double RWGSubstrate::ur() { return m_ur; }
