#include <gtest/gtest.h>

#include <omp.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/host_session.h"
#include "support/host_fixture.h"

// Several host threads, each with a batch of its own, at once. Batches are
// created, hooked up and destroyed on one thread, and rwg models (which file
// media) are committed there too: those paths take no lock. What runs in
// parallel is what the library allows: rwg instance commits, parameter
// setters, the posts of the library's own reporting and consolidation.

namespace {

using wavepath_test::host_session;
using wavepath_test::test_host;

constexpr int THREADS = 4;
constexpr int ROUNDS = 25;

TEST(ThreadedSessions, RwgBatchesCommitAndPostConcurrently) {
  wavepath_test::reset_error_manager_proxy();
  const wavepath_test::library_api api = wavepath_test::library_api::linked();
  test_host host;
  host.num_threads = THREADS;
  std::vector<std::unique_ptr<host_session>> sessions;
  for (int t = 0; t < THREADS; ++t) {
    sessions.emplace_back(new host_session(api, host, "rwg"));
    sessions.back()->install_host_functions();
    ASSERT_EQ(sessions.back()->add_model(("THREAD_SUB" + std::to_string(t)).c_str()), 0);
  }
  host.clear_records();

  std::vector<std::vector<std::uint32_t>> handles(THREADS);
  std::vector<int> answers(THREADS, 0);
#pragma omp parallel num_threads(THREADS)
  {
    const int t = omp_get_thread_num();
    host_session& session = *sessions[static_cast<std::size_t>(t)];
    // Hook 31 keeps one value per host thread, in that thread's own slot.
    session.install_hook(31, &answers[static_cast<std::size_t>(t)]);
    for (int round = 0; round < ROUNDS; ++round) {
      void* m = session.new_instance(0);
      const std::string name = "T" + std::to_string(t) + "_" + std::to_string(round);
      session.set_name(m, name.c_str());
      // No parameter of rwg: the answer is -1. (A model parameter here would
      // derive a model, whose commit files a medium: not safe in parallel.)
      answers[static_cast<std::size_t>(t)] += session.set_real(m, "XYZ", 2.0) == -1;
      handles[static_cast<std::size_t>(t)].push_back(session.commit_instance(m));
      session.message(1);  // consolidation and its report, under the lock
      session.print_parameters(handles[static_cast<std::size_t>(t)].back());
    }
  }

  for (int t = 0; t < THREADS; ++t) {
    EXPECT_EQ(answers[static_cast<std::size_t>(t)], ROUNDS);
    const std::vector<std::uint32_t>& mine = handles[static_cast<std::size_t>(t)];
    for (std::size_t i = 0; i < mine.size(); ++i) EXPECT_EQ(mine[i], i) << "thread " << t;
    EXPECT_EQ(sessions[static_cast<std::size_t>(t)]->total_instance_count(),
              static_cast<std::uint32_t>(ROUNDS));
  }
  // Every post reached the host whole: two report lines per consolidation.
  std::size_t break_downs = 0;
  for (const auto& message : host.messages)
    if (message.text == "rwg batch break down...") ++break_downs;
  EXPECT_EQ(break_downs, static_cast<std::size_t>(THREADS * ROUNDS));
  sessions.clear();
  wavepath_test::reset_error_manager_proxy();
}

}  // namespace
