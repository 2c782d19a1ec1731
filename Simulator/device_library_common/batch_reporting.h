#ifndef SIMULATOR_DEVICE_LIBRARY_COMMON_BATCH_REPORTING_H
#define SIMULATOR_DEVICE_LIBRARY_COMMON_BATCH_REPORTING_H

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "Simulator/device_library_interface/message_format.h"
#include "Simulator/device_library_interface/system_proxy.h"

namespace vesko {

// Registers the batch's message group (its model's name under "models") on
// first use.
void error_category(system_proxy& system);
std::uint32_t enumerate_group(system_proxy& system, const char* name, std::uint32_t parent);

// Posts a plain text, its own key, when the filter lets it through.
void report(system_proxy& system, std::int32_t severity, const char* text);
// Posts with the current object's name in front; callers check the filter.
void report_with_context(system_proxy& system, std::int32_t severity, const std::string& message,
                         const char* key);

// Posts a formatted message under the batch's group, keyed by the format.
template <class... Args>
void post_message(system_proxy& system, std::int32_t severity, const char* format,
                  const Args&... args) {
  error_category(system);
  if (!global_error_manager_proxy.check_filter(system.m_error_category, severity)) return;
  report_with_context(system, severity, format_message(format, args...), format);
}

// Posts the queued lines of the parse-message catalogue.
void flush_messages(system_proxy& system);

// report and flush_messages on failure paths, where memory may be exhausted:
// what cannot be posted is dropped, so the caller can still answer.
void report_if_possible(system_proxy& system, std::int32_t severity, const char* text) noexcept;
void flush_messages_if_possible(system_proxy& system) noexcept;

// The break-down report of message code 1: consolidates every model's runs
// and reports the counts under the group "device_batch". The counts are
// taken before the first line goes out, so the report is posted whole or,
// when they cannot be taken, not at all.
template <class Batch>
void report_break_down(Batch& batch) {
  std::uint32_t runs = 0;
  for (auto& entry : batch.model_entries()) {
    entry.consolidate_runs();
    runs += static_cast<std::uint32_t>(entry.instance_runs().size());
  }
  const std::uint64_t entries = batch.model_entries().size();
  const std::uint32_t total = batch.total_instance_count();
  error_manager& manager = *current_error_manager;
  const std::uint32_t group = manager.enumerate_group("device_batch", 0);
  post_message_locked(manager, group, 0, "$1 batch break down...", batch.model_name());
  post_message_locked(manager, group, 0,
                      "number of model entries = $1, number of inst runs = $2, total inst = $3",
                      entries, runs, total);
}

// A process-wide collector of netlist-parser messages. The library itself
// never fills it; the flush of every commit drains whatever it holds.
class parse_message_catalogue {
 public:
  static constexpr std::uint32_t FORMAT_COUNT = 42;
  static constexpr std::int32_t NO_LIMIT = 0x7FFFFFFF;

  parse_message_catalogue();

  void begin_message(std::uint32_t code);
  void add_argument(char value);
  void add_argument(const char* value);
  void emit();
  void emit_limited(std::int32_t limit, std::uint32_t nesting);
  void end_limited();
  // Answers the accumulated text, empties it and resets the count.
  std::string take_text();

  std::uint32_t emitted_count() const { return m_emitted; }
  const std::vector<const char*>& keys() const { return m_keys; }
  static const char* format(std::uint32_t code);
  void set_encrypted(bool encrypted) { m_encrypted = encrypted; }

 private:
  std::ostringstream& next_argument_stream();
  std::string current_message() const;
  void clear_arguments();

  std::ostringstream m_text;
  std::ostringstream m_arguments[4];
  std::int32_t m_last_argument = -1;
  std::uint32_t m_code = 0;
  const char* const* m_formats;
  std::uint32_t m_emitted = 0;
  bool m_encrypted = false;
  std::int32_t m_series_start = 0;
  std::int32_t m_countdown = NO_LIMIT;
  std::uint32_t m_nesting = 0;
  std::ostringstream m_summary;
  std::vector<const char*> m_keys;
  std::size_t m_series_key_count = 0;
  const char* m_summary_key = nullptr;
};

parse_message_catalogue& parse_messages();

}  // namespace vesko

#endif
