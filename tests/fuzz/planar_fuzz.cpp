// Drives the planar media as a careless caller would: one medium of any type
// built from decoded values, then a few calls of its evaluation, synthesis,
// taper, solver and admittance entries with decoded arguments, realistic
// lines mixed with NaN, infinities, denormals, huge and negative values,
// counts in and out of range and short vectors. A refusal is a
// std::domain_error; anything else that escapes, a sanitizer report, a
// figure that is not finite left in a table or an output, a line the
// spectral solver answers under its default walls with an effective
// permittivity below 1 or above the largest of its layers, or an n-port
// matrix answered without an entry written is a finding.
#include <fuzzer/FuzzedDataProvider.h>

#include <climits>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "media/planar/planar_media.h"
#include "media/planar/solver_state.h"
#include "hostile_values.h"

namespace {

bool tracing() {
  static const bool on = std::getenv("WAVEPATH_FUZZ_TRACE") != nullptr;
  return on;
}

void trace(const std::string& text) {
  if (tracing()) std::fprintf(stderr, "%s\n", text.c_str());
}

std::string real(double v) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.17g", v);
  return buffer;
}

std::string reals(const std::vector<double>& values) {
  std::string text = "{";
  for (std::size_t i = 0; i < values.size(); ++i) text += (i ? ", " : "") + real(values[i]);
  return text + "}";
}

[[noreturn]] void finding(const std::string& what) {
  std::fprintf(stderr, "planar fuzz finding: %s\n", what.c_str());
  std::abort();
}

// One realistic line of each medium: its specific values, its conductor and
// the line's two dimensions (strip width and slot or gap width).
struct line_profile {
  const char* name;
  std::int32_t type;
  double specific[8];
  double common[10];
  double width;
  double second;
};

const double copper = 1.72e-8;
const double gold = 2.44e-8;

