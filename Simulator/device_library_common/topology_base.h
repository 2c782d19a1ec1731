#ifndef SIMULATOR_DEVICE_LIBRARY_COMMON_TOPOLOGY_BASE_H
#define SIMULATOR_DEVICE_LIBRARY_COMMON_TOPOLOGY_BASE_H

#include <cstdint>

#include "Simulator/device_library_common/identifiers.h"
#include "Simulator/device_library_common/stamp_descriptor_base.h"

namespace vesko {

// Answer of the host queries that only ever answer 0 (or assert): wide enough
// that the host reads 0 whether it takes an integer or a pointer.
using query_result = std::intptr_t;

// Host-facing description of a device. The declaration order is part of the
// host interface (the kind-1 hook table points into it): do not reorder.
// Objects are static and never deleted through this type.
struct topology_base {
  virtual std::uint32_t num_variables(variable_identifier type) = 0;
  virtual query_result query_1() = 0;
  virtual query_result query_2() = 0;
  virtual std::uint32_t num_nodes() = 0;
  virtual query_result query_4() = 0;
  virtual query_result query_5() = 0;
  virtual std::uint32_t num_model_parameters() = 0;
  virtual std::uint32_t num_instance_parameters() = 0;
  virtual query_result query_20() = 0;
  virtual query_result query_22() = 0;
  virtual query_result query_8() = 0;
  virtual query_result query_9() = 0;
  virtual query_result query_10() = 0;
  virtual query_result query_11() = 0;
  virtual query_result query_12() = 0;
  virtual const char* node_name(std::uint32_t index) = 0;
  virtual query_result query_14() = 0;
  virtual const char* model_parameter_name(std::uint32_t index) = 0;
  virtual const char* instance_parameter_name(std::uint32_t index) = 0;
  virtual query_result query_21() = 0;
  virtual query_result query_23() = 0;
  virtual std::int32_t query_17() = 0;
  virtual std::int32_t query_24() = 0;
  virtual std::int32_t query_25() = 0;
  // Kept only so that the slot stays where old hosts expect it.
  virtual query_result obsolete_entry();
  virtual std::int32_t query_27() = 0;
  virtual query_result query_28() = 0;
  virtual query_result query_29() = 0;
  virtual query_result query_30() = 0;
  virtual std::int32_t query_31() = 0;
  virtual query_result query_32() = 0;
  virtual std::int32_t query_33() = 0;
  virtual std::int32_t query_34() = 0;
  virtual query_result query_18() = 0;
  virtual stamp_descriptor_base* get_stamp(stamp_identifier stamp_id) = 0;

 protected:
  constexpr topology_base() = default;
  ~topology_base() = default;
};

}  // namespace vesko

#endif
