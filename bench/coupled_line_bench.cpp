// Cost of the spectral-domain solver: one microstrip and a coupled pair on
// alumina, solved at the line builder's settings and at finer ones, a
// suspended strip and slots through the builder, next to a plain dense
// elimination that the figures can be read against.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "media/planar/planar_media.h"
#include "media/substrate.h"

namespace {

const double h = 0.635e-3;  // alumina, er 9.8

MSSubstrate alumina() {
  return MSSubstrate({h, 9.8, 1e-4, 0.0, 0.0, 0.0, 0.0},
                     {1.72e-8, 5e-6, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0});
}

ResultTable tables(int n) {
  ResultTable t(7);
  for (int v = 0; v < 6; ++v) t[v].assign(n * n, 0.0);
  t[6].assign(8, 0.0);
  return t;
}

// n strips w/h = 1, gaps s/h = 0.5, at 5 GHz.
std::vector<double> request(int n, int nbasiss, int nsum) {
  std::vector<double> p(49, 0.0);
  p[0] = n;
  for (int i = 0; i < n; ++i) {
    p[2 * i + 1] = h;
    if (i < n - 1) p[2 * i + 2] = 0.5 * h;
  }
  p[42] = nbasiss;
  p[43] = nsum;
  p[44] = 1e-7;
  p[45] = 0.01;
  p[46] = 5e9;
  return p;
}

void solve(benchmark::State& state, int n) {
  MSSubstrate medium = alumina();
  medium.prepare_conductor();
  medium.update_conductor_loss(5e9);
  const std::vector<double> p =
      request(n, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  ResultTable ref = tables(n), res = tables(n);
  for (auto _ : state) {
    std::int32_t kind = 1, flag = 0;
    medium.solveCoupledLines(kind, flag, p, ref, res);
    benchmark::DoNotOptimize(ref[0].data());
  }
}

void SpectralMicrostrip(benchmark::State& state) { solve(state, 1); }
void SpectralCoupledPair(benchmark::State& state) { solve(state, 2); }
// nbasiss, nsum: the builder's 5 and 700, finer 5 and 2000, lighter 3 and 700.
BENCHMARK(SpectralMicrostrip)->Args({5, 700})->Args({5, 2000})->Args({3, 700})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(SpectralCoupledPair)->Args({5, 700})->Args({5, 2000})->Args({3, 700})
    ->Unit(benchmark::kMicrosecond);

// The same pair through the line builder, which takes its own settings.
void SpectralCoupledPairBuilder(benchmark::State& state) {
  MSSubstrate medium = alumina();
  medium.prepare_conductor();
  medium.update_conductor_loss(5e9);
  std::vector<double> g(9, 0.0);
  g[2] = 5e9;
  g[4] = h;
  g[5] = 0.5 * h;
  ResultTable ref = tables(2), res = tables(2);
  for (auto _ : state) {
    std::int32_t kind = 1, flag = 0, n = 2;
    medium.coupledLineParameters(kind, flag, n, g, ref, res);
    benchmark::DoNotOptimize(ref[0].data());
  }
}
BENCHMARK(SpectralCoupledPairBuilder)->Unit(benchmark::kMicrosecond);

// Lines whose default box the solver sizes by the field's reach rather than
// by the lines, through the line builder: a narrow suspended strip (W/h
// 0.05 on 0.254 mm er 9.8, air 10 h below) at 1 GHz, and a coplanar line as
// two coupled slots (0.1 mm centre, 0.04 mm slots on 0.2 mm er 4.4, air 10 h
// below) at 10 GHz.
void builder_solve(benchmark::State& state, Substrate& medium, std::int32_t kind, std::int32_t n,
                   double f, double width, double gap) {
  medium.prepare_conductor();
  medium.update_conductor_loss(f);
  medium.frequency = f;
  std::vector<double> g(9, 0.0);
  g[2] = f;
  g[4] = width;
  g[5] = gap;
  ResultTable ref = tables(n), res = tables(n);
  for (auto _ : state) {
    std::int32_t k = kind, flag = 0, lines = n;
    medium.coupledLineParameters(k, flag, lines, g, ref, res);
    benchmark::DoNotOptimize(ref[0].data());
  }
}

void SpectralSuspendedStripBuilder(benchmark::State& state) {
  const double hs = 0.254e-3;
  SSSubstrate medium({hs, 9.8, 1e-4, 0.0, 0.0, 0.0, 0.0, 10.0 * hs},
                     {1.72e-8, 5e-6, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0});
  builder_solve(state, medium, 4, 1, 1e9, 0.05 * hs, 0.05 * hs);
}
BENCHMARK(SpectralSuspendedStripBuilder)->Unit(benchmark::kMicrosecond);

void SpectralCoplanarSlotsBuilder(benchmark::State& state) {
  const double hs = 0.2e-3;
  SLOTSubstrate medium({hs, 4.4, 1e-3, 0.0, 0.0, 0.0, 0.0, 10.0 * hs},
                       {1.72e-8, 5e-6, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0});
  builder_solve(state, medium, 5, 2, 10e9, 0.2 * hs, 0.5 * hs);
}
BENCHMARK(SpectralCoplanarSlotsBuilder)->Unit(benchmark::kMicrosecond);

// Plain Gaussian elimination of a 60 by 60 system: the yardstick.
void PlainDenseElimination(benchmark::State& state) {
  const int n = 60;
  std::vector<double> a0(n * n), b0(n);
  for (int i = 0; i < n; ++i) {
    b0[i] = 1.0 + i;
    for (int j = 0; j < n; ++j) a0[i + n * j] = i == j ? n + 1.0 : 1.0 / (1.0 + i + j);
  }
  for (auto _ : state) {
    std::vector<double> a = a0, b = b0;
    for (int k = 0; k < n; ++k)
      for (int i = k + 1; i < n; ++i) {
        const double f = a[i + n * k] / a[k + n * k];
        for (int j = k; j < n; ++j) a[i + n * j] -= f * a[k + n * j];
        b[i] -= f * b[k];
      }
    for (int i = n - 1; i >= 0; --i) {
      for (int j = i + 1; j < n; ++j) b[i] -= a[i + n * j] * b[j];
      b[i] /= a[i + n * i];
    }
    benchmark::DoNotOptimize(b.data());
  }
}
BENCHMARK(PlainDenseElimination)->Unit(benchmark::kMicrosecond);

}  // namespace
