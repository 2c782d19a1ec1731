#include "Simulator/device_library_common/system_proxy_overlay.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string_view>
#include <unordered_map>
#include <vector>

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

// A look-up tries, longest first, every prefix of the scope that ends with a
// "." at position 1 or later joined to the name, then the bare name. Every
// candidate shares a prefix with the scope, and so may every key filed
// beside the instance: comparing them character by character would cost
// each candidate the length of that shared prefix, the square of the
// scope's length in all. Instead each key's agreement with the scope is
// measured once, and each candidate's with the name once, after which a
// comparison of a key with a candidate takes constant time (except for the
// part of a key past its agreement with the scope that meets the name).
class scope_lookup {
 public:
  scope_lookup(std::string_view scope, std::string_view name) : m_scope(scope), m_name(name) {}

  // The probe stands for the scope itself (the look-up's first descent) or
  // for the candidate of the head length given, whose name agrees with the
  // scope past the head over `agreement` characters.
  void aim_at_scope() { m_head = SCOPE; }
  void aim_at_candidate(std::size_t head, std::size_t agreement) {
    m_head = head;
    m_agreement = agreement;
  }

  // The sign of key against what the look-up is aimed at.
  int compare(const std::string& key) {
    const key_position at = position(key);
    if (m_head == SCOPE) return at.side;
    const std::size_t o = m_head;
    const std::size_t z = m_agreement;
    // The key leaves the scope inside the head, or leaves it where the
    // candidate still follows it: the scope decides.
    if (at.along < o || o + z > at.along) return at.side;
    if (o + z < at.along) {
      // The candidate leaves the scope first, where the key follows it.
      if (z == m_name.size()) return 1;
      return static_cast<unsigned char>(m_scope[o + z]) < static_cast<unsigned char>(m_name[z]) ? -1
                                                                                              : 1;
    }
    // Both leave the scope at the same place: what follows decides.
    const int rest = std::string_view(key).substr(at.along).compare(m_name.substr(z));
    return rest < 0 ? -1 : rest > 0 ? 1 : 0;
  }

  // How far a key runs along the scope.
  std::size_t along(const std::string& key) { return position(key).along; }

 private:
  static constexpr std::size_t SCOPE = static_cast<std::size_t>(-1);
  // Keys that agree with the scope over fewer characters are measured anew
  // each time, as cheaply as they would be found again.
  static constexpr std::size_t FAR = 32;

  struct key_position {
    std::size_t along;  // characters the key shares with the scope
    int side;           // the sign of the key against the scope
  };

  key_position position(const std::string& key) {
    const std::size_t shared = std::min(key.size(), m_scope.size());
    const std::size_t quick = std::min(shared, FAR);
    std::size_t l = 0;
    while (l < quick && key[l] == m_scope[l]) ++l;
    if (l < FAR) return {l, side(key, l)};
    const auto known = m_far.find(&key);
    if (known != m_far.end()) return known->second;
    l = static_cast<std::size_t>(
        std::mismatch(key.begin() + FAR, key.begin() + shared, m_scope.begin() + FAR).first -
        key.begin());
    const key_position at{l, side(key, l)};
    m_far.emplace(&key, at);
    return at;
  }

  int side(const std::string& key, std::size_t l) const {
    if (l == key.size()) return l == m_scope.size() ? 0 : -1;
    if (l == m_scope.size()) return 1;
    return static_cast<unsigned char>(key[l]) < static_cast<unsigned char>(m_scope[l]) ? -1 : 1;
  }

  std::string_view m_scope;
  std::string_view m_name;
  std::size_t m_head = SCOPE;
  std::size_t m_agreement = 0;
  std::unordered_map<const std::string*, key_position> m_far;
};

// What the registry's transparent comparison sees of a look-up.
struct lookup_probe {
  scope_lookup* lookup;
};

bool operator<(const std::string& key, const lookup_probe& probe) {
  return probe.lookup->compare(key) < 0;
}
bool operator<(const lookup_probe& probe, const std::string& key) {
  return probe.lookup->compare(key) > 0;
}

