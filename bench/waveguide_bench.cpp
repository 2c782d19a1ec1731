// Cost of the waveguide road: the element alone per frequency, a whole
// section commit through the hook pointers, and committing many rwg
// instances followed by consolidation.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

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

}  // namespace

BENCHMARK_MAIN();
