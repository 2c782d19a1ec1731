#ifndef SIMULATOR_DEVICE_LIBRARY_COMMON_DEVICE_BATCH_BASE_H
#define SIMULATOR_DEVICE_LIBRARY_COMMON_DEVICE_BATCH_BASE_H

#include <cstdint>

#include "Simulator/device_library_common/generated_batch.h"
#include "Simulator/device_library_common/topology_base.h"

namespace vesko {

class parameter_modifier_base;
struct parameter_reader_base;

// The host-facing interface of one model's batch. The declaration order is
// part of the host interface. Model ids and handles arrive by reference: the
// host passes the address of a 32-bit unsigned value.
class device_batch_base {
 public:
  virtual ~device_batch_base();
  virtual query_result batch_query_18() = 0;
  virtual topology_base* get_topology(std::uint32_t index) = 0;
  virtual std::uint32_t total_instance_count() = 0;
  virtual std::uint32_t choose_evaluation(std::uint32_t proposed_evaluation_id,
                                          std::uint32_t alternative_evaluation_id) = 0;
  virtual parameter_modifier_base* new_model() = 0;
  virtual parameter_modifier_base* new_instance(const std::uint32_t& model_id) = 0;
  virtual parameter_modifier_base* modify_model(const std::uint32_t& model_id) = 0;
  virtual parameter_modifier_base* modify_instance(const std::uint32_t& handle) = 0;
  virtual parameter_reader_base* model_parameter_reader(const std::uint32_t& model_id) = 0;
  virtual parameter_reader_base* instance_parameter_reader(const std::uint32_t& handle) = 0;
  virtual std::uint32_t instance_index(const std::uint32_t& handle) = 0;
  virtual bool isolate(const std::uint32_t& handle) = 0;
  virtual bool remove_instance(const std::uint32_t& handle) = 0;
  virtual bool remove_model(const std::uint32_t& model_id) = 0;
  virtual void message(std::int32_t code, const void* param1, const void* param2) = 0;
  virtual evaluation_function evaluation_tag(std::uint32_t evaluation_id) = 0;
  virtual bool instance_less(const std::uint32_t& a, const std::uint32_t& b) = 0;
  virtual void* install_hook(std::uint32_t id, void* function) = 0;
  virtual query_result batch_query_17() = 0;
  virtual std::int32_t print_parameters(const std::uint32_t& handle) = 0;
  virtual std::int32_t mark_device(const std::uint32_t& handle) = 0;
  virtual std::int32_t unmark_device(const std::uint32_t& handle) = 0;
  virtual std::int32_t clear_marked_devices() = 0;
  virtual const char* model_name() = 0;
  virtual query_result batch_query_24() = 0;
};

}  // namespace vesko

#endif
