#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "host/host_session.h"
#include "models/builds/wavepath_models/rectangular_waveguide_parameters.h"
#include "models/builds/wavepath_models/waveguide_expansion.h"
#include "support/allocation_counter.h"
#include "support/host_fixture.h"
#include "support/wall_loss_reference.h"

namespace {

using wavepath_test::host_session;
using wavepath_test::test_host;

constexpr std::uint32_t NO_HANDLE = 0xFFFFFFFFu;
using cplx = std::complex<double>;
namespace wall_loss = wavepath_test::wall_loss;

// TE10 of an air-filled guide from the textbook forms.
const double pi = 3.14159265358979323846;
const double c0 = 299792458.0;
const double eta = 4e-7 * pi * c0;
const double z_ref = 50.0;
// The models' default guide, 24.13 mm by 11.43 mm.
const double a_guide = 0.02413;
const double b_guide = 0.01143;

double kc(double a) { return pi / a; }
double k0(double f) { return 2.0 * pi * f / c0; }
// Power-voltage characteristic impedance, real above cut-off and the
// reactance of the inductive line below.
double z_pv(double f, double a, double b) {
  const double r = k0(f) / kc(a);
  return 2.0 * b / a * eta * r / std::sqrt(std::abs(r * r - 1.0));
}
double beta(double f, double a) { return std::sqrt(k0(f) * k0(f) - kc(a) * kc(a)); }

// S11, S21, S12, S22 at z_ref of the uniform line with chain matrix
// [[cosh gL, Zc sinh gL], [sinh gL / Zc, cosh gL]].
std::vector<cplx> line_s(cplx zc, cplx gl) {
  const cplx a = std::cosh(gl), b = zc * std::sinh(gl), c = std::sinh(gl) / zc, d = a;
  const cplx den = a + b / z_ref + c * z_ref + d;
  return {(a + b / z_ref - c * z_ref - d) / den, 2.0 / den, 2.0 * (a * d - b * c) / den,
          (-a + b / z_ref - c * z_ref + d) / den};
}

// The S-parameters of point k of a generated two-port "data" vector.
std::vector<cplx> point_s(const std::vector<double>& data, std::size_t k) {
  const std::size_t at = 1 + k * 9;
  return {cplx(data[at + 1], data[at + 2]), cplx(data[at + 3], data[at + 4]),
          cplx(data[at + 5], data[at + 6]), cplx(data[at + 7], data[at + 8])};
}

// The largest error of the four S entries, relative to the largest of them.
double largest_relative_error(const std::vector<cplx>& got,
                              const std::vector<wall_loss::lcplx>& want) {
  double largest = 0.0;
  double size = 0.0;
  for (std::size_t k = 0; k < 4; ++k) {
    const cplx w(static_cast<double>(want[k].real()), static_cast<double>(want[k].imag()));
    largest = std::max(largest, std::abs(got[k] - w));
    size = std::max(size, std::abs(w));
  }
  return largest / size;
}

// The three models driven by a host through the hook pointers, from the
// medium card to the generated element.
class WaveguideRoad : public ::testing::Test {
 protected:
  WaveguideRoad() {
    wavepath_test::reset_error_manager_proxy();
    for (const char* name : {"rwg", "rectangular_waveguide", "rectangular_waveguide_termination"}) {
      sessions.emplace_back(new host_session(api, host, name));
      sessions.back()->install_host_functions();
    }
    host.clear_records();
  }
  ~WaveguideRoad() override {
    sessions.clear();
    wavepath_test::reset_error_manager_proxy();
  }
  host_session& rwg() { return *sessions[0]; }
  host_session& section() { return *sessions[1]; }
  host_session& termination() { return *sessions[2]; }

  // Commits an rwg card; the values are set by name on top of the defaults.
  void file_medium(const char* name, const std::vector<std::pair<const char*, double>>& values) {
    void* card = rwg().new_model();
    rwg().set_name(card, name);
    for (const auto& v : values) EXPECT_EQ(rwg().set_real(card, v.first, v.second), 1) << v.first;
    EXPECT_GE(rwg().commit_model(card), 0);
  }

  // Commits an instance "X1.W1" of a waveguide device under a model made on
  // first use and answers its handle; p is the section's length, null for
  // the termination.
  std::uint32_t commit_guide(host_session& device, bool& made, const char* model,
                             const char* medium, double a, double b, const double* p) {
    if (!made) {
      EXPECT_EQ(device.add_model(model), 0);
      made = true;
    }
    void* instance = device.new_instance(0);
    device.set_name(instance, "X1.W1");
    EXPECT_EQ(device.set_string(instance, "substrate", medium), 1);
    EXPECT_EQ(device.set_real(instance, "A", a), 1);
    EXPECT_EQ(device.set_real(instance, "B", b), 1);
    if (p) {
      EXPECT_EQ(device.set_real(instance, "p", *p), 1);
    }
    return device.commit_instance(instance);
  }
  std::uint32_t commit_section(const char* medium, double a, double b, double p) {
    return commit_guide(section(), section_model, "WG", medium, a, b, &p);
  }
  std::uint32_t commit_termination(const char* medium, double a, double b) {
    return commit_guide(termination(), termination_model, "WT", medium, a, b, nullptr);
  }

