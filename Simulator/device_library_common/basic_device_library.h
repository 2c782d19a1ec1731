#ifndef SIMULATOR_DEVICE_LIBRARY_COMMON_BASIC_DEVICE_LIBRARY_H
#define SIMULATOR_DEVICE_LIBRARY_COMMON_BASIC_DEVICE_LIBRARY_H

#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "Simulator/device_library_common/device_batch_base.h"
#include "Simulator/device_library_common/library_export.h"

namespace vesko {

using model_factory = device_batch_base* (*)();

std::map<std::string, model_factory>& model_registry();
std::set<device_batch_base*>& live_device_batches();

// Folds the name to lower case; a later registration of the same folded name
// replaces the factory.
bool register_model(const char* name, model_factory factory);
bool is_live_device_batch(device_batch_base* batch);

// Registers a model while the library loads: one per model's translation
// unit. Loading must not allocate, so the registration is noted in fixed
// storage and enters the registry when that is built, on first use.
struct model_registration {
  model_registration(const char* name, model_factory factory);
};

// Byte-wise ASCII case folding of a name.
std::string fold_to_lower(const char* name);

constexpr std::uint32_t LIBRARY_VERSION = 0x60000;

}  // namespace vesko

WAVEPATH_EXPORT vesko::device_batch_base* get_device_batch(const char* name);
WAVEPATH_EXPORT void destroy_device_batch(vesko::device_batch_base* batch);
WAVEPATH_EXPORT std::int32_t num_models_supported();
WAVEPATH_EXPORT const char* model_name(std::int32_t index);
WAVEPATH_EXPORT void* get_library_hook_server(std::int32_t kind, std::int32_t id);
WAVEPATH_EXPORT std::uint32_t get_version();
WAVEPATH_EXPORT const char* get_build_type();
WAVEPATH_EXPORT const char* get_compiler_name();

#endif
