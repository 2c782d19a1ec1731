#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/host_session.h"
#include "models/builds/wavepath_models/rectangular_waveguide_parameters.h"
#include "models/builds/wavepath_models/waveguide_expansion.h"
#include "support/host_fixture.h"

namespace {

using wavepath_test::host_session;
using wavepath_test::test_host;

constexpr std::uint32_t NO_HANDLE = 0xFFFFFFFFu;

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

}  // namespace
