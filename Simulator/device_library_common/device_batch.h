/*
 * Holds the models of one type with their instances, and answers the host's calls to create,
 * change, read, mark and remove them. The host names an instance by a handle; the handle table
 * turns it into an identifier of batch, model, run and position, which leads to the entry holding
 * the record. Creation and change go through one reused modifier per kind, opened here and
 * committed by code outside this class body. Whatever moves or removes an instance must correct
 * the handles behind it, mark the cached sums it alters as stale, and call note_change so that
 * readers stop using old records.
 */
#ifndef SIMULATOR_DEVICE_LIBRARY_COMMON_DEVICE_BATCH_H
#define SIMULATOR_DEVICE_LIBRARY_COMMON_DEVICE_BATCH_H

#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <new>
#include <vector>

#include "Simulator/device_library_common/batch_reporting.h"
#include "Simulator/device_library_common/device_batch_base.h"
#include "Simulator/device_library_common/generated_batch.h"
#include "Simulator/device_library_common/instance_handles.h"
#include "Simulator/device_library_common/instance_parameter_modifier.h"
#include "Simulator/device_library_common/model_entry.h"
#include "Simulator/device_library_common/model_ids.h"
#include "Simulator/device_library_common/model_parameter_modifier.h"
#include "Simulator/device_library_common/parameter_reader.h"
#include "vesko_utility/vesko_assert.h"

namespace vesko {

// One model's batch: its models, their instances in runs, the handles the
// host names instances by, and the one modifier and reader of each kind.
template <class M>
class device_batch final : public device_batch_base {
 public:
  using entry_type = model_entry<M>;

  // The modifiers are declared before m_system and the handle table and are therefore built first,
  // so their constructors may keep these addresses but must not use the objects yet.
  device_batch()
      : m_model_modifier(new model_parameter_modifier<M>(&m_system, this, &m_model_entries)),
        m_instance_modifier(
            new instance_parameter_modifier<M>(&m_system, this, &m_instance_from_handle)) {
    // The virtual call resolves to this class, which is final. The name and the zero category let
    // the first message register the group.
    m_system.m_model_name = model_name();
    m_system.m_error_category = 0;
  }

  ~device_batch() override {
    // Members die in reverse order of declaration, so the system and the handle table would go
    // before the modifiers that hold pointers to them. Resetting the modifiers here ends them
    // while both still exist.
    m_model_modifier.reset();
    m_instance_modifier.reset();
  }

  // Here and in the other forwarding methods the answer comes from static functions of
  // generated_batch<M>, so it does not depend on what this batch holds.
  query_result batch_query_18() override { return generated_batch<M>::batch_query_18(); }

  topology_base* get_topology(std::uint32_t index) override {
    return generated_batch<M>::get_topology(index);
  }

  // Sums the entries again only after something marked the total stale. An instance counts once
  // consolidation has brought it into its entry's size.
  std::uint32_t total_instance_count() override {
    if (!m_instance_count_dirty) return m_total_instance_count;
    std::uint32_t total = 0;
    for (const entry_type& entry : m_model_entries) total += entry.size();
    m_total_instance_count = total;
    m_instance_count_dirty = false;
    return m_total_instance_count;
  }

  std::uint32_t choose_evaluation(std::uint32_t proposed_evaluation_id,
                                  std::uint32_t alternative_evaluation_id) override {
    return generated_batch<M>::choose_evaluation(proposed_evaluation_id, alternative_evaluation_id);
  }

  // The same modifier object is handed out for every new, modified or derived model, so opening it
  // again redirects pointers given out earlier. The batch keeps ownership.
  parameter_modifier_base* new_model() override {
    m_model_modifier->begin_new();
    return m_model_modifier.get();
  }

  parameter_modifier_base* new_instance(const std::uint32_t& model_id) override {
    VESKO_ASSERT(static_cast<index_t>(model_id) < m_model_entries.size());
    // An id that was given up still has an entry, so the range check alone would let an instance
    // in under a removed model.
    if (!usable_model(model_id)) return nullptr;
    if (!m_instance_modifier)
      m_instance_modifier.reset(
          new instance_parameter_modifier<M>(&m_system, this, &m_instance_from_handle));
    // The handle is drawn before the modifier is opened, because the modifier works under it.
    // Until the instance has a place, the slot holds a default identifier.
    const std::uint32_t handle = m_instance_from_handle.allocate_slot(instance_identifier());
    m_instance_modifier->begin_new(&m_model_entries[model_id], static_cast<std::int32_t>(model_id),
                                   handle);
    m_instance_count_dirty = true;
    return m_instance_modifier.get();
  }

