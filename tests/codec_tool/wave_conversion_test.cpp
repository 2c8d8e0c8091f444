// The converting wave reader against files built in the test: every sample
// type, rate range, channel count, header kind and chunk order, checked
// against a reference (the exact average at 8000 Hz, the tones themselves
// after resampling), and the formats it refuses.
#include "wave_conversion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>

#include "temp_folder.h"
#include "wave_bytes.h"

namespace {

// These pick the tag, the width field and the byte layout of the test samples. kS32 and kF32 are
// both 32 bits wide, so only the format tag tells them apart in a file.
enum class Type { kU8, kS16, kS24, kS32, kF32 };
// The order decides how a reader has to walk the chunks: format then samples, unrelated chunks to
// step over, or samples that it meets before it knows their format.
enum class Order { kPlain, kListBeforeFmtFactBetween, kDataBeforeFmt };

std::uint16_t Bits(Type type) {
  switch (type) {
    case Type::kU8: return 8;
    case Type::kS16: return 16;
    case Type::kS24: return 24;
    case Type::kS32: return 32;
    case Type::kF32: return 32;
  }
  return 0;
}

// Appends one sample of value (full scale 1.0) in the given type and gives
// back the value that the file then holds, in 16-bit units.
double PutSample(WaveBytes& bytes, Type type, double value) {
  switch (type) {
    case Type::kU8: {
      // 8-bit samples are unsigned with silence at 128, so 0.5 becomes 64 + 128 = 192, and 192 is
      // given back as 64 * 256 = 16384. The value must stay a little below 1.0: exactly 1.0 would
      // be 256, which wraps to 0 in the byte.
      const auto code = static_cast<std::uint8_t>(std::lround(value * 128.0) + 128);
      bytes.bytes.push_back(code);
      return (code - 128) * 256.0;
    }
    case Type::kS16: {
      // Nothing is clamped here. 1.0 would give 32768, whose 16 bits read back as -32768 while the
      // return value says 32768, so callers keep integer samples just under full scale.
      const long code = std::lround(value * 32768.0);
      bytes.U16(static_cast<std::uint32_t>(code));
      return static_cast<double>(code);
    }
    case Type::kS24: {
      // U16 writes the low 16 bits and the push after it adds the top byte, low byte first as in
      // the file. The shift keeps the sign, so -1 is stored as FF FF FF. Dividing by 256.0 keeps
      // the fraction that a 16-bit unit cannot hold.
      const long code = std::lround(value * 8388608.0);
      bytes.U16(static_cast<std::uint32_t>(code));
      bytes.bytes.push_back(static_cast<std::uint8_t>(code >> 16));
      return code / 256.0;
    }
    case Type::kS32: {
      // long has only 32 bits on Windows, where a value that rounds to 2147483648 would not fit,
      // hence the long long.
      const long long code = std::llround(value * 2147483648.0);
      bytes.U32(static_cast<std::uint32_t>(code));
      return static_cast<double>(code) / 65536.0;
    }
    case Type::kF32: {
      // The value is narrowed to float first and the result is computed from that float, so the
      // reference has the same rounding as the file. Floats may pass full scale: 1.5 is stored as
      // it is and gives back 49152.
      const float sample = static_cast<float>(value);
      std::uint32_t code = 0;
      std::memcpy(&code, &sample, sizeof code);
      bytes.U32(code);
      return static_cast<double>(sample) * 32768.0;
    }
  }
  return 0.0;
}

// Two tones well inside the passband, at any rate.
double Tones(double seconds) {
  // The amplitudes add up to at most 0.5, and ChannelOffset adds at most 0.1, so no sample type
  // clips. 1900 Hz is also below 3000 Hz, half of the lowest rate in the table of layouts, so each
  // rate there can carry both tones.
  return 0.3 * std::sin(2.0 * std::numbers::pi * 440.0 * seconds) +
         0.2 * std::sin(2.0 * std::numbers::pi * 1900.0 * seconds + 1.0);
}

// What channel c of n adds to the mono signal: the offsets cancel in the average.
double ChannelOffset(int c, int n, double seconds) {
  const double offset = 0.1 * std::sin(2.0 * std::numbers::pi * 700.0 * seconds);
  // Channels are paired as plus and minus, and with an odd count the last one has no partner and
  // gets nothing: three channels get +, -, 0. A mono recording is therefore the plain tones. A
  // reader that took one channel instead of the average would be off by up to about 3277 units.
  if (n % 2 == 1 && c == n - 1) return 0.0;
  return c % 2 == 0 ? offset : -offset;
}

// The two halves belong together: exactMono has one entry per frame of the file, before any
// resampling.
struct Recording {
  std::vector<std::uint8_t> file;
  std::vector<double> exactMono;  // the average of what the file holds, 16-bit units
};

Recording MakeRecording(std::uint32_t rate, int channels, Type type, bool extensible, Order order,
                        std::size_t frames) {
  Recording recording;
  WaveBytes data;
  for (std::size_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / rate;
    double sum = 0.0;
    // The sum is taken over what PutSample gives back, not over the ideal values. With 8-bit
    // samples the two can differ by up to 128 units, which the exact comparison at 8000 Hz would
    // report as errors.
    for (int c = 0; c < channels; ++c) sum += PutSample(data, type, Tones(t) + ChannelOffset(c, channels, t));
    recording.exactMono.push_back(sum / channels);
  }
  const std::uint16_t tag = type == Type::kF32 ? 3 : 1;
  const auto format = extensible ? WaveBytes::Extensible(tag, static_cast<std::uint16_t>(channels), rate, Bits(type))
                                 : WaveBytes::AnyFormat(tag, static_cast<std::uint16_t>(channels), rate, Bits(type));
  WaveBytes body;
  switch (order) {
    case Order::kPlain:
      body.Chunk("fmt ", format).Chunk("data", data.bytes);
      break;
    case Order::kListBeforeFmtFactBetween:
      // The LIST data has 3 bytes and the fact data 5, so Chunk adds a pad byte after each. A
      // reader that forgets the pad would look for the next chunk id one byte too early.
      body.Chunk("LIST", {1, 2, 3}).Chunk("fmt ", format).Chunk("fact", {4, 0, 0, 0, 9}).Chunk("data", data.bytes);
      break;
    case Order::kDataBeforeFmt:
      // The reader must remember where the samples are, go on to the format and then come back.
      body.Chunk("data", data.bytes).Chunk("fmt ", format);
      break;
  }
  recording.file = WaveBytes::Riff(body);
  return recording;
}

std::vector<double> Samples(const std::vector<std::uint8_t>& bytes) {
  std::vector<double> samples;
  // Writing the bound as i + 1 keeps it right for an empty vector, where size() - 1 would wrap
  // around. An odd last byte is left out. The cast to 16 bits restores the sign: FF FF becomes -1.
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    samples.push_back(static_cast<std::int16_t>(bytes[i] | (bytes[i + 1] << 8)));
  }
  return samples;
}

