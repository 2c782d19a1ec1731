#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "media/planar/solver_state.h"
#include "media/value_checks.h"

namespace {

const double pi = 3.14159265358979323846;
const double c0 = 299792458.0;

const char* const lines_out_of_range = "Encountered number of lines out of range [1,20]";
const char* const nbasiss_out_of_range = "Encountered nbasiss out of range [1,5]";
const char* const nsum_out_of_range = "Encountered nsum out of range [100,2000]";
const char* const wall_too_close = "Encountered side wall closer to the lines than box width/nsum";

// Work tables and scratch of one solve. The exact sums may use up to 500
// terms, more than nsum, so the tables hold at least that many.
void allocate(SpectralRequest& rq, std::int32_t m, std::int32_t mp) {
  const std::size_t terms = static_cast<std::size_t>(std::max(rq.nsum, 500));
  rq.t1.assign(static_cast<std::size_t>(rq.n) * m * terms, 0.0);
  rq.t2.assign(static_cast<std::size_t>(rq.n) * mp * terms, 0.0);
  rq.scratch.assign(4 * static_cast<std::size_t>(rq.n), 0.0);
  rq.iscratch.assign(static_cast<std::size_t>(rq.n), 0);
}

void release(SpectralRequest& rq) {
  std::vector<double>().swap(rq.t1);
  std::vector<double>().swap(rq.t2);
  std::vector<double>().swap(rq.scratch);
  std::vector<std::int32_t>().swap(rq.iscratch);
}

// Runs the solve and releases the tables whatever happens.
void solve(Substrate& medium, SpectralRequest& rq) {
  std::int32_t m = std::max(rq.nbasiss / 2, 1);
  std::int32_t mp = rq.nbasiss / 2 + 1;
  allocate(rq, m, mp);
  try {
    medium.spectralSolve(rq);
  } catch (...) {
    release(rq);
    throw;
  }
  release(rq);
}

// Slots cut in a plane that spans the box from wall to wall: their mode is a
// mode of the box, with a cut-off of its own, and only well above it a line
// mode (effective permittivity at least 1). Below, the box shows no mode at
// 1 or above, and the solve refuses it as carrying no line mode. That
// answers false and leaves the caller's tables and the values the solver
// carries to later calls as they were: the solve writes into copies until
// it is judged.
bool solve_carries_line_mode(Substrate& medium, SpectralRequest& rq) {
  const bool solves = rq.frequency < 0.0 || rq.flag == 0;  // not a rescaling alone
  if (rq.formulation != 2 || !solves) {
    solve(medium, rq);
    return true;
  }
  SpectralState& st = spectral_state();
  const double carried[3] = {st.last_medium_frequency, st.last_full_fghz, st.last_ratio};
  auto restore = [&st, &carried]() {
    st.last_medium_frequency = carried[0];
    st.last_full_fghz = carried[1];
    st.last_ratio = carried[2];
  };
  ResultTable* const reference = rq.reference;
  ResultTable* const result = rq.result;
  ResultTable reference_copy = *reference;
  ResultTable result_copy;
  if (result != reference) result_copy = *result;
  ResultTable* const solved = result != reference ? &result_copy : &reference_copy;
  rq.reference = &reference_copy;
  rq.result = solved;
  try {
    solve(medium, rq);
  } catch (const spectral_no_line_mode&) {
    rq.reference = reference;
    rq.result = result;
    restore();
    return false;
  } catch (...) {
    rq.reference = reference;
    rq.result = result;
    throw;
  }
  rq.reference = reference;
  rq.result = result;
  for (int i = 0; i < rq.n; ++i) {
    if (!((*solved)[2][i] >= 1.0)) {
      restore();
      return false;
    }
  }
  *reference = reference_copy;
  if (result != reference) *result = result_copy;
  return true;
}

// The conductor state both entries hand to the solve, and the layer count
// with which the solve evaluates the layers at its own frequency.
void take_conductor(const Substrate& medium, SpectralRequest& rq) {
  media_checks::require_non_negative(medium.surface_resistance, "Conductor surface resistance");
  media_checks::require_non_negative(medium.conductor_thickness, "Conductor thickness");
  const double count = medium.layer_count;
  if (!(count >= 0.0 && count <= 3.0 && count == std::trunc(count)))
    throw std::domain_error("Conductor layer count must be a whole number from 0 to 3");
  // Every slot takes part in the layered evaluation, gathered or not.
  for (int i = 0; i < 3; ++i) {
    media_checks::require_non_negative(medium.layer_thickness[i], "Conductor layer thickness");
    media_checks::require_finite(medium.layer_resistivity[i], "Conductor layer resistivity");
  }
  rq.surface_resistance[0] = medium.surface_resistance;
  rq.surface_resistance[1] = medium.surface_resistance;
  rq.layer_count = static_cast<std::int32_t>(count);
  for (int i = 0; i < 3; ++i) rq.layer_thickness[i] = medium.layer_thickness[i];
}

// Both tables must hold the solve's results (vectors 0 and 1 N by N, 2 to 5
// N long), and the single line reads its walls from reference vector 6.
void check_tables(const ResultTable& reference, const ResultTable& result, int n, bool walls) {
  bool fit = !walls || (reference.size() >= 7 && reference[6].size() >= 2);
  for (const ResultTable* t : {&reference, &result}) {
    fit = fit && t->size() >= 6;
    for (std::size_t v = 0; fit && v < 6; ++v)
      fit = (*t)[v].size() >= static_cast<std::size_t>(v < 2 ? n * n : n);
  }
  if (!fit) throw std::domain_error("Encountered result tables too small for the lines");
}

void check_dielectric(double h, double tand) {
  media_checks::require_positive(h, "Substrate height");
  media_checks::require_finite(tand, "Loss tangent");
}

double largest_permittivity(const SpectralRequest& rq) {
  return std::max(std::max(rq.permittivities[0], rq.permittivities[1]),
                  std::max(rq.permittivities[2], rq.permittivities[3]));
}

// Relative permittivity of the parallel-plate wave (field across the
// layers) between two walls, layers first to last (0-based), the outer ones
// taking part only when present.
double plate_permittivity(const SpectralRequest& rq, int first, int last) {
  double height = 0.0, path = 0.0;
  for (int i = first; i <= last; ++i) {
    if ((i == 0 || i == 3) && !(rq.heights[i] > 1e-20)) continue;
    height += rq.heights[i];
    path += rq.heights[i] / rq.permittivities[i];
  }
  return path > 0.0 ? height / path : 1.0;
}

double narrowest_width(const SpectralRequest& rq, int n) {
  double narrowest = rq.widths[0];
  for (int i = 1; i < n; ++i) narrowest = std::min(narrowest, rq.widths[i]);
  return narrowest;
}

// The lines of a request as the default walls see them.
struct LineSpan {
  double span;       // sum of the widths and gaps
  double narrowest;  // width
  double terms;      // spectral terms of the solve
};

// Default side walls that keep the box sound. A box many wavelengths wide is
// a waveguide of its own whose modes the search takes for the lines', and a
// wide box leaves the spectral terms too coarse for the lines. A stripline
// fills its box with dielectric and its field dies out within a few
// ground-plane spacings: its walls stay within half a wavelength and five
// spacings. Open lines reach a few substrate heights out, slots a good part
// of a wavelength: narrow ones get walls no nearer than that. A suspended
// strip's field reaches the top and bottom walls and dies out sideways over
// about the box's height: its walls go that far as long as the spectral
// terms still resolve the narrowest strip (a box at most nsum strip widths
// wide). Slots are a mode of the box itself, which carries a line mode only
// when it is wide enough: on a thin substrate their field reaches about
// half a free-space wavelength out. Their walls go that far as long as the
// spectral terms still resolve the narrowest slot (a box at most nsum/3
// slot widths wide) and the box's own parallel-plate modes stay under an
// effective permittivity of 1.
double sound_wall(double d, std::int32_t kind, double h, const SpectralRequest& rq,
                  const LineSpan& lines) {
  const double f = std::max(spectral_working_frequency(rq), 1e5);
  const double half_wave = 0.5 * c0 / (f * std::sqrt(largest_permittivity(rq)));
  if (kind == 2 || kind == -2) return std::max(std::min(std::min(d, half_wave), 5.0 * h), 2.0 * h);
  double floor = 5.0 * h;
  if (kind == 4 || kind == -4) {
    double height = 0.0;
    for (int i = 0; i < 4; ++i)
      if ((i == 1 || i == 2) || rq.heights[i] > 1e-20) height += rq.heights[i];
    const double box = std::min(2.0 * height + lines.span, lines.terms * lines.narrowest);
    floor = std::max(floor, 0.5 * (box - lines.span));
  }
  if (kind == 5) {
    floor = std::max(floor, std::min(half_wave, 50.0 * h));
    double box = std::min(c0 / f, lines.terms * lines.narrowest / 3.0);
    for (const double plate : {plate_permittivity(rq, 0, 1), plate_permittivity(rq, 2, 3)})
      if (plate > 1.0) box = std::min(box, 0.5 * c0 / (f * std::sqrt(plate - 1.0)));
    floor = std::max(floor, 0.5 * (box - lines.span));
  }
  return std::max(d, floor);
}

// Spectral terms enough to reach past the main lobes of the narrowest line's
// basis transforms, to alpha w/2 of 10 (J0 has its third zero at 8.65), at
// most 2000. A box a hundred line widths wide leaves the first 100 terms
// short of even the first zero: the higher basis functions are then hardly
// seen, and the determinant loses its roots or settles on wrong ones.
std::int32_t resolving_terms(const SpectralRequest& rq, int n) {
  const double terms = std::ceil(20.0 * rq.box_width / (pi * narrowest_width(rq, n))) + 1.0;
  return static_cast<std::int32_t>(std::min(terms, 2000.0));
}

// Every line must lie between the side walls.
void check_inside_box(const SpectralRequest& rq, int n) {
  double x = rq.left_wall;
  for (int i = 0; i < n; ++i) {
    if (x < 0.0 || x + rq.widths[i] > rq.box_width)
      throw std::domain_error("Encountered a line outside the box");
    x += rq.widths[i] + rq.gaps[i];
  }
}

}  // namespace

