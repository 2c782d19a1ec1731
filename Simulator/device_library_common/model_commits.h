#ifndef SIMULATOR_DEVICE_LIBRARY_COMMON_MODEL_COMMITS_H
#define SIMULATOR_DEVICE_LIBRARY_COMMON_MODEL_COMMITS_H

// The commits and the parts of the modifiers that need the whole batch.
// Included from device_batch.h.

#include <exception>
#include <new>

namespace vesko {

template <class M>
device_batch_base* model_parameter_modifier<M>::get_batch() {
  return m_batch;
}

template <class M>
device_batch_base* instance_parameter_modifier<M>::get_batch() {
  return m_batch;
}

template <class M>
std::int32_t model_parameter_modifier<M>::commit_model() {
  std::int32_t result = -1;
  if (!commit_name_lost(*m_system)) {
    try {
      result = store_model();
    } catch (const std::bad_alloc&) {
      report_if_possible(*m_system, 4, "memory allocation failed");
      result = -1;
    } catch (...) {
      report_if_possible(*m_system, 4, "unknown error");
      result = -1;
    }
  }
  clear_current_name(*m_system);
  flush_messages_if_possible(*m_system);
  return result;
}

template <class M>
std::int32_t model_parameter_modifier<M>::store_model() {
  std::int32_t r = setup_model(m_model_parameters, *m_system);
  if (r == 1) r = check_model(m_model_parameters, *m_system, m_mode == create);
  if (r != 1) return -1;
  entry_vector& entries = *m_entries;
  if (m_mode == create) {
    m_batch->reserve_model_removals(entries.size() + 1);
    const std::uint32_t id = m_batch->next_model_id();
    m_model_index = id;
    if (id == entries.size())
      entries.emplace_back(m_model_parameters);
    else
      entries[id] = model_entry<M>(m_model_parameters);  // a reused id starts empty
  } else if (m_model_index < entries.size()) {
    entries[m_model_index].model_record() = m_model_parameters;
  } else {
    return -1;
  }
  m_batch->note_change();
  return static_cast<std::int32_t>(m_model_index);
}

template <class M>
void instance_parameter_modifier<M>::begin_new(model_entry<M>* entry, std::int32_t model_id,
                                                std::uint32_t handle) {
  m_obj_type = create;
  m_instance_parameters = record_type();
  prepare_new_instance(m_instance_parameters, *entry, *m_system);
  m_model_entry = entry;
  m_instance_id.m_device_batch = m_batch;
  m_instance_id.m_model_index = model_id;
  m_bound_model_modifier = nullptr;
  m_port_count = 0;
  m_status = 0;
  m_handle = handle;
  opened_on(model_id);
}

template <class M>
void instance_parameter_modifier<M>::begin_modify(model_entry<M>* me, std::uint32_t handle) {
  VESKO_ASSERT(me != 0 && "Invalid model entry (is 0).");
  if (!me) return;
  const instance_identifier& id = m_batch->instance_from_handle(handle);
  const record_type* record = me->find_instance_parameters(id);
  if (!record) return;
  m_obj_type = modify;
  m_instance_id = id;
  m_instance_parameters = *record;
  m_model_entry = me;
  m_bound_model_modifier = nullptr;
  m_handle = handle;
  opened_on(id.model_index());
}

template <class M>
void instance_parameter_modifier<M>::opened_on(std::int32_t model_id) {
  m_opened_model = model_id;
  m_opened_model_removals = m_batch->model_removals(static_cast<std::uint32_t>(model_id));
}

template <class M>
bool instance_parameter_modifier<M>::model_removed_since_opened() const {
  return m_batch->model_removals(static_cast<std::uint32_t>(m_opened_model)) !=
         m_opened_model_removals;
}

template <class M>
bool instance_parameter_modifier<M>::names_a_model() const {
  const std::int32_t model_index = m_instance_id.model_index();
  return model_index >= 0 && static_cast<index_t>(model_index) < m_batch->model_entries().size();
}

template <class M>
model_parameter_modifier<M>* instance_parameter_modifier<M>::bind() {
  if (m_obj_type == modify) return nullptr;
  if (!m_bound_model_modifier) {
    if (!names_a_model()) return nullptr;
    m_bound_model_modifier = m_batch->model_modifier();
    m_bound_model_modifier->begin_derived(static_cast<std::uint32_t>(m_instance_id.model_index()));
  }
  return m_bound_model_modifier;
}

template <class M>
std::int32_t instance_parameter_modifier<M>::model_real(const char* name, double value) {
  if (!model_side(name)) return -1;
  if (m_obj_type == modify) return -1;
  if (m_bound_model_modifier) return m_bound_model_modifier->set_real_parameter(name, value);
  // No model to compare with, so the value cannot be "already held".
  if (!names_a_model()) return -1;
  model_parameter_modifier<M>* derived =
      m_batch->derive_model(m_instance_id.model_index(), name, value);
  if (!derived) return 1;
  m_bound_model_modifier = derived;
  return derived->set_real_parameter(name, value);
}

template <class M>
instance_identifier instance_parameter_modifier<M>::commit_to_model_entry() {
  // Not opened (or already committed): nothing to commit, no hook to run.
  if (!opened_for_commit()) return instance_identifier();
  // An instance removed since modify_instance has no record left to change,
  // and its handle may name another instance by now; a model removed since
  // the opening has no place for the instance, even if a new model has its id.
  if ((m_obj_type == modify && !names_the_modified_instance()) || model_removed_since_opened() ||
      commit_name_lost(*m_system)) {
    m_instance_id = instance_identifier();
    return finish_commit();
  }

  bool derived = false;
  try {
    if (m_bound_model_modifier) {
      const std::string saved = m_system->m_current_name;
      m_system->m_current_name = saved + " . .";
      const std::int32_t r = m_bound_model_modifier->commit_model();
      m_instance_id.m_model_index = r;
      if (r < 0) return instance_identifier();
      derived = true;
      m_model_entry = &m_batch->model_entries()[static_cast<index_t>(r)];
      m_system->m_current_name = saved;
    }
    // Taken now: after the set-up has handed the host its element, only a
    // placement that cannot fail may follow.
    if (m_obj_type == create)
      m_model_entry->prepare_instance(m_prepared, m_instance_parameters);
    else
      model_entry<M>::prepare_record(m_prepared, m_instance_parameters);
    const model_parameters<M>& model = m_model_entry->model_record();
    m_status = static_cast<std::uint32_t>(
        setup_instance(model, m_instance_parameters, *m_system, m_port_count));
    if (m_status == 1) {
      m_status = static_cast<std::uint32_t>(check_instance(
          model, m_instance_parameters, *m_system, m_obj_type == create, m_batch, m_port_count));
    } else if (static_cast<std::int32_t>(m_status) == -1 && derived) {
      // The batch's own removal, which the model this modifier targets would refuse.
      m_batch->give_up_model(static_cast<std::uint32_t>(m_instance_id.model_index()));
      m_bound_model_modifier = nullptr;
    }
    if (m_status == 1) {
      // The working record goes into the batch by exchange with the prepared
      // copy, which it equals unless the hooks changed it.
      using std::swap;
      swap(m_prepared.node.key(), m_instance_parameters);
      if (m_obj_type == create) {
        const auto placed = m_model_entry->add_prepared_instance(m_prepared);
        m_instance_id.m_run_index = static_cast<std::int32_t>(placed.first);
        m_instance_id.m_index_in_run = static_cast<std::int32_t>(placed.second);
      } else {
        m_model_entry->exchange_isolated_parameters(m_instance_id, m_prepared.node.key());
      }
      m_batch->note_change();
    } else {
      m_instance_id = instance_identifier();
    }
  } catch (const std::bad_alloc&) {
    report_if_possible(*m_system, 4, "memory allocation failed");
    m_instance_id = instance_identifier();
  } catch (const std::exception& failure) {
    report_if_possible(*m_system, 4, failure.what());
    m_instance_id = instance_identifier();
  } catch (...) {
    report_if_possible(*m_system, 4, "unknown error");
    m_instance_id = instance_identifier();
  }
  return finish_commit();
}

template <class M>
instance_identifier instance_parameter_modifier<M>::finish_commit() {
  flush_messages_if_possible(*m_system);
  clear_current_name(*m_system);
  m_obj_type = invalid;
  return m_instance_id;
}

template <class M>
bool instance_parameter_modifier<M>::names_the_modified_instance() const {
  if (m_handle >= m_handle_table->size()) return false;
  const instance_identifier& held = (*m_handle_table)[m_handle];
  return held.is_valid() && held.device_batch() == m_instance_id.device_batch() &&
         instance_identifier_equal()(held, m_instance_id);
}

template <class M>
std::uint32_t instance_parameter_modifier<M>::commit_instance() {
  const std::uint32_t kind = m_obj_type;
  const instance_identifier id = commit_to_model_entry();
  if (!id.is_valid()) return 0xFFFFFFFFu;
  if (kind == create) {
    if (m_handle < m_handle_table->size()) {
      (*m_handle_table)[m_handle] = id;
      return m_handle;
    }
    return m_handle_table->allocate_slot(id);
  }
  return m_handle;
}

}  // namespace vesko

#endif
