#ifndef SIMULATOR_DEVICE_LIBRARY_COMMON_MODEL_ENTRY_H
#define SIMULATOR_DEVICE_LIBRARY_COMMON_MODEL_ENTRY_H

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "Simulator/device_library_common/index_type.h"
#include "Simulator/device_library_common/instance_identifier.h"
#include "Simulator/device_library_common/record_key_order.h"
#include "vesko_utility/vesko_assert.h"

namespace vesko {

// The parameter records of model M, defined with each model's description.
// An instance record is the key of a run and so provides key_fields (see
// record_key_order.h).
template <class M>
struct model_parameters;
template <class M>
struct instance_parameters;

// A run created since the last consolidation: the index it holds among the
// runs and the number of instances in it.
struct temporary_run {
  std::uint32_t run_index;
  std::uint32_t count;
};

// instance_offset's answer for a position outside the consolidated runs.
constexpr std::uint32_t no_instance_offset = 0xFFFFFFFF;

// One model of a batch: its parameter record and its instances, grouped into
// runs of instances that share one instance parameter record.
//
// Every temporary run reserves its index in m_inst_param_rls the moment it is
// created (an empty run standing in until consolidation fills it), and
// trailing empty runs are dropped only while no temporary run exists. Runs
// appended by isolate therefore land behind every temporary run, no two runs
// ever share an index, and consolidation always stores inside the vector.
template <class M>
class model_entry {
 public:
  using model_record_type = model_parameters<M>;
  using instance_record_type = instance_parameters<M>;
  using instance_run = std::pair<instance_record_type, std::uint32_t>;
  using instance_run_vector = std::vector<instance_run>;
  using temporary_run_map =
      std::map<instance_record_type, temporary_run, record_key_less<instance_record_type>>;
  using marked_device_set = std::set<std::pair<std::uint32_t, std::uint32_t>>;
  using const_run_iterator = typename instance_run_vector::const_iterator;

  model_entry() = default;
  explicit model_entry(const model_record_type& record) : m_model_parameters(record) {}

  const model_record_type& model_record() const { return m_model_parameters; }
  model_record_type& model_record() { return m_model_parameters; }
  const instance_run_vector& instance_runs() const { return m_inst_param_rls; }
  const temporary_run_map& temporary_runs() const { return m_temporary_run_map; }
  const marked_device_set& marked_devices() const { return m_marked_devices; }
  const_run_iterator instance_run_begin() const { return m_inst_param_rls.begin(); }
  const_run_iterator instance_run_end() const { return m_inst_param_rls.end(); }

  // Everything placing one instance may need to allocate, taken before the
  // commit's hooks run: once they have handed the host its element, placing
  // the instance must not fail. A record copy in a map node, ready to become
  // a temporary run, an empty run to stand in for it, and room for that run.
  // The node of a commit that joined an existing run serves the next one.
  struct prepared_instance {
    typename temporary_run_map::node_type node;
    std::optional<instance_run> empty_run;
  };

  void prepare_instance(prepared_instance& prepared, const instance_record_type& record) {
    // Room grows as push_back would grow it: by doubling.
    if (m_inst_param_rls.size() == m_inst_param_rls.capacity())
      m_inst_param_rls.reserve(std::max<std::size_t>(8, 2 * m_inst_param_rls.capacity()));
    if (!prepared.empty_run) prepared.empty_run.emplace(instance_record_type(), 0u);
    prepare_record(prepared, record);
  }

  // The record copy alone, which is what overwriting an isolated
  // instance's record needs.
  static void prepare_record(prepared_instance& prepared, const instance_record_type& record) {
    if (prepared.node.empty()) {
      temporary_run_map scratch;
      scratch.emplace(record, temporary_run{0, 0});
      prepared.node = scratch.extract(scratch.begin());
    } else {
      prepared.node.key() = record;
    }
  }