void Substrate::solveCoupledLines(std::int32_t& kind, std::int32_t& flag,
                                  const std::vector<double>& params, ResultTable& reference,
                                  ResultTable& result) {
  // A position the vector does not hold reads as 0. Counts arrive as reals,
  // are checked, and only then truncated toward zero.
  auto at = [&params](std::size_t i) { return i < params.size() ? params[i] : 0.0; };
  SpectralRequest rq;
  rq.flag = flag;
  rq.kind = kind;
  rq.reference = &reference;
  rq.result = &result;

  media_checks::require_non_negative(frequency, "Medium frequency");
  rq.medium_frequency = frequency;
  const double symmetry = type() == 5 ? at(48) + 1.0 : 1.0;

  const double n_value = at(0);
  const bool n_in_range = n_value >= 1.0 && n_value < spectral_max_lines + 1.0;
  const std::int32_t n = n_in_range ? static_cast<std::int32_t>(n_value) : 0;
  rq.n = n;
  rq.frequency = at(46);
  media_checks::require_finite(rq.frequency, "Frequency");
  if (kind == 2 && !(rq.frequency > 0.0)) rq.frequency = 1e8;

  rq.widths[0] = at(1);
  rq.formulation = 1;

  for (int i = 1; i < n; ++i) {
    rq.gaps[i - 1] = at(2 * i);
    if (rq.gaps[i - 1] == 0.0)
      throw std::domain_error("Encountered an extraneous or zero gap between two given lines");
    rq.widths[i] = at(2 * i + 1);
  }

  double left = at(40), right = at(41);
  const double nbasiss_value = at(42);
  if (!(std::isfinite(nbasiss_value) && nbasiss_value >= 1.0))
    throw std::domain_error(nbasiss_out_of_range);
  // The storage holds 1 to 20 lines.
  if (!n_in_range) throw std::domain_error(lines_out_of_range);
  check_tables(reference, result, n, false);
  std::int32_t nbasiss = static_cast<std::int32_t>(std::min(nbasiss_value, 5.0));
  if (n > 12) nbasiss = 1;
  for (int i = 0; i < n; ++i) {
    media_checks::require_positive(rq.widths[i], "Line width");
    if (i < n - 1) media_checks::require_finite(rq.gaps[i], "Gap");
  }
  media_checks::require_non_negative(left, "Left wall distance");
  media_checks::require_non_negative(right, "Right wall distance");

  const double nsum_value = at(43);
  double relerror = at(44), step = at(45);

  const double h = this->h(), er = this->er(), tand = this->tand();
  auto fill = [&rq](double h1, double h2, double h3, double h4, double e1, double e2, double e3,
                    double e4, double d1, double d2, double d3, double d4) {
    const double hs[4] = {h1, h2, h3, h4}, es[4] = {e1, e2, e3, e4}, ds[4] = {d1, d2, d3, d4};
    for (int i = 0; i < 4; ++i) {
      rq.heights[i] = hs[i];
      rq.permittivities[i] = es[i];
      rq.loss_tangents[i] = ds[i];
    }
  };
  auto cover = [this]() {
    double hu = this->hu();
    media_checks::require_non_negative(hu, "Cover height");
    return hu;
  };
  auto below = [this]() {
    double hl = this->hl();
    media_checks::require_non_negative(hl, "Height below the substrate");
    return hl;
  };
  switch (kind) {
    case 1:
    case 7:
    case -1: {
      double hu = cover();
      if (hu == 0.0) hu = 40.0 * h;
      fill(0.0, h, hu, 0.0, 1.0, er, 1.0, 1.0, 0.0, tand, 0.0, 0.0);
      break;
    }
    case 2:
    case -2:
      fill(0.0, h / 2.0, h / 2.0, 0.0, er, er, 1.02 * er, 1.02 * er, 0.0, tand, tand, 0.0);
      break;
    case 4:
    case -4:
    case 5: {
      const double hl = below();
      double hu = cover();
      if (hu == 0.0) hu = 40.0 * h;
      fill(hl, h, hu, 0.0, 1.0, er, 1.0, 1.0, 0.0, tand, 0.0, 0.0);
      if (kind == 5) rq.formulation = 2;
      break;
    }
    case 6: {
      double hl = below();
      if (hl == 0.0) hl = 10.0 * h;
      double hu = cover();
      if (hu == 0.0) hu = 10.0 * h;
      fill(hl, h, hu / 2.0, hu / 2.0, 1.0, er, 1.0, 1.0, 0.0, tand, 0.0, 0.0);
      break;
    }
    default:
      throw std::domain_error("Substrate not supported");
  }
  check_dielectric(h, tand);
  media_checks::require_at_least_one(er, "Dielectric constant");
  take_conductor(*this, rq);
  const double t = conductor_thickness;

  if ((kind == 1 || kind == 7 || kind == -1) && t >= 1e-6) {
    for (int i = 0; i < n; ++i) {
      double du1 = 0.0, dur = 0.0;
      thickness_correction(rq.widths[i] / h, er, t / h, du1, dur);
      if (n > 1) dur *= 0.7;
      rq.widths[i] += h * dur;
    }
  } else if ((kind == 2 || kind == -2) && t > 1e-6) {
    const double b = h;
    for (int i = 0; i < n; ++i) rq.widths[i] += (1.0 - std::log(2.0 * t / b)) * t / pi;
  }
  for (int i = 0; i < n; ++i)
    media_checks::require_positive(rq.widths[i], "Line width after the thickness correction");

  double g = 0.0, w = rq.widths[0], s = 0.0;
  for (int i = 0; i < n; ++i) {
    w = std::max(w, rq.widths[i]);
    s += rq.widths[i];
    if (i < n - 1) {
      g = std::max(g, rq.gaps[i]);
      s += rq.gaps[i];
    }
  }
  double d;
  if (n == 1) {
    d = 50.0 * rq.widths[0];
  } else if (g <= 5.0 * w) {
    d = 30.0 * (g + w);
  } else {
    d = 10.0 * (g + w);
  }
  // The sound default is for the walls the caller left open; a wall the
  // caller gives is only cut to the bound above. The term count is checked
  // further on; the walls take it as the solve will.
  const double terms = std::isfinite(nsum_value) ? std::min(std::max(nsum_value, 100.0), 2000.0)
                                                 : 100.0;
  const double open_wall =
      sound_wall(d, kind, h, rq, LineSpan{s, narrowest_width(rq, n), terms});
  right = right == 0.0 ? open_wall : std::min(right, d);
  left = left == 0.0 ? open_wall : std::min(left, d);
  rq.left_wall = left;
  rq.box_width = s + right + left;
  media_checks::require_positive(rq.box_width, "Box width");
  check_inside_box(rq, n);

  rq.iteration_limit = 80;
  if (!(relerror >= 1e-14 && relerror <= 1e-4))
    throw std::domain_error("Encountered relerror out of range [1.0e-14,1.0e-4]");
  if (std::isnan(step) || step > 0.5)
    throw std::domain_error("Encountered step out of range [0.0001,0.5]");
  if (step < 1e-4) step = 1e-4;
  if (!(std::isfinite(nsum_value) && nsum_value >= 100.0))
    throw std::domain_error(nsum_out_of_range);
  const std::int32_t nsum = static_cast<std::int32_t>(std::min(nsum_value, 2000.0));
  // The basis transforms are defined for the two symmetries only.
  if (!(symmetry >= 1.0 && symmetry < 3.0))
    throw std::domain_error("Encountered symmetry out of range [1,2]");
  // The spectral terms cannot resolve a wall nearer than their finest scale.
  if (std::min(left, right) < rq.box_width / nsum) throw std::domain_error(wall_too_close);

  rq.symmetry = static_cast<std::int32_t>(symmetry);
  rq.nbasiss = nbasiss;
  rq.nsum = std::max(nsum, resolving_terms(rq, n));
  rq.relerror = relerror;
  rq.step = step;
  if (!solve_carries_line_mode(*this, rq)) throw spectral_no_line_mode();
}

