#ifndef SIMULATOR_DEVICE_LIBRARY_COMMON_DEVICE_BATCH_BASE_H
#define SIMULATOR_DEVICE_LIBRARY_COMMON_DEVICE_BATCH_BASE_H

namespace vesko {

// The host-facing interface of one model's batch. The host deletes a batch
// only through destroy_device_batch, which uses the virtual destructor.
class device_batch_base {
 public:
  virtual ~device_batch_base();
};

}  // namespace vesko

#endif
