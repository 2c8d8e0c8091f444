#pragma once
// In-memory streams for the format tests: a source over a byte string that
// can fail part way, and a sink that can be told to fail
// from a chosen write on.

#include <algorithm>
#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>

#include "byte_stream.h"
#include "conversion_outcome.h"

namespace quillmend::testing {

class MemorySource final : public ByteSource {
 public:
  explicit MemorySource(std::string bytes) : bytes_(std::move(bytes)) {}

  // Hands out only the first `byteCount` bytes and then fails as a disk would.
  void FailAfter(std::size_t byteCount) { failAfter_ = byteCount; }

  std::size_t Read(std::span<char> into) override {
    const std::size_t available = std::min(bytes_.size(), failAfter_) - position_;
    const std::size_t count = std::min(into.size(), available);
    if (count < into.size() && failAfter_ < bytes_.size()) failed_ = true;
    std::copy_n(bytes_.data() + position_, count, into.data());
    position_ += count;
    return count;
  }
  bool HasFailed() const override { return failed_; }
  bool Rewind() override {
    position_ = 0;
    return !failed_;
  }

 private:
  std::string bytes_;
  std::size_t position_ = 0;
  std::size_t failAfter_ = SIZE_MAX;
  bool failed_ = false;
};

class MemorySink final : public ByteSink {
 public:
  // Which call fails, counting every Write, Rewind and Flush from 0.
  void FailFromCall(std::size_t call) { failFromCall_ = call; }

  bool Write(std::string_view bytes) override {
    if (Fails()) return false;
    if (position_ + bytes.size() > bytes_.size()) bytes_.resize(position_ + bytes.size());
    std::copy(bytes.begin(), bytes.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(position_));
    position_ += bytes.size();
    return true;
  }
  bool Rewind() override {
    if (Fails()) return false;
    position_ = 0;
    return true;
  }
  bool Flush() override { return !Fails(); }

  const std::string& Bytes() const { return bytes_; }
  std::size_t Calls() const { return calls_; }

 private:
  bool Fails() { return calls_++ >= failFromCall_; }

  std::string bytes_;
  std::size_t position_ = 0;
  std::size_t calls_ = 0;
  std::size_t failFromCall_ = SIZE_MAX;
};

// A byte string from a list of byte values, for fixtures written as in a hex dump.
inline std::string Bytes(std::initializer_list<unsigned char> values) {
  return std::string(values.begin(), values.end());
}

}  // namespace quillmend::testing

namespace quillmend {
// Lets GoogleTest show an outcome that did not match.
inline void PrintTo(const ConversionOutcome& outcome, std::ostream* out) {
  *out << (outcome.kind == OutcomeKind::Error ? "error" : "information") << " \"" << outcome.text
       << "\" captioned \"" << outcome.caption << "\"";
}
}  // namespace quillmend
