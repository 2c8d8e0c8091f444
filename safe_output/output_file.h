// A file written beside its target under a temporary name of its own and
// renamed over the target only once every byte is on the disk, so that the
// target is either the old file or the whole new one, even after a crash or
// a power cut. The temporary file is created exclusively (never over an
// existing name, never through a link) and is the only file ever removed.
//
//   safe_output::OutputFile output(target);
//   if (output.Create() != safe_output::OutputFile::Status::kOpen) ...
//   std::fwrite(bytes, 1, size, output.stream());
//   if (!output.Commit()) ...   // the target is unchanged
#pragma once

#include <cstdio>
#include <string>

namespace safe_output {

class OutputFile {
 public:
  enum class Status { kOpen, kReadOnlyTarget, kLinkAtTarget, kFailed };

  // What a symbolic link at the target's name means. A name that the user
  // gave is written through the link, into the file it leads to (the
  // temporary file beside that file). A name that the program chose itself
  // may not send its writes elsewhere: a link there refuses the output.
  enum class AtALink { kWriteThrough, kRefuse };

  explicit OutputFile(std::string target, AtALink atALink = AtALink::kWriteThrough);
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  // Removes the temporary file unless it was committed.
  ~OutputFile();

  // Refuses a read-only target (and a link at a name it may not follow),
  // takes the file a link leads to as the target, removes stale leftovers of earlier runs for
  // this target, and creates the temporary file for writing in binary mode.
  Status Create();

  // The stream on the temporary file, between Create and Finish.
  std::FILE* stream() const { return stream_; }
  // The file that Commit replaces: once created, the one a link leads to.
  const std::string& target() const { return target_; }
  const std::string& temporaryPath() const { return temporary_; }

  // Writes everything through to the disk and closes the stream; the file
  // keeps its temporary name. True when every byte reached the disk.
  bool Finish();
  // Finishes, then renames the temporary file over the target. On false the
  // target is as it was.
  bool Commit();
  // Closes and removes the temporary file, for an output that is not wanted.
  void Discard();
  // For a caller that moved the finished file into place itself: the
  // temporary path is no longer this object's to remove.
  void Forget() { created_ = false; }

 private:
  std::string target_;
  AtALink atALink_;
  std::string temporary_;
  std::FILE* stream_ = nullptr;
  bool created_ = false;
  bool finished_ = false;
  bool failed_ = false;
};

}  // namespace safe_output
