#pragma once
// Puts a stream that another object owns (and closes) into one of the
// program-wide conversion streams for as long as a run uses it, and takes it
// out again, so that the closing rules of the program-wide streams never
// close it behind its owner's back.

#include <cstdio>

namespace quillmend {

class LentStream {
 public:
  LentStream(std::FILE*& slot, std::FILE* stream) : slot_(slot) { slot_ = stream; }
  ~LentStream() { Return(); }
  LentStream(const LentStream&) = delete;
  LentStream& operator=(const LentStream&) = delete;

  void Return() { slot_ = nullptr; }

 private:
  std::FILE*& slot_;
};

}  // namespace quillmend
