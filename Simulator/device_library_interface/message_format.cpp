#include "Simulator/device_library_interface/message_format.h"

#include <locale>
#include <sstream>

namespace vesko {
namespace detail {

std::string fill_placeholders(const char* format, std::size_t argument_count,
                              argument_writer write, const void* arguments) {
  try {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    if (!format) return std::string();
    for (const char* p = format; *p; ++p) {
      if (*p != '$' || p[1] == '\0') {
        out << *p;
        continue;
      }
      const char next = p[1];
      if (next == '$') {
        out << '$';
        ++p;
      } else if (next >= '0' && next <= '9') {
        const std::size_t index = static_cast<std::size_t>(next - '0');
        if (index >= 1 && index <= argument_count && write) write(out, index, arguments);
        ++p;
      } else {
        out << '$';
      }
    }
    // A stream that could not grow stops writing without a word: what it
    // holds is a fragment, and a fragment is no message.
    if (!out) return "unknown";
    return out.str();
  } catch (const std::string& text) {
    if (text == "hidden") return "Details not available for encrypted input";
    try {
      return text;
    } catch (...) {
      return "unknown";
    }
  } catch (...) {
    return "unknown";
  }
}

}  // namespace detail
}  // namespace vesko
