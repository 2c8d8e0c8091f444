// The codec context against the stand-in library: the order and arguments of
// every call, the block loops and their counts, and the guards that keep a
// misbehaving library from writing past the caller's buffer.
#include "codec_context.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <numeric>

#include "fake_st80w.h"

namespace {

using fake_st80w::Call;
using fake_st80w::Response;
using fake_st80w::Script;
using ::testing::ElementsAre;

// The tests tell library functions apart by ordinal: 7 and 8 are the queries, 4 opens the decoder
// and 1 the encoder, 5 decodes, 2 encodes, 6 closes the decoder and 3 the encoder. Comparing the
// whole list checks the order and also that nothing else was called.
std::vector<int> Ordinals() {
  std::vector<int> ordinals;
  for (const Call& call : fake_st80w::Calls()) ordinals.push_back(call.ordinal);
  return ordinals;
}

std::vector<Call> CallsOf(int ordinal) {
  std::vector<Call> selected;
  for (const Call& call : fake_st80w::Calls()) {
    if (call.ordinal == ordinal) selected.push_back(call);
  }
  return selected;
}

// Counts up from 1 and wraps after 255, so bytes 0, 20 and 40 are 1, 21 and 41. Blocks that start
// with different values show which input an output came from.
std::vector<std::uint8_t> Bytes(std::size_t count) {
  std::vector<std::uint8_t> bytes(count);
  std::iota(bytes.begin(), bytes.end(), std::uint8_t{1});
  return bytes;
}

TEST(CodecContextOpen, QueriesThenOpensDecoderThenEncoderAndClosesInThatOrder) {
  fake_st80w::Reset();
  {
    // The inner scope destroys the context before the calls are compared, so the two closing calls
    // are in the log.
    CodecContext context;
    EXPECT_EQ(context.PcmBlockSize(), 0);
    EXPECT_EQ(context.DecoderHandle(), 0u);
    EXPECT_EQ(context.Open(), 1);
    EXPECT_EQ(context.PcmBlockSize(), 320);
    EXPECT_EQ(context.StreamBlockSize(), 20);
    EXPECT_EQ(context.DecoderHandle(), fake_st80w::kDefaultDecoderHandle);
    EXPECT_EQ(context.EncoderHandle(), fake_st80w::kDefaultEncoderHandle);
  }
  EXPECT_THAT(Ordinals(), ElementsAre(7, 8, 4, 1, 6, 3));
  const auto& calls = fake_st80w::Calls();
  EXPECT_EQ(calls[1].argument, 122);  // the record's size
  EXPECT_EQ(calls[2].argument, 1);
  EXPECT_EQ(calls[3].argument, 1);
  EXPECT_EQ(calls[4].handle, fake_st80w::kDefaultDecoderHandle);
  EXPECT_EQ(calls[5].handle, fake_st80w::kDefaultEncoderHandle);
}

TEST(CodecContextOpen, ZeroBlockSizesBecomeTheDefaultEachOnItsOwn) {
  struct Case {
    std::uint16_t pcm, stream;
    std::int32_t expectedPcm, expectedStream;
  };
  // Each size is replaced only when it is itself 0. The 65535 case would come out as -1 if the
  // 16-bit size were widened with its sign.
  for (const Case& c : {Case{0, 0, 4096, 4096}, Case{0, 20, 4096, 20}, Case{320, 0, 320, 4096},
                        Case{65535, 1, 65535, 1}}) {
    fake_st80w::Reset(Script{.pcmBlockSize = c.pcm, .streamBlockSize = c.stream});
    CodecContext context;
    context.Open();
    EXPECT_EQ(context.PcmBlockSize(), c.expectedPcm);
    EXPECT_EQ(context.StreamBlockSize(), c.expectedStream);
  }
}

TEST(CodecContextOpen, FailedDecoderSkipsTheEncoderAndNothingIsClosed) {
  fake_st80w::Reset(Script{.decoderHandle = 0});
  {
    CodecContext context;
    EXPECT_EQ(context.Open(), 0);
    EXPECT_EQ(context.EncoderHandle(), 0u);
  }
  // The log ends at the decoder's failed opening: no 1 for the encoder, and no 6 or 3, since there
  // is no handle to close.
  EXPECT_THAT(Ordinals(), ElementsAre(7, 8, 4));
}

TEST(CodecContextOpen, FailedEncoderLeavesTheDecoderToBeClosed) {
  fake_st80w::Reset(Script{.encoderHandle = 0});
  {
    CodecContext context;
    EXPECT_EQ(context.Open(), 0);
  }
  // The decoder did open, so 6 must follow although Open returned 0; 3 is absent because the
  // encoder's handle is 0.
  EXPECT_THAT(Ordinals(), ElementsAre(7, 8, 4, 1, 6));
}

TEST(CodecContextOpen, FailedOpenMakesBothOperationsFailWithoutCallingTheCodec) {
  fake_st80w::Reset(Script{.decoderHandle = 0});
  CodecContext context;
  context.Open();
  const auto input = Bytes(640);
  std::vector<std::uint8_t> area(1000);
  std::vector<std::uint8_t> stream;
  // An arbitrary start value, which shows that a failing call leaves the length alone.
  std::int32_t length = 77;
  EXPECT_EQ(context.Expand(input.data(), 40, area, &length), 0);
  EXPECT_EQ(context.Compress(input.data(), 640, stream, &length), 0);
  EXPECT_EQ(stream.size(), 5060u);  // the buffer is handed over all the same
  EXPECT_EQ(length, 77);
  EXPECT_TRUE(CallsOf(2).empty());
  EXPECT_TRUE(CallsOf(5).empty());
}

class OpenContext : public ::testing::Test {
 protected:
  // Each test calls this itself, because the script has to be in place before the context queries
  // the block sizes. The ASSERT leaves only this function when it fails, not the test that called
  // it.
  void Open(Script script = {}) {
    fake_st80w::Reset(std::move(script));
    ASSERT_EQ(context.Open(), 1);
  }
  CodecContext context;
};

TEST_F(OpenContext, ExpandOffersBlocksThenTheShortRemainderAndChainsOutputCounts) {
  Open();
  // With 20-byte blocks, 45 bytes make two full blocks and a remainder of 5. Full blocks expand to
  // 441 bytes each and the remainder to 110, a quarter of that rounded down, 992 in all.
  const auto stream = Bytes(45);
  std::vector<std::uint8_t> area(2000, 0);
  std::int32_t length = -1;
  ASSERT_EQ(context.Expand(stream.data(), 45, area, &length), 1);
  const auto decodes = CallsOf(5);
  ASSERT_EQ(decodes.size(), 3u);
  EXPECT_EQ(decodes[0].inputCountIn, 20);
  EXPECT_EQ(decodes[1].inputCountIn, 20);
  EXPECT_EQ(decodes[2].inputCountIn, 5);
  EXPECT_EQ(decodes[0].outputCountIn, 320);  // the PCM block size before the first call
  EXPECT_EQ(decodes[1].outputCountIn, 441);  // then what the previous call produced
  EXPECT_EQ(decodes[2].outputCountIn, 441);
  EXPECT_EQ(decodes[1].input, stream.data() + 20);
  EXPECT_EQ(decodes[2].input, stream.data() + 40);
  EXPECT_EQ(length, 441 + 441 + 110);
  // The stand-in's output is a digest of its input: chunk k's bytes land at
  // offset 441 * k.
  EXPECT_EQ(area[0], stream[0]);
  EXPECT_EQ(area[441], stream[20]);
  EXPECT_EQ(area[882], stream[40]);
}

TEST_F(OpenContext, ExpandDecodesOnlyTheFirst5060Bytes) {
  Open();
  const auto stream = Bytes(8192);
  // The cap of 5060 bytes is 253 blocks of 20, and the area has exactly the room for their output,
  // 253 times 441 bytes. The other 3132 input bytes are ignored without an error.
  std::vector<std::uint8_t> area(253 * 441);
  std::int32_t length = 0;
  ASSERT_EQ(context.Expand(stream.data(), 8192, area, &length), 1);
  std::int64_t offered = 0;
  for (const Call& call : CallsOf(5)) offered += call.inputCountOut;
  EXPECT_EQ(offered, 5060);
  EXPECT_EQ(CallsOf(5).size(), 253u);
  EXPECT_EQ(length, 253 * 441);
}

TEST_F(OpenContext, EmptyInputSucceedsWithoutACodecCall) {
  Open();
  std::vector<std::uint8_t> area(10);
  std::vector<std::uint8_t> stream;
  std::int32_t expanded = -1, compressed = -1;
  // A null input is allowed with length 0. The length is then set to 0, unlike after a failure,
  // and Compress still sizes its buffer.
  EXPECT_EQ(context.Expand(nullptr, 0, area, &expanded), 1);
  EXPECT_EQ(context.Compress(nullptr, 0, stream, &compressed), 1);
  EXPECT_EQ(expanded, 0);
  EXPECT_EQ(compressed, 0);
  EXPECT_EQ(stream.size(), 5060u);
  EXPECT_TRUE(CallsOf(2).empty());
  EXPECT_TRUE(CallsOf(5).empty());
}

TEST_F(OpenContext, CompressEncodesWholeBlocksOnlyAndDropsTheTail) {
  Open();
  // 1279 bytes hold three blocks of 320; the 319 left over are never encoded. Expand differs here,
  // as it passes on a short remainder.
  const auto pcm = Bytes(3 * 320 + 319);
  std::vector<std::uint8_t> stream;
  std::int32_t length = -1;
  ASSERT_EQ(context.Compress(pcm.data(), static_cast<std::int32_t>(pcm.size()), stream, &length), 1);
  const auto encodes = CallsOf(2);
  ASSERT_EQ(encodes.size(), 3u);
  for (const Call& call : encodes) EXPECT_EQ(call.inputCountIn, 320);
  EXPECT_EQ(encodes[0].outputCountIn, 20);  // the stream block size before the first call
  EXPECT_EQ(encodes[2].input, pcm.data() + 640);
  EXPECT_EQ(length, 60);
  EXPECT_EQ(stream[20], pcm[320]);

  // Empties the call log while the context stays open with the sizes it has. Input one byte short
  // of a block then succeeds with length 0.
  fake_st80w::Reset();
  ASSERT_EQ(context.Compress(pcm.data(), 319, stream, &length), 1);
  EXPECT_EQ(length, 0);
  EXPECT_TRUE(CallsOf(2).empty());
}

TEST_F(OpenContext, CompressTakesAtMostTheFirst80960Bytes) {
  Open();
  // 80960 bytes are 253 blocks of 320, and their 253 outputs of 20 bytes fill the 5060-byte buffer
  // exactly.
  const auto pcm = Bytes(100000);
  std::vector<std::uint8_t> stream;
  std::int32_t length = 0;
  ASSERT_EQ(context.Compress(pcm.data(), 100000, stream, &length), 1);
  EXPECT_EQ(CallsOf(2).size(), 253u);
  EXPECT_EQ(length, 5060);
}

TEST_F(OpenContext, CompressCountsAre16BitsWidenedWithoutSign) {
  Script script;
  // As signed 16-bit numbers, 40000 would be -25536 and 65535 would be -1, so a sign slipping in
  // at any step shows in the counts below.
  script.pcmBlockSize = 40000;
  script.streamBlockSize = 65535;
  script.encodeResponses = {Response{.consumed = 40000, .produced = 2500}};
  Open(std::move(script));
  const auto pcm = Bytes(40000);
  std::vector<std::uint8_t> stream;
  std::int32_t length = 0;
  ASSERT_EQ(context.Compress(pcm.data(), 40000, stream, &length), 1);
  const auto encodes = CallsOf(2);
  ASSERT_EQ(encodes.size(), 1u);
  EXPECT_EQ(encodes[0].inputCountIn, 40000);
  EXPECT_EQ(encodes[0].outputCountIn, 65535);
  EXPECT_EQ(length, 2500);
}

TEST_F(OpenContext, OnlyMinusTwoAndMinusThreeEndAnOperation) {
  for (std::int32_t failure : {-2, -3}) {
    Script script;
    // The results -1 and 5 let the loop go on, and the third call ends it. The input would last
    // for 5 decodes and 6 encodes, so a count of 3 proves that the failure stopped it.
    script.decodeResponses = {Response{.result = -1}, Response{.result = 5},
                              Response{.result = failure}};
    script.encodeResponses = script.decodeResponses;
    Open(std::move(script));
    const auto input = Bytes(2000);
    std::vector<std::uint8_t> area(4000);
    std::vector<std::uint8_t> stream;
    std::int32_t length = 1234;
    EXPECT_EQ(context.Expand(input.data(), 100, area, &length), 0);
    EXPECT_EQ(context.Compress(input.data(), 2000, stream, &length), 0);
    EXPECT_EQ(length, 1234);  // untouched on failure
    EXPECT_EQ(CallsOf(5).size(), 3u);
    EXPECT_EQ(CallsOf(2).size(), 3u);
    // Offset 441 is where the second decode's output starts; the area was zero before.
    EXPECT_EQ(area[441], 0xAB);  // what earlier calls wrote stays
    EXPECT_EQ(stream.size(), 5060u);
  }
}

// A library that consumes nothing, or reports more output than fits, ends
// the operation with a failure instead of looping forever or overrunning.
TEST_F(OpenContext, CallsThatMakeNoProgressOrOverflowTheOutputFail) {
  struct Case {
    const char* what;
    Response response;
  };
  const Case cases[] = {
      {"consumes nothing", Response{.consumed = 0}},
      {"consumes a negative count", Response{.consumed = -5}},
      {"produces more than the room left", Response{.produced = 441 * 3}},
      {"produces a negative count", Response{.produced = -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Script script;
    // A normal first call takes 441 of the area's 1323 bytes. The 1323 reported by the second
    // would fit the whole area but not the 882 left, so the check has to be against the remaining
    // room.
    script.decodeResponses = {Response{}, c.response};
    Open(std::move(script));
    const auto input = Bytes(100);
    std::vector<std::uint8_t> area(441 * 3, 0);
    std::int32_t length = 9;
    EXPECT_EQ(context.Expand(input.data(), 100, area, &length), 0);
    EXPECT_EQ(length, 9);
  }

  Script script;
  // One byte more than the whole buffer holds, reported by the first encode.
  script.encodeResponses = {Response{.produced = 5061}};
  Open(std::move(script));
  const auto pcm = Bytes(640);
  std::vector<std::uint8_t> stream;
  std::int32_t length = 9;
  EXPECT_EQ(context.Compress(pcm.data(), 640, stream, &length), 0);
  EXPECT_EQ(stream.size(), 5060u);
  EXPECT_EQ(length, 9);
}

TEST_F(OpenContext, ConsumingMoreThanRemainsEndsTheLoopWithSuccess) {
  Script script;
  // The count far exceeds the 100 bytes offered, so nothing remains and the loop stops after one
  // call. The 441 bytes produced fill the area exactly and are reported as usual.
  script.decodeResponses = {Response{.consumed = 1 << 30}};
  Open(std::move(script));
  const auto input = Bytes(100);
  std::vector<std::uint8_t> area(441);
  std::int32_t length = 0;
  EXPECT_EQ(context.Expand(input.data(), 100, area, &length), 1);
  EXPECT_EQ(length, 441);
  EXPECT_EQ(CallsOf(5).size(), 1u);
}

}  // namespace
