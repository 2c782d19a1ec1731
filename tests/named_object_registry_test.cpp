#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include <boost/weak_ptr.hpp>

#include "Simulator/device_library_common/named_object_registry.h"
#include "Simulator/device_library_common/system_proxy_overlay.h"
#include "media/substrate.h"
#include "models/builds/wavepath_models/rwg_parameters.h"
#include "support/host_fixture.h"
#include "support/recording_assert.h"

namespace {

using vesko::system_proxy_overlay;
using wavepath_test::host_call;
using wavepath_test::test_host;

// The registry lives for the whole process: every test files under keys of
// its own.
class NamedMedia : public ::testing::Test {
 protected:
  void SetUp() override {
    wavepath_test::reset_error_manager_proxy();
    wavepath_test::install_host(host, system);
    system.m_model_name = "rwg";
    host.clear_records();
  }
  void TearDown() override { wavepath_test::reset_error_manager_proxy(); }

  // Files a new medium under key, as an rwg commit named key does.
  Substrate* file(const std::string& key, std::uint8_t host_flags = 0) {
    Substrate* medium = new RWGSubstrate({1.0, 1.0, 0.0}, std::vector<double>(10, 0.0));
    const std::string saved = system.m_current_name;
    const std::uint8_t saved_flags = host.sweep_dependence;
    system.m_current_name = key;
    host.sweep_dependence = host_flags;
    system_proxy_overlay::register_named_object(system, medium);
    system.m_current_name = saved;
    host.sweep_dependence = saved_flags;
    return medium;
  }

