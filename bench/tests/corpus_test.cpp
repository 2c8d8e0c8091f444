// The corpus folder: one voice per subfolder, loose files as the voice "all".
#include "corpus.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace bench {
namespace {

// A 44-byte header 8000 Hz 16-bit mono wave file of `samples` samples of 1.
void WriteWave(const std::filesystem::path& path, std::uint32_t samples) {
  std::vector<std::uint8_t> bytes;
  // Appends the low `width` bytes of the value, lowest first, as RIFF stores numbers: put(8000, 4)
  // gives 40 1F 00 00.
  auto put = [&](std::uint32_t value, int width) {
    for (int i = 0; i < width; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  };
  auto tag = [&](const char* text) { bytes.insert(bytes.end(), text, text + 4); };
  // The RIFF size leaves out its own eight bytes of tag and size, hence 36 rather than 44: ten
  // samples make a 64-byte file that states 56.
  tag("RIFF"), put(36 + 2 * samples, 4), tag("WAVE");
  // Sixteen bytes of format: tag 1 (PCM), one channel, 8000 frames per second, 16000 bytes per
  // second, 2 bytes per frame, 16 bits per sample.
  tag("fmt "), put(16, 4), put(1, 2), put(1, 2), put(8000, 4), put(16000, 4), put(2, 2), put(16, 2);
  tag("data"), put(2 * samples, 4);
  for (std::uint32_t n = 0; n < samples; ++n) put(1, 2);
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

class CorpusFolder : public testing::Test {
 protected:
  void SetUp() override {
    // The test's name in the path keeps tests that run at the same time out of each other's
    // folder.
    folder_ = std::filesystem::temp_directory_path() /
              ("corpus_test_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Clears what an aborted run may have left, since stray waves would change the counts; a
    // missing folder is no error here.
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  std::filesystem::path folder_;
};

TEST_F(CorpusFolder, LooseFilesAreTheVoiceAll) {
  // Written in reverse name order, so that a.wav at index 0 shows sorting by name and not the
  // order of creation.
  WriteWave(folder_ / "b.wav", 10);
  WriteWave(folder_ / "a.wav", 20);
  const CorpusLoad load = LoadCorpus(folder_);
  ASSERT_TRUE(load.ok) << load.error;
  ASSERT_EQ(load.corpus.files.size(), 2u);
  EXPECT_EQ(load.corpus.files[0].name, "a.wav");
  EXPECT_EQ(load.corpus.files[0].voice, "all");
  EXPECT_EQ(load.corpus.Voices(), std::vector<std::string>{"all"});
}

TEST_F(CorpusFolder, EachSubfolderIsAVoice) {
  for (const char* voice : {"male_it", "female_fr"}) {
    std::filesystem::create_directories(folder_ / voice);
    WriteWave(folder_ / voice / "one.wav", 10);
    WriteWave(folder_ / voice / "two.wav", 10);
  }
  // A subfolder without waves neither adds a voice nor fails the load while others hold files.
  std::filesystem::create_directories(folder_ / "empty");
  const CorpusLoad load = LoadCorpus(folder_);
  ASSERT_TRUE(load.ok) << load.error;
  ASSERT_EQ(load.corpus.files.size(), 4u);
  EXPECT_EQ(load.corpus.Voices(), (std::vector<std::string>{"female_fr", "male_it"}));
  EXPECT_EQ(load.corpus.files[0].voice, "female_fr");
  // Files are ordered by voice, then by name, so index 3 is the second file of the second voice.
  EXPECT_EQ(load.corpus.files[3].voice, "male_it");
  EXPECT_EQ(load.corpus.files[3].name, "two.wav");
}

TEST_F(CorpusFolder, AFolderWithoutWavesIsAnError) {
  std::filesystem::create_directories(folder_ / "voice");
  const CorpusLoad load = LoadCorpus(folder_);
  EXPECT_FALSE(load.ok);
  EXPECT_NE(load.error.find("holds no .wav file"), std::string::npos);
}

}  // namespace
}  // namespace bench
