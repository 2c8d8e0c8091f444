// Both conversions on real files: the order of the opens and their messages,
// the closing of the streams, and that the old pair survives every failure.

#include "conversion_runs.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "conversion_streams.h"
#include "example_pair.h"
#include "memory_guard.h"
#include "memory_byte_stream.h"
#include "pair_replacement.h"
#include "scratch_folder.h"
#include "system_error.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/resource.h>
#endif

namespace quillmend {
namespace {

using testing::Bytes;
using testing::kExampleIndexFile;
using testing::kExampleListing;
using testing::kExampleStringFile;
using testing::kOldIndex;
using testing::kOldStrings;
using testing::ScratchFolder;


// Runs the export and the import on real files in a scratch folder and checks what each run leaves
// behind. A test writes its input files, may assign other paths to the path members, calls
// Export() or Import(), and then compares the outcome, the bytes of the files and the exact set of
// names in the folder. The paths are read at the moment of the call, so they have to be changed
// before it. The streams are variables outside the fixture that outlive a test, which is why many
// tests end by checking that they are null again.
class ConversionRuns : public ::testing::Test {
 protected:
  // The export's question before it replaces a different Text file is
  // answered with `replace_`, and the paths asked about are kept.
  ConversionOutcome Export() {
    // The callback captures the fixture, so a test can change replace_ between two exports and see
    // in asked_ whether the second one asked again.
    return RunStringFileExport({stringPath_, indexPath_, textPath_}, [this](const std::string& path) {
      asked_.push_back(path);
      return replace_;
    });
  }
  ConversionOutcome Import() { return RunTextListingImport({stringPath_, indexPath_, textPath_}); }

  void WriteOldPair() {
    folder_.Write("strings.wch", kOldStrings);
    folder_.Write("strings.idx", kOldIndex);
  }
  // The set of names is compared whole, so a temporary file or half-made backup left by a failed
  // import fails the test just as a changed pair would. The caller passes the names it put there
  // itself, without the pair.
  void ExpectOldPairAlone(const std::set<std::string>& otherNames) {
    EXPECT_EQ(folder_.Read("strings.wch"), kOldStrings);
    EXPECT_EQ(folder_.Read("strings.idx"), kOldIndex);
    std::set<std::string> names = otherNames;
    names.insert({"strings.wch", "strings.idx"});
    EXPECT_EQ(folder_.Names(), names);
  }
  // Null pointers show that a run has reset the streams, not that it closed them;
  // StreamLeftOpenIsClosedBeforeTheNextRun counts descriptors for that.
  void ExpectStreamsClosed() {
    EXPECT_EQ(stringFileStream, nullptr);
    EXPECT_EQ(indexFileStream, nullptr);
    EXPECT_EQ(textFileStream, nullptr);
  }

  // Removes the write bits of owner, group and others and leaves the rest as they are, so the file
  // can still be read for the later checks. MakeWritable() has to follow before the test writes
  // the file again.
  void MakeReadOnly(const std::string& name) {
    std::filesystem::permissions(folder_.PathOf(name), kWritable, std::filesystem::perm_options::remove);
  }
  void MakeWritable(const std::string& name) {
    std::filesystem::permissions(folder_.PathOf(name), kWritable, std::filesystem::perm_options::add);
  }
  static constexpr auto kWritable = std::filesystem::perms::owner_write | std::filesystem::perms::group_write |
                                    std::filesystem::perms::others_write;

