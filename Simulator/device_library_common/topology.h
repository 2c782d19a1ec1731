#ifndef SIMULATOR_DEVICE_LIBRARY_COMMON_TOPOLOGY_H
#define SIMULATOR_DEVICE_LIBRARY_COMMON_TOPOLOGY_H

#include <array>
#include <cstddef>
#include <cstdint>

#include "Simulator/device_library_common/identifiers.h"
#include "Simulator/device_library_common/stamp_descriptor_base.h"
#include "Simulator/device_library_common/topology_base.h"
#include "vesko_utility/vesko_assert.h"

namespace vesko {

// What a model tells the host about itself, specialised in the model's
// generated topology header: `node_names`, `model_parameter_names` and
// `instance_parameter_names`, each a std::array of texts (possibly empty), in
// the order the host sees them.
template <class M>
struct topology_names;

// The eight stamps are the same for every model; only count2 of stamps 3 and
// 5 follows the model's node count.
namespace stamp_patterns {

struct common {
  static constexpr std::uint32_t COUNT0 = 0;
  static constexpr std::uint32_t COUNT1 = 0;
  static constexpr bool COUNT2_IS_NUM_NODES = false;
  static constexpr std::array<std::uint32_t, 1> IDS_B{{0}};
  static constexpr std::array<std::uint32_t, 0> IDS_C{};
  static constexpr std::array<std::uint32_t, 0> IDS_D{};
};

struct single_row : common {
  static constexpr std::uint32_t COUNT2 = 1;
  static constexpr std::array<std::uint32_t, 0> IDS_A{};
};

struct pair : common {
  static constexpr std::uint32_t COUNT2 = 0;
  static constexpr std::array<std::uint32_t, 2> IDS_A{{1, 2}};
};

struct per_node : common {
  static constexpr bool COUNT2_IS_NUM_NODES = true;
  static constexpr std::uint32_t COUNT2 = 0;
  static constexpr std::array<std::uint32_t, 1> IDS_A{{0}};
};

struct third : common {
  static constexpr std::uint32_t COUNT2 = 0;
  static constexpr std::array<std::uint32_t, 1> IDS_A{{3}};
};

}  // namespace stamp_patterns

template <unsigned I>
struct stamp_pattern;
template <> struct stamp_pattern<0> : stamp_patterns::single_row {};
template <> struct stamp_pattern<1> : stamp_patterns::single_row {};
template <> struct stamp_pattern<2> : stamp_patterns::pair {};
template <> struct stamp_pattern<3> : stamp_patterns::per_node {};
template <> struct stamp_pattern<4> : stamp_patterns::pair {};
template <> struct stamp_pattern<5> : stamp_patterns::per_node {};
template <> struct stamp_pattern<6> : stamp_patterns::third {};
template <> struct stamp_pattern<7> : stamp_patterns::third {};

// Stamp I of topology J of model M. Every class keeps its own copies of the
// identifier arrays, so no two stamps hand the host the same addresses.
template <class M, unsigned I, unsigned J>
struct stamp_descriptor : stamp_descriptor_base {
  static_assert(I < NUM_STAMPS, "eight stamps per topology");
  static_assert(J < 2, "two topologies per model");

  using pattern = stamp_pattern<I>;

  static constexpr std::uint32_t COUNT0 = pattern::COUNT0;
  static constexpr std::uint32_t COUNT1 = pattern::COUNT1;
  static constexpr std::uint32_t COUNT2 = pattern::COUNT2_IS_NUM_NODES
                                              ? static_cast<std::uint32_t>(topology_names<M>::node_names.size())
                                              : pattern::COUNT2;

  static constexpr auto ids_a = pattern::IDS_A;
  static constexpr auto ids_b = pattern::IDS_B;
  static constexpr auto ids_c = pattern::IDS_C;
  static constexpr auto ids_d = pattern::IDS_D;

  static constexpr std::uint32_t ID_COUNT = static_cast<std::uint32_t>(ids_a.size());

  constexpr stamp_descriptor() = default;

  std::uint32_t count0() override { return COUNT0; }
  std::uint32_t count1() override { return COUNT1; }
  std::uint32_t count2() override { return COUNT2; }
  std::uint32_t id_count() override { return ID_COUNT; }

  const std::uint32_t* ids_a_begin() override { return range_begin(ids_a); }
  const std::uint32_t* ids_a_end() override { return range_end(ids_a_begin(), ids_a); }
  const std::uint32_t* ids_b_begin() override { return range_begin(ids_b); }
  const std::uint32_t* ids_b_end() override { return range_end(ids_b_begin(), ids_b); }
  const std::uint32_t* ids_c_begin() override { return range_begin(ids_c); }
  const std::uint32_t* ids_c_end() override { return range_end(ids_c_begin(), ids_c); }
  const std::uint32_t* ids_d_begin() override { return range_begin(ids_d); }
  const std::uint32_t* ids_d_end() override { return range_end(ids_d_begin(), ids_d); }

 private:
  template <std::size_t K>
  static const std::uint32_t* range_begin(const std::array<std::uint32_t, K>& ids) {
    if constexpr (K == 0) {
      static_cast<void>(ids);
      return nullptr;
    } else {
      return ids.data();
    }
  }

  // The end is found from the begin the object itself answers.
  template <std::size_t K>
  static const std::uint32_t* range_end(const std::uint32_t* begin, const std::array<std::uint32_t, K>&) {
    if constexpr (K == 0) {
      return begin;
    } else {
      return begin + K;
    }
  }
};

// Topology N (0 or 1) of model M. Both topologies answer alike, but each has
// its own tables and its own eight stamp objects.
template <class M, unsigned N>
struct topology : topology_base {
  static_assert(N < 2, "two topologies per model");

