// Handles for the library's encoder and decoder instances: non-zero 32-bit
// values that name one open instance of one kind. A handle is never reused
// while the library is loaded, so a stale or forged handle finds nothing.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

namespace speech_codec {

template <typename Instance>
class InstanceRegistry {
 public:
  // kind_tag goes into the top byte, so that an encoder handle never names a
  // decoder and back.
  explicit InstanceRegistry(std::uint32_t kind_tag) : kind_tag_(kind_tag << 24) {}

  std::uint32_t Open() {
    std::lock_guard lock(mutex_);
    if (next_serial_ > 0xffffff) return 0;
    const std::uint32_t handle = kind_tag_ | next_serial_++;
    instances_.emplace(handle, std::make_unique<Instance>());
    return handle;
  }
  bool Close(std::uint32_t handle) {
    std::lock_guard lock(mutex_);
    return instances_.erase(handle) == 1;
  }
  // Runs work(instance&) under the lock; false when the handle names nothing.
  template <typename Work>
  bool With(std::uint32_t handle, Work&& work) {
    std::lock_guard lock(mutex_);
    const auto found = instances_.find(handle);
    if (found == instances_.end()) return false;
    work(*found->second);
    return true;
  }

 private:
  std::mutex mutex_;
  std::map<std::uint32_t, std::unique_ptr<Instance>> instances_;
  std::uint32_t kind_tag_;
  std::uint32_t next_serial_ = 1;
};

}  // namespace speech_codec
