/*
 * Plays the host for a session with callbacks that record into the members of a lean_host and
 * allocate nothing, so an injected failure strikes the code under test and not the host. install
 * hands the callbacks over by hook number. They are plain functions without an object argument, so
 * they reach their host through current, which the constructor sets and the destructor puts back.
 */
#include "allocation/lean_host.h"

#include <cstring>

namespace wavepath_test {

namespace {

lean_host* current = nullptr;

void* h_add_model(void*, const char*, const char*, void*) {
  ++current->models_made;
  // The address only serves as a non-null handle; instances answer another element, so the two
  // differ.
  return &current->handles[3];
}
void* h_add_instance(void*, const char*, const char*, void*) {
  ++current->instances_made;
  return &current->handles[4];
}
int h_set_real(void*, const char*, double) { return 1; }
int h_set_text(void*, const char*, const char*) { return 1; }
int h_set_vector(void*, const char*, const double*, std::uint32_t) { return 1; }
// Installed for both hook 13 and hook 19, so commits is the sum of the two.
int h_commit(void*, void*) {
  ++current->commits;
  return 1;
}
int h_add_node(void*, const char*, std::uint32_t) { return 1; }
int h_add_parent_node(void*, std::uint32_t) { return 1; }
int h_frequencies(void*, const double** values, std::uint32_t* count) {
  *values = current->frequencies;
  *count = 3;
  return 1;
}
int h_real_option(const char*, double* value) {
  *value = current->num_threads;
  return 1;
}
int h_add_dependency(void*, const char*, const char*) { return 1; }
std::uint8_t* h_sweep_dependence(void*) { return &current->sweep_dependence; }
std::uint32_t h_enumerate_group(const char*, std::uint32_t) { return 100; }
bool h_check_filter(std::uint32_t, std::int32_t) { return true; }
const char* h_register_string(const char* text) { return text; }
void h_post(std::uint32_t, std::int32_t severity, const char* text, const char*) {
  // Counts past MESSAGES too: message_count tells how many were posted, while only the first
  // MESSAGES are kept.
  const std::size_t i = current->message_count++;
  if (i >= lean_host::MESSAGES) return;
  current->severities[i] = severity;
  // A text of TEXT - 1 characters or more is cut, and its terminator is the zero that
  // clear_records left in the last byte.
  std::strncpy(current->texts[i], text ? text : "", lean_host::TEXT - 1);
}

template <class F>
void* as_value(F function) {
  return reinterpret_cast<void*>(function);
}

}  // namespace

// Hosts nest like a stack, so they must be destroyed in reverse order of construction.
lean_host::lean_host() : previous(current) { current = this; }
lean_host::~lean_host() { current = previous; }

lean_host& lean_host::active() { return *current; }

void lean_host::install(host_session& session) {
  session.install_hook(0, &handles[0]);
  session.install_hook(1, &handles[1]);
  session.install_hook(2, &handles[2]);
  session.install_hook(3, as_value(&h_add_instance));
  session.install_hook(5, as_value(&h_set_real));
  session.install_hook(6, as_value(&h_set_text));
  session.install_hook(8, as_value(&h_add_node));
  session.install_hook(9, as_value(&h_add_parent_node));
  session.install_hook(13, as_value(&h_commit));
  session.install_hook(14, as_value(&h_add_model));
  session.install_hook(16, as_value(&h_set_real));
  session.install_hook(17, as_value(&h_set_text));
  session.install_hook(18, as_value(&h_set_vector));
  session.install_hook(19, as_value(&h_commit));
  session.install_hook(28, as_value(&h_enumerate_group));
  session.install_hook(29, as_value(&h_check_filter));
  session.install_hook(30, as_value(&h_post));
  // An address of data, like hooks 0 to 2, so this host must outlive the session's use of it.
  session.install_hook(35, &circuit_temperature);
  session.install_hook(36, as_value(&h_real_option));
  session.install_hook(38, as_value(&h_frequencies));
  session.install_hook(70, as_value(&h_add_dependency));
  session.install_hook(88, as_value(&h_register_string));
  session.install_hook(90, as_value(&h_sweep_dependence));
}

void* lean_host::option_function() { return as_value(&h_real_option); }

// Settings such as num_threads survive, and so do old severities, which count only below
// message_count.
void lean_host::clear_records() {
  models_made = instances_made = commits = 0;
  message_count = 0;
  std::memset(texts, 0, sizeof texts);
}

}  // namespace wavepath_test
