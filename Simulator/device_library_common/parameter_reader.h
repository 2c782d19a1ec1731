#ifndef SIMULATOR_DEVICE_LIBRARY_COMMON_PARAMETER_READER_H
#define SIMULATOR_DEVICE_LIBRARY_COMMON_PARAMETER_READER_H

#include <cstdint>
#include <string>

#include "Simulator/device_library_common/model_description.h"
#include "Simulator/device_library_common/parameter_reader_base.h"
#include "vesko_utility/vesko_assert.h"

namespace vesko {

// Reads one parameter record that the batch aims it at. The record lives in
// the batch's model entries and serves only until the batch's models or
// runs next change: the batch counts its changes, and a reader used after
// one answers nothing rather than read a record that moved, went or now
// belongs to another object.
template <class P>
class parameter_reader final : public parameter_reader_base {
 public:
  void aim(const P* parameters, const std::uint64_t* batch_changes) {
    m_parameters = parameters;
    m_batch_changes = batch_changes;
    m_aimed_at = batch_changes ? *batch_changes : 0;
  }
  const P* record() const { return m_parameters; }

  // The name is matched as given: the maps hold upper-case names only.
  bool get_real(const char* name, double* value) override {
    if (!readable() || !name || !value) return false;
    const auto& names = parameter_map_for<P>().m_map;
    const auto found = names.find(name);
    if (found == names.end()) return false;
    *value = read_parameter_field(m_parameters, found->second);
    return true;
  }

  bool reader_query_1() override {
    VESKO_ASSERT(0);
    return false;
  }

  bool get_string(const char* name, const char** value) override {
    if (!readable() || !name || !value) return false;
    const std::string text = string_parameter_value(*m_parameters, name);
    if (text.empty()) return false;
    std::string& kept = last_text();
    kept = text;
    *value = kept.c_str();
    return true;
  }

  bool reader_query_3() override {
    VESKO_ASSERT(0);
    return false;
  }

  bool get_vector_element(const char* name, double* value, std::uint32_t index) override {
    if (!readable() || !name || !value) return false;
    const std::vector<double>* vector =
        find_real_vector_parameter(const_cast<P&>(*m_parameters), name);
    if (!vector || index >= vector->size()) return false;
    *value = (*vector)[index];
    return true;
  }

  bool reader_query_5() override { return false; }
  bool reader_query_6() override { return false; }

 private:
  bool aimed_at_current_batch() const { return !m_batch_changes || *m_batch_changes == m_aimed_at; }
  bool readable() const {
    if (!m_parameters) return false;
    VESKO_ASSERT(aimed_at_current_batch() && "Reader used after its batch changed.");
    return aimed_at_current_batch();
  }

  // One text per reader class, shared by every batch: the host copies it
  // before the next get_string on a reader of the same class.
  static std::string& last_text() {
    static std::string text;
    return text;
  }

  const P* m_parameters = nullptr;
  const std::uint64_t* m_batch_changes = nullptr;
  std::uint64_t m_aimed_at = 0;
};

}  // namespace vesko

#endif