  parameter_modifier_base* modify_model(const std::uint32_t& model_id) override {
    VESKO_ASSERT(static_cast<index_t>(model_id) < m_model_entries.size());
    if (static_cast<index_t>(model_id) >= m_model_entries.size()) return nullptr;
    m_model_modifier->begin_modify(model_id);
    return m_model_modifier.get();
  }

  // Opens the instance modifier for an instance that is the sole member of a consolidated run. The
  // host has to call isolate first when the run is shared; otherwise the answer is null and
  // nothing has moved.
  parameter_modifier_base* modify_instance(const std::uint32_t& handle) override {
    const instance_identifier instance_id = instance_from_handle(handle);
    VESKO_ASSERT(instance_id.index_in_run() == 0 &&
                 "Necessary condition for isolation not satisfied.");
    // Only an instance already alone in its run may be changed; finding out
    // must not move anything.
    const bool alone = owned(instance_id) && instance_id.index_in_run() == 0 &&
                       alone_in_run(instance_id);
    // The -1 values make the assertion below fire for a refusal: an instance at run 2, position 0
    // compares -1 with 2.
    const std::int32_t run_index = alone ? instance_id.run_index() : -1;
    const std::int32_t index_in_run = alone ? instance_id.index_in_run() : -1;
    VESKO_ASSERT(run_index == instance_id.run_index() &&
                 index_in_run == instance_id.index_in_run() &&
                 "Instance identifier not isolated. Cannot modify.");
    // A refused instance still has its entry; only a handle naming none lacks it.
    entry_type* me = owned(instance_id)
                         ? &m_model_entries[static_cast<index_t>(instance_id.model_index())]
                         : nullptr;
    VESKO_ASSERT(me != 0 && "Invalid model entry (is 0).");
    if (!me || !alone) return nullptr;
    m_instance_modifier->begin_modify(me, handle);
    return m_instance_modifier.get();
  }

  parameter_reader_base* model_parameter_reader(const std::uint32_t& model_id) override {
    VESKO_ASSERT(static_cast<index_t>(model_id) < m_model_entries.size());
    if (static_cast<index_t>(model_id) >= m_model_entries.size()) return nullptr;
    // The reader gets the address of the change counter along with the record, so it can tell when
    // a later change has ended its aim. A second call aims the same reader elsewhere.
    m_model_reader.aim(&m_model_entries[model_id].model_record(), &m_changes);
    return &m_model_reader;
  }

  parameter_reader_base* instance_parameter_reader(const std::uint32_t& handle) override {
    const instance_identifier& inst_id = instance_from_handle(handle);
    VESKO_ASSERT(const_cast<device_batch_base const*>(inst_id.device_batch()) == this);
    VESKO_ASSERT(static_cast<index_t>(inst_id.model_index()) < m_model_entries.size());
    if (!owned(inst_id)) return nullptr;
    const auto* record =
        m_model_entries[static_cast<index_t>(inst_id.model_index())].find_instance_parameters(inst_id);
    // An identifier can name an existing model and still lead to no record; the reader then keeps
    // its former aim.
    if (!record) return nullptr;
    m_instance_reader.aim(record, &m_changes);
    return &m_instance_reader;
  }

  // Numbers instances through the whole batch by adding the model's offset to the position within
  // the model. With models of 3, 2 and 4 instances, offset 1 in the third gives 5 + 1 = 6.
  std::uint32_t instance_index(const std::uint32_t& handle) override {
    const instance_identifier& instance_id = instance_from_handle(handle);
    VESKO_ASSERT(instance_id.device_batch() == static_cast<device_batch_base const*>(this));
    if (!owned(instance_id)) return no_instance_offset;
    const index_t model = static_cast<index_t>(instance_id.model_index());
    const std::uint32_t offset =
        m_model_entries[model].instance_offset(instance_id.run_index(), instance_id.index_in_run());
    // The failure value must be passed on before the addition, which would turn it into an
    // ordinary-looking index.
    if (offset == no_instance_offset) return no_instance_offset;
    return model_offset(model) + offset;
  }