  // A refused commit: no handle, one message at severity 4, no host element.
  void expect_refused(std::uint32_t handle, const std::string& text) {
    EXPECT_EQ(handle, NO_HANDLE);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].severity, 4);
    EXPECT_EQ(host.messages[0].text, "X1.W1 - " + text);
    EXPECT_TRUE(host.calls_to("add_model").empty());
    EXPECT_TRUE(host.calls_to("add_instance").empty());
  }

  // The "data" of the element generated last.
  const std::vector<double>& last_data() {
    const std::vector<wavepath_test::host_call> made = host.calls_to("add_model");
    static const std::vector<double> none;
    if (made.empty()) return none;
    const wavepath_test::host_object* model = host.find_object("model", made.back().args[1]);
    return model ? model->vectors.at("data") : none;
  }

  bool section_model = false;
  bool termination_model = false;

  wavepath_test::library_api api = wavepath_test::library_api::linked();
  test_host host;
  std::vector<std::unique_ptr<host_session>> sessions;
};

TEST_F(WaveguideRoad, MediumCardAndInstanceCommitsGiveTheHostItsElements) {
  void* card = rwg().new_model();
  rwg().set_name(card, "road_SUB");
  EXPECT_EQ(rwg().set_real(card, "TYPE", 3.0), 1);
  EXPECT_EQ(rwg().set_real(card, "er", 2.2), 1);
  EXPECT_EQ(rwg().commit_model(card), 0);
  double type = 0.0;
  EXPECT_TRUE(rwg().get_real(rwg().model_parameter_reader(0), "TYPE", &type));
  EXPECT_EQ(type, 8.0);

  host.frequencies = {1e10, 1.2e10};
  const std::int32_t w = vesko::sp_model_counter<vesko::rectangular_waveguide>;
  const std::int32_t model = section().add_model("WG");
  ASSERT_EQ(model, 0);
  void* instance = section().new_instance(0);
  section().set_name(instance, "X1.W1");
  EXPECT_EQ(section().set_string(instance, "substrate", "road_SUB"), 1);
  EXPECT_EQ(section().set_real(instance, "p", 0.1), 1);
  EXPECT_NE(section().commit_instance(instance), NO_HANDLE);
  const std::string generated = "rectangular_waveguide_sp_model_" + std::to_string(w);
  const wavepath_test::host_object* made = host.find_object("model", generated);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->type, "s_element");
  EXPECT_EQ(made->vectors.at("data").size(), 19u);
  EXPECT_EQ(made->commits, 1);
  EXPECT_TRUE(host.messages.empty());

  // A missing medium and a medium the computation refuses fail the commit.
  void* bad_card = rwg().new_model();
  rwg().set_name(bad_card, "road_BAD");
  EXPECT_EQ(rwg().set_real(bad_card, "ER", 0.5), 1);
  EXPECT_EQ(rwg().commit_model(bad_card), 1);
  ASSERT_EQ(termination().add_model("WT"), 0);
  struct failing_case {
    const char* medium;
    std::string message;
    bool hook_refused;  // else the computation threw
  };
  const std::vector<failing_case> failing = {
      {"road_NONE", "X1.T1 - Substrate (road_NONE) not found", true},
      {"road_BAD", "X1.T1 - Dielectric constant must be greater or equal to 1", false},
  };
  for (const auto& f : failing) {
    host.clear_records();
    void* t = termination().new_instance(0);
    termination().set_name(t, "X1.T1");
    EXPECT_EQ(termination().set_string(t, "SUBSTRATE", f.medium), 1);
    EXPECT_EQ(termination().commit_instance(t), NO_HANDLE);
    if (f.hook_refused) {
      EXPECT_EQ(termination().status(t), 0u);
    }
    EXPECT_EQ(host.message_texts(), std::vector<std::string>{f.message});
    EXPECT_TRUE(host.calls_to("add_model").empty());
  }
}

// Near a whole number of half guide wavelengths the section is nearly
// transparent and its small reflection must survive the conversion: in the
// default guide and in a reduced-height one whose impedance is near 50 ohm.
TEST_F(WaveguideRoad, HalfWaveSectionsKeepTheirReflection) {
  file_medium("half_AIR", {{"ER", 1.0}});
  const double f = 1e10;
  host.frequencies = {f};
  for (double b : {b_guide, 1.25e-3}) {
    const double half = pi / beta(f, a_guide);
    for (double factor : {1.0, 1.0 + 3e-6, 1.0 - 3e-6, 1.0 + 3e-8, 2.0, 2.0 * (1.0 + 3e-6)}) {
      SCOPED_TRACE("b " + std::to_string(b) + " P/half " + std::to_string(factor));
      host.clear_records();
      const double length = half * factor;
      ASSERT_NE(commit_section("half_AIR", a_guide, b, length), NO_HANDLE);
      const std::vector<cplx> got = point_s(last_data(), 0);
      const std::vector<cplx> want =
          line_s(z_pv(f, a_guide, b), cplx(0.0, beta(f, a_guide) * length));
      for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(std::abs(got[k] - want[k]), 0.0, 1e-7 * std::abs(want[k]) + 1e-14)
            << "entry " << k << ": " << got[k] << " want " << want[k];
      }
    }
  }
}

