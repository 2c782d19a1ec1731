#include "Simulator/device_library_common/hook_servers.h"

#include <cstddef>

#include "Simulator/device_library_common/device_batch_base.h"
#include "Simulator/device_library_common/parameter_modifier_base.h"
#include "Simulator/device_library_common/parameter_reader_base.h"
#include "Simulator/device_library_common/stamp_descriptor_base.h"
#include "Simulator/device_library_common/topology_base.h"

namespace vesko {
namespace {

// What an operation answers when it cannot run (no object, or a failure it
// did not handle): the empty value of its result, except where that value is
// itself an answer of success.
template <auto Operation, class R>
R failure_answer() {
  return R();
}

#define WAVEPATH_FAILURE_ANSWER(operation, type, value) \
  template <>                                           \
  type failure_answer<&operation, type>() {             \
    return value;                                       \
  }

// No model id, no handle, no instance, no evaluation.
WAVEPATH_FAILURE_ANSWER(parameter_modifier_base::commit_model, std::int32_t, -1)
WAVEPATH_FAILURE_ANSWER(parameter_modifier_base::commit_instance, std::uint32_t, 0xFFFFFFFFu)
WAVEPATH_FAILURE_ANSWER(device_batch_base::instance_index, std::uint32_t, 0xFFFFFFFFu)
WAVEPATH_FAILURE_ANSWER(device_batch_base::choose_evaluation, std::uint32_t, 16u)
// No parameter the setter can reach (0 would claim an instance parameter).
WAVEPATH_FAILURE_ANSWER(parameter_modifier_base::set_real_parameter, std::int32_t, -1)
WAVEPATH_FAILURE_ANSWER(parameter_modifier_base::set_integer_parameter, std::int32_t, -1)
WAVEPATH_FAILURE_ANSWER(parameter_modifier_base::set_string_parameter, std::int32_t, -1)
WAVEPATH_FAILURE_ANSWER(parameter_modifier_base::set_inherited_parameter_type, std::int32_t, -1)
WAVEPATH_FAILURE_ANSWER(parameter_modifier_base::set_boolean_parameter, std::int32_t, -1)
WAVEPATH_FAILURE_ANSWER(parameter_modifier_base::set_real_vector_element, std::int32_t, -1)
WAVEPATH_FAILURE_ANSWER(parameter_modifier_base::set_string_vector_element, std::int32_t, -1)
WAVEPATH_FAILURE_ANSWER(parameter_modifier_base::resize_vector_parameter, std::int32_t, -1)

#undef WAVEPATH_FAILURE_ANSWER

// How an argument crosses from the host: an operation's reference parameter
// (a model id or handle) arrives as the address the host passes, which may
// be null.
template <class A>
struct host_argument {
  using type = A;
  static bool present(A) { return true; }
  static A pass(A value) { return value; }
};

template <class T>
struct host_argument<const T&> {
  using type = const T*;
  static bool present(const T* address) { return address != nullptr; }
  static const T& pass(const T* address) { return *address; }
};

// One forwarding function per served operation: the object comes first, the
// operation's own arguments after it, and the call is virtual, so one
// pointer serves every class of the interface. A host may pass on the null
// that a refused opening answers, or a null address for an id, and nothing
// thrown inside the library may unwind into the host: each gives the
// operation's failure answer.
template <auto Operation>
struct forward;

template <class C, class R, class... A, R (C::*Operation)(A...)>
struct forward<Operation> {
  static R call(C* object, typename host_argument<A>::type... args) {
    if (!object || !(host_argument<A>::present(args) && ...)) return failure_answer<Operation, R>();
    try {
      return (object->*Operation)(host_argument<A>::pass(args)...);
    } catch (...) {
      return failure_answer<Operation, R>();
    }
  }
};

template <auto Operation>
void* address_of() {
  return reinterpret_cast<void*>(&forward<Operation>::call);
}

using table = void* (*)();

void* serve(const table* entries, std::size_t count, std::int32_t id) {
  const auto index = static_cast<std::uint32_t>(id);
  return index < count ? entries[index]() : nullptr;
}

using S = stamp_descriptor_base;
const table stamp_table[] = {
    &address_of<&S::count0>,      &address_of<&S::count1>,      &address_of<&S::count2>,
    &address_of<&S::id_count>,    &address_of<&S::ids_a_begin>, &address_of<&S::ids_a_end>,
    &address_of<&S::ids_b_begin>, &address_of<&S::ids_b_end>,   &address_of<&S::ids_c_begin>,
    &address_of<&S::ids_c_end>,   &address_of<&S::ids_d_begin>, &address_of<&S::ids_d_end>,
};

using T = topology_base;
const table topology_table[] = {
    &address_of<&T::num_variables>,           // 0
    &address_of<&T::query_1>,                 // 1
    &address_of<&T::query_2>,                 // 2
    &address_of<&T::num_nodes>,               // 3
    &address_of<&T::query_4>,                 // 4
    &address_of<&T::query_5>,                 // 5
    &address_of<&T::num_model_parameters>,    // 6
    &address_of<&T::num_instance_parameters>, // 7
    &address_of<&T::query_8>,                 // 8
    &address_of<&T::query_9>,                 // 9
    &address_of<&T::query_10>,                // 10
    &address_of<&T::query_11>,                // 11
    &address_of<&T::query_12>,                // 12
    &address_of<&T::node_name>,               // 13
    &address_of<&T::query_14>,                // 14
    &address_of<&T::model_parameter_name>,    // 15
    &address_of<&T::instance_parameter_name>, // 16
    &address_of<&T::query_17>,                // 17
    &address_of<&T::query_18>,                // 18
    &address_of<&T::get_stamp>,               // 19
    &address_of<&T::query_20>,                // 20
    &address_of<&T::query_21>,                // 21
    &address_of<&T::query_22>,                // 22
    &address_of<&T::query_23>,                // 23
    &address_of<&T::query_24>,                // 24
    &address_of<&T::query_25>,                // 25
    &address_of<&T::obsolete_entry>,          // 26
    &address_of<&T::query_27>,                // 27
    &address_of<&T::query_28>,                // 28
    &address_of<&T::query_29>,                // 29
    &address_of<&T::query_30>,                // 30
    &address_of<&T::query_31>,                // 31
    &address_of<&T::query_32>,                // 32
    &address_of<&T::query_33>,                // 33
    &address_of<&T::query_34>,                // 34
};

using B = device_batch_base;
const table batch_table[] = {
    &address_of<&B::get_topology>,              // 0
    &address_of<&B::total_instance_count>,      // 1
    &address_of<&B::choose_evaluation>,         // 2
    &address_of<&B::new_model>,                 // 3
    &address_of<&B::new_instance>,              // 4
    &address_of<&B::modify_model>,              // 5
    &address_of<&B::modify_instance>,           // 6
    &address_of<&B::model_parameter_reader>,    // 7
    &address_of<&B::instance_parameter_reader>, // 8
    &address_of<&B::instance_index>,            // 9
    &address_of<&B::isolate>,                   // 10
    &address_of<&B::remove_instance>,           // 11
    &address_of<&B::remove_model>,              // 12
    &address_of<&B::message>,                   // 13
    &address_of<&B::evaluation_tag>,            // 14
    &address_of<&B::instance_less>,             // 15
    &address_of<&B::install_hook>,              // 16
    &address_of<&B::batch_query_17>,            // 17
    &address_of<&B::batch_query_18>,            // 18
    &address_of<&B::print_parameters>,          // 19
    &address_of<&B::mark_device>,               // 20
    &address_of<&B::unmark_device>,             // 21
    &address_of<&B::clear_marked_devices>,      // 22
    &address_of<&B::model_name>,                // 23
    &address_of<&B::batch_query_24>,            // 24
};

using P = parameter_modifier_base;
const table modifier_table[] = {
    &address_of<&P::set_real_parameter>,            // 0
    &address_of<&P::set_integer_parameter>,         // 1
    &address_of<&P::set_string_parameter>,          // 2
    &address_of<&P::set_inherited_parameter_type>,  // 3
    &address_of<&P::set_boolean_parameter>,         // 4
    &address_of<&P::set_real_vector_element>,       // 5
    &address_of<&P::modifier_query_6>,              // 6
    &address_of<&P::resize_vector_parameter>,       // 7
    &address_of<&P::commit_model>,                  // 8
    &address_of<&P::commit_instance>,               // 9
    &address_of<&P::is_instance>,                   // 10
    &address_of<&P::is_modify>,                     // 11
    &address_of<&P::set_port_count>,                // 12
    &address_of<&P::has_parameter>,                 // 13
    &address_of<&P::set_name>,                      // 14
    &address_of<&P::status>,                        // 15
    &address_of<&P::set_string_vector_element>,     // 16
};

using R = parameter_reader_base;
const table reader_table[] = {
    &address_of<&R::get_real>,           &address_of<&R::reader_query_1>,
    &address_of<&R::get_string>,         &address_of<&R::reader_query_3>,
    &address_of<&R::get_vector_element>, &address_of<&R::reader_query_5>,
    &address_of<&R::reader_query_6>,
};

template <std::size_t N>
void* serve(const table (&entries)[N], std::int32_t id) {
  return serve(entries, N, id);
}

}  // namespace

void* stamp_descriptor_hook_server(std::int32_t id) { return serve(stamp_table, id); }
void* topology_hook_server(std::int32_t id) { return serve(topology_table, id); }
void* device_batch_hook_server(std::int32_t id) { return serve(batch_table, id); }
void* parameter_modifier_hook_server(std::int32_t id) { return serve(modifier_table, id); }
void* parameter_reader_hook_server(std::int32_t id) { return serve(reader_table, id); }

}  // namespace vesko
