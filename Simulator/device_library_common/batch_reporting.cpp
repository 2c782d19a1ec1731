/*
 * Posts message text to the host's error manager under a group that belongs to the batch's model,
 * and collects netlist-parser messages until a flush sends them. A post first makes sure the batch
 * has its group, then asks the filter, and then goes out under the message lock with the current
 * object's name in front. The catalogue builds one message at a time: begin it by code, add its
 * arguments, then emit it into a shared text buffer. A flush empties that buffer and posts it line
 * by line.
 */
#include "Simulator/device_library_common/batch_reporting.h"

#include <cstring>
#include <istream>

namespace vesko {

std::uint32_t enumerate_group(system_proxy&, const char* name, std::uint32_t parent) {
  return global_error_manager_proxy.enumerate_group(name, parent);
}

// Zero means no group yet. If the host answers zero again, the name is kept and the next message
// repeats the request; once a group is held, the call returns at once, so posting functions can
// call it freely.
void error_category(system_proxy& system) {
  if (system.m_error_category != 0) return;
  const std::uint32_t models = enumerate_group(system, "models", 0);
  system.m_error_category = enumerate_group(system, system.m_model_name.c_str(), models);
  // Keep the name until the host has given a group, so the next message can
  // ask again under the right name.
  if (system.m_error_category != 0) system.m_model_name.clear();
}

void report(system_proxy& system, std::int32_t severity, const char* text) {
  error_category(system);
  // The filter needs the group, so the category is settled first. The text itself serves as the
  // key.
  if (global_error_manager_proxy.check_filter(system.m_error_category, severity))
    report_with_context(system, severity, text, text);
}

void report_with_context(system_proxy& system, std::int32_t severity, const std::string& message,
                         const char* key) {
  error_category(system);
  // With the current name "m1", the message "bad value" goes out as "m1 - bad value". The string
  // is built before the lock is taken, so the lock covers just the post.
  const std::string posted =
      system.m_current_name.empty() ? message : system.m_current_name + " - " + message;
  error_manager& manager = global_error_manager_proxy;
  const std::uint32_t group = system.m_error_category;
  with_message_lock([&] { manager.post(group, severity, posted, key); });
}

void flush_messages(system_proxy& system) {
  parse_message_catalogue& catalogue = parse_messages();
  if (catalogue.emitted_count() == 0) return;
  // The catalogue is emptied before the first post, so lines left over when a post throws are not
  // sent by a later flush.
  std::istringstream lines(catalogue.take_text());
  char buffer[1024];
  // A line of exactly 1023 characters still fits with its terminator; one more makes the read fail
  // and leaves the loop.
  while (lines.getline(buffer, sizeof buffer)) {
    if (buffer[0] == '\0') continue;
    error_category(system);
    if (!global_error_manager_proxy.check_filter(system.m_error_category, 4)) continue;
    // The buffer is overwritten by the next line, so the key is the pointer that registration
    // answers, not the buffer.
    const char* key = global_error_manager_proxy.register_string(buffer);
    report_with_context(system, 4, buffer, key);
  }
  // A line too long for the buffer fails the read above and ends the flush
  // after its first 1023 characters.
  if (lines.fail() && !lines.eof() && std::strlen(buffer) == sizeof buffer - 1) {
    // The overlong line may be the first one, in which case the loop body never asked for the
    // group.
    error_category(system);
    if (global_error_manager_proxy.check_filter(system.m_error_category, 4)) {
      const char* key = global_error_manager_proxy.register_string(buffer);
      report_with_context(system, 4, buffer, key);
    }
  }
}

void report_if_possible(system_proxy& system, std::int32_t severity, const char* text) noexcept {
  // An exception leaving a noexcept function would terminate the process, so everything thrown is
  // caught here.
  try {
    report(system, severity, text);
  } catch (...) {
  }
}

void flush_messages_if_possible(system_proxy& system) noexcept {
  try {
    flush_messages(system);
  } catch (...) {
  }
}

namespace {

// The position in this table is the message code, so entries must keep their order: code 5 is the
// unopenable file. Entry 0 also serves codes out of range, and joins the first three arguments.
const char* const catalogue_formats[parse_message_catalogue::FORMAT_COUNT] = {
    "$1$2$3",
    "$1 '{' ignored.",
    "Can't add positional node \"$1\" after expression using node voltage",
    "$1 Can't interpret device: $2",
    "$1 Can't interpret \"$2\"",
    "Can't open file \"$1\"",
    "$1 Can't parse expression \"$2\"",
    "$1 Can't parse frequency sweep",
    "Unsupported use of control branch",
    "$1 $2 control branches expected",
    "$1 $2 control nodes expected",
    "$1: Line ends in the middle of an expression",
    "$1: Line ends before closing '$2'",
    "$1 Expected node \"$2\"",
    "$1 Expected $2 more nodes after \"$3\"",
    "$1 Expected branch name \"$2\"",
    "$1 $2 found outside of subcircuit",
    "Failed to decrypt $1",
    "$1 Invalid character '$2'",
    "$1 Invalid parameter definition \"$2\"",
    "$1 model not found: $2",
    "$1 Cannot process this device without a model",
    "Expression cannot be evaluated \"$1\"",
    "$1: Can't find .subckt \"$2\" definition",
    "$1 $2 $3 not terminated",
    "$1 Parse Error",
    "$1: PWL parsed with $2 values.  PWL requires an even number of values.",
    "$1: $2 requires $3 parameters",
    "$1: $2 takes at most $3 parameters",
    "$1 Subexpression should not be quoted",
    "$1 Unrecognized line type (not device or .card)",
    "$1 Can't interpret nodes of .subckt \"$2\"",
    "$1 with $2 nodes, does not match subcircuit $3 with $4 interface nodes.",
    "$1: .subckt \"$2\" instantiated recursively",
    ("$1: Cannot replace existing .subckt \"$2\" with .subckt \"$3\" due to differing case "
     "sensitivity."),
    "$1: case-insensitive subcircuit reference \"$2\" is ambiguous.",
    "$1: Inappropriate modifier type $2",
    "$1 Unsupported object $2 (type $3)",
    "$1 Unsupported encryption",
    "$1 Unterminated quote",
    "$1 Can't parse value list for $2",
    "$1: value required",
};

}  // namespace

parse_message_catalogue::parse_message_catalogue() : m_formats(catalogue_formats) {}

const char* parse_message_catalogue::format(std::uint32_t code) {
  return code < FORMAT_COUNT ? catalogue_formats[code] : catalogue_formats[0];
}

void parse_message_catalogue::begin_message(std::uint32_t code) {
  m_code = code < FORMAT_COUNT ? code : 0;
  // The flag is reset for every message, so set_encrypted has to follow begin_message.
  m_encrypted = false;
  m_last_argument = -1;
}

std::ostringstream& parse_message_catalogue::next_argument_stream() {
  // The index stops at 3, so a fifth argument is appended to the fourth: "d" and then "e" make $4
  // read "de".
  if (m_last_argument < 3) ++m_last_argument;
  return m_arguments[m_last_argument];
}

void parse_message_catalogue::add_argument(char value) { next_argument_stream() << value; }

void parse_message_catalogue::add_argument(const char* value) {
  std::ostringstream& out = next_argument_stream();
  // A null value adds no text but still uses up its position, so later arguments keep their
  // numbers.
  if (value) out << value;
}

std::string parse_message_catalogue::current_message() const {
  const char* fmt = m_formats[m_code];
  // The format is given with its placeholders unfilled, so no argument text of an encrypted input
  // appears.
  if (m_encrypted) return std::string(fmt) + " Error details not available for encrypted input";
  return format_message(fmt, m_arguments[0].str(), m_arguments[1].str(), m_arguments[2].str(),
                        m_arguments[3].str());
}

void parse_message_catalogue::clear_arguments() {
  for (std::int32_t i = 0; i <= m_last_argument && i < 4; ++i) m_arguments[i].str(std::string());
  m_last_argument = -1;
  m_code = 0;
}

// With a limit of 3, the first two messages are written, the third replaces them with the summary,
// and later ones are dropped. The emitted count then stands at 3 although one line remains, so it
// counts emissions, not lines.
void parse_message_catalogue::emit() {
  --m_countdown;
  if (m_countdown >= 1) {
    m_text << current_message() << '\n';
    m_keys.push_back(m_formats[m_code]);
    clear_arguments();
    ++m_emitted;
  } else if (m_countdown == 0) {
    // The series went over its limit: its lines give way to the summary.
    std::string text = m_text.str();
    // The text may have been taken since the series began and be shorter than its recorded start;
    // the minimum keeps resize from padding it with null characters.
    text.resize(std::min<std::size_t>(text.size(), static_cast<std::size_t>(m_series_start)));
    m_text.str(text);
    // Replacing the string puts the write position at its start; without the seek the summary
    // would overwrite earlier lines.
    m_text.seekp(0, std::ios_base::end);
    m_text << m_summary.str() << '\n';
    m_keys.resize(std::min(m_keys.size(), m_series_key_count));
    m_keys.push_back(m_summary_key);
    clear_arguments();
    ++m_emitted;
  } else {
    clear_arguments();
  }
}

// The message begun beforehand is not emitted but becomes the summary. The text length and key
// count are noted so that emit can cut back to this point.
void parse_message_catalogue::emit_limited(std::int32_t limit, std::uint32_t nesting) {
  m_countdown = limit;
  m_nesting = nesting;
  m_series_start = static_cast<std::int32_t>(m_text.str().size());
  m_series_key_count = m_keys.size();
  m_summary.str(std::string());
  m_summary << current_message();
  m_summary_key = m_formats[m_code];
  clear_arguments();
}

void parse_message_catalogue::end_limited() {
  // A nesting of 2 takes two calls to lift the limit; 0 and 1 both take one.
  if (m_nesting > 0) --m_nesting;
  if (m_nesting == 0) m_countdown = NO_LIMIT;
}

std::string parse_message_catalogue::take_text() {
  std::string text = m_text.str();
  m_text.str(std::string());
  m_emitted = 0;
  m_keys.clear();
  return text;
}

parse_message_catalogue& parse_messages() {
  static parse_message_catalogue catalogue;
  return catalogue;
}

}  // namespace vesko
