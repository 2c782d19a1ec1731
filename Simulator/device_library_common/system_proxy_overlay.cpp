#include "Simulator/device_library_common/system_proxy_overlay.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "Simulator/device_library_common/named_object_registry.h"
#include "media/substrate.h"
#include "vesko_utility/vesko_assert.h"

namespace vesko {

namespace {

// The host's current flags, or null when it cannot give them.
std::uint8_t* current_sweep_dependence(system_proxy& system) {
  const host_handle m_loader = system.m_loader;
  const host_get_sweep_dependence_fn m_get_current_sweep_dependence =
      system.m_get_current_sweep_dependence;
  VESKO_ASSERT(m_loader != 0);
  VESKO_ASSERT(m_get_current_sweep_dependence != 0);
  if (!m_get_current_sweep_dependence) return nullptr;
  std::uint8_t* p = m_get_current_sweep_dependence(m_loader);
  VESKO_ASSERT(p != 0);
  return p;
}

// A candidate key, a prefix of the scope followed by the medium name, compared
// with the registered keys as the text it stands for, without building it:
// building every candidate would cost the square of the scope's length.
struct joined_key {
  std::string_view head;
  std::string_view tail;
};

int compare(std::string_view key, const joined_key& joined) {
  const std::size_t shared = std::min(key.size(), joined.head.size());
  const int head = key.substr(0, shared).compare(joined.head.substr(0, shared));
  if (head != 0) return head;
  if (key.size() < joined.head.size()) return -1;
  return key.substr(joined.head.size()).compare(joined.tail);
}

bool operator<(const std::string& key, const joined_key& joined) {
  return compare(key, joined) < 0;
}
bool operator<(const joined_key& joined, const std::string& key) {
  return compare(key, joined) > 0;
}

// The scope position of the next candidate after the one at pos: the last "."
// before pos, when it stands at position 1 or later; 0 means the bare name.
std::size_t next_scope_end(const std::string& scope, std::size_t pos) {
  if (pos < 2) return 0;
  const std::size_t k = scope.rfind('.', pos - 1);
  return k == std::string::npos ? 0 : k;
}

}  // namespace

void system_proxy_overlay::register_named_object(system_proxy& system, Substrate* object) {
  // Owned from here on, also if the host cannot give its flags.
  boost::shared_ptr<Substrate> owned(object);
  const std::uint8_t* p = current_sweep_dependence(system);
  named_object_entry& entry = named_object_registry()[system.m_current_name];
  entry.object = owned;
  entry.sweep_dependence = p ? *p : 0;
}

bool system_proxy_overlay::find_named_object(system_proxy& system, const std::string& name,
                                             Substrate** s, const std::string& scope) {
  VESKO_ASSERT(s != 0);
  named_object_map& registry = named_object_registry();
  if (!s) return false;
  // Candidates, longest first: the scope up to and including each "." at
  // position 1 or later, joined to the name; last the bare name (k == 0).
  for (std::size_t k = next_scope_end(scope, scope.size());; k = next_scope_end(scope, k)) {
    const std::string_view head =
        k == 0 ? std::string_view() : std::string_view(scope).substr(0, k + 1);
    const auto found = registry.find(joined_key{head, name});
    if (found != registry.end()) {
      *s = found->second.object.get();
      if (std::uint8_t* p = current_sweep_dependence(system))
        *p = static_cast<std::uint8_t>(*p | found->second.sweep_dependence);
      system.add_dependency(scope.c_str(), found->first.c_str());
      return true;
    }
    if (k == 0) return false;
  }
}

}  // namespace vesko
