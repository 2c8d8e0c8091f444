#include "call_faults.h"

#include <mutex>
#include <utility>

namespace safe_output {

namespace {

std::mutex checkMutex;

FileCallCheck& Check() {
  static FileCallCheck check;
  return check;
}

}  // namespace

void SetFileCallCheck(FileCallCheck check) {
  const std::lock_guard lock(checkMutex);
  Check() = std::move(check);
}

bool FileCallAllowed(FileCall call, const std::string& path) {
  FileCallCheck check;
  {
    const std::lock_guard lock(checkMutex);
    check = Check();
  }
  return !check || check(call, path);
}

}  // namespace safe_output
