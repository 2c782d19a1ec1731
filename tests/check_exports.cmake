# Fails unless the defined dynamic symbols, of every kind (text, data, weak,
# unique, typeinfo and vtables among them), are exactly the host entry points.
execute_process(COMMAND nm -D --defined-only ${LIBRARY} OUTPUT_VARIABLE out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "nm failed on ${LIBRARY}")
endif()
string(REGEX MATCHALL "[^\n]+" lines "${out}")
set(found)
foreach(line IN LISTS lines)
  # "address type name"; an absolute symbol may come without an address.
  string(REGEX REPLACE "^([0-9a-fA-F]+ +)?[A-Za-z?] +" "" name "${line}")
  list(APPEND found ${name})
endforeach()
list(SORT found)
set(expected destroy_device_batch get_build_type get_compiler_name get_device_batch
    get_library_hook_server get_version model_name num_models_supported)
if(NOT found STREQUAL expected)
  list(LENGTH found count)
  message(FATAL_ERROR "${count} defined dynamic symbols: ${found}\nexpected: ${expected}")
endif()
message(STATUS "exports: ${found}")
