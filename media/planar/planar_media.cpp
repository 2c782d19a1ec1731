/*
 * Fills the planar media from flat vectors of numbers: the common one is handed on to Substrate,
 * the specific one is read by position into the members of PlanarSubstrate. The base constructor
 * runs first with those members at 0, and the constructor body of the medium then picks its
 * positions. The specific vector is read only there and not kept, so later calls work from the
 * members. Five media forward the step from R, L, G and C to one shared function, while the two
 * spectral-domain media answer it with an empty body.
 */
#include "media/planar/planar_media.h"

#include "media/planar/planar_shared.h"

// Construction, type codes and value getters of the planar media, and the
// operations they share unchanged.

PlanarSubstrate::PlanarSubstrate(const std::vector<double>& common) : Substrate(common) {}

// The getters return the member as it stands at the call. Since the members are public, an
// assignment made after construction shows up here as well.
double PlanarSubstrate::er() { return m_er; }
double PlanarSubstrate::h() { return m_h; }
double PlanarSubstrate::bl() { return m_bl; }
double PlanarSubstrate::tand() { return m_tand; }
double PlanarSubstrate::hu() { return m_hu; }
double PlanarSubstrate::hl() { return m_hl; }
double PlanarSubstrate::saturation_magnetization() { return m_saturation_magnetization; }
double PlanarSubstrate::magnetization() { return m_magnetization; }
double PlanarSubstrate::magnetic_loss_tangent() { return m_magnetic_loss_tangent; }

// The height comes before er in the vector: {0.5, 9.8, 0.001} gives m_h = 0.5, m_er = 9.8 and
// m_tand = 0.001. The caller must supply at least three values, because operator[] checks no
// bounds.
void PlanarSubstrate::take_dielectric(const std::vector<double>& specific) {
  m_h = specific[0];
  m_er = specific[1];
  m_tand = specific[2];
}

// Reads positions 0 to 2, cover_at, and ferrite_at to ferrite_at + 2, so the vector must reach the
// highest of these. With 3 and 4 that takes seven values; with 3 and 5 it takes eight and leaves
// position 4 for the calling constructor to read.
void PlanarSubstrate::take_covered_ferrite(const std::vector<double>& specific,
                                           std::size_t cover_at, std::size_t ferrite_at) {
  take_dielectric(specific);
  m_hu = specific[cover_at];
  m_saturation_magnetization = specific[ferrite_at];
  m_magnetization = specific[ferrite_at + 1];
  m_magnetic_loss_tangent = specific[ferrite_at + 2];
}

// Each medium takes its own values from its own positions.

MSSubstrate::MSSubstrate(const std::vector<double>& specific,
                         const std::vector<double>& common)
    : PlanarSubstrate(common) {
  // Uses positions 0 to 6 without a gap. m_hl and m_bl are not assigned and keep their 0.
  take_covered_ferrite(specific, 3, 4);
}

// The seven classes return seven different codes, 1 to 7. A new planar medium needs one outside
// that range, or it could not be told from an existing one by its code.
std::int32_t MSSubstrate::type() { return 1; }

SLSubstrate::SLSubstrate(const std::vector<double>& specific,
                         const std::vector<double>& common)
    : PlanarSubstrate(common) {
  // With only three values taken, the cover height and the three ferrite values stay 0.
  take_dielectric(specific);
}

std::int32_t SLSubstrate::type() { return 2; }

// The location comes last in the specific values.
OSLSubstrate::OSLSubstrate(const std::vector<double>& specific,
                           const std::vector<double>& common)
    : PlanarSubstrate(common) {
  take_dielectric(specific);
  m_bl = specific[3];
}

std::int32_t OSLSubstrate::type() { return 3; }

// SSSubstrate and SLOTSubstrate: hl comes last in the specific values.
SSSubstrate::SSSubstrate(const std::vector<double>& specific,
                         const std::vector<double>& common)
    : PlanarSubstrate(common) {
  take_covered_ferrite(specific, 3, 4);
  // Position 7 directly follows the ferrite values at 4, 5 and 6, so eight values are needed here.
  m_hl = specific[7];
}

std::int32_t SSSubstrate::type() { return 4; }

SLOTSubstrate::SLOTSubstrate(const std::vector<double>& specific,
                             const std::vector<double>& common)
    : PlanarSubstrate(common) {
  take_covered_ferrite(specific, 3, 4);
  m_hl = specific[7];
}

std::int32_t SLOTSubstrate::type() { return 5; }

