// Drives the library as a hostile host would: every byte of the input picks
// the next call, its arguments and how the host answers. Failed assertions
// are recorded, not fatal; whatever the sanitizers report is a finding.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "Simulator/device_library_common/named_object_registry.h"
#include "host/host_session.h"
#include "host/library_api.h"
#include "host/test_host.h"
#include "support/host_fixture.h"
#include "support/recording_assert.h"

namespace {

using wavepath_test::host_session;
using wavepath_test::test_host;

const char* const model_names[] = {"rectangular_waveguide", "rectangular_waveguide_termination",
                                   "rwg", "RWG", "Rectangular_Waveguide", "rwg ", ""};

const char* const parameter_names[] = {
    "A",    "B",    "P",    "SUBSTRATE", "a",  "b",  "p",  "substrate", "TYPE", "ER",
    "UR",   "TAND", "MET1", "MET2",      "MET3", "T1", "T2", "T3",      "RGH",  "er",
    "tand", "met1", "X_",   "X_VALUE_",  "",   "XYZ"};

const char* const medium_names[] = {"SUB1", "X1.SUB1", "WR90", "", "X1.X2.WR90", "sub1"};

// A session and what the host learnt from it.
struct session_state {
  std::unique_ptr<host_session> session;
  std::vector<std::uint32_t> model_ids;
  std::vector<std::uint32_t> handles;
  void* modifier = nullptr;  // the last modifier the batch answered, null after a refusal
};

class driver {
 public:
  driver(const std::uint8_t* data, std::size_t size) : m_in(data, size) {}

  void run() {
    for (int step = 0; step < 256 && m_in.remaining_bytes() > 0; ++step) one_call();
    m_sessions.clear();  // the host destroys every batch it made
    if (std::getenv("WAVEPATH_FUZZ_TRACE")) {
      for (const auto& call : m_host.calls) {
        std::fprintf(stderr, "%s", call.function.c_str());
        for (const auto& arg : call.args) std::fprintf(stderr, " [%s]", arg.c_str());
        std::fprintf(stderr, "\n");
      }
    }
  }

 private:
  std::string text() {
    switch (m_in.ConsumeIntegralInRange<int>(0, 3)) {
      case 0: return m_in.PickValueInArray(parameter_names);
      case 1: return m_in.PickValueInArray(medium_names);
      case 2: return std::string(m_in.ConsumeIntegralInRange<std::size_t>(0, 600), 'W');
      default: return m_in.ConsumeRandomLengthString(64);
    }
  }

  double value() {
    switch (m_in.ConsumeIntegralInRange<int>(0, 11)) {
      case 0: return std::numeric_limits<double>::quiet_NaN();
      case 1: return std::numeric_limits<double>::infinity();
      case 2: return -std::numeric_limits<double>::infinity();
      case 3: return std::numeric_limits<double>::max();
      case 4: return -std::numeric_limits<double>::max();
      case 5: return std::numeric_limits<double>::denorm_min();
      case 6: return 0.0;
      case 7: return -1.0;
      case 8: return 0.02286;
      case 9: return 0.01016;
      case 10: return 2.2;
      default: return m_in.ConsumeFloatingPoint<double>();
    }
  }

  std::uint32_t index(const std::vector<std::uint32_t>& known) {
    if (!known.empty() && m_in.ConsumeBool())
      return known[m_in.ConsumeIntegralInRange<std::size_t>(0, known.size() - 1)];
    switch (m_in.ConsumeIntegralInRange<int>(0, 2)) {
      case 0: return m_in.ConsumeIntegralInRange<std::uint32_t>(0, 8);
      case 1: return 0xFFFFFFFFu;
      default: return m_in.ConsumeIntegral<std::uint32_t>();
    }
  }

  session_state* pick() {
    if (m_sessions.empty()) return nullptr;
    return &m_sessions[m_in.ConsumeIntegralInRange<std::size_t>(0, m_sessions.size() - 1)];
  }

  void open_batch() {
    if (m_sessions.size() >= 6) return;
    session_state state;
    const std::string name = m_in.ConsumeBool() ? std::string(m_in.PickValueInArray(model_names))
                                                : m_in.ConsumeRandomLengthString(40);
    state.session.reset(new host_session(m_api, m_host, name.c_str()));
    if (!state.session->batch()) return;
    if (m_in.ConsumeIntegralInRange<int>(0, 7) != 0) state.session->install_host_functions();
    m_sessions.push_back(std::move(state));
  }