// For each head length (ascending), how far the name agrees with the scope
// from there: one pass over the scope with the name's own agreements.
std::vector<std::size_t> name_agreements(std::string_view scope, std::string_view name,
                                         const std::vector<std::size_t>& heads) {
  const std::size_t n = name.size();
  // self[i]: how far the name agrees with itself from position i.
  std::vector<std::size_t> self(n, 0);
  if (n > 0) self[0] = n;
  for (std::size_t i = 1, l = 0, r = 0; i < n; ++i) {
    std::size_t k = i < r ? std::min(r - i, self[i - l]) : 0;
    while (i + k < n && name[k] == name[i + k]) ++k;
    self[i] = k;
    if (i + k > r) l = i, r = i + k;
  }
  // The window [l, r) of the scope is known to read as the name's start.
  std::vector<std::size_t> agreements;
  agreements.reserve(heads.size());
  std::size_t l = 0, r = 0;
  for (std::size_t i : heads) {
    std::size_t k = 0;
    if (i < r) {
      k = self[i - l];
      if (i + k < r) {
        agreements.push_back(k);
        continue;
      }
      k = r - i;
    }
    while (i + k < scope.size() && k < n && scope[i + k] == name[k]) ++k;
    agreements.push_back(k);
    if (i + k > r) l = i, r = i + k;
  }
  return agreements;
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
  scope_lookup lookup(scope, name);
  // A candidate's key shares its head with the scope, so no candidate
  // longer than the longest agreement of any key with the scope can be
  // filed; that agreement is found at the scope's own place among the keys.
  // A scope without an enclosing scope has only the bare name to try.
  std::size_t reach = 0;
  const std::size_t last_dot = scope.rfind('.');
  if (last_dot != std::string::npos && last_dot >= 1) {
    lookup.aim_at_scope();
    const auto place = registry.lower_bound(lookup_probe{&lookup});
    if (place != registry.end()) reach = lookup.along(place->first);
    if (place != registry.begin()) reach = std::max(reach, lookup.along(std::prev(place)->first));
  }
  // Candidates, longest first: the scope up to and including each "." at
  // position 1 or later, joined to the name; last the bare name (head 0).
  const std::size_t last = std::min(reach, scope.size());
  std::size_t candidates = 0;
  for (std::size_t k = 1; k < last; ++k) candidates += scope[k] == '.';
  auto try_candidate = [&](std::size_t head, std::size_t agreement) {
    // The bare name shares nothing with the scope by construction: it is
    // compared as it is.
    lookup.aim_at_candidate(head, agreement);
    const auto found = head == 0 ? registry.find(name) : registry.find(lookup_probe{&lookup});
    if (found == registry.end()) return false;
    *s = found->second.object.get();
    if (std::uint8_t* p = current_sweep_dependence(system))
      *p = static_cast<std::uint8_t>(*p | found->second.sweep_dependence);
    system.add_dependency(scope.c_str(), found->first.c_str());
    return true;
  };
  // Each candidate's agreement with the name is measured on its own while
  // that costs no more than a pass over the scope and the name would; for
  // many candidates and a long name, in that one pass.
  if (candidates * (name.size() + 1) > 2 * (scope.size() + name.size()) + 64) {
    std::vector<std::size_t> heads = {0};
    for (std::size_t k = 1; k < last; ++k)
      if (scope[k] == '.') heads.push_back(k + 1);
    const std::vector<std::size_t> agreements = name_agreements(scope, name, heads);
    for (std::size_t i = heads.size(); i-- > 0;)
      if (try_candidate(heads[i], agreements[i])) return true;
    return false;
  }
  auto agreement = [&](std::size_t head) {
    const std::size_t most = std::min(name.size(), scope.size() - head);
    return static_cast<std::size_t>(
        std::mismatch(name.begin(), name.begin() + most, scope.begin() + head).first -
        name.begin());
  };
  for (std::size_t k = last; k-- > 1;)
    if (scope[k] == '.' && try_candidate(k + 1, agreement(k + 1))) return true;
  return try_candidate(0, agreement(0));
}

}  // namespace vesko
