// Cost of the waveguide road against a plain TE10 kernel in the same run:
// the section commit through the hook pointers with a host that only
// answers, the element alone, the kernel, instance commits with identical
// and with distinct records, and indexing every instance of a batch.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "host/host_session.h"
#include "host/library_api.h"
#include "host/test_host.h"
#include "media/rect_waveguide.h"
#include "media/substrate.h"

// Heap in use and its peak, for the memory counters. Every allocation
// carries its size in front of it.
namespace {
std::atomic<std::size_t> heap_in_use{0};
std::atomic<std::size_t> heap_peak{0};
constexpr std::size_t size_header = alignof(std::max_align_t);

void* counted_allocation(std::size_t size) {
  void* block = std::malloc(size + size_header);
  if (!block) throw std::bad_alloc();
  *static_cast<std::size_t*>(block) = size;
  const std::size_t now = heap_in_use.fetch_add(size, std::memory_order_relaxed) + size;
  std::size_t peak = heap_peak.load(std::memory_order_relaxed);
  while (now > peak && !heap_peak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
  }
  return static_cast<char*>(block) + size_header;
}

void counted_release(void* p) {
  if (!p) return;
  void* block = static_cast<char*>(p) - size_header;
  heap_in_use.fetch_sub(*static_cast<std::size_t*>(block), std::memory_order_relaxed);
  std::free(block);
}
}  // namespace

void* operator new(std::size_t size) { return counted_allocation(size); }
void operator delete(void* p) noexcept { counted_release(p); }
void operator delete(void* p, std::size_t) noexcept { counted_release(p); }

namespace {

using clock_type = std::chrono::steady_clock;

// The guide of every benchmark: WR-90, 10 cm long, swept from 7 to 13 GHz
// (above its cut-off), filled and walled as one of the media below.
const double guide_a = 0.02286;
const double guide_b = 0.01016;
const double guide_length = 0.1;
const double first_frequency = 7e9;
const double last_frequency = 13e9;

// A medium as its rwg card gives it: resistivities in ohm m (the card takes
// them in 1e-8 ohm m), thicknesses and roughness in m; a thickness of 0 is
// the default layer.
struct medium_values {
  const char* name;
  double er, ur, tand;
  double rho[3];
  double t[3];
  double rgh;
};

// Lossless filling and walls; copper walls thicker than the skin depth over
// a lossy filling; and three thin rough layers, whose surface resistance
// takes the whole layered form at every frequency.
const medium_values media_of_the_benchmarks[] = {
    {"lossless", 2.2, 1.0, 0.0, {0, 0, 0}, {0, 0, 0}, 0.0},
    {"copper", 2.2, 1.0, 1e-3, {1.72e-8, 0, 0}, {0, 0, 0}, 0.0},
    {"three_layers", 2.2, 1.0, 1e-3, {1.72e-8, 2.44e-8, 6.99e-8}, {1e-6, 0.5e-6, 2e-6}, 0.3e-6},
};
const medium_values& copper_medium = media_of_the_benchmarks[1];

std::vector<double> sweep(std::size_t count) {
  std::vector<double> f(count);
  for (std::size_t i = 0; i < count; ++i)
    f[i] = count == 1 ? first_frequency
                      : first_frequency + (last_frequency - first_frequency) * double(i) /
                                              double(count - 1);
  return f;
}

// The plain kernel: the same TE10 section in real arithmetic, per frequency
// the cut-off ratio, the power-voltage impedance, the walls' surface
// resistance, conductor loss from it, dielectric loss k^2 tand / (2 beta),
// gamma L, cosh and sinh from one exp and one sin/cos pair, and S at z0
// with one reciprocal of the common denominator. Writes f and S11, S21,
// S12, S22 as (re, im) pairs. The surface resistance of one thick layer is
// sqrt(pi f mu0 rho); of the three thin rough layers, the layered form
// written directly for that stack over this sweep: each layer's skin depth
// and share of the mean, F of the summed thicknesses from one exp, the
// depth as the cube mean of the top layer's skin depth and the bottom
// layer's (both lie within their layers here) and the roughness factor.
class te10_kernel {
 public:
  explicit te10_kernel(const medium_values& m) {
    const double c0 = 299792458.0;
    const double pi = 3.141592653589793;
    const double mu0 = 4e-7 * pi;
    const double eta0 = mu0 * c0;
    const double root = std::sqrt(m.er * m.ur);
    m_ratio = 2.0 * guide_a * root / c0;             // f / fc per Hz
    m_impedance = 4.0 * mu0 * m.ur * guide_b;        // Z q / f
    m_walls = 2.0 * guide_b / guide_a;
    m_conductor = std::sqrt(m.er / m.ur) * guide_length / (guide_b * eta0);
    m_dielectric = pi * root * m.tand * guide_length / c0;
    m_phase = pi * guide_length / guide_a;
    m_layered = m.t[1] > 0.0;
    m_surface = pi * mu0 * m.rho[0];  // Rs^2 / f of one thick layer
    if (m_layered) {
      double thickness = 0.0;
      for (int i = 0; i < 3; ++i) {
        m_depth[i] = std::sqrt(m.rho[i] / (pi * mu0));  // delta sqrt(f)
        m_x[i] = 2.0 * m.t[i] / m_depth[i];             // x / sqrt(f)
        m_mean += m.rho[i] / m_depth[i] * m.t[i];
        thickness += m.t[i];
      }
      m_mean /= thickness;  // the mean resistance / sqrt(f)
      m_rough = 1.4142136 * m.rgh * m.rgh;
    }
  }

