// Feeds any bytes to the reader of the record of a replacement in progress,
// which a later run reads from the disk. Whatever it accepts must write out
// as a record that reads back the same.

#include <cstddef>
#include <cstdint>
#include <string>

#include "replacement_record.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto record = quillmend::ParseRecordText(std::string(reinterpret_cast<const char*>(data), size));
  if (record && quillmend::ParseRecordText(quillmend::RecordText(*record)) != record) __builtin_trap();
  return 0;
}
