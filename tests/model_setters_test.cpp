#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "Simulator/device_library_common/named_object_registry.h"
#include "host/host_session.h"
#include "media/substrate.h"
#include "support/host_fixture.h"
#include "support/recording_assert.h"
#include "support/setter_cases.h"

// The three waveguide models driven through the hook pointers: the answers of
// every setter, their messages, derived models and what a commit stores.

namespace {

using wavepath_test::host_session;
using wavepath_test::test_host;

using wavepath_test::op;
using wavepath_test::setter_case;
using wavepath_test::side;

const setter_case setter_cases[] = {
    // rectangular_waveguide instances
    {"rectangular_waveguide", side::instance, op::real, "p", 0.5, "", 1, "", 0},
    {"rectangular_waveguide", side::instance, op::real, "XYZ", 1.0, "", -1, "", 0},
    {"rectangular_waveguide", side::instance, op::real, "SUBSTRATE", 0.1, "", 1, "", 0},
    {"rectangular_waveguide", side::instance, op::integer, "SUBSTRATE", 1, "", -1, "", 0},
    {"rectangular_waveguide", side::instance, op::boolean, "SUBSTRATE", 1, "", -1, "", 0},
    {"rectangular_waveguide", side::instance, op::text, "A", 0, "2.5", -2, "A=2.5 not valid", 4},
    {"rectangular_waveguide", side::instance, op::text, "substrate", 0, "sub", 1, "", 0},
    {"rectangular_waveguide", side::instance, op::integer, "b", 2, "", 1, "", 0},
    {"rectangular_waveguide", side::instance, op::boolean, "B", 1, "", 1, "", 0},
    {"rectangular_waveguide", side::instance, op::resize, "X_", 3, "", -1,
     "positional parameter is not a vector.", 3},
    {"rectangular_waveguide", side::instance, op::resize, "X_VALUE_", 3, "", -1,
     "parameter X_VALUE_ is not a vector.", 3},
    {"rectangular_waveguide", side::instance, op::resize, "A", 3, "", -1,
     "parameter A is not a vector.", 3},
    // Messages quote the name as the host spelt it.
    {"rectangular_waveguide", side::instance, op::text, "a", 0, "2.5", -2, "a=2.5 not valid", 4},
    {"rectangular_waveguide", side::instance, op::resize, "b", 3, "", -1,
     "parameter b is not a vector.", 3},
    {"rectangular_waveguide", side::instance, op::resize, "x_value_", 3, "", -1,
     "positional parameter is not a vector.", 3},
    {"rectangular_waveguide", side::instance, op::real_element, "A", 1, "", -1, "", 0},
    {"rectangular_waveguide", side::instance, op::inherited, "A", 0, "T", -1,
     "inherited parameter type T not recognized", 4},
    {"rectangular_waveguide", side::instance, op::has, "a", 0, "", 1, "", 0},
    {"rectangular_waveguide", side::instance, op::has, "substrate", 0, "", 1, "", 0},
    {"rectangular_waveguide", side::instance, op::has, "xyz", 0, "", 0, "", 0},
    {"rectangular_waveguide_termination", side::instance, op::real, "P", 0.5, "", -1, "", 0},
    {"rectangular_waveguide_termination", side::instance, op::real, "a", 0.03, "", 1, "", 0},
    // the waveguides' model cards take no parameter
    {"rectangular_waveguide", side::model, op::real, "a", 1, "", 0, "", 0},
    {"rectangular_waveguide", side::model, op::real, "XYZ", 1, "", -1, "", 0},
    {"rectangular_waveguide", side::model, op::boolean, "XYZ", 1, "", -1,
     "parameter XYZ not recognized", 3},
    {"rectangular_waveguide", side::model, op::boolean, "xYz", 1, "", -1,
     "parameter xYz not recognized", 3},
    {"rectangular_waveguide", side::model, op::resize, "q", 1, "", -1, "q is not a vector.", 3},
    {"rectangular_waveguide", side::model, op::boolean, "A", 1, "", 0, "", 0},
    {"rectangular_waveguide", side::model, op::integer, "A", 1, "", 0, "", 0},
    {"rectangular_waveguide", side::model, op::text, "substrate", 0, "x", 0, "", 0},
    {"rectangular_waveguide", side::model, op::resize, "A", 1, "", 0, "", 0},
    {"rectangular_waveguide", side::model, op::resize, "Q", 1, "", -1, "Q is not a vector.", 3},
    {"rectangular_waveguide", side::model, op::has, "a", 0, "", 0, "", 0},
    // rwg model cards
    {"rwg", side::model, op::real, "er", 2.2, "", 1, "", 0},
    {"rwg", side::model, op::text, "ER", 0, "2.2", -2, "ER=2.2 not valid", 4},
    {"rwg", side::model, op::text, "Er", 0, "2.2", -2, "Er=2.2 not valid", 4},
    {"rwg", side::model, op::real, "SUBSTRATE", 1, "", -1, "", 0},
    {"rwg", side::model, op::integer, "type", 3, "", 1, "", 0},
    {"rwg", side::model, op::boolean, "Tand", 1, "", 1, "", 0},
    {"rwg", side::model, op::resize, "ER", 2, "", -1, "ER is not a vector.", 3},
    {"rwg", side::model, op::inherited, "ER", 0, "T", -1,
     "inherited parameter type T not recognized", 4},
    {"rwg", side::instance, op::has, "tand", 0, "", 1, "", 0},
    {"rwg", side::instance, op::has, "A", 0, "", 0, "", 0},
    {"rwg", side::instance, op::real, "A", 1, "", -1, "", 0},
};

class WaveguideModels : public ::testing::Test {
 protected:
  void SetUp() override { wavepath_test::reset_error_manager_proxy(); }
  void TearDown() override { wavepath_test::reset_error_manager_proxy(); }