// A long evanescent section: A D - B C of its chain matrix cancels in
// floating point, but a uniform line is reciprocal.
TEST_F(WaveguideRoad, SectionIsReciprocalBelowCutoff) {
  file_medium("recip_AIR", {{"ER", 1.0}});
  host.frequencies.clear();
  for (double f = 1e9; f <= 6.5e9; f += 1e7) host.frequencies.push_back(f);
  const double length = 0.254;
  ASSERT_NE(commit_section("recip_AIR", a_guide, b_guide, length), NO_HANDLE);
  const std::vector<double>& data = last_data();
  ASSERT_EQ(data.size(), 1 + 9 * host.frequencies.size());
  for (std::size_t k = 0; k < host.frequencies.size(); ++k) {
    const double f = host.frequencies[k];
    const std::vector<cplx> got = point_s(data, k);
    EXPECT_EQ(got[2], got[1]) << f;
    const bool above = k0(f) > kc(a_guide);
    const std::vector<cplx> want =
        above ? line_s(z_pv(f, a_guide, b_guide), cplx(0.0, beta(f, a_guide) * length))
              : line_s(cplx(0.0, z_pv(f, a_guide, b_guide)),
                       std::sqrt(kc(a_guide) * kc(a_guide) - k0(f) * k0(f)) * length);
    EXPECT_NEAR(std::abs(got[1] - want[1]), 0.0, 1e-9 * std::abs(want[1])) << f;
  }
}

// Values the computation reads and cannot use are refused; a device that
// does not read a value commits whatever it holds. The termination reads
// no conductor value and no loss tangent, and layer 3 is not in use here.
TEST_F(WaveguideRoad, MediumValuesTheComputationCannotUseAreRefused) {
  const double nan = std::nan("");
  const double inf = HUGE_VAL;
  const std::string finite = " must be a finite value";
  const std::string er_finite = "Dielectric constant ER" + finite;
  const std::string er_low = "Dielectric constant must be greater or equal to 1";
  const std::string ur_finite = "Relative permeability UR" + finite;
  const std::string ur_low = "Relative permeability must be greater or equal to 1";
  struct bad_value {
    const char* parameter;
    double value;
    std::string section;       // the refusal, empty when it commits
    bool termination_refused;  // with the section's text
  };
  const std::vector<bad_value> cases = {
      {"ER", nan, er_finite, true},
      {"ER", inf, er_finite, true},
      {"ER", 0.5, er_low, true},
      {"UR", nan, ur_finite, true},
      {"UR", inf, ur_finite, true},
      {"UR", -inf, ur_finite, true},
      {"UR", 0.5, ur_low, true},
      {"TAND", nan, "Loss tangent TAND" + finite, false},
      {"TAND", inf, "Loss tangent TAND" + finite, false},
      {"MET1", inf, "Conductor resistivity MET1" + finite, false},
      {"MET2", nan, "Conductor resistivity MET2" + finite, false},
      {"T1", nan, "Conductor thickness T1" + finite, false},
      {"T2", inf, "Conductor thickness T2" + finite, false},
      {"RGH", nan, "Surface roughness RGH" + finite, false},
      {"T3", -inf, "Conductor thickness T3" + finite, false},
      {"MET3", nan, "", false},
  };
  host.frequencies = {1e9, 1e10};
  int i = 0;
  for (const bad_value& c : cases) {
    const std::string medium = "bad_SUB" + std::to_string(i++);
    SCOPED_TRACE(std::string(c.parameter) + " = " + std::to_string(c.value));
    // A medium that is sound but for the one value.
    file_medium(medium.c_str(), {{"ER", 2.2}, {"MET1", 1.72}, {"T1", 1e-5}, {"MET2", 2.44},
                                 {"T2", 1e-6}, {"TAND", 1e-4}, {c.parameter, c.value}});
    host.clear_records();
    const std::uint32_t section = commit_section(medium.c_str(), a_guide, b_guide, 0.05);
    if (c.section.empty()) {
      EXPECT_NE(section, NO_HANDLE);
      EXPECT_TRUE(host.messages.empty());
    } else {
      expect_refused(section, c.section);
    }
    host.clear_records();
    const std::uint32_t termination = commit_termination(medium.c_str(), a_guide, b_guide);
    if (c.termination_refused) {
      expect_refused(termination, c.section);
    } else {
      EXPECT_NE(termination, NO_HANDLE);
      EXPECT_TRUE(host.messages.empty());
      for (double v : last_data()) EXPECT_TRUE(std::isfinite(v));
    }
  }
}

// Finite medium values keep the meaning the conductor and dielectric forms
// give them: a resistivity or thickness not above 0 is a layer that is not
// there, a thickness not above 0 ends the stack, the roughness enters
// squared. Each card gives bit for bit the data of the card it stands for;
// the termination reads neither the conductor nor the loss tangent.
TEST_F(WaveguideRoad, FiniteMediumValuesKeepTheirMeaning) {
  using card = std::vector<std::pair<const char*, double>>;
  struct same_data {
    const char* name;
    card values, reference;
    bool section;  // else the termination only
  };
  const std::vector<same_data> cases = {
      {"resistivity -1", {{"MET1", -1.0}}, {}, true},
      {"thickness -1e-6", {{"MET1", 1.72}, {"T1", -1e-6}}, {}, true},
      {"layer 2 of resistivity -1 and thickness 0", {{"MET1", 1.72}, {"MET2", -1.0}, {"T2", 0.0}},
       {{"MET1", 1.72}}, true},
      {"roughness -1e-6", {{"MET1", 1.72}, {"RGH", -1e-6}}, {{"MET1", 1.72}, {"RGH", 1e-6}}, true},
      {"loss tangent -1e-3", {{"TAND", -1e-3}}, {}, false},
      {"conductor values and loss tangent not finite",
       {{"MET1", std::nan("")}, {"T1", HUGE_VAL}, {"RGH", -HUGE_VAL}, {"TAND", std::nan("")}}, {},
       false},
  };
  host.frequencies = {0.0, 5.0, 1e9, 4e9, 4.5e9, 1e10, 2e10};
  int i = 0;
  for (const same_data& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string medium = "kept_SUB" + std::to_string(i);
    const std::string reference = "kept_REF" + std::to_string(i++);
    card values = c.values, reference_values = c.reference;
    values.insert(values.begin(), {"ER", 2.2});
    reference_values.insert(reference_values.begin(), {"ER", 2.2});
    file_medium(medium.c_str(), values);
    file_medium(reference.c_str(), reference_values);
    for (bool section_device : {true, false}) {
      if (section_device && !c.section) continue;
      const char* device = section_device ? "section" : "termination";
      auto commit = [&](const std::string& m) {
        host.clear_records();
        const std::uint32_t handle = section_device
                                         ? commit_section(m.c_str(), a_guide, b_guide, 0.05)
                                         : commit_termination(m.c_str(), a_guide, b_guide);
        EXPECT_NE(handle, NO_HANDLE) << m << " " << device;
        EXPECT_TRUE(host.messages.empty()) << m << " " << device;
        return last_data();
      };
      const std::vector<double> got = commit(medium);
      const std::vector<double> want = commit(reference);
      ASSERT_EQ(got.size(), want.size()) << device;
      for (std::size_t k = 0; k < got.size(); ++k)
        EXPECT_EQ(got[k], want[k]) << "value " << k << " " << device;
    }
  }
}