  // True by default, so a test that is not about the question gets its listing replaced.
  bool replace_ = true;
  // Grows over the whole test and is not cleared between exports, so its size is the number of
  // questions so far.
  std::vector<std::string> asked_;
  // Has to stay declared before the three paths: members are initialized in the order of their
  // declaration, and the paths call PathOf() on it.
  ScratchFolder folder_;
  std::string stringPath_ = folder_.PathOf("strings.wch");
  std::string indexPath_ = folder_.PathOf("strings.idx");
  std::string textPath_ = folder_.PathOf("strings.txt");
};

TEST_F(ConversionRuns, ExportWritesTheListing) {
  folder_.Write("strings.wch", kExampleStringFile);
  folder_.Write("strings.idx", kExampleIndexFile);
  EXPECT_EQ(Export(), InformationOutcome("5 records written to text file.\n3 lines written.", "wch Text File Generated"));
  EXPECT_EQ(folder_.Read("strings.txt"), kExampleListing);
  // With no earlier listing there is nothing to lose, so the export must not ask.
  EXPECT_TRUE(asked_.empty());
  ExpectStreamsClosed();
}

TEST_F(ConversionRuns, ExportAsksBeforeItReplacesADifferentListing) {
  folder_.Write("strings.wch", kExampleStringFile);
  folder_.Write("strings.idx", kExampleIndexFile);
  folder_.Write("strings.txt", "an edited listing, longer than the new one");
  replace_ = false;
  // Declining is an outcome of its own and not an error; the listing must stay as it was, with no
  // temporary file beside it.
  EXPECT_EQ(Export(), DeclinedOutcome());
  EXPECT_EQ(asked_, std::vector<std::string>{textPath_});
  EXPECT_EQ(folder_.Read("strings.txt"), "an edited listing, longer than the new one");
  EXPECT_EQ(folder_.Names(), (std::set<std::string>{"strings.wch", "strings.idx", "strings.txt"}));
  ExpectStreamsClosed();

  replace_ = true;
  EXPECT_EQ(Export(), InformationOutcome("5 records written to text file.\n3 lines written.", "wch Text File Generated"));
  // Comparing the whole content also shows that nothing of the earlier listing remains after the
  // end of the new one.
  EXPECT_EQ(folder_.Read("strings.txt"), kExampleListing);
  EXPECT_EQ(asked_.size(), 2u);
  // The listing is now what the export writes: no question.
  EXPECT_TRUE(Export().Succeeded());
  // Still two after three exports: the declined one and the replacing one asked, the third found
  // equal content and did not.
  EXPECT_EQ(asked_.size(), 2u);
  EXPECT_EQ(folder_.Names(), (std::set<std::string>{"strings.wch", "strings.idx", "strings.txt"}));
}

TEST_F(ConversionRuns, FailedExportKeepsTheEarlierListing) {
  // Five records announced, two end offsets present.
  folder_.Write("strings.wch", kExampleStringFile);
  // The index holds a four-byte count, low byte first, and then a two-byte end offset for each
  // record. Five records need 4 + 5 * 2 = 14 bytes, and here are 8: the count 5 and the offsets 3
  // and 5.
  folder_.Write("strings.idx", Bytes({5, 0, 0, 0, 3, 0, 5, 0}));
  folder_.Write("strings.txt", "the user's edited listing");
  EXPECT_EQ(Export(), ErrorOutcome("Error reading the wch index file."));
  EXPECT_EQ(folder_.Read("strings.txt"), "the user's edited listing");
  EXPECT_EQ(folder_.Names(), (std::set<std::string>{"strings.wch", "strings.idx", "strings.txt"}));
  // The index is found to be short before the user is asked, so nobody is asked to give up a
  // listing for an export that cannot finish.
  EXPECT_TRUE(asked_.empty());
  ExpectStreamsClosed();
}

TEST_F(ConversionRuns, AConversionWhoseTextFileIsOneOfThePairIsRefused) {
  folder_.Write("strings.wch", kExampleStringFile);
  folder_.Write("strings.idx", kExampleIndexFile);
  // A hard link is the same file under an unrelated name, so comparing the paths as text would
  // miss it; the conversion has to compare the files themselves.
  std::filesystem::create_hard_link(indexPath_, folder_.PathOf("index link.txt"));
  struct Case {
    std::string textPath;
    const char* message;
  };
  const Case cases[] = {
      {stringPath_, "The Text file is the same file as the wch file."},
      {folder_.PathOf("index link.txt"), "The Text file is the same file as the idx file."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.textPath);
    textPath_ = c.textPath;
    // Both directions are refused, since either would write over one of its own inputs: the export
    // would put the listing over a file of the pair, and the import would put a new file over the
    // listing it reads.
    EXPECT_EQ(Export(), ErrorOutcome(c.message));
    EXPECT_EQ(Import(), ErrorOutcome(c.message));
    EXPECT_EQ(folder_.Read("strings.wch"), kExampleStringFile);
    EXPECT_EQ(folder_.Read("strings.idx"), kExampleIndexFile);
    ExpectStreamsClosed();
  }
  EXPECT_EQ(folder_.Names(), (std::set<std::string>{"strings.wch", "strings.idx", "index link.txt"}));

  // The import would put the old index file over a listing at its backup name.
  textPath_ = indexPath_ + ".quillmend-backup";
  folder_.Write("strings.idx.quillmend-backup", kExampleListing);
  EXPECT_EQ(Import(), ErrorOutcome("The Text file is a backup that the import keeps of the wch or idx file."));
  EXPECT_EQ(folder_.Read("strings.idx.quillmend-backup"), kExampleListing);
  EXPECT_EQ(folder_.Read("strings.idx"), kExampleIndexFile);
}

// The wch file given as the idx file (an index named as the string file
// derives itself as its index): the index would be written over the texts,
// or read as both files. On Windows a name is the same in any case.
TEST_F(ConversionRuns, AConversionWhoseWchAndIdxAreOneFileIsRefused) {
  folder_.Write("strings.txt", kExampleListing);
  folder_.Write("s.idx", kExampleIndexFile);
  // The second name ends in .wch and looks like a proper string file, so the refusal cannot rest
  // on the names or their endings.
  std::filesystem::create_hard_link(folder_.PathOf("s.idx"), folder_.PathOf("hard link.wch"));
  struct Case {
    std::string stringFile;
    bool refused;
  };
  const Case cases[] = {
      {folder_.PathOf("s.idx"), true},
      {folder_.PathOf("hard link.wch"), true},
#if defined(_WIN32)
      {folder_.PathOf("s.IDX"), true},
#else
      {folder_.PathOf("s.IDX"), false},
#endif
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stringFile);
    stringPath_ = c.stringFile;
    indexPath_ = folder_.PathOf("s.idx");
    const ConversionOutcome refused = ErrorOutcome("The wch file is the same file as the idx file.");
    const ConversionOutcome exported = Export();
    // Import() is run just for the refused cases. Where s.IDX is a separate name, the import would
    // find a good listing, write a new pair and break the checks on the folder below.
    if (c.refused) {
      EXPECT_EQ(exported, refused);
      EXPECT_EQ(exported.path, c.stringFile);
      EXPECT_EQ(Import(), refused);
    } else {
      // Another file, which does not exist.
      EXPECT_EQ(exported, ErrorOutcome("Error opening the wch file."));
    }
    EXPECT_EQ(folder_.Read("s.idx"), kExampleIndexFile);
    EXPECT_EQ(folder_.Read("strings.txt"), kExampleListing);
    EXPECT_EQ(folder_.Names(), (std::set<std::string>{"strings.txt", "s.idx", "hard link.wch"}));
    ExpectStreamsClosed();
  }
}

#if !defined(_WIN32)
// A pair or listing reached through symbolic links is written where the
// links lead, with the temporary files and backups beside the real files,
// and the links stay as they are.
TEST_F(ConversionRuns, FilesReachedThroughLinksAreWrittenWhereTheLinksLead) {
  std::filesystem::create_directory(folder_.PathOf("game"));
  folder_.Write("game/strings.wch", kOldStrings);
  folder_.Write("game/strings.idx", kOldIndex);
  folder_.Write("game/listing.txt", kExampleListing);
  for (const char* name : {"strings.wch", "strings.idx"}) {
    // The target is relative and is resolved from the folder that holds the link, not from the
    // working directory of the test.
    std::filesystem::create_symlink(std::string("game/") + name, folder_.PathOf(name));
  }
  std::filesystem::create_symlink("game/listing.txt", textPath_);
  const std::string realStrings = folder_.PathOf("game/strings.wch");
  const std::string realIndex = folder_.PathOf("game/strings.idx");
  // The backups are named by the real paths inside game, which is where the user will find them,
  // and not by the paths the import was given.
  EXPECT_EQ(Import(), InformationOutcome("5 records written to wch file.\nThe replaced files are kept as:\n" +
                                             realStrings + ".quillmend-backup\n" + realIndex + ".quillmend-backup",
                                         "wch Generated"));
  EXPECT_EQ(folder_.Read("game/strings.wch"), kExampleStringFile);
  EXPECT_EQ(folder_.Read("game/strings.idx"), kExampleIndexFile);
  EXPECT_EQ(folder_.Read("game/strings.wch.quillmend-backup"), kOldStrings);
  EXPECT_EQ(folder_.Read("game/strings.idx.quillmend-backup"), kOldIndex);

  // The listing is made different first, so that the export really has to replace it; with equal
  // content, a link left in place would prove nothing.
  folder_.Write("game/listing.txt", "an edited listing");
  EXPECT_TRUE(Export().Succeeded());
  EXPECT_EQ(folder_.Read("game/listing.txt"), kExampleListing);
  for (const std::string& link : {stringPath_, indexPath_, textPath_}) EXPECT_TRUE(std::filesystem::is_symlink(link));
  // The whole folder game counts as one name here, so a backup or temporary file made beside the
  // links instead of beside the real files would show up.
  EXPECT_EQ(folder_.Names(), (std::set<std::string>{"game", "strings.wch", "strings.idx", "strings.txt"}));
}

TEST_F(ConversionRuns, ALinkAtABackupNameIsNeverReplaced) {
  WriteOldPair();
  folder_.Write("strings.txt", kExampleListing);
  folder_.Write("elsewhere", "the user's file");
  // The link stands at the backup name of the index file, the second of the pair. A backup of the
  // wch file made before the failure would have to be gone again, as the check of the names at the
  // end allows none.
  std::filesystem::create_symlink("elsewhere", folder_.PathOf("strings.idx.quillmend-backup"));
  EXPECT_EQ(Import(), ErrorOutcome("Error replacing the wch and idx files. The old files are unchanged.\n"
                                   "The earlier backup could not be replaced:\n" +
                                   indexPath_ + ".quillmend-backup"));
  EXPECT_TRUE(std::filesystem::is_symlink(folder_.PathOf("strings.idx.quillmend-backup")));
  EXPECT_EQ(folder_.Read("elsewhere"), "the user's file");
  ExpectOldPairAlone({"strings.txt", "elsewhere", "strings.idx.quillmend-backup"});
}
#endif

TEST_F(ConversionRuns, AReadOnlyOutputIsNotReplaced) {
  folder_.Write("strings.wch", kExampleStringFile);
  folder_.Write("strings.idx", kExampleIndexFile);
  folder_.Write("strings.txt", "a protected listing");
  // On POSIX systems a rename over a read-only file succeeds, because it needs write permission on
  // the folder and not on the file. An export that writes a new file and renames it must therefore
  // check the old one itself.
  MakeReadOnly("strings.txt");
  EXPECT_EQ(Export(), ErrorOutcome("Error opening the Text file."));
  EXPECT_EQ(folder_.Read("strings.txt"), "a protected listing");
  // Needed before the test can write the next listing to the same name.
  MakeWritable("strings.txt");

  WriteOldPair();
  folder_.Write("strings.txt", kExampleListing);
  for (const auto& [name, message] : {std::pair{"strings.wch", "Error opening the wch file."},
                                      std::pair{"strings.idx", "Error opening the idx file."}}) {
    SCOPED_TRACE(name);
    // One file is protected at a time. When it is the index file, the wch file could be written,
    // yet it must stay old too: a new string file with an old index would not match.
    MakeReadOnly(name);
    EXPECT_EQ(Import(), ErrorOutcome(message));
    MakeWritable(name);
    ExpectOldPairAlone({"strings.txt"});
    ExpectStreamsClosed();
  }
}

// Every error about a file names that file, and where the system refused a
// call, the system's reason; the first line is the same on every system.
TEST_F(ConversionRuns, EachFileErrorNamesItsFileAndTheSystemsReason) {
#ifdef _WIN32
  // Windows tells a missing file from a missing folder, while POSIX reports ENOENT for both, so
  // the two are kept apart here.
  const int notFound = ERROR_FILE_NOT_FOUND;
  const int folderNotFound = ERROR_PATH_NOT_FOUND;
#else
  const int notFound = ENOENT;
  const int folderNotFound = ENOENT;
#endif
  enum class Run { Export, Import };
  const struct {
    const char* what;
    std::vector<std::pair<std::string, std::string>> files;  // written before the run
    const char* readOnly;                                    // made read-only, or nullptr
    Run run;
    std::string text;
    std::string fileConcerned;
    // Zero where the fault lies in the content of a file and no system call was refused.
    int systemError;
  } cases[] = {
      {"missing listing", {}, nullptr, Run::Import, "Error opening the Text file.", "strings.txt", notFound},
      {"missing index", {{"strings.wch", "Yes"}}, nullptr, Run::Export, "Error opening the idx file.",
       "strings.idx", notFound},
      {"read-only wch file", {{"strings.wch", "x"}, {"strings.idx", "x"}, {"strings.txt", kExampleListing}},
       "strings.wch", Run::Import, "Error opening the wch file.", "strings.wch", AccessDeniedError()},
      {"read-only listing", {{"strings.wch", kExampleStringFile}, {"strings.idx", kExampleIndexFile},
                             {"strings.txt", "x"}},
       "strings.txt", Run::Export, "Error opening the Text file.", "strings.txt", AccessDeniedError()},
      {"short wch file", {{"strings.wch", "Ye"}, {"strings.idx", kExampleIndexFile}}, nullptr, Run::Export,
       "The wch file ends inside the text of record 0.", "strings.wch", 0},
      {"line break in a record", {{"strings.wch", "A\r\nB"}, {"strings.idx", Bytes({1, 0, 0, 0, 4, 0})}},
       nullptr, Run::Export,
       "Record 0 of the wch file holds a line break, which a line of the Text file cannot carry.",
       "strings.wch", 0},
      // Records 1 and 2 end at 5 and 3: record 3 is measured from 3 while the
      // wch file goes on from 5, past its end.
      {"offsets going backwards",
       {{"strings.wch", "YesNoAbort"}, {"strings.idx", Bytes({4, 0, 0, 0, 3, 0, 5, 0, 3, 0, 10, 0})}},
       nullptr, Run::Export, "The offsets of records 1 and 2 go backwards (5, then 3): the texts after them, taken from the wch file in order, run past its end.",
       "strings.idx", 0},
      {"truncated index", {{"strings.wch", "Yes"}, {"strings.idx", Bytes({5})}}, nullptr, Run::Export,
       "Error reading the wch index file.", "strings.idx", 0},
      {"line fault", {{"strings.txt", "0\tA\r\nB\tx\r\n"}}, nullptr, Run::Import,
       "Line 2 of the Text file does not start with a record number.", "strings.txt", 0},
  };
  // For the offsets going backwards, the numbers are 3, 5, 3 and 10 with a wch file of 10 bytes.
  // Record 3 is measured as 10 - 3 = 7 bytes, but reading has reached 5, so it would end at 12.
  // The last offset alone looks right, which is why the fault is laid to the index file.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& [name, bytes] : c.files) folder_.Write(name, bytes);
    if (c.readOnly != nullptr) MakeReadOnly(c.readOnly);
    const ConversionOutcome outcome = c.run == Run::Export ? Export() : Import();
    // Done before any check, so that the removal at the end of the round also works on Windows,
    // where a read-only file cannot be deleted.
    if (c.readOnly != nullptr) MakeWritable(c.readOnly);
    EXPECT_EQ(outcome, ErrorOutcome(c.text));
    // The expected outcome is built from the text alone, so the path and the system's error are
    // checked separately.
    EXPECT_EQ(outcome.path, folder_.PathOf(c.fileConcerned));
    EXPECT_EQ(outcome.systemError, c.systemError) << SystemErrorText(outcome.systemError);
    ExpectStreamsClosed();
    // The cases share one folder and rely on absent files: the missing index case would find the
    // index of an earlier case if it were left here.
    for (const std::string& name : folder_.Names()) std::filesystem::remove(folder_.PathOf(name));
  }

