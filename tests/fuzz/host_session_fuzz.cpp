// Drives the library as a host would: the first byte of the input chooses
// between a host that breaks the contract and one that keeps it, and every
// later byte picks the next call, its arguments and how the host answers.
//
// A contract-breaking host (first byte even) calls anything with anything:
// failed assertions are recorded, not fatal, and only what the sanitizers
// report is a finding.
//
// A contract-keeping host (first byte odd) keeps every precondition the
// library states as an assertion: it installs its whole function table
// before it uses a batch, names only models and instances the batch gave it,
// modifies only instances it isolated after a consolidation, removes a model
// only once and only after removing its instances, sends only known
// messages with their arguments, reads right after aiming a reader and asks
// the topologies only within their counts. Its values stay hostile (NaN,
// infinities, huge and negative numbers, long and odd names, empty and huge
// frequency lists, refused host objects): the library must answer them with
// its refusals, so there any failed assertion is a finding, and so is a
// commit that answered failure but left the host an element of its own (a
// generated model whose instance the host refused is the host's doing), or
// that answered success for an instance whose model was removed since it
// was opened.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Simulator/device_library_common/named_object_registry.h"
#include "host/host_session.h"
#include "host/library_api.h"
#include "host/test_host.h"
#include "support/host_fixture.h"
#include "support/recording_assert.h"
#include "hostile_values.h"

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

// With WAVEPATH_FUZZ_TRACE set, every host call the library made.
void print_trace(const test_host& host) {
  if (!std::getenv("WAVEPATH_FUZZ_TRACE")) return;
  for (const auto& call : host.calls) {
    std::fprintf(stderr, "%s", call.function.c_str());
    for (const auto& arg : call.args) std::fprintf(stderr, " [%s]", arg.c_str());
    std::fprintf(stderr, "\n");
  }
}

// The counts, and every identifier between each range's two ends, of a
// stamp the topology answered.
std::size_t query_stamp(host_session& s, void* stamp) {
  std::size_t sum = 0;
  for (std::int32_t id = 0; id < 4; ++id)
    sum += reinterpret_cast<std::uint32_t (*)(void*)>(s.hook(0, id))(stamp);
  using range_end = const std::uint32_t* (*)(void*);
  for (std::int32_t id = 4; id < 12; id += 2) {
    const std::uint32_t* begin = reinterpret_cast<range_end>(s.hook(0, id))(stamp);
    const std::uint32_t* end = reinterpret_cast<range_end>(s.hook(0, id + 1))(stamp);
    for (const std::uint32_t* p = begin; p && p != end; ++p) sum += *p;
  }
  return sum;
}

// The values both hosts give: names, reals and indices, hostile or not.
class decoder {
 public:
  decoder(const std::uint8_t* data, std::size_t size) : m_in(data, size) {}

 protected:
  std::string text() {
    switch (m_in.ConsumeIntegralInRange<int>(0, 3)) {
      case 0: return m_in.PickValueInArray(parameter_names);
      case 1: return m_in.PickValueInArray(medium_names);
      case 2: return std::string(m_in.ConsumeIntegralInRange<std::size_t>(0, 600), 'W');
      default: return m_in.ConsumeRandomLengthString(64);
    }
  }