  wavepath_test::library_api api = wavepath_test::library_api::linked();
  test_host host;
};

TEST_F(WaveguideModels, SetterAnswersAndMessages) {
  for (const setter_case& c : setter_cases) wavepath_test::expect_setter_case(api, host, c);
}

TEST_F(WaveguideModels, InstanceValuesReachTheStoredRecord) {
  host.frequencies = {};
  host_session media(api, host, "rwg");
  media.install_host_functions();
  ASSERT_EQ(media.add_model("sub"), 0);
  host_session guides(api, host, "rectangular_waveguide");
  guides.install_host_functions();
  ASSERT_EQ(guides.add_model("wg"), 0);
  void* m = guides.new_instance(0);
  guides.set_name(m, "W1");
  EXPECT_EQ(guides.set_real(m, "p", 0.5), 1);
  EXPECT_EQ(guides.set_real(m, "SUBSTRATE", 0.1), 1);
  EXPECT_EQ(guides.set_string(m, "A", "2.5"), -2);
  const std::uint32_t handle = guides.commit_instance(m);
  // The medium named "0.10000000000000001" does not exist.
  EXPECT_EQ(handle, 0xFFFFFFFFu);
  EXPECT_EQ(host.messages.back().text, "W1 - Substrate (0.10000000000000001) not found");

  m = guides.new_instance(0);
  guides.set_name(m, "W2");
  guides.set_real(m, "p", 0.5);
  guides.set_string(m, "Substrate", "sub");
  const std::uint32_t good = guides.commit_instance(m);
  ASSERT_NE(good, 0xFFFFFFFFu);
  void* reader = guides.instance_parameter_reader(good);
  double value = 0;
  EXPECT_TRUE(guides.get_real(reader, "P", &value));
  EXPECT_EQ(value, 0.5);
  EXPECT_FALSE(guides.get_real(reader, "p", &value));
  EXPECT_TRUE(guides.get_real(reader, "A", &value));
  EXPECT_EQ(value, 0.02413);
  const char* text = nullptr;
  for (const char* spelling : {"SUBSTRATE", "substrate", "SubStrate"}) {
    ASSERT_TRUE(guides.get_string(reader, spelling, &text));
    EXPECT_STREQ(text, "sub");
  }
  EXPECT_FALSE(guides.get_vector_element(reader, "A", &value, 0));
  EXPECT_FALSE(guides.get_string(guides.model_parameter_reader(0), "SUBSTRATE", &text));
}

TEST_F(WaveguideModels, RwgCardStoresTypeEightAndFilesItsMediumUnderItsName) {
  host_session media(api, host, "rwg");
  media.install_host_functions();
  void* m = media.new_model();
  media.set_name(m, "SUB1");
  EXPECT_EQ(media.set_real(m, "ER", 2.2), 1);
  EXPECT_EQ(media.commit_model(m), 0);
  void* reader = media.model_parameter_reader(0);
  double value = 0;
  ASSERT_TRUE(media.get_real(reader, "TYPE", &value));
  EXPECT_EQ(value, 8.0);
  ASSERT_TRUE(media.get_real(reader, "ER", &value));
  EXPECT_EQ(value, 2.2);
  EXPECT_FALSE(media.get_real(reader, "er", &value));
  ASSERT_TRUE(media.get_real(reader, "UR", &value));
  EXPECT_EQ(value, 1.0);
  auto& registry = vesko::named_object_registry();
  ASSERT_TRUE(registry.count("SUB1"));
  EXPECT_EQ(registry.at("SUB1").object->er(), 2.2);
  // Committed again without reopening: a further model, filed under the
  // empty name since the first commit cleared the current name.
  EXPECT_EQ(media.commit_model(m), 1);
  EXPECT_TRUE(registry.count(""));
  const char* text = nullptr;
  EXPECT_FALSE(media.get_string(media.model_parameter_reader(0), "ER", &text));
}

TEST_F(WaveguideModels, RwgInstanceDerivesAModelFiledUnderItsOwnKey) {
  host_session media(api, host, "rwg");
  media.install_host_functions();
  ASSERT_EQ(media.add_model("base"), 0);  // ER 4.5 by default
  void* m = media.new_instance(0);
  media.set_name(m, "X1.R1");
  EXPECT_EQ(media.set_real(m, "ER", 4.5), 1);  // the model's value: nothing derived
  EXPECT_EQ(media.set_integer(m, "ER", 4), 1);  // binds without comparing
  EXPECT_EQ(media.set_real(m, "ER", 2.2), 1);
  EXPECT_EQ(media.set_real_vector_element(m, "ER", 1.0, 0), -1);  // no vector, binding stays
  const std::uint32_t handle = media.commit_instance(m);
  ASSERT_NE(handle, 0xFFFFFFFFu);
  auto& registry = vesko::named_object_registry();
  ASSERT_TRUE(registry.count("X1.R1 . ."));
  EXPECT_EQ(registry.at("X1.R1 . .").object->er(), 2.2);
  double value = 0;
  ASSERT_TRUE(media.get_real(media.model_parameter_reader(1), "ER", &value));
  EXPECT_EQ(value, 2.2);
  media.message(1);
  EXPECT_EQ(media.total_instance_count(), 1u);
  EXPECT_EQ(media.instance_index(handle), 0u);
}

TEST_F(WaveguideModels, MissingMediumFailsTheCommitWithStatusZero) {
  host_session guides(api, host, "rectangular_waveguide");
  guides.install_host_functions();
  ASSERT_EQ(guides.add_model("wg"), 0);
  void* m = guides.new_instance(0);
  guides.set_name(m, "X1.W9");
  guides.set_string(m, "substrate", "nowhere");
  EXPECT_EQ(guides.commit_instance(m), 0xFFFFFFFFu);
  EXPECT_EQ(guides.status(m), 0u);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].text, "X1.W9 - Substrate (nowhere) not found");
  EXPECT_EQ(host.messages[0].severity, 4);
}

TEST_F(WaveguideModels, MediumErrorsReachTheHostWithTheInstanceName) {
  host.frequencies = {10e9};
  host_session media(api, host, "rwg");
  media.install_host_functions();
  void* card = media.new_model();
  media.set_name(card, "bad");
  media.set_real(card, "er", 0.5);
  ASSERT_EQ(media.commit_model(card), 0);
  host_session ends(api, host, "rectangular_waveguide_termination");
  ends.install_host_functions();
  ASSERT_EQ(ends.add_model("t"), 0);
  void* m = ends.new_instance(0);
  ends.set_name(m, "X1.T1");
  ends.set_string(m, "substrate", "bad");
  host.clear_records();
  EXPECT_EQ(ends.commit_instance(m), 0xFFFFFFFFu);
  ASSERT_FALSE(host.messages.empty());
  EXPECT_EQ(host.messages.back().text,
            "X1.T1 - Dielectric constant must be greater or equal to 1");
  EXPECT_EQ(host.messages.back().severity, 4);
}

}  // namespace