  // A missing folder, and a folder given as a file.
  std::filesystem::create_directory(folder_.PathOf("strings.txt"));
  folder_.Write("strings.wch", kExampleStringFile);
  folder_.Write("strings.idx", kExampleIndexFile);
  const ConversionOutcome folderListing = Import();
  EXPECT_EQ(folderListing.path, textPath_);
  EXPECT_EQ(folderListing.systemError, FolderGivenError());
  // Both paths lead into the missing folder, and the error names the wch file because it is opened
  // first.
  stringPath_ = folder_.PathOf("nowhere/strings.wch");
  indexPath_ = folder_.PathOf("nowhere/strings.idx");
  const ConversionOutcome noFolder = Export();
  EXPECT_EQ(noFolder.path, stringPath_);
  EXPECT_EQ(noFolder.systemError, folderNotFound);
}

#ifndef _WIN32
// Write and read errors keep the system's reason too: a file size limit makes
// every write past it fail (EFBIG), and the process's own memory file cannot
// be read from its first byte (EIO).
TEST_F(ConversionRuns, WriteAndReadErrorsKeepTheSystemsReason) {
  folder_.Write("strings.wch", std::string(4000, 'a'));
  // One record that ends at 0x0FA0 = 4000, the length of the wch file, so the export gets past its
  // checks and fails on writing.
  folder_.Write("strings.idx", Bytes({1, 0, 0, 0, 0xA0, 0x0F}));
  // Written before the limit is set, since its 4000 bytes would not fit under it either.
  folder_.Write("big.txt", "0\t" + std::string(4000, 'b') + "\r\n");
  struct rlimit before;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
  // By default SIGXFSZ ends the process. Ignored, it lets the write return EFBIG, which is the
  // error to be reported.
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = before;
  // Lowers the soft limit and leaves the hard one, so that an ordinary process may raise it again.
  // Both outputs need about 4000 bytes and cross it.
  small.rlim_cur = 1000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const ConversionOutcome exported = Export();
  textPath_ = folder_.PathOf("big.txt");
  const ConversionOutcome imported = Import();
  // The limit holds for the whole process, so it is lifted before the expectations, which may
  // write output of their own.
  setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, oldHandler);

  EXPECT_EQ(exported, ErrorOutcome("Error writing the Text file."));
  EXPECT_EQ(exported.path, folder_.PathOf("strings.txt"));
  EXPECT_EQ(exported.systemError, EFBIG);
  EXPECT_EQ(imported, ErrorOutcome("Error writing the wch file."));
  // The user is told the path he gave, whatever name the bytes were being written under.
  EXPECT_EQ(imported.path, stringPath_);
  EXPECT_EQ(imported.systemError, EFBIG);

  // The file can be opened, so the failure comes from the first read and must not be reported as
  // an error on opening.
  textPath_ = "/proc/self/mem";
  const ConversionOutcome unreadable = Import();
  EXPECT_EQ(unreadable, ErrorOutcome("Error reading the Text file."));
  EXPECT_EQ(unreadable.path, textPath_);
  EXPECT_EQ(unreadable.systemError, EIO);
}
#endif

