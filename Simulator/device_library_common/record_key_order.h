#ifndef SIMULATOR_DEVICE_LIBRARY_COMMON_RECORD_KEY_ORDER_H
#define SIMULATOR_DEVICE_LIBRARY_COMMON_RECORD_KEY_ORDER_H

#include <cstdint>
#include <cstring>
#include <string>
#include <tuple>
#include <utility>

namespace vesko {

// Order of parameter records as keys of runs. Two records are one key exactly
// when every real holds the same bit pattern (so +0.0 and -0.0 differ, and a
// NaN matches its own bits) and every text the same characters; a record
// without fields is a single key.
//
// A record type supplies, found by argument-dependent lookup, its fields in
// declaration order as a tuple of references:
//   auto key_fields(const R& r) { return std::tie(r.A, r.B, r.substrate); }
//   auto key_fields(const R&) { return std::tie(); }   // no fields

inline int compare_key_field(double a, double b) {
  std::uint64_t bits_a;
  std::uint64_t bits_b;
  std::memcpy(&bits_a, &a, sizeof bits_a);
  std::memcpy(&bits_b, &b, sizeof bits_b);
  return (bits_a > bits_b) - (bits_a < bits_b);
}

inline int compare_key_field(const std::string& a, const std::string& b) {
  const int c = a.compare(b);
  return (c > 0) - (c < 0);
}

namespace detail {

template <class Tuple, std::size_t... I>
int compare_key_tuples(const Tuple& a, const Tuple& b, std::index_sequence<I...>) {
  static_cast<void>(a);  // unused for a record without fields
  static_cast<void>(b);
  int result = 0;
  ((result == 0 ? static_cast<void>(result = compare_key_field(std::get<I>(a), std::get<I>(b)))
                : static_cast<void>(0)),
   ...);
  return result;
}

}  // namespace detail

// Negative, zero or positive as `a` orders before, as, or after `b`.
template <class Record>
int compare_record_keys(const Record& a, const Record& b) {
  const auto fields_a = key_fields(a);
  const auto fields_b = key_fields(b);
  using fields = decltype(fields_a);
  return detail::compare_key_tuples(
      fields_a, fields_b, std::make_index_sequence<std::tuple_size<std::decay_t<fields>>::value>());
}

template <class Record>
bool same_record_key(const Record& a, const Record& b) {
  return compare_record_keys(a, b) == 0;
}

template <class Record>
struct record_key_less {
  bool operator()(const Record& a, const Record& b) const { return compare_record_keys(a, b) < 0; }
};

}  // namespace vesko

#endif
