// The eight operations of the library, called as its callers call them.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "st80w.h"
#include "test_signals.h"

namespace {

// Each sample becomes two bytes, low byte first: -2 (0xfffe) gives 0xfe, 0xff. A frame of 160
// samples is therefore 320 bytes.
std::vector<std::uint8_t> PcmBytes(const std::vector<std::int16_t>& samples) {
  std::vector<std::uint8_t> bytes;
  for (auto s : samples) {
    bytes.push_back(static_cast<std::uint8_t>(s & 0xff));
    bytes.push_back(static_cast<std::uint8_t>((s >> 8) & 0xff));
  }
  return bytes;
}

// Encodes by offering chunk(i) bytes on call i; checks every call's counts.
std::vector<std::uint8_t> EncodeInChunks(const std::vector<std::uint8_t>& pcm, auto chunk) {
  const St80Handle encoder = St80OpenEncoder(1);
  EXPECT_NE(encoder, 0u);
  std::vector<std::uint8_t> stream;
  std::size_t at = 0;
  std::size_t consumed_total = 0;
  for (int call = 0; at < pcm.size(); ++call) {
    std::array<std::uint8_t, 64> out{};
    // The count goes in as the bytes on offer and comes back as the bytes taken. Capping it at
    // what is left keeps the last call inside pcm.
    std::uint16_t offered = static_cast<std::uint16_t>(std::min<std::size_t>(chunk(call), pcm.size() - at));
    // An arbitrary start value that the call must overwrite, because the insert below takes it as
    // the number of bytes to copy out of the 64-byte array.
    std::uint16_t produced = 12345;
    EXPECT_EQ(St80Encode(encoder, pcm.data() + at, &offered, out.data(), &produced), 0);
    // Only the returned count moves the position forward, so a call that took nothing would leave
    // the loop offering the same bytes again.
    EXPECT_GE(offered, 1);
    at += offered;
    consumed_total += offered;
    stream.insert(stream.end(), out.begin(), out.begin() + produced);
    // A frame turns 320 bytes into 20, a ratio of 16. After 700 bytes the limit is 43, and the two
    // whole frames account for 40.
    EXPECT_LE(stream.size(), consumed_total / 16) << "output ran ahead of input";
  }
  St80CloseEncoder(encoder);
  return stream;
}

TEST(LibraryInfo, ReportsTheBlockSizesAndDescribesItself) {
  std::array<std::uint8_t, 122> info{};
  St80GetInfo(info.data(), 122);
  // The field is 16 bits, low byte first, and the shift binds before the OR: 320 is 0x40 at offset
  // 110 and 0x01 at offset 111.
  EXPECT_EQ(info[110] | info[111] << 8, 320);
  EXPECT_EQ(info[112] | info[113] << 8, 20);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(info.data()), 5), "ST80W");
  std::array<std::uint8_t, 60> area;
  // The fill value marks untouched bytes, so a write at offset 56 would show up.
  area.fill(0xee);
  St80Query(area.data());
  // No length is passed here, so the comparison also needs a terminating zero right after the five
  // letters.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(area.data())), "ST80W");
  EXPECT_EQ(area[56], 0xee) << "wrote past the 56-byte area";
  std::array<std::uint8_t, 10> short_record;
  short_record.fill(0xee);
  St80GetInfo(short_record.data(), 4);
  EXPECT_EQ(short_record[4], 0xee) << "wrote past the size it was given";
}

TEST(LibraryHandles, AreNonZeroDistinctAndOfTheirOwnKind) {
  const St80Handle e1 = St80OpenEncoder(1), e2 = St80OpenEncoder(1);
  const St80Handle d1 = St80OpenDecoder(1);
  EXPECT_NE(e1, 0u);
  EXPECT_NE(d1, 0u);
  EXPECT_NE(e1, e2);
  EXPECT_EQ(St80OpenEncoder(2), 0u) << "only mode 1 exists";
  EXPECT_EQ(St80OpenDecoder(0), 0u);

  std::array<std::uint8_t, 441> out;
  std::array<std::uint8_t, 320> pcm{};
  std::int32_t in32 = 20, out32 = 320;
  std::uint16_t in16 = 320, out16 = 20;
  // An encoder handle is not a decoder, nor the reverse, nor 0, nor a closed one.
  EXPECT_EQ(St80Decode(e1, pcm.data(), &in32, out.data(), &out32), kSt80BadHandle);
  EXPECT_EQ(St80Encode(d1, pcm.data(), &in16, out.data(), &out16), kSt80BadHandle);
  EXPECT_EQ(St80Encode(0, pcm.data(), &in16, out.data(), &out16), kSt80BadHandle);
  EXPECT_EQ(St80CloseEncoder(e2), 0);
  EXPECT_EQ(St80Encode(e2, pcm.data(), &in16, out.data(), &out16), kSt80BadHandle);
  EXPECT_EQ(St80CloseEncoder(e2), kSt80BadHandle);
  // The refused close must leave e1 open, as the calls below still use it and its real close has
  // to return 0.
  EXPECT_EQ(St80CloseDecoder(e1), kSt80BadHandle);
  // Bad arguments on a good handle are failures, not crashes.
  in16 = 0;
  EXPECT_EQ(St80Encode(e1, pcm.data(), &in16, out.data(), &out16), kSt80Failure);
  EXPECT_EQ(St80Encode(e1, pcm.data(), nullptr, out.data(), &out16), kSt80Failure);
  // Only the decoder can be offered a negative count: its counts are signed 32-bit, the encoder's
  // unsigned 16-bit.
  in32 = -5;
  EXPECT_EQ(St80Decode(d1, pcm.data(), &in32, out.data(), &out32), kSt80Failure);
  EXPECT_EQ(St80CloseEncoder(e1), 0);
  EXPECT_EQ(St80CloseDecoder(d1), 0);
}