  double surface_resistance(double f) const {
    if (!m_layered) return std::sqrt(m_surface * f);
    const double root_f = std::sqrt(f);
    const double inv_root_f = 1.0 / root_f;
    const double x = (m_x[0] + m_x[1] + m_x[2]) * root_f;
    const double e = std::exp(x);
    const double inv_e = 1.0 / e;
    const double factor = (e - inv_e + 2.0 * std::sin(x)) / (e + inv_e - 2.0 * std::cos(x));
    const double p1 = m_depth[0] * inv_root_f;
    const double p3 = m_depth[2] * inv_root_f;
    const double depth = std::cbrt((p1 * p1 * p1 + p3 * p3 * p3) / 3.0);
    const double rough = 1.0 + std::atan(m_rough / (depth * depth)) / 1.5707963267948966;
    return factor * m_mean * root_f * rough;
  }

  void run(const double* f, std::size_t count, double* out) const {
    const double inv_z0 = 1.0 / m_z0;
    for (std::size_t i = 0; i < count; ++i, out += 9) {
      const double fi = f[i];
      const double p = fi * m_ratio;
      const double q = std::sqrt(p * p - 1.0);
      const double inv_q = 1.0 / q;
      const double w = m_impedance * fi * inv_q * inv_z0;  // Z / z0
      const double inv_w = 1.0 / w;
      const double rs = surface_resistance(fi);
      const double attenuation =
          (rs * (m_walls / p + p) * m_conductor + m_dielectric * fi * p) * inv_q;
      const double e = std::exp(attenuation);
      const double inv_e = 1.0 / e;
      const double ch = 0.5 * (e + inv_e);
      const double sh = 0.5 * (e - inv_e);
      const double phase = m_phase * q;
      const double c = std::cos(phase);
      const double s = std::sin(phase);
      // cosh gL = (c ch, s sh), sinh gL = (c sh, s ch); with A = D, the
      // denominator A + B/z0 + C z0 + D is 2 cosh gL + (w + 1/w) sinh gL.
      const double sum = w + inv_w;
      const double difference = w - inv_w;
      const double den_re = 2.0 * c * ch + sum * c * sh;
      const double den_im = 2.0 * s * sh + sum * s * ch;
      const double scale = 1.0 / (den_re * den_re + den_im * den_im);
      const double t_re = 2.0 * den_re * scale;  // S21 = 2 / den
      const double t_im = -2.0 * den_im * scale;
      const double n_re = 0.5 * difference * c * sh;  // S11 = (w - 1/w) sinh gL / den
      const double n_im = 0.5 * difference * s * ch;
      const double r_re = n_re * t_re - n_im * t_im;
      const double r_im = n_re * t_im + n_im * t_re;
      out[0] = fi;
      out[1] = r_re;
      out[2] = r_im;
      out[3] = t_re;
      out[4] = t_im;
      out[5] = t_re;
      out[6] = t_im;
      out[7] = r_re;
      out[8] = r_im;
    }
  }

 private:
  double m_z0 = 50.0;
  double m_ratio, m_impedance, m_walls, m_conductor, m_dielectric, m_phase;
  double m_surface;
  bool m_layered;
  double m_depth[3] = {};
  double m_x[3] = {};
  double m_mean = 0.0;
  double m_rough = 0.0;
};

// A host that answers the frequencies and handles a section commit asks
// for and keeps one copy of the "data" it is given; nothing else.
struct lean_host {
  std::vector<double> frequencies;
  std::vector<double> data;
  double circuit_temperature = 300.15;
  std::uint8_t sweep_dependence = 0;
  char handles[5] = {};  // loader, two parents, the model, the instance

