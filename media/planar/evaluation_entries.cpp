/*
 * Routes a job code to the planar line models. Job 0 goes through evaluateLine, which picks the
 * analysis from type(), while job 2 reaches solveCoupledLines for type 5 and does nothing for
 * other types. The frequency entries update the conductor loss and pass mode 1; the static path
 * passes mode 0. The second geometry value and the side walls travel in reference[6], so an entry
 * must write them before it calls evaluateLine.
 */
#include <cstdint>
#include <vector>

#include "media/planar/planar_shared.h"
#include "media/substrate.h"

// The entries through which a planar line is evaluated: they set the
// conductor state, then evaluate one line or solve coupled lines. Values no
// form can use are refused first, before any state or table changes.

namespace {

bool is_coplanar(std::int32_t kind) { return kind == 6 || kind == 7; }
// These types read reference[6][0] and [1] as side walls, while coplanar types take inputs[1] from
// the same first slot.
bool is_spectral_single(std::int32_t kind) { return kind == 4 || kind == 5; }

const std::int32_t single_line = 0;
const std::int32_t coupled_lines = 2;
// Compared with type(), unlike the two job codes above.
const std::int32_t slot_line = 5;

}  // namespace

bool Substrate::evaluateAtFrequency(double f, std::int32_t job, std::int32_t spare,
                                    const std::uint32_t* request,
                                    const std::vector<double>& inputs, ResultTable& reference,
                                    ResultTable& result) {
  check_entry_frequency(f, entry_evaluates(*this, job, request, false));
  check_evaluated_conductor(*this);
  if (job == single_line) check_closed_form_line(*this, inputs, false, request[2]);
  update_conductor_loss(f);
  if (job == single_line) {
    if (is_coplanar(type())) reference[6][0] = inputs[1];
    // Default side walls for the spectral single line.
    if (is_spectral_single(type())) {
      // Two zero walls make solveSingleLine choose its defaults through sound_wall and clear
      // whatever an earlier evaluation left here.
      reference[6][0] = 0.0;
      reference[6][1] = 0.0;
    }
    evaluateLine(0, static_cast<std::int32_t>(request[2]), spare, 1, inputs[0], reference,
                 result);
  } else if (job == coupled_lines) {
    if (type() == slot_line) {
      std::int32_t kind = slot_line;
      // With flag 1 and inputs[46] zero, positive or absent, solve_carries_line_mode sees a
      // rescaling alone and lets the solver write straight into the caller's tables; a negative
      // inputs[46] counts as a full solve.
      std::int32_t flag = 1;
      solveCoupledLines(kind, flag, inputs, reference, result);
    }
  }
  return true;
}

bool Substrate::evaluateAtFrequencyRestoring(double f, std::int32_t job, std::int32_t spare,
                                             const std::uint32_t* request,
                                             const std::vector<double>& inputs,
                                             ResultTable& reference, ResultTable& result) {
  check_entry_frequency(f, entry_evaluates(*this, job, request, true));
  check_evaluated_conductor(*this);
  if (job == single_line) check_closed_form_line(*this, inputs, true, request[2]);
  // The medium's frequency comes back on every exit, a refusal included.
  struct RestoreFrequency {
    double& field;
    const double saved;
    ~RestoreFrequency() { field = saved; }
  } restore{frequency, frequency};
  update_conductor_loss(f);
  if (job == single_line) {
    // Types 4 and 5 keep the walls already in reference[6] here: one zero wall takes the other's
    // value, two zeros give the defaults.
    if (is_coplanar(type())) reference[6][0] = inputs[1];
    result[6][6] = inputs[2];
    evaluateLine(0, static_cast<std::int32_t>(request[2]), spare, 1, inputs[0], reference,
                 result);
  }
  return true;
}

bool Substrate::prepareAndEvaluateStatic(std::int32_t job, std::int32_t spare,
                                         const std::uint32_t* request,
                                         const std::vector<double>& inputs,
                                         ResultTable& reference, ResultTable& result) {
  check_gathered_conductor(*this);
  // evaluateStatic repeats this check for direct callers; here it has to come before
  // prepare_conductor changes the state.
  if (job == single_line) check_closed_form_line(*this, inputs, false, request[2]);
  prepare_conductor();
  evaluateStatic(job, spare, request, inputs, reference, result);
  return true;
}

void Substrate::evaluateStatic(std::int32_t job, std::int32_t spare,
                               const std::uint32_t* request, const std::vector<double>& inputs,
                               ResultTable& reference, ResultTable& result) {
  if (job == single_line) {
    check_closed_form_line(*this, inputs, false, request[2]);
    if (is_coplanar(type())) reference[6][0] = inputs[1];
    if (is_spectral_single(type())) {
      reference[6][0] = 0.0;
      reference[6][1] = 0.0;
    }
    evaluateLine(0, static_cast<std::int32_t>(request[2]), spare, 0, inputs[0], reference,
                 result);
  } else if (job == coupled_lines) {
    if (type() == slot_line) {
      std::int32_t kind = slot_line;
      // Flag 0 is always a full solve: without a line mode the tables stay as they were and
      // spectral_no_line_mode leaves this call.
      std::int32_t flag = 0;
      solveCoupledLines(kind, flag, inputs, reference, result);
    }
  }
}

void Substrate::evaluateLine(std::int32_t skip, std::int32_t request, std::int32_t,
                             std::int32_t mode, double width, ResultTable& reference,
                             ResultTable& result) {
  if (skip != 0) return;
  const std::int32_t kind = type();
  if (kind == 1) {
    // Any other request leaves both tables untouched.
    if (request == 1 || request == 4) analyze_microstrip(mode, width, reference, result);
  } else if (kind == 2) {
    analyze_stripline(mode, width, reference, result);
  } else if (kind == 3) {
    analyze_offset_stripline(mode, width, reference, result);
  } else if (kind == 6 || kind == 7) {
    if (kind == 6) {
      analyze_cpw(mode, width, reference[6][0], reference, result);
    } else {
      analyze_gcpw(mode, width, reference[6][0], reference, result);
    }
    // The coplanar analyses leave the per-length quantities to this step.
    const double hs = h();
    (void)er();
    const double loss_tangent = tand();
    const double cover = hu();
    double l = 0.0;
    double g = 0.0;
    double c = 0.0;
    lineQuantities(width, hs, conductor_thickness, cover, reference[2][0], reference[0][0],
                   loss_tangent, l, g, c);
    store_per_length(result, l, g, c);
  } else if (kind == 5 || kind == 4) {
    std::int32_t flag = mode;
    std::int32_t medium_kind = kind;
    double line_width = width;
    // The request doubles as the line code: 10 or more forces default walls even if reference[6]
    // holds some.
    std::int32_t wall_mode = request;
    solveSingleLine(flag, medium_kind, line_width, reference, result, wall_mode);
  }
}
