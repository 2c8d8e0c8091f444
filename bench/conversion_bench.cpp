// Voxpak's conversion of any PCM wave to the codec's 8000 Hz 16-bit mono:
// its CPU time per second of input beside the codec's encode time, and its
// filter beside sox's very high quality resampler (rate -v) on stepped
// sweeps and on speech.
//
//   conversion_bench <16 kHz speech wave> <work folder> [runs]
//
// sox makes the inputs (the speech at each rate and format) and runs the
// reference conversions; both work in 32-bit float, so that neither is
// limited by 16-bit rounding.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "cpu_time.h"
#include "polyphase_stage.h"
#include "resampler_to_8000.h"
#include "speech_codec.h"
#include "wave_conversion.h"

namespace {

namespace fs = std::filesystem;

void Sox(const std::string& arguments) {
  const std::string command = "sox -V1 " + arguments;
  if (std::system(command.c_str()) != 0) {
    std::fprintf(stderr, "conversion_bench: failed: %s\n", command.c_str());
    std::exit(1);
  }
}

std::vector<double> ReadFloats(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::vector<double> samples;
  float value = 0;
  while (file.read(reinterpret_cast<char*>(&value), sizeof value)) samples.push_back(value);
  return samples;
}

void WriteFloats(const fs::path& path, const std::vector<double>& samples) {
  std::ofstream file(path, std::ios::binary);
  for (double sample : samples) {
    const auto value = static_cast<float>(sample);
    file.write(reinterpret_cast<const char*>(&value), sizeof value);
  }
}

// sox's very high quality conversion of mono float samples to 8000 Hz.
std::vector<double> BySox(const std::vector<double>& input, std::uint32_t rate, const fs::path& work) {
  WriteFloats(work / "in.f32", input);
  Sox("-t f32 -r " + std::to_string(rate) + " -c 1 " + (work / "in.f32").string() + " -t f32 " +
      (work / "out.f32").string() + " rate -v 8000");
  return ReadFloats(work / "out.f32");
}

std::vector<double> Ours(const std::vector<double>& input, std::uint32_t rate) {
  ResamplerTo8000 resampler(rate);
  const std::vector<float> samples(input.begin(), input.end());
  const std::vector<float> output =
      resampler.Run(samples, static_cast<std::size_t>(OutputLengthAt8000(input.size(), rate)));
  return {output.begin(), output.end()};
}

// A stepped sweep: each tone for 0.2 s, then 0.1 s of silence.
constexpr double kToneSeconds = 0.2;
constexpr double kGapSeconds = 0.1;
constexpr double kToneAmplitude = 0.5;

std::vector<double> SweepTones(std::uint32_t rate) {
  std::vector<double> tones;
  for (double hz = 100.0; hz <= 3600.0; hz += 100.0) tones.push_back(hz);
  for (double hz = 4000.0; hz < rate / 2.0; hz += hz < 12000.0 ? 125.0 : 2000.0) tones.push_back(hz);
  return tones;
}

std::vector<double> Sweep(const std::vector<double>& tones, std::uint32_t rate) {
  std::vector<double> signal;
  for (double hz : tones) {
    const auto length = static_cast<std::size_t>(kToneSeconds * rate);
    for (std::size_t i = 0; i < length; ++i) {
      signal.push_back(kToneAmplitude * std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(i) / rate));
    }
    signal.resize(signal.size() + static_cast<std::size_t>(kGapSeconds * rate), 0.0);
  }
  return signal;
}

// The amplitude of the tone hz in the middle of tone k's stretch of output,
// and the level of everything else there, both relative to the tone's
// input amplitude.
struct ToneFigures {
  double gainDb;
  double residueDb;
};

