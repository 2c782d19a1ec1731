#ifndef SIMULATOR_DEVICE_LIBRARY_COMMON_IDENTIFIERS_H
#define SIMULATOR_DEVICE_LIBRARY_COMMON_IDENTIFIERS_H

#include <cstdint>

namespace vesko {

// The host numbers the values below `max` and alone knows what each one
// means; the library needs only the ranges. All travel as 32-bit values.
enum class evaluation_identifier : std::uint32_t { max = 16 };
enum class variable_identifier : std::uint32_t { max = 8 };
enum class stamp_identifier : std::uint32_t { max = 8 };

template <class Identifier>
constexpr std::uint32_t to_index(Identifier id) {
  return static_cast<std::uint32_t>(id);
}

// Ids the host hands over as plain integers are checked against `max`.
constexpr bool operator<(std::uint32_t id, evaluation_identifier bound) { return id < to_index(bound); }
constexpr bool operator<(std::uint32_t id, variable_identifier bound) { return id < to_index(bound); }
constexpr bool operator<(std::uint32_t id, stamp_identifier bound) { return id < to_index(bound); }

constexpr std::uint32_t NUM_EVALUATION_KINDS = to_index(evaluation_identifier::max);
constexpr std::uint32_t NUM_VARIABLE_TYPES = to_index(variable_identifier::max);
constexpr std::uint32_t NUM_STAMPS = to_index(stamp_identifier::max);

}  // namespace vesko

#endif
