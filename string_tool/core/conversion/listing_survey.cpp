#include "listing_survey.h"

#include <string>
#include <string_view>
#include <vector>

#include "utf8_sequence.h"

namespace quillmend {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr char32_t kReplacementCharacter = 0xFFFD;
constexpr std::size_t kLongestUtf8Sequence = 4;

bool IsPlainAscii(char byte) {
  return static_cast<unsigned char>(byte) < 0x80 && byte != '\n' && byte != '\r';
}

class Surveyor {
 public:
  // Takes the next bytes; false once the rest of the listing cannot count.
  bool Take(std::string_view bytes, bool atTheEnd) {
    pending_.append(bytes);
    std::string_view rest(pending_);
    if (first_) {
      survey_.startsWithByteOrderMark = rest.starts_with(kByteOrderMark);
      if (rest.size() < kByteOrderMark.size() && !atTheEnd) return true;
      first_ = false;
    }
    std::size_t at = 0;
    // A sequence cut at the chunk's end is taken with the next chunk.
    for (; at < rest.size() && (atTheEnd || rest.size() - at >= kLongestUtf8Sequence);) {
      if (skippingToLineFeed_) {
        const std::size_t lineFeed = rest.find('\n', at);
        at = lineFeed == std::string_view::npos ? rest.size() : lineFeed;
        skippingToLineFeed_ = lineFeed == std::string_view::npos;
        continue;
      }
      const auto byte = static_cast<unsigned char>(rest[at]);
      if (IsPlainAscii(rest[at])) {
        // Most bytes are plain ASCII: they only lengthen the run.
        const std::size_t start = at;
        while (at < rest.size() && IsPlainAscii(rest[at])) ++at;
        if (!Grow(at - start)) return false;
        continue;
      }
      if (byte < 0x80) {
        TakeLineEnd(static_cast<char>(byte));
        ++at;
        continue;
      }
      const Utf8Sequence sequence = DecodeUtf8(rest.substr(at));
      if (!Grow(sequence.length == 0 ? 1 : sequence.length)) return false;
      if (sequence.length == 0) {
        ++survey_.otherHighBytes;
        ++at;
        continue;
      }
      ++survey_.utf8Characters;
      if (sequence.character == kReplacementCharacter && survey_.replacementLineByLf == 0) {
        survey_.replacementLineByLf = linesByLf_;
        survey_.replacementLineByCr = linesByCr_;
      }
      at += sequence.length;
    }
    pending_.erase(0, at);
    return true;
  }
  const ListingSurvey& Survey() const { return survey_; }

 private:
  // Adds bytes to the run since the last CR or LF; false once the run is a
  // line too long for any record, which ends the import there. After a CR
  // such a run is either that too (when no LF follows anywhere) or bytes
  // between a text's CR and its LF, which the import drops: nothing in it
  // counts, so it is skipped up to the next LF.
  bool Grow(std::size_t bytes) {
    run_ += bytes;
    if (run_ <= ListingLineReader::kMaxHeldUtf8Bytes) return true;
    skippingToLineFeed_ = !runStartsALine_;
    return !runStartsALine_;
  }
  void TakeLineEnd(char byte) {
    if (byte == '\n') {
      survey_.hasLineFeed = true;
      ++linesByLf_;
    } else {
      survey_.hasCarriageReturn = true;
      ++linesByCr_;
    }
    run_ = 0;
    // Whatever the line ends turn out to be, a line starts after an LF.
    runStartsALine_ = byte == '\n';
  }

  ListingSurvey survey_;
  std::string pending_;
  bool first_ = true;
  std::size_t linesByLf_ = 1;
  std::size_t linesByCr_ = 1;
  std::size_t run_ = 0;
  bool runStartsALine_ = true;
  bool skippingToLineFeed_ = false;
};

}  // namespace

ListingSurvey SurveyListing(ByteSource& listing) {
  Surveyor surveyor;
  std::vector<char> chunk(1 << 16);
  for (std::size_t count; (count = listing.Read(chunk)) != 0;) {
    if (!surveyor.Take({chunk.data(), count}, false)) return surveyor.Survey();
  }
  surveyor.Take({}, true);
  return surveyor.Survey();
}

}  // namespace quillmend
