#include "output_file.h"

#include <atomic>
#include <utility>

#include "file_checks.h"
#include "leftover_name.h"
#include "stale_leftovers.h"
#include "system_calls.h"

namespace safe_output {

namespace {

// Names already tried by this process; a name taken by another file is
// skipped, so a few tries always find a free one.
std::atomic<unsigned> nextSequence{0};
constexpr int kTries = 100;

}  // namespace

OutputFile::OutputFile(std::string target, AtALink atALink) : target_(std::move(target)), atALink_(atALink) {}

OutputFile::~OutputFile() { Discard(); }

OutputFile::Status OutputFile::Create() {
  if (created_ || target_.empty()) return Status::kFailed;
  if (IsLink(target_)) {
    // A link that leads nowhere to be found would be replaced itself.
    const auto linked = system::LinkedFile(target_);
    if (atALink_ == AtALink::kRefuse || !linked) return Status::kLinkAtTarget;
    target_ = *linked;
  }
  if (IsReadOnlyFile(target_)) return Status::kReadOnlyTarget;
  if (system::IsFolder(target_)) return Status::kFailed;
  RemoveStaleLeftovers(target_);
  const unsigned long processId = system::CurrentProcessId();
  for (int attempt = 0; attempt < kTries; ++attempt) {
    const auto name = TemporaryPathFor(target_, processId, nextSequence++, system::Limits());
    if (!name) return Status::kFailed;
    switch (system::CreateExclusive(*name, stream_)) {
      case system::Creation::kCreated:
        temporary_ = *name;
        created_ = true;
        return Status::kOpen;
      case system::Creation::kNameTaken:
        continue;
      case system::Creation::kFailed:
        return Status::kFailed;
    }
  }
  return Status::kFailed;
}

bool OutputFile::Finish() {
  if (!created_ || failed_) return false;
  if (finished_) return true;
  if (system::Exists(target_)) system::CopyPermissions(stream_, target_);
  const bool flushed = system::FlushToDisk(stream_);
  // The stream is closed even after a failed flush, and the pointer is then cleared so that
  // Discard does not close it again.
  const bool closed = std::fclose(stream_) == 0;
  stream_ = nullptr;
  finished_ = flushed && closed;
  failed_ = !finished_;
  return finished_;
}

bool OutputFile::Commit() {
  // The target may have been made read-only while the file was written.
  if (!Finish() || IsReadOnlyFile(target_) || !system::MoveOver(temporary_, target_)) return false;
  // After the rename nothing is left under the temporary name, so Discard must not try to remove
  // it.
  created_ = false;
  return true;
}

void OutputFile::Discard() {
  if (stream_ != nullptr) {
    std::fclose(stream_);
    stream_ = nullptr;
  }
  if (created_) system::Remove(temporary_);
  created_ = false;
}

}  // namespace safe_output
