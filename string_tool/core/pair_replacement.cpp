#include "pair_replacement.h"

#include <cstdio>
#include <utility>
#include <vector>

#include "file_system.h"

namespace quillmend {

namespace {

// Suffixes that the game's own files do not carry, so nothing of theirs is hit.
constexpr const char* kNewSuffix = ".quillmend-new";
constexpr const char* kOldSuffix = ".quillmend-old";

}  // namespace

PairReplacement::PairReplacement(std::string stringFilePath, std::string indexFilePath)
    : stringFile_(std::move(stringFilePath)),
      indexFile_(std::move(indexFilePath)),
      newStringFile_(stringFile_ + kNewSuffix),
      newIndexFile_(indexFile_ + kNewSuffix),
      oldStringFile_(stringFile_ + kOldSuffix),
      oldIndexFile_(indexFile_ + kOldSuffix) {}

static std::FILE* CreateForWriting(const std::string& path, bool& created) {
  std::FILE* stream = std::fopen(path.c_str(), "wb");
  created = stream != nullptr;
  return stream;
}

std::FILE* PairReplacement::CreateNewStringFile() {
  return CreateForWriting(newStringFile_, createdNewStringFile_);
}

std::FILE* PairReplacement::CreateNewIndexFile() {
  return CreateForWriting(newIndexFile_, createdNewIndexFile_);
}

MovePath PairReplacement::DefaultMove() { return MovePathOver; }

bool PairReplacement::Commit(const MovePath& move) {
  // The moves made so far, so that a later failure can undo them.
  std::vector<std::pair<const std::string*, const std::string*>> moves;
  const auto step = [&](const std::string& from, const std::string& to) {
    if (!move(from, to)) return false;
    moves.emplace_back(&from, &to);
    return true;
  };
  const bool replaced = (!PathExists(stringFile_) || step(stringFile_, oldStringFile_)) &&
                        (!PathExists(indexFile_) || step(indexFile_, oldIndexFile_)) &&
                        step(newStringFile_, stringFile_) && step(newIndexFile_, indexFile_);
  if (replaced) {
    std::remove(oldStringFile_.c_str());
    std::remove(oldIndexFile_.c_str());
    createdNewStringFile_ = createdNewIndexFile_ = false;
    return true;
  }
  for (auto undo = moves.rbegin(); undo != moves.rend(); ++undo) move(*undo->second, *undo->first);
  Discard();
  return false;
}

void PairReplacement::Discard() {
  if (createdNewStringFile_) std::remove(newStringFile_.c_str());
  if (createdNewIndexFile_) std::remove(newIndexFile_.c_str());
  createdNewStringFile_ = createdNewIndexFile_ = false;
}

}  // namespace quillmend
