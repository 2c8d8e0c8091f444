// The call contract with a listener model program: the band word, the two
// files in the model's format, one number read back per pair, in order.
#include "listener_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace bench {
namespace {

class ListenerProgram : public testing::Test {
 protected:
  void SetUp() override {
    // A name with a space and a quote, which the command line must survive.
    folder_ = std::filesystem::temp_directory_path() / ("listener test '" + std::to_string(getpid()) + "'");
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::string Program(const std::string& body) {
    const std::filesystem::path path = folder_ / "model.sh";
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    return path.string();
  }

  std::filesystem::path folder_;
};

// The stand-in model prints what it was given as its score: 1000 for wb or
// 2000 for fb, plus the degraded file's sample count, plus its first sample
// read as signed little-endian 16 bits; then the reference's sample count, a
// second number that the bench must not take for the score.
TEST_F(ListenerProgram, PassesBandAndFilesAndReadsEachScoreInOrder) {
  const std::string program = Program(
      "band=0; [ \"$1\" = wb ] && band=1000; [ \"$1\" = fb ] && band=2000\n"
      "first=$(od -An -td2 -N2 \"$3\")\n"
      "echo $(( band + $(wc -c < \"$3\") / 2 + first )) $(( $(wc -c < \"$2\") / 2 ))");
  constexpr ListeningBand kBands[] = {ListeningBand::kNarrow, ListeningBand::kWide, ListeningBand::kFull};
  std::vector<ListeningPair> pairs;
  for (int i = 0; i < 7; ++i) {
    std::vector<double> degraded(10 + i, 0.0);
    degraded[0] = -3.4 * i;  // rounded to the nearest sample value
    pairs.push_back({kBands[i % 3], std::vector<double>(5, 0.0), degraded});
  }
  const std::vector<std::optional<double>> scores = ListenerModel(program).Score(pairs, 3);
  ASSERT_EQ(scores.size(), pairs.size());
  for (int i = 0; i < 7; ++i) {
    const double band = 1000.0 * (i % 3);
    ASSERT_TRUE(scores[i].has_value()) << i;
    EXPECT_EQ(*scores[i], band + 10 + i + std::lround(-3.4 * i)) << i;
  }
}

TEST_F(ListenerProgram, GivesNoScoreWhereTheProgramPrintsNoNumber) {
  const std::vector<ListeningPair> pairs{{ListeningBand::kNarrow, {1.0}, {1.0}}, {ListeningBand::kWide, {1.0}, {1.0}}};
  for (const std::string& body : {std::string("echo 'no score'"), std::string("exit 3"), std::string("echo nan")}) {
    const std::vector<std::optional<double>> scores = ListenerModel(Program(body)).Score(pairs, 2);
    EXPECT_FALSE(scores[0].has_value()) << body;
    EXPECT_FALSE(scores[1].has_value()) << body;
  }
  EXPECT_FALSE(ListenerModel((folder_ / "missing").string()).Score(pairs, 1)[0].has_value());
}

TEST(ListeningBands, AreReadFromACommaSeparatedListInTheirOwnOrder) {
  using enum ListeningBand;
  const struct {
    const char* list;
    std::optional<std::vector<ListeningBand>> bands;
  } cases[] = {
      {"nb,wb", std::vector{kNarrow, kWide}},
      {"fb", std::vector{kFull}},
      {"fb,nb,wb", std::vector{kNarrow, kWide, kFull}},
      {"wb,wb", std::vector{kWide}},
      {"", std::nullopt},
      {"nb,", std::nullopt},
      {",nb", std::nullopt},
      {"nb,,wb", std::nullopt},
      {"NB", std::nullopt},
      {"nb wb", std::nullopt},
      {"full", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseListeningBands(c.list), c.bands) << '"' << c.list << '"';
}

}  // namespace
}  // namespace bench