  test_host host;
  vesko::system_proxy system;
};

RWGSubstrate& sentinel_medium() {
  static RWGSubstrate medium({1.0, 1.0, 0.0}, std::vector<double>(10, 0.0));
  return medium;
}

TEST_F(NamedMedia, LookupWidensFromTheOwnScopeToTheBareNameAndReportsTheMatch) {
  struct lookup_case {
    std::string scope;
    std::string name;
    std::vector<std::string> filed;
    bool found;
    std::string hit;
  };
  const std::vector<lookup_case> cases = {
      {"X1.X2.W1", "lk1", {"X1.X2.lk1", "X1.lk1", "lk1"}, true, "X1.X2.lk1"},
      {"X1.X2.W1", "lk2", {"X1.lk2", "lk2"}, true, "X1.lk2"},
      {"X1.X2.W1", "lk3", {"lk3"}, true, "lk3"},
      // The own last component, other branches and inner pieces are never tried.
      {"X1.X2.W1", "lk4", {"X1.X2.W1.lk4", "X2.lk4", "W1.lk4", "X1.X2lk4"}, false, ""},
      {"", "lk5", {".lk5", "lk5"}, true, "lk5"},
      {"W1", "lk6", {"W1.lk6", "lk6"}, true, "lk6"},
      {".W1", "lk7", {".lk7", "lk7"}, true, "lk7"},
      {"A..W", "lk8", {"A..lk8", "A.lk8", "lk8"}, true, "A..lk8"},
      {"A..W", "lk9", {"A.lk9", "lk9"}, true, "A.lk9"},
      // Exact and case-sensitive.
      {"X1.W1", "LK10", {"lk10", "X1.lk10", "LK10 ", "x1.LK10"}, false, ""},
      // An empty medium name finds the medium of an unnamed rwg model.
      {"W1", "", {""}, true, ""},
      // Keys that are proper prefixes of a candidate's scope part, or of a
      // candidate, sort among the candidates without matching them.
      {"pf1.pf2.W", "pk1", {"p", "pf1", "pf1.", "pf1.p", "pf1.pf2", "pf1.pf2.pk1"}, true,
       "pf1.pf2.pk1"},
      {"pf1.pf2.W", "pk2", {"pf1.", "pf1.pf2", "pf1.pf2.", "pf1.pf2.pk", "pf1.pk2"}, true,
       "pf1.pk2"},
      {"pf1.pf2.W", "pk3", {"pf1.pf2.p", "pf1.pf2.pk", "pf1.pk", "pf1.pk3x", "pk3"}, true, "pk3"},
  };
  for (const lookup_case& c : cases) {
    SCOPED_TRACE("scope '" + c.scope + "', name '" + c.name + "'");
    std::map<std::string, Substrate*> media;
    for (const std::string& key : c.filed) media[key] = file(key);
    host.clear_records();
    Substrate* found = &sentinel_medium();
    EXPECT_EQ(system_proxy_overlay::find_named_object(system, c.name, &found, c.scope), c.found);
    if (c.found) {
      EXPECT_EQ(found, media.at(c.hit));
      const std::vector<host_call> expected = {
          {"get_current_sweep_dependence", {"loader"}},
          {"add_dependency", {"current_parent", c.scope, c.hit}},
      };
      EXPECT_EQ(host.calls, expected);
    } else {
      EXPECT_EQ(found, &sentinel_medium());
      EXPECT_TRUE(host.calls.empty());
    }
  }
}

// Scopes, names and keys of a, b and ".", so that keys share long and
// periodic prefixes with the scope and with one another: the look-up
// answers what trying each candidate in turn answers. Every other round has
// a long name and a deep scope, whose many candidates take their agreement
// with the name from one pass.
TEST_F(NamedMedia, LookupAgreesWithTryingEveryCandidateInTurn) {
  std::mt19937 random(2024);
  auto text = [&](std::size_t longest) {
    std::string t(std::uniform_int_distribution<std::size_t>(1, longest)(random), 'a');
    for (char& c : t) c = "ab."[std::uniform_int_distribution<int>(0, 2)(random)];
    return t;
  };
  for (int round = 0; round < 300; ++round) {
    const bool deep = round % 2 == 1;
    std::string scope = text(80);
    std::string name = text(4);
    if (deep) {
      // Periodic, so that the name agrees with itself and with the scope
      // over long stretches.
      const std::string unit = text(3) + ".";
      scope.clear();
      name.clear();
      while (scope.size() < 400) scope += random() % 8 ? unit : text(2);
      while (name.size() < 60) name += random() % 8 ? unit : text(1);
    }
    std::vector<std::string> keys;
    for (int k = 0; k < 12; ++k) {
      // Prefixes of the scope joined to the name or to other texts, and
      // texts of their own.
      const std::size_t cut = std::uniform_int_distribution<std::size_t>(0, scope.size())(random);
      const int kind = std::uniform_int_distribution<int>(0, 2)(random);
      keys.push_back(kind == 0 ? scope.substr(0, cut) + name
                               : kind == 1 ? scope.substr(0, cut) + text(3) : text(8));
    }
    std::map<std::string, Substrate*> media;
    for (const std::string& key : keys) media[key] = file(key);
    const Substrate* expected = nullptr;
    for (std::size_t k = scope.size(); k-- > 1 && !expected;)
      if (scope[k] == '.' && media.count(scope.substr(0, k + 1) + name))
        expected = media.at(scope.substr(0, k + 1) + name);
    if (!expected && media.count(name)) expected = media.at(name);
    Substrate* found = nullptr;
    EXPECT_EQ(system_proxy_overlay::find_named_object(system, name, &found, scope),
              expected != nullptr)
        << "scope '" << scope << "', name '" << name << "'";
    EXPECT_EQ(found, expected) << "scope '" << scope << "', name '" << name << "'";
    for (const auto& medium : media) vesko::named_object_registry().erase(medium.first);
  }
}

TEST_F(NamedMedia, DependencyGoesToTheDefaultParentWithoutACurrentOne) {
  Substrate* medium = file("dep.SUB");
  system.install_hook(2, nullptr);
  host.clear_records();
  Substrate* found = nullptr;
  EXPECT_TRUE(system_proxy_overlay::find_named_object(system, "SUB", &found, "dep.T1"));
  EXPECT_EQ(found, medium);
  EXPECT_EQ(host.calls_to("add_dependency"),
            (std::vector<host_call>{{"add_dependency", {"default_parent", "dep.T1", "dep.SUB"}}}));
}

TEST_F(NamedMedia, FoundMediumMergesTheFlagsItWasFiledWith) {
  const vesko::named_object_map& registry = vesko::named_object_registry();
  file("flags_SUB", 0x04);
  EXPECT_EQ(registry.at("flags_SUB").sweep_dependence, 0x04);
  host.sweep_dependence = 0x01;
  Substrate* found = nullptr;
  EXPECT_FALSE(system_proxy_overlay::find_named_object(system, "flags_NONE", &found, "X1.W"));
  EXPECT_EQ(host.sweep_dependence, 0x01);
  EXPECT_TRUE(system_proxy_overlay::find_named_object(system, "flags_SUB", &found, "X1.W"));
  EXPECT_EQ(host.sweep_dependence, 0x05);
  // The filed flags stay as they were.
  EXPECT_EQ(registry.at("flags_SUB").sweep_dependence, 0x04);
}

TEST_F(NamedMedia, ALaterMediumOfTheSameNameReplacesAndReleasesTheFirst) {
  Substrate* first = file("replace_SUB", 0x02);
  boost::weak_ptr<Substrate> first_owner = vesko::named_object_registry().at("replace_SUB").object;
  Substrate* second = file("replace_SUB", 0x08);
  EXPECT_NE(first, second);
  EXPECT_TRUE(first_owner.expired());
  EXPECT_EQ(vesko::named_object_registry().at("replace_SUB").sweep_dependence, 0x08);
  Substrate* found = nullptr;
  EXPECT_TRUE(system_proxy_overlay::find_named_object(system, "replace_SUB", &found, ""));
  EXPECT_EQ(found, second);
}

TEST_F(NamedMedia, MissingHostPiecesAreAssertionFailures) {
  wavepath_test::recording_assertions asserts;
  EXPECT_FALSE(system_proxy_overlay::find_named_object(system, "SUB", nullptr, "X1.W"));
  EXPECT_EQ(asserts.texts(), std::vector<std::string>{"s != 0"});
  asserts.clear();
  system.install_hook(0, nullptr);
  system.install_hook(90, nullptr);
  file("unflagged_SUB", 0x04);
  EXPECT_EQ(asserts.texts(),
            (std::vector<std::string>{"m_loader != 0", "m_get_current_sweep_dependence != 0"}));
  // Still filed, with no flags to carry.
  EXPECT_EQ(vesko::named_object_registry().at("unflagged_SUB").sweep_dependence, 0);
}

class RwgMedium : public NamedMedia {};

TEST_F(RwgMedium, SetUpForcesTheTypeAndFilesTheMediumUnderTheCurrentName) {
  vesko::model_parameters<vesko::rwg> card;
  card.TYPE = 3.0;
  card.ER = 2.2;
  card.UR = 1.5;
  card.TAND = 2e-4;
  card.MET1 = 1.72;
  card.T1 = 3e-6;
  card.MET2 = 2.44;
  card.T2 = 1e-6;
  card.MET3 = 5.8;
  card.T3 = 2e-7;
  card.RGH = 4e-7;
  system.m_current_name = "X1.R1 . .";
  host.sweep_dependence = 0x03;
  EXPECT_EQ(vesko::setup_model(card, system), 1);
  EXPECT_EQ(card.TYPE, 8.0);
  EXPECT_EQ(system.m_device_type_name, "rwg");
  EXPECT_EQ(host.calls, (std::vector<host_call>{{"get_current_sweep_dependence", {"loader"}}}));

  const vesko::named_object_entry& entry = vesko::named_object_registry().at("X1.R1 . .");
  EXPECT_EQ(entry.sweep_dependence, 0x03);
  auto* medium = dynamic_cast<RWGSubstrate*>(entry.object.get());
  ASSERT_NE(medium, nullptr);
  EXPECT_EQ(medium->type(), 8);
  EXPECT_EQ(medium->ur(), 1.5);
  EXPECT_EQ(medium->er(), 2.2);
  EXPECT_EQ(medium->tand(), 2e-4);
  // Resistivities from micro-ohm cm to ohm m; thicknesses and roughness as given.
  EXPECT_DOUBLE_EQ(medium->met1, 1.72e-8);
  EXPECT_DOUBLE_EQ(medium->met2, 2.44e-8);
  EXPECT_DOUBLE_EQ(medium->met3, 5.8e-8);
  EXPECT_EQ(medium->t1, 3e-6);
  EXPECT_EQ(medium->t2, 1e-6);
  EXPECT_EQ(medium->t3, 2e-7);
  EXPECT_EQ(medium->rgh, 4e-7);
  EXPECT_EQ(medium->reserved[0], 0.0);
  EXPECT_EQ(medium->reserved[1], 0.0);
  EXPECT_EQ(medium->reserved[2], 0.0);
}

TEST_F(RwgMedium, DefaultCardGivesTheDefaultMediumAndALaterCardReplacesIt) {
  vesko::model_parameters<vesko::rwg> defaults;
  system.m_current_name = "rwg_default_SUB";
  EXPECT_EQ(vesko::setup_model(defaults, system), 1);
  EXPECT_EQ(defaults.TYPE, 8.0);
  boost::weak_ptr<Substrate> first = vesko::named_object_registry().at("rwg_default_SUB").object;
  auto* medium = dynamic_cast<RWGSubstrate*>(first.lock().get());
  ASSERT_NE(medium, nullptr);
  EXPECT_EQ(medium->er(), 4.5);
  EXPECT_EQ(medium->ur(), 1.0);
  EXPECT_EQ(medium->tand(), 0.0);
  for (double value : {medium->met1, medium->t1, medium->met2, medium->t2, medium->met3,
                       medium->t3, medium->rgh})
    EXPECT_EQ(value, 0.0);

  vesko::model_parameters<vesko::rwg> second_card;
  second_card.ER = 9.8;
  EXPECT_EQ(vesko::setup_model(second_card, system), 1);
  EXPECT_TRUE(first.expired());
  Substrate* found = nullptr;
  EXPECT_TRUE(system_proxy_overlay::find_named_object(system, "rwg_default_SUB", &found, "X1.W"));
  EXPECT_EQ(found->er(), 9.8);
}

TEST_F(RwgMedium, OtherHooksNameOrAcceptAndEveryHookAssertsTheTemperature) {
  vesko::model_parameters<vesko::rwg> card;
  vesko::instance_parameters<vesko::rwg> instance;
  EXPECT_EQ(vesko::check_model(card, system, true), 1);
  EXPECT_EQ(vesko::check_instance(card, instance, system, true, nullptr, 1), 1);
  EXPECT_TRUE(system.m_device_type_name.empty());
  EXPECT_EQ(vesko::setup_instance(card, instance, system, 1), 1);
  EXPECT_EQ(system.m_device_type_name, "rwg");
  EXPECT_TRUE(host.calls.empty());

  system.install_hook(35, nullptr);
  system.m_current_name = "rwg_no_temperature";
  wavepath_test::recording_assertions asserts;
  EXPECT_EQ(vesko::setup_model(card, system), 1);
  EXPECT_EQ(vesko::check_model(card, system, false), 1);
  EXPECT_EQ(vesko::setup_instance(card, instance, system, 0), 1);
  EXPECT_EQ(vesko::check_instance(card, instance, system, false, nullptr, 0), 1);
  EXPECT_EQ(asserts.texts(), std::vector<std::string>(4, "m_circuit_temperature_ptr != 0"));
}

}  // namespace