// A negative loss tangent is not clamped: the filled section gains what
// the loss over its length, taken as the loss tangent itself, gives.
// A negative roughness is the roughness of the same size.
TEST_F(WaveguideRoad, NegativeLossTangentAndRoughnessAreComputedAsGiven) {
  const double er = 2.2, tand = -1e-3, length = 0.05;
  const double copper = 1.72e-8, rough = -1e-6;
  file_medium("gain_SUB", {{"ER", er}, {"TAND", tand}});
  file_medium("rough_SUB", {{"ER", 1.0}, {"MET1", 1.72}, {"RGH", rough}});
  host.frequencies = {6.5e9, 1e10, 2e10};
  const double a = a_guide, b = b_guide;
  for (bool filled : {true, false}) {
    SCOPED_TRACE(filled ? "filled, tan delta -1e-3" : "copper, roughness -1 um");
    host.clear_records();
    ASSERT_NE(commit_section(filled ? "gain_SUB" : "rough_SUB", a, b, length), NO_HANDLE);
    const std::vector<double> data = last_data();
    for (std::size_t n = 0; n < host.frequencies.size(); ++n) {
      const double f = host.frequencies[n];
      const double eps = filled ? er : 1.0;
      const double k = k0(f) * std::sqrt(eps);
      const double bt = std::sqrt(k * k - kc(a) * kc(a));
      const double eta_m = eta / std::sqrt(eps);
      const double z = 2.0 * b / a * eta_m * k / bt;
      double alpha = 0.0;
      if (filled) {
        // A loss tangent not above 0 is the attenuation over the length
        // itself, carried like the loss above cut-off by 1 / q = kc / beta.
        alpha = tand * kc(a) / bt / length;
      } else {
        // Pozar's TE10 wall loss of copper, Hammerstad's roughness factor.
        const double delta = std::sqrt(copper / (pi * f * 4e-7 * pi));
        const double rs = copper / delta *
                          (1.0 + 2.0 / pi * std::atan(1.4142136 * (rough / delta) * (rough / delta)));
        alpha = rs * (2.0 * b * kc(a) * kc(a) + a * k * k) / (a * b * bt * k * eta_m);
      }
      const std::vector<cplx> want = line_s(z, cplx(alpha, bt) * length);
      const std::vector<cplx> got = point_s(data, n);
      for (int e = 0; e < 4; ++e)
        EXPECT_NEAR(std::abs(got[e] - want[e]), 0.0, 1e-9 * std::abs(want[e]))
            << "entry " << e << " at " << f << ": " << got[e] << " want " << want[e];
    }
  }
}

// The TE10 computation works from 10 Hz: a termination evaluated at 10 Hz
// or below answers the floor admittance -1e9 j siemens without reaching its
// medium, whatever the medium holds.
TEST_F(WaveguideRoad, TerminationAtTheFloorAnswersWhateverItsMediumHolds) {
  const double nan = std::nan("");
  const std::vector<std::pair<const char*, double>> media = {
      {"ER", nan}, {"UR", nan}, {"ER", 0.5}, {"UR", -HUGE_VAL}, {"TAND", nan}, {"MET1", nan}};
  host.frequencies = {-1e9, 0.0, 5.0, 10.0};
  const cplx y(0.0, -1e9);
  const cplx s = (1.0 - z_ref * y) / (1.0 + z_ref * y);
  int i = 0;
  for (const auto& value : media) {
    SCOPED_TRACE(std::string(value.first) + " = " + std::to_string(value.second));
    const std::string medium = "floor_SUB" + std::to_string(i++);
    file_medium(medium.c_str(), {value});
    host.clear_records();
    ASSERT_NE(commit_termination(medium.c_str(), a_guide, b_guide), NO_HANDLE);
    EXPECT_TRUE(host.messages.empty());
    const std::vector<double> data = last_data();
    ASSERT_EQ(data.size(), 1u + 3u * host.frequencies.size());
    for (std::size_t k = 0; k < host.frequencies.size(); ++k) {
      EXPECT_EQ(data[1 + 3 * k], host.frequencies[k]);
      EXPECT_NEAR(data[2 + 3 * k], s.real(), 1e-15);
      EXPECT_NEAR(data[3 + 3 * k], s.imag(), 1e-15);
    }
  }
}