const line_profile profiles[] = {
    {"50 ohm microstrip on alumina", 1, {0.635e-3, 9.8, 1e-4, 0, 0, 0, 0, 0},
     {copper, 5e-6, 0, 0, 0, 0, 0, 0, 0, 0}, 0.6e-3, 0.3e-3},
    {"50 ohm microstrip on FR-4", 1, {1.6e-3, 4.4, 0.02, 0, 0, 0, 0, 0},
     {copper, 35e-6, 0, 0, 0, 0, 1e-6, 0, 0, 0}, 3.0e-3, 1.5e-3},
    {"50 ohm stripline", 2, {2e-3, 2.2, 9e-4, 0, 0, 0, 0, 0},
     {copper, 17e-6, 0, 0, 0, 0, 0, 0, 0, 0}, 1.6e-3, 0.8e-3},
    {"offset stripline", 3, {1.6e-3, 4.4, 0.02, 0.4e-3, 0, 0, 0, 0},
     {copper, 17e-6, 0, 0, 0, 0, 0, 0, 0, 0}, 0.5e-3, 0.25e-3},
    {"suspended coupled pair", 4, {0.254e-3, 2.2, 9e-4, 1e-3, 0, 0, 0, 1e-3},
     {copper, 17e-6, 0, 0, 0, 0, 0, 0, 0, 0}, 1e-3, 0.5e-3},
    {"slot line on alumina, air below to a wall at 10 h", 5, {0.635e-3, 9.8, 1e-4, 0, 0, 0, 0, 6.35e-3},
     {copper, 5e-6, 0, 0, 0, 0, 0, 0, 0, 0}, 0.2e-3, 0.2e-3},
    {"50 ohm coplanar line on alumina", 6, {0.635e-3, 9.8, 1e-4, 0, 0, 0, 0, 0},
     {gold, 3e-6, 0, 0, 0, 0, 0, 0, 0, 0}, 0.3e-3, 0.13e-3},
    {"conductor-backed coplanar line", 7, {0.508e-3, 3.55, 0.0027, 0, 0, 0, 0, 0},
     {copper, 17e-6, 0, 0, 0, 0, 0, 0, 0, 0}, 1e-3, 0.2e-3},
    {"coupled microstrip pair on alumina", 1, {0.635e-3, 9.8, 1e-4, 0, 0, 0, 0, 0},
     {copper, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0.6e-3, 0.6e-3},
    {"air-filled waveguide", 8, {1, 1, 0, 0, 0, 0, 0, 0},
     {copper, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0.02286, 0.01016},
};

std::unique_ptr<Substrate> make_medium(std::int32_t type, const std::vector<double>& specific,
                                       const std::vector<double>& common) {
  switch (type) {
    case 1: return std::make_unique<MSSubstrate>(specific, common);
    case 2: return std::make_unique<SLSubstrate>(specific, common);
    case 3: return std::make_unique<OSLSubstrate>(specific, common);
    case 4: return std::make_unique<SSSubstrate>(specific, common);
    case 5: return std::make_unique<SLOTSubstrate>(specific, common);
    case 6: return std::make_unique<CPWSubstrate>(specific, common);
    case 7: return std::make_unique<GCPWSubstrate>(specific, common);
    default: return std::make_unique<RWGSubstrate>(specific, common);
  }
}

bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Where the library left a figure that is not finite: an element that it
// wrote (it differs from what the table held before the call). What the
// caller itself put there, such as a wall distance, does not count.
std::string written_not_finite(const ResultTable& before, const ResultTable& after) {
  for (std::size_t v = 0; v < after.size(); ++v)
    for (std::size_t i = 0; i < after[v].size(); ++i) {
      const double x = after[v][i];
      const bool was = v < before.size() && i < before[v].size();
      if (!std::isfinite(x) && !(was && same_bits(before[v][i], x)))
        return "vector " + std::to_string(v) + " element " + std::to_string(i) + ": " + real(x);
    }
  return "";
}

// The modes' effective permittivities a solve wrote into vector 2 of the
// result table (those that differ from what it held before), where one lies
// below 1 or above the largest permittivity of the layers. The search
// brackets the layers' permittivities to within 1e-5 of them: a homogeneous
// box of er 1 has its one mode at 1 and is answered at most that far off.
std::string mode_off_the_layers(const ResultTable& before, const ResultTable& after, int n,
                                double largest) {
  if (after.size() < 3 || before.size() < 3) return "";
  const double margin = 1e-5;
  for (int i = 0; i < n && i < static_cast<int>(after[2].size()); ++i) {
    const double e = after[2][i];
    const bool written = !(i < static_cast<int>(before[2].size()) && same_bits(before[2][i], e));
    if (written && !(e >= 1.0 - margin && e <= largest * (1.0 + margin)))
      return "mode " + std::to_string(i) + ": " + real(e) + " outside [1, " + real(largest) + "]";
  }
  return "";
}

// What a spectral solve answers as lines: the line count, the largest
// permittivity of its layers and whether its walls are the defaults.
struct spectral_answer {
  bool judged = false;  // a solve under the default walls
  int lines = 0;
  double largest = 0.0;
};

class planar_driver {
 public:
  planar_driver(const std::uint8_t* data, std::size_t size) : m_in(data, size) {}

  void run() {
    build_medium();
    m_reference = make_tables(true);
    m_result = make_tables(true);
    for (int step = 0; step < 6 && m_in.remaining_bytes() > 0; ++step) one_call();
  }

 private:
  // A value a caller might pass anywhere.
  double hostile() {
    const int choice = m_in.ConsumeIntegralInRange<int>(0, 15);
    if (choice < special_value_count) return special_value(choice);
    switch (choice) {
      case 8: return -std::numeric_limits<double>::denorm_min();
      case 9: return -0.0;
      case 10: return 1e300;
      case 11: return -1e-3;
      case 12: return 1e-300;
      case 13: return 1.0;
      default: return m_in.ConsumeFloatingPoint<double>();
    }
  }

  // Mostly the given realistic value, sometimes a scaled one, sometimes a
  // hostile one.
  double around(double realistic) {
    const int choice = m_in.ConsumeIntegralInRange<int>(0, 15);
    if (choice < 10) return realistic;
    if (choice < 13) {
      const double scales[] = {0.1, 0.5, 2.0, 10.0, 100.0, 1e-3, 1e3, 0.0};
      return realistic * m_in.PickValueInArray(scales);
    }
    return hostile();
  }

  double frequency() {
    const double picks[] = {1e9, 10e9, 2.4e9, 40e9, 1e6, 100.0, 0.0, 77e9};
    return m_in.ConsumeBool() ? m_in.PickValueInArray(picks) : around(5e9);
  }

  std::int32_t count(std::int32_t typical) {
    switch (m_in.ConsumeIntegralInRange<int>(0, 11)) {
      case 0: return 0;
      case 1: return -1;
      case 2: return INT_MIN;
      case 3: return INT_MAX;
      case 4: return 20;
      case 5: return 21;
      case 6: return 13;
      case 7: return m_in.ConsumeIntegral<std::int32_t>();
      case 8: return m_in.ConsumeIntegralInRange<std::int32_t>(-3, 25);
      default: return typical;
    }
  }

  void build_medium() {
    const line_profile& p = profiles[m_in.ConsumeIntegralInRange<std::size_t>(
        0, sizeof profiles / sizeof profiles[0] - 1)];
    m_profile = &p;
    std::vector<double> specific(p.specific, p.specific + 8);
    std::vector<double> common(p.common, p.common + 10);
    for (double& v : specific) v = around(v);
    for (double& v : common) v = around(v);
    // Another medium type on the same values now and then.
    std::int32_t type = p.type;
    if (m_in.ConsumeIntegralInRange<int>(0, 7) == 0) type = m_in.ConsumeIntegralInRange<int>(1, 8);
    trace("medium " + std::to_string(type) + " (" + p.name + ") specific " + reals(specific) +
          " common " + reals(common));
    m_medium = make_medium(type, specific, common);
  }

  // Seven vectors that hold what the closed forms write (element 0 of
  // vectors 0 to 5, vector 6 up to element 6), sized for the solver's lines
  // or shorter; a bare table is for the solver entries alone.
  ResultTable make_tables(bool closed_form_ready) {
    if (!closed_form_ready && m_in.ConsumeIntegralInRange<int>(0, 15) == 0) {
      ResultTable bare(m_in.ConsumeIntegralInRange<std::size_t>(0, 6));
      for (auto& v : bare) v.assign(m_in.ConsumeIntegralInRange<std::size_t>(0, 8), 0.0);
      return bare;
    }
    ResultTable t(7);
    const bool full = m_in.ConsumeIntegralInRange<int>(0, 3) != 0;
    for (int v = 0; v < 6; ++v)
      t[v].assign(full ? 400 : m_in.ConsumeIntegralInRange<std::size_t>(1, 40), 0.0);
    t[6].assign(8, 0.0);
    return t;
  }

  // The tables of a solver entry's call: the persistent pair, or now and
  // then a pair of its own shape.
  class solver_tables {
   public:
    explicit solver_tables(planar_driver& d) : reference(&d.m_reference), result(&d.m_result) {
      if (d.m_in.ConsumeIntegralInRange<int>(0, 3) != 0) return;
      m_own_reference = d.make_tables(false);
      m_own_result = d.make_tables(false);
      reference = &m_own_reference;
      result = &m_own_result;
    }
    solver_tables(const solver_tables&) = delete;
    solver_tables& operator=(const solver_tables&) = delete;

    ResultTable* reference;
    ResultTable* result;

   private:
    ResultTable m_own_reference;
    ResultTable m_own_result;
  };

  std::vector<double> line_inputs(bool coupled, double f) {
    if (coupled) return coupled_parameters(f);
    std::vector<double> inputs = {around(m_profile->width), around(m_profile->second),
                                  m_in.ConsumeBool() ? 1.0 : around(0.0)};
    if (m_in.ConsumeIntegralInRange<int>(0, 7) == 0)
      inputs.resize(m_in.ConsumeIntegralInRange<std::size_t>(0, 4), 0.0);
    return inputs;
  }

  // The coupled entry's parameter vector: N lines of the profile's width
  // and gap, walls, basis count, terms, tolerances, frequency, symmetry.
  std::vector<double> coupled_parameters(double entry_frequency) {
    std::vector<double> p(49, 0.0);
    const double lines_picks[] = {1, 2, 3, 2, 1, 12, 13, 20, 21, 0, -1, 2.5};
    const double n = m_in.ConsumeBool() ? m_in.PickValueInArray(lines_picks) : around(2.0);
    p[0] = n;
    const int given = std::isfinite(n) && n > 0 ? static_cast<int>(std::min(n, 20.0)) : 0;
    const double width = around(m_profile->width);
    const double gap = around(m_profile->second);
    for (int i = 1; i <= given; ++i) {
      p[2 * i - 1] = m_in.ConsumeIntegralInRange<int>(0, 7) == 0 ? hostile() : width;
      if (i < given) p[2 * i] = m_in.ConsumeIntegralInRange<int>(0, 7) == 0 ? hostile() : gap;
    }
    p[40] = m_in.ConsumeBool() ? 0.0 : around(10 * m_profile->width);
    p[41] = m_in.ConsumeBool() ? 0.0 : around(10 * m_profile->width);
    const double nbasiss[] = {1, 3, 5, 7, 0, 2};
    p[42] = m_in.ConsumeBool() ? m_in.PickValueInArray(nbasiss) : around(3.0);
    const double nsum[] = {100, 300, 700, 1000, 2000, 2500, 99};
    p[43] = m_in.ConsumeBool() ? m_in.PickValueInArray(nsum) : around(300.0);
    const double relerror[] = {1e-7, 1e-8, 1e-12, 1e-14, 1e-4, 5e-15};
    p[44] = m_in.ConsumeBool() ? m_in.PickValueInArray(relerror) : around(1e-8);
    p[45] = m_in.ConsumeBool() ? 0.01 : around(0.01);
    p[46] = frequency();
    p[48] = m_in.ConsumeBool() ? static_cast<double>(m_in.ConsumeBool()) : around(0.0);
    keep_affordable(p, entry_frequency);
    if (m_in.ConsumeIntegralInRange<int>(0, 7) == 0)
      p.resize(m_in.ConsumeIntegralInRange<std::size_t>(0, 48));
    return p;
  }

  // A sound solve whose three root searches fail ends in the mode scan:
  // some 60,000 evaluations of the mode determinant, each growing with the
  // square of the solve's order (lines times basis functions; the solver
  // takes one basis function above 12 lines) and with its exact spectral
  // terms K = sqrt(er) k0 a of a box a wide (40 to 500). Above order 12, or
  // order^2 max(K, 100) above this budget, such a solve takes up to a
  // second in the plain build and more than the timeout in this
  // instrumented one; it is made smaller (fewer basis functions, then fewer
  // lines), so that the timeout stays a test for hangs.
  static constexpr double largest_order = 12.0;
  static constexpr double solve_budget = 32000.0;

  // K at most, for lines and gaps up to w and g wide, default walls as far
  // out as the solver ever puts them (a suspended strip's as far as its box
  // is high, slots' half a free-space wavelength), or given ones.
  double exact_terms_bound(double n, double w, double g, double walls, double f) const {
    Substrate& s = *m_medium;
    const double h = std::fabs(s.h()), er = 1.02 * std::fabs(s.er()) + 1.0;
    const double height = h + std::fabs(s.hl()) + std::max(std::fabs(s.hu()), 40.0 * h);
    const double d = std::max({50.0 * w, 30.0 * (g + w), 50.0 * h, height, walls});
    const double span = n * w + (n - 1.0) * g, k0 = 20.959411e-9 * std::max({f, s.frequency, 1e8});
    const double k = std::sqrt(er) * std::max(k0 * (span + 2.0 * d), k0 * span + 2.0 * 3.14159265358979);
    return std::isfinite(k) ? std::min(std::max(k, 100.0), 500.0) : 500.0;
  }

  // The line count that keeps a solve within both limits, and its basis
  // count (bases, changed in place unless the caller fixed it).
  double affordable_lines(double n, double& bases, double w, double g, double walls, double f,
                          bool bases_fixed) const {
    auto order = [](double lines, double b) { return lines * (lines > 12.0 ? 1.0 : b); };
    auto too_much = [&](double lines, double b) {
      const double o = order(lines, b);
      return o > largest_order || o * o * exact_terms_bound(lines, w, g, walls, f) > solve_budget;
    };
    while (too_much(n, bases) && n > 1.0) {
      if (!bases_fixed && bases > 1.0 && n <= 12.0) {
        bases -= 1.0;
      } else {
        n -= 1.0;
      }
    }
    return n;
  }

  // Widths and gaps of a vector of lines, or of the builder's geometry, as
  // far as they are finite; a value that is not is refused before any work.
  void keep_affordable(std::vector<double>& p, double f) const {
    const double lines = p[0], nbasiss = p[42];
    if (!(lines >= 1.0 && lines < 21.0 && std::isfinite(nbasiss) && nbasiss >= 1.0)) return;
    const double n = std::trunc(lines);
    double w = 0.0, g = 0.0;
    for (int i = 1; i <= static_cast<int>(n); ++i) {
      w = std::max(w, std::fabs(p[2 * i - 1]));
      if (i < n) g = std::max(g, std::fabs(p[2 * i]));
    }
    const double walls = std::max(std::fabs(p[40]), std::fabs(p[41]));
    if (!std::isfinite(w) || !std::isfinite(g) || !std::isfinite(walls)) return;
    double bases = std::min(std::trunc(nbasiss), 5.0);
    const double fitting = affordable_lines(n, bases, w, g, walls, std::max(p[46], f), false);
    if (fitting == n && bases == std::min(std::trunc(nbasiss), 5.0)) return;
    p[0] = fitting;
    p[42] = bases;
  }

  std::int32_t solver_kind() {
    if (m_in.ConsumeBool()) return m_medium->type();
    const std::int32_t kinds[] = {1, 2, 4, 5, 6, 7, -1, -2, -4, 3, 8, 0};
    return m_in.ConsumeBool() ? m_in.PickValueInArray(kinds) : m_in.ConsumeIntegral<std::int32_t>();
  }

  static std::string shape(const ResultTable& table) {
    std::string text = "[";
    for (std::size_t v = 0; v < table.size(); ++v)
      text += (v ? " " : "") + std::to_string(table[v].size());
    return text + "]";
  }

  // Runs a call on a pair of tables and reports any figure that is not
  // finite that it wrote into them.
  template <class F>
  void on_tables(const std::string& call, ResultTable& reference, ResultTable& result, F&& f,
                 const spectral_answer& answer = spectral_answer()) {
    const ResultTable reference_before = reference, result_before = result;
    const bool answered = !refused(call, std::forward<F>(f));
    if (tracing()) {
      std::string text = "  tables " + shape(reference) + " " + shape(result) + " reference";
      for (int v = 0; v < 6 && v < static_cast<int>(reference.size()); ++v)
        if (!reference[v].empty()) text += " " + real(reference[v][0]);
      trace(text);
    }
    std::string where = written_not_finite(reference_before, reference);
    if (!where.empty()) finding("a figure that is not finite in the reference table after " + call + " at " + where);
    where = written_not_finite(result_before, result);
    if (!where.empty()) finding("a figure that is not finite in the result table after " + call + " at " + where);
    if (answered && answer.judged) {
      where = mode_off_the_layers(result_before, result, answer.lines, answer.largest);
      if (!where.empty()) finding("a line answered off its layers' permittivities after " + call + " at " + where);
    }
  }

  // The largest permittivity of the layers of a solve of this kind: the
  // stripline fills half its box with 1.02 er.
  double largest_layer(std::int32_t kind) {
    const double er = m_medium->er();
    return kind == 2 || kind == -2 ? 1.02 * er : er;
  }

  // A solve of the coupled entry from a parameter vector: judged when both
  // walls are left at 0 and it is not a rescaling alone (a continuation call
  // at a frequency above 0, 0 to 1e8 counting as 1e8; a stripline's 0 too).
  spectral_answer coupled_answer(std::int32_t kind, std::int32_t flag,
                                 const std::vector<double>& p) {
    auto at = [&p](std::size_t i) { return i < p.size() ? p[i] : 0.0; };
    spectral_answer a;
    const double f = at(46);
    const bool solves = flag == 0 || (f < 0.0 && kind != 2);
    a.judged = solves && at(40) == 0.0 && at(41) == 0.0 && at(0) >= 1.0 && at(0) < 21.0;
    a.lines = a.judged ? static_cast<int>(at(0)) : 0;
    a.largest = largest_layer(kind);
    return a;
  }

  // Runs one call; a std::domain_error is the library's refusal.
  template <class F>
  bool refused(const std::string& call, F&& f) {
    trace(call);
    try {
      f();
    } catch (const std::domain_error& e) {
      trace(std::string("  refused: ") + e.what());
      return true;
    }
    return false;
  }

  void one_call() {
    Substrate& s = *m_medium;
    switch (m_in.ConsumeIntegralInRange<int>(0, 13)) {
      case 0:
      case 1:
      case 2:
      case 3: return entry();
      case 4: return synthesis();
      case 5: return taper();
      case 6: {
        solver_tables t(*this);
        ResultTable& ref = *t.reference;
        ResultTable& res = *t.result;
        std::int32_t kind = solver_kind(), flag = m_in.ConsumeIntegralInRange<int>(-1, 2);
        const std::vector<double> params = coupled_parameters(0.0);
        const spectral_answer answer = coupled_answer(kind, flag, params);
        return on_tables("solveCoupledLines kind " + std::to_string(kind) + " flag " +
                             std::to_string(flag) + " params " + reals(params),
                         ref, res, [&] { s.solveCoupledLines(kind, flag, params, ref, res); },
                         answer);
      }
      case 7: {
        solver_tables t(*this);
        ResultTable& ref = *t.reference;
        ResultTable& res = *t.result;
        if (ref.size() >= 7 && ref[6].size() >= 2 && m_in.ConsumeBool()) {
          ref[6][0] = m_in.ConsumeBool() ? 0.0 : around(10 * m_profile->width);
          ref[6][1] = m_in.ConsumeBool() ? 0.0 : around(10 * m_profile->width);
        }
        std::int32_t flag = m_in.ConsumeIntegralInRange<int>(-1, 2), kind = solver_kind();
        double width = around(m_profile->width);
        std::int32_t code = m_in.ConsumeBool() ? 1 : count(10);
        const bool has_walls = ref.size() >= 7 && ref[6].size() >= 2;
        const std::string walls = has_walls ? real(ref[6][0]) + " " + real(ref[6][1]) : "-";
        // The single line always solves, at the medium frequency.
        spectral_answer answer;
        answer.judged = code >= 10 || (has_walls && ref[6][0] == 0.0 && ref[6][1] == 0.0);
        answer.lines = 1;
        answer.largest = m_medium->er();
        return on_tables("solveSingleLine flag " + std::to_string(flag) + " kind " +
                             std::to_string(kind) + " width " + real(width) + " code " +
                             std::to_string(code) + " walls " + walls,
                         ref, res, [&] { s.solveSingleLine(flag, kind, width, ref, res, code); },
                         answer);
      }
      case 8: {
        solver_tables t(*this);
        ResultTable& ref = *t.reference;
        ResultTable& res = *t.result;
        std::int32_t kind = solver_kind(), flag = m_in.ConsumeIntegralInRange<int>(-1, 2);
        std::int32_t n = count(m_in.ConsumeIntegralInRange<int>(1, 3));
        std::vector<double> geometry = {0.0,
                                        0.0,
                                        frequency(),
                                        0.0,
                                        around(m_profile->width),
                                        around(m_profile->second),
                                        around(m_profile->width),
                                        around(m_profile->second),
                                        m_in.ConsumeBool() ? 0.0 : around(10 * m_profile->width)};
        // The builder solves with five basis functions up to 12 lines; the
        // coplanar kinds read their line, gap and walls further on.
        double bases = 5.0;
        const bool coplanar = kind == 6 || kind == 7;
        const double w = std::fabs(geometry[coplanar ? 6 : 4]);
        const double g = std::fabs(geometry[coplanar ? 7 : 5]);
        const double walls = coplanar ? std::fabs(geometry[8]) : 0.0;
        if (n >= 1 && n <= 20 && std::isfinite(w) && std::isfinite(g) && std::isfinite(walls))
          n = static_cast<std::int32_t>(
              affordable_lines(n, bases, w, g, walls, geometry[2], true));
        if (m_in.ConsumeIntegralInRange<int>(0, 5) == 0)
          geometry.resize(m_in.ConsumeIntegralInRange<std::size_t>(0, 8));
        // The builder leaves the walls at 0 but for coplanar kinds of more
        // than one line, which take the geometry's.
        spectral_answer answer;
        if (geometry.size() >= (coplanar ? 9u : 6u) && n >= 1 && n <= 20) {
          std::vector<double> p(47, 0.0);
          p[0] = n;
          p[46] = geometry[2];
          if (coplanar && n != 1) p[40] = p[41] = geometry[8];
          answer = coupled_answer(kind, flag, p);
        }
        return on_tables("coupledLineParameters kind " + std::to_string(kind) + " flag " +
                             std::to_string(flag) + " n " + std::to_string(n) + " geometry " +
                             reals(geometry),
                         ref, res,
                         [&] { s.coupledLineParameters(kind, flag, n, geometry, ref, res); },
                         answer);
      }
      case 9: {
        if (m_in.ConsumeBool()) {
          trace("prepare_conductor");
          s.prepare_conductor();
        } else {
          const double f = frequency();
          trace("update_conductor_loss " + real(f));
          s.update_conductor_loss(f);
        }
        return;
      }
      default: return admittance();
    }
  }

  // One of the four evaluation entries, job 0 (a line) or 2 (coupled slots)
  // or another.
  void entry() {
    Substrate& s = *m_medium;
    const int which = m_in.ConsumeIntegralInRange<int>(0, 3);
    const double f = frequency();
    const std::int32_t jobs[] = {0, 0, 0, 2, 2, 1, -1};
    const std::int32_t job =
        m_in.ConsumeIntegralInRange<int>(0, 7) == 0 ? m_in.ConsumeIntegral<std::int32_t>()
                                                    : m_in.PickValueInArray(jobs);
    const std::int32_t spare = m_in.ConsumeIntegral<std::int32_t>();
    const std::uint32_t codes[] = {1, 4, 0, 10, 11, 2};
    const std::uint32_t request[3] = {0, 0,
                                      m_in.ConsumeBool() ? m_in.PickValueInArray(codes)
                                                         : m_in.ConsumeIntegral<std::uint32_t>()};
    const std::vector<double> inputs = line_inputs(job == 2, f);
    const char* const names[] = {"evaluateAtFrequency", "evaluateAtFrequencyRestoring",
                                 "prepareAndEvaluateStatic", "evaluateStatic"};
    const std::string call = std::string(names[which]) + " f " + real(f) + " job " +
                             std::to_string(job) + " request " + std::to_string(request[2]) +
                             " inputs " + reals(inputs);
    ResultTable& ref = m_reference;
    ResultTable& res = m_result;
    // The spectral single line (default walls but in the restoring entry,
    // which keeps the table's) and the slots' coupled solve.
    spectral_answer answer;
    const std::int32_t type = s.type(), code = static_cast<std::int32_t>(request[2]);
    if (job == 0 && (type == 4 || type == 5)) {
      answer.judged = which != 1 || code >= 10 || (ref[6][0] == 0.0 && ref[6][1] == 0.0);
      answer.lines = 1;
      answer.largest = s.er();
    } else if (job == 2 && type == 5 && which != 1) {
      answer = coupled_answer(5, which == 0 ? 1 : 0, inputs);
    }
    on_tables(call, ref, res, [&] {
      switch (which) {
        case 0: s.evaluateAtFrequency(f, job, spare, request, inputs, ref, res); break;
        case 1: s.evaluateAtFrequencyRestoring(f, job, spare, request, inputs, ref, res); break;
        case 2: s.prepareAndEvaluateStatic(job, spare, request, inputs, ref, res); break;
        default: s.evaluateStatic(job, spare, request, inputs, ref, res); break;
      }
    }, answer);
  }

  // The medium's own values as the synthesis and taper arguments, each
  // perhaps replaced.
  struct line_values {
    double h, hu, t, er, tand, ms, m, tanm, rs;
  };
  line_values values() {
    Substrate& s = *m_medium;
    line_values v;
    v.h = around(s.h() > 0 ? s.h() : m_profile->specific[0]);
    v.hu = around(s.hu());
    v.t = around(m_profile->common[1]);
    v.er = around(s.er());
    v.tand = around(s.tand());
    v.ms = around(s.saturation_magnetization());
    v.m = around(s.magnetization());
    v.tanm = around(s.magnetic_loss_tangent());
    v.rs = around(0.02);
    return v;
  }

  void synthesis() {
    Substrate& s = *m_medium;
    const double f = frequency();
    const line_values v = values();
    const double z0_picks[] = {50.0, 25.0, 100.0, 150.0, 10.0};
    double z0 = m_in.ConsumeBool() ? m_in.PickValueInArray(z0_picks) : around(50.0);
    double w = 0.0, e_s = 0.0, e_f = 0.0, mu_eff = 0.0, alpha = 0.0;
    const std::string args = " f " + real(f) + " h " + real(v.h) + " hu " + real(v.hu) + " t " +
                             real(v.t) + " er " + real(v.er) + " tand " + real(v.tand) + " ms " +
                             real(v.ms) + " m " + real(v.m) + " tanm " + real(v.tanm) + " rs " +
                             real(v.rs) + " z0 " + real(z0);
    if (m_in.ConsumeBool()) {
      if (refused("microstrip_synthesis" + args, [&] {
            s.microstrip_synthesis(f, w, v.h, v.hu, v.t, v.er, v.tand, v.ms, v.m, v.tanm, v.rs,
                                   e_s, e_f, z0, mu_eff, alpha);
          }))
        return;
      for (double x : {w, e_s, e_f, mu_eff, alpha})
        if (!std::isfinite(x)) finding("microstrip_synthesis answered a figure that is not finite");
    } else {
      if (refused("stripline_synthesis" + args, [&] {
            s.stripline_synthesis(f, w, v.h, v.t, v.er, v.tand, v.rs, z0, alpha);
          }))
        return;
      for (double x : {w, alpha})
        if (!std::isfinite(x)) finding("stripline_synthesis answered a figure that is not finite");
    }
  }

  void taper() {
    Substrate& s = *m_medium;
    const double f = frequency();
    const std::int32_t kinds[] = {1, 2, 3, 4, 0, 5};
    const std::int32_t kind = m_in.ConsumeIntegralInRange<int>(0, 7) == 0
                                  ? m_in.ConsumeIntegral<std::int32_t>()
                                  : m_in.PickValueInArray(kinds);
    const std::int32_t n = count(m_in.ConsumeIntegralInRange<int>(1, 10));
    std::int32_t i = m_in.ConsumeBool() ? count(1) : m_in.ConsumeIntegralInRange<int>(1, 10);
    const line_values v = values();
    const double w_start = around(m_profile->width), w_end = around(2 * m_profile->width);
    const double z_start = around(40.0), z_end = around(60.0);
    double width = around(m_profile->width), z0 = 0.0;
    const double width_given = width;
    std::complex<double> gamma;
    const std::string call = "taper_section f " + real(f) + " kind " + std::to_string(kind) +
                             " n " + std::to_string(n) + " i " + std::to_string(i) + " w " +
                             real(w_start) + ".." + real(w_end) + " z " + real(z_start) + ".." +
                             real(z_end) + " h " + real(v.h) + " hu " + real(v.hu) + " t " +
                             real(v.t) + " er " + real(v.er) + " tand " + real(v.tand) + " rs " +
                             real(v.rs) + " width " + real(width);
    if (refused(call, [&] {
          s.taper_section(f, kind, n, i, w_start, w_end, v.h, v.hu, v.t, v.er, v.tand, v.ms, v.m,
                          v.tanm, v.rs, z_start, z_end, width, z0, gamma);
        }))
      return;
    // The width is the caller's own for the kinds that do not compute it.
    const bool width_written = !same_bits(width, width_given);
    if ((width_written && !std::isfinite(width)) || !std::isfinite(z0) ||
        !std::isfinite(gamma.real()) || !std::isfinite(gamma.imag()))
      finding("taper_section answered a figure that is not finite");
  }

  // The admittance of N coupled lines from modal figures: the two routines
  // the solver's results feed, and the n-port entry.
  void admittance() {
    Substrate& s = *m_medium;
    const int which = m_in.ConsumeIntegralInRange<int>(0, 2);
    std::int32_t n = which == 2 ? count(m_in.ConsumeIntegralInRange<int>(1, 3))
                                : m_in.ConsumeIntegralInRange<int>(-1, 24);
    const std::int32_t used = std::max(n, 1);
    // V and W with leading dimension 20 and room for every index N reaches.
    std::vector<double> v(64 * 64), w(64 * 64), attenuation(64), eps_eff(64);
    for (int c = 0; c < std::min(used, 24); ++c) {
      for (int r = 0; r < std::min(used, 24); ++r) {
        v[r + 20 * c] = r == c ? around(50.0) : around(10.0);
        w[r + 20 * c] = r == c ? around(1.0) : around(0.3);
      }
      attenuation[c] = around(0.1);
      eps_eff[c] = around(6.5);
    }
    double length = around(0.01);
    std::int32_t ports = 2 * std::min(used, 24);
    std::int32_t ldy = ports + (m_in.ConsumeBool() ? 0 : m_in.ConsumeIntegralInRange<int>(0, 3));
    if (which == 2 && m_in.ConsumeIntegralInRange<int>(0, 3) == 0) {
      ports = m_in.ConsumeIntegralInRange<int>(-2, 50);
      ldy = m_in.ConsumeIntegralInRange<int>(-2, 50);
    }
    const std::size_t rows = static_cast<std::size_t>(std::max({ldy, ports, 2 * std::min(used, 24)}));
    // A value no admittance of these lines comes to, so that an entry left
    // as the caller had it shows.
    const std::complex<double> unwritten(-4.25e7, 3.5e-9);
    std::vector<std::complex<double>> y(rows * rows + rows, unwritten);
    std::string args = " n " + std::to_string(n) + " ldy " + std::to_string(ldy) + " length " +
                       real(length);
    if (tracing()) {
      const std::size_t lines = static_cast<std::size_t>(std::min(used, 24));
      std::vector<double> vs, ws;
      for (std::size_t c = 0; c < lines; ++c)
        for (std::size_t r = 0; r < lines; ++r) {
          vs.push_back(v[r + 20 * c]);
          ws.push_back(w[r + 20 * c]);
        }
      args += " attenuation " +
              reals(std::vector<double>(attenuation.begin(), attenuation.begin() + lines)) +
              " eps_eff " + reals(std::vector<double>(eps_eff.begin(), eps_eff.begin() + lines)) +
              " v " + reals(vs) + " w " + reals(ws);
    }
    if (which == 0) {
      refused("coupledLineAdmittance" + args, [&] {
        s.coupledLineAdmittance(ldy, n, v.data(), w.data(), attenuation.data(), eps_eff.data(),
                                length, y.data());
      });
    } else if (which == 1) {
      const std::int32_t kinds[] = {1, 4, 2, 5, 0};
      std::int32_t kind = m_in.PickValueInArray(kinds), status = 0;
      double f = frequency();
      refused("lineAdmittance kind " + std::to_string(kind) + " f " + real(f) + args, [&] {
        s.lineAdmittance(kind, ldy, n, v.data(), w.data(), attenuation.data(), f,
                         eps_eff.data(), length, status, y.data());
      });
    } else {
      double f = frequency();
      if (refused("nPortMatrix ports " + std::to_string(ports) + " f " + real(f) + args, [&] {
            s.nPortMatrix(n, ports, f, ldy, v.data(), w.data(), attenuation.data(),
                          eps_eff.data(), length, y.data());
          }))
        return;
      bool written = false;
      for (const auto& x : y) {
        if (!std::isfinite(x.real()) || !std::isfinite(x.imag()))
          finding("nPortMatrix answered an admittance that is not finite");
        written = written || !same_bits(x.real(), unwritten.real()) ||
                  !same_bits(x.imag(), unwritten.imag());
      }
      if (!written) finding("nPortMatrix answered without writing an entry");
    }
  }

  FuzzedDataProvider m_in;
  const line_profile* m_profile = nullptr;
  std::unique_ptr<Substrate> m_medium;
  ResultTable m_reference;
  ResultTable m_result;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The solver's process-wide record starts afresh, so that an input runs
  // the same way whatever ran before it.
  std::memset(&spectral_state(), 0, sizeof(SpectralState));
  planar_driver(data, size).run();
  return 0;
}