// hl comes between the cover and the ferrite values.
CPWSubstrate::CPWSubstrate(const std::vector<double>& specific,
                           const std::vector<double>& common)
    : PlanarSubstrate(common) {
  take_covered_ferrite(specific, 3, 5);
  // Ferrite starts at 5 to make room for hl at 4. {0.5, 9.8, 0.001, 4, 3, 0, 0, 0} gives m_hu = 4
  // and m_hl = 3. The SSSubstrate layout is also eight long, so a mix-up does not show in the
  // length: hl would land in the saturation magnetisation.
  m_hl = specific[4];
}

std::int32_t CPWSubstrate::type() { return 6; }

// No layer below: the backing conductor lies directly under the substrate.
GCPWSubstrate::GCPWSubstrate(const std::vector<double>& specific,
                             const std::vector<double>& common)
    : PlanarSubstrate(common) {
  take_covered_ferrite(specific, 3, 4);
}

std::int32_t GCPWSubstrate::type() { return 7; }

// Propagation from R, L, G, C: one code for the quasi-TEM media.

void MSSubstrate::propagation_from_rlgc(double z0, double eps_eff, double alpha,
                                        const std::vector<double>& rlgcw,
                                        std::complex<double>& zc,
                                        std::complex<double>& gamma) {
  // Passes the medium itself along with the arguments. Nothing is returned, so the caller gets zc
  // and gamma through its own references.
  shared_propagation_from_rlgc(*this, z0, eps_eff, alpha, rlgcw, zc, gamma);
}

void SLSubstrate::propagation_from_rlgc(double z0, double eps_eff, double alpha,
                                        const std::vector<double>& rlgcw,
                                        std::complex<double>& zc,
                                        std::complex<double>& gamma) {
  shared_propagation_from_rlgc(*this, z0, eps_eff, alpha, rlgcw, zc, gamma);
}

void OSLSubstrate::propagation_from_rlgc(double z0, double eps_eff, double alpha,
                                         const std::vector<double>& rlgcw,
                                         std::complex<double>& zc,
                                         std::complex<double>& gamma) {
  shared_propagation_from_rlgc(*this, z0, eps_eff, alpha, rlgcw, zc, gamma);
}

void CPWSubstrate::propagation_from_rlgc(double z0, double eps_eff, double alpha,
                                         const std::vector<double>& rlgcw,
                                         std::complex<double>& zc,
                                         std::complex<double>& gamma) {
  shared_propagation_from_rlgc(*this, z0, eps_eff, alpha, rlgcw, zc, gamma);
}

void GCPWSubstrate::propagation_from_rlgc(double z0, double eps_eff, double alpha,
                                          const std::vector<double>& rlgcw,
                                          std::complex<double>& zc,
                                          std::complex<double>& gamma) {
  shared_propagation_from_rlgc(*this, z0, eps_eff, alpha, rlgcw, zc, gamma);
}

// The spectral-domain media have no closed-form line of their own.

void SSSubstrate::propagation_from_rlgc(double, double, double, const std::vector<double>&,
                                        std::complex<double>&, std::complex<double>&) {}
// Leaves z0 as the caller set it, so an unchanged value is not a computed impedance.
void SSSubstrate::stripline_z0(double, double, double, double, double&) {}
double SSSubstrate::elliptic_ratio(double) { return 0.0; }
void SSSubstrate::taper_section(double, std::int32_t, std::int32_t, std::int32_t, double,
                                double, double, double, double, double, double, double, double,
                                double, double, double, double, double&, double&,
                                std::complex<double>&) {}
// Unlike the propagation step, this passes no medium. The h and er given by the caller count, even
// where they differ from m_h and m_er.
double SSSubstrate::open_end_length(double w, double h, double er, double e) {
  return shared_open_end_length(w, h, er, e);
}

void SLOTSubstrate::propagation_from_rlgc(double, double, double, const std::vector<double>&,
                                          std::complex<double>&, std::complex<double>&) {}
void SLOTSubstrate::stripline_z0(double, double, double, double, double&) {}
double SLOTSubstrate::elliptic_ratio(double) { return 0.0; }
// Writes none of its three outputs: width, z0 and gamma hold whatever they held before the call.
void SLOTSubstrate::taper_section(double, std::int32_t, std::int32_t, std::int32_t, double,
                                  double, double, double, double, double, double, double,
                                  double, double, double, double, double, double&, double&,
                                  std::complex<double>&) {}