  double value() {
    const int choice = m_in.ConsumeIntegralInRange<int>(0, 11);
    if (choice < special_value_count) return special_value(choice);
    switch (choice) {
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

  // The host's analysis frequencies: none, a few, or a great many, each
  // perhaps hostile.
  void frequencies(test_host& host) {
    host.frequencies.clear();
    const std::size_t count = m_in.ConsumeIntegralInRange<std::size_t>(0, 12);
    if (m_in.ConsumeIntegralInRange<int>(0, 15) == 0) {
      // A sweep of many points, one of them perhaps hostile.
      const std::size_t points = m_in.ConsumeBool() ? 1000 : 20000;
      for (std::size_t i = 0; i < points; ++i) host.frequencies.push_back(6e9 + 7e9 * i / points);
      if (m_in.ConsumeBool())
        host.frequencies[m_in.ConsumeIntegralInRange<std::size_t>(0, points - 1)] = value();
      return;
    }
    for (std::size_t i = 0; i < count; ++i)
      host.frequencies.push_back(m_in.ConsumeBool() ? 6e9 + 1e9 * (i % 8) : value());
  }

  // One modifier call by name: a setter, or (from 12 on) a query.
  void set_one(host_session& s, void* m, int last_choice) {
    const std::string name = text();
    switch (m_in.ConsumeIntegralInRange<int>(0, last_choice)) {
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
      case 12: s.is_instance(m); return;
      case 13: s.status(m); return;
      default: s.set_real(m, name.c_str(), value()); return;
    }
  }

  // One reader call by name, right after the batch aimed the reader.
  void read(host_session& s, void* reader) {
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

  // One topology operation through its kind-1 pointer, with a host index
  // where it takes one; a stamp it answers is queried in turn. A host that
  // keeps the contract asks none of the operations that only assert, and
  // gives indices below the counts the topology answers.
  void query_topology(host_session& s, void* topology, bool keep_contract) {
    using count_of = std::uint32_t (*)(void*);
    std::int32_t id = m_in.ConsumeIntegralInRange<std::int32_t>(0, 34);
    const std::int32_t asserting[] = {9, 14, 18, 21, 23, 26, 30, 32};
    if (keep_contract)
      for (std::int32_t a : asserting)
        if (id == a) id = 3;
    // An index below count, or any index when the contract is not kept.
    auto argument = [&](std::uint32_t count) {
      return keep_contract ? m_in.ConsumeIntegralInRange<std::uint32_t>(0, count - 1) : index({});
    };
    void* f = s.hook(1, id);
    switch (id) {
      case 0:
        m_sink += reinterpret_cast<std::uint32_t (*)(void*, std::uint32_t)>(f)(topology, argument(8));
        return;
      case 13:
      case 15:
      case 16: {
        const std::int32_t count_id = id == 13 ? 3 : id == 15 ? 6 : 7;
        const std::uint32_t count =
            keep_contract ? reinterpret_cast<count_of>(s.hook(1, count_id))(topology) : 1;
        if (count == 0) return;
        const char* name =
            reinterpret_cast<const char* (*)(void*, std::uint32_t)>(f)(topology, argument(count));
        if (name) m_sink += std::string(name).size();
        return;
      }
      case 19: {
        void* stamp = reinterpret_cast<void* (*)(void*, std::uint32_t)>(f)(topology, argument(8));
        if (stamp) m_sink += query_stamp(s, stamp);
        return;
      }
      case 3:
      case 6:
      case 7: m_sink += reinterpret_cast<count_of>(f)(topology); return;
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

  FuzzedDataProvider m_in;
  std::size_t m_sink = 0;  // keeps the answers read
};

// A session and what the host learnt from it.
struct session_state {
  std::unique_ptr<host_session> session;
  std::vector<std::uint32_t> model_ids;
  std::vector<std::uint32_t> handles;
  void* modifier = nullptr;  // the last modifier the batch answered, null after a refusal
};

class contract_breaking_driver : public decoder {
 public:
  using decoder::decoder;

  void run() {
    for (int step = 0; step < 256 && m_in.remaining_bytes() > 0; ++step) one_call();
    m_sessions.clear();  // the host destroys every batch it made
    print_trace(m_host);
  }

 private:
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
    // A refused opening's null is passed on: the forwarders refuse it.
    set_one(*state.session, state.modifier, 11);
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
    read(s, reader);  // a null reader too: the forwarders refuse it
  }

  void describe(session_state& state) {
    host_session& s = *state.session;
    switch (m_in.ConsumeIntegralInRange<int>(0, 4)) {
      case 0: {
        void* topology = s.get_topology(index({}));
        if (topology) query_topology(s, topology, false);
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

  wavepath_test::library_api m_api = wavepath_test::library_api::linked();
  test_host m_host;
  std::vector<session_state> m_sessions;
};

// What a contract-keeping host knows of one of its instances.
struct kept_handle {
  std::uint32_t model;
  bool consolidated = false;  // committed before the last message code 1
};

// A batch and what the host learnt from it, kept so that every call it makes
// meets the library's preconditions.
struct kept_session {
  std::unique_ptr<host_session> session;
  std::set<std::uint32_t> models;                // model ids committed and not removed
  std::map<std::uint32_t, kept_handle> handles;  // instances committed and not removed
  // The model modifier, once new_model or modify_model answered it; a
  // commit leaves it open.
  void* model_modifier = nullptr;
  bool model_modify = false;
  std::uint32_t model_target = 0;
  // The instance modifier, from its opening to its commit.
  void* instance_modifier = nullptr;
  bool instance_modify = false;
  std::uint32_t instance_model = 0;
  std::uint32_t instance_handle = 0;
  bool instance_model_removed = false;  // since the opening: its commit must fail
};

class contract_keeping_driver : public decoder {
 public:
  using decoder::decoder;

  void run() {
    for (int step = 0; step < 256 && m_in.remaining_bytes() > 0; ++step) one_call();
    m_sessions.clear();
    print_trace(m_host);
  }

 private:
  template <class T>
  static bool pick_from(FuzzedDataProvider& in, const std::vector<T>& from, T& out) {
    if (from.empty()) return false;
    out = from[in.ConsumeIntegralInRange<std::size_t>(0, from.size() - 1)];
    return true;
  }

  kept_session* pick() {
    if (m_sessions.empty()) return nullptr;
    return &m_sessions[m_in.ConsumeIntegralInRange<std::size_t>(0, m_sessions.size() - 1)];
  }

  // Handles of the session that pass a test.
  template <class P>
  bool pick_handle(const kept_session& k, P&& test, std::uint32_t& handle) {
    std::vector<std::uint32_t> fitting;
    for (const auto& entry : k.handles)
      if (test(entry.first, entry.second)) fitting.push_back(entry.first);
    return pick_from(m_in, fitting, handle);
  }

  bool pick_model(const kept_session& k, std::uint32_t& id) {
    return pick_from(m_in, std::vector<std::uint32_t>(k.models.begin(), k.models.end()), id);
  }

  void open_batch() {
    if (m_sessions.size() >= 6) return;
    const char* const names[] = {"rectangular_waveguide", "rectangular_waveguide_termination",
                                 "rwg", "RWG", "Rectangular_Waveguide"};
    const std::string name =
        m_in.ConsumeIntegralInRange<int>(0, 7) != 0 ? std::string(m_in.PickValueInArray(names))
                                                    : m_in.ConsumeRandomLengthString(40);
    kept_session k;
    k.session.reset(new host_session(m_api, m_host, name.c_str()));
    if (!k.session->batch()) return;  // no such model: no batch, nothing posted
    k.session->install_host_functions();
    m_sessions.push_back(std::move(k));
  }

  void host_answers() {
    switch (m_in.ConsumeIntegralInRange<int>(0, 6)) {
      case 0: return frequencies(m_host);
      case 1: m_host.refuse_models = m_in.ConsumeBool(); return;
      case 2: m_host.refuse_instances = m_in.ConsumeBool(); return;
      case 3: m_host.num_threads = value(); return;
      case 4: m_host.filter_passes = m_in.ConsumeBool(); return;
      case 5: m_host.sweep_dependence = m_in.ConsumeIntegral<std::uint8_t>(); return;
      default: {
        // One of the host's own functions installed again.
        kept_session* k = pick();
        if (!k) return;
        const std::vector<std::uint32_t> ids = m_host.hook_ids();
        std::uint32_t id = 0;
        if (pick_from(m_in, ids, id)) k->session->install_hook(id, m_host.hook_value(id));
        return;
      }
    }
  }

  void one_call() {
    const int call = m_in.ConsumeIntegralInRange<int>(0, 16);
    if (call == 0) return open_batch();
    if (call == 1) return host_answers();
    kept_session* k = pick();
    if (!k) return open_batch();
    host_session& s = *k->session;
    switch (call) {
      case 2:
        m_sessions.erase(m_sessions.begin() + (k - m_sessions.data()));
        return;
      case 3: return open_model(*k, false);
      case 4: return open_instance(*k);
      case 5: return open_model(*k, true);
      case 6: return open_isolated(*k);
      case 7: return set_parameter(*k);
      case 8: return commit(*k);
      case 9: return change_instances(*k);
      case 10: return read_back(*k);
      case 11: return message(s);
      case 12: return describe(s);
      case 13: return medium_road(*k);
      case 14: return device_road(*k);
      default: s.message(1, nullptr, nullptr); return consolidated(*k);
    }
  }

  // Message code 1 consolidates every run of the batch.
  static void consolidated(kept_session& k) {
    for (auto& entry : k.handles) entry.second.consolidated = true;
  }

  // The host opens no model while an instance is open: a model parameter
  // set on the instance may have bound the model modifier to a derived copy.
  void open_model(kept_session& k, bool modify) {
    if (k.instance_modifier) return;
    std::uint32_t id = 0;
    if (modify && !pick_model(k, id)) return;
    void* m = modify ? k.session->modify_model(id) : k.session->new_model();
    if (!m) return;
    k.model_modifier = m;
    k.model_modify = modify;
    k.model_target = id;
  }

  void open_instance(kept_session& k) {
    std::uint32_t id = 0;
    if (!pick_model(k, id)) return;
    void* m = k.session->new_instance(id);
    if (!m) return;
    k.instance_modifier = m;
    k.instance_modify = false;
    k.instance_model = id;
    k.instance_model_removed = false;
  }

  // An instance of a consolidated run, isolated first, then opened.
  void open_isolated(kept_session& k) {
    std::uint32_t handle = 0;
    if (!pick_handle(k, [](std::uint32_t, const kept_handle& h) { return h.consolidated; },
                     handle))
      return;
    k.session->isolate(handle);
    void* m = k.session->modify_instance(handle);
    if (!m) return;
    k.instance_modifier = m;
    k.instance_modify = true;
    k.instance_model = k.handles[handle].model;
    k.instance_handle = handle;
    k.instance_model_removed = false;
  }

  void* open_modifier(kept_session& k) {
    if (k.instance_modifier && (!k.model_modifier || m_in.ConsumeBool())) return k.instance_modifier;
    return k.model_modifier;
  }

  void set_parameter(kept_session& k) {
    void* m = open_modifier(k);
    if (m) set_one(*k.session, m, 13);
  }

  // An instance commit computes the device at every frequency of the host's
  // list, some 7 microseconds a point in this instrumented build; an input
  // commits no more once it has computed this many points, so that the
  // timeout stays a test for hangs.
  static constexpr std::size_t point_budget = 200000;

  bool affordable_commit() {
    const std::size_t points = std::max<std::size_t>(m_host.frequencies.size(), 1);
    if (m_points + points > point_budget) return false;
    m_points += points;
    return true;
  }

  void commit(kept_session& k) {
    host_session& s = *k.session;
    const bool instance = k.instance_modifier && (!k.model_modifier || m_in.ConsumeBool());
    void* m = instance ? k.instance_modifier : k.model_modifier;
    if (!m || (instance && !affordable_commit())) return;
    if (instance) {
      // Closed whatever the answer: the host opens the next instance anew.
      k.instance_modifier = nullptr;
      const std::uint32_t handle = commit_instance(k, m);
      if (handle != 0xFFFFFFFFu && !k.instance_modify) k.handles[handle] = {k.instance_model};
    } else {
      const std::int32_t id = s.commit_model(m);
      if (id >= 0) k.models.insert(static_cast<std::uint32_t>(id));
    }
    s.status(m);
    s.is_modify(m);
    s.modifier_query_6(m);
  }

  void change_instances(kept_session& k) {
    host_session& s = *k.session;
    auto any = [](std::uint32_t, const kept_handle&) { return true; };
    auto consolidated = [](std::uint32_t, const kept_handle& h) { return h.consolidated; };
    std::uint32_t handle = 0, other = 0;
    switch (m_in.ConsumeIntegralInRange<int>(0, 9)) {
      case 0:
        if (pick_handle(k, consolidated, handle)) s.isolate(handle);
        return;
      case 1: {
        // Not the instance the open modifier changes.
        auto removable = [&k](std::uint32_t h, const kept_handle&) {
          return !(k.instance_modifier && k.instance_modify && k.instance_handle == h);
        };
        if (pick_handle(k, removable, handle) && s.remove_instance(handle)) k.handles.erase(handle);
        return;
      }
      case 2: return remove_model(k);
      case 3:
        if (pick_handle(k, consolidated, handle)) s.mark_device(handle);
        return;
      case 4:
        if (pick_handle(k, consolidated, handle)) s.unmark_device(handle);
        return;
      case 5: s.clear_marked_devices(); return;
      case 6:
        if (pick_handle(k, consolidated, handle)) s.instance_index(handle);
        return;
      case 7:
        if (pick_handle(k, any, handle) && pick_handle(k, any, other))
          s.instance_less(handle, other);
        return;
      case 8: s.total_instance_count(); return;
      default:
        if (pick_handle(k, any, handle)) s.print_parameters(handle);
        return;
    }
  }

  // Once, and only for a model without instances that the open model
  // modifier does not change. The instance modifier may be open on it; its
  // commit then places nothing.
  void remove_model(kept_session& k) {
    std::vector<std::uint32_t> removable;
    for (std::uint32_t id : k.models) {
      bool used = k.model_modifier && k.model_modify && k.model_target == id;
      for (const auto& entry : k.handles) used = used || entry.second.model == id;
      if (!used) removable.push_back(id);
    }
    std::uint32_t id = 0;
    if (!pick_from(m_in, removable, id)) return;
    if (!k.session->remove_model(id)) finding("remove_model refused a model without instances");
    k.models.erase(id);
    if (k.instance_modifier && k.instance_model == id) k.instance_model_removed = true;
  }

  void read_back(kept_session& k) {
    host_session& s = *k.session;
    void* reader = nullptr;
    std::uint32_t id = 0;
    if (m_in.ConsumeBool()) {
      if (pick_model(k, id)) reader = s.model_parameter_reader(id);
    } else if (pick_handle(k, [](std::uint32_t, const kept_handle&) { return true; }, id)) {
      reader = s.instance_parameter_reader(id);
    }
    if (reader) read(s, reader);
  }

  // A known code with the arguments it takes.
  void message(host_session& s) {
    static const char note[] = "host note";
    static const double figure = 1.0;
    const std::int32_t code = m_in.ConsumeIntegralInRange<std::int32_t>(1, 7);
    const bool text_first = code == 2 || code == 3 || code == 7;
    const bool two = code == 4 || code == 5;
    s.message(code, text_first || two ? static_cast<const void*>(note) : nullptr,
              two ? static_cast<const void*>(&figure) : nullptr);
  }

  void describe(host_session& s) {
    switch (m_in.ConsumeIntegralInRange<int>(0, 4)) {
      case 0: {
        void* topology = s.get_topology(m_in.ConsumeIntegralInRange<std::uint32_t>(0, 1));
        if (topology) query_topology(s, topology, true);
        return;
      }
      case 1: s.total_instance_count(); return;
      case 2: {
        const std::uint32_t proposed = m_in.ConsumeIntegralInRange<std::uint32_t>(0, 15);
        s.choose_evaluation(proposed, m_in.ConsumeIntegralInRange<std::uint32_t>(0, 15));
        return;
      }
      case 3: s.evaluation_tag(m_in.ConsumeIntegralInRange<std::uint32_t>(0, 15)); return;
      default: m_sink += std::string(s.model_name()).size(); return;
    }
  }

  // A medium filed by an rwg model card, its values realistic or hostile.
  void medium_road(kept_session& k) {
    if (k.instance_modifier) return;
    host_session& s = *k.session;
    void* m = s.new_model();
    if (!m) return;
    k.model_modifier = m;
    k.model_modify = false;
    s.set_name(m, m_in.ConsumeBool() ? m_in.PickValueInArray(medium_names) : text().c_str());
    const char* const fields[] = {"ER", "UR", "TAND", "MET1", "T1", "MET2", "T2", "RGH"};
    const double realistic[] = {1.0, 1.0, 0.0, 1.72e-8, 5e-6, 2.44e-8, 1e-6, 0.0};
    for (std::size_t i = 0; i < 8; ++i)
      if (m_in.ConsumeBool())
        s.set_real(m, fields[i], m_in.ConsumeBool() ? realistic[i] : value());
    commit_model_modifier(k);
  }

  // A waveguide instance over a medium, its geometry realistic or hostile.
  void device_road(kept_session& k) {
    host_session& s = *k.session;
    open_instance(k);
    void* m = k.instance_modifier;
    if (!m) return;
    const std::string name = m_in.ConsumeBool() ? std::string("W1") : text();
    s.set_name(m, name.c_str());
    s.set_string(m, "substrate", m_in.PickValueInArray(medium_names));
    s.set_real(m, "a", m_in.ConsumeBool() ? 0.02286 : value());
    s.set_real(m, "b", m_in.ConsumeBool() ? 0.01016 : value());
    s.set_real(m, "p", m_in.ConsumeBool() ? 0.1 : value());
    if (m_in.ConsumeBool()) s.set_port_count(m, m_in.ConsumeBool() ? 1 : index({}));
    if (!affordable_commit()) return;
    k.instance_modifier = nullptr;
    const std::uint32_t handle = commit_instance(k, m);
    if (handle != 0xFFFFFFFFu) k.handles[handle] = {k.instance_model};
    s.status(m);
  }

  // The instance commit, and what its answer promises: a failure leaves the
  // host nothing it did not refuse itself.
  std::uint32_t commit_instance(kept_session& k, void* m) {
    const std::size_t before = m_host.objects().size();
    const std::uint32_t handle = k.session->commit_instance(m);
    if (handle != 0xFFFFFFFFu) {
      if (k.instance_model_removed) finding("an instance of a removed model was placed");
      return handle;
    }
    const std::deque<wavepath_test::host_object>& objects = m_host.objects();
    for (std::size_t i = before; i < objects.size(); ++i) {
      const bool refused_instance_of_it =
          m_host.refuse_instances && objects[i].kind == "model" && i + 1 == objects.size();
      if (!refused_instance_of_it)
        finding("a commit answered failure but the host holds its " + objects[i].kind + " " +
                objects[i].name);
    }
    return handle;
  }

  static void finding(const std::string& what) {
    std::fprintf(stderr, "contract-keeping session: %s\n", what.c_str());
    std::fflush(stderr);
    std::abort();
  }

  void commit_model_modifier(kept_session& k) {
    const std::int32_t id = k.session->commit_model(k.model_modifier);
    if (id >= 0) k.models.insert(static_cast<std::uint32_t>(id));
  }

  wavepath_test::library_api m_api = wavepath_test::library_api::linked();
  test_host m_host;
  std::vector<kept_session> m_sessions;
  std::size_t m_points = 0;  // frequency points the input's commits computed
};

// In a contract-keeping session an assertion is a finding.
void abort_on_assertion(const char* expression, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: assertion failed in a contract-keeping session: %s\n", file, line,
               expression);
  std::fflush(stderr);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static wavepath_test::recording_assertions assertions;
  assertions.clear();
  // Each input starts from a library without media and without a host.
  wavepath_test::reset_error_manager_proxy();
  vesko::named_object_registry().clear();
  if (size > 0 && (data[0] & 1) != 0) {
    const vesko::assertion_handler recording = vesko::set_assertion_handler(&abort_on_assertion);
    contract_keeping_driver(data + 1, size - 1).run();
    vesko::set_assertion_handler(recording);
  } else {
    contract_breaking_driver(size > 0 ? data + 1 : data, size > 0 ? size - 1 : 0).run();
  }
  wavepath_test::reset_error_manager_proxy();
  return 0;
}
