/*
 * Gives tests a batch that can be instantiated, keeps no state and ignores its arguments,
 * returning fixed values. Pointers to objects come back null and yes-or-no answers false, so code
 * under test must check a returned object before using it. A pure virtual method added to the base
 * needs an override here too, or the struct becomes abstract.
 */
#ifndef TESTS_SUPPORT_NULL_BATCH_H
#define TESTS_SUPPORT_NULL_BATCH_H

#include "Simulator/device_library_common/device_batch_base.h"

namespace wavepath_test {

// A batch that answers nothing: for tests of the registry and hook servers
// that need an object of the interface but none of a model.
struct null_batch : vesko::device_batch_base {
  vesko::query_result batch_query_18() override { return 0; }
  vesko::topology_base* get_topology(std::uint32_t) override { return nullptr; }
  std::uint32_t total_instance_count() override { return 0; }
  std::uint32_t choose_evaluation(std::uint32_t, std::uint32_t) override { return 16; }
  vesko::parameter_modifier_base* new_model() override { return nullptr; }
  vesko::parameter_modifier_base* new_instance(const std::uint32_t&) override { return nullptr; }
  vesko::parameter_modifier_base* modify_model(const std::uint32_t&) override { return nullptr; }
  vesko::parameter_modifier_base* modify_instance(const std::uint32_t&) override { return nullptr; }
  vesko::parameter_reader_base* model_parameter_reader(const std::uint32_t&) override { return nullptr; }
  vesko::parameter_reader_base* instance_parameter_reader(const std::uint32_t&) override {
    return nullptr;
  }
  std::uint32_t instance_index(const std::uint32_t&) override { return 0; }
  bool isolate(const std::uint32_t&) override { return false; }
  bool remove_instance(const std::uint32_t&) override { return false; }
  bool remove_model(const std::uint32_t&) override { return false; }
  void message(std::int32_t, const void*, const void*) override {}
  vesko::evaluation_function evaluation_tag(std::uint32_t) override { return nullptr; }
  bool instance_less(const std::uint32_t&, const std::uint32_t&) override { return false; }
  // Keeps no hook: the value is dropped and null returned for each id.
  void* install_hook(std::uint32_t, void*) override { return nullptr; }
  vesko::query_result batch_query_17() override { return 0; }
  std::int32_t print_parameters(const std::uint32_t&) override { return 0; }
  std::int32_t mark_device(const std::uint32_t&) override { return 0; }
  std::int32_t unmark_device(const std::uint32_t&) override { return 0; }
  // Returns 1 where marking and unmarking return 0, so the result tells this call from those two.
  std::int32_t clear_marked_devices() override { return 1; }
  // An empty string rather than null, so a caller can read the name as a C string.
  const char* model_name() override { return ""; }
  vesko::query_result batch_query_24() override { return 0; }
};

}  // namespace wavepath_test

#endif