  void host_answers() {
    switch (m_in.ConsumeIntegralInRange<int>(0, 6)) {
      case 0: {
        m_host.frequencies.clear();
        const std::size_t count = m_in.ConsumeIntegralInRange<std::size_t>(0, 12);
        for (std::size_t i = 0; i < count; ++i)
          m_host.frequencies.push_back(m_in.ConsumeBool() ? 1e9 * (1 + i) : value());
        return;
      }
      case 1: m_host.refuse_models = m_in.ConsumeBool(); return;
      case 2: m_host.refuse_instances = m_in.ConsumeBool(); return;
      case 3: m_host.omit_hook(m_in.ConsumeIntegralInRange<std::uint32_t>(0, 95)); return;
      case 4: m_host.num_threads = value(); return;
      case 5: m_host.filter_passes = m_in.ConsumeBool(); return;
      default: m_host.sweep_dependence = m_in.ConsumeIntegral<std::uint8_t>(); return;
    }
  }

  void one_call() {
    const int call = m_in.ConsumeIntegralInRange<int>(0, 15);
    if (call == 0) return open_batch();
    if (call == 1) return host_answers();
    session_state* state = pick();
    if (!state) return open_batch();
    host_session& s = *state->session;
    switch (call) {
      case 2:
        m_sessions.erase(m_sessions.begin() + (state - m_sessions.data()));
        return;
      case 3:
        if (m_in.ConsumeBool()) {
          s.install_host_functions();
        } else {
          // A hook installed again, with the host's value or as missing.
          const std::uint32_t id = m_in.ConsumeIntegralInRange<std::uint32_t>(0, 95);
          s.install_hook(id, m_in.ConsumeBool() ? m_host.hook_value(id) : nullptr);
        }
        return;
      case 4: state->modifier = s.new_model(); return;
      case 5: state->modifier = s.new_instance(index(state->model_ids)); return;
      case 6: state->modifier = s.modify_model(index(state->model_ids)); return;
      case 7: state->modifier = s.modify_instance(index(state->handles)); return;
      case 8: return set_parameter(*state);
      case 9: return commit(*state);
      case 10: return change_instances(*state);
      case 11: return read_back(*state);
      case 12: {
        const std::int32_t code = m_in.ConsumeIntegralInRange<std::int32_t>(-1, 8);
        double param = value();
        const bool first = m_in.ConsumeBool();
        const bool second = m_in.ConsumeBool();
        s.message(code, first ? &param : nullptr, second ? &param : nullptr);
        return;
      }
      case 13: return describe(*state);
      default: {
        // A medium and a waveguide instance over it: the common road. A
        // refused opening's null is passed on, as a careless host would.
        const std::string name = text();
        s.set_name(state->modifier, name.c_str());
        s.set_string(state->modifier, "substrate", m_in.PickValueInArray(medium_names));
        const double a = value();
        s.set_real(state->modifier, "a", a);
        s.set_real(state->modifier, "b", value());
        return commit(*state);
      }
    }
  }

  void set_parameter(session_state& state) {
    host_session& s = *state.session;
    void* m = state.modifier;
    const std::string name = text();
    switch (m_in.ConsumeIntegralInRange<int>(0, 11)) {
      case 0: s.set_name(m, name.c_str()); return;
      case 1: s.set_integer(m, name.c_str(), m_in.ConsumeIntegral<std::int32_t>()); return;
      case 2: s.set_string(m, name.c_str(), text().c_str()); return;
      case 3: s.set_inherited_type(m, name.c_str(), text().c_str()); return;
      case 4: s.set_boolean(m, name.c_str(), m_in.ConsumeBool()); return;
      case 5: {
        const double real = value();
        s.set_real_vector_element(m, name.c_str(), real, index({}));
        return;
      }
      case 6: {
        const std::string element = text();
        s.set_string_vector_element(m, name.c_str(), element.c_str(), index({}));
        return;
      }
      case 7: s.resize_vector(m, name.c_str(), index({})); return;
      case 8: s.set_port_count(m, index({})); return;
      case 9: s.has_parameter(m, name.c_str()); return;
      default: s.set_real(m, name.c_str(), value()); return;
    }
  }

  void commit(session_state& state) {
    host_session& s = *state.session;
    if (s.is_instance(state.modifier)) {
      const std::uint32_t handle = s.commit_instance(state.modifier);
      if (handle != 0xFFFFFFFFu) state.handles.push_back(handle);
    } else {
      const std::int32_t id = s.commit_model(state.modifier);
      if (id >= 0) state.model_ids.push_back(static_cast<std::uint32_t>(id));
    }
    s.status(state.modifier);
    s.is_modify(state.modifier);
    s.modifier_query_6(state.modifier);
  }