ToneFigures MeasureTone(const std::vector<double>& output, std::size_t k, double hz) {
  const std::size_t start = static_cast<std::size_t>(k * (kToneSeconds + kGapSeconds) * 8000.0) + 300;
  const std::size_t end = start + static_cast<std::size_t>(kToneSeconds * 8000.0) - 600;
  double ss = 0, sc = 0, cc = 0, ys = 0, yc = 0;
  for (std::size_t i = start; i < end && i < output.size(); ++i) {
    const double angle = 2.0 * std::numbers::pi * hz * static_cast<double>(i) / 8000.0;
    ss += std::sin(angle) * std::sin(angle), sc += std::sin(angle) * std::cos(angle);
    cc += std::cos(angle) * std::cos(angle), ys += output[i] * std::sin(angle), yc += output[i] * std::cos(angle);
  }
  const double determinant = ss * cc - sc * sc;
  const double a = hz < 4000.0 ? (ys * cc - yc * sc) / determinant : 0.0;
  const double b = hz < 4000.0 ? (yc * ss - ys * sc) / determinant : 0.0;
  double power = 0;
  for (std::size_t i = start; i < end && i < output.size(); ++i) {
    const double angle = 2.0 * std::numbers::pi * hz * static_cast<double>(i) / 8000.0;
    const double residue = output[i] - a * std::sin(angle) - b * std::cos(angle);
    power += residue * residue;
  }
  const double level = std::sqrt(2.0 * power / static_cast<double>(end - start)) / kToneAmplitude;
  return {20.0 * std::log10(std::sqrt(a * a + b * b) / kToneAmplitude), 20.0 * std::log10(level + 1e-30)};
}

struct SweepFigures {
  double rippleDb = 0;       // largest deviation from 0 dB, 100 to 3600 Hz
  double rejectionDb = 1e9;  // smallest distance below the tone, 4000 Hz to Nyquist
};

SweepFigures Figures(const std::vector<double>& output, const std::vector<double>& tones) {
  SweepFigures figures;
  for (std::size_t k = 0; k < tones.size(); ++k) {
    const ToneFigures tone = MeasureTone(output, k, tones[k]);
    if (tones[k] < 4000.0) {
      figures.rippleDb = std::max(figures.rippleDb, std::fabs(tone.gainDb));
    } else {
      figures.rejectionDb = std::min(figures.rejectionDb, -tone.residueDb);
    }
  }
  return figures;
}

// How far ours lies from sox's conversion of the same speech, relative to
// the speech's own level.
double DifferenceDb(const std::vector<double>& ours, const std::vector<double>& reference) {
  double difference = 0, signal = 0;
  for (std::size_t i = 400; i + 400 < std::min(ours.size(), reference.size()); ++i) {
    difference += (ours[i] - reference[i]) * (ours[i] - reference[i]);
    signal += reference[i] * reference[i];
  }
  return 10.0 * std::log10(difference / signal);
}

// The part of 8000 Hz samples below 3300 Hz, where both filters are flat.
std::vector<double> BelowThreeKilohertz(const std::vector<double>& samples) {
  PolyphaseStage lowPass(8000, 8000, 3300.0, 3500.0);
  const std::vector<float> input(samples.begin(), samples.end());
  const std::vector<float> output = lowPass.Run(input, input.size());
  return {output.begin(), output.end()};
}

struct TimedFormat {
  const char* name;
  std::uint32_t rate;
  int channels;
  const char* soxFormat;  // sox's options for the sample type
};

