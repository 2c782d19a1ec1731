#include "media/planar/planar_media.h"

#include "media/planar/planar_shared.h"

// Construction, type codes and value getters of the planar media, and the
// operations they share unchanged.

MSSubstrate::MSSubstrate(const std::vector<double>& specific,
                         const std::vector<double>& common)
    : Substrate(common),
      m_h(specific[0]),
      m_er(specific[1]),
      m_tand(specific[2]),
      m_hu(specific[3]),
      m_saturation_magnetization(specific[4]),
      m_magnetization(specific[5]),
      m_magnetic_loss_tangent(specific[6]) {}

std::int32_t MSSubstrate::type() { return 1; }
double MSSubstrate::er() { return m_er; }
double MSSubstrate::h() { return m_h; }
double MSSubstrate::tand() { return m_tand; }
double MSSubstrate::hu() { return m_hu; }
double MSSubstrate::saturation_magnetization() { return m_saturation_magnetization; }
double MSSubstrate::magnetization() { return m_magnetization; }
double MSSubstrate::magnetic_loss_tangent() { return m_magnetic_loss_tangent; }

SLSubstrate::SLSubstrate(const std::vector<double>& specific,
                         const std::vector<double>& common)
    : Substrate(common), m_h(specific[0]), m_er(specific[1]), m_tand(specific[2]) {}

std::int32_t SLSubstrate::type() { return 2; }
double SLSubstrate::er() { return m_er; }
double SLSubstrate::h() { return m_h; }
double SLSubstrate::tand() { return m_tand; }

// The location comes last in the specific values but is declared second.
OSLSubstrate::OSLSubstrate(const std::vector<double>& specific,
                           const std::vector<double>& common)
    : Substrate(common),
      m_h(specific[0]),
      m_bl(specific[3]),
      m_er(specific[1]),
      m_tand(specific[2]) {}

std::int32_t OSLSubstrate::type() { return 3; }
double OSLSubstrate::er() { return m_er; }
double OSLSubstrate::h() { return m_h; }
double OSLSubstrate::bl() { return m_bl; }
double OSLSubstrate::tand() { return m_tand; }

// hl comes last in the specific values but is declared after hu.
SSSubstrate::SSSubstrate(const std::vector<double>& specific,
                         const std::vector<double>& common)
    : Substrate(common),
      m_h(specific[0]),
      m_er(specific[1]),
      m_tand(specific[2]),
      m_hu(specific[3]),
      m_hl(specific[7]),
      m_saturation_magnetization(specific[4]),
      m_magnetization(specific[5]),
      m_magnetic_loss_tangent(specific[6]) {}

std::int32_t SSSubstrate::type() { return 4; }
double SSSubstrate::er() { return m_er; }
double SSSubstrate::h() { return m_h; }
double SSSubstrate::tand() { return m_tand; }
double SSSubstrate::hu() { return m_hu; }
double SSSubstrate::hl() { return m_hl; }
double SSSubstrate::saturation_magnetization() { return m_saturation_magnetization; }
double SSSubstrate::magnetization() { return m_magnetization; }
double SSSubstrate::magnetic_loss_tangent() { return m_magnetic_loss_tangent; }

SLOTSubstrate::SLOTSubstrate(const std::vector<double>& specific,
                             const std::vector<double>& common)
    : Substrate(common),
      m_h(specific[0]),
      m_er(specific[1]),
      m_tand(specific[2]),
      m_hu(specific[3]),
      m_hl(specific[7]),
      m_saturation_magnetization(specific[4]),
      m_magnetization(specific[5]),
      m_magnetic_loss_tangent(specific[6]) {}

std::int32_t SLOTSubstrate::type() { return 5; }
double SLOTSubstrate::er() { return m_er; }
double SLOTSubstrate::h() { return m_h; }
double SLOTSubstrate::tand() { return m_tand; }
double SLOTSubstrate::hu() { return m_hu; }
double SLOTSubstrate::hl() { return m_hl; }
double SLOTSubstrate::saturation_magnetization() { return m_saturation_magnetization; }
double SLOTSubstrate::magnetization() { return m_magnetization; }
double SLOTSubstrate::magnetic_loss_tangent() { return m_magnetic_loss_tangent; }

CPWSubstrate::CPWSubstrate(const std::vector<double>& specific,
                           const std::vector<double>& common)
    : Substrate(common),
      m_h(specific[0]),
      m_er(specific[1]),
      m_tand(specific[2]),
      m_hu(specific[3]),
      m_hl(specific[4]),
      m_saturation_magnetization(specific[5]),
      m_magnetization(specific[6]),
      m_magnetic_loss_tangent(specific[7]) {}

std::int32_t CPWSubstrate::type() { return 6; }
double CPWSubstrate::er() { return m_er; }
double CPWSubstrate::h() { return m_h; }
double CPWSubstrate::tand() { return m_tand; }
double CPWSubstrate::hu() { return m_hu; }
double CPWSubstrate::hl() { return m_hl; }
double CPWSubstrate::saturation_magnetization() { return m_saturation_magnetization; }
double CPWSubstrate::magnetization() { return m_magnetization; }
double CPWSubstrate::magnetic_loss_tangent() { return m_magnetic_loss_tangent; }

GCPWSubstrate::GCPWSubstrate(const std::vector<double>& specific,
                             const std::vector<double>& common)
    : Substrate(common),
      m_h(specific[0]),
      m_er(specific[1]),
      m_tand(specific[2]),
      m_hu(specific[3]),
      m_saturation_magnetization(specific[4]),
      m_magnetization(specific[5]),
      m_magnetic_loss_tangent(specific[6]) {}

std::int32_t GCPWSubstrate::type() { return 7; }
double GCPWSubstrate::er() { return m_er; }
double GCPWSubstrate::h() { return m_h; }
double GCPWSubstrate::tand() { return m_tand; }
double GCPWSubstrate::hu() { return m_hu; }
double GCPWSubstrate::saturation_magnetization() { return m_saturation_magnetization; }
double GCPWSubstrate::magnetization() { return m_magnetization; }
double GCPWSubstrate::magnetic_loss_tangent() { return m_magnetic_loss_tangent; }

// Propagation from R, L, G, C: one code for the quasi-TEM media.

void MSSubstrate::propagation_from_rlgc(double z0, double eps_eff, double alpha,
                                        const std::vector<double>& rlgcw,
                                        std::complex<double>& zc,
                                        std::complex<double>& gamma) {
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
void SSSubstrate::stripline_z0(double, double, double, double, double&) {}
double SSSubstrate::elliptic_ratio(double) { return 0.0; }
void SSSubstrate::taper_section(double, std::int32_t, std::int32_t, std::int32_t, double,
                                double, double, double, double, double, double, double, double,
                                double, double, double, double, double&, double&,
                                std::complex<double>&) {}
double SSSubstrate::open_end_length(double w, double h, double er, double e) {
  return shared_open_end_length(w, h, er, e);
}

void SLOTSubstrate::propagation_from_rlgc(double, double, double, const std::vector<double>&,
                                          std::complex<double>&, std::complex<double>&) {}
void SLOTSubstrate::stripline_z0(double, double, double, double, double&) {}
double SLOTSubstrate::elliptic_ratio(double) { return 0.0; }
void SLOTSubstrate::taper_section(double, std::int32_t, std::int32_t, std::int32_t, double,
                                  double, double, double, double, double, double, double,
                                  double, double, double, double, double, double&, double&,
                                  std::complex<double>&) {}
