/*
 * Gives each test a fresh host session on the sample model and direct access to the batch behind
 * it. The constructor resets the error proxy and the shared hooks and registers the factory before
 * it opens the session. Tests then add instances through the session and read the resulting
 * entries and runs from the batch.
 */
#ifndef TESTS_SUPPORT_SAMPLE_BATCH_H
#define TESTS_SUPPORT_SAMPLE_BATCH_H

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Simulator/device_library_common/basic_device_library.h"
#include "host/host_session.h"
#include "support/host_fixture.h"
#include "support/sample_model.h"

namespace wavepath_test {

// A batch of the sample model, driven by a host session through the hook
// pointers, with the batch itself at hand for looking inside.
class SampleBatch : public ::testing::Test {
 protected:
  static constexpr std::uint32_t NO_HANDLE = 0xFFFFFFFFu;

  SampleBatch() {
    reset_error_manager_proxy();
    sample_hooks::current().reset();
    vesko::register_model("sample_model", &make_sample_batch);
    session.reset(new host_session(api, host, "Sample_Model"));
    session->install_host_functions();
    // Drops whatever opening the session recorded, so a test sees only its own messages.
    host.clear_records();
  }
  ~SampleBatch() override {
    // The session goes first, so anything its teardown leaves in the proxy is cleared as well.
    session.reset();
    reset_error_manager_proxy();
  }

  static vesko::device_batch_base* make_sample_batch() {
    return new vesko::device_batch<vesko::sample_model>();
  }
  vesko::device_batch<vesko::sample_model>& batch() {
    // The factory returns a device_batch_base pointer, so the cast passes through that type before
    // going down to the concrete batch.
    return *static_cast<vesko::device_batch<vesko::sample_model>*>(
        static_cast<vesko::device_batch_base*>(session->batch()));
  }
  const vesko::model_entry<vesko::sample_model>& entry(std::uint32_t id) {
    return batch().model_entries()[id];
  }
  std::vector<std::uint32_t> run_counts(std::uint32_t id) {
    std::vector<std::uint32_t> counts;
    for (const auto& run : entry(id).instance_runs()) counts.push_back(run.second);
    return counts;
  }
  std::uint32_t add_instance(std::uint32_t model, const char* name, double x) {
    void* m = session->new_instance(model);
    session->set_name(m, name);
    // A refused value marks the test as failed but does not stop it; the instance is still
    // committed.
    EXPECT_EQ(session->set_real(m, "x", x), 1);
    return session->commit_instance(m);
  }
  std::vector<std::string> texts() const { return host.message_texts(); }

  library_api api = library_api::linked();
  test_host host;
  std::unique_ptr<host_session> session;
  sample_hooks& hooks = sample_hooks::current();
};

}  // namespace wavepath_test

#endif
