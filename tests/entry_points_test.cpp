#include <gtest/gtest.h>

#include <new>
#include <string>

#include "Simulator/device_library_common/basic_device_library.h"
#include "host/library_api.h"
#include "support/null_batch.h"
#include "support/recording_assert.h"

namespace {

struct counting_batch : wavepath_test::null_batch {
  explicit counting_batch(int kind) : kind(kind) { ++alive; }
  ~counting_batch() override { --alive; }
  int kind;
  static int alive;
};
int counting_batch::alive = 0;

vesko::device_batch_base* make_first() { return new counting_batch(1); }
vesko::device_batch_base* make_second() { return new counting_batch(2); }
vesko::device_batch_base* make_failing() { throw std::bad_alloc(); }

int kind_of(vesko::device_batch_base* batch) {
  return static_cast<counting_batch*>(batch)->kind;
}

TEST(ModelRegistry, NamesFoldToLowerCaseAndKeepByteOrder) {
  const std::int32_t before = num_models_supported();
  vesko::register_model("Zz_Test_Model", &make_first);
  vesko::register_model("aa_test_model", &make_first);
  vesko::register_model("ZZ_TEST_MODEL", &make_second);  // replaces, no new entry
  EXPECT_EQ(num_models_supported(), before + 2);

  std::vector<std::string> names;
  for (std::int32_t i = 0; i < num_models_supported(); ++i) names.emplace_back(model_name(i));
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
  EXPECT_NE(std::find(names.begin(), names.end(), "zz_test_model"), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), "aa_test_model"), names.end());
  EXPECT_EQ(model_name(-1), nullptr);
  EXPECT_EQ(model_name(num_models_supported()), nullptr);

  for (const char* spelling : {"zz_test_model", "Zz_TeSt_MoDeL", "ZZ_TEST_MODEL"}) {
    vesko::device_batch_base* batch = get_device_batch(spelling);
    ASSERT_NE(batch, nullptr) << spelling;
    EXPECT_EQ(kind_of(batch), 2);
    destroy_device_batch(batch);
  }
  for (const char* unknown : {"zz_test_model ", "", "zz_test_mode\xC4l", "\xFF"})
    EXPECT_EQ(get_device_batch(unknown), nullptr) << unknown;
  EXPECT_EQ(get_device_batch(nullptr), nullptr);
}

TEST(ModelRegistry, FoldingTreatsHighBytesAsUnsigned) {
  // Every byte against the fold of the "C" locale: only A to Z change.
  std::string every_byte;
  for (int b = 1; b < 256; ++b) every_byte += static_cast<char>(b);
  std::string expected = every_byte;
  for (char& c : expected)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  EXPECT_EQ(vesko::fold_to_lower(every_byte.c_str()), expected);
  EXPECT_EQ(vesko::fold_to_lower("A\xC4\xFF" "b"), "a\xC4\xFF" "b");
  vesko::register_model("\xC4Test_High", &make_first);
  vesko::device_batch_base* batch = get_device_batch("\xC4tEST_HIGH");
  ASSERT_NE(batch, nullptr);
  destroy_device_batch(batch);
}

TEST(ModelRegistry, LiveBatchesAreDestroyedOnceAndForeignPointersIgnored) {
  vesko::register_model("live_test_model", &make_first);
  const int alive = counting_batch::alive;
  vesko::device_batch_base* batch = get_device_batch("live_test_model");
  ASSERT_NE(batch, nullptr);
  EXPECT_TRUE(vesko::is_live_device_batch(batch));
  EXPECT_EQ(counting_batch::alive, alive + 1);
  destroy_device_batch(batch);
  EXPECT_FALSE(vesko::is_live_device_batch(batch));
  EXPECT_EQ(counting_batch::alive, alive);
  destroy_device_batch(batch);  // a second destroy does nothing
  destroy_device_batch(nullptr);
  counting_batch foreign(3);
  destroy_device_batch(&foreign);  // never made by the library: not deleted
  EXPECT_EQ(counting_batch::alive, alive + 1);
}

TEST(ModelRegistry, FactoryFailureAnswersNull) {
  vesko::register_model("failing_test_model", &make_failing);
  EXPECT_EQ(get_device_batch("failing_test_model"), nullptr);
}

TEST(EntryPoints, IdentityAndHookServerKinds) {
  EXPECT_EQ(get_version(), 0x60000u);
  EXPECT_STREQ(get_build_type(), "Debug");
  const std::string compiler = get_compiler_name();
  EXPECT_FALSE(compiler.empty());
  for (char c : compiler) EXPECT_FALSE(std::isupper(static_cast<unsigned char>(c)));
#if defined(__clang__)
  EXPECT_EQ(compiler, "clang");
#elif defined(__GNUC__)
  EXPECT_EQ(compiler, "gcc");
#endif

  wavepath_test::recording_assertions asserts;
  EXPECT_EQ(get_library_hook_server(5, 0), nullptr);
  EXPECT_EQ(get_library_hook_server(-1, 0), nullptr);
  EXPECT_EQ(asserts.texts(),
            (std::vector<std::string>{"0 && \"UNIMPLEMENTED\"", "0 && \"UNIMPLEMENTED\""}));
}

TEST(EntryPointsDeathTest, UnknownHookServerKindAbortsByDefault) {
  EXPECT_DEATH(get_library_hook_server(5, 0), "0 && \"UNIMPLEMENTED\"");
}

TEST(SharedLibrary, LoadsWithDlopenAndAnswersItsIdentity) {
  wavepath_test::library_api api = wavepath_test::library_api::load(WAVEPATH_LIBRARY_PATH);
  ASSERT_TRUE(api.complete()) << api.error;
  EXPECT_EQ(api.get_version(), 0x60000u);
  EXPECT_STREQ(api.get_build_type(), "Debug");
  EXPECT_STREQ(api.get_compiler_name(), get_compiler_name());
  const std::int32_t count = api.num_models_supported();
  ASSERT_EQ(count, 3);
  EXPECT_STREQ(api.model_name(0), "rectangular_waveguide");
  EXPECT_STREQ(api.model_name(1), "rectangular_waveguide_termination");
  EXPECT_STREQ(api.model_name(2), "rwg");
  for (const char* spelling : {"RWG", "Rectangular_Waveguide", "rwg"}) {
    void* batch = api.get_device_batch(spelling);
    EXPECT_NE(batch, nullptr) << spelling;
    api.destroy_device_batch(batch);
  }
  EXPECT_EQ(api.get_device_batch("rwg "), nullptr);
  EXPECT_EQ(api.get_device_batch(""), nullptr);
  EXPECT_EQ(api.model_name(count), nullptr);
  EXPECT_EQ(api.model_name(-1), nullptr);
  EXPECT_EQ(api.get_device_batch("no_such_model"), nullptr);
  api.destroy_device_batch(nullptr);
  // The loaded copy has its own registry: the models registered above here
  // are not in it.
  for (std::int32_t i = 0; i < count; ++i)
    EXPECT_EQ(std::string(api.model_name(i)).find("test_model"), std::string::npos);
  api.unload();
}

}  // namespace