  static lean_host* active;

  void install(wavepath_test::host_session& session);
};

lean_host* lean_host::active = nullptr;

namespace lean {
void* add_model(void*, const char*, const char*, void*) { return &lean_host::active->handles[3]; }
void* add_instance(void*, const char*, const char*, void*) {
  return &lean_host::active->handles[4];
}
int set_real(void*, const char*, double) { return 1; }
int set_text(void*, const char*, const char*) { return 1; }
int set_vector(void*, const char*, const double* values, std::uint32_t count) {
  lean_host::active->data.assign(values, values + count);
  return 1;
}
int commit(void*, void*) { return 1; }
int add_node(void*, const char*, std::uint32_t) { return 1; }
int add_parent_node(void*, std::uint32_t) { return 1; }
int frequencies(void*, const double** values, std::uint32_t* count) {
  const std::vector<double>& f = lean_host::active->frequencies;
  *values = f.empty() ? nullptr : f.data();
  *count = static_cast<std::uint32_t>(f.size());
  return 1;
}
int add_dependency(void*, const char*, const char*) { return 1; }
std::uint8_t* sweep_dependence(void*) { return &lean_host::active->sweep_dependence; }

template <class F>
void* as_value(F function) {
  return reinterpret_cast<void*>(function);
}
}  // namespace lean

void lean_host::install(wavepath_test::host_session& session) {
  active = this;
  session.install_hook(0, &handles[0]);
  session.install_hook(1, &handles[1]);
  session.install_hook(2, &handles[2]);
  session.install_hook(3, lean::as_value(&lean::add_instance));
  session.install_hook(5, lean::as_value(&lean::set_real));
  session.install_hook(8, lean::as_value(&lean::add_node));
  session.install_hook(9, lean::as_value(&lean::add_parent_node));
  session.install_hook(13, lean::as_value(&lean::commit));
  session.install_hook(14, lean::as_value(&lean::add_model));
  session.install_hook(16, lean::as_value(&lean::set_real));
  session.install_hook(17, lean::as_value(&lean::set_text));
  session.install_hook(18, lean::as_value(&lean::set_vector));
  session.install_hook(19, lean::as_value(&lean::commit));
  session.install_hook(35, &circuit_temperature);
  session.install_hook(38, lean::as_value(&lean::frequencies));
  session.install_hook(70, lean::as_value(&lean::add_dependency));
  session.install_hook(90, lean::as_value(&lean::sweep_dependence));
}

// The medium card is filed through the recording test host; the guides'
// batch then answers to the lean host alone.
class section_road {
 public:
  explicit section_road(std::size_t frequency_count, const medium_values& m = copper_medium)
      : m_media(m_api, m_recorder, "rwg"), m_guides(m_api, m_recorder, "rectangular_waveguide") {
    m_media.install_host_functions();
    void* card = m_media.new_model();
    m_media.set_name(card, "bench_medium");
    m_media.set_real(card, "er", m.er);
    m_media.set_real(card, "ur", m.ur);
    m_media.set_real(card, "tand", m.tand);
    const char* const resistivities[] = {"met1", "met2", "met3"};
    const char* const thicknesses[] = {"t1", "t2", "t3"};
    for (int i = 0; i < 3; ++i) {
      m_media.set_real(card, resistivities[i], m.rho[i] * 1e8);
      m_media.set_real(card, thicknesses[i], m.t[i]);
    }
    m_media.set_real(card, "rgh", m.rgh);
    m_media.commit_model(card);
    m_host.frequencies = sweep(frequency_count);
    m_host.install(m_guides);
    m_guides.add_model("wg");
  }

  // One instance committed: answers whether the host got its element.
  bool commit_section(double length = guide_length) {
    void* m = m_guides.new_instance(0);
    m_guides.set_name(m, "W1");
    m_guides.set_real(m, "a", guide_a);
    m_guides.set_real(m, "b", guide_b);
    m_guides.set_real(m, "p", length);
    m_guides.set_string(m, "substrate", "bench_medium");
    return m_guides.commit_instance(m) != 0xFFFFFFFFu;
  }

