// The SSE2 decision on CPUID answers of real processors, and the message.
#include <gtest/gtest.h>

#include <string>

#include "sse2_check.h"

namespace {

TEST(Sse2Check, ReadsBit26OfLeaf1) {
  struct Case {
    const char* processor;
    sse2_guard::CpuidAnswer answer;
    bool sse2;
  };
  // The first answer has bit 26 set as well, so only its false flag can make the result false. In
  // the next two the top byte decides: 0x03 sets bits 24 and 25, 0x07 adds bit 26.
  const Case cases[] = {
      {"no CPUID, or no leaf 1", {false, 0xFFFFFFFFu}, false},
      {"with SSE but not SSE2 (bit 25 only)", {true, 0x0383FBFFu}, false},
      {"with SSE2", {true, 0x0789FBFFu}, true},
      {"with SSE2, SSE and every other feature bit", {true, 0xBFEBFBFFu}, true},
      {"SSE2 alone", {true, 1u << 26}, true},
      {"every bit but SSE2", {true, ~(1u << 26)}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(sse2_guard::SupportsSse2(c.answer), c.sse2) << c.processor;
}

TEST(Sse2Check, MessageNamesTheModulesFile) {
  struct Case {
    const char* path;
    const char* name;
  };
  // The name starts after the last backslash, slash or colon, so a drive-relative path loses its
  // "C:" too; an empty path gives a general subject instead.
  const Case cases[] = {
      {"C:\\Games\\Theater\\tools\\voxpak.exe", "voxpak.exe"},
      {"Z:/work/bin/ST80W.dll", "ST80W.dll"},
      {"C:voxpak.exe", "voxpak.exe"},
      {"voxpak.exe", "voxpak.exe"},
      {"", "This program"},
  };
  for (const Case& c : cases) {
    char message[256];
    const int length = sse2_guard::NoSse2Message(c.path, message, sizeof message);
    const std::string expected =
        std::string(c.name) + " cannot run on this processor: it needs one with the SSE2 instructions.";
    EXPECT_EQ(std::string(message), expected) << c.path;
    EXPECT_EQ(length, static_cast<int>(expected.size())) << c.path;
  }
}

TEST(Sse2Check, MessageIsCutToTheRoomGiven) {
  char message[12] = "untouched";
  // The room counts the terminating null, the returned length does not: 8 leaves seven characters,
  // "voxpak.".
  EXPECT_EQ(sse2_guard::NoSse2Message("C:\\voxpak.exe", message, 8), 7);
  EXPECT_EQ(std::string(message), "voxpak.");
  // Room for the null alone: the earlier "voxpak." must give way to an empty string.
  EXPECT_EQ(sse2_guard::NoSse2Message("voxpak.exe", message, 1), 0);
  EXPECT_EQ(std::string(message), "");
}

}  // namespace
