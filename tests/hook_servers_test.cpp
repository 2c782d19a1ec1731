#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Simulator/device_library_common/basic_device_library.h"
#include "Simulator/device_library_common/device_batch_base.h"
#include "Simulator/device_library_common/parameter_modifier_base.h"
#include "Simulator/device_library_common/parameter_reader_base.h"
#include "Simulator/device_library_common/stamp_descriptor_base.h"
#include "Simulator/device_library_common/topology_base.h"

// Each hook pointer must reach the operation its id names, whatever the
// operation's place in the interface. Recording objects note which of their
// operations a pointer reached.

namespace {

std::string reached;

#define NOTE(name) reached = #name

struct recording_stamp : vesko::stamp_descriptor_base {
  std::uint32_t count0() override { NOTE(count0); return 0; }
  std::uint32_t count1() override { NOTE(count1); return 0; }
  std::uint32_t count2() override { NOTE(count2); return 0; }
  std::uint32_t id_count() override { NOTE(id_count); return 0; }
  const std::uint32_t* ids_a_begin() override { NOTE(ids_a_begin); return nullptr; }
  const std::uint32_t* ids_a_end() override { NOTE(ids_a_end); return nullptr; }
  const std::uint32_t* ids_b_begin() override { NOTE(ids_b_begin); return nullptr; }
  const std::uint32_t* ids_b_end() override { NOTE(ids_b_end); return nullptr; }
  const std::uint32_t* ids_c_begin() override { NOTE(ids_c_begin); return nullptr; }
  const std::uint32_t* ids_c_end() override { NOTE(ids_c_end); return nullptr; }
  const std::uint32_t* ids_d_begin() override { NOTE(ids_d_begin); return nullptr; }
  const std::uint32_t* ids_d_end() override { NOTE(ids_d_end); return nullptr; }
};

struct recording_topology : vesko::topology_base {
  using q = vesko::query_result;
  std::uint32_t num_variables(vesko::variable_identifier) override { NOTE(num_variables); return 0; }
  q query_1() override { NOTE(query_1); return 0; }
  q query_2() override { NOTE(query_2); return 0; }
  std::uint32_t num_nodes() override { NOTE(num_nodes); return 0; }
  q query_4() override { NOTE(query_4); return 0; }
  q query_5() override { NOTE(query_5); return 0; }
  std::uint32_t num_model_parameters() override { NOTE(num_model_parameters); return 0; }
  std::uint32_t num_instance_parameters() override { NOTE(num_instance_parameters); return 0; }
  q query_20() override { NOTE(query_20); return 0; }
  q query_22() override { NOTE(query_22); return 0; }
  q query_8() override { NOTE(query_8); return 0; }
  q query_9() override { NOTE(query_9); return 0; }
  q query_10() override { NOTE(query_10); return 0; }
  q query_11() override { NOTE(query_11); return 0; }
  q query_12() override { NOTE(query_12); return 0; }
  const char* node_name(std::uint32_t) override { NOTE(node_name); return nullptr; }
  q query_14() override { NOTE(query_14); return 0; }
  const char* model_parameter_name(std::uint32_t) override { NOTE(model_parameter_name); return nullptr; }
  const char* instance_parameter_name(std::uint32_t) override { NOTE(instance_parameter_name); return nullptr; }
  q query_21() override { NOTE(query_21); return 0; }
  q query_23() override { NOTE(query_23); return 0; }
  std::int32_t query_17() override { NOTE(query_17); return 0; }
  std::int32_t query_24() override { NOTE(query_24); return 0; }
  std::int32_t query_25() override { NOTE(query_25); return 0; }
  q obsolete_entry() override { NOTE(obsolete_entry); return 0; }
  std::int32_t query_27() override { NOTE(query_27); return 0; }
  q query_28() override { NOTE(query_28); return 0; }
  q query_29() override { NOTE(query_29); return 0; }
  q query_30() override { NOTE(query_30); return 0; }
  std::int32_t query_31() override { NOTE(query_31); return 0; }
  q query_32() override { NOTE(query_32); return 0; }
  std::int32_t query_33() override { NOTE(query_33); return 0; }
  std::int32_t query_34() override { NOTE(query_34); return 0; }
  q query_18() override { NOTE(query_18); return 0; }
  vesko::stamp_descriptor_base* get_stamp(vesko::stamp_identifier) override { NOTE(get_stamp); return nullptr; }
};

struct recording_batch : vesko::device_batch_base {
  using q = vesko::query_result;
  using ref = const std::uint32_t&;
  q batch_query_18() override { NOTE(batch_query_18); return 0; }
  vesko::topology_base* get_topology(std::uint32_t) override { NOTE(get_topology); return nullptr; }
  std::uint32_t total_instance_count() override { NOTE(total_instance_count); return 0; }
  std::uint32_t choose_evaluation(std::uint32_t, std::uint32_t) override { NOTE(choose_evaluation); return 0; }
  vesko::parameter_modifier_base* new_model() override { NOTE(new_model); return nullptr; }
  vesko::parameter_modifier_base* new_instance(ref) override { NOTE(new_instance); return nullptr; }
  vesko::parameter_modifier_base* modify_model(ref) override { NOTE(modify_model); return nullptr; }
  vesko::parameter_modifier_base* modify_instance(ref) override { NOTE(modify_instance); return nullptr; }
  vesko::parameter_reader_base* model_parameter_reader(ref) override { NOTE(model_parameter_reader); return nullptr; }
  vesko::parameter_reader_base* instance_parameter_reader(ref) override { NOTE(instance_parameter_reader); return nullptr; }
  std::uint32_t instance_index(ref) override { NOTE(instance_index); return 0; }
  bool isolate(ref) override { NOTE(isolate); return false; }
  bool remove_instance(ref) override { NOTE(remove_instance); return false; }
  bool remove_model(ref) override { NOTE(remove_model); return false; }
  void message(std::int32_t, const void*, const void*) override { NOTE(message); }
  vesko::evaluation_function evaluation_tag(std::uint32_t) override { NOTE(evaluation_tag); return nullptr; }
  bool instance_less(ref, ref) override { NOTE(instance_less); return false; }
  void* install_hook(std::uint32_t, void*) override { NOTE(install_hook); return nullptr; }
  q batch_query_17() override { NOTE(batch_query_17); return 0; }
  std::int32_t print_parameters(ref) override { NOTE(print_parameters); return 0; }
  std::int32_t mark_device(ref) override { NOTE(mark_device); return 0; }
  std::int32_t unmark_device(ref) override { NOTE(unmark_device); return 0; }
  std::int32_t clear_marked_devices() override { NOTE(clear_marked_devices); return 0; }
  const char* model_name() override { NOTE(model_name); return nullptr; }
  q batch_query_24() override { NOTE(batch_query_24); return 0; }
};

struct recording_modifier : vesko::parameter_modifier_base {
  std::int32_t set_real_parameter(const char*, double) override { NOTE(set_real_parameter); return 0; }
  std::int32_t set_integer_parameter(const char*, std::int32_t) override { NOTE(set_integer_parameter); return 0; }
  std::int32_t set_string_parameter(const char*, const char*) override { NOTE(set_string_parameter); return 0; }
  std::int32_t set_inherited_parameter_type(const char*, const char*) override { NOTE(set_inherited_parameter_type); return 0; }
  std::int32_t set_boolean_parameter(const char*, bool) override { NOTE(set_boolean_parameter); return 0; }
  std::int32_t set_real_vector_element(const char*, double, std::uint32_t) override { NOTE(set_real_vector_element); return 0; }
  bool modifier_query_6() override { NOTE(modifier_query_6); return false; }
  std::int32_t set_string_vector_element(const char*, const char*, std::uint32_t) override { NOTE(set_string_vector_element); return 0; }
  std::int32_t resize_vector_parameter(const char*, std::uint32_t) override { NOTE(resize_vector_parameter); return 0; }
  std::int32_t set_vector_parameter(const char*, const double*, std::uint32_t) override { NOTE(set_vector_parameter); return 0; }
  std::int32_t commit_model() override { NOTE(commit_model); return 0; }
  std::uint32_t commit_instance() override { NOTE(commit_instance); return 0; }
  std::int32_t is_instance() override { NOTE(is_instance); return 0; }
  bool is_modify() override { NOTE(is_modify); return false; }
  bool set_port_count(std::uint32_t) override { NOTE(set_port_count); return false; }
  std::int32_t has_parameter(const char*) override { NOTE(has_parameter); return 0; }
  void set_name(const char*) override { NOTE(set_name); }
  std::uint32_t status() override { NOTE(status); return 0; }
  vesko::device_batch_base* get_batch() override { NOTE(get_batch); return nullptr; }
};

struct recording_reader : vesko::parameter_reader_base {
  bool get_real(const char*, double*) override { NOTE(get_real); return false; }
  bool reader_query_1() override { NOTE(reader_query_1); return false; }
  bool get_string(const char*, const char**) override { NOTE(get_string); return false; }
  bool reader_query_3() override { NOTE(reader_query_3); return false; }
  bool get_vector_element(const char*, double*, std::uint32_t) override { NOTE(get_vector_element); return false; }
  bool reader_query_5() override { NOTE(reader_query_5); return false; }
  bool reader_query_6() override { NOTE(reader_query_6); return false; }
};

#undef NOTE

// Calls a hook pointer with the object and zeroed arguments: every operation
// takes at most four word-sized or double arguments, passed here as words and
// one double (references point at a zero).
std::string reach(std::int32_t kind, std::int32_t id, void* object) {
  void* function = get_library_hook_server(kind, id);
  if (!function) return "<none>";
  static const std::uint32_t zero = 0;
  reached.clear();
  using any = void (*)(void*, const void*, const void*, const void*, const void*);
  using with_real = void (*)(void*, const void*, double, const void*);
  // Operations whose second argument is a real take it in a register of its
  // own; the rest take words only.
  const bool real_second = (kind == 3 && (id == 0 || id == 5));
  if (real_second)
    reinterpret_cast<with_real>(function)(object, "", 0.0, &zero);
  else
    reinterpret_cast<any>(function)(object, &zero, &zero, &zero, &zero);
  return reached;
}

struct hook_case {
  std::int32_t id;
  const char* operation;
};

TEST(HookServers, EveryIdReachesItsOperation) {
  recording_stamp stamp;
  recording_topology topology;
  recording_batch batch;
  recording_modifier modifier;
  recording_reader reader;

  const char* stamp_ops[] = {"count0", "count1", "count2", "id_count", "ids_a_begin", "ids_a_end",
                             "ids_b_begin", "ids_b_end", "ids_c_begin", "ids_c_end",
                             "ids_d_begin", "ids_d_end"};
  for (std::int32_t id = 0; id < 12; ++id) EXPECT_EQ(reach(0, id, &stamp), stamp_ops[id]) << id;

  const char* topology_ops[] = {
      "num_variables", "query_1", "query_2", "num_nodes", "query_4", "query_5",
      "num_model_parameters", "num_instance_parameters", "query_8", "query_9", "query_10",
      "query_11", "query_12", "node_name", "query_14", "model_parameter_name",
      "instance_parameter_name", "query_17", "query_18", "get_stamp", "query_20", "query_21",
      "query_22", "query_23", "query_24", "query_25", "obsolete_entry", "query_27", "query_28",
      "query_29", "query_30", "query_31", "query_32", "query_33", "query_34"};
  for (std::int32_t id = 0; id < 35; ++id)
    EXPECT_EQ(reach(1, id, &topology), topology_ops[id]) << id;

  const char* batch_ops[] = {
      "get_topology", "total_instance_count", "choose_evaluation", "new_model", "new_instance",
      "modify_model", "modify_instance", "model_parameter_reader", "instance_parameter_reader",
      "instance_index", "isolate", "remove_instance", "remove_model", "message",
      "evaluation_tag", "instance_less", "install_hook", "batch_query_17", "batch_query_18",
      "print_parameters", "mark_device", "unmark_device", "clear_marked_devices", "model_name",
      "batch_query_24"};
  for (std::int32_t id = 0; id < 25; ++id) EXPECT_EQ(reach(2, id, &batch), batch_ops[id]) << id;

  const char* modifier_ops[] = {
      "set_real_parameter", "set_integer_parameter", "set_string_parameter",
      "set_inherited_parameter_type", "set_boolean_parameter", "set_real_vector_element",
      "modifier_query_6", "resize_vector_parameter", "commit_model", "commit_instance",
      "is_instance", "is_modify", "set_port_count", "has_parameter", "set_name", "status",
      "set_string_vector_element"};
  for (std::int32_t id = 0; id < 17; ++id)
    EXPECT_EQ(reach(3, id, &modifier), modifier_ops[id]) << id;

  const char* reader_ops[] = {"get_real", "reader_query_1", "get_string", "reader_query_3",
                              "get_vector_element", "reader_query_5", "reader_query_6"};
  for (std::int32_t id = 0; id < 7; ++id) EXPECT_EQ(reach(4, id, &reader), reader_ops[id]) << id;
}

// Calls a hook pointer with a null object; R is the operation's result type.
// No argument is read when there is no object to run on.
template <class R>
R with_null_object(std::int32_t kind, std::int32_t id) {
  static const std::uint32_t zero = 0;
  using shape = R (*)(void*, const void*, const void*, const void*, const void*);
  return reinterpret_cast<shape>(get_library_hook_server(kind, id))(nullptr, &zero, &zero, &zero,
                                                                    &zero);
}

struct null_object_case {
  std::int32_t kind;
  std::vector<std::int32_t> ids;
  char type;  // u 32-bit unsigned, i 32-bit signed, q query value, p pointer, b bool, v none
  std::int64_t answer;
};

TEST(HookServers, ANullObjectGetsTheEmptyOrFailureAnswerOfEveryOperation) {
  const null_object_case cases[] = {
      {0, {0, 1, 2, 3}, 'u', 0},
      {0, {4, 5, 6, 7, 8, 9, 10, 11}, 'p', 0},
      {1, {0, 3, 6, 7}, 'u', 0},
      {1, {13, 15, 16, 19}, 'p', 0},
      {1, {17, 24, 25, 27, 31, 33, 34}, 'i', 0},
      {1, {1, 2, 4, 5, 8, 9, 10, 11, 12, 14, 18, 20, 21, 22, 23, 26, 28, 29, 30, 32}, 'q', 0},
      {2, {1}, 'u', 0},
      {2, {2}, 'u', 16},                  // no evaluation, not evaluation kind 0
      {2, {9}, 'u', 0xFFFFFFFF},          // no instance, not index 0
      {2, {0, 3, 4, 5, 6, 7, 8, 14, 16, 23}, 'p', 0},
      {2, {10, 11, 12, 15}, 'b', 0},
      {2, {19, 20, 21, 22}, 'i', 0},
      {2, {17, 18, 24}, 'q', 0},
      {2, {13}, 'v', 0},
      {3, {0, 1, 2, 3, 4, 5, 7, 16}, 'i', -1},  // no parameter reachable
      {3, {8}, 'i', -1},                  // no model id
      {3, {9}, 'u', 0xFFFFFFFF},          // no handle
      {3, {10, 13}, 'i', 0},
      {3, {15}, 'u', 0},
      {3, {6, 11, 12}, 'b', 0},
      {3, {14}, 'v', 0},
      {4, {0, 1, 2, 3, 4, 5, 6}, 'b', 0},
  };
  const std::size_t served[] = {12, 35, 25, 17, 7};
  std::size_t covered[5] = {};
  for (const null_object_case& c : cases) {
    for (std::int32_t id : c.ids) {
      ++covered[c.kind];
      const std::string label = std::to_string(c.kind) + "/" + std::to_string(id);
      switch (c.type) {
        case 'u': EXPECT_EQ(with_null_object<std::uint32_t>(c.kind, id), c.answer) << label; break;
        case 'i': EXPECT_EQ(with_null_object<std::int32_t>(c.kind, id), c.answer) << label; break;
        case 'q': EXPECT_EQ(with_null_object<vesko::query_result>(c.kind, id), c.answer) << label; break;
        case 'p': EXPECT_EQ(with_null_object<const void*>(c.kind, id), nullptr) << label; break;
        case 'b': EXPECT_FALSE(with_null_object<bool>(c.kind, id)) << label; break;
        default: with_null_object<void>(c.kind, id); break;
      }
    }
  }
  for (std::int32_t kind = 0; kind < 5; ++kind) EXPECT_EQ(covered[kind], served[kind]) << kind;
}

// The batch operations that take a model id or handle by address: a null
// address gets the operation's failure answer, and the batch is not reached.
TEST(HookServers, ANullAddressGetsTheFailureAnswerWithoutReachingTheBatch) {
  struct address_case {
    std::int32_t id;
    char type;  // u 32-bit unsigned, i 32-bit signed, p pointer, b bool
    std::int64_t answer;
  };
  const address_case cases[] = {
      {4, 'p', 0},  {5, 'p', 0},  {6, 'p', 0},  {7, 'p', 0},           {8, 'p', 0},
      {9, 'u', 0xFFFFFFFF},       {10, 'b', 0}, {11, 'b', 0},          {12, 'b', 0},
      {19, 'i', 0}, {20, 'i', 0}, {21, 'i', 0},
  };
  recording_batch batch;
  void* object = &batch;
  for (const address_case& c : cases) {
    void* f = get_library_hook_server(2, c.id);
    const std::string label = "2/" + std::to_string(c.id);
    reached.clear();
    switch (c.type) {
      case 'u': EXPECT_EQ(reinterpret_cast<std::uint32_t (*)(void*, const void*)>(f)(object, nullptr), c.answer) << label; break;
      case 'i': EXPECT_EQ(reinterpret_cast<std::int32_t (*)(void*, const void*)>(f)(object, nullptr), c.answer) << label; break;
      case 'p': EXPECT_EQ(reinterpret_cast<void* (*)(void*, const void*)>(f)(object, nullptr), nullptr) << label; break;
      default: EXPECT_FALSE(reinterpret_cast<bool (*)(void*, const void*)>(f)(object, nullptr)) << label; break;
    }
    EXPECT_EQ(reached, "") << label;
  }
  // instance_less takes two handles; either may be missing.
  static const std::uint32_t zero = 0;
  using less = bool (*)(void*, const void*, const void*);
  for (const void* a : {static_cast<const void*>(nullptr), static_cast<const void*>(&zero)}) {
    reached.clear();
    EXPECT_FALSE(reinterpret_cast<less>(get_library_hook_server(2, 15))(object, a, a == nullptr ? &zero : nullptr));
    EXPECT_EQ(reached, "");
  }
}

TEST(HookServers, IdsOutsideEachTableAnswerNull) {
  const hook_case first_outside[] = {{12, "stamp"}, {35, "topology"}, {25, "batch"},
                                     {17, "modifier"}, {7, "reader"}};
  for (std::int32_t kind = 0; kind < 5; ++kind) {
    EXPECT_EQ(get_library_hook_server(kind, first_outside[kind].id), nullptr) << kind;
    EXPECT_EQ(get_library_hook_server(kind, -1), nullptr) << kind;
    EXPECT_EQ(get_library_hook_server(kind, 1 << 30), nullptr) << kind;
  }
  // Hooks 8 and 20 of the topology are different operations.
  EXPECT_NE(get_library_hook_server(1, 8), get_library_hook_server(1, 20));
}

}  // namespace
