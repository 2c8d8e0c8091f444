#include "wave_conversion.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "common/float_determinism.h"
#include "resampler_to_8000.h"
#include "wave_format.h"

namespace {

// The longest record read: an extensible one, up to its subformat.
constexpr std::uint32_t kLongestRecord = 40;
// Frames read from the file at a time: memory stays with the mono samples.
constexpr std::size_t kFramesPerRead = 4096;
constexpr std::uint32_t kLargestEvenCount = 0xFFFFFFFEu;

// One sample in units of the 16-bit scale, exact in double precision.
// Float samples past full scale are limited here, before the filter spreads
// them, and noted in beyondFullScale.
template <SampleType type>
inline double DecodeSample(const std::uint8_t* bytes, bool& beyondFullScale) {
  if constexpr (type == SampleType::kUnsigned8) {
    return (static_cast<double>(bytes[0]) - 128.0) * 256.0;
  } else if constexpr (type == SampleType::kSigned16) {
    return static_cast<double>(static_cast<std::int16_t>(bytes[0] | (bytes[1] << 8)));
  } else if constexpr (type == SampleType::kSigned24) {
    std::int32_t value = bytes[0] | (bytes[1] << 8) | (bytes[2] << 16);
    if ((value & 0x800000) != 0) value -= 0x1000000;
    return static_cast<double>(value) / 256.0;
  } else {
    const std::uint32_t bits = static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
                               (static_cast<std::uint32_t>(bytes[2]) << 16) |
                               (static_cast<std::uint32_t>(bytes[3]) << 24);
    if constexpr (type == SampleType::kSigned32) {
      return static_cast<double>(static_cast<std::int32_t>(bits)) / 65536.0;
    } else {
      float value = 0.0f;
      std::memcpy(&value, &bits, sizeof value);
      if (std::isnan(value)) return 0.0;
      if (value > 1.0f || value < -1.0f) {
        beyondFullScale = true;
        value = value > 0.0f ? 1.0f : -1.0f;
      }
      return static_cast<double>(value) * 32768.0;
    }
  }
}

// The average of each of count frames, into mono. With a power of two of
// channels, multiplying by the reciprocal gives the quotient's exact bits
// at a fraction of a division's cost.
template <SampleType type, typename Sample>
void AverageFrames(const std::uint8_t* bytes, std::size_t count, int channels, std::size_t sampleBytes,
                   bool& beyondFullScale, Sample* mono) {
  const bool powerOfTwo = (channels & (channels - 1)) == 0;
  const double reciprocal = 1.0 / static_cast<double>(channels);
  for (std::size_t frame = 0; frame < count; ++frame) {
    double sum = 0.0;
    for (int channel = 0; channel < channels; ++channel) {
      sum += DecodeSample<type>(bytes, beyondFullScale);
      bytes += sampleBytes;
    }
    mono[frame] = static_cast<Sample>(powerOfTwo ? sum * reciprocal : sum / static_cast<double>(channels));
  }
}

template <typename Sample>
void AverageFrames(SampleType type, const std::uint8_t* bytes, std::size_t count, int channels,
                   std::size_t sampleBytes, bool& beyondFullScale, Sample* mono) {
  switch (type) {
    case SampleType::kUnsigned8:
      return AverageFrames<SampleType::kUnsigned8>(bytes, count, channels, sampleBytes, beyondFullScale, mono);
    case SampleType::kSigned16:
      return AverageFrames<SampleType::kSigned16>(bytes, count, channels, sampleBytes, beyondFullScale, mono);
    case SampleType::kSigned24:
      return AverageFrames<SampleType::kSigned24>(bytes, count, channels, sampleBytes, beyondFullScale, mono);
    case SampleType::kSigned32:
      return AverageFrames<SampleType::kSigned32>(bytes, count, channels, sampleBytes, beyondFullScale, mono);
    case SampleType::kFloat32:
      return AverageFrames<SampleType::kFloat32>(bytes, count, channels, sampleBytes, beyondFullScale, mono);
  }
}

// Reads frames whole frames from position on and averages each into one
// sample (the average in double precision, then kept as Sample); false on
// a short read.
template <typename Sample>
bool ReadMono(std::FILE* file, std::uint64_t position, const SampleLayout& layout, std::uint64_t frames,
              bool& beyondFullScale, std::vector<Sample>& mono) {
  const std::size_t sampleBytes = layout.frameBytes / static_cast<std::size_t>(layout.channels);
  std::vector<std::uint8_t> block(kFramesPerRead * layout.frameBytes);
  mono.assign(static_cast<std::size_t>(frames), Sample{});
  for (std::uint64_t done = 0; done < frames;) {
    const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(kFramesPerRead, frames - done));
    if (!ReadAt(file, position + done * layout.frameBytes, block.data(), count * layout.frameBytes)) {
      return false;
    }
    AverageFrames(layout.type, block.data(), count, layout.channels, sampleBytes, beyondFullScale,
                  mono.data() + done);
    done += count;
  }
  return true;
}