  void change_instances(session_state& state) {
    host_session& s = *state.session;
    const std::uint32_t handle = index(state.handles);
    switch (m_in.ConsumeIntegralInRange<int>(0, 8)) {
      case 0: s.isolate(handle); return;
      case 1: s.remove_instance(handle); return;
      case 2: s.remove_model(index(state.model_ids)); return;
      case 3: s.mark_device(handle); return;
      case 4: s.unmark_device(handle); return;
      case 5: s.clear_marked_devices(); return;
      case 6: s.instance_index(handle); return;
      case 7: {
        const std::uint32_t other = index(state.handles);
        s.instance_less(handle, other);
        return;
      }
      default: s.print_parameters(handle); return;
    }
  }

  void read_back(session_state& state) {
    host_session& s = *state.session;
    void* reader = m_in.ConsumeBool() ? s.model_parameter_reader(index(state.model_ids))
                                      : s.instance_parameter_reader(index(state.handles));
    const std::string name = text();
    double real = 0;
    const char* chars = nullptr;
    switch (m_in.ConsumeIntegralInRange<int>(0, 2)) {
      case 0: s.get_real(reader, name.c_str(), &real); return;
      case 1:
        if (s.get_string(reader, name.c_str(), &chars) && chars) m_sink += std::string(chars).size();
        return;
      default: s.get_vector_element(reader, name.c_str(), &real, index({})); return;
    }
  }

  void describe(session_state& state) {
    host_session& s = *state.session;
    switch (m_in.ConsumeIntegralInRange<int>(0, 4)) {
      case 0: {
        void* topology = s.get_topology(index({}));
        if (topology) query_topology(s, topology);
        return;
      }
      case 1: s.total_instance_count(); return;
      case 2: {
        const std::uint32_t proposed = index({});
        s.choose_evaluation(proposed, index({}));
        return;
      }
      case 3: s.evaluation_tag(index({})); return;
      default: m_sink += std::string(s.model_name()).size(); return;
    }
  }

  // One topology operation through its kind-1 pointer, with a host index
  // where it takes one; a stamp it answers is queried in turn.
  void query_topology(host_session& s, void* topology) {
    const std::int32_t id = m_in.ConsumeIntegralInRange<std::int32_t>(0, 34);
    void* f = s.hook(1, id);
    switch (id) {
      case 0:
        m_sink += reinterpret_cast<std::uint32_t (*)(void*, std::uint32_t)>(f)(topology, index({}));
        return;
      case 13:
      case 15:
      case 16: {
        const char* name =
            reinterpret_cast<const char* (*)(void*, std::uint32_t)>(f)(topology, index({}));
        if (name) m_sink += std::string(name).size();
        return;
      }
      case 19: {
        void* stamp = reinterpret_cast<void* (*)(void*, std::uint32_t)>(f)(topology, index({}));
        if (stamp) query_stamp(s, stamp);
        return;
      }
      case 3:
      case 6:
      case 7: m_sink += reinterpret_cast<std::uint32_t (*)(void*)>(f)(topology); return;
      case 17:
      case 24:
      case 25:
      case 27:
      case 31:
      case 33:
      case 34:
        m_sink += static_cast<std::size_t>(reinterpret_cast<std::int32_t (*)(void*)>(f)(topology));
        return;
      default:
        m_sink += static_cast<std::size_t>(reinterpret_cast<std::intptr_t (*)(void*)>(f)(topology));
        return;
    }
  }

  // The counts, and every identifier between each range's two ends.
  void query_stamp(host_session& s, void* stamp) {
    for (std::int32_t id = 0; id < 4; ++id)
      m_sink += reinterpret_cast<std::uint32_t (*)(void*)>(s.hook(0, id))(stamp);
    using range_end = const std::uint32_t* (*)(void*);
    for (std::int32_t id = 4; id < 12; id += 2) {
      const std::uint32_t* begin = reinterpret_cast<range_end>(s.hook(0, id))(stamp);
      const std::uint32_t* end = reinterpret_cast<range_end>(s.hook(0, id + 1))(stamp);
      for (const std::uint32_t* p = begin; p && p != end; ++p) m_sink += *p;
    }
  }

  FuzzedDataProvider m_in;
  wavepath_test::library_api m_api = wavepath_test::library_api::linked();
  test_host m_host;
  std::vector<session_state> m_sessions;
  std::size_t m_sink = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static wavepath_test::recording_assertions assertions;
  assertions.clear();
  // Each input starts from a library without media and without a host.
  wavepath_test::reset_error_manager_proxy();
  vesko::named_object_registry().clear();
  driver(data, size).run();
  wavepath_test::reset_error_manager_proxy();
  return 0;
}
