// Which waves Quillmend asks to convert, told from their headers alone.
#include "wave_header_survey.h"

#include <gtest/gtest.h>

#include "temp_folder.h"
#include "wave_bytes.h"

namespace {

using Kind = quillmend::WaveHeaderSurvey::Kind;

// Puts a three-byte LIST chunk ahead of the format, so every case built here also needs the survey
// to step over a chunk it has no use for before it reaches "fmt ".
std::vector<std::uint8_t> Wave(const std::vector<std::uint8_t>& format, std::size_t dataBytes = 64) {
  WaveBytes body;
  body.Chunk("LIST", {1, 2, 3}).Chunk("fmt ", format).Chunk("data", std::vector<std::uint8_t>(dataBytes, 0));
  return WaveBytes::Riff(body);
}

TEST(WaveHeaderSurvey, TellsTakenConvertibleAndOtherWavesApart) {
  // The chunk claims 40 bytes, but the file ends after the 4 that hold the format tag and the
  // channel count.
  auto cutFormat = WaveBytes::Riff(WaveBytes().Text("fmt ").U32(40).U16(1).U16(2));
  auto lyingFrame = WaveBytes::AnyFormat(1, 2, 44100, 16);
  // Byte 12 is the low byte of the frame size. Two channels of 16 bits make frames of 4 bytes, so
  // a 2 here contradicts the other fields.
  lyingFrame[12] = 2;
  auto unknownSubformat = WaveBytes::Extensible(1, 2, 44100, 16);
  // The subformat GUID closes the extensible format. Its leading bytes still carry tag 1 for PCM,
  // so only a check of the whole GUID can turn this wave down.
  unknownSubformat.back() = 0;
  const struct {
    const char* what;
    std::vector<std::uint8_t> file;
    Kind kind;
    // Filled only for convertible waves; the taken and the other kinds are expected to leave it
    // empty.
    std::string format;
  } cases[] = {
      {"the codec's format", Wave(WaveBytes::Format(16)), Kind::kTaken, ""},
      {"the codec's format in 14 bytes", Wave(WaveBytes::Format(14)), Kind::kTaken, ""},
      {"48 kHz 24-bit stereo", Wave(WaveBytes::AnyFormat(1, 2, 48000, 24)), Kind::kConvertible,
       "48000 Hz, 2 channels, 24 bits"},
      {"8 kHz 16-bit stereo", Wave(WaveBytes::AnyFormat(1, 2, 8000, 16)), Kind::kConvertible,
       "8000 Hz, 2 channels, 16 bits"},
      {"extensible float", Wave(WaveBytes::Extensible(3, 1, 96000, 32)), Kind::kConvertible,
       "96000 Hz, 1 channel, 32-bit float"},
      {"8-bit below 8 kHz", Wave(WaveBytes::AnyFormat(1, 1, 6000, 8)), Kind::kConvertible,
       "6000 Hz, 1 channel, 8 bits"},
      {"the codec's format in an extensible header", Wave(WaveBytes::Extensible(1, 1, 8000, 16)),
       Kind::kConvertible, "8000 Hz, 1 channel, 16 bits"},
      {"IMA ADPCM", Wave(WaveBytes::AnyFormat(0x11, 1, 22050, 4)), Kind::kOther, ""},
      {"extensible A-law", Wave(WaveBytes::Extensible(6, 1, 8000, 8)), Kind::kOther, ""},
      {"unknown subformat", Wave(unknownSubformat), Kind::kOther, ""},
      {"nine channels", Wave(WaveBytes::AnyFormat(1, 9, 48000, 16)), Kind::kOther, ""},
      {"384 kHz", Wave(WaveBytes::AnyFormat(1, 1, 384000, 16)), Kind::kOther, ""},
      {"frame size that lies", Wave(lyingFrame), Kind::kOther, ""},
      {"format cut short", cutFormat, Kind::kOther, ""},
      {"no wave", {'R', 'I', 'F', 'F', 0, 0}, Kind::kOther, ""},
  };
  TempFolder folder;
  for (const auto& c : cases) {
    // Each case overwrites the same w.wav, so a failure can be told apart only by this name.
    SCOPED_TRACE(c.what);
    WriteBytes(folder / "w.wav", c.file);
    const auto survey = quillmend::SurveyWaveHeader((folder / "w.wav").string());
    EXPECT_EQ(survey.kind, c.kind);
    EXPECT_EQ(survey.format, c.format);
  }
  // A file that can't be opened counts as no convertible wave, just like one with unreadable
  // contents.
  EXPECT_EQ(quillmend::SurveyWaveHeader((folder / "absent.wav").string()).kind, Kind::kOther);
}

TEST(WaveHeaderSurvey, CountsABatchsConvertibleWavesAndFindsTheFirst) {
  TempFolder folder;
  WriteBytes(folder / "a.wav", Wave(WaveBytes::Format(16)));
  // Format tag 3 is IEEE float, hence "32-bit float" below where integer PCM gives plain "bits".
  WriteBytes(folder / "b.wav", Wave(WaveBytes::AnyFormat(3, 2, 44100, 32)));
  WriteBytes(folder / "c.wav", Wave(WaveBytes::AnyFormat(1, 1, 22050, 16)));
  const auto survey = quillmend::SurveyConversions(
      {(folder / "a.wav").string(), (folder / "b.wav").string(), (folder / "c.wav").string()});
  EXPECT_EQ(survey.count, 2u);
  // A zero-based position in the list of paths: a.wav at 0 is taken as it is, so b.wav at 1 comes
  // first.
  EXPECT_EQ(survey.first, 1u);
  // One entry for each path, in the same order and empty for a.wav, so the position in "first"
  // also finds that wave's text here.
  EXPECT_EQ(survey.formats,
            (std::vector<std::string>{"", "44100 Hz, 2 channels, 32-bit float", "22050 Hz, 1 channel, 16 bits"}));
}

}  // namespace
