#ifndef SIMULATOR_DEVICE_LIBRARY_INTERFACE_INIT_ORDER_H
#define SIMULATOR_DEVICE_LIBRARY_INTERFACE_INIT_ORDER_H

// Load-time construction order across translation units: the model
// registrations, then the error-manager proxy; unloading runs the reverse.
// Neither allocates, so nothing can throw out of the loader; the constant
// texts need no construction at all.
#define WAVEPATH_INIT_MODELS __attribute__((init_priority(1002)))
#define WAVEPATH_INIT_ERROR_MANAGER __attribute__((init_priority(1003)))

#endif