  lean_host& host() { return m_host; }
  wavepath_test::host_session& guides() { return m_guides; }

 private:
  wavepath_test::library_api m_api = wavepath_test::library_api::linked();
  wavepath_test::test_host m_recorder;
  lean_host m_host;
  wavepath_test::host_session m_media;
  wavepath_test::host_session m_guides;
};

// The heap two commits take at their peak beyond what was in use before the
// first and beyond the host's copy of "data": per frequency, and what is
// left of it beyond 72 bytes (one double each of the frequency and the
// eight S parts) per frequency. A commit without frequencies first lets go
// of storage the library keeps from earlier commits, so that it counts.
struct commit_heap {
  double per_frequency;
  double beyond_data;
};

commit_heap peak_heap(section_road& road, std::size_t frequency_count) {
  std::vector<double> frequencies;
  frequencies.swap(road.host().frequencies);
  road.commit_section();
  frequencies.swap(road.host().frequencies);
  std::vector<double>().swap(road.host().data);
  const std::size_t before = heap_in_use.load();
  heap_peak.store(before);
  road.commit_section();
  road.commit_section();
  const std::size_t peak = heap_peak.load();
  const double host_copy = double(road.host().data.capacity() * sizeof(double));
  const double beyond = double(peak) - double(before) - host_copy;
  return {beyond / double(std::max<std::size_t>(frequency_count, 1)),
          beyond - 72.0 * double(frequency_count)};
}

// The largest difference between the host's "data" and the kernel's values,
// relative to 1 or to the value where it is larger; infinite when they
// cannot be compared.
double kernel_difference(const std::vector<double>& data, const std::vector<double>& kernel_out) {
  if (data.size() != kernel_out.size() + 1) return HUGE_VAL;
  double largest = 0.0;
  for (std::size_t i = 0; i < kernel_out.size(); ++i) {
    const double want = kernel_out[i];
    const double difference = std::abs(data[i + 1] - want) / std::max(1.0, std::abs(want));
    if (!(difference <= largest)) largest = std::isnan(difference) ? HUGE_VAL : difference;
  }
  return largest;
}

benchmark::Counter per_frequency(double frequencies) {
  return benchmark::Counter(frequencies, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// One rectangular_waveguide instance committed through the hook pointers:
// the medium look-up, the S-parameters over every frequency, and the
// generated s_element handed to the lean host.
void SectionCommit(benchmark::State& state) {
  const std::size_t count = static_cast<std::size_t>(state.range(0));
  section_road road(count);
  const commit_heap heap = peak_heap(road, count);
  for (auto _ : state) benchmark::DoNotOptimize(road.commit_section());
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.counters["per_frequency"] = per_frequency(double(state.iterations()) * double(count));
  state.counters["peak_bytes_per_frequency"] = heap.per_frequency;
  state.counters["peak_bytes_beyond_data"] = heap.beyond_data;
}
BENCHMARK(SectionCommit)->Arg(1)->Arg(101)->Arg(10001)->Arg(100001)->Arg(1000001);

// The kernel alone over the same frequencies.
void Te10Kernel(benchmark::State& state) {
  const std::size_t count = static_cast<std::size_t>(state.range(0));
  const std::vector<double> f = sweep(count);
  std::vector<double> out(9 * count);
  const te10_kernel kernel(copper_medium);
  for (auto _ : state) {
    kernel.run(f.data(), count, out.data());
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.counters["per_frequency"] = per_frequency(double(state.iterations()) * double(count));
}
BENCHMARK(Te10Kernel)->Arg(101)->Arg(10001);

// The commit and the kernel taken in turns, so that both see the same load
// of the machine; the ratio is the commit's cost in kernels. For each
// medium (0 lossless, 1 copper, 2 three layers) and number of frequencies.
void SectionCommitToKernel(benchmark::State& state) {
  const medium_values& medium = media_of_the_benchmarks[state.range(0)];
  const std::size_t count = static_cast<std::size_t>(state.range(1));
  section_road road(count, medium);
  const std::vector<double>& f = road.host().frequencies;
  std::vector<double> out(9 * count);
  const te10_kernel kernel(medium);
  const commit_heap heap = peak_heap(road, count);
  if (!road.commit_section()) {
    state.SkipWithError("the section commit failed");
    return;
  }
  kernel.run(f.data(), count, out.data());
  const double difference = kernel_difference(road.host().data, out);
  if (!(difference <= 1e-6)) {
    state.SkipWithError("the kernel and the library's data differ by more than 1e-6");
    return;
  }
  double commit_seconds = 0.0;
  double kernel_seconds = 0.0;
  for (auto _ : state) {
    const clock_type::time_point t0 = clock_type::now();
    benchmark::DoNotOptimize(road.commit_section());
    const clock_type::time_point t1 = clock_type::now();
    kernel.run(f.data(), count, out.data());
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
    const clock_type::time_point t2 = clock_type::now();
    commit_seconds += std::chrono::duration<double>(t1 - t0).count();
    kernel_seconds += std::chrono::duration<double>(t2 - t1).count();
  }
  const double points = double(state.iterations()) * double(count);
  state.SetLabel(medium.name);
  state.counters["commit_ns_per_frequency"] = 1e9 * commit_seconds / points;
  state.counters["kernel_ns_per_frequency"] = 1e9 * kernel_seconds / points;
  state.counters["ratio"] = commit_seconds / kernel_seconds;
  state.counters["kernel_difference"] = difference;
  state.counters["peak_bytes_per_frequency"] = heap.per_frequency;
}
BENCHMARK(SectionCommitToKernel)
    ->ArgsProduct({{0, 1, 2}, {101, 10001, 100001, 1000001}})
    ->ArgNames({"medium", "frequencies"});

// The element alone, prepared on the medium and computed over every
// frequency into the serialised S-parameters: in one pass, as the commit
// does, and through stored points converted and serialised afterwards.
void ElementPerFrequency(benchmark::State& state) {
  const std::size_t count = static_cast<std::size_t>(state.range(0));
  const bool stored_points = state.range(1) != 0;
  const medium_values& m = copper_medium;
  RWGSubstrate medium({m.ur, m.er, m.tand}, {m.rho[0], m.t[0], m.rho[1], m.t[1], m.rho[2], m.t[2],
                                             m.rgh, 0, 0, 0});
  const std::vector<double> frequencies = sweep(count);
  for (auto _ : state) {
    vesko::rect_waveguide element({guide_a, guide_b, guide_length}, &medium, 2, 0);
    element.prepare();
    std::vector<double> data;
    if (stored_points) {
      for (double f : frequencies) element.add_frequency(f);
      element.convert_y_to_s(50.0);
      element.serialize_results_real_at_dc(data);
    } else {
      element.serialize_scattering(frequencies.data(), count, 50.0, true, data);
    }
    benchmark::DoNotOptimize(data.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.counters["per_frequency"] = per_frequency(double(state.iterations()) * double(count));
}
BENCHMARK(ElementPerFrequency)
    ->ArgsProduct({{1, 101, 10001}, {0, 1}})
    ->ArgNames({"frequencies", "stored_points"});

// N instances committed into one batch without analysis frequencies, then
// consolidated: all with one record (one run), or each with its own length
// (N runs, so the run map grows).
void InstanceCommits(benchmark::State& state) {
  const std::int64_t count = state.range(0);
  const bool distinct = state.range(1) != 0;
  for (auto _ : state) {
    state.PauseTiming();
    {
      section_road road(0);
      state.ResumeTiming();
      for (std::int64_t i = 0; i < count; ++i)
        benchmark::DoNotOptimize(road.commit_section(distinct ? 0.1 + 1e-6 * double(i) : 0.1));
      road.guides().message(1);
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(InstanceCommits)
    ->ArgsProduct({{1000, 10000, 100000}, {0, 1}})
    ->ArgNames({"instances", "distinct"})
    ->Unit(benchmark::kMillisecond);

// N rwg instances (which have no record fields, so one run) committed into
// one batch, then consolidated.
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

// The host asks the flat index of every instance of a batch whose N
// instances each have a run of their own.
void IndexEveryInstance(benchmark::State& state) {
  const std::int64_t count = state.range(0);
  section_road road(0);
  std::vector<std::uint32_t> handles;
  handles.reserve(static_cast<std::size_t>(count));
  for (std::int64_t i = 0; i < count; ++i) {
    void* m = road.guides().new_instance(0);
    road.guides().set_name(m, "W");
    road.guides().set_real(m, "p", 0.1 + 1e-6 * double(i));
    road.guides().set_string(m, "substrate", "bench_medium");
    handles.push_back(road.guides().commit_instance(m));
  }
  road.guides().message(1);
  for (auto _ : state) {
    std::uint64_t sum = 0;
    for (std::uint32_t h : handles) sum += road.guides().instance_index(h);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(IndexEveryInstance)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