  // Moves an instance out of a shared run into one of its own, and answers true only if it moved.
  // The total and the model offsets stay valid, since the instance remains in the same model.
  bool isolate(const std::uint32_t& handle) override {
    // This is a copy, because the former place is still needed for comparison and for correcting
    // the neighbours.
    const instance_identifier former = instance_from_handle(handle);
    if (!owned(former)) return false;
    // The entry asserts and leaves the copy alone for a temporary run.
    instance_identifier moved = former;
    // The entry writes the new place straight into these two fields; if they come back unchanged,
    // nothing moved and no handle needs correcting.
    m_model_entries[static_cast<index_t>(former.model_index())].isolate(moved.m_run_index,
                                                                        moved.m_index_in_run);
    if (instance_identifier_equal()(moved, former)) return false;
    lower_positions_behind(m_instance_from_handle, former, 0xFFFFFFFFu);
    m_instance_from_handle[handle] = moved;
    note_change();
    return true;
  }

  bool remove_instance(const std::uint32_t& handle) override {
    // Copied, since the table slot is cleared below while the old place is still in use.
    const instance_identifier instance_id = instance_from_handle(handle);
    if (!instance_id.is_valid() || !owned(instance_id)) return false;
    entry_type& entry = m_model_entries[static_cast<index_t>(instance_id.model_index())];
    // The entry may refuse, so this comes before any change to the handle table or the cached
    // sums.
    if (!entry.remove_from_run(instance_id.run_index(), instance_id.index_in_run())) return false;
    m_instance_from_handle[handle] = instance_identifier();
    m_model_offsets_dirty = true;
    // Read after the removal, so the count no longer includes the removed instance. The run must
    // keep its index even when it is now empty.
    const std::uint32_t remaining =
        entry.instance_runs()[static_cast<index_t>(instance_id.run_index())].second;
    // Removing position 2 from a run of 5 leaves 4, so 4 - 2 = 2 instances, formerly at 3 and 4,
    // move down by one.
    const std::uint32_t behind =
        remaining - static_cast<std::uint32_t>(instance_id.index_in_run());
    lower_positions_behind(m_instance_from_handle, instance_id, behind);
    m_instance_count_dirty = true;
    // The slot is released after the neighbours are corrected, and from then on the handle may
    // name a new instance.
    m_instance_from_handle.free_slot(handle);
    note_change();
    return true;
  }

  // A model is given up only once it holds no instance at all, and only once.
  // An instance modifier still open on it commits nothing afterwards.
  bool remove_model(const std::uint32_t& model_id) override {
    VESKO_ASSERT(model_id < m_model_entries.size());
    if (model_id >= m_model_entries.size()) return false;
    // Instances in temporary runs are not part of size(), so both have to be empty. A model with
    // temporary runs alone passes the assertion below but is still refused.
    if (m_model_entries[model_id].size() != 0 || !m_model_entries[model_id].temporary_runs().empty()) {
      VESKO_ASSERT(m_model_entries[model_id].size() == 0);
      return false;
    }
    return give_up_model(model_id);
  }

  // Code 1 consolidates the runs and posts the break-down. Codes 2 to 7 change nothing here: they
  // just assert that the pointers they need, and the circuit temperature pointer, are set.
  void message(std::int32_t code, const void* param1, const void* param2) override {
    const double* m_circuit_temperature_ptr = m_system.m_circuit_temperature_ptr;
    switch (code) {
      case 1:
        // Consolidation brings committed instances into the count.
        m_instance_count_dirty = true;
        // Consolidation changes the entry sizes these offsets are summed from and may move
        // records, so the offsets and the readers' aim both end before the report starts.
        m_model_offsets_dirty = true;
        note_change();
        report_break_down(*this);
        return;
      case 2:
      case 3:
      case 7:
        VESKO_ASSERT(param1);
        break;
      case 4:
      case 5:
        VESKO_ASSERT(param1);
        VESKO_ASSERT(param2);
        break;
      case 6:
        break;
      default:
        VESKO_ASSERT(0 && "unrecognized message");
        return;
    }
    VESKO_ASSERT(m_circuit_temperature_ptr != 0);
  }

  evaluation_function evaluation_tag(std::uint32_t evaluation_id) override {
    return generated_batch<M>::evaluation_tag(evaluation_id);
  }

  // The order follows where the instances lie, not the handle numbers, so it can change after an
  // isolation or removal.
  bool instance_less(const std::uint32_t& a, const std::uint32_t& b) override {
    return instance_identifier_less()(instance_from_handle(a), instance_from_handle(b));
  }

  void* install_hook(std::uint32_t id, void* function) override {
    return m_system.install_hook(id, function);
  }

  query_result batch_query_17() override { return 0; }

