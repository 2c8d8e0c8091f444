// What a wave file's header says about whether Voxpak takes it: as it is
// (8000 Hz 16-bit mono), only when asked to convert it, or not at all. Only
// the chunk headers and the format record are read, never the samples.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace quillmend {

struct WaveHeaderSurvey {
  enum class Kind {
    kTaken,        // in the one format Voxpak compresses
    kConvertible,  // uncompressed PCM that voxpak -c --convert takes
    kOther,        // not a wave, damaged, or compressed: converting would not help
  };
  Kind kind = Kind::kOther;
  // For a convertible file: "48000 Hz, 2 channels, 24 bits".
  std::string format;
};

WaveHeaderSurvey SurveyWaveHeader(const std::string& path);

// The waves of a batch that Voxpak takes only converted.
struct ConversionSurvey {
  std::vector<std::string> formats;  // per path: its format when convertible, else empty
  std::size_t count = 0;             // how many are convertible
  std::size_t first = 0;             // the index of the first of them
};
ConversionSurvey SurveyConversions(const std::vector<std::string>& paths);

}  // namespace quillmend
