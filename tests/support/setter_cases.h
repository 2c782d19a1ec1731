#ifndef TESTS_SUPPORT_SETTER_CASES_H
#define TESTS_SUPPORT_SETTER_CASES_H

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "host/host_session.h"
#include "host/test_host.h"

namespace wavepath_test {

// One setter call on a fresh modifier of a model's batch, with the answer
// and the one message (or none) it must give.
enum class side { instance, model };
enum class op { real, integer, text, boolean, resize, real_element, inherited, has };

struct setter_case {
  const char* model;
  side on;
  op call;
  const char* name;
  double value;
  const char* text;
  std::int32_t answer;
  const char* message;  // "" when none is posted
  std::int32_t severity;
};

inline std::int32_t apply_setter(host_session& session, void* m, const setter_case& c) {
  switch (c.call) {
    case op::real: return session.set_real(m, c.name, c.value);
    case op::integer: return session.set_integer(m, c.name, static_cast<std::int32_t>(c.value));
    case op::text: return session.set_string(m, c.name, c.text);
    case op::boolean: return session.set_boolean(m, c.name, c.value != 0);
    case op::resize: return session.resize_vector(m, c.name, static_cast<std::uint32_t>(c.value));
    case op::real_element: return session.set_real_vector_element(m, c.name, c.value, 0);
    case op::inherited: return session.set_inherited_type(m, c.name, c.text);
    case op::has: return session.has_parameter(m, c.name);
  }
  return 99;
}

// Runs the case in a batch of its own, under a model named M.
inline void expect_setter_case(const library_api& api, test_host& host, const setter_case& c) {
  host_session session(api, host, c.model);
  session.install_host_functions();
  ASSERT_EQ(session.add_model("M"), 0);
  host.clear_records();
  void* m = c.on == side::model ? session.new_model() : session.new_instance(0);
  ASSERT_NE(m, nullptr);
  const std::string label = std::string(c.model) + (c.on == side::model ? " model " : " instance ") + c.name;
  EXPECT_EQ(apply_setter(session, m, c), c.answer) << label;
  if (*c.message) {
    ASSERT_EQ(host.messages.size(), 1u) << label;
    EXPECT_EQ(host.messages[0].text, c.message) << label;
    EXPECT_EQ(host.messages[0].severity, c.severity) << label;
  } else {
    EXPECT_TRUE(host.messages.empty()) << label << ": " << host.messages[0].text;
  }
}

}  // namespace wavepath_test

#endif
