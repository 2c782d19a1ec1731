#ifndef SIMULATOR_DEVICE_LIBRARY_COMMON_PARAMETER_READER_BASE_H
#define SIMULATOR_DEVICE_LIBRARY_COMMON_PARAMETER_READER_BASE_H

#include <cstdint>

namespace vesko {

// Reads back stored parameter values by name. The declaration order is part
// of the host interface.
struct parameter_reader_base {
  virtual ~parameter_reader_base();
  virtual bool get_real(const char* name, double* value) = 0;
  virtual bool reader_query_1() = 0;
  virtual bool get_string(const char* name, const char** value) = 0;
  virtual bool reader_query_3() = 0;
  virtual bool get_vector_element(const char* name, double* value, std::uint32_t index) = 0;
  virtual bool reader_query_5() = 0;
  virtual bool reader_query_6() = 0;
};

}  // namespace vesko

#endif