// Adds one missing file at a time, so each message shows how far the opens got: first the wch
// file, then the idx file, then the Text file.
TEST_F(ConversionRuns, ExportReportsTheFirstFileThatCannotBeOpened) {
  EXPECT_EQ(Export(), ErrorOutcome("Error opening the wch file."));
  folder_.Write("strings.wch", kExampleStringFile);
  EXPECT_EQ(Export(), ErrorOutcome("Error opening the idx file."));
  folder_.Write("strings.idx", kExampleIndexFile);
  textPath_ = folder_.PathOf("no such folder/strings.txt");
  EXPECT_EQ(Export(), ErrorOutcome("Error opening the Text file."));
  ExpectStreamsClosed();
  // The listing is created only after both files of the pair are open.
  EXPECT_EQ(folder_.Names(), (std::set<std::string>{"strings.wch", "strings.idx"}));
}

// A folder opens for reading on Linux and not on Windows: it must read the
// same on both.
TEST_F(ConversionRuns, AFolderGivenAsAnInputCannotBeOpenedOnEverySystem) {
  std::filesystem::create_directory(stringPath_);
  EXPECT_EQ(Export(), ErrorOutcome("Error opening the wch file."));
  // WriteOldPair() writes a file of this name, so the folder has to go first.
  std::filesystem::remove(stringPath_);

  WriteOldPair();
  std::filesystem::create_directory(textPath_);
  EXPECT_EQ(Import(), ErrorOutcome("Error opening the Text file."));
  // The folder given as the listing is itself one of the names expected to remain.
  ExpectOldPairAlone({"strings.txt"});
  ExpectStreamsClosed();
}