// Frequencies below the floor are evaluated at the floor and handed over
// as given; only one that is not finite is refused.
TEST_F(WaveguideRoad, AnalysisFrequenciesBelowTheFloorAreEvaluatedThere) {
  file_medium("freq_AIR", {{"ER", 1.0}});
  const std::string text = "Analysis frequency must be a finite value";
  for (double bad : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
    SCOPED_TRACE(bad);
    host.frequencies = {1e10, bad, 2e10};
    host.clear_records();
    expect_refused(commit_section("freq_AIR", a_guide, b_guide, 0.05), text);
    host.clear_records();
    expect_refused(commit_termination("freq_AIR", a_guide, b_guide), text);
  }
  host.frequencies = {-1e9, 10.0, 1e10};
  for (bool section_device : {true, false}) {
    SCOPED_TRACE(section_device ? "section" : "termination");
    host.clear_records();
    const std::uint32_t handle = section_device
                                     ? commit_section("freq_AIR", a_guide, b_guide, 0.05)
                                     : commit_termination("freq_AIR", a_guide, b_guide);
    ASSERT_NE(handle, NO_HANDLE);
    const std::vector<double> data = last_data();
    const std::size_t point = section_device ? 9 : 3;
    ASSERT_EQ(data.size(), 1 + 3 * point);
    EXPECT_EQ(data[1], -1e9);
    EXPECT_EQ(data[1 + 2 * point], 1e10);
    for (std::size_t v = 1; v < point; ++v) EXPECT_EQ(data[1 + v], data[1 + point + v]) << v;
    const wavepath_test::host_object* made =
        host.find_object("model", host.calls_to("add_model").back().args[1]);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->reals.at("fstart"), -1e9);
  }
}

// Values each usable on its own whose S-parameters still overflow: the host
// gets finite data or a refused commit, never a successful commit of NaN.
TEST_F(WaveguideRoad, NonFiniteDataNeverReachTheHost) {
  file_medium("data_AIR", {{"ER", 1.0}});
  host.frequencies = {1e300};
  host.clear_records();
  expect_refused(commit_termination("data_AIR", a_guide, b_guide),
                 "S-parameter S11 at 1e+300 Hz is not a finite value");

  struct extreme {
    double b, p, f;
  };
  for (const extreme& c : {extreme{1e300, 0.05, 1e10}, extreme{4.9e-324, 0.05, 1e10},
                           extreme{b_guide, 1.7976931348623157e308, 1e10},
                           extreme{b_guide, 0.05, 1e300}, extreme{1e300, 1e300, 1e300}}) {
    SCOPED_TRACE(std::to_string(c.b) + " " + std::to_string(c.p) + " " + std::to_string(c.f));
    host.frequencies = {c.f};
    host.clear_records();
    if (commit_section("data_AIR", a_guide, c.b, c.p) == NO_HANDLE) {
      ASSERT_EQ(host.messages.size(), 1u);
      EXPECT_EQ(host.messages[0].severity, 4);
      EXPECT_TRUE(host.calls_to("add_model").empty());
    } else {
      for (double v : last_data()) EXPECT_TRUE(std::isfinite(v));
    }
  }
}

// Sections a hair below cut-off, where gamma L is tiny and the line nearly a
// series reactance: against the reactive line in long double.
TEST_F(WaveguideRoad, EvanescentSectionsJustBelowCutoffAreExact) {
  struct near_cutoff {
    double a, b, p, er;
    double below;  // 1 - f/fc
  };
  const std::vector<near_cutoff> cases = {
      {0.074132, b_guide, 0.24e-3, 9.467, 1e-15}, {0.074132, b_guide, 0.24e-3, 9.467, 7e-14},
      {0.02286, 0.01016, 1e-3, 1.0, 1e-13},       {0.02286, 0.01016, 1e-3, 1.0, 1e-15},
      {0.02286, 0.01016, 0.05, 1.0, 1e-10},       {0.02286, 0.01016, 0.05, 1.0, 1e-6},
  };
  int i = 0;
  for (const near_cutoff& c : cases) {
    const std::string medium = "cut_SUB" + std::to_string(i++);
    file_medium(medium.c_str(), {{"ER", c.er}});
    const wall_loss::guide g{c.a, c.b, c.p, c.er};
    const double f =
        static_cast<double>(wall_loss::c0 / (2 * g.a * std::sqrt(g.er))) * (1.0 - c.below);
    std::ostringstream trace;
    trace << "A " << c.a << " P " << c.p << " 1 - f/fc " << c.below;
    SCOPED_TRACE(trace.str());
    host.frequencies = {f};
    host.clear_records();
    ASSERT_NE(commit_section(medium.c_str(), c.a, c.b, c.p), NO_HANDLE);
    const std::vector<cplx> got = point_s(last_data(), 0);
    const std::vector<wall_loss::lcplx> want = wall_loss::section_s(g, f, 0);
    EXPECT_LE(largest_relative_error(got, want), 1e-15);
  }
}

