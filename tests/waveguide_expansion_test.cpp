#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "Simulator/device_library_common/system_proxy_overlay.h"
#include "media/substrate.h"
#include "models/builds/wavepath_models/rectangular_waveguide_parameters.h"
#include "models/builds/wavepath_models/rectangular_waveguide_termination_parameters.h"
#include "models/builds/wavepath_models/waveguide_expansion.h"
#include "support/host_fixture.h"
#include "support/recording_assert.h"

namespace {

using cplx = std::complex<double>;
using vesko::rectangular_waveguide;
using vesko::rectangular_waveguide_termination;
using wavepath_test::format_real;
using wavepath_test::host_call;
using wavepath_test::test_host;

using section_record = vesko::instance_parameters<rectangular_waveguide>;
using termination_record = vesko::instance_parameters<rectangular_waveguide_termination>;
const vesko::model_parameters<rectangular_waveguide> section_model{};
const vesko::model_parameters<rectangular_waveguide_termination> termination_model{};

// TE10 in a lossless filled guide, from the textbook forms.
struct te10_guide {
  double a, b, length, er, ur;
};
const double pi = 3.141592653589793;
const double c0 = 299792458.0;
const double mu0 = 4e-7 * pi;
const double z0 = 50.0;

double cutoff(const te10_guide& g) { return c0 / (2.0 * g.a * std::sqrt(g.er * g.ur)); }

// Power-voltage characteristic impedance: real above cut-off, inductive below.
cplx characteristic_impedance(const te10_guide& g, double f) {
  const double ratio = f / cutoff(g);
  const double eta = mu0 * c0 * std::sqrt(g.ur / g.er);
  if (ratio > 1.0) return (2.0 * g.b / g.a) * eta * ratio / std::sqrt(ratio * ratio - 1.0);
  const double k = 2.0 * pi * f * std::sqrt(g.er * g.ur) / c0;
  const double alpha = std::sqrt((pi / g.a) * (pi / g.a) - k * k);
  return cplx(0.0, (2.0 * g.b / g.a) * 2.0 * pi * f * mu0 * g.ur / alpha);
}

// S11, S21, S12, S22 of the section, referred to z0.
std::vector<cplx> section_s(const te10_guide& g, double f) {
  const double k = 2.0 * pi * f * std::sqrt(g.er * g.ur) / c0;
  const double kc = pi / g.a;
  const cplx zc = characteristic_impedance(g, f);
  const cplx gamma_l = f > cutoff(g) ? cplx(0.0, std::sqrt(k * k - kc * kc) * g.length)
                                     : cplx(std::sqrt(kc * kc - k * k) * g.length, 0.0);
  const cplx a = std::cosh(gamma_l), b = zc * std::sinh(gamma_l), c = std::sinh(gamma_l) / zc;
  const cplx d = a;
  const cplx den = a + b / z0 + c * z0 + d;
  return {(a + b / z0 - c * z0 - d) / den, 2.0 / den, 2.0 * (a * d - b * c) / den,
          (-a + b / z0 - c * z0 + d) / den};
}

cplx termination_s(const te10_guide& g, double f) {
  const cplx y = 1.0 / characteristic_impedance(g, f);
  return (1.0 - y * z0) / (1.0 + y * z0);
}

class Expansion : public ::testing::Test {
 protected:
  void SetUp() override {
    wavepath_test::reset_error_manager_proxy();
    wavepath_test::install_host(host, system);
    system.m_model_name = "rectangular_waveguide";
    host.clear_records();
  }
  void TearDown() override { wavepath_test::reset_error_manager_proxy(); }

  // Files a medium as an rwg commit under key does; the registry outlives
  // the test, so every test uses keys of its own.
  Substrate* file(const std::string& key, double er, double ur = 1.0, std::uint8_t flags = 0) {
    const std::string saved = system.m_current_name;
    const std::uint8_t saved_flags = host.sweep_dependence;
    system.m_current_name = key;
    host.sweep_dependence = flags;
    Substrate* medium = new RWGSubstrate({ur, er, 0.0}, std::vector<double>(10, 0.0));
    vesko::system_proxy_overlay::register_named_object(system, medium);
    system.m_current_name = saved;
    host.sweep_dependence = saved_flags;
    host.clear_records();
    return medium;
  }