TEST_F(ConversionRuns, ImportReplacesThePairAndSaysWhereTheOldOneIsKept) {
  WriteOldPair();
  folder_.Write("strings.txt", kExampleListing);
  const std::string stringBackup = stringPath_ + ".quillmend-backup";
  const std::string indexBackup = indexPath_ + ".quillmend-backup";
  // The backup of the wch file is named first, then that of the idx file, each on its own line.
  EXPECT_EQ(Import(), InformationOutcome("5 records written to wch file.\nThe replaced files are kept as:\n" +
                                             stringBackup + "\n" + indexBackup,
                                         "wch Generated"));
  EXPECT_EQ(folder_.Read("strings.wch"), kExampleStringFile);
  EXPECT_EQ(folder_.Read("strings.idx"), kExampleIndexFile);
  EXPECT_EQ(folder_.Read("strings.wch.quillmend-backup"), kOldStrings);
  EXPECT_EQ(folder_.Read("strings.idx.quillmend-backup"), kOldIndex);
  EXPECT_EQ(folder_.Names(), (std::set<std::string>{"strings.wch", "strings.idx", "strings.txt",
                                                    "strings.wch.quillmend-backup",
                                                    "strings.idx.quillmend-backup"}));
  ExpectStreamsClosed();
}

TEST_F(ConversionRuns, ImportLeavesFilesOfOtherNamesAlone) {
  WriteOldPair();
  folder_.Write("strings.txt", kExampleListing);
  // Names that fixed temporary names would have taken.
  const std::set<std::string> others = {"strings.wch.quillmend-new", "strings.idx.quillmend-new",
                                        "strings.wch.quillmend-old", "strings.idx.quillmend-old"};
  for (const auto& name : others) folder_.Write(name, "the user's " + name);
  EXPECT_TRUE(Import().Succeeded());
  for (const auto& name : others) EXPECT_EQ(folder_.Read(name), "the user's " + name);
  // Four files of the user and five of the import: the new pair, the listing and the two backups,
  // 9 in all.
  EXPECT_EQ(folder_.Names().size(), others.size() + 5);
}

