#ifndef SIMULATOR_DEVICE_LIBRARY_COMMON_PARAMETER_MODIFIER_BASE_H
#define SIMULATOR_DEVICE_LIBRARY_COMMON_PARAMETER_MODIFIER_BASE_H

#include <cstdint>

namespace vesko {

class device_batch_base;

// Names an object, collects its parameters by name and commits it. Setters
// answer 1 (taken), 0 (an instance parameter given to a model modifier), -1
// (no such parameter) or -2 (value refused). The declaration order is part
// of the host interface.
class parameter_modifier_base {
 public:
  virtual ~parameter_modifier_base();
  virtual std::int32_t set_real_parameter(const char* name, double value) = 0;
  virtual std::int32_t set_integer_parameter(const char* name, std::int32_t value) = 0;
  virtual std::int32_t set_string_parameter(const char* name, const char* value) = 0;
  virtual std::int32_t set_inherited_parameter_type(const char* name, const char* type) = 0;
  virtual std::int32_t set_boolean_parameter(const char* name, bool value) = 0;
  virtual std::int32_t set_real_vector_element(const char* name, double value,
                                               std::uint32_t index);
  virtual bool modifier_query_6();
  virtual std::int32_t set_string_vector_element(const char* name, const char* value,
                                                 std::uint32_t index);
  virtual std::int32_t resize_vector_parameter(const char* name, std::uint32_t size);
  virtual std::int32_t set_vector_parameter(const char* name, const double* values,
                                            std::uint32_t count) = 0;
  virtual std::int32_t commit_model();
  virtual std::uint32_t commit_instance();
  virtual std::int32_t is_instance() = 0;
  virtual bool is_modify() = 0;
  virtual bool set_port_count(std::uint32_t count);
  virtual std::int32_t has_parameter(const char* name);
  virtual void set_name(const char* name) = 0;
  virtual std::uint32_t status();
  virtual device_batch_base* get_batch() = 0;

 protected:
  std::uint32_t m_status = 0;
};

}  // namespace vesko

#endif
