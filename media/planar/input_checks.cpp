#include <stdexcept>
#include <string>
#include <vector>

#include "media/planar/planar_shared.h"
#include "media/value_checks.h"

// Refusals of the values a closed-form line reads and cannot use: each
// names the value. A finite value keeps the meaning the forms give it (a
// negative loss tangent is taken as given, a cover the form replaces below
// some height is that form's default); the analyses keep their own range
// checks (dielectric constant below 1, thickness against width and height,
// strip location). What is checked here is what the forms would otherwise
// turn into a figure that is not a number or an infinity.

using media_checks::require_finite;
using media_checks::require_non_negative;
using media_checks::require_positive;

namespace {

// The height of a substrate under a strip or slots; the text is that of the
// per-length quantities, which refuse the same.
void require_height(double h) {
  require_finite(h, "substrate height h");
  if (h <= 0.0) throw std::domain_error("Input data: substrate height h < 0.0, or h = 0.0");
}

void check_ferrite(double ms, double m, double tanm) {
  require_finite(ms, "saturation magnetization ms");
  require_finite(m, "magnetization m");
  require_finite(tanm, "magnetic loss tangent tanm");
}

void check_conductor_state(const Substrate& s) {
  require_non_negative(s.surface_resistance, "surface resistance Rs");
  require_non_negative(s.conductor_thickness, "conductor thickness t");
  require_non_negative(s.skin_depth, "skin depth");
}

const media_checks::conductor_value_names conductor_names = {
    {"resistivity met1", "resistivity met2", "resistivity met3"},
    {"thickness t1", "thickness t2", "thickness t3"},
    "roughness rgh"};

bool is_closed_form(std::int32_t kind) {
  return kind == 1 || kind == 2 || kind == 3 || kind == 6 || kind == 7;
}

// A microstrip evaluates requests 1 and 4 only.
bool evaluates_request(std::int32_t kind, std::int32_t request) {
  return kind != 1 || request == 1 || request == 4;
}

}  // namespace

bool entry_evaluates(Substrate& s, std::int32_t job, const std::uint32_t* request,
                     bool restoring) {
  const std::int32_t kind = s.type();
  if (job == 0)
    return kind != 8 && evaluates_request(kind, static_cast<std::int32_t>(request[2]));
  return job == 2 && !restoring && kind == 5;
}

void check_frequency(double f) { require_non_negative(f, "frequency f"); }

void check_entry_frequency(double f, bool evaluated) {
  if (evaluated) {
    check_frequency(f);
  } else {
    require_finite(f, "frequency f");
  }
}

void check_gathered_conductor(const Substrate& s) {
  const double resistivity[3] = {s.met1, s.met2, s.met3};
  const double thickness[3] = {s.t1, s.t2, s.t3};
  media_checks::require_finite_gathered_conductor(resistivity, thickness, s.rgh,
                                                  conductor_names);
}

void check_evaluated_conductor(const Substrate& s) {
  const int n = s.layer_count >= 3.0 ? 3 : s.layer_count >= 2.0 ? 2 : s.layer_count >= 1.0 ? 1 : 0;
  for (int i = 0; i < n; ++i) {
    require_finite(s.layer_thickness[i], conductor_names.thickness[i]);
    require_finite(s.layer_resistivity[i], conductor_names.resistivity[i]);
  }
  if (n >= 1) require_finite(s.rgh, conductor_names.roughness);
}

void check_microstrip_values(double h, double er, double tand, double hu, double ms, double m,
                             double tanm) {
  require_height(h);
  require_finite(er, "dielectric constant er");
  require_finite(tand, "loss tangent tand");
  require_non_negative(hu, "cover height hu");
  check_ferrite(ms, m, tanm);
}

void check_stripline_values(double b, double er, double tand) {
  require_positive(b, "ground-plane spacing b");
  require_finite(er, "dielectric constant er");
  require_finite(tand, "loss tangent tand");
}

void require_dielectric_constant(double er) {
  require_finite(er, "dielectric constant er");
  if (er < 1.0) throw std::domain_error("Dielectric constant must be greater or equal to 1");
}

void check_microstrip_arguments(double f, double h, double hu, double t, double er, double tand,
                                double ms, double m, double tanm, double rs) {
  check_frequency(f);
  // The synthesis and the line values of one width take a cover not above
  // 0 as none.
  check_microstrip_values(h, er, tand, 0.0, ms, m, tanm);
  require_finite(hu, "cover height hu");
  require_dielectric_constant(er);
  require_non_negative(t, "conductor thickness t");
  require_non_negative(rs, "surface resistance Rs");
}

void check_stripline_arguments(double f, double b, double t, double er, double tand, double rs) {
  check_frequency(f);
  check_stripline_values(b, er, tand);
  require_dielectric_constant(er);
  require_non_negative(t, "conductor thickness t");
  require_non_negative(rs, "surface resistance Rs");
}

void check_closed_form_line(Substrate& s, const std::vector<double>& inputs, bool reads_switch,
                            std::int32_t request) {
  const std::int32_t kind = s.type();
  // Every line reads its width; a coplanar line its slot width, the
  // restoring entry the switch.
  const std::size_t reads = reads_switch ? 3 : kind == 6 || kind == 7 ? 2 : 1;
  if (inputs.size() < reads)
    throw std::domain_error("Input vector must hold at least " + std::to_string(reads) +
                            " values");
  // Stored in the result table whatever the medium.
  if (reads_switch) require_finite(inputs[2], "resistance switch");
  if (!is_closed_form(kind) || !evaluates_request(kind, request)) return;
  require_finite(inputs[0], "strip width W");
  check_conductor_state(s);
  if (kind == 1) {
    check_microstrip_values(s.h(), s.er(), s.tand(), s.hu(), s.saturation_magnetization(),
                            s.magnetization(), s.magnetic_loss_tangent());
    return;
  }
  if (kind == 2 || kind == 3) {
    check_stripline_values(s.h(), s.er(), s.tand());
    if (kind == 3) require_non_negative(s.bl(), "strip location bl");
    return;
  }
  // Coplanar lines: the slot width too, and the shields above and below,
  // which the analyses take as their default up to 1e-10.
  require_finite(inputs[1], "slot width g");
  require_height(s.h());
  require_finite(s.er(), "dielectric constant er");
  require_finite(s.tand(), "loss tangent tand");
  require_finite(s.hu(), "cover height hu");
  if (kind == 6) require_finite(s.hl(), "lower height hl");
  // Read, though no coplanar form uses them.
  require_finite(s.saturation_magnetization(), "saturation magnetization ms");
  require_finite(s.magnetization(), "magnetization m");
  require_finite(s.magnetic_loss_tangent(), "magnetic loss tangent tanm");
}

void check_synthesised_line(double w, double alpha) {
  media_checks::require_finite_result(w, "width");
  media_checks::require_finite_result(alpha, "attenuation");
}

void store_result(double& slot, double value, const char* what) {
  media_checks::require_finite_result(value, what);
  slot = value;
}

void store_static(ResultTable& reference, ResultTable& result, int v, double value,
                  const char* what) {
  media_checks::require_finite_result(value, what);
  reference[v][0] = value;
  result[v][0] = value;
}

void store_per_length(ResultTable& result, double l, double g, double c) {
  store_result(result[6][1], l, "inductance per length");
  store_result(result[6][2], g, "conductance per length");
  store_result(result[6][3], c, "capacitance per length");
}