TEST_F(ConversionRuns, ImportNamesAnEarlierBackupThatCannotBeReplaced) {
  WriteOldPair();
  folder_.Write("strings.txt", kExampleListing);
  folder_.Write("strings.wch.quillmend-backup", "protected backup");
  MakeReadOnly("strings.wch.quillmend-backup");
  EXPECT_EQ(Import(), ErrorOutcome("Error replacing the wch and idx files. The old files are unchanged.\n"
                                   "The earlier backup could not be replaced:\n" +
                                   stringPath_ + ".quillmend-backup"));
  MakeWritable("strings.wch.quillmend-backup");
  EXPECT_EQ(folder_.Read("strings.wch.quillmend-backup"), "protected backup");
  // No backup of the index file may appear: when one backup cannot be made, the import leaves
  // neither.
  ExpectOldPairAlone({"strings.txt", "strings.wch.quillmend-backup"});
}

TEST_F(ConversionRuns, ImportCreatesAPairWhereThereWasNone) {
  folder_.Write("strings.txt", kExampleListing);
  EXPECT_TRUE(Import().Succeeded());
  EXPECT_EQ(folder_.Read("strings.wch"), kExampleStringFile);
  EXPECT_EQ(folder_.Read("strings.idx"), kExampleIndexFile);
}