class WaveConversionTest : public ::testing::Test {
 protected:
  // Writes the bytes to in.wav and reads them back through the converter, which is expected to
  // return 1 for success and 0 for a refusal. The default limit of 80960 bytes is 40480 samples,
  // or 5.06 s at 8000 Hz.
  int Convert(const std::vector<std::uint8_t>& bytes, ConvertedWave& wave, std::string& message,
              std::size_t maxBytes = 80960) {
    WriteBytes(folder / "in.wav", bytes);
    return ReadConvertedWaveFile((folder / "in.wav").string(), maxBytes, wave, message);
  }
  std::string Named(const std::string& text) {
    std::string result = text;
    const std::string name = (folder / "in.wav").string();
    // The search goes on after the inserted name, so a folder whose path itself contains "%s"
    // cannot make this loop forever. Some expected messages name the file twice, so one
    // replacement would not be enough.
    for (auto at = result.find("%s"); at != std::string::npos; at = result.find("%s", at + name.size())) {
      result.replace(at, 2, name);
    }
    return result;
  }
  TempFolder folder;
};

// described serves twice: it labels a failing row, and it is the exact text expected in
// convertedFrom.
struct FormatCase {
  std::uint32_t rate;
  int channels;
  Type type;
  bool extensible;
  Order order;
  const char* described;
};

