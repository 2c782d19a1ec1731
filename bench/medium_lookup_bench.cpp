// Cost of a medium look-up that walks every enclosing scope of an instance
// name, beside a plain scan of the same name: the ratio of the two stays
// flat when the look-up grows linearly with the name, whatever the registry
// holds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "Simulator/device_library_common/named_object_registry.h"
#include "Simulator/device_library_common/system_proxy_overlay.h"
#include "media/substrate.h"

namespace {

using clock_type = std::chrono::steady_clock;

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

std::uint8_t sweep_flags = 0;
std::uint8_t* sweep_dependence(void*) { return &sweep_flags; }

// The instance X1.X1.…X1.W, whose substrate SUB is filed at the top level,
// with no card, one card or 64 cards X1.X1.…X1.SUB2… filed beside it: every
// candidate shares the instance's whole scope with those cards. The look-up
// and the scan are taken in turns, and `ratio` is the look-up's time over
// the scan's.
void MediumLookupToScan(benchmark::State& state) {
  const std::size_t levels = static_cast<std::size_t>(state.range(0)) / 3;
  const int cards = static_cast<int>(state.range(1));
  std::string prefix;
  for (std::size_t i = 0; i < levels; ++i) prefix += "X1.";
  const std::string scope = prefix + "W";
  char loader = 0;
  vesko::system_proxy system;
  system.install_hook(0, &loader);
  system.install_hook(90, reinterpret_cast<void*>(&sweep_dependence));
  std::vector<std::string> keys = {"SUB"};
  for (int k = 0; k < cards; ++k)
    keys.push_back(prefix + (cards == 1 ? std::string("SUB2") : "SUB2_" + std::to_string(k)));
  for (const std::string& key : keys) {
    system.m_current_name = key;
    vesko::system_proxy_overlay::register_named_object(
        system, new RWGSubstrate({1.0, 1.0, 0.0}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  }
  Substrate* found = nullptr;
  if (!vesko::system_proxy_overlay::find_named_object(system, "SUB", &found, scope) ||
      found != vesko::named_object_registry().at("SUB").object.get()) {
    state.SkipWithError("the look-up did not find the medium filed at the top level");
    return;
  }
  double lookup_seconds = 0.0;
  double scan_seconds = 0.0;
  for (auto _ : state) {
    const clock_type::time_point t0 = clock_type::now();
    benchmark::DoNotOptimize(
        vesko::system_proxy_overlay::find_named_object(system, "SUB", &found, scope));
    const clock_type::time_point t1 = clock_type::now();
    benchmark::DoNotOptimize(std::count(scope.begin(), scope.end(), '.'));
    const clock_type::time_point t2 = clock_type::now();
    lookup_seconds += std::chrono::duration<double>(t1 - t0).count();
    scan_seconds += std::chrono::duration<double>(t2 - t1).count();
  }
  const double n = double(state.iterations());
  state.counters["lookup_ms"] = 1e3 * lookup_seconds / n;
  state.counters["scan_ms"] = 1e3 * scan_seconds / n;
  state.counters["ratio"] = lookup_seconds / scan_seconds;
  for (const std::string& key : keys) vesko::named_object_registry().erase(key);
}
BENCHMARK(MediumLookupToScan)
    ->ArgsProduct({{1 << 14, 1 << 16, 1 << 18}, {0, 1, 64}})
    ->ArgNames({"chars", "cards"})
    ->Unit(benchmark::kMillisecond);

}  // namespace
