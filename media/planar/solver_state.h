#ifndef MEDIA_PLANAR_SPECTRAL_STATE_H
#define MEDIA_PLANAR_SPECTRAL_STATE_H

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "media/substrate.h"

// Storage limits of the spectral solver.
constexpr int spectral_max_lines = 20;
constexpr int spectral_max_order = 100;  // moment matrix, also its leading dimension
constexpr int spectral_max_terms = 500;  // exact spectral terms
constexpr int spectral_small_ld = 20;    // small systems of the modal solution
constexpr int spectral_tail1_ld = 60;    // first basis family, N (nbasiss+1)/2
constexpr int spectral_tail2_ld = 40;    // second basis family, N nbasiss/2

// One spectral solve: what an entry hands to Substrate::spectralSolve.
struct SpectralRequest {
  std::int32_t flag = 0;  // 0 full solve, else continuation
  std::int32_t n = 0;
  std::int32_t nsum = 0;
  std::int32_t nbasiss = 0;
  std::int32_t symmetry = 1;
  std::int32_t formulation = 1;  // 1 strips, 2 slots
  double widths[spectral_max_lines] = {};
  double gaps[spectral_max_lines] = {};  // left-edge positions after the solve
  double heights[4] = {};
  double permittivities[4] = {};
  double medium_frequency = 0.0;
  double left_wall = 0.0;
  double box_width = 0.0;
  double surface_resistance[2] = {};  // strips (slot plane), walls
  double loss_tangents[4] = {};
  std::int32_t iteration_limit = 0;
  double relerror = 0.0;
  double step = 0.0;
  std::vector<double> t1;  // second basis family transforms, N x m x terms
  std::vector<double> t2;  // first basis family transforms, N x m' x terms
  ResultTable* reference = nullptr;
  ResultTable* result = nullptr;
  std::int32_t kind = 0;
  double frequency = 0.0;
  double layer_thickness[3] = {};
  std::int32_t layer_count = 0;  // conductor layers the medium gathered
  std::vector<double> scratch;         // 4 x N reals
  std::vector<std::int32_t> iscratch;  // N int32
};

// The solver's process-wide working data. Only last_medium_frequency,
// last_full_fghz and last_ratio carry meaning from one solve to the next.
struct SpectralState {
  // Copies of the request.
  std::int32_t n;
  std::int32_t nbasiss;
  std::int32_t nz;  // (nbasiss+1)/2: first family
  std::int32_t nx;  // nbasiss/2: second family
  std::int32_t order;
  std::int32_t symmetry;
  std::int32_t formulation;
  double widths[spectral_max_lines];
  double edges[spectral_max_lines];
  double heights[4];
  double permittivities[4];
  double pia;  // pi/a
  double relerror;

  // Frequency quantities of the current solve.
  double frequency;
  double fghz;
  double sqrt_fghz;
  double omega;
  double k0;
  double k02;
  double omega_eps0;
  double omega_mu0;
  double layer_k2[4];

  // Carried over between solves.
  double last_medium_frequency;
  double last_full_fghz;
  double last_ratio;

  std::int32_t exact_terms;
  std::int32_t status;
  double upper;
  double lower;

  // Moment matrix and kernels.
  double beta2;
  double matrix[spectral_max_order * spectral_max_order];
  std::int32_t pivots[spectral_max_order];
  double k1[spectral_max_terms];
  double k2[spectral_max_terms];
  double k12[spectral_max_terms];

  // Tails of the spectral sums beyond the exact terms.
  double tail1_beta2[spectral_tail1_ld * spectral_tail1_ld];
  double tail1_const[spectral_tail1_ld * spectral_tail1_ld];
  double tail12_beta[spectral_tail1_ld * spectral_tail2_ld];
  double tail2_const[spectral_tail2_ld * spectral_tail2_ld];
  double tail2_beta2[spectral_tail2_ld * spectral_tail2_ld];

  // Last evaluated spectral term.
  double alpha;
  double alpha2;
  double s;
  double t[4];
  double gamma[4];
  double tt[4];  // T = t/gamma
  double g[4];   // G = gamma t
  double w;
  double pe;
  double ph;

  // Modal solution.
  double modal_matrix[spectral_max_order * spectral_max_order];
  std::int32_t modal_pivots[spectral_max_order];
  double coefficients[spectral_max_order];
  double jz[spectral_max_lines * 3];
  double jx[spectral_max_lines * 2];
  double power[spectral_max_lines];
  double small[spectral_small_ld * spectral_small_ld];
  double rhs[spectral_small_ld];
  std::int32_t small_pivots[spectral_small_ld];
};

SpectralState& spectral_state();

// Refuses a line count outside the solver's storage, 1 to 20.
void spectral_check_line_count(std::int32_t n);

// Checks of the modes a search found, each refusing a spurious set with a
// std::domain_error. Currents are N by N, row = mode, column = line. Mirror
// symmetry: the lines and walls are their own mirror image (symmetry 1).
bool spectral_mirror_symmetric(const SpectralState& state);
void spectral_check_mode_currents(const std::vector<double>& currents, std::int32_t n,
                                  bool mirror_symmetric);
// Vector 0 from the currents and the modes' powers.
void spectral_mode_impedances(Substrate& medium, const std::vector<double>& currents,
                              const double* power, std::int32_t n, std::int32_t formulation,
                              std::vector<double>& z, bool mirror_symmetric = false);

// Refusal of slots whose box shows no mode at an eps_eff of 1 or above; the
// single-line entry answers it with the below-cut-off values instead.
struct spectral_no_line_mode : std::domain_error {
  spectral_no_line_mode();
};

// The frequency (Hz) at which a full solve of the request works; the entries
// size their default box for it.
double spectral_working_frequency(const SpectralRequest& request);

#endif
