#ifndef TESTS_HOST_TEST_HOST_H
#define TESTS_HOST_TEST_HOST_H

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace wavepath_test {

// One call the library made into the host, its arguments written as text
// (handles by the name of what they stand for) at the moment of the call.
struct host_call {
  std::string function;
  std::vector<std::string> args;
  bool operator==(const host_call& other) const {
    return function == other.function && args == other.args;
  }
};

struct posted_message {
  std::uint32_t group;
  std::int32_t severity;
  std::string text;
  std::string key;
  const char* key_pointer;
};

// An object the library made in the host: a model or an instance.
struct host_object {
  std::string kind;  // "model" or "instance"
  std::string name;
  std::string type;  // model type, or the instance's model name
  std::string parent;
  std::map<std::string, double> reals;
  std::map<std::string, std::string> texts;
  std::map<std::string, std::vector<double>> vectors;
  std::vector<std::string> nodes;
  std::vector<std::uint32_t> parent_nodes;
  int commits = 0;
};

// Stands in for the simulator: answers what the library asks through the
// function table it installs by hook id, and records every call in order.
// One host is active at a time; the installed functions reach it.
class test_host {
 public:
  test_host();
  ~test_host();
  test_host(const test_host&) = delete;
  test_host& operator=(const test_host&) = delete;

  static test_host* active();

  // The value this host installs under a hook id (null for ids it leaves
  // out), and every id it installs.
  void* hook_value(std::uint32_t id) const;
  std::vector<std::uint32_t> hook_ids() const;
  // Leaves a hook id out of the table, as a host without that function.
  void omit_hook(std::uint32_t id) { m_omitted.insert(id); }
  void install(const std::function<void*(std::uint32_t, void*)>& install_hook) const;

  // Handles the host hands out as loader and parents.
  void* loader() const { return m_handles[0]; }
  void* default_parent() const { return m_handles[1]; }
  void* current_parent() const { return m_handles[2]; }
  std::string handle_name(const void* handle) const;

  // Answers the host gives.
  std::map<std::string, std::uint32_t> group_ids;  // by "parent/name"; new ones numbered from 100
  bool filter_passes = true;
  std::int32_t filter_level = 3;
  std::optional<double> num_threads;  // left untouched when empty
  std::vector<double> frequencies;
  bool refuse_models = false;     // add_model answers null
  bool refuse_instances = false;  // add_instance answers null
  std::uint8_t sweep_dependence = 0;
  double circuit_temperature = 300.15;
  std::map<std::uint32_t, std::string> group_names;
  void* loader_state[2] = {nullptr, nullptr};

  // What the library asked.
  std::vector<host_call> calls;
  std::vector<posted_message> messages;
  std::vector<host_call> calls_to(const std::string& function) const;
  std::vector<std::string> message_texts() const;
  void clear_records();

  const host_object* find_object(const std::string& kind, const std::string& name) const;
  std::deque<host_object>& objects() { return m_objects; }

  // Held by every record path, so that library calls from several threads
  // do not race on the host's own records.
  std::unique_lock<std::recursive_mutex> guard() const {
    return std::unique_lock<std::recursive_mutex>(m_mutex);
  }

  // Entry points for the installed functions.
  void record(const std::string& function, std::vector<std::string> args);
  std::uint32_t enumerate_group(const char* name, std::uint32_t parent);
  const char* register_string(const char* text);
  void* make_object(const std::string& kind, const char* name, const char* type, void* parent);
  host_object* object_of(void* handle);

 private:
  std::set<std::uint32_t> m_omitted;
  std::deque<host_object> m_objects;
  std::deque<std::string> m_registered_strings;
  std::uint32_t m_next_group = 100;
  void* m_handles[3];
  char m_handle_storage[3] = {};
  test_host* m_previous;
  mutable std::recursive_mutex m_mutex;
};

std::string format_real(double value);

}  // namespace wavepath_test

#endif
