#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>
#include <vector>

#include "host/host_session.h"
#include "host/library_api.h"
#include "host/test_host.h"

// The shared library loaded, used and closed as a host does between runs.
// Leaks show in the sanitized run (LeakSanitizer checks at exit), crashes at
// unload or exit fail the test's process.

namespace {

using wavepath_test::host_session;
using wavepath_test::library_api;
using wavepath_test::test_host;

// Batches a host keeps past the unload stay its own memory, still held at
// exit: a holder that is never destroyed, so the leak check sees them owned.
std::vector<void*>& kept_batches = *new std::vector<void*>;

bool still_loaded() {
  void* handle = dlopen(WAVEPATH_LIBRARY_PATH, RTLD_NOW | RTLD_NOLOAD);
  if (handle) dlclose(handle);
  return handle != nullptr;
}

// Files a medium, commits a waveguide section over it and answers the name
// the host received for the generated model; the batches are destroyed, or
// kept when `keep` is set.
std::string one_run(const library_api& api, bool keep) {
  test_host host;
  host.frequencies = {8e9, 9e9, 10e9};
  std::string generated;
  {
    host_session media(api, host, "rwg");
    media.install_host_functions();
    void* card = media.new_model();
    media.set_name(card, "WR90");
    media.set_real(card, "met1", 1.72);
    media.set_real(card, "t1", 5e-6);
    EXPECT_EQ(media.commit_model(card), 0);
    host_session guides(api, host, "rectangular_waveguide");
    guides.install_host_functions();
    EXPECT_EQ(guides.add_model("wg"), 0);
    void* m = guides.new_instance(0);
    guides.set_name(m, "W1");
    guides.set_real(m, "a", 0.02286);
    guides.set_real(m, "b", 0.01016);
    guides.set_real(m, "p", 0.1);
    guides.set_string(m, "substrate", "WR90");
    EXPECT_EQ(guides.commit_instance(m), 0u);
    guides.message(1);
    host_session ends(api, host, "rectangular_waveguide_termination");
    ends.install_host_functions();
    if (keep) {
      // Handed over without destroying: the sessions forget them.
      kept_batches.push_back(media.batch());
      kept_batches.push_back(guides.batch());
      kept_batches.push_back(ends.batch());
      media.release();
      guides.release();
      ends.release();
    }
    const auto models = host.calls_to("add_model");
    if (!models.empty()) generated = models.front().args.at(1);
  }
  return generated;
}

TEST(LibraryUnload, ClosedLibraryIsGoneAndStartsAfreshWhenLoadedAgain) {
  for (int load = 0; load < 3; ++load) {
    library_api api = library_api::load(WAVEPATH_LIBRARY_PATH);
    ASSERT_TRUE(api.complete()) << api.error;
    // Counters of generated models start anew with every load.
    EXPECT_EQ(one_run(api, false), "rectangular_waveguide_sp_model_0") << "load " << load;
    EXPECT_EQ(one_run(api, false), "rectangular_waveguide_sp_model_1") << "load " << load;
    api.unload();
    EXPECT_FALSE(still_loaded()) << "load " << load;
  }
}

TEST(LibraryUnload, BatchesLeftAliveDoNotHoldTheUnloadBack) {
  library_api api = library_api::load(WAVEPATH_LIBRARY_PATH);
  ASSERT_TRUE(api.complete()) << api.error;
  EXPECT_EQ(one_run(api, true), "rectangular_waveguide_sp_model_0");
  api.unload();
  EXPECT_FALSE(still_loaded());
  EXPECT_EQ(kept_batches.size(), 3u);
}

}  // namespace