  // Places a newly committed instance whose record is the prepared copy
  // (the caller may exchange a changed record into it first), allocating
  // nothing while no other run was added since prepare_instance. Answers
  // (run index, index in run).
  std::pair<index_t, index_t> add_prepared_instance(prepared_instance& prepared) {
    const instance_record_type& record = prepared.node.key();
    // With a temporary run present an empty tail may be its reserved place.
    if (m_temporary_run_map.empty()) {
      while (!m_inst_param_rls.empty() && m_inst_param_rls.back().second == 0) {
        m_inst_param_rls.pop_back();
        m_run_offsets_dirty = true;
      }
    }
    // One walk of the map finds the run or the place for a new one.
    const auto found = m_temporary_run_map.lower_bound(record);
    if (found != m_temporary_run_map.end() &&
        !m_temporary_run_map.key_comp()(record, found->first)) {
      const std::pair<index_t, index_t> placed(found->second.run_index, found->second.count);
      ++found->second.count;
      return placed;
    }
    const index_t run_index = static_cast<index_t>(m_inst_param_rls.size());
    m_inst_param_rls.push_back(std::move(*prepared.empty_run));  // within the room taken
    prepared.empty_run.reset();
    m_run_offsets_dirty = true;
    prepared.node.mapped() = temporary_run{run_index, 1};
    m_temporary_run_map.insert(found, std::move(prepared.node));
    return {run_index, 0};
  }

  // Places a newly committed instance: answers (run index, index in run).
  std::pair<index_t, index_t> add_instance(const instance_record_type& record) {
    prepared_instance prepared;
    prepare_instance(prepared, record);
    return add_prepared_instance(prepared);
  }

  void consolidate_runs() {
    while (!m_temporary_run_map.empty()) {
      auto node = m_temporary_run_map.extract(m_temporary_run_map.begin());
      const temporary_run& run = node.mapped();
      if (run.run_index >= m_inst_param_rls.size()) m_inst_param_rls.resize(run.run_index + 1);
      m_inst_param_rls[run.run_index] = instance_run(std::move(node.key()), run.count);
      m_run_offsets_dirty = true;
    }
  }

  const instance_record_type* find_instance_parameters(const instance_identifier& id) const {
    const index_t run_index = static_cast<index_t>(id.run_index());
    if (run_index < m_inst_param_rls.size() &&
        static_cast<index_t>(id.index_in_run()) < m_inst_param_rls[run_index].second)
      return &m_inst_param_rls[run_index].first;
    VESKO_ASSERT(! m_temporary_run_map.empty());
    for (const auto& entry : m_temporary_run_map) {
      if (entry.second.run_index == run_index) return &entry.first;
    }
    VESKO_ASSERT(0);
    return nullptr;
  }

  // Moves an instance of a consolidated run into a run of its own; the
  // indices are updated in place. The caller renumbers the former siblings.
  void isolate(std::int32_t& run_index, std::int32_t& index_in_run) {
    const bool inside = holds_consolidated(run_index, index_in_run);
    VESKO_ASSERT(static_cast<index_t>(run_index) < m_inst_param_rls.size());
    // The second check reads the run, so it is made only for a run that exists.
    if (static_cast<index_t>(run_index) < m_inst_param_rls.size())
      VESKO_ASSERT(static_cast<index_t>(index_in_run) < m_inst_param_rls[run_index].second);
    if (!inside) return;
    const index_t run = static_cast<index_t>(run_index);
    if (m_inst_param_rls[run].second == 1) return;
    // The new run first: if copying the record fails, nothing has moved.
    instance_run alone(m_inst_param_rls[run].first, 1);
    m_inst_param_rls.push_back(std::move(alone));
    --m_inst_param_rls[run].second;
    m_run_offsets_dirty = true;
    run_index = static_cast<std::int32_t>(m_inst_param_rls.size() - 1);
    index_in_run = 0;
  }

  // Overwrites the record of an instance that is alone in its run.
  void replace_isolated_parameters(const instance_identifier& id, const instance_record_type& record) {
    instance_record_type copy = record;
    exchange_isolated_parameters(id, copy);
  }