// The wall loss the host receives for thin walls, down to a thickness far
// below the skin depth, and for a rough stack whose two last layers have
// one resistivity: S of the section against the TE10 line and the wall
// model in long double (WR-90 in air at 10 GHz, lengths for about 1 Np of
// conductor loss, or 1 m).
TEST_F(WaveguideRoad, WallLossOfThinAndLayeredWallsIsExact) {
  struct wall {
    const char* name;
    std::vector<std::pair<const char*, double>> card;
    std::vector<wall_loss::layer> model;  // the stack as the model reads it
    double rgh;
    double length;  // 0: for 1 Np
  };
  const std::vector<wall> cases = {
      {"1e-2 ohm m, 10 nm", {{"MET1", 1e6}, {"T1", 10e-9}}, {{1e-2L, 10e-9L}}, 0.0, 0.0},
      {"1e-2 ohm m, 1 nm", {{"MET1", 1e6}, {"T1", 1e-9}}, {{1e-2L, 1e-9L}}, 0.0, 0.0},
      {"1e-2 ohm m, 0.1 nm", {{"MET1", 1e6}, {"T1", 0.1e-9}}, {{1e-2L, 0.1e-9L}}, 0.0, 0.0},
      {"copper, 1e-15 m", {{"MET1", 1.72}, {"T1", 1e-15}}, {{1.72e-8L, 1e-15L}}, 0.0, 0.0},
      {"rough pair under 5 um",
       {{"MET1", 10}, {"T1", 5e-6}, {"MET2", 2}, {"T2", 0.1e-6}, {"MET3", 2}, {"T3", 0.1e-6},
        {"RGH", 2e-6}},
       {{1e-7L, 5e-6L}, {2e-8L, 0.1e-6L + 0.1e-6L}},
       2e-6,
       1.0},
  };
  const double f = 1e10;
  host.frequencies = {f};
  int i = 0;
  for (const wall& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string medium = "wall_SUB" + std::to_string(i++);
    std::vector<std::pair<const char*, double>> card = {{"ER", 1.0}};
    card.insert(card.end(), c.card.begin(), c.card.end());
    file_medium(medium.c_str(), card);
    const double rs = static_cast<double>(wall_loss::conductor_model(c.model, c.rgh, f).rs);
    wall_loss::guide g{0.02286, 0.01016, c.length};
    if (g.length == 0)
      g.length = static_cast<double>(1 / wall_loss::conductor_attenuation(g, f, rs));
    host.clear_records();
    ASSERT_NE(commit_section(medium.c_str(), 0.02286, 0.01016, static_cast<double>(g.length)),
              NO_HANDLE);
    const std::vector<cplx> got = point_s(last_data(), 0);
    const std::vector<wall_loss::lcplx> want = wall_loss::section_s(g, f, rs);
    // A phase of beta L carries the rounding of its inputs times beta L.
    const double beta_l = static_cast<double>(wall_loss::phase_constant(g, f) * g.length);
    EXPECT_LE(largest_relative_error(got, want), 1e-15 + 4e-16 * beta_l);
  }
}

