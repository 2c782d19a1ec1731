/*
 * Plays the simulator's side of the hook table for the device library. Plain functions carry no
 * object pointer, so the installed ones find their host through the file-wide `active_host`, log
 * their arguments as text and answer from that host's fields or object store. Constructing a host
 * makes it active, `install` hands the table over in a fixed id order, and the library's calls
 * then land in the records that tests read back. Handles given out point into the host itself, so
 * it must outlive their use.
 */
#include "host/test_host.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale>
#include <sstream>
#include <stdexcept>

namespace wavepath_test {

namespace {

test_host* active_host = nullptr;

// Aborting with a message makes a call that comes after the host's destruction easy to recognise,
// where returning a reference through null would be undefined behaviour.
test_host& host() {
  if (!active_host) {
    std::fprintf(stderr, "test host: the library called the host while none is active\n");
    std::abort();
  }
  return *active_host;
}

// Constructing std::string from null is undefined, so null gets a visible marker; in the records
// it reads the same as a real text "<null>".
std::string text_of(const char* text) { return text ? std::string(text) : std::string("<null>"); }

std::uint32_t h_enumerate_group(const char* name, std::uint32_t parent) {
  return host().enumerate_group(name, parent);
}
// Only the record changes: the level applied here does not feed `filter_level`, which stays as the
// test set it.
void h_apply_filter(std::uint32_t group, std::int32_t level) {
  host().record("apply_filter", {std::to_string(group), std::to_string(level)});
}
std::int32_t h_effective_filter_level(std::uint32_t group) {
  host().record("effective_filter_level", {std::to_string(group)});
  return host().filter_level;
}
bool h_check_filter(std::uint32_t group, std::int32_t severity) {
  host().record("check_filter", {std::to_string(group), std::to_string(severity)});
  return host().filter_passes;
}
const char* h_register_string(const char* text) { return host().register_string(text); }
void h_post(std::uint32_t group, std::int32_t severity, const char* message, const char* key) {
  // Held across both appends, so that `calls` and `messages` list posts from several threads in
  // the same order. `record` locks again, which the recursive mutex allows.
  const auto lock = host().guard();
  host().record("post", {std::to_string(group), std::to_string(severity), text_of(message),
                         text_of(key)});
  // The key is kept as text and as the raw pointer, so a test can also check that the library
  // passed the very pointer `register_string` returned.
  host().messages.push_back({group, severity, text_of(message), text_of(key), key});
}
const char* h_group_name(std::uint32_t group) {
  const auto lock = host().guard();
  host().record("group_name", {std::to_string(group)});
  auto found = host().group_names.find(group);
  // The pointer leads into the map's own string. Adding other groups leaves it valid, since
  // std::map does not move its nodes; changing or erasing this entry does not.
  return found == host().group_names.end() ? nullptr : found->second.c_str();
}
bool h_post_progress(double value, bool flag) {
  host().record("post_progress", {format_real(value), flag ? "1" : "0"});
  return true;
}
void h_set_progress_sweep_step_count(std::uint32_t count) {
  host().record("set_progress_sweep_step_count", {std::to_string(count)});
}
void h_set_progress_sweep_step_index(std::uint32_t index) {
  host().record("set_progress_sweep_step_index", {std::to_string(index)});
}

void* h_add_model(void* loader, const char* name, const char* type, void* parent) {
  test_host& h = host();
  h.record("add_model", {h.handle_name(loader), text_of(name), text_of(type), h.handle_name(parent)});
  // The call is recorded before the refusal is decided, so a refused model still shows in `calls`
  // while no object is created.
  return h.refuse_models ? nullptr : h.make_object("model", name, type, parent);
}
void* h_add_instance(void* loader, const char* name, const char* model, void* parent) {
  test_host& h = host();
  h.record("add_instance",
           {h.handle_name(loader), text_of(name), text_of(model), h.handle_name(parent)});
  return h.refuse_instances ? nullptr : h.make_object("instance", name, model, parent);
}
int set_real(const char* function, void* handle, const char* name, double value) {
  test_host& h = host();
  h.record(function, {h.handle_name(handle), text_of(name), format_real(value)});
  // A handle that is not one of this host's objects is still recorded, as "unknown", "null" or a
  // fixed handle's name, but no value is stored and the answer remains 1. Setting a name twice
  // keeps the last value on the object, while `calls` shows both.
  if (host_object* object = h.object_of(handle)) object->reals[text_of(name)] = value;
  return 1;
}
int set_text(const char* function, void* handle, const char* name, const char* value) {
  test_host& h = host();
  h.record(function, {h.handle_name(handle), text_of(name), text_of(value)});
  if (host_object* object = h.object_of(handle)) object->texts[text_of(name)] = text_of(value);
  return 1;
}
int h_set_real_model_parameter(void* model, const char* name, double value) {
  return set_real("set_real_model_parameter", model, name, value);
}
int h_set_real_instance_parameter(void* instance, const char* name, double value) {
  return set_real("set_real_instance_parameter", instance, name, value);
}
int h_set_string_model_parameter(void* model, const char* name, const char* value) {
  return set_text("set_string_model_parameter", model, name, value);
}
int h_set_string_instance_parameter(void* instance, const char* name, const char* value) {
  return set_text("set_string_instance_parameter", instance, name, value);
}
int h_set_vector_model_parameter(void* model, const char* name, const double* values,
                                 std::uint32_t count) {
  test_host& h = host();
  std::vector<double> copy(values, values + count);
  // The record carries only the element count; the values themselves are found on the object,
  // copied so that the library may release its array after the call.
  h.record("set_vector_model_parameter",
           {h.handle_name(model), text_of(name), std::to_string(count)});
  if (host_object* object = h.object_of(model)) object->vectors[text_of(name)] = copy;
  return 1;
}
int commit(const char* function, void* loader, void* handle) {
  test_host& h = host();
  h.record(function, {h.handle_name(loader), h.handle_name(handle)});
  // Counted rather than flagged, so a second commit of the same object shows as 2.
  if (host_object* object = h.object_of(handle)) ++object->commits;
  return 1;
}
int h_commit_model(void* loader, void* model) { return commit("commit_model", loader, model); }
int h_commit_instance(void* loader, void* instance) {
  return commit("commit_instance", loader, instance);
}
int h_add_node(void* handle, const char* name, std::uint32_t flag) {
  test_host& h = host();
  h.record("add_node", {h.handle_name(handle), text_of(name), std::to_string(flag)});
  if (host_object* object = h.object_of(handle)) object->nodes.push_back(text_of(name));
  return 1;
}
int h_add_parent_node(void* instance, std::uint32_t terminal) {
  test_host& h = host();
  h.record("add_parent_node", {h.handle_name(instance), std::to_string(terminal)});
  if (host_object* object = h.object_of(instance)) object->parent_nodes.push_back(terminal);
  return 1;
}
int h_declare_source(void* parent, const char* name, std::uint32_t zero) {
  test_host& h = host();
  h.record("declare_source", {h.handle_name(parent), text_of(name), std::to_string(zero)});
  return 1;
}
int h_get_analysis_frequencies(void* loader, const double** frequencies, std::uint32_t* count) {
  test_host& h = host();
  // The list is lent, not copied: the pointer stays good only while the host lives and
  // `frequencies` is not resized. An empty list gives null with a count of 0 and still answers 1.
  h.record("get_analysis_frequencies", {h.handle_name(loader)});
  *frequencies = h.frequencies.empty() ? nullptr : h.frequencies.data();
  *count = static_cast<std::uint32_t>(h.frequencies.size());
  return 1;
}
int h_get_real_option(const char* name, double* value) {
  test_host& h = host();
  // `*value` is read before it is written, so the caller must pass it initialised; the record thus
  // shows the caller's default. Only "num_threads" can be overwritten, and only when the test set
  // it.
  h.record("get_real_option", {text_of(name), format_real(*value)});
  if (std::string(text_of(name)) == "num_threads" && h.num_threads) *value = *h.num_threads;
  return 1;
}
bool h_get_string_option(const char* name, const char** value) {
  host().record("get_string_option", {text_of(name)});
  *value = nullptr;
  return false;
}
int h_add_dependency(void* parent, const char* name, const char* key) {
  test_host& h = host();
  h.record("add_dependency", {h.handle_name(parent), text_of(name), text_of(key)});
  return 1;
}
void* h_get_loader_state(void* loader) {
  test_host& h = host();
  h.record("get_loader_state", {h.handle_name(loader)});
  return h.loader_state;
}
// The answer is a malloc buffer owned by the caller, to be given back through `h_free_string`,
// whose std::free matches it. File "a.s2p" with base "/tmp" gives "/tmp/a.s2p", whether or not
// such a file exists.
char* h_resolve_file_name(const char* file, const char* base, char** error, std::uint8_t flag) {
  host().record("resolve_file_name", {text_of(file), text_of(base), std::to_string(flag)});
  *error = nullptr;
  const std::string path = std::string(text_of(base)) + "/" + text_of(file);
  char* copy = static_cast<char*>(std::malloc(path.size() + 1));
  std::memcpy(copy, path.c_str(), path.size() + 1);
  return copy;
}
void h_free_string(char* text) {
  // The text is copied into the record first, because it cannot be read after the free.
  host().record("free_string", {text_of(text)});
  std::free(text);
}
std::uint8_t* h_get_current_sweep_dependence(void* loader) {
  test_host& h = host();
  h.record("get_current_sweep_dependence", {h.handle_name(loader)});
  // Gives the address of the host's field, so a value the test changes later is seen through a
  // pointer the library already holds.
  return &h.sweep_dependence;
}

template <class F>
void* as_value(F function) {
  return reinterpret_cast<void*>(function);
}

// Hook 36 before 31 and 76 before 77, as a host must install them.
const std::vector<std::uint32_t> installed_ids = {0,  1,  2,  3,  5,  6,  8,  9,  11, 13, 14, 16,
                                                  17, 18, 19, 27, 28, 29, 30, 36, 31, 35, 38, 51,
                                                  52, 53, 54, 55, 56, 66, 70, 76, 77, 81, 82, 88,
                                                  90};

}  // namespace

// Seventeen significant digits let any finite double be read back exactly, so different values
// never share a text: 0.1 becomes "0.10000000000000001". The classic locale keeps the decimal
// point whatever global locale a test has set.
std::string format_real(double value) {
  std::ostringstream out;
  out.imbue(std::locale::classic());
  out.precision(17);
  out << value;
  return out.str();
}

test_host::test_host() : m_previous(active_host) {
  // The handles are addresses of three separate bytes: non-null, distinct and compared only by
  // address, so what the bytes hold plays no part.
  for (int i = 0; i < 3; ++i) m_handles[i] = &m_handle_storage[i];
  active_host = this;
}

// Hosts must end in reverse order of creation. With A then B, ending B makes A active again;
// ending A first would leave B's destructor to restore a pointer to the dead A.
test_host::~test_host() { active_host = m_previous; }

test_host* test_host::active() { return active_host; }

// Ids map either to a function or to data inside this host. The casts drop the const that this
// method adds to its own members, since the table holds plain void pointers.
void* test_host::hook_value(std::uint32_t id) const {
  if (m_omitted.count(id)) return nullptr;
  switch (id) {
    case 0: return m_handles[0];
    case 1: return m_handles[1];
    case 2: return m_handles[2];
    case 3: return as_value(&h_add_instance);
    case 5: return as_value(&h_set_real_instance_parameter);
    case 6: return as_value(&h_set_string_instance_parameter);
    case 8: return as_value(&h_add_node);
    case 9: return as_value(&h_add_parent_node);
    case 11: return as_value(&h_declare_source);
    case 13: return as_value(&h_commit_instance);
    case 14: return as_value(&h_add_model);
    case 16: return as_value(&h_set_real_model_parameter);
    case 17: return as_value(&h_set_string_model_parameter);
    case 18: return as_value(&h_set_vector_model_parameter);
    case 19: return as_value(&h_commit_model);
    // The same address as the loader handle of id 0, so `handle_name` calls both "loader"; id 31
    // likewise equals the default parent of id 1.
    case 27: return const_cast<char*>(&m_handle_storage[0]);
    case 28: return as_value(&h_enumerate_group);
    case 29: return as_value(&h_check_filter);
    case 30: return as_value(&h_post);
    case 31: return const_cast<char*>(&m_handle_storage[1]);
    // A pointer to the live field, so a temperature changed after installation is seen without
    // installing again.
    case 35: return const_cast<double*>(&circuit_temperature);
    case 36: return as_value(&h_get_real_option);
    case 38: return as_value(&h_get_analysis_frequencies);
    case 51: return as_value(&h_apply_filter);
    case 52: return as_value(&h_effective_filter_level);
    case 53: return as_value(&h_group_name);
    case 54: return as_value(&h_post_progress);
    case 55: return as_value(&h_set_progress_sweep_step_count);
    case 56: return as_value(&h_set_progress_sweep_step_index);
    case 66: return as_value(&h_get_string_option);
    case 70: return as_value(&h_add_dependency);
    case 76: return as_value(&h_get_loader_state);
    // Null here is a value that still gets installed: 77 is listed in `installed_ids`, unlike an
    // omitted id, for which the hook is not called at all.
    case 77: return nullptr;
    case 81: return as_value(&h_free_string);
    case 82: return as_value(&h_resolve_file_name);
    case 88: return as_value(&h_register_string);
    case 90: return as_value(&h_get_current_sweep_dependence);
    default: return nullptr;
  }
}

// Keeps the order of `installed_ids`, which the installation depends on; omitting an id removes it
// without moving the others.
std::vector<std::uint32_t> test_host::hook_ids() const {
  std::vector<std::uint32_t> ids;
  for (std::uint32_t id : installed_ids)
    if (!m_omitted.count(id)) ids.push_back(id);
  return ids;
}

void test_host::install(const std::function<void*(std::uint32_t, void*)>& install_hook) const {
  for (std::uint32_t id : hook_ids()) install_hook(id, hook_value(id));
}

// Compares addresses and never follows the given pointer, so a stray handle yields "unknown". An
// instance W1 reads "instance:W1".
std::string test_host::handle_name(const void* handle) const {
  const auto lock = guard();
  if (!handle) return "null";
  if (handle == m_handles[0]) return "loader";
  if (handle == m_handles[1]) return "default_parent";
  if (handle == m_handles[2]) return "current_parent";
  for (const host_object& object : m_objects)
    if (&object == handle) return object.kind + ":" + object.name;
  return "unknown";
}

std::vector<host_call> test_host::calls_to(const std::string& function) const {
  std::vector<host_call> found;
  for (const host_call& call : calls)
    if (call.function == function) found.push_back(call);
  return found;
}

std::vector<std::string> test_host::message_texts() const {
  std::vector<std::string> texts;
  for (const posted_message& message : messages) texts.push_back(message.text);
  return texts;
}

// Clears the logs only; objects, group ids and registered strings stay, so handles and pointers
// the library holds remain valid.
void test_host::clear_records() {
  calls.clear();
  messages.clear();
}

const host_object* test_host::find_object(const std::string& kind, const std::string& name) const {
  // With duplicate names the earliest created object is found.
  for (const host_object& object : m_objects)
    if (object.kind == kind && object.name == name) return &object;
  return nullptr;
}

void test_host::record(const std::string& function, std::vector<std::string> args) {
  const auto lock = guard();
  calls.push_back({function, std::move(args)});
}

std::uint32_t test_host::enumerate_group(const char* name, std::uint32_t parent) {
  const auto lock = guard();
  // The parent is part of the key, so equal names under different parents get separate ids. Name
  // "a" under parent 0 has key "0/a" and, if first, gets 100; asking again returns 100, and the
  // next new key gets 101.
  const std::string key = std::to_string(parent) + "/" + text_of(name);
  record("enumerate_group", {text_of(name), std::to_string(parent)});
  auto found = group_ids.find(key);
  // An id the test put into `group_ids` is returned from here without adding a name to
  // `group_names`.
  if (found != group_ids.end()) return found->second;
  const std::uint32_t id = m_next_group++;
  group_ids[key] = id;
  group_names[id] = text_of(name);
  return id;
}

const char* test_host::register_string(const char* text) {
  const auto lock = guard();
  record("register_string", {text_of(text)});
  // Each call stores a new copy, even of equal text. The deque matters: appending does not move
  // its elements, so earlier pointers stay valid, whereas a growing vector would move short
  // strings along with their characters.
  m_registered_strings.emplace_back(text_of(text));
  return m_registered_strings.back().c_str();
}

void* test_host::make_object(const std::string& kind, const char* name, const char* type,
                             void* parent) {
  const auto lock = guard();
  host_object object;
  object.kind = kind;
  object.name = text_of(name);
  object.type = text_of(type);
  object.parent = handle_name(parent);
  m_objects.push_back(std::move(object));
  // The element's address serves as the handle, which again relies on the deque leaving existing
  // objects in place as it grows.
  return &m_objects.back();
}

host_object* test_host::object_of(void* handle) {
  const auto lock = guard();
  // The linear search recognises a handle before anyone dereferences it; null and foreign pointers
  // give null, which callers must check.
  for (host_object& object : m_objects)
    if (&object == handle) return &object;
  return nullptr;
}

}  // namespace wavepath_test
