#ifndef SIMULATOR_DEVICE_LIBRARY_INTERFACE_INIT_ORDER_H
#define SIMULATOR_DEVICE_LIBRARY_INTERFACE_INIT_ORDER_H

// Load-time construction order across translation units: constant texts,
// then the model registrations, then the error-manager proxy. Unloading runs
// the reverse.
#define WAVEPATH_INIT_CONSTANTS __attribute__((init_priority(1001)))
#define WAVEPATH_INIT_MODELS __attribute__((init_priority(1002)))
#define WAVEPATH_INIT_ERROR_MANAGER __attribute__((init_priority(1003)))

#endif