TEST_F(ConversionRuns, ImportWithoutAListingLeavesThePair) {
  WriteOldPair();
  EXPECT_EQ(Import(), ErrorOutcome("Error opening the Text file."));
  ExpectOldPairAlone({});
  ExpectStreamsClosed();
}

TEST_F(ConversionRuns, ImportThatCannotCreateTheNewIndexFileLeavesThePair) {
  WriteOldPair();
  folder_.Write("strings.txt", kExampleListing);
  // The index file's path leads into a folder that does not exist.
  indexPath_ = folder_.PathOf("no such folder/strings.idx");
  // The path of the wch file is good, so a new string file may already exist when the index file
  // fails; the check of the names shows that it does not stay behind.
  EXPECT_EQ(Import(), ErrorOutcome("Error opening the idx file."));
  ExpectOldPairAlone({"strings.txt"});
  ExpectStreamsClosed();
}

TEST_F(ConversionRuns, ImportIntoAMissingFolderCannotCreateTheStringFile) {
  folder_.Write("strings.txt", kExampleListing);
  stringPath_ = folder_.PathOf("no such folder/strings.wch");
  EXPECT_EQ(Import(), ErrorOutcome("Error opening the wch file."));
  // The import does not create the missing folder on its own.
  EXPECT_EQ(folder_.Names(), (std::set<std::string>{"strings.txt"}));
}

