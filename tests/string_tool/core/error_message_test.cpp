// An error box's text: the first line as ever, then the file concerned and
// the system's reason, each on a line of its own.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#ifdef _WIN32
#include <windows.h>
#endif

#include "conversion_outcome.h"
#include "conversion_runs.h"
#include "system_error.h"

namespace {

using quillmend::ErrorMessage;
using quillmend::SystemErrorText;

TEST(ErrorMessage, AddsThePathAndTheReasonWhenThereAreAny) {
  const std::string reason = SystemErrorText(ENOENT);
  ASSERT_FALSE(reason.empty());
  EXPECT_EQ(reason.find('\n'), std::string::npos);
  EXPECT_EQ(ErrorMessage("Error opening the wch file.", "/d/s.wch", ENOENT),
            "Error opening the wch file.\r\n/d/s.wch\r\n" + reason);
  EXPECT_EQ(ErrorMessage("Error opening the wch file.", "/d/s.wch", 0),
            "Error opening the wch file.\r\n/d/s.wch");
  EXPECT_EQ(ErrorMessage("No file here.", "", 0), "No file here.");
  EXPECT_EQ(SystemErrorText(0), "");
}

// The conversions name the file that failed and keep the system's reason.
TEST(ErrorMessage, ComesWithTheFileThatAConversionCouldNotOpen) {
  const std::string missing = "/nonexistent-quillmend-folder/strings.wch";
  const std::string index = "/nonexistent-quillmend-folder/strings.idx";
  const std::string listing = "/nonexistent-quillmend-folder/strings.txt";
  const auto outcome = quillmend::RunStringFileExport(
      {missing, index, listing}, [](const std::string&) { return true; });
  EXPECT_EQ(outcome.text, "Error opening the wch file.");
  EXPECT_EQ(outcome.path, missing);
#ifdef _WIN32
  EXPECT_EQ(outcome.systemError, ERROR_PATH_NOT_FOUND);
#else
  EXPECT_EQ(outcome.systemError, ENOENT);
#endif
  EXPECT_FALSE(SystemErrorText(outcome.systemError).empty());
  EXPECT_EQ(outcome.FullText(), "Error opening the wch file.\r\n" + missing + "\r\n" +
                                    SystemErrorText(outcome.systemError));
}

}  // namespace
