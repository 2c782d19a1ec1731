// Cost of the waveguide road: the element alone per frequency, a whole
// section commit through the hook pointers, and committing many rwg
// instances followed by consolidation.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "host/host_session.h"
#include "host/library_api.h"
#include "host/test_host.h"
#include "media/rect_waveguide.h"
#include "media/substrate.h"

namespace {

std::unique_ptr<RWGSubstrate> copper_medium() {
  // er, ur, tand; copper walls 1.72 micro-ohm cm, 5 um thick.
  return std::unique_ptr<RWGSubstrate>(new RWGSubstrate(
      {1.0, 1.0, 1e-4}, {1.72e-8, 5e-6, 0, 0, 0, 0, 0, 0, 0, 0}));
}

std::vector<double> sweep(std::size_t count, double first, double last) {
  std::vector<double> f(count);
  for (std::size_t i = 0; i < count; ++i)
    f[i] = count == 1 ? first : first + (last - first) * double(i) / double(count - 1);
  return f;
}

void ElementPerFrequency(benchmark::State& state) {
  auto medium = copper_medium();
  const std::vector<double> frequencies = sweep(static_cast<std::size_t>(state.range(0)), 7e9, 13e9);
  for (auto _ : state) {
    vesko::rect_waveguide element({0.02286, 0.01016, 0.1}, medium.get(), 2, 0);
    element.prepare();
    for (double f : frequencies) element.add_frequency(f);
    element.convert_y_to_s(50.0);
    std::vector<double> data;
    element.serialize_results_real_at_dc(data);
    benchmark::DoNotOptimize(data.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(ElementPerFrequency)->Arg(1)->Arg(101)->Arg(10001);

// One rectangular_waveguide instance committed through the hook pointers:
// medium look-up, the element over every frequency, and the generated
// s_element handed to the host.
void SectionCommitPerFrequency(benchmark::State& state) {
  const wavepath_test::library_api api = wavepath_test::library_api::linked();
  wavepath_test::test_host host;
  host.frequencies = sweep(static_cast<std::size_t>(state.range(0)), 7e9, 13e9);
  wavepath_test::host_session media(api, host, "rwg");
  media.install_host_functions();
  void* card = media.new_model();
  media.set_name(card, "bench_cu");
  media.set_real(card, "er", 1.0);
  media.set_real(card, "tand", 1e-4);
  media.set_real(card, "met1", 1.72);
  media.set_real(card, "t1", 5e-6);
  media.commit_model(card);
  wavepath_test::host_session guides(api, host, "rectangular_waveguide");
  guides.install_host_functions();
  guides.add_model("wg");
  for (auto _ : state) {
    void* m = guides.new_instance(0);
    guides.set_name(m, "W1");
    guides.set_real(m, "p", 0.1);
    guides.set_string(m, "substrate", "bench_cu");
    benchmark::DoNotOptimize(guides.commit_instance(m));
    state.PauseTiming();
    host.clear_records();
    host.objects().clear();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(SectionCommitPerFrequency)->Arg(1)->Arg(101)->Arg(10001);

// N rwg instances committed into one batch, then consolidated: how the cost
// of runs and handles grows with the batch.
void RwgInstancesCommitAndConsolidate(benchmark::State& state) {
  const wavepath_test::library_api api = wavepath_test::library_api::linked();
  const std::int64_t count = state.range(0);
  for (auto _ : state) {
    state.PauseTiming();
    wavepath_test::test_host host;
    {
      wavepath_test::host_session media(api, host, "rwg");
      media.install_host_functions();
      media.add_model("sub");
      state.ResumeTiming();
      for (std::int64_t i = 0; i < count; ++i) {
        void* m = media.new_instance(0);
        benchmark::DoNotOptimize(media.commit_instance(m));
      }
      media.message(1);
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(RwgInstancesCommitAndConsolidate)
    ->RangeMultiplier(10)
    ->Range(1000, 1000000)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
