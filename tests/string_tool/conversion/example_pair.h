#pragma once
// The pair of five records (0 Yes, 1 No, 2 absent, 3 empty, 4 Abort) and the
// listing of its three present records, which convert into each other.

#include <string>

#include "memory_byte_stream.h"

namespace quillmend::testing {

inline const std::string kExampleIndexFile =
    Bytes({0x05, 0x00, 0x00, 0x00, 0x03, 0x00, 0x05, 0x00, 0x00, 0x00, 0x05, 0x00, 0x0A, 0x00});
inline const std::string kExampleStringFile = "YesNoAbort";
inline const std::string kExampleListing = "0\tYes\r\n1\tNo\r\n4\tAbort\r\n";

// A pair of one record that stands before an import, which must survive
// the import's failures or be put back.
inline const std::string kOldStrings = "old strings";
inline const std::string kOldIndex = Bytes({1, 0, 0, 0, 11, 0});

}  // namespace quillmend::testing
