#ifndef SIMULATOR_DEVICE_LIBRARY_COMMON_LIBRARY_EXPORT_H
#define SIMULATOR_DEVICE_LIBRARY_COMMON_LIBRARY_EXPORT_H

// Everything is hidden by default; only the host entry points carry this.
#define WAVEPATH_EXPORT extern "C" __attribute__((visibility("default")))

#endif