  std::int32_t expand_section(const std::string& name, const std::string& substrate,
                              const te10_guide& g) {
    section_record record;
    record.A = g.a;
    record.B = g.b;
    record.P = g.length;
    record.substrate = substrate;
    system.m_current_name = name;
    return vesko::setup_instance(section_model, record, system, 7);
  }

  std::int32_t expand_termination(const std::string& name, const std::string& substrate,
                                  const te10_guide& g, std::uint32_t port_count) {
    termination_record record;
    record.A = g.a;
    record.B = g.b;
    record.substrate = substrate;
    system.m_current_name = name;
    return vesko::setup_instance(termination_model, record, system, port_count);
  }

  const std::vector<double>& data_of(const std::string& model) {
    const wavepath_test::host_object* object = host.find_object("model", model);
    static const std::vector<double> none;
    if (!object || !object->vectors.count("data")) return none;
    return object->vectors.at("data");
  }

  test_host host;
  vesko::system_proxy system;
};

const te10_guide filled{0.02413, 0.01143, 0.05, 2.2, 1.0};

// The host calls of one expansion from the frequency request on.
std::vector<host_call> expected_calls(const std::string& scope, const std::string& medium_key,
                                      const std::string& model, const std::string& parent,
                                      const std::string& instance_parent, double n,
                                      double fstart, double fstop, std::size_t data_count,
                                      bool n_negative, std::uint32_t parent_terminals) {
  const std::string m = "model:" + model;
  std::vector<host_call> calls = {
      {"get_analysis_frequencies", {"loader"}},
      {"get_current_sweep_dependence", {"loader"}},
      {"add_dependency", {parent, scope, medium_key}},
      {"add_model", {"loader", model, "s_element", parent}},
      {"set_real_model_parameter", {m, "n", format_real(n)}},
      {"set_real_model_parameter", {m, "fstart", format_real(fstart)}},
      {"set_real_model_parameter", {m, "fstop", format_real(fstop)}},
      {"set_string_model_parameter", {m, "spacing", "NONUNIFORM"}},
      {"set_string_model_parameter", {m, "matrix", "NONSYMMETRIC"}},
      {"set_vector_model_parameter", {m, "data", std::to_string(data_count)}},
  };
  if (n_negative) calls.push_back({"set_real_model_parameter", {m, "n_negative", "1"}});
  calls.push_back({"commit_model", {"loader", m}});
  calls.push_back({"add_instance", {"loader", "s", model, instance_parent}});
  calls.push_back({"set_real_instance_parameter", {"instance:s", "zo", "50"}});
  for (std::uint32_t t = 0; t < parent_terminals; ++t)
    calls.push_back({"add_parent_node", {"instance:s", std::to_string(t)}});
  calls.push_back({"add_node", {"instance:s", "0", "0"}});
  calls.push_back({"commit_instance", {"loader", "instance:s"}});
  return calls;
}

TEST_F(Expansion, SectionHandsTheHostAGeneratedTwoPortElement) {
  file("X1.seq_SUB", filled.er);
  // Above, below and above cut-off (about 4.19 GHz), not in order.
  host.frequencies = {1.2e10, 3e9, 9e9};
  const std::int32_t k = vesko::sp_model_counter<rectangular_waveguide>;
  const std::string model = "rectangular_waveguide_sp_model_" + std::to_string(k);

  EXPECT_EQ(expand_section("X1.W1", "seq_SUB", filled), 1);
  EXPECT_EQ(host.calls, expected_calls("X1.W1", "X1.seq_SUB", model, "current_parent",
                                       "current_parent", 2.0, 1.2e10, 9e9, 28, false, 2));
  EXPECT_EQ(system.m_device_type_name, "rectangular_waveguide");
  EXPECT_EQ(vesko::sp_model_counter<rectangular_waveguide>, k + 1);
  EXPECT_TRUE(host.messages.empty());

  const std::vector<double>& data = data_of(model);
  ASSERT_EQ(data.size(), 28u);
  EXPECT_EQ(data[0], 3.0);
  for (std::size_t i = 0; i < host.frequencies.size(); ++i) {
    const double f = host.frequencies[i];
    SCOPED_TRACE(f);
    const double* point = &data[1 + 9 * i];
    EXPECT_EQ(point[0], f);
    const std::vector<cplx> s = section_s(filled, f);
    for (std::size_t p = 0; p < 4; ++p) {
      EXPECT_NEAR(point[1 + 2 * p], s[p].real(), 1e-9) << "entry " << p;
      EXPECT_NEAR(point[2 + 2 * p], s[p].imag(), 1e-9) << "entry " << p;
    }
    if (f > cutoff(filled)) {
      const double s11 = std::hypot(point[1], point[2]), s21 = std::hypot(point[3], point[4]);
      EXPECT_NEAR(s11 * s11 + s21 * s21, 1.0, 1e-12);
    }
  }
}

TEST_F(Expansion, TerminationHandsTheHostAGeneratedOnePortElement) {
  file("term_SUB", filled.er);
  host.frequencies = {3e9, 1.2e10, 6e9};
  const std::int32_t k = vesko::sp_model_counter<rectangular_waveguide_termination>;
  const std::int32_t section_k = vesko::sp_model_counter<rectangular_waveguide>;
  const std::string model = "rectangular_waveguide_termination_sp_model_" + std::to_string(k);

  EXPECT_EQ(expand_termination("X1.X2.T1", "term_SUB", filled, 1), 1);
  EXPECT_EQ(host.calls, expected_calls("X1.X2.T1", "term_SUB", model, "current_parent",
                                       "current_parent", 1.0, 3e9, 6e9, 10, true, 1));
  EXPECT_EQ(system.m_device_type_name, "rectangular_waveguide_termination");
  EXPECT_EQ(vesko::sp_model_counter<rectangular_waveguide_termination>, k + 1);
  EXPECT_EQ(vesko::sp_model_counter<rectangular_waveguide>, section_k);

  const std::vector<double>& data = data_of(model);
  ASSERT_EQ(data.size(), 10u);
  EXPECT_EQ(data[0], 3.0);
  for (std::size_t i = 0; i < host.frequencies.size(); ++i) {
    const double f = host.frequencies[i];
    SCOPED_TRACE(f);
    EXPECT_EQ(data[1 + 3 * i], f);
    const cplx s11 = termination_s(filled, f);
    EXPECT_NEAR(data[2 + 3 * i], s11.real(), 1e-12);
    EXPECT_NEAR(data[3 + 3 * i], s11.imag(), 1e-12);
  }
  const wavepath_test::host_object* instance = host.find_object("instance", "s");
  ASSERT_NE(instance, nullptr);
  EXPECT_EQ(instance->type, model);
  EXPECT_EQ(instance->reals.at("zo"), 50.0);
  EXPECT_EQ(instance->parent_nodes, std::vector<std::uint32_t>{0});
  EXPECT_EQ(instance->nodes, std::vector<std::string>{"0"});
  EXPECT_EQ(instance->commits, 1);
}

TEST_F(Expansion, WithoutACurrentParentTheModelGoesUnderTheDefaultOneAndTheInstanceUnderNone) {
  file("parentless_SUB", filled.er);
  system.install_hook(2, nullptr);
  host.frequencies = {1e10};
  const std::string section = "rectangular_waveguide_sp_model_" +
                              std::to_string(vesko::sp_model_counter<rectangular_waveguide>);
  EXPECT_EQ(expand_section("W1", "parentless_SUB", filled), 1);
  EXPECT_EQ(host.calls, expected_calls("W1", "parentless_SUB", section, "default_parent", "null",
                                       2.0, 1e10, 1e10, 10, false, 2));
  host.clear_records();
  const std::string termination =
      "rectangular_waveguide_termination_sp_model_" +
      std::to_string(vesko::sp_model_counter<rectangular_waveguide_termination>);
  EXPECT_EQ(expand_termination("T1", "parentless_SUB", filled, 1), 1);
  EXPECT_EQ(host.calls, expected_calls("T1", "parentless_SUB", termination, "default_parent",
                                       "null", 1.0, 1e10, 1e10, 4, true, 1));
}

TEST_F(Expansion, EachModelNumbersItsOwnElementsAndReexpansionTakesTheNextNumber) {
  file("count_SUB", 1.0);
  host.frequencies = {1e10};
  const std::int32_t w = vesko::sp_model_counter<rectangular_waveguide>;
  const std::int32_t t = vesko::sp_model_counter<rectangular_waveguide_termination>;
  EXPECT_EQ(expand_section("W1", "count_SUB", filled), 1);
  EXPECT_EQ(expand_termination("T1", "count_SUB", filled, 1), 1);
  EXPECT_EQ(expand_section("W1", "count_SUB", filled), 1);
  std::vector<std::string> names;
  for (const host_call& call : host.calls_to("add_model")) names.push_back(call.args[1]);
  EXPECT_EQ(names, (std::vector<std::string>{
                       "rectangular_waveguide_sp_model_" + std::to_string(w),
                       "rectangular_waveguide_termination_sp_model_" + std::to_string(t),
                       "rectangular_waveguide_sp_model_" + std::to_string(w + 1)}));
}

TEST_F(Expansion, CounterPastItsLargestValueGoesOnNegative) {
  file("wrap_SUB", 1.0);
  host.frequencies = {1e10};
  const std::int32_t saved = vesko::sp_model_counter<rectangular_waveguide>;
  vesko::sp_model_counter<rectangular_waveguide> = 2147483647;
  EXPECT_EQ(expand_section("W1", "wrap_SUB", filled), 1);
  EXPECT_EQ(expand_section("W1", "wrap_SUB", filled), 1);
  const std::vector<host_call> made = host.calls_to("add_model");
  vesko::sp_model_counter<rectangular_waveguide> = saved;
  ASSERT_EQ(made.size(), 2u);
  EXPECT_EQ(made[0].args[1], "rectangular_waveguide_sp_model_2147483647");
  EXPECT_EQ(made[1].args[1], "rectangular_waveguide_sp_model_-2147483648");
}

TEST_F(Expansion, MissingMediumIsReportedAndCreatesNothing) {
  file("X1.present_SUB", 1.0);
  host.frequencies = {1e10};
  host.sweep_dependence = 0x01;
  const std::int32_t w = vesko::sp_model_counter<rectangular_waveguide>;
  const std::int32_t t = vesko::sp_model_counter<rectangular_waveguide_termination>;
  // Found only from inside X1, and names are exact.
  EXPECT_EQ(expand_section("X2.W1", "present_SUB", filled), 0);
  EXPECT_EQ(expand_termination("X1.T1", "PRESENT_SUB", filled, 1), 0);
  EXPECT_EQ(host.message_texts(), (std::vector<std::string>{
                                      "X2.W1 - Substrate (present_SUB) not found",
                                      "X1.T1 - Substrate (PRESENT_SUB) not found"}));
  for (const auto& message : host.messages) {
    EXPECT_EQ(message.severity, 4);
    EXPECT_EQ(message.key, "Substrate ($1) not found");
  }
  EXPECT_TRUE(host.calls_to("add_model").empty());
  EXPECT_TRUE(host.calls_to("add_dependency").empty());
  EXPECT_EQ(host.sweep_dependence, 0x01);
  EXPECT_EQ(vesko::sp_model_counter<rectangular_waveguide>, w);
  EXPECT_EQ(vesko::sp_model_counter<rectangular_waveguide_termination>, t);
  // The next success takes the number the failure did not.
  EXPECT_EQ(expand_section("X1.W1", "present_SUB", filled), 1);
  EXPECT_EQ(host.calls_to("add_model").at(0).args[1],
            "rectangular_waveguide_sp_model_" + std::to_string(w));
}

TEST_F(Expansion, FoundMediumFlagsReachTheHost) {
  file("flag_SUB", 1.0, 1.0, 0x04);
  host.sweep_dependence = 0x01;
  host.frequencies = {1e10};
  EXPECT_EQ(expand_termination("T1", "flag_SUB", filled, 1), 1);
  EXPECT_EQ(host.sweep_dependence, 0x05);
}

TEST_F(Expansion, ComputationFailureLeavesTheHostWithoutElementAndTheCounterUnchanged) {
  struct failing_case {
    double er, ur;
    std::string text;
  };
  const std::vector<failing_case> cases = {
      {0.5, 1.0, "Dielectric constant must be greater or equal to 1"},
      {0.5, 0.5, "Relative permeability must be greater or equal to 1"},
  };
  host.frequencies = {1e10};
  int i = 0;
  for (const failing_case& c : cases) {
    const std::string key = "failing_SUB" + std::to_string(i++);
    file(key, c.er, c.ur);
    const std::int32_t w = vesko::sp_model_counter<rectangular_waveguide>;
    const std::int32_t t = vesko::sp_model_counter<rectangular_waveguide_termination>;
    for (bool termination : {false, true}) {
      SCOPED_TRACE(key + (termination ? " termination" : " section"));
      host.clear_records();
      try {
        if (termination)
          expand_termination("T1", key, filled, 1);
        else
          expand_section("W1", key, filled);
        ADD_FAILURE() << "no failure raised";
      } catch (const std::domain_error& e) {
        EXPECT_EQ(std::string(e.what()), c.text);
      }
      // The look-up was reported before the computation failed.
      EXPECT_EQ(host.calls_to("add_dependency").size(), 1u);
      EXPECT_TRUE(host.calls_to("add_model").empty());
    }
    EXPECT_EQ(vesko::sp_model_counter<rectangular_waveguide>, w);
    EXPECT_EQ(vesko::sp_model_counter<rectangular_waveguide_termination>, t);
  }
}

TEST_F(Expansion, ZeroHertzKeepsImaginaryPartsOnlyForTheTermination) {
  file("dc_SUB", 1.0);
  host.frequencies = {0.0, 1e10};
  const std::string section = "rectangular_waveguide_sp_model_" +
                              std::to_string(vesko::sp_model_counter<rectangular_waveguide>);
  const std::string termination =
      "rectangular_waveguide_termination_sp_model_" +
      std::to_string(vesko::sp_model_counter<rectangular_waveguide_termination>);
  EXPECT_EQ(expand_section("W1", "dc_SUB", filled), 1);
  EXPECT_EQ(expand_termination("T1", "dc_SUB", filled, 1), 1);

  const std::vector<double>& two_port = data_of(section);
  ASSERT_EQ(two_port.size(), 19u);
  EXPECT_EQ(two_port[1], 0.0);
  for (std::size_t p = 0; p < 4; ++p) EXPECT_EQ(two_port[3 + 2 * p], 0.0) << p;
  EXPECT_NE(two_port[14], 0.0);  // Im S21 above cut-off

  // At the lowest frequency the termination is the admittance -1e9 j.
  const std::vector<double>& one_port = data_of(termination);
  ASSERT_EQ(one_port.size(), 7u);
  const cplx y(0.0, -1e9);
  const cplx s11 = (1.0 - y * z0) / (1.0 + y * z0);
  EXPECT_EQ(one_port[1], 0.0);
  EXPECT_NEAR(one_port[2], s11.real(), 1e-12);
  EXPECT_NEAR(one_port[3], s11.imag(), 1e-20);
  EXPECT_NE(one_port[3], 0.0);
}

// Mended: the termination is one port whatever the host says.
TEST_F(Expansion, TerminationWithMoreThanOnePortFailsBeforeTouchingTheHost) {
  file("ports_SUB", 1.0);
  host.frequencies = {1e10};
  const std::int32_t t = vesko::sp_model_counter<rectangular_waveguide_termination>;
  for (std::uint32_t ports : {2u, 3u}) {
    host.clear_records();
    EXPECT_EQ(expand_termination("T1", "ports_SUB", filled, ports), 0);
    EXPECT_EQ(host.message_texts(),
              std::vector<std::string>{"T1 - Port count (" + std::to_string(ports) +
                                       ") not supported: a termination has one port"});
    EXPECT_EQ(host.messages.at(0).severity, 4);
    EXPECT_TRUE(host.calls_to("get_analysis_frequencies").empty());
    EXPECT_TRUE(host.calls_to("add_model").empty());
  }
  EXPECT_EQ(vesko::sp_model_counter<rectangular_waveguide_termination>, t);
}

TEST_F(Expansion, TerminationWithoutAPortCountIsOnePort) {
  file("noports_SUB", filled.er);
  host.frequencies = {1e10};
  const std::string model =
      "rectangular_waveguide_termination_sp_model_" +
      std::to_string(vesko::sp_model_counter<rectangular_waveguide_termination>);
  EXPECT_EQ(expand_termination("T1", "noports_SUB", filled, 0), 1);
  const std::vector<double>& data = data_of(model);
  ASSERT_EQ(data.size(), 4u);
  const cplx s11 = termination_s(filled, 1e10);
  EXPECT_NEAR(data[2], s11.real(), 1e-12);
  EXPECT_NEAR(data[3], s11.imag(), 1e-12);
  EXPECT_EQ(host.find_object("model", model)->reals.at("n"), 1.0);
}

// Mended: no frequency is read from an empty list.
TEST_F(Expansion, EmptyFrequencyListGivesAnElementWithoutPoints) {
  file("nofreq_SUB", 1.0);
  host.frequencies.clear();
  const std::string section = "rectangular_waveguide_sp_model_" +
                              std::to_string(vesko::sp_model_counter<rectangular_waveguide>);
  const std::string termination =
      "rectangular_waveguide_termination_sp_model_" +
      std::to_string(vesko::sp_model_counter<rectangular_waveguide_termination>);
  EXPECT_EQ(expand_section("W1", "nofreq_SUB", filled), 1);
  EXPECT_EQ(host.calls, expected_calls("W1", "nofreq_SUB", section, "current_parent",
                                       "current_parent", 2.0, 0.0, 0.0, 1, false, 2));
  EXPECT_EQ(data_of(section), std::vector<double>{0.0});
  host.clear_records();
  EXPECT_EQ(expand_termination("T1", "nofreq_SUB", filled, 1), 1);
  EXPECT_EQ(host.calls, expected_calls("T1", "nofreq_SUB", termination, "current_parent",
                                       "current_parent", 1.0, 0.0, 0.0, 1, true, 1));
  EXPECT_EQ(data_of(termination), std::vector<double>{0.0});
}

// Mended: a refused host object ends the expansion as a failure.
TEST_F(Expansion, RefusedModelOrInstanceStopsTheExpansion) {
  file("refused_SUB", 1.0);
  host.frequencies = {1e10};
  for (bool termination : {false, true}) {
    SCOPED_TRACE(termination ? "termination" : "section");
    const std::string model =
        termination ? "rectangular_waveguide_termination_sp_model_" +
                          std::to_string(vesko::sp_model_counter<rectangular_waveguide_termination>)
                    : "rectangular_waveguide_sp_model_" +
                          std::to_string(vesko::sp_model_counter<rectangular_waveguide>);
    const auto expand = [&] {
      return termination ? expand_termination("X1.D", "refused_SUB", filled, 1)
                         : expand_section("X1.D", "refused_SUB", filled);
    };
    host.clear_records();
    host.refuse_models = true;
    EXPECT_EQ(expand(), 0);
    host.refuse_models = false;
    EXPECT_EQ(host.calls.at(3).function, "add_model");
    for (std::size_t i = 4; i < host.calls.size(); ++i)
      EXPECT_TRUE(host.calls[i].function == "enumerate_group" ||
                  host.calls[i].function == "check_filter" || host.calls[i].function == "post")
          << host.calls[i].function;
    EXPECT_EQ(host.message_texts(),
              std::vector<std::string>{"X1.D - Generated model (" + model +
                                       ") not created by the host"});
    EXPECT_EQ(host.messages.at(0).severity, 4);

    const std::string next =
        termination ? "rectangular_waveguide_termination_sp_model_" +
                          std::to_string(vesko::sp_model_counter<rectangular_waveguide_termination>)
                    : "rectangular_waveguide_sp_model_" +
                          std::to_string(vesko::sp_model_counter<rectangular_waveguide>);
    host.clear_records();
    host.refuse_instances = true;
    EXPECT_EQ(expand(), 0);
    host.refuse_instances = false;
    const auto add_instance = std::find_if(host.calls.begin(), host.calls.end(),
                                           [](const host_call& c) { return c.function == "add_instance"; });
    ASSERT_NE(add_instance, host.calls.end());
    EXPECT_EQ(std::prev(add_instance)->function, "commit_model");
    for (auto it = std::next(add_instance); it != host.calls.end(); ++it)
      EXPECT_TRUE(it->function == "enumerate_group" || it->function == "check_filter" ||
                  it->function == "post")
          << it->function;
    EXPECT_EQ(host.message_texts(),
              std::vector<std::string>{"X1.D - Generated instance (s) of model (" + next +
                                       ") not created by the host"});
  }
}

TEST_F(Expansion, OtherHooksNameOrAcceptAndEveryHookAssertsTheTemperature) {
  vesko::model_parameters<rectangular_waveguide> section_card;
  vesko::model_parameters<rectangular_waveguide_termination> termination_card;
  section_record section;
  termination_record termination;
  EXPECT_EQ(vesko::setup_model(section_card, system), 1);
  EXPECT_EQ(system.m_device_type_name, "rectangular_waveguide");
  EXPECT_EQ(vesko::setup_model(termination_card, system), 1);
  EXPECT_EQ(system.m_device_type_name, "rectangular_waveguide_termination");
  EXPECT_EQ(vesko::check_model(section_card, system, true), 1);
  EXPECT_EQ(vesko::check_model(termination_card, system, false), 1);
  EXPECT_EQ(vesko::check_instance(section_model, section, system, true, nullptr, 2), 1);
  EXPECT_EQ(vesko::check_instance(termination_model, termination, system, true, nullptr, 1), 1);
  EXPECT_TRUE(host.calls.empty());

  file("notemp_SUB", 1.0);
  host.frequencies = {1e10};
  system.install_hook(35, nullptr);
  wavepath_test::recording_assertions asserts;
  EXPECT_EQ(vesko::setup_model(section_card, system), 1);
  EXPECT_EQ(vesko::setup_model(termination_card, system), 1);
  EXPECT_EQ(vesko::check_model(section_card, system, true), 1);
  EXPECT_EQ(vesko::check_model(termination_card, system, true), 1);
  EXPECT_EQ(vesko::check_instance(section_model, section, system, true, nullptr, 2), 1);
  EXPECT_EQ(vesko::check_instance(termination_model, termination, system, true, nullptr, 1), 1);
  EXPECT_EQ(expand_section("W1", "notemp_SUB", filled), 1);
  EXPECT_EQ(expand_termination("T1", "notemp_SUB", filled, 1), 1);
  EXPECT_EQ(asserts.texts(), std::vector<std::string>(8, "m_circuit_temperature_ptr != 0"));
}

}  // namespace