// Whole blocks, odd splits and single bytes give the same stream, and no
// call writes more than its share.
TEST(LibraryEncode, TheStreamDoesNotDependOnHowTheInputIsSplit) {
  const auto pcm = PcmBytes(speech_codec::testing::SpeechLikeSignal(30));
  const auto blocks = EncodeInChunks(pcm, [](int) { return 320; });
  EXPECT_EQ(blocks.size(), 30u * 20u);
  // The sizes run 1, 98, 195 and so on up to 680, then wrap to 77, so offers both fall short of a
  // 320-byte frame and exceed one.
  EXPECT_EQ(EncodeInChunks(pcm, [](int call) { return 1 + (call * 97) % 700; }), blocks);
  EXPECT_EQ(EncodeInChunks(pcm, [](int) { return 1; }), blocks);
}

TEST(LibraryEncode, APartialBlockIsConsumedWithoutOutput) {
  const St80Handle encoder = St80OpenEncoder(1);
  std::array<std::uint8_t, 320> pcm{};
  std::array<std::uint8_t, 20> out;
  std::uint16_t offered = 100, produced = 20;
  ASSERT_EQ(St80Encode(encoder, pcm.data(), &offered, out.data(), &produced), 0);
  EXPECT_EQ(offered, 100);
  EXPECT_EQ(produced, 0);
  offered = 320;
  ASSERT_EQ(St80Encode(encoder, pcm.data(), &offered, out.data(), &produced), 0);
  // The first call left 100 bytes pending, so 220 finish the frame. The other 100 stay with the
  // caller, to be offered again.
  EXPECT_EQ(offered, 220) << "takes only what completes the frame";
  EXPECT_EQ(produced, 20);
  St80CloseEncoder(encoder);
}

TEST(LibraryDecode, WritesExactly441BytesPerFrameAndNothingForAPartialOne) {
  const auto stream = EncodeInChunks(PcmBytes(speech_codec::testing::SpeechLikeSignal(10)), [](int) { return 320; });
  const St80Handle decoder = St80OpenDecoder(1);
  std::vector<std::uint8_t> output(10 * 441 + 64, 0xee);
  std::size_t at = 0, written = 0;
  std::int32_t produced = 320;  // what the caller passes before its first call
  // Ten frames make 200 stream bytes. Holding back 7 stops the loop at 193, after nine offers of
  // 20 and one of 13.
  while (at < stream.size() - 7) {
    std::int32_t offered = static_cast<std::int32_t>(std::min<std::size_t>(20, stream.size() - 7 - at));
    ASSERT_EQ(St80Decode(decoder, stream.data() + at, &offered, output.data() + written, &produced), 0);
    EXPECT_GE(offered, 1);
    at += offered;
    written += produced;
    // The division drops the partial frame: at 193 bytes it gives 9, so at most 3969 bytes may
    // have been written.
    EXPECT_LE(written, at / 20 * 441);
  }
  // 9 whole frames and 13 bytes of the tenth: the tenth gives nothing yet.
  EXPECT_EQ(written, 9u * 441u);
  EXPECT_EQ(output[written], 0xee);
  std::int32_t offered = 7;
  ASSERT_EQ(St80Decode(decoder, stream.data() + at, &offered, output.data() + written, &produced), 0);
  EXPECT_EQ(produced, 441) << "the last 7 bytes complete the tenth frame";
  EXPECT_EQ(output[10 * 441], 0xee) << "wrote past the frame's share";
  St80CloseDecoder(decoder);
}

// Instances keep their own state: interleaving two encoders on two signals
// gives what each gives alone.
TEST(LibraryInstances, AreIndependent) {
  const auto a = PcmBytes(speech_codec::testing::SpeechLikeSignal(12));
  // Reversing the bytes gives a different signal of the same length, so one offset and one loop
  // bound serve both inputs.
  std::vector<std::uint8_t> b(a.rbegin(), a.rend());
  const auto alone_a = EncodeInChunks(a, [](int) { return 320; });
  const auto alone_b = EncodeInChunks(b, [](int) { return 320; });
  const St80Handle ea = St80OpenEncoder(1), eb = St80OpenEncoder(1);
  std::vector<std::uint8_t> sa, sb;
  // The step is fixed rather than taken from the returned count, which relies on each call
  // consuming its whole 320-byte block.
  for (std::size_t at = 0; at < a.size(); at += 320) {
    const std::array<std::tuple<St80Handle, const std::vector<std::uint8_t>*, std::vector<std::uint8_t>*>, 2> pairs{
        {{ea, &a, &sa}, {eb, &b, &sb}}};
    // The tuple is copied on each pass, but it holds pointers, so the insert still reaches sa or
    // sb.
    for (auto [handle, pcm, stream] : pairs) {
      std::array<std::uint8_t, 20> out;
      std::uint16_t offered = 320, produced = 20;
      ASSERT_EQ(St80Encode(handle, pcm->data() + at, &offered, out.data(), &produced), 0);
      stream->insert(stream->end(), out.begin(), out.begin() + produced);
    }
  }
  EXPECT_EQ(sa, alone_a);
  EXPECT_EQ(sb, alone_b);
  St80CloseEncoder(ea);
  St80CloseEncoder(eb);
}

}  // namespace
