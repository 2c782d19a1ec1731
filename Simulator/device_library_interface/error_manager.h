#ifndef SIMULATOR_DEVICE_LIBRARY_INTERFACE_ERROR_MANAGER_H
#define SIMULATOR_DEVICE_LIBRARY_INTERFACE_ERROR_MANAGER_H

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

namespace vesko {

// The message sink the library posts to. Group id 1 stands for the current
// group: the top of the group stack, or 0 when the stack is empty.
class error_manager {
 public:
  virtual void post(std::uint32_t group, std::int32_t severity, const std::string& message,
                    const char* key) = 0;
  virtual ~error_manager();
  virtual std::uint32_t enumerate_group(const std::string& name, std::uint32_t parent) = 0;
  virtual void apply_filter(std::uint32_t group, std::int32_t level) = 0;
  virtual std::int32_t effective_filter_level(std::uint32_t group) = 0;
  virtual bool check_filter(std::uint32_t group, std::int32_t severity) = 0;
  virtual const char* register_string(const std::string& text);
  virtual std::string group_name(std::uint32_t group) = 0;
  virtual bool post_progress(double value, bool flag) = 0;
  virtual void set_progress_sweep_step_count(std::uint32_t count) = 0;
  virtual void set_progress_sweep_step_index(std::uint32_t index) = 0;

 protected:
  std::uint32_t resolve_group(std::uint32_t group) const;

  // Made on the first push (nothing in the library pushes): an empty deque
  // already allocates, and the one proxy is built while the library loads.
  std::unique_ptr<std::deque<std::uint32_t>> m_group_stack;
};

}  // namespace vesko

#endif
