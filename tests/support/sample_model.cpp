/*
 * Supplies the sample model's side of the batch framework: ranges, name classification, and the
 * setup and check functions. Each setup or check call appends a line to the shared sample_hooks
 * object and returns the answer stored there, so a test both steers and observes the batch through
 * that one object.
 */
#include "support/sample_model.h"

#include "host/test_host.h"

namespace wavepath_test {

// One object serves all callers. Its reset assigns over it in place, so references held by
// fixtures stay valid.
sample_hooks& sample_hooks::current() {
  static sample_hooks hooks;
  return hooks;
}

}  // namespace wavepath_test

namespace vesko {

using wavepath_test::format_real;
using wavepath_test::sample_hooks;

namespace {

// An inclusive bound on one side. With value 2 and lower set, 2.0 is accepted and 1.9 is not; NaN
// fails either comparison. The text pointer is not owned, so it must outlive the bound, as the
// literals used here do.
struct limit final : range_bound {
  limit(double value, bool lower, const char* text) : m_value(value), m_lower(lower), m_text(text) {}
  std::string text() const override { return m_text; }
  bool accepts(double value) const override { return m_lower ? value >= m_value : value <= m_value; }
  double m_value;
  bool m_lower;
  const char* m_text;
};

range_map two_to_ten(const char* name) {
  range_map map;
  // The lower bound comes first and the upper second, giving the closed interval from 2 to 10.
  map.m_map[name] = parameter_range{boost::shared_ptr<range_bound>(new limit(2.0, true, "[2")),
                                    boost::shared_ptr<range_bound>(new limit(10.0, false, "10]"))};
  return map;
}

}  // namespace

template <>
const range_map& instance_range_map<sample_model>() {
  static const range_map map = two_to_ten("Y");
  return map;
}

template <>
const range_map& model_range_map<sample_model>() {
  static const range_map map = two_to_ten("L");
  return map;
}

template <>
std::uint32_t classify_parameter_name<instance_parameters<sample_model>>(std::string name) {
  // The name is taken by value, so folding it leaves the caller's string alone; "label" and
  // "LABEL" classify alike.
  to_upper_in_place(name);
  if (name == "X") return PARAMETER_NAME_KNOWN;
  if (name == "Y" || name == "LABEL") return PARAMETER_NAME_KNOWN | PARAMETER_REFUSES_VALUES;
  // No flag set means the name is not a parameter of the instance side.
  return 0;
}

template <>
std::uint32_t classify_parameter_name<model_parameters<sample_model>>(std::string name) {
  to_upper_in_place(name);
  if (name == "K") return PARAMETER_NAME_KNOWN;
  if (name == "L") return PARAMETER_NAME_KNOWN | PARAMETER_REFUSES_VALUES;
  return 0;
}

std::int32_t setup_instance(const model_parameters<sample_model>& model,
                            instance_parameters<sample_model>& instance, system_proxy& system,
                            std::uint32_t port_count) {
  sample_hooks& hooks = sample_hooks::current();
  // Recorded before the optional hook runs, so a hook that throws still leaves its call in the
  // list.
  hooks.calls.push_back("setup_instance(K=" + format_real(model.K) + ", X=" +
                        format_real(instance.X) + ", ports=" + std::to_string(port_count) +
                        ", name=" + system.m_current_name + ")");
  if (hooks.in_setup_instance) hooks.in_setup_instance();
  return hooks.setup_instance_answer;
}

std::int32_t check_instance(const model_parameters<sample_model>&,
                            const instance_parameters<sample_model>&, system_proxy& system,
                            bool is_new, device_batch<sample_model>*, std::uint32_t) {
  sample_hooks& hooks = sample_hooks::current();
  hooks.calls.push_back(std::string("check_instance(new=") + (is_new ? "1" : "0") +
                        ", name=" + system.m_current_name + ")");
  return hooks.check_instance_answer;
}

std::int32_t setup_model(model_parameters<sample_model>& model, system_proxy& system) {
  sample_hooks& hooks = sample_hooks::current();
  hooks.calls.push_back("setup_model(K=" + format_real(model.K) + ", name=" +
                        system.m_current_name + ")");
  // Set ahead of the hook, so the type name is already in the system proxy if the hook throws.
  system.m_device_type_name = "sample_model";
  if (hooks.in_setup_model) hooks.in_setup_model();
  return hooks.setup_model_answer;
}

std::int32_t check_model(const model_parameters<sample_model>&, system_proxy&, bool is_new) {
  sample_hooks& hooks = sample_hooks::current();
  hooks.calls.push_back(std::string("check_model(new=") + (is_new ? "1" : "0") + ")");
  return hooks.check_model_answer;
}

// Instantiates the batch template's members for sample_model here, using the specialisations
// above.
template class device_batch<sample_model>;

}  // namespace vesko
