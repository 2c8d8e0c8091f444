// Which conversion streams a new choice and the end of the program close.
#include <gtest/gtest.h>

#include <cstdio>

#include "conversion_streams.h"

namespace {

class ConversionStreams : public testing::Test {
 protected:
  void SetUp() override {
    stringFileStream = std::tmpfile();
    indexFileStream = std::tmpfile();
    textFileStream = std::tmpfile();
    ASSERT_NE(stringFileStream, nullptr);
    ASSERT_NE(indexFileStream, nullptr);
    ASSERT_NE(textFileStream, nullptr);
  }
  void TearDown() override { CloseAllConversionStreams(); }
};

TEST_F(ConversionStreams, ANewStringFileClosesTheStreamsOfTheOldPair) {
  CloseStringPairStreams();
  EXPECT_EQ(stringFileStream, nullptr);
  EXPECT_EQ(indexFileStream, nullptr);
  EXPECT_NE(textFileStream, nullptr);
}

TEST_F(ConversionStreams, TheEndClosesEveryStreamTheIndexStreamIncluded) {
  CloseAllConversionStreams();
  EXPECT_EQ(stringFileStream, nullptr);
  EXPECT_EQ(indexFileStream, nullptr);
  EXPECT_EQ(textFileStream, nullptr);
  CloseAllConversionStreams();  // nothing left open: closing again is harmless
  EXPECT_EQ(textFileStream, nullptr);
}

}  // namespace