TEST_F(WaveConversionTest, ConvertsEveryPcmLayoutToTheReference) {
  const FormatCase cases[] = {
      {8000, 1, Type::kU8, false, Order::kPlain, "8000 Hz, 1 channel, 8 bits"},
      {8000, 2, Type::kS16, false, Order::kPlain, "8000 Hz, 2 channels, 16 bits"},
      {8000, 1, Type::kS24, true, Order::kPlain, "8000 Hz, 1 channel, 24 bits"},
      {8000, 3, Type::kS32, false, Order::kListBeforeFmtFactBetween, "8000 Hz, 3 channels, 32 bits"},
      {8000, 1, Type::kF32, false, Order::kDataBeforeFmt, "8000 Hz, 1 channel, 32-bit float"},
      {8000, 1, Type::kS16, true, Order::kPlain, "8000 Hz, 1 channel, 16 bits"},
      {6000, 1, Type::kS16, false, Order::kPlain, "6000 Hz, 1 channel, 16 bits"},
      {11025, 2, Type::kS16, false, Order::kListBeforeFmtFactBetween, "11025 Hz, 2 channels, 16 bits"},
      {16000, 1, Type::kS16, false, Order::kPlain, "16000 Hz, 1 channel, 16 bits"},
      {22050, 1, Type::kS24, false, Order::kDataBeforeFmt, "22050 Hz, 1 channel, 24 bits"},
      {44100, 2, Type::kS24, true, Order::kPlain, "44100 Hz, 2 channels, 24 bits"},
      {44101, 1, Type::kS16, false, Order::kPlain, "44101 Hz, 1 channel, 16 bits"},
      {48000, 2, Type::kF32, true, Order::kListBeforeFmtFactBetween, "48000 Hz, 2 channels, 32-bit float"},
      {96000, 6, Type::kS32, false, Order::kPlain, "96000 Hz, 6 channels, 32 bits"},
      {192000, 8, Type::kF32, false, Order::kPlain, "192000 Hz, 8 channels, 32-bit float"},
  };
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(c.described);
    // The division drops a remainder: 11025 Hz gives 2756 frames, which last 1999.8 samples at
    // 8000 Hz. The 2000 samples expected below therefore also check that the converter does not
    // cut the length down to 1999.
    const std::size_t frames = c.rate / 4;  // a quarter of a second
    const Recording recording = MakeRecording(c.rate, c.channels, c.type, c.extensible, c.order, frames);
    ConvertedWave wave;
    std::string message;
    ASSERT_EQ(Convert(recording.file, wave, message), 1) << message;
    EXPECT_EQ(wave.convertedFrom, c.described);
    EXPECT_FALSE(wave.limited);
    EXPECT_EQ(wave.convertedSize, 4000u) << "a quarter second at 8000 Hz";
    const std::vector<double> got = Samples(wave.samples);
    // This has to stop the test on a mismatch, because the loops below index by position and rely
    // on the size.
    ASSERT_EQ(got.size(), 2000u);
    if (c.rate == 8000) {
      for (std::size_t i = 0; i < got.size(); ++i) {
        // At this rate nothing is resampled, so the match must be exact. std::round takes halves
        // away from zero, and halves do occur when two channels are averaged: 2.5 must come out as
        // 3 and -2.5 as -3.
        ASSERT_EQ(got[i], std::round(recording.exactMono[i])) << "sample " << i;
      }
      continue;
    }
    // Away from the ends, where the filter meets the silence around the
    // recording, the output is the tones at 8000 Hz within the rounding.
    double worst = 0.0;
    // Skips 100 samples, or 12.5 ms, at each end and compares the 1800 between. Output sample i is
    // held against the tones at i / 8000 s, so a delay left in by the filter would show up as a
    // large error.
    for (std::size_t i = 100; i + 100 < got.size(); ++i) {
      worst = std::max(worst, std::fabs(got[i] - 32768.0 * Tones(static_cast<double>(i) / 8000.0)));
    }
    // Rounding the output to whole units can take 0.5 of this; the rest is room for the rounding
    // of the input and for the filter.
    EXPECT_LE(worst, 1.5);
  }
}

