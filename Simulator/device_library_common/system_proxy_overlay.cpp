#include "Simulator/device_library_common/system_proxy_overlay.h"

#include <algorithm>
#include <cstdint>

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

// The next candidate key after `candidate`: the scope cut after the last "."
// (at position 1 or later) before pos, joined to the name; else the bare name.
void advance(std::string& candidate, std::int32_t& pos, const std::string& name) {
  pos = pos - 1;
  if (pos < 1) {
    candidate = name;
    return;
  }
  const std::size_t limit =
      std::min(static_cast<std::size_t>(pos), candidate.empty() ? 0 : candidate.size() - 1);
  const std::size_t k = candidate.rfind('.', limit);
  if (k == std::string::npos || k == 0) {
    candidate = name;
    pos = 0;
    return;
  }
  candidate = candidate.substr(0, k + 1) + name;
  pos = static_cast<std::int32_t>(k);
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
  std::string candidate = scope;
  std::int32_t pos = static_cast<std::int32_t>(scope.size());
  advance(candidate, pos, name);
  for (;;) {
    const auto found = registry.find(candidate);
    if (found != registry.end()) {
      *s = found->second.object.get();
      if (std::uint8_t* p = current_sweep_dependence(system))
        *p = static_cast<std::uint8_t>(*p | found->second.sweep_dependence);
      system.add_dependency(scope.c_str(), candidate.c_str());
      return true;
    }
    advance(candidate, pos, name);
    if (pos < 0) return false;
  }
}

}  // namespace vesko