void Substrate::solveSingleLine(std::int32_t& flag, std::int32_t& kind, double& width,
                                ResultTable& reference, ResultTable& result,
                                std::int32_t& line_code) {
  SpectralRequest rq;
  rq.flag = flag;
  rq.kind = kind;
  rq.reference = &reference;
  rq.result = &result;
  rq.n = 1;
  rq.nbasiss = 3;
  rq.symmetry = 1;
  rq.formulation = 1;
  rq.relerror = 1e-8;
  rq.step = 0.01;
  rq.iteration_limit = 30;
  double min_frequency = 1e5;

  check_tables(reference, result, 1, true);
  double left = reference[6][0], right = reference[6][1];
  double a = left + width + right;
  if (width == 0.0) return;
  media_checks::require_positive(width, "Line width");
  media_checks::require_non_negative(left, "Left wall distance");
  media_checks::require_non_negative(right, "Right wall distance");
  media_checks::require_non_negative(frequency, "Medium frequency");

  const double h = this->h(), er = this->er(), tand = this->tand();
  double hl = 0.0, hu;
  if (kind == 1) {
    hu = this->hu();
  } else {
    hl = this->hl();
    hu = this->hu();
  }
  check_dielectric(h, tand);
  media_checks::require_non_negative(hu, "Cover height");
  media_checks::require_non_negative(hl, "Height below the substrate");
  take_conductor(*this, rq);
  const double t = conductor_thickness;
  if (t > width || t > h / 2.0)
    throw std::domain_error("Conductor thickness exceeds model limit [T<0.5H, T/B<=0.25, T<W]");
  media_checks::require_finite(er, "Dielectric constant");
  if (er < 1.0) throw std::domain_error("Dielectric constant must be greater or equal to 1");

  const double hs[4] = {hl, h, hu > 0.0 ? hu : 20.0 * h, 0.0};
  const double es[4] = {1.0, er, 1.0, 1.0};
  const double ds[4] = {0.0, tand, 0.0, 0.0};
  for (int i = 0; i < 4; ++i) {
    rq.heights[i] = hs[i];
    rq.permittivities[i] = es[i];
    rq.loss_tangents[i] = ds[i];
  }
  if (kind == 5) rq.formulation = 2;

  if (line_code >= 10 || (left == 0.0 && right == 0.0)) {
    // Sized, as the coupled entry's, for the frequency of the solve.
    rq.frequency = -1.0;
    rq.medium_frequency = std::max(frequency, kind == 5 ? 1e7 : min_frequency);
    // The term count follows the box and tops out at 1500.
    left = right = sound_wall(40.0 * width, kind, h, rq, LineSpan{width, width, 1500.0});
    a = 2.0 * left + width;
  } else if (left == 0.0 || right == 0.0) {
    const double wall = left == 0.0 ? right : left;
    left = right = wall;
    a = 2.0 * wall + width;
  } else {
    a = left + width + right;
  }
  if (a != 0.0 && width >= a) return;
  media_checks::require_positive(a, "Box width");

  // Finite and positive here, so the clamped count converts safely.
  const double terms = std::min(std::max(std::trunc(10.0 * a / width + 1.0), 300.0), 1500.0);
  rq.nsum = static_cast<std::int32_t>(terms);
  if (std::min(left, right) < a / rq.nsum) throw std::domain_error(wall_too_close);

  // Below the box's cut-off the slot carries no wave: a quasi-static answer.
  const double x = (er + 1.0) / 2.0;
  auto below_cut_off = [&]() {
    for (ResultTable* tbl : {&reference, &result}) {
      (*tbl)[2][0] = x;
      (*tbl)[0][0] = 1e6;
      (*tbl)[1][0] = 1.0;
      (*tbl)[3][0] = 0.0;
      (*tbl)[4][0] = 0.0;
      (*tbl)[5][0] = 0.0;
    }
  };
  if (kind == 5) {
    rq.formulation = 2;
    min_frequency = 1e7;
  }

  rq.widths[0] = width;
  rq.gaps[0] = 0.0;
  rq.left_wall = left;
  rq.box_width = a;
  rq.medium_frequency = std::max(frequency, min_frequency);
  rq.frequency = -1.0;
  // Where the box's cut-off lies the solve tells: an estimate from the box
  // width and (er + 1)/2 misplaced it both ways, the more so the thinner
  // the substrate.
  if (!solve_carries_line_mode(*this, rq)) below_cut_off();
}

