// Quick quality probe of the codec over a folder of 8 kHz speech:
//   speech_quality <folder>
// Prints segmental SNR and log spectral distortion of the 8 kHz synthesis
// (the codec core) and of the full pipeline (22050 Hz 8-bit output brought
// back to 8 kHz), the output level above 4.5 kHz, and the CPU time per
// second of audio.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>
#include <cstdio>

#include "common/bit_packing.h"
#include "decoder/decoder_core.h"
#include "output/resampler.h"
#include "speech_codec.h"
#include "tools/quality_measures.h"
#include "tools/wave_input.h"

using namespace speech_codec;

namespace {

// Power above 4.5 kHz of the 22050 Hz output, in dB relative to full scale.
double HighBandLevelDb(const std::vector<std::uint8_t>& wide) {
  // High-pass by subtracting a 4.5 kHz low-pass (windowed sinc).
  const int half = 32;
  // Cutoff as a fraction of the 11025 Hz Nyquist frequency, about 0.41.
  const double cutoff = 4500.0 / 22050.0 * 2.0;
  double power = 0.0;
  // The first and last 32 samples are left out because the 65-tap filter needs 32 neighbours on
  // each side; a partial sum there would leak low frequencies into the result.
  for (std::size_t m = half; m + half < wide.size(); ++m) {
    double low = 0.0;
    for (int k = -half; k <= half; ++k) {
      const double x = std::numbers::pi * cutoff * k;
      const double sinc = k == 0 ? 1.0 : std::sin(x) / x;
      low += (wide[m + k] - 128.0) * cutoff * sinc * (0.5 + 0.5 * std::cos(std::numbers::pi * k / (half + 1)));
    }
    // The symmetric filter adds no delay, so its low-pass output lines up with sample m and can be
    // subtracted directly.
    const double high = (wide[m] - 128.0) - low;
    power += high * high;
  }
  // With fewer than 65 samples nothing was summed, and the 1e-20 term makes the result -200 dB
  // instead of minus infinity. Dividing by 128 squared puts 0 dB at a constant amplitude of 128.
  return 10.0 * std::log10(power / std::max<double>(1.0, wide.size() - 2 * half) / (128.0 * 128.0) + 1e-20);
}

}  // namespace

// Codes each usable file frame by frame, feeds three accumulators that pool segments over the
// files, then prints the means. Returns 2 on wrong usage and 0 otherwise, even when no file could
// be used.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: speech_quality <folder of 8 kHz wave files>\n");
    return 2;
  }
  QualityAccumulator core, pipeline, unfiltered;
  double seconds = 0.0, cpu = 0.0, high_band_db_sum = 0.0;
  int files = 0;
  for (const auto& path : WaveFilesIn(argv[1])) {
    const auto wave = ReadWave(path);
    // Unsuitable files are passed over silently and do not count in files or seconds.
    if (!wave || wave->sample_rate != 8000 || wave->bits != 16) continue;
    const auto& pcm = wave->pcm16;
    // A trailing partial frame is not coded. Add() stops at the shorter signal, so passing the
    // whole of pcm later is fine.
    const std::size_t frames = pcm.size() / kFrameSamples;
    std::vector<std::int16_t> synthesis(frames * kFrameSamples);
    std::vector<std::uint8_t> wide(frames * kOutputBytesPerFrame);
    const auto start = std::chrono::steady_clock::now();
    // New coder objects for each file, so no state carries over from the previous one. Their
    // construction falls inside the timed span; the scoring below does not.
    Encoder encoder;
    Decoder decoder;
    OutputStage stage;
    // Decodes the same packed bytes as decoder, so the two scores differ through the decoding and
    // not through the encoder.
    DecoderCore plain_decoder(TrainedTables(), false);
    std::vector<std::int16_t> plain(frames * kFrameSamples);
    for (std::size_t f = 0; f < frames; ++f) {
      std::array<std::uint8_t, kFrameBytes> bytes;
      encoder.EncodeFrame(std::span<const std::int16_t, kFrameSamples>(pcm.data() + f * kFrameSamples, kFrameSamples), bytes);
      auto out = std::span<std::int16_t, kFrameSamples>(synthesis.data() + f * kFrameSamples, kFrameSamples);
      decoder.DecodeFrame(bytes, out);
      std::array<float, kFrameSamples> plain_frame;
      plain_decoder.DecodeFrame(UnpackFrame(bytes), plain_frame);
      for (int n = 0; n < kFrameSamples; ++n) plain[f * kFrameSamples + n] = static_cast<std::int16_t>(plain_frame[n]);
      // Must follow DecodeFrame() for the same frame, since it takes that frame's samples and the
      // envelope read from the decoder afterwards.
      stage.ProcessFrame(out, decoder.Envelope(),
                         std::span<std::uint8_t, kOutputBytesPerFrame>(wide.data() + f * kOutputBytesPerFrame, kOutputBytesPerFrame));
    }
    cpu += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    seconds += frames * kFrameSamples / 8000.0;
    core.Add(pcm, synthesis, 0);
    unfiltered.Add(pcm, plain, 0);
    // The delay pairs pcm[n] with resampled[n + delay]; the two direct syntheses above are
    // compared with no shift.
    pipeline.Add(pcm, ExpandedTo8k(wide), kResamplerDelaySamples);
    high_band_db_sum += HighBandLevelDb(wide);
    ++files;
  }
  const auto c = core.Finish(), p = pipeline.Finish(), u = unfiltered.Finish();
  std::printf("files %d, %.1f s of speech, %d speech segments\n", files, seconds, c.segments);
  std::printf("codec core:    segmental SNR %6.2f dB   spectral distortion %5.2f dB\n", c.segmental_snr_db,
              c.spectral_distortion_db);
  std::printf("without postfilter: segmental SNR %6.2f dB   spectral distortion %5.2f dB\n", u.segmental_snr_db,
              u.spectral_distortion_db);
  std::printf("full pipeline: segmental SNR %6.2f dB   spectral distortion %5.2f dB\n", p.segmental_snr_db,
              p.spectral_distortion_db);
  // Each file weighs the same here, whatever its length, unlike the pooled segment scores. With no
  // files the divisor is 1 and the level prints as 0.0.
  std::printf("output level above 4.5 kHz: %.1f dBFS (mean over files)\n", high_band_db_sum / std::max(files, 1));
  std::printf("encode+decode+output stage: %.2f ms CPU per second of audio (includes the\n"
              "postfilter-free decoder run for comparison)\n", 1000.0 * cpu / std::max(seconds, 1e-9));
  return 0;
}