// Lossy sweeps as the library computed them when these values were stored:
// a filled guide with two rough conductor layers (below, near and above its
// cut-off of about 3.88 GHz, at 0 Hz and under the 10 Hz floor), a thin and
// a thick copper wall. Rearranging the arithmetic may move them in the last
// digits only.
TEST_F(WaveguideRoad, LossySweepsKeepTheirStoredValues) {
  file_medium("ref_ROUGH", {{"ER", 2.2}, {"UR", 1.3}, {"TAND", 2e-3}, {"MET1", 1.72}, {"T1", 1e-6},
                            {"MET2", 2.44}, {"T2", 3e-6}, {"RGH", 3e-7}});
  file_medium("ref_THIN", {{"ER", 1.0}, {"TAND", 1e-4}, {"MET1", 1.72}, {"T1", 1.5e-6}});
  file_medium("ref_THICK", {{"ER", 1.0}, {"MET1", 1.72}});
  const std::vector<double> filled = {0.0, 5.0, 1e9, 3.8e9, 3.9e9, 5e9, 8e9, 1.2e10, 2e10, 4e10};
  const std::vector<double> air = {5e9, 6.2e9, 6.3e9, 7e9, 8.5e9, 1e10, 1.24e10, 1.8e10};
  struct stored_sweep {
    const char* medium;
    const std::vector<double>& frequencies;
    double a, b;
    double p;  // below 0 for the termination
    std::vector<double> data;
  };
  const std::vector<stored_sweep> sweeps = {
    {"ref_ROUGH", filled, 0.02286, 0.01016, 0.05, {
      10, 0, -0.99999999999999978, 0, 1.4627326710777075e-18, 0, 1.4627326710777075e-18, 0,
      -0.99999999999999978, 0, 5, -0.99999999999999978, 2.6556316813053666e-08,
      1.4627326710777075e-18, 5.5080404461762791e-11, 1.4627326710777075e-18,
      5.5080404461762791e-11, -0.99999999999999978, 2.6556316813053666e-08, 1000000000,
      0.30765007548657575, 0.95149631162767478, 0.0023692163535902291, -0.00076604562846827073,
      0.0023692163535902291, -0.00076604562846827073, 0.30765007548657575, 0.95149631162767478,
      3800000000, 0.99506736099388304, 0.0894406789953235, 0.0038414836286610678,
      -0.042738215089722656, 0.0038414836286610678, -0.042738215089722656, 0.99506736099388304,
      0.0894406789953235, 3900000000, 0.9908147439514241, 0.044218586694911632,
      0.007353603514214148, -0.060497220253577781, 0.007353603514214148, -0.060497220253577781,
      0.9908147439514241, 0.044218586694911632, 5000000000, 0.88664672118026233,
      -0.25795775502367768, 0.10742503434499565, 0.34552899190537828, 0.10742503434499565,
      0.34552899190537828, 0.88664672118026233, -0.25795775502367768, 8000000000,
      0.21497236999095648, -0.34944726444828639, 0.78172838965792724, 0.37749614695009953,
      0.78172838965792724, 0.37749614695009953, 0.21497236999095648, -0.34944726444828639,
      12000000000, 0.91576340858603122, 0.097896247822473331, 0.041494765374292461,
      -0.36374381626331004, 0.041494765374292461, -0.36374381626331004, 0.91576340858603122,
      0.097896247822473331, 20000000000, 0.27548379637830245, 0.34911810544129496,
      -0.71652574862472729, 0.38972768591958445, -0.71652574862472729, 0.38972768591958445,
      0.27548379637830245, 0.34911810544129496, 40000000000, 0.90093036098610668,
      0.043064372420129379, 0.020915733068930003, -0.36385405981256952, 0.020915733068930003,
      -0.36385405981256952, 0.90093036098610668, 0.043064372420129379}},
    {"ref_ROUGH", filled, 0.02286, 0.01016, -1.0, {
      10, 0, -1, 3.9999999999999998e-11, 5, -1, 3.9999999999999998e-11, 1000000000,
      0.30765198293257245, 0.95149895291463993, 3800000000, 0.9969029704216017,
      0.078641385825704069, 3900000000, 0.95902130845760403, 0, 5000000000, 0.78151559140965898,
      0, 8000000000, 0.7095493362840074, 0, 12000000000, 0.68944850216056464, 0, 20000000000,
      0.67989331470121428, 0, 40000000000, 0.67599333107824111, 0}},
    {"ref_THIN", air, a_guide, b_guide, 0.3, {
      8, 5000000000, 0.97888849960580382, 0.2043949738606558, 7.1750932503182215e-12,
      -3.4362959781604086e-11, 7.1750932503182215e-12, -3.4362959781604086e-11,
      0.97888849960580382, 0.2043949738606558, 6200000000, 0.99983795664595543,
      0.017732717344898521, 5.4975078824712201e-05, -0.0030997037515157629,
      5.4975078824712201e-05, -0.0030997037515157629, 0.99983795664595543, 0.017732717344898521,
      6300000000, 0.96658957194091855, 0.13620572131746966, 0.03272981222584892,
      -0.14357076241472741, 0.03272981222584892, -0.14357076241472741, 0.96658957194091855,
      0.13620572131746966, 7000000000, 0.99008230252779506, 0.017040698898117924,
      0.0024062890490173334, -0.12954201366018805, 0.0024062890490173334, -0.12954201366018805,
      0.99008230252779506, 0.017040698898117924, 8500000000, 0.97563653128056205,
      -0.067508361882031381, 0.014420149421145754, 0.20046227563812019, 0.014420149421145754,
      0.20046227563812019, 0.97563653128056205, -0.067508361882031381, 10000000000,
      0.95503848884822962, -0.13472856812495826, 0.036910869033519096, 0.25317511397076581,
      0.036910869033519096, 0.25317511397076581, 0.95503848884822962, -0.13472856812495826,
      12400000000, 0.96905347680620102, 0.015723216363223453, -0.0039983769751364357,
      0.23903765441951197, -0.0039983769751364357, 0.23903765441951197, 0.96905347680620102,
      0.015723216363223453, 18000000000, 0.83702435180582369, -0.31939740544477546,
      0.15849054473789925, 0.3993445187715432, 0.15849054473789925, 0.3993445187715432,
      0.83702435180582369, -0.31939740544477546}},
    {"ref_THICK", air, a_guide, b_guide, 0.3, {
      8, 5000000000, 0.97888849960580382, 0.2043949738606558, 7.1750932503182215e-12,
      -3.4362959781604086e-11, 7.1750932503182215e-12, -3.4362959781604086e-11,
      0.97888849960580382, 0.2043949738606558, 6200000000, 0.99983795664595543,
      0.017732717344898521, 5.4975078824712201e-05, -0.0030997037515157629,
      5.4975078824712201e-05, -0.0030997037515157629, 0.99983795664595543, 0.017732717344898521,
      6300000000, 0.97117458557959557, 0.13823556315797922, 0.028400857827080524,
      -0.14560338025794728, 0.028400857827080524, -0.14560338025794728, 0.97117458557959557,
      0.13823556315797922, 7000000000, 0.9906545016692212, 0.017061630805215069,
      0.0023324251177205099, -0.12962292816413681, 0.0023324251177205099, -0.12962292816413681,
      0.9906545016692212, 0.017061630805215069, 8500000000, 0.97641670805119007,
      -0.067620139980169122, 0.014167800111138978, 0.20064700245722433, 0.014167800111138978,
      0.20064700245722433, 0.97641670805119007, -0.067620139980169122, 10000000000,
      0.95615105253052013, -0.13505712853707338, 0.036350520217027657, 0.25357114711476342,
      0.036350520217027657, 0.25357114711476342, 0.95615105253052013, -0.13505712853707338,
      12400000000, 0.97009491596412434, 0.015757767502864815, -0.0039341708712289708,
      0.23930128572341008, -0.0039341708712289708, 0.23930128572341008, 0.97009491596412434,
      0.015757767502864815, 18000000000, 0.84009091087848553, -0.32224494270691273,
      0.1562868997425676, 0.40226289005209792, 0.1562868997425676, 0.40226289005209792,
      0.84009091087848553, -0.32224494270691273}},
  };
  for (const stored_sweep& sweep : sweeps) {
    SCOPED_TRACE(std::string(sweep.medium) + (sweep.p < 0.0 ? " termination" : " section"));
    host.frequencies = sweep.frequencies;
    host.clear_records();
    const std::uint32_t handle =
        sweep.p < 0.0 ? commit_termination(sweep.medium, sweep.a, sweep.b)
                      : commit_section(sweep.medium, sweep.a, sweep.b, sweep.p);
    ASSERT_NE(handle, NO_HANDLE);
    const std::vector<double>& got = last_data();
    const std::vector<double>& want = sweep.data;
    ASSERT_EQ(got.size(), want.size());
    const std::size_t entries = sweep.p < 0.0 ? 1 : 4;
    ASSERT_EQ(got[0], want[0]);
    for (std::size_t k = 0, at = 1; k < sweep.frequencies.size(); ++k) {
      EXPECT_EQ(got[at], want[at]);
      ++at;
      for (std::size_t e = 0; e < entries; ++e, at += 2) {
        const cplx g(got[at], got[at + 1]);
        const cplx w(want[at], want[at + 1]);
        EXPECT_LE(std::abs(g - w), 1e-13 * std::abs(w))
            << "S entry " << e << " at " << sweep.frequencies[k] << " Hz: " << g << " stored " << w;
      }
    }
  }
}