  using names = topology_names<M>;

  static constexpr std::uint32_t NUM_NODES = static_cast<std::uint32_t>(names::node_names.size());
  static constexpr std::uint32_t NUM_MODEL_PARAMETERS =
      static_cast<std::uint32_t>(names::model_parameter_names.size());
  static constexpr std::uint32_t NUM_INSTANCE_PARAMETERS =
      static_cast<std::uint32_t>(names::instance_parameter_names.size());

  static constexpr std::array<std::uint32_t, NUM_VARIABLE_TYPES> variable_counts{
      {NUM_NODES, 0, 0, 0, NUM_MODEL_PARAMETERS, NUM_INSTANCE_PARAMETERS, 0, 0}};
  static constexpr std::array<const char*, NUM_NODES> node_names = names::node_names;
  static constexpr std::array<const char*, NUM_MODEL_PARAMETERS> model_parameter_names =
      names::model_parameter_names;
  static constexpr std::array<const char*, NUM_INSTANCE_PARAMETERS> instance_parameter_names =
      names::instance_parameter_names;

  template <unsigned I>
  struct stamp : stamp_descriptor<M, I, N> {
    constexpr stamp() = default;
  };

  // The one object of this topology and of each of its stamps; constant
  // initialised, so they exist before any code of the library runs.
  static topology object;
  template <unsigned I>
  static stamp<I> stamp_object;

  constexpr topology() = default;

  std::uint32_t num_variables(variable_identifier type) override {
    VESKO_ASSERT(type < variable_identifier::max);
    return type < variable_identifier::max ? variable_counts[to_index(type)] : 0;
  }
  query_result query_1() override { return 0; }
  query_result query_2() override { return 0; }
  std::uint32_t num_nodes() override { return NUM_NODES; }
  query_result query_4() override { return 0; }
  query_result query_5() override { return 0; }
  std::uint32_t num_model_parameters() override { return NUM_MODEL_PARAMETERS; }
  std::uint32_t num_instance_parameters() override { return NUM_INSTANCE_PARAMETERS; }
  query_result query_20() override { return 0; }
  query_result query_22() override { return 0; }
  query_result query_8() override { return 0; }
  query_result query_9() override {
    VESKO_ASSERT(0);
    return 0;
  }
  query_result query_10() override { return 0; }
  query_result query_11() override { return 0; }
  query_result query_12() override { return 0; }

  const char* node_name(std::uint32_t index) override {
    if constexpr (NUM_NODES == 0) {
      static_cast<void>(index);
      VESKO_ASSERT(0);
      return nullptr;
    } else {
      VESKO_ASSERT(index < NUM_NODES);
      return index < NUM_NODES ? node_names[index] : nullptr;
    }
  }

  query_result query_14() override {
    VESKO_ASSERT(0);
    return 0;
  }

  const char* model_parameter_name(std::uint32_t index) override {
    if constexpr (NUM_MODEL_PARAMETERS == 0) {
      static_cast<void>(index);
      VESKO_ASSERT(0);
      return nullptr;
    } else {
      VESKO_ASSERT(index < NUM_MODEL_PARAMETERS);
      return index < NUM_MODEL_PARAMETERS ? model_parameter_names[index] : nullptr;
    }
  }

  const char* instance_parameter_name(std::uint32_t index) override {
    if constexpr (NUM_INSTANCE_PARAMETERS == 0) {
      static_cast<void>(index);
      VESKO_ASSERT(0);
      return nullptr;
    } else {
      VESKO_ASSERT(index < NUM_INSTANCE_PARAMETERS);
      return index < NUM_INSTANCE_PARAMETERS ? instance_parameter_names[index] : nullptr;
    }
  }

  query_result query_21() override {
    VESKO_ASSERT(0);
    return 0;
  }
  query_result query_23() override {
    VESKO_ASSERT(0);
    return 0;
  }
  std::int32_t query_17() override { return 1; }
  std::int32_t query_24() override { return -1; }
  std::int32_t query_25() override { return -1; }
  std::int32_t query_27() override { return -1; }
  query_result query_28() override { return 0; }
  query_result query_29() override { return 0; }
  query_result query_30() override {
    VESKO_ASSERT(0);
    return 0;
  }
  std::int32_t query_31() override { return -1; }
  query_result query_32() override {
    VESKO_ASSERT(0);
    return 0;
  }
  std::int32_t query_33() override { return -1; }
  std::int32_t query_34() override { return -1; }
  query_result query_18() override {
    VESKO_ASSERT(0);
    return 0;
  }

  stamp_descriptor_base* get_stamp(stamp_identifier stamp_id) override {
    switch (to_index(stamp_id)) {
      case 0: return &stamp_object<0>;
      case 1: return &stamp_object<1>;
      case 2: return &stamp_object<2>;
      case 3: return &stamp_object<3>;
      case 4: return &stamp_object<4>;
      case 5: return &stamp_object<5>;
      case 6: return &stamp_object<6>;
      case 7: return &stamp_object<7>;
      default:
        VESKO_ASSERT(0);
        return nullptr;
    }
  }
};

template <class M, unsigned N>
topology<M, N> topology<M, N>::object;

template <class M, unsigned N>
template <unsigned I>
typename topology<M, N>::template stamp<I> topology<M, N>::stamp_object;

}  // namespace vesko

#endif
