#include "Simulator/device_library_common/parameter_modifier_base.h"

#include "Simulator/device_library_common/parameter_reader_base.h"

namespace vesko {

parameter_modifier_base::~parameter_modifier_base() = default;

std::int32_t parameter_modifier_base::set_real_vector_element(const char*, double, std::uint32_t) {
  return -1;
}

bool parameter_modifier_base::modifier_query_6() { return false; }

std::int32_t parameter_modifier_base::set_string_vector_element(const char*, const char*,
                                                                std::uint32_t) {
  return -1;
}

std::int32_t parameter_modifier_base::resize_vector_parameter(const char*, std::uint32_t) {
  return -1;
}

std::int32_t parameter_modifier_base::commit_model() { return -1; }

std::uint32_t parameter_modifier_base::commit_instance() { return 0xFFFFFFFFu; }

bool parameter_modifier_base::set_port_count(std::uint32_t) { return false; }

std::int32_t parameter_modifier_base::has_parameter(const char*) { return 0; }

std::uint32_t parameter_modifier_base::status() { return m_status; }

parameter_reader_base::~parameter_reader_base() = default;

}  // namespace vesko