// A commit allocates what the host's hand-over needs, whatever the number of
// frequencies: nothing per frequency.
TEST_F(WaveguideRoad, CommitAllocationsDoNotGrowWithTheFrequencies) {
  file_medium("alloc_CU", {{"ER", 2.2}, {"TAND", 1e-3}, {"MET1", 1.72}, {"RGH", 1e-7}});
  for (bool is_section : {true, false}) {
    SCOPED_TRACE(is_section ? "section" : "termination");
    auto allocations_at = [&](std::size_t count) {
      host.frequencies.clear();
      for (std::size_t i = 0; i < count; ++i) host.frequencies.push_back(1e9 + 1e7 * double(i));
      host.clear_records();
      wavepath_test::allocation_counter allocations;
      const std::uint32_t handle = is_section
                                       ? commit_section("alloc_CU", a_guide, b_guide, 0.05)
                                       : commit_termination("alloc_CU", a_guide, b_guide);
      EXPECT_NE(handle, NO_HANDLE);
      return allocations.count();
    };
    allocations_at(2000);  // the host's records reach their size
    const std::size_t few = allocations_at(10);
    const std::size_t many = allocations_at(2000);
    EXPECT_LE(many, few + 2) << few << " allocations at 10 frequencies";
  }
}

// What a host's add_model does before it answers, in the test below.
std::function<void()> before_add_model;
void* (*host_add_model)(void*, const char*, const char*, void*) = nullptr;
void* add_model_after(void* loader, const char* name, const char* type, void* parent) {
  std::function<void()> first;
  first.swap(before_add_model);
  if (first) first();
  return host_add_model(loader, name, type, parent);
}

// The "data" storage a commit keeps serves the next commits of about its
// size, is let go by a much smaller one, and is never written by a commit
// run from within the host calls of the commit that holds it.
TEST_F(WaveguideRoad, KeptDataStorageServesLaterCommitsOnly) {
  file_medium("kept_CU", {{"ER", 2.2}, {"MET1", 1.72}});
  const std::vector<double>& kept = vesko::sp_data<vesko::rectangular_waveguide>.values;
  host.frequencies.clear();
  for (int i = 0; i < 2000; ++i) host.frequencies.push_back(5e9 + 5e6 * i);
  ASSERT_NE(commit_section("kept_CU", a_guide, b_guide, 0.05), NO_HANDLE);
  const std::vector<double> alone = last_data();
  const double* storage = kept.data();
  ASSERT_NE(commit_section("kept_CU", a_guide, b_guide, 0.05), NO_HANDLE);
  EXPECT_EQ(kept.data(), storage);
  EXPECT_EQ(last_data(), alone);

  // A commit in another batch from within the host's add_model: each
  // element gets its own data.
  host_session inner(api, host, "rectangular_waveguide");
  inner.install_host_functions();
  ASSERT_EQ(inner.add_model("WG_INNER"), 0);
  host_add_model = reinterpret_cast<void* (*)(void*, const char*, const char*, void*)>(
      host.hook_value(14));
  section().install_hook(14, reinterpret_cast<void*>(&add_model_after));
  std::uint32_t inner_handle = NO_HANDLE;
  before_add_model = [&] {
    void* m = inner.new_instance(0);
    inner.set_name(m, "X2.W2");
    inner.set_string(m, "substrate", "kept_CU");
    inner.set_real(m, "A", a_guide);
    inner.set_real(m, "B", b_guide);
    inner.set_real(m, "p", 0.07);
    inner_handle = inner.commit_instance(m);
  };
  host.clear_records();
  ASSERT_NE(commit_section("kept_CU", a_guide, b_guide, 0.05), NO_HANDLE);
  EXPECT_NE(inner_handle, NO_HANDLE);
  const std::vector<wavepath_test::host_call> made = host.calls_to("add_model");
  ASSERT_EQ(made.size(), 2u);
  EXPECT_EQ(last_data(), alone);
  const std::vector<double>& inner_data =
      host.find_object("model", made[0].args[1])->vectors.at("data");
  ASSERT_EQ(inner_data.size(), alone.size());
  EXPECT_NE(inner_data, alone);
  section().install_hook(14, reinterpret_cast<void*>(host_add_model));

  // Ten frequencies let the storage of 2000 go.
  host.frequencies.resize(10);
  ASSERT_NE(commit_section("kept_CU", a_guide, b_guide, 0.05), NO_HANDLE);
  EXPECT_EQ(last_data().size(), 91u);
  EXPECT_LE(kept.capacity(), 4u * 91u);
}

}  // namespace
