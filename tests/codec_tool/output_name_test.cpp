/*
 * Checks that OutputName swaps the extension its mode expects, .wav when compressing and .lh when
 * expanding, for that of the result, and appends the new extension to other names.
 */
#include "output_name.h"

#include <gtest/gtest.h>

namespace {

TEST(OutputName, ReplacesTheExpectedExtensionInAnyCaseAndAppendsOtherwise) {
  struct Case {
    const char* input;
    Mode mode;
    const char* output;
  };
  // Only the end of the whole string counts, so in "dir.wav/clip" the folder's .wav stays and .lh
  // is appended.
  const Case cases[] = {
      {"Clip.WAV", Mode::kCompress, "Clip.lh"},
      {"clip.wav", Mode::kCompress, "clip.lh"},
      {"clip.raw", Mode::kCompress, "clip.raw.lh"},
      {"clip.wave", Mode::kCompress, "clip.wave.lh"},
      {"wav", Mode::kCompress, "wav.lh"},  // shorter than ".wav": no match
      {".wav", Mode::kCompress, ".lh"},
      {"dir.wav/clip", Mode::kCompress, "dir.wav/clip.lh"},
      {"clip.LH", Mode::kExpand, "clip.wav"},
      {"clip.bin", Mode::kExpand, "clip.bin.wav"},
      {"a.wav", Mode::kExpand, "a.wav.wav"},
      {"lh", Mode::kExpand, "lh.wav"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(OutputName(c.input, c.mode), c.output) << c.input;
  }
}

TEST(OutputName, HandlesNamesOfAnyLength) {
  // 5000 characters exceed the usual path limits, yet the result must come back whole.
  const std::string longName(5000, 'x');
  EXPECT_EQ(OutputName(longName + ".wav", Mode::kCompress), longName + ".lh");
}

}  // namespace
