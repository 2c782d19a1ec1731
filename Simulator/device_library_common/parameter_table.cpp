#include "Simulator/device_library_common/parameter_table.h"

#include <cctype>
#include <cmath>
#include <cstring>
#include <limits>

#include "vesko_utility/vesko_assert.h"

namespace vesko {

parameter_map::parameter_map(const parameter_record* table, std::uint32_t count) {
  VESKO_ASSERT(m_map.size() == 0);
  fill_parameter_map(*this, table, count);
}

void fill_parameter_map(parameter_map& map, const parameter_record* table, std::uint32_t count) {
  for (std::uint32_t i = 0; i < count; ++i) {
    map.m_map[table[i].name] = parameter_map_entry{table[i].offset, table[i].type};
  }
}

namespace {

template <class T>
T load(const void* record, std::int32_t offset) {
  T value;
  std::memcpy(&value, static_cast<const unsigned char*>(record) + offset, sizeof value);
  return value;
}

template <class T>
void save(void* record, std::int32_t offset, T value) {
  std::memcpy(static_cast<unsigned char*>(record) + offset, &value, sizeof value);
}

// Truncation toward zero; a value that does not fit saturates (and NaN gives 0)
// instead of being undefined.
std::int32_t truncate_to_int32(double value) {
  if (std::isnan(value)) return 0;
  if (value <= static_cast<double>(std::numeric_limits<std::int32_t>::min())) {
    return std::numeric_limits<std::int32_t>::min();
  }
  if (value >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
    return std::numeric_limits<std::int32_t>::max();
  }
  return static_cast<std::int32_t>(value);
}

}  // namespace

double read_parameter_field(const void* record, const parameter_map_entry& entry) {
  switch (entry.type) {
    case PARAMETER_TYPE_DOUBLE: return load<double>(record, entry.offset);
    case PARAMETER_TYPE_INT8: return load<std::int8_t>(record, entry.offset);
    case PARAMETER_TYPE_UINT8: return load<std::uint8_t>(record, entry.offset);
    default: return load<std::int32_t>(record, entry.offset);
  }
}

void store_parameter_field(void* record, const parameter_map_entry& entry, double value) {
  if (entry.type == PARAMETER_TYPE_DOUBLE) {
    save(record, entry.offset, value);
    return;
  }
  const std::int32_t whole = truncate_to_int32(value);
  const auto low_byte = static_cast<std::uint8_t>(static_cast<std::uint32_t>(whole) & 0xFFu);
  switch (entry.type) {
    case PARAMETER_TYPE_INT8:
    case PARAMETER_TYPE_UINT8: save(record, entry.offset, low_byte); break;
    default: save(record, entry.offset, whole); break;
  }
}

void to_upper_in_place(std::string& text) {
  for (char& c : text) {
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
}

}  // namespace vesko
