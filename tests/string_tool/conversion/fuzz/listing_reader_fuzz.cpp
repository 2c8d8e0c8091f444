// Feeds any bytes to the import as a text listing. Whatever the import
// accepts must be a consistent pair that survives an export and a second
// import unchanged, empty and absent records included.

#include <cstddef>
#include <cstdint>
#include <string>

#include "export_string_file.h"
#include "import_text_listing.h"
#include "memory_byte_stream.h"

using quillmend::testing::MemorySink;
using quillmend::testing::MemorySource;

namespace {

unsigned ValueAt(const std::string& indexFile, std::size_t position) {
  return static_cast<unsigned char>(indexFile[position]) |
         static_cast<unsigned char>(indexFile[position + 1]) << 8;
}

void Require(bool holds) {
  if (!holds) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  MemorySource listing(std::string(reinterpret_cast<const char*>(data), size));
  MemorySink strings, index;
  // An odd first byte converts a listing that looks like UTF-8.
  quillmend::ListingQuestions questions;
  if (size > 0 && data[0] % 2 == 1) {
    questions.utf8Listing = [] { return quillmend::Utf8Answer::ConvertToWindows1252; };
    questions.utf16Listing = questions.utf8Listing;
  }
  if (!quillmend::ImportTextListing(listing, strings, index, questions).Succeeded()) return 0;

  const std::string& indexFile = index.Bytes();
  Require(indexFile.size() >= 4 && indexFile.size() % 2 == 0);
  Require(indexFile.size() == 2 * (ValueAt(indexFile, 0) + 2u));
  Require(ValueAt(indexFile, indexFile.size() - 2) == strings.Bytes().size());

  MemorySource indexAgain(indexFile), stringsAgain(strings.Bytes());
  MemorySink exported;
  Require(quillmend::ExportStringFile(indexAgain, stringsAgain, exported).Succeeded());
  MemorySource listingAgain(exported.Bytes());
  MemorySink strings2, index2;
  Require(quillmend::ImportTextListing(listingAgain, strings2, index2).Succeeded());
  Require(strings2.Bytes() == strings.Bytes());
  Require(index2.Bytes() == indexFile);
  return 0;
}
