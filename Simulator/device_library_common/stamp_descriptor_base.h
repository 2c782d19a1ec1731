#ifndef SIMULATOR_DEVICE_LIBRARY_COMMON_STAMP_DESCRIPTOR_BASE_H
#define SIMULATOR_DEVICE_LIBRARY_COMMON_STAMP_DESCRIPTOR_BASE_H

#include <cstdint>

namespace vesko {

// Host-facing description of one stamp. The declaration order is the kind-0
// hook table, so it must not change. Ranges are [begin, end); an empty one is
// (null, null). Objects are static and never deleted through this type.
struct stamp_descriptor_base {
  virtual std::uint32_t count0() = 0;
  virtual std::uint32_t count1() = 0;
  virtual std::uint32_t count2() = 0;
  virtual std::uint32_t id_count() = 0;
  virtual const std::uint32_t* ids_a_begin() = 0;
  virtual const std::uint32_t* ids_a_end() = 0;
  virtual const std::uint32_t* ids_b_begin() = 0;
  virtual const std::uint32_t* ids_b_end() = 0;
  virtual const std::uint32_t* ids_c_begin() = 0;
  virtual const std::uint32_t* ids_c_end() = 0;
  virtual const std::uint32_t* ids_d_begin() = 0;
  virtual const std::uint32_t* ids_d_end() = 0;

 protected:
  constexpr stamp_descriptor_base() = default;
  ~stamp_descriptor_base() = default;
};

}  // namespace vesko

#endif