  // Answers 1 when both lists were posted. On 0 the model's parameters may already have gone out,
  // because the instance record is looked up after them.
  std::int32_t print_parameters(const std::uint32_t& handle) override {
    const instance_identifier& inst_id = instance_from_handle(handle);
    VESKO_ASSERT(const_cast<device_batch_base const*>(inst_id.device_batch()) == this);
    VESKO_ASSERT(static_cast<index_t>(inst_id.model_index()) < m_model_entries.size());
    if (!owned(inst_id)) return 0;
    const entry_type& entry = m_model_entries[static_cast<index_t>(inst_id.model_index())];
    report(m_system, 0, "\nmodel parameters");
    list_model_parameters(entry.model_record(), m_system);
    report(m_system, 0, "\ninstance parameters");
    const auto* ip = entry.find_instance_parameters(inst_id);
    if (!ip) {
      VESKO_ASSERT(ip);
      report(m_system, 0, "\nNOT FOUND");
      return 0;
    }
    list_instance_parameters(*ip, m_system);
    return 1;
  }

  std::int32_t mark_device(const std::uint32_t& handle) override {
    return change_mark(handle, &entry_type::mark_device);
  }

  std::int32_t unmark_device(const std::uint32_t& handle) override {
    return change_mark(handle, &entry_type::unmark_device);
  }

  std::int32_t clear_marked_devices() override {
    for (entry_type& entry : m_model_entries) entry.clear_marked_devices();
    return 1;
  }

  const char* model_name() override { return generated_batch<M>::model_name(); }

  query_result batch_query_24() override { return 0; }

  // Used by the modifiers and the commits.
  const instance_identifier& instance_from_handle(index_t handle) const {
    // The qualification is needed: the unqualified name would find this member, not the free
    // function that takes the table.
    return vesko::instance_from_handle(m_instance_from_handle, handle);
  }
  std::uint32_t next_model_id() {
    return vesko::next_model_id(m_free_model_ids, m_model_entries.size());
  }
  // The model modifier opened on a copy of the model, or null when the model
  // already holds the value under that name.
  model_parameter_modifier<M>* derive_model(std::int32_t model_index, const char* name,
                                            double value) {
    VESKO_ASSERT(static_cast<index_t>(model_index) < m_model_entries.size());
    if (static_cast<index_t>(model_index) >= m_model_entries.size()) return nullptr;
    const auto& names = model_parameter_map<M>().m_map;
    const auto found = names.find(host_name(name));
    const entry_type& entry = m_model_entries[static_cast<index_t>(model_index)];
    // The comparison is exact, so the slightest difference opens a modifier, and so does a name
    // missing from the map.
    if (found != names.end() && read_parameter_field(&entry.model_record(), found->second) == value)
      return nullptr;
    m_model_modifier->begin_derived(static_cast<std::uint32_t>(model_index));
    return m_model_modifier.get();
  }
  model_parameter_modifier<M>* model_modifier() { return m_model_modifier.get(); }
  instance_parameter_modifier<M>* instance_modifier() { return m_instance_modifier.get(); }
  std::deque<entry_type>& model_entries() { return m_model_entries; }
  const std::deque<entry_type>& model_entries() const { return m_model_entries; }
  system_proxy& system() { return m_system; }
  instance_handle_table& handle_table() { return m_instance_from_handle; }
  // Every change of the models or runs, which ends the readers' aim.
  void note_change() { ++m_changes; }
  // How often the model of this id was removed: an opened modifier that
  // sees the count move knows its model is gone, even if the id was reused.
  std::uint32_t model_removals(std::uint32_t model_id) const {
    // The counts grow on demand, so an id beyond their end belongs to a model that was never
    // removed.
    return model_id < m_model_removals.size() ? m_model_removals[model_id] : 0;
  }
  // Room for the removal count of a model about to be appended.
  void reserve_model_removals(std::size_t models) {
    // This never shrinks the vector, so counts already kept survive.
    if (m_model_removals.size() < models) m_model_removals.resize(models, 0);
  }
  bool is_free_model_id(std::uint32_t model_id) const {
    for (std::uint32_t id : m_free_model_ids)
      if (id == model_id) return true;
    return false;
  }