void Substrate::coupledLineParameters(std::int32_t& kind, std::int32_t& flag, std::int32_t& n,
                                      const std::vector<double>& geometry,
                                      ResultTable& reference, ResultTable& result) {
  const bool coplanar = kind == 6 || kind == 7;
  if (geometry.size() < (coplanar ? 9u : 6u))
    throw std::domain_error(coplanar ? "Geometry vector must hold at least 9 values"
                                     : "Geometry vector must hold at least 6 values");
  // Counted with before the solver sees it: twice a count below -2^30 does
  // not fit. Above 20 the vector stays empty and the solver refuses it.
  if (n < 1) throw std::domain_error(lines_out_of_range);
  const double width = coplanar ? geometry[6] : geometry[4];
  const double gap = coplanar ? geometry[7] : geometry[5];
  std::vector<double> values(47, 0.0);
  if (n <= 20) {
    values[0] = n;
    for (int j = 1; j <= 2 * n - 1; j += 2) {
      values[j] = width;
      // No gap after the last line: with 20 lines it would land on the wall.
      if (j + 1 <= 2 * n - 2) values[j + 1] = gap;
    }
    values[42] = 5.0;
    values[43] = 700.0;
    values[44] = 1e-7;
    if (n > 10) {
      values[43] = 1000.0;
      values[44] = 1e-12;
    }
    values[45] = 0.01;
    values[46] = geometry[2];
  }
  if (coplanar && n != 1) {
    values[40] = geometry[8];
    values[41] = geometry[8];
  }
  solveCoupledLines(kind, flag, values, reference, result);
  if (kind == 4) {
    kind = -4;
    solveCoupledLines(kind, flag, values, reference, result);
  }
}
