/*
 * Turns a medium's layers and a caller's settings into one SpectralRequest and has spectralSolve
 * work on it. The coupled path reads a flat vector of reals by fixed position, builds the layer
 * stack for the kind of line, widens the conductors for their thickness, places the side walls and
 * checks the numerical settings. The single-line path takes its wall distances from the reference
 * table and fixes the settings itself. Both end in run, which sizes the work tables before the
 * solve and frees them afterwards. coupledLineParameters sits on top: it lays out the vector for
 * equal lines and calls the coupled path.
 */
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "media/planar/spectral_state.h"

namespace {

const double pi = 3.14159265358979323846;

// Counts arrive as reals and are truncated toward zero.
std::int32_t count_of(double v) {
  // The negated test also catches NaN, which comes out as -2000000000 and so fails the range
  // checks that follow. Casting such a value directly would be undefined. In range, 3.9 gives 3
  // and -3.9 gives -3.
  if (!(std::fabs(v) < 2e9)) return v > 0.0 ? 2000000000 : -2000000000;
  return static_cast<std::int32_t>(v);
}

// Work tables and scratch of one solve. The exact sums may use up to 500
// terms, more than nsum, so the tables hold at least that many.
void allocate(SpectralRequest& rq, std::int32_t m, std::int32_t mp) {
  // One entry per line, function and term: 2 lines with mp 3 and 700 terms take 4200 doubles in
  // t2.
  const std::size_t terms = static_cast<std::size_t>(std::max(rq.nsum, 500));
  rq.t1.assign(static_cast<std::size_t>(rq.n) * m * terms, 0.0);
  rq.t2.assign(static_cast<std::size_t>(rq.n) * mp * terms, 0.0);
  rq.scratch.assign(4 * static_cast<std::size_t>(rq.n), 0.0);
  rq.iscratch.assign(static_cast<std::size_t>(rq.n), 0);
}

// Swapping with an empty temporary gives the memory back; clear() would keep the capacity.
void release(SpectralRequest& rq) {
  std::vector<double>().swap(rq.t1);
  std::vector<double>().swap(rq.t2);
  std::vector<double>().swap(rq.scratch);
  std::vector<std::int32_t>().swap(rq.iscratch);
}

// Runs the solve and releases the tables whatever happens.
void run(Substrate& medium, SpectralRequest& rq) {
  // Five functions split into m = 2 and mp = 3. With a single function m would be 0, so it is
  // raised to 1 and t1 still has storage.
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

}  // namespace

// Positions in params: 0 is the line count, 1 the first width, then gap and width in turn up to
// 39; 40 and 41 are the walls, 42 to 46 the settings and 48 the symmetry. Twenty lines end exactly
// at 39, which is why the walls start at 40.
void Substrate::solveCoupledLines(std::int32_t& kind, std::int32_t& flag,
                                  const std::vector<double>& params, ResultTable& reference,
                                  ResultTable& result) {
  // A position the vector does not hold reads as 0.
  auto at = [&params](std::size_t i) { return i < params.size() ? params[i] : 0.0; };
  SpectralRequest rq;
  rq.flag = flag;
  rq.kind = kind;
  rq.reference = &reference;
  rq.result = &result;

  rq.medium_frequency = frequency;
  std::int32_t symmetry = 1;
  // The stored value is one less than the symmetry, so a vector without position 48 gives symmetry
  // 1.
  if (type() == 5) symmetry = count_of(at(48) + 1.0);
  rq.symmetry = symmetry;

  const std::int32_t n = count_of(at(0));
  rq.n = n;
  rq.frequency = at(46);
  if (kind == 2 && !(rq.frequency > 0.0)) rq.frequency = 1e8;

  rq.widths[0] = at(1);
  rq.formulation = 1;
  rq.surface_resistance[0] = surface_resistance;
  rq.surface_resistance[1] = surface_resistance;
  const double t = conductor_thickness;

  // The count is range-checked only further down, so the loop is capped here to stay within the
  // per-line arrays.
  const int lines = std::min<std::int32_t>(n, spectral_max_lines);
  for (int i = 1; i < lines; ++i) {
    rq.gaps[i - 1] = at(2 * i);
    if (rq.gaps[i - 1] == 0.0)
      throw std::domain_error("Encountered an extraneous or zero gap between two given lines");
    rq.widths[i] = at(2 * i + 1);
  }

  double left = at(40), right = at(41);
  std::int32_t nbasiss = count_of(at(42));
  if (nbasiss < 1) throw std::domain_error("Encountered nbasiss out of range [1,5]");
  // With one function above 12 lines, and at most 5 otherwise, n * nbasiss stays at or below 60.
  if (n > 12) nbasiss = 1;
  // The storage holds 1 to 20 lines.
  if (n < 1 || n > spectral_max_lines)
    throw std::domain_error("Encountered number of lines out of range [1,20]");

  std::int32_t nsum = count_of(at(43));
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
  switch (kind) {
    case 1:
    case 7:
    case -1: {
      double hu = this->hu();
      // An absent cover (0) is replaced by one 40 substrate heights up.
      if (hu == 0.0) hu = 40.0 * h;
      fill(0.0, h, hu, 0.0, 1.0, er, 1.0, 1.0, 0.0, tand, 0.0, 0.0);
      break;
    }
    case 2:
    case -2:
      // The substrate is split at half height and the upper part gets 2 % more permittivity. Four
      // equal values would send modeDeterminant down its shortcut for a uniform filling.
      fill(0.0, h / 2.0, h / 2.0, 0.0, er, er, 1.02 * er, 1.02 * er, 0.0, tand, tand, 0.0);
      break;
    case 4:
    case -4:
    case 5: {
      const double hl = this->hl();
      double hu = this->hu();
      if (hu == 0.0) hu = 40.0 * h;
      fill(hl, h, hu, 0.0, 1.0, er, 1.0, 1.0, 0.0, tand, 0.0, 0.0);
      if (kind == 5) rq.formulation = 2;
      break;
    }
    case 6: {
      // Here both the lower layer and the cover fall back to 10 h, and the cover space is entered
      // as two equal layers.
      double hl = this->hl();
      if (hl == 0.0) hl = 10.0 * h;
      double hu = this->hu();
      if (hu == 0.0) hu = 10.0 * h;
      fill(hl, h, hu / 2.0, hu / 2.0, 1.0, er, 1.0, 1.0, 0.0, tand, 0.0, 0.0);
      break;
    }
    default:
      throw std::domain_error("Substrate not supported");
  }

  if ((kind == 1 || kind == 7 || kind == -1) && t >= 1e-6) {
    for (int i = 0; i < n; ++i) {
      double du1 = 0.0, dur = 0.0;
      thickness_correction(rq.widths[i] / h, er, t / h, du1, dur);
      // With neighbouring lines only 70 % of the single-strip widening is applied.
      if (n > 1) dur *= 0.7;
      rq.widths[i] += h * dur;
    }
  } else if ((kind == 2 || kind == -2) && t > 1e-6) {
    const double b = h;
    // Example: b = 1 and t = 0.01 widen a strip by (1 + 3.912) * 0.01 / pi, about 0.0156.
    for (int i = 0; i < n; ++i) rq.widths[i] += (1.0 - std::log(2.0 * t / b)) * t / pi;
  }

  double g = 0.0, w = rq.widths[0], s = 0.0;
  for (int i = 0; i < n; ++i) {
    w = std::max(w, rq.widths[i]);
    s += rq.widths[i];
    if (i < n - 1) {
      g = std::max(g, rq.gaps[i]);
      s += rq.gaps[i];
    }
  }
  // Farthest useful wall distance. One line of width 2 gives 100; two lines of width 1 give 60 at
  // gap 1 and 70 at gap 6. A wall that is absent (0) or farther out is set to this distance.
  double d;
  if (n == 1) {
    d = 50.0 * rq.widths[0];
  } else if (g <= 5.0 * w) {
    d = 30.0 * (g + w);
  } else {
    d = 10.0 * (g + w);
  }
  if (right == 0.0 || right > d) right = d;
  if (left == 0.0 || left > d) left = d;
  rq.left_wall = left;
  rq.box_width = s + right + left;

  rq.iteration_limit = 80;
  if (relerror < 1e-14 || relerror > 1e-4)
    throw std::domain_error("Encountered relerror out of range [1.0e-14,1.0e-4]");
  // A step that is too small is raised and an nsum or nbasiss that is too large is cut, but values
  // off the other end are refused.
  if (step < 1e-4) step = 1e-4;
  if (step > 0.5) throw std::domain_error("Encountered step out of range [0.0001,0.5]");
  if (nsum > 2000) nsum = 2000;
  if (nsum < 100) throw std::domain_error("Encountered nsum out of range [100,2000]");
  if (nbasiss > 5) nbasiss = 5;
  // The basis transforms are defined for the two symmetries only.
  if (symmetry != 1 && symmetry != 2)
    throw std::domain_error("Encountered symmetry out of range [1,2]");

  rq.nbasiss = nbasiss;
  rq.nsum = nsum;
  rq.relerror = relerror;
  rq.step = step;
  for (int i = 0; i < 3; ++i) rq.layer_thickness[i] = layer_thickness[i];
  run(*this, rq);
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

  double left = reference[6][0], right = reference[6][1];
  double a = left + width + right;
  // A zero width is no error: the tables are left as they were. The test must precede the
  // divisions by width below.
  if (width == 0.0) return;

  const double h = this->h(), er = this->er(), tand = this->tand();
  double hl = 0.0, hu;
  if (kind == 1) {
    hu = this->hu();
  } else {
    hl = this->hl();
    hu = this->hu();
  }
  rq.surface_resistance[0] = surface_resistance;
  rq.surface_resistance[1] = surface_resistance;
  const double t = conductor_thickness;
  if (t > width || t > h / 2.0)
    throw std::domain_error("Conductor thickness exceeds model limit [T<0.5H, T/B<=0.25, T<W]");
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

  // Without walls each side gets 40 widths, hence a box of 81. If only one wall is given the strip
  // is centred: width 1 with a right wall at 5 makes a box of 11.
  if (line_code >= 10 || (left == 0.0 && right == 0.0)) {
    left = right = 40.0 * width;
    a = 81.0 * width;
  } else if (left == 0.0 || right == 0.0) {
    const double wall = left == 0.0 ? right : left;
    left = right = wall;
    a = 2.0 * wall + width;
  } else {
    a = left + width + right;
  }
  if (a != 0.0 && width >= a) return;

  // The term count follows the ratio of box to strip: 81 gives 811, while 11 gives 111 and is
  // raised to 300.
  double terms = std::trunc(10.0 * a / width + 1.0);
  terms = std::min(std::max(terms, 300.0), 1500.0);
  rq.nsum = static_cast<std::int32_t>(terms);

  if (kind == 5) {
    rq.formulation = 2;
    const double x = (er + 1.0) / 2.0;
    // With er = 3 and a = 0.1, x is 2 and fc about 1.06e9; a lower frequency gets the fixed values
    // below in both tables and no solve is run.
    const double fc = 1.5e8 / (std::sqrt(x) * a);
    if (fc > frequency) {
      // Below the box's cut-off the slot carries no wave: a quasi-static answer.
      for (ResultTable* tbl : {&reference, &result}) {
        (*tbl)[2][0] = x;
        (*tbl)[0][0] = 1e6;
        (*tbl)[1][0] = 1.0;
        (*tbl)[3][0] = 0.0;
        (*tbl)[4][0] = 0.0;
        (*tbl)[5][0] = 0.0;
      }
      return;
    }
    min_frequency = 1e7;
  }

  rq.widths[0] = width;
  rq.gaps[0] = 0.0;
  rq.left_wall = left;
  rq.box_width = a;
  // The solve never sees less than 1e5, or 1e7 for kind 5, whatever the medium's own frequency.
  rq.medium_frequency = std::max(frequency, min_frequency);
  rq.frequency = -1.0;
  for (int i = 0; i < 3; ++i) rq.layer_thickness[i] = layer_thickness[i];
  run(*this, rq);
}

// Kinds 6 and 7 take width and gap from positions 6 and 7 of geometry, the others from 4 and 5, so
// the vector must reach that far. The one built here ends at 46, which leaves the symmetry at 1.
void Substrate::coupledLineParameters(std::int32_t& kind, std::int32_t& flag, std::int32_t& n,
                                      const std::vector<double>& geometry,
                                      ResultTable& reference, ResultTable& result) {
  const bool coplanar = kind == 6 || kind == 7;
  const double width = coplanar ? geometry[6] : geometry[4];
  const double gap = coplanar ? geometry[7] : geometry[5];
  std::vector<double> values(47, 0.0);
  // Above 20 lines the vector stays zero, and solveCoupledLines refuses it because nbasiss reads
  // as 0.
  if (n <= 20) {
    values[0] = n;
    // Three lines put widths at 1, 3 and 5 and gaps at 2 and 4.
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
  // Kind 4 is solved twice, with the same vector and tables. As kind is a reference, the caller
  // finds -4 in it afterwards.
  if (kind == 4) {
    kind = -4;
    solveCoupledLines(kind, flag, values, reference, result);
  }
}