// Noise from a fixed generator, in whole numbers, so that the input is the
// same on every build; the converted samples must then be the same bits on
// every build too (the Windows tests check the same hashes).
TEST_F(WaveConversionTest, GivesTheSameBitsOnEveryBuild) {
  const struct {
    std::uint32_t rate;
    int channels;
    Type type;
    std::uint64_t hash;
  } cases[] = {
      {6000, 1, Type::kS16, 0xf93064fddc383313},   {11025, 2, Type::kS16, 0x831ff33488c877c8},
      {44100, 2, Type::kS24, 0xa0b7dcb855902211},  {44101, 1, Type::kS16, 0x7bd9befd1cd052c1},
      {48000, 1, Type::kF32, 0xe4e72894da2c31af},  {192000, 2, Type::kF32, 0xda995b4e30acd0e6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rate);
    // The generator starts afresh for each row, so a hash does not depend on the rows before it.
    std::uint32_t state = 12345;
    WaveBytes data;
    // Dividing before multiplying by the channels keeps the count a multiple of the channel count,
    // so the last frame is complete.
    for (std::uint32_t i = 0; i < c.rate / 5 * static_cast<std::uint32_t>(c.channels); ++i) {
      state = state * 1664525u + 1013904223u;
      // Takes the top 15 bits, since the low bits of a generator of this kind repeat after short
      // periods. Dividing by 32768 is exact in binary, and so is scaling back in PutSample for the
      // types used here, so no rounding enters the input.
      const int value = static_cast<int>(state >> 17) - 16384;  // -16384 to 16383
      PutSample(data, c.type, value / 32768.0);
    }
    WaveBytes body;
    body.Chunk("fmt ", WaveBytes::AnyFormat(c.type == Type::kF32 ? 3 : 1, static_cast<std::uint16_t>(c.channels),
                                            c.rate, Bits(c.type)))
        .Chunk("data", data.bytes);
    ConvertedWave wave;
    std::string message;
    ASSERT_EQ(Convert(WaveBytes::Riff(body), wave, message), 1) << message;
    std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
    for (std::uint8_t byte : wave.samples) hash = (hash ^ byte) * 1099511628211ull;
    // On a failure the new hash is printed in hex, the form the table uses.
    EXPECT_EQ(hash, c.hash) << std::hex << hash;
  }
}

TEST_F(WaveConversionTest, StereoChannelsThatCancelGiveSilence) {
  WaveBytes data;
  for (int i = 0; i < 44100 / 2; ++i) {
    // The cast cuts off the fraction before the value is negated, so the two channels are exact
    // opposites and each average is exactly 0. Half a second gives 4000 samples, hence the 8000
    // zero bytes below.
    const auto value = static_cast<std::int16_t>(20000.0 * std::sin(i * 0.05));
    data.U16(static_cast<std::uint16_t>(value)).U16(static_cast<std::uint16_t>(-value));
  }
  WaveBytes body;
  body.Chunk("fmt ", WaveBytes::AnyFormat(1, 2, 44100, 16)).Chunk("data", data.bytes);
  ConvertedWave wave;
  std::string message;
  ASSERT_EQ(Convert(WaveBytes::Riff(body), wave, message), 1) << message;
  EXPECT_EQ(wave.samples, std::vector<std::uint8_t>(8000, 0));
}

TEST_F(WaveConversionTest, LimitsFloatPastFullScaleAndResampledPeaks) {
  struct LimitCase {
    const char* what;
    std::uint32_t rate;
    Type type;
    double amplitude;
    bool limited;
  };
  // A full-scale square wave rings past full scale when it is filtered.
  for (const LimitCase& c : {LimitCase{"float at 1.5", 8000, Type::kF32, 1.5, true},
                             LimitCase{"float at 0.9", 8000, Type::kF32, 0.9, false},
                             LimitCase{"square at full scale, resampled", 48000, Type::kS16, 0.99997, true},
                             LimitCase{"square at half scale, resampled", 48000, Type::kS16, 0.5, false}}) {
    SCOPED_TRACE(c.what);
    WaveBytes data;
    // The sign flips every 40 samples, which is a square wave of 100 Hz at 8000 Hz and of 600 Hz
    // at 48000 Hz. The amplitude 0.99997 becomes 32767, the largest 16-bit value; 1.0 would wrap
    // to a negative sample in PutSample.
    for (std::uint32_t i = 0; i < c.rate / 10; ++i) PutSample(data, c.type, (i / 40) % 2 ? c.amplitude : -c.amplitude);
    WaveBytes body;
    body.Chunk("fmt ", WaveBytes::AnyFormat(c.type == Type::kF32 ? 3 : 1, 1, c.rate, Bits(c.type)))
        .Chunk("data", data.bytes);
    ConvertedWave wave;
    std::string message;
    ASSERT_EQ(Convert(WaveBytes::Riff(body), wave, message), 1) << message;
    EXPECT_EQ(wave.limited, c.limited);
    const std::vector<double> got = Samples(wave.samples);
    const double peak = *std::max_element(got.begin(), got.end());
    if (c.limited) {
      // Peaks must stop at the top of the range. A value that wrapped around would come out
      // negative instead.
      EXPECT_EQ(peak, 32767.0);
    }
  }
}

