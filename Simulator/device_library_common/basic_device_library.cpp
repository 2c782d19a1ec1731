#include "Simulator/device_library_common/basic_device_library.h"

#include <array>
#include <cstddef>
#include <new>

#include "Simulator/device_library_common/hook_servers.h"
#include "vesko_utility/vesko_assert.h"

namespace vesko {

device_batch_base::~device_batch_base() = default;

namespace {

// The registrations made while the library loaded, in their order; constant
// initialised, so noting one allocates nothing.
struct noted_registration {
  const char* name;
  model_factory factory;
};
constexpr std::size_t MAX_NOTED_REGISTRATIONS = 16;
noted_registration noted_registrations[MAX_NOTED_REGISTRATIONS];
std::size_t noted_count = 0;
bool registry_built = false;

std::map<std::string, model_factory> registry_of_noted_registrations() {
  std::map<std::string, model_factory> registry;
  for (std::size_t i = 0; i < noted_count; ++i)
    registry[fold_to_lower(noted_registrations[i].name)] = noted_registrations[i].factory;
  registry_built = true;
  return registry;
}

}  // namespace

// Built by its first use, which may run out of memory: the entry that asked
// answers its failure value, and the next use tries again.
std::map<std::string, model_factory>& model_registry() {
  static std::map<std::string, model_factory> registry = registry_of_noted_registrations();
  return registry;
}

model_registration::model_registration(const char* name, model_factory factory) {
  if (!registry_built && noted_count < MAX_NOTED_REGISTRATIONS) {
    noted_registrations[noted_count++] = {name, factory};
    return;
  }
  register_model(name, factory);
}

std::set<device_batch_base*>& live_device_batches() {
  static std::set<device_batch_base*> batches;
  return batches;
}

namespace {

// The fold of the "C" locale, whatever locale the host runs in: only A to Z
// change. Indexed by the byte taken as unsigned.
constexpr std::array<char, 256> lower_case_of = [] {
  std::array<char, 256> table{};
  for (int b = 0; b < 256; ++b)
    table[static_cast<std::size_t>(b)] = static_cast<char>(b >= 'A' && b <= 'Z' ? b - 'A' + 'a' : b);
  return table;
}();

}  // namespace

std::string fold_to_lower(const char* name) {
  std::string folded(name ? name : "");
  for (char& c : folded) c = lower_case_of[static_cast<unsigned char>(c)];
  return folded;
}

bool register_model(const char* name, model_factory factory) {
  model_registry()[fold_to_lower(name)] = factory;
  return true;
}

bool is_live_device_batch(device_batch_base* batch) {
  return live_device_batches().count(batch) != 0;
}

}  // namespace vesko

using namespace vesko;

device_batch_base* get_device_batch(const char* name) {
  if (!name) return nullptr;
  try {
    const auto& registry = model_registry();
    const auto entry = registry.find(fold_to_lower(name));
    if (entry == registry.end() || !entry->second) return nullptr;
    device_batch_base* batch = entry->second();
    if (!batch) return nullptr;
    try {
      live_device_batches().insert(batch);
    } catch (...) {
      delete batch;
      return nullptr;
    }
    return batch;
  } catch (...) {
    // The host expects a batch or null, never an exception.
    return nullptr;
  }
}

void destroy_device_batch(device_batch_base* batch) {
  // Only a batch this library made and has not yet destroyed is deleted.
  auto& batches = live_device_batches();
  const auto found = batches.find(batch);
  if (found == batches.end()) return;
  batches.erase(found);
  delete batch;
}

std::int32_t num_models_supported() {
  try {
    return static_cast<std::int32_t>(model_registry().size());
  } catch (...) {
    return 0;  // no registry without memory to build it
  }
}

const char* model_name(std::int32_t index) {
  try {
    const auto& registry = model_registry();
    if (index < 0 || static_cast<std::size_t>(index) >= registry.size()) return nullptr;
    auto entry = registry.begin();
    std::advance(entry, index);
    return entry->first.c_str();
  } catch (...) {
    return nullptr;
  }
}

void* get_library_hook_server(std::int32_t kind, std::int32_t id) {
  switch (kind) {
    case 0: return stamp_descriptor_hook_server(id);
    case 1: return topology_hook_server(id);
    case 2: return device_batch_hook_server(id);
    case 3: return parameter_modifier_hook_server(id);
    case 4: return parameter_reader_hook_server(id);
    default:
      VESKO_ASSERT(0 && "UNIMPLEMENTED");
      return nullptr;
  }
}

std::uint32_t get_version() { return LIBRARY_VERSION; }

const char* get_build_type() { return "Debug"; }

const char* get_compiler_name() {
#if defined(__clang__)
  return "clang";
#elif defined(__INTEL_COMPILER)
  return "icc";
#elif defined(__GNUC__)
  return "gcc";
#elif defined(_MSC_VER)
  return "msvc";
#else
  return "unknown";
#endif
}
