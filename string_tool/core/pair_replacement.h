#pragma once
// Puts a newly written string file pair in place of the old one so that the
// old pair survives any failure: the new files are written beside the old
// ones, the old ones are set aside, and they come back if any step fails.

#include <cstdio>
#include <functional>
#include <string>

namespace quillmend {

// Renames its first path to its second, replacing a file there.
using MovePath = std::function<bool(const std::string& from, const std::string& to)>;

class PairReplacement {
 public:
  PairReplacement(std::string stringFilePath, std::string indexFilePath);

  // Where the new files are written before they replace the old ones.
  const std::string& NewStringFilePath() const { return newStringFile_; }
  const std::string& NewIndexFilePath() const { return newIndexFile_; }

  // Create the new files for writing in binary mode; nullptr on failure.
  std::FILE* CreateNewStringFile();
  std::FILE* CreateNewIndexFile();

  // Replaces both old files with both new ones, or, on any failure, leaves
  // the old ones as they were and removes the new ones.
  bool Commit(const MovePath& move = DefaultMove());
  // Removes the new files that were created, for when the pair is not to be used.
  void Discard();

 private:
  static MovePath DefaultMove();

  std::string stringFile_;
  std::string indexFile_;
  std::string newStringFile_;
  std::string newIndexFile_;
  std::string oldStringFile_;
  std::string oldIndexFile_;
  bool createdNewStringFile_ = false;
  bool createdNewIndexFile_ = false;
};

}  // namespace quillmend