// Rounds to nearest (halves away from zero) into 16-bit little-endian
// samples, limiting to the 16-bit range; true when something was limited.
template <typename Sample>
bool ToSixteenBits(const std::vector<Sample>& samples, std::vector<std::uint8_t>& bytes) {
  bool limited = false;
  bytes.resize(samples.size() * 2);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    double value = std::round(static_cast<double>(samples[i]));
    if (value > 32767.0 || value < -32768.0) {
      limited = true;
      value = value > 0.0 ? 32767.0 : -32768.0;
    }
    const auto sample = static_cast<std::uint16_t>(static_cast<std::int16_t>(value));
    bytes[2 * i] = static_cast<std::uint8_t>(sample);
    bytes[2 * i + 1] = static_cast<std::uint8_t>(sample >> 8);
  }
  return limited;
}

}  // namespace

int ReadConvertedWaveFile(const std::string& name, std::size_t maxBytes, ConvertedWave& wave,
                          std::string& message) {
  auto opened = OpenWave(name, message);
  if (!opened) return 0;
  const ChunkReader chunks = opened->Chunks();
  const Chunk& format = opened->format;
  std::array<std::uint8_t, kLongestRecord> record{};
  const std::uint32_t recordSize = std::min(format.size, kLongestRecord);
  if (!chunks.HoldsWhole(format) || !ReadAt(opened->file.get(), format.dataStart, record.data(), recordSize)) {
    message = MessageFor("read error on format in file %s\n", name);
    return 0;
  }
  // What the codec takes as it is goes the strict reader's way, unchanged.
  if (MatchesReference(record.data(), format.size)) {
    WaveData data;
    if (ReadWaveFile(name, maxBytes, data, message) != 1) return 0;
    wave = ConvertedWave{std::move(data.samples), data.chunkSize, "", false};
    return 1;
  }

  const WaveFormatRecord parsed = ParseFormatRecord(record.data(), recordSize);
  std::string reason;
  const auto layout = ConvertibleLayout(parsed, name, reason);
  if (!layout) {
    message = MessageFor("Waveformat mismatch in file %s\n", name) + reason;
    return 0;
  }
  // The data usually follows the format; a file that has it first is taken too.
  auto data = chunks.FindChunk("data", format.End(), opened->FormEnd());
  if (!data) data = chunks.FindChunk("data", opened->form.dataStart, opened->FormEnd());
  if (!data) {
    message = MessageFor("Can't find data in file %s\n", name);
    return 0;
  }
  if (!chunks.HoldsWhole(*data)) {
    message = MessageFor("Error reading data in file %s\n", name);
    return 0;
  }

  const std::uint64_t frames = data->size / layout->frameBytes;
  const std::uint64_t convertedTotal = OutputLengthAt8000(frames, layout->samplesPerSecond);
  const std::uint64_t convertedKept = std::min<std::uint64_t>(convertedTotal, maxBytes / 2);
  ResamplerTo8000 resampler(layout->samplesPerSecond);
  const std::uint64_t framesRead = std::min(frames, resampler.InputNeededFor(convertedKept));

  bool beyondFullScale = false;
  ConvertedWave result;
  bool limited = false;
  if (layout->samplesPerSecond == kCodecRate) {
    // Nothing to filter: the average itself is rounded, exactly.
    std::vector<double> mono;
    if (!ReadMono(opened->file.get(), data->dataStart, *layout, framesRead, beyondFullScale, mono)) {
      message = MessageFor("Error reading data in file %s\n", name);
      return 0;
    }
    mono.resize(static_cast<std::size_t>(convertedKept));
    limited = ToSixteenBits(mono, result.samples);
  } else {
    std::vector<float> mono;
    if (!ReadMono(opened->file.get(), data->dataStart, *layout, framesRead, beyondFullScale, mono)) {
      message = MessageFor("Error reading data in file %s\n", name);
      return 0;
    }
    limited = ToSixteenBits(resampler.Run(mono, static_cast<std::size_t>(convertedKept)), result.samples);
  }
  result.limited = limited || beyondFullScale;
  result.convertedSize = static_cast<std::uint32_t>(std::min<std::uint64_t>(2 * convertedTotal, kLargestEvenCount));
  result.convertedFrom = DescribeFormat(parsed);
  wave = std::move(result);
  return 1;
}
