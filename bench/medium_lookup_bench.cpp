// Cost of a medium look-up that finds nothing, walking every enclosing scope
// of an instance name made of dots, beside a plain scan of the same name: the
// ratio of the two stays flat when the look-up grows linearly with the name.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "Simulator/device_library_common/system_proxy_overlay.h"

namespace {

void MediumLookupThroughEveryScope(benchmark::State& state) {
  const std::string scope(static_cast<std::size_t>(state.range(0)), '.');
  vesko::system_proxy system;
  Substrate* found = nullptr;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        vesko::system_proxy_overlay::find_named_object(system, "MISSING", &found, scope));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(MediumLookupThroughEveryScope)->Arg(1 << 14)->Arg(1 << 16)->Arg(1 << 18);

void PlainScanOfTheScope(benchmark::State& state) {
  const std::string scope(static_cast<std::size_t>(state.range(0)), '.');
  for (auto _ : state) {
    benchmark::DoNotOptimize(std::count(scope.begin(), scope.end(), '.'));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(PlainScanOfTheScope)->Arg(1 << 14)->Arg(1 << 16)->Arg(1 << 18);

}  // namespace
