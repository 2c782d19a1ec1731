#ifndef SIMULATOR_DEVICE_LIBRARY_COMMON_PARAMETER_TABLE_H
#define SIMULATOR_DEVICE_LIBRARY_COMMON_PARAMETER_TABLE_H

#include <cstdint>
#include <map>
#include <string>

namespace vesko {

class system_proxy;

// Value-type codes of a parameter field; any code not listed is a signed
// 32-bit integer.
constexpr std::int32_t PARAMETER_TYPE_DOUBLE = 0;
constexpr std::int32_t PARAMETER_TYPE_INT8 = 1;
constexpr std::int32_t PARAMETER_TYPE_UINT8 = 3;

// One row of a model's static table of numeric parameters.
struct parameter_record {
  const char* name;     // upper case
  std::int32_t offset;  // bytes from the start of the parameters record
  std::int32_t type;
};

struct parameter_map_entry {
  std::int32_t offset;
  std::int32_t type;
};

struct parameter_map {
  // A model without a table for this kind.
  parameter_map() = default;
  parameter_map(const parameter_record* table, std::uint32_t count);

  std::map<std::string, parameter_map_entry> m_map;
};

// Later records of the same name win.
void fill_parameter_map(parameter_map& map, const parameter_record* table, std::uint32_t count);

// The field at the entry's place in `record`, as a double (exact for every type).
double read_parameter_field(const void* record, const parameter_map_entry& entry);

// Stores `value` into the field at the entry's place: doubles unchanged,
// integers truncated toward zero (8-bit fields keep the low byte).
void store_parameter_field(void* record, const parameter_map_entry& entry, double value);

// Folds parameter names the way every by-name lookup expects them.
void to_upper_in_place(std::string& text);

// Reports each numeric parameter of `record` through the batch's messages;
// defined with the message machinery.
bool list_parameters(const parameter_map& map, const void* record, system_proxy& system);

}  // namespace vesko

#endif
