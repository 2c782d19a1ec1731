#ifndef SIMULATOR_DEVICE_LIBRARY_INTERFACE_MESSAGE_FORMAT_H
#define SIMULATOR_DEVICE_LIBRARY_INTERFACE_MESSAGE_FORMAT_H

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>

#include "Simulator/device_library_interface/error_manager.h"

namespace vesko {

namespace detail {

// Writes argument `index` (1-based) of a message to the stream.
using argument_writer = void (*)(std::ostream& out, std::size_t index, const void* arguments);

// Fills the $1..$9 placeholders of a format. Never throws: a failure while
// writing gives a fixed text in place of the whole result.
std::string fill_placeholders(const char* format, std::size_t argument_count,
                              argument_writer write, const void* arguments);

inline void write_argument(std::ostream& out, const char* text) {
  if (text) out << text;
}
template <class T>
void write_argument(std::ostream& out, const T& value) {
  out << value;
}

template <class... Args>
struct argument_pack {
  const void* values[sizeof...(Args)];

  template <std::size_t... I>
  static void write_at(std::ostream& out, std::size_t index, const void* const* values,
                       std::index_sequence<I...>) {
    ((index == I + 1 ? write_argument(out, *static_cast<const Args*>(values[I])) : void()), ...);
  }
  static void write(std::ostream& out, std::size_t index, const void* pack) {
    write_at(out, index, static_cast<const argument_pack*>(pack)->values,
             std::index_sequence_for<Args...>{});
  }
};

}  // namespace detail

// Replaces $1..$n by the arguments written with their standard stream
// insertion in the classic locale; $$ gives $, $0 and $d beyond the
// arguments give nothing, any other $ stays as it is.
inline std::string format_message(const char* format) {
  return detail::fill_placeholders(format, 0, nullptr, nullptr);
}

template <class... Args>
std::string format_message(const char* format, const Args&... args) {
  detail::argument_pack<Args...> pack{{static_cast<const void*>(&args)...}};
  return detail::fill_placeholders(format, sizeof...(Args), &detail::argument_pack<Args...>::write,
                                   &pack);
}

// The library's one lock around the host's message functions.
template <class F>
void with_message_lock(F&& body) {
#pragma omp critical
  { body(); }
}

// Checks the filter, fills the format and posts it with the unfilled format as
// its key, all under the message lock.
template <class... Args>
void post_message_locked(error_manager& manager, std::uint32_t group, std::int32_t severity,
                         const char* format, const Args&... args) {
  with_message_lock([&] {
    if (manager.check_filter(group, severity))
      manager.post(group, severity, format_message(format, args...), format);
  });
}

}  // namespace vesko

#endif