TEST_F(WaveConversionTest, ReadsOnlyWhatTheClipNeedsAndGivesTheSameSamplesAsAWholeRead) {
  // Seven seconds of a rising tone at 44100 Hz: the kept 5.06 s are the same
  // whether the conversion stops there or goes through the whole recording.
  WaveBytes data;
  for (int i = 0; i < 7 * 44100; ++i) {
    const double t = i / 44100.0;
    // The phase (200 + 300t)t makes a pitch of 200 + 600t Hz, so it climbs from 200 Hz to 3236 Hz
    // at 5.06 s. Since the pitch keeps changing, samples taken from the wrong place would not
    // match.
    data.U16(static_cast<std::uint16_t>(std::lround(12000.0 * std::sin(2.0 * std::numbers::pi * (200.0 + 300.0 * t) * t))));
  }
  WaveBytes body;
  body.Chunk("fmt ", WaveBytes::AnyFormat(1, 1, 44100, 16)).Chunk("data", data.bytes);
  const auto file = WaveBytes::Riff(body);
  ConvertedWave kept, whole;
  std::string message;
  ASSERT_EQ(Convert(file, kept, message), 1) << message;
  // A limit of 1048576 bytes is well above the 112000 that the whole recording needs, so nothing
  // is cut off.
  ASSERT_EQ(Convert(file, whole, message, 1 << 20), 1) << message;
  // convertedSize tells the length of the whole recording after conversion, even when fewer bytes
  // are kept: 112000 here against 80960 in samples.
  EXPECT_EQ(kept.convertedSize, 7u * 16000u);
  EXPECT_EQ(whole.convertedSize, 7u * 16000u);
  // Both sizes must hold before the comparison below, because std::equal reads as many bytes from
  // whole as kept has, without checking.
  ASSERT_EQ(kept.samples.size(), 80960u);
  ASSERT_EQ(whole.samples.size(), 7u * 16000u);
  EXPECT_TRUE(std::equal(kept.samples.begin(), kept.samples.end(), whole.samples.begin()));
}

TEST_F(WaveConversionTest, TakesTheReferenceFormatAsTheStrictReaderDoes) {
  // Even the bits-per-sample field that the strict reader ignores.
  WaveBytes body;
  // The record claims 8 bits but has 2-byte frames and 16000 bytes per second. The bytes must come
  // through untouched, the odd fifth one included and the pad byte left out, and an empty
  // convertedFrom shows that nothing was converted.
  body.Chunk("fmt ", WaveBytes::Format(16, 1, 8000, 8)).Chunk("data", {1, 2, 3, 4, 5});
  ConvertedWave wave;
  std::string message;
  ASSERT_EQ(Convert(WaveBytes::Riff(body), wave, message), 1) << message;
  EXPECT_EQ(wave.samples, (std::vector<std::uint8_t>{1, 2, 3, 4, 5}));
  EXPECT_EQ(wave.convertedSize, 5u);
  EXPECT_EQ(wave.convertedFrom, "");
}

