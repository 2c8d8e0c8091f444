/*
 * Takes the place of the C library's fsync and rename for this program: each call lands here, is
 * logged under one lock, and goes on to the next definition in the dynamic linker's search order,
 * whose result the caller gets.
 */
#include "call_log.h"

#include <dlfcn.h>

#include <cstdio>
#include <mutex>
#include <utility>

std::vector<std::string>& DurabilityCalls() {
  // Never deleted, so calls made while static objects are being destroyed can still be logged.
  static auto* calls = new std::vector<std::string>;
  return *calls;
}

namespace {

// Writers on several threads may log at once.
void Log(std::string call) {
  static std::mutex mutex;
  const std::lock_guard lock(mutex);
  DurabilityCalls().push_back(std::move(call));
}

template <typename Function>
Function Next(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int fsync(int descriptor) {
  static const auto next = Next<int (*)(int)>("fsync");
  Log("fsync");
  return next(descriptor);
}

extern "C" int rename(const char* from, const char* to) {
  static const auto next = Next<int (*)(const char*, const char*)>("rename");
  Log(std::string("rename ") + to);
  return next(from, to);
}
