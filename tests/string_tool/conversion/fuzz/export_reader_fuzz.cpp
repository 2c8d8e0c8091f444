// Feeds any bytes to the export as a string file pair: the first two bytes
// give the length of the index file, the bytes after it are the string file.
// The export must never read past its inputs, and a listing it writes can
// hold no more than the texts and one line frame per record, and its import
// keeps the record count.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "export_string_file.h"
#include "import_text_listing.h"
#include "memory_byte_stream.h"

using quillmend::testing::MemorySink;
using quillmend::testing::MemorySource;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::string input(reinterpret_cast<const char*>(data) + 2, size - 2);
  const std::size_t indexLength = std::min<std::size_t>(data[0] | data[1] << 8, input.size());
  MemorySource index(input.substr(0, indexLength));
  MemorySource strings(input.substr(indexLength));
  MemorySink listing;
  if (quillmend::ExportStringFile(index, strings, listing).Succeeded()) {
    // "65534\t" and CR LF at the most around each record's text.
    const std::size_t records = indexLength / 2;
    if (listing.Bytes().size() > input.size() - indexLength + 8 * records) __builtin_trap();
    // What the import accepts of it has the pair's record count.
    MemorySource written(listing.Bytes());
    MemorySink strings2, index2;
    if (quillmend::ImportTextListing(written, strings2, index2).Succeeded() &&
        index2.Bytes().substr(0, 2) != input.substr(0, 2)) {
      __builtin_trap();
    }
  }
  return 0;
}
