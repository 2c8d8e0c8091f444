/*
 * Fills free places with new runs in batch order, waits for one to end, records it with its wave
 * and repeats until none is going.
 */
#include "wave_batch.h"

#include "clip_file_state.h"
#include "voxpak_runs.h"

namespace quillmend::runs {

BatchEnd RunWaveBatch(const std::vector<VoxpakRun>& prepared, std::vector<WaveRun>& waves,
                      const BatchSetting& setting, const BatchWatch& watch) {
  VoxpakRuns voxpak(setting.timeoutSeconds);
  BatchEnd end;
  std::size_t runsDone = 0;
  for (;;) {
    if (end.stop == BatchStop::None && watch.cancelled()) end.stop = BatchStop::Cancelled;
    while (end.started < prepared.size() && voxpak.Running() < setting.runsAtOnce &&
           end.stop == BatchStop::None) {
      WaveRun& wave = waves[end.started];
      // Read before the start, because the run may write this very clip.
      wave.clipBefore = ReadClipFileState(ExpectedClipPath(wave.folder, wave.waveName));
      watch.starting(end.started);
      if (!voxpak.Start(end.started, prepared[end.started], setting.workingFolder, end.startError)) {
        end.stop = BatchStop::VoxpakNotStarted;
        break;
      }
      // Counted only after a successful start, so after a failure it is the failed run's index.
      ++end.started;
    }
    if (voxpak.Running() == 0) return end;
    FinishedRun finished = voxpak.WaitForOne(watch.handleMessages);
    // Runs may end out of order; the index leads back to the right wave.
    WaveRun& wave = waves[finished.index];
    wave.attempted = true;
    wave.voxpakMessages = std::move(finished.messages);
    wave.end = std::move(finished.end);
    watch.finished(++runsDone);
  }
}

}  // namespace quillmend::runs