  // As replace_isolated_parameters, exchanging the record instead of copying
  // it: the caller's record then holds the run's former one.
  void exchange_isolated_parameters(const instance_identifier& id,
                                    instance_record_type& record) noexcept {
    const bool in_range = static_cast<index_t>(id.run_index()) < m_inst_param_rls.size();
    VESKO_ASSERT(static_cast<index_t>(id.run_index()) < m_inst_param_rls.size());
    if (!in_range) return;
    instance_run& run = m_inst_param_rls[static_cast<index_t>(id.run_index())];
    VESKO_ASSERT(m_inst_param_rls[id.run_index()].second == 1);
    VESKO_ASSERT(id.index_in_run() == 0);
    if (run.second != 1 || id.index_in_run() != 0) return;
    using std::swap;
    swap(run.first, record);
  }

  // Position of the instance among the consolidated instances of this model.
  std::uint32_t instance_offset(std::int32_t run_index, std::int32_t index_in_run) const {
    const index_t target = static_cast<index_t>(run_index);
    const const_run_iterator current_run =
        target < m_inst_param_rls.size() ? instance_run_begin() + target : instance_run_end();
    VESKO_ASSERT(current_run != instance_run_end());
    if (current_run == instance_run_end()) return no_instance_offset;
    VESKO_ASSERT(static_cast<index_t>(index_in_run) < current_run->second);
    if (static_cast<index_t>(index_in_run) >= current_run->second) return no_instance_offset;
    return run_offsets()[target] + static_cast<index_t>(index_in_run);
  }

  bool remove_from_run(std::int32_t run_index, std::int32_t index_in_run) {
    if (!holds_consolidated(run_index, index_in_run)) return false;
    --m_inst_param_rls[static_cast<index_t>(run_index)].second;
    m_run_offsets_dirty = true;
    return true;
  }

  bool mark_device(std::int32_t run_index, std::int32_t index_in_run) {
    if (!holds_consolidated(run_index, index_in_run)) {
      VESKO_ASSERT(0 && "device out of bounds");
      return false;
    }
    m_marked_devices.emplace(static_cast<index_t>(run_index), static_cast<index_t>(index_in_run));
    return true;
  }

  bool unmark_device(std::int32_t run_index, std::int32_t index_in_run) {
    if (!holds_consolidated(run_index, index_in_run)) {
      VESKO_ASSERT(0 && "device out of bounds");
      return false;
    }
    m_marked_devices.erase({static_cast<index_t>(run_index), static_cast<index_t>(index_in_run)});
    return true;
  }

  bool clear_marked_devices() {
    m_marked_devices.clear();
    return true;
  }

  // Instances of consolidated runs only.
  std::uint32_t size() const { return run_offsets().back(); }

 private:
  // Entry r: the instances of the consolidated runs before run r; the last
  // entry: all of them. Rebuilt on the first question after the runs or
  // their counts changed.
  const std::vector<std::uint32_t>& run_offsets() const {
    if (m_run_offsets_dirty) {
      m_run_offsets.resize(m_inst_param_rls.size() + 1);
      std::uint32_t earlier = 0;
      for (std::size_t r = 0; r < m_inst_param_rls.size(); ++r) {
        m_run_offsets[r] = earlier;
        earlier += m_inst_param_rls[r].second;
      }
      m_run_offsets.back() = earlier;
      m_run_offsets_dirty = false;
    }
    return m_run_offsets;
  }

  bool holds_consolidated(std::int32_t run_index, std::int32_t index_in_run) const {
    const index_t run = static_cast<index_t>(run_index);
    return run < m_inst_param_rls.size() &&
           static_cast<index_t>(index_in_run) < m_inst_param_rls[run].second;
  }

  model_record_type m_model_parameters{};
  instance_run_vector m_inst_param_rls;
  temporary_run_map m_temporary_run_map;
  marked_device_set m_marked_devices;
  mutable std::vector<std::uint32_t> m_run_offsets;
  mutable bool m_run_offsets_dirty = true;
};

}  // namespace vesko

#endif