 private:
  // The consolidated instances of the models before this one. Model
  // entries change their counts only through consolidation and removal,
  // which mark these sums stale; models added since have no instance.
  std::uint32_t model_offset(index_t model) {
    // The size test catches models appended since the last sum without a stale mark. Sizes 3, 2
    // and 4 give the offsets 0, 3 and 5.
    if (m_model_offsets_dirty || model >= m_model_offsets.size()) {
      m_model_offsets.resize(m_model_entries.size());
      std::uint32_t earlier = 0;
      for (index_t m = 0; m < m_model_entries.size(); ++m) {
        m_model_offsets[m] = earlier;
        earlier += m_model_entries[m].size();
      }
      m_model_offsets_dirty = false;
    }
    return m_model_offsets[model];
  }

  // Shared by marking and unmarking, which differ in the entry method passed in. A handle whose
  // identifier is invalid answers 0 without an assertion, unlike one with a bad model index.
  std::int32_t change_mark(index_t handle, bool (entry_type::*change)(std::int32_t, std::int32_t)) {
    const instance_identifier& dev_id = instance_from_handle(handle);
    if (!dev_id.is_valid()) return 0;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wsign-compare"
    // The index is signed and the size unsigned; a negative index converts to a huge value, so it
    // trips the assertion too.
    VESKO_ASSERT(dev_id.model_index() < m_model_entries.size());
#pragma GCC diagnostic pop
    if (!owned(dev_id)) return 0;
    entry_type& entry = m_model_entries[static_cast<index_t>(dev_id.model_index())];
    return (entry.*change)(dev_id.run_index(), dev_id.index_in_run()) ? 1 : 0;
  }

  bool give_up_model(std::uint32_t model_id) {
    // The removal count gets its room first: if the allocation throws, the id has not been given
    // up. The entry itself stays in the deque, so the indices of other models do not shift.
    if (model_id >= m_model_removals.size()) m_model_removals.resize(model_id + 1, 0);
    if (!give_up_model_id(m_free_model_ids, model_id, m_model_entries.size())) return false;
    ++m_model_removals[model_id];
    note_change();
    return true;
  }

  // An identifier of this batch naming an existing model entry.
  bool owned(const instance_identifier& id) const {
    // The sign is tested before the cast, since a default or foreign identifier need not carry a
    // usable model index.
    return id.device_batch() == this && id.model_index() >= 0 &&
           static_cast<index_t>(id.model_index()) < m_model_entries.size();
  }
  // Callers must have checked owned() first, because the model index is used here unchecked. The
  // second member of a run is its number of instances.
  bool in_consolidated_run(const instance_identifier& id) const {
    const auto& runs = m_model_entries[static_cast<index_t>(id.model_index())].instance_runs();
    const index_t run = static_cast<index_t>(id.run_index());
    return run < runs.size() && static_cast<index_t>(id.index_in_run()) < runs[run].second;
  }
  bool alone_in_run(const instance_identifier& id) const {
    if (!in_consolidated_run(id)) return false;
    const auto& runs = m_model_entries[static_cast<index_t>(id.model_index())].instance_runs();
    return runs[static_cast<index_t>(id.run_index())].second == 1;
  }
  // Instances go only under a model that exists and was not given up.
  bool usable_model(std::uint32_t model_id) const {
    return static_cast<index_t>(model_id) < m_model_entries.size() && !is_free_model_id(model_id);
  }

  // Entries never move: the modifiers keep pointers to them across commits
  // that append entries.
  std::deque<entry_type> m_model_entries;
  // Starts clean because a batch without models has a total of zero, which is already stored.
  bool m_instance_count_dirty = false;
  std::uint32_t m_total_instance_count = 0;
  std::vector<std::uint32_t> m_model_offsets;
  bool m_model_offsets_dirty = true;
  std::unique_ptr<model_parameter_modifier<M>> m_model_modifier;
  std::unique_ptr<instance_parameter_modifier<M>> m_instance_modifier;
  parameter_reader<model_parameters<M>> m_model_reader;
  parameter_reader<instance_parameters<M>> m_instance_reader;
  system_proxy m_system;
  instance_handle_table m_instance_from_handle;
  std::vector<std::uint32_t> m_free_model_ids;
  // Readers hold the address of this counter, so it has to stay in place as long as the batch
  // lives.
  std::uint64_t m_changes = 0;
  // Indexed by model id and never reset when an id is reused, which is what lets an open modifier
  // notice that its model is gone.
  std::vector<std::uint32_t> m_model_removals;

  template <class>
  friend class model_parameter_modifier;
  template <class>
  friend class instance_parameter_modifier;
};

}  // namespace vesko

#include "Simulator/device_library_common/model_commits.h"

#endif