TEST_F(WaveConversionTest, RefusesWhatItCannotConvertNamingTheFormat) {
  const std::string mismatch = "Waveformat mismatch in file %s\n";
  const std::string takes =
      "; Voxpak converts 1 to 8 channels of 1 to 192000 Hz with 8-, 16-, 24- or 32-bit integer or "
      "32-bit float samples.\n";
  struct RefusalCase {
    std::vector<std::uint8_t> format;
    std::string message;
  };
  // Grows the 16-byte record to 20 bytes with zeros, so that these formats are refused for their
  // kind with a longer record as well.
  auto withExtraBytes = [](std::vector<std::uint8_t> record) {
    record.resize(20, 0);
    return record;
  };
  auto lying = WaveBytes::AnyFormat(1, 2, 44100, 16);
  // Offset 12 is the low byte of the frame size, after tag, channels, rate and byte rate. The byte
  // rate stays at 176400, so the two fields now disagree and the message is expected to show both.
  lying[12] = 3;  // a frame of 3 bytes for two 16-bit channels
  auto unknownSubformat = WaveBytes::Extensible(1, 1, 8000, 16);
  // Only the last byte of the subformat changes, and its leading tag still says 1. The reader must
  // therefore compare the whole identifier and not trust the tag alone.
  unknownSubformat.back() ^= 0xFF;
  // The first six rows are refused for their kind of coding, the rest for a count, rate, width or
  // frame size out of range. A width of 0, as in the MP3 row, is left out of the message.
  const RefusalCase cases[] = {
      {withExtraBytes(WaveBytes::AnyFormat(0x11, 1, 22050, 4)),
       mismatch + "%s is IMA ADPCM, 22050 Hz, 1 channel, 4 bits: Voxpak converts uncompressed PCM waves only.\n"},
      {WaveBytes::AnyFormat(7, 1, 8000, 8),
       mismatch + "%s is mu-law, 8000 Hz, 1 channel, 8 bits: Voxpak converts uncompressed PCM waves only.\n"},
      {WaveBytes::Extensible(6, 2, 8000, 8),
       mismatch + "%s is A-law, 8000 Hz, 2 channels, 8 bits: Voxpak converts uncompressed PCM waves only.\n"},
      {withExtraBytes(WaveBytes::AnyFormat(0x55, 2, 44100, 0)),
       mismatch + "%s is MP3, 44100 Hz, 2 channels: Voxpak converts uncompressed PCM waves only.\n"},
      {unknownSubformat, mismatch + "%s is an extensible format of unknown kind, 8000 Hz, 1 channel, 16 bits: "
                                    "Voxpak converts uncompressed PCM waves only.\n"},
      {WaveBytes::AnyFormat(0x1234, 1, 8000, 16),
       mismatch + "%s is format 0x1234, 8000 Hz, 1 channel, 16 bits: Voxpak converts uncompressed PCM waves only.\n"},
      {WaveBytes::AnyFormat(1, 9, 48000, 16), mismatch + "%s is 48000 Hz, 9 channels, 16 bits" + takes},
      {WaveBytes::AnyFormat(1, 0, 48000, 16), mismatch + "%s is 48000 Hz, 0 channels, 16 bits" + takes},
      {WaveBytes::AnyFormat(1, 1, 0, 16), mismatch + "%s is 0 Hz, 1 channel, 16 bits" + takes},
      {WaveBytes::AnyFormat(1, 1, 384000, 16), mismatch + "%s is 384000 Hz, 1 channel, 16 bits" + takes},
      {WaveBytes::AnyFormat(1, 1, 44100, 12), mismatch + "%s is 44100 Hz, 1 channel, 12 bits" + takes},
      {WaveBytes::AnyFormat(3, 1, 44100, 64), mismatch + "%s is 44100 Hz, 1 channel, 64-bit float" + takes},
      {lying, mismatch + "%s is 44100 Hz, 2 channels, 16 bits, 3-byte frames, 176400 bytes per second" + takes},
  };
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.message);
    WaveBytes body;
    body.Chunk("fmt ", c.format).Chunk("data", std::vector<std::uint8_t>(64, 0));
    ConvertedWave wave;
    std::string message;
    EXPECT_EQ(Convert(WaveBytes::Riff(body), wave, message), 0);
    EXPECT_EQ(message, Named(c.message));
  }
}

TEST_F(WaveConversionTest, ChecksEverySizeAgainstTheFile) {
  const auto format = WaveBytes::AnyFormat(1, 2, 44100, 16);
  WaveBytes shortData;
  // The chunk promises 1000 bytes and 400 follow. Riff works out its own size from the bytes
  // really there, so the chunk size is the only lie in the file.
  shortData.Chunk("fmt ", format).Text("data").U32(1000).Fill(400, 0);
  WaveBytes shortFormat;
  // U32 returns the same object, so the insert goes into shortFormat itself. The chunk claims 40
  // bytes and the file ends after 16.
  shortFormat.Text("fmt ").U32(40).bytes.insert(shortFormat.bytes.end(), format.begin(), format.end());
  WaveBytes noData;
  // The format is sound, but the walk over the chunks reaches the end of the file without meeting
  // any samples.
  noData.Chunk("fmt ", format).Chunk("LIST", {1});
  struct SizeCase {
    WaveBytes body;
    const char* message;
  };
  for (const SizeCase& c : {SizeCase{shortData, "Error reading data in file %s\n"},
                            SizeCase{shortFormat, "read error on format in file %s\n"},
                            SizeCase{noData, "Can't find data in file %s\n"}}) {
    SCOPED_TRACE(c.message);
    ConvertedWave wave;
    std::string message;
    EXPECT_EQ(Convert(WaveBytes::Riff(c.body), wave, message), 0);
    EXPECT_EQ(message, Named(c.message));
  }
}

}  // namespace