// CPU milliseconds per second of audio of one clip's conversion, read from
// the file as Voxpak reads it, and of the codec's encoding of the result.
void TimeConversions(const fs::path& speech, const fs::path& work, int runs) {
  const TimedFormat formats[] = {
      {"11025 Hz mono 16-bit", 11025, 1, "-b 16"},
      {"16000 Hz mono 16-bit", 16000, 1, "-b 16"},
      {"22050 Hz mono 16-bit", 22050, 1, "-b 16"},
      {"44100 Hz stereo 16-bit", 44100, 2, "-b 16"},
      {"44100 Hz stereo 24-bit", 44100, 2, "-b 24"},
      {"48000 Hz stereo 32-bit float", 48000, 2, "-e floating-point -b 32"},
      {"96000 Hz stereo 24-bit", 96000, 2, "-b 24"},
      {"192000 Hz stereo 32-bit float", 192000, 2, "-e floating-point -b 32"},
      {"44101 Hz mono 16-bit (odd rate)", 44101, 1, "-b 16"},
      {"191999 Hz mono 16-bit (odd rate)", 191999, 1, "-b 16"},
  };
  std::printf("Conversion time of one 5.06 s clip (CPU, median of %d), per second of audio:\n", runs);
  std::printf("  %-34s %10s\n", "input", "ms/s");
  double encodeMs = 0;
  for (const TimedFormat& format : formats) {
    const fs::path wave = work / "timed.wav";
    Sox(speech.string() + " -r " + std::to_string(format.rate) + " -c " + std::to_string(format.channels) + " " +
        format.soxFormat + " " + wave.string() + " rate -v trim 0 5.06");
    ConvertedWave converted;
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
      times.push_back(bench::CpuSecondsOf([&] {
        std::string message;
        if (ReadConvertedWaveFile(wave.string(), 80960, converted, message) != 1) {
          std::fprintf(stderr, "conversion_bench: %s", message.c_str());
          std::exit(1);
        }
      }));
    }
    std::printf("  %-34s %10.2f\n", format.name, 1000.0 * bench::Median(times) / 5.06);
    if (encodeMs == 0) {
      // The codec's encoding of a converted clip, for scale.
      std::vector<std::int16_t> pcm(converted.samples.size() / 2);
      for (std::size_t i = 0; i < pcm.size(); ++i) {
        pcm[i] = static_cast<std::int16_t>(converted.samples[2 * i] | (converted.samples[2 * i + 1] << 8));
      }
      std::vector<double> encodeTimes;
      for (int run = 0; run < runs; ++run) {
        encodeTimes.push_back(bench::CpuSecondsOf([&] {
          speech_codec::Encoder encoder;
          std::array<std::uint8_t, speech_codec::kFrameBytes> frame{};
          for (std::size_t at = 0; at + speech_codec::kFrameSamples <= pcm.size(); at += speech_codec::kFrameSamples) {
            encoder.EncodeFrame(std::span<const std::int16_t, speech_codec::kFrameSamples>(pcm.data() + at,
                                                                                          speech_codec::kFrameSamples),
                                frame);
          }
        }));
      }
      encodeMs = 1000.0 * bench::Median(encodeTimes) / (static_cast<double>(pcm.size()) / 8000.0);
    }
  }
  std::printf("  %-34s %10.2f\n", "the codec's encoding, for scale", encodeMs);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: conversion_bench <16 kHz speech wave> <work folder> [runs]\n");
    return 2;
  }
  const fs::path speech = argv[1];
  const fs::path work = argv[2];
  const int runs = argc > 3 ? std::atoi(argv[3]) : 9;
  fs::create_directories(work);

  TimeConversions(speech, work, runs);

  std::printf("\nStepped sweeps (0.2 s tones at -6 dBFS, 100-3600 Hz and 4000 Hz to Nyquist), ours and sox rate -v:\n");
  std::printf("  %-10s %14s %14s %16s %16s\n", "rate", "ripple ours", "ripple sox", "rejection ours", "rejection sox");
  for (std::uint32_t rate : {11025u, 16000u, 22050u, 44100u, 48000u, 96000u, 192000u}) {
    const std::vector<double> tones = SweepTones(rate);
    const std::vector<double> sweep = Sweep(tones, rate);
    const SweepFigures ours = Figures(Ours(sweep, rate), tones);
    const SweepFigures sox = Figures(BySox(sweep, rate, work), tones);
    // sox computes in 32-bit integers: what it leaves below their last bit is 0.
    const std::string soxRejection =
        sox.rejectionDb > 500.0 ? std::string("   below its LSB") : std::to_string(sox.rejectionDb).substr(0, 5) + " dB";
    std::printf("  %-10u %11.4f dB %11.4f dB %13.1f dB %16s\n", rate, ours.rippleDb, sox.rippleDb, ours.rejectionDb,
                soxRejection.c_str());
  }

  std::printf("\nSpeech (10.8 s, 16 kHz original, taken to each rate by sox rate -v), ours against sox rate -v:\n");
  for (std::uint32_t rate : {16000u, 44100u, 48000u}) {
    Sox(speech.string() + " -t f32 -r " + std::to_string(rate) + " " + (work / "speech.f32").string() + " rate -v");
    const std::vector<double> input = ReadFloats(work / "speech.f32");
    const std::vector<double> ours = Ours(input, rate);
    const std::vector<double> sox = BySox(input, rate, work);
    std::printf("  %-6u Hz: difference %6.1f dB below the speech; below 3300 Hz %6.1f dB\n", rate,
                -DifferenceDb(ours, sox), -DifferenceDb(BelowThreeKilohertz(ours), BelowThreeKilohertz(sox)));
  }
  return 0;
}