TEST_F(ConversionRuns, ImportOfARefusedListingLeavesThePair) {
  // A line without a tab, the record number 70000, and the number 1 given twice. Each listing
  // starts with a good line, so the refusal comes after a record has been accepted.
  for (const std::string listing :
       {"0\tA\r\nno tab\r\n", "0\tA\r\n70000\tB\r\n", "0\tA\r\n1\tB\r\n1\tC\r\n"}) {
    SCOPED_TRACE(listing);
    WriteOldPair();
    folder_.Write("strings.txt", listing);
    EXPECT_FALSE(Import().Succeeded());
    ExpectOldPairAlone({"strings.txt"});
    ExpectStreamsClosed();
  }
}

// A second line of 1.5 GB, held as a sparse file: refused once it passes what
// a record can hold, and the old pair stays.
TEST_F(ConversionRuns, ImportOfAListingWithAHugeLineLeavesThePair) {
  WriteOldPair();
  folder_.Write("strings.txt", "0\tA\r\n1\t");
  std::filesystem::resize_file(textPath_, std::uintmax_t{1536} << 20);
  EXPECT_EQ(Import(), ErrorOutcome("Line 2 of the Text file takes the wch file past 65535 bytes."));
  ExpectOldPairAlone({"strings.txt"});
  ExpectStreamsClosed();
}

TEST(OutcomeUnlessMemoryRunsOut, TurnsRunningOutOfMemoryIntoAnErrorMessage) {
  const ConversionOutcome outOfMemory = ErrorOutcome("There is not enough memory to finish the conversion.");
  EXPECT_EQ(OutcomeUnlessMemoryRunsOut([]() -> ConversionOutcome { throw std::bad_alloc(); }), outOfMemory);
  // An impossible size makes the vector throw std::length_error, which is not a std::bad_alloc and
  // has to be caught as well to give the same message.
  EXPECT_EQ(OutcomeUnlessMemoryRunsOut([]() -> ConversionOutcome {
              std::vector<char> bytes;
              bytes.reserve(bytes.max_size() + 1);  // throws std::length_error
              return InformationOutcome("unreachable", "");
            }),
            outOfMemory);
  const ConversionOutcome done = InformationOutcome("done", "caption");
  // An outcome returned without an exception passes through unchanged.
  EXPECT_EQ(OutcomeUnlessMemoryRunsOut([&] { return done; }), done);
}

#ifdef __linux__
// Counts the entries of the process's descriptor folder. Reading that folder takes a descriptor
// too, but it does so in each call, so two counts can still be compared.
std::size_t OpenDescriptors() {
  return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                                                std::filesystem::directory_iterator()));
}

TEST_F(ConversionRuns, StreamLeftOpenIsClosedBeforeTheNextRun) {
  folder_.Write("strings.txt", kExampleListing);
  // Taken before the two streams are opened, so the later count matches only if the run really
  // closed both.
  const std::size_t before = OpenDescriptors();
  stringFileStream = std::fopen(textPath_.c_str(), "rb");
  indexFileStream = std::fopen(textPath_.c_str(), "rb");
  ASSERT_NE(indexFileStream, nullptr);
  // No wch file exists, so the export fails at its first open, and the leftover streams must have
  // been dealt with even so.
  EXPECT_EQ(Export(), ErrorOutcome("Error opening the wch file."));
  ExpectStreamsClosed();
  // Setting the pointers to null without closing the files would satisfy the check above but leave
  // this count two higher.
  EXPECT_EQ(OpenDescriptors(), before);
}
#endif

}  // namespace
}  // namespace quillmend
