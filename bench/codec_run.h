// Runs a codec over the corpus: every file with a fresh encoder or decoder,
// the file padded with 100 ms of silence and up to a whole frame so that the
// codec's delay does not cut off the end of the speech.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "codec.h"
#include "corpus.h"

namespace bench {

struct EncodedFile {
  std::vector<std::uint8_t> bytes;
  std::vector<std::size_t> packet_sizes;  // one per frame
};

struct EncodedCorpus {
  std::vector<EncodedFile> files;
  double seconds = 0.0;  // of audio encoded, padding included
  std::size_t bytes = 0;
};

EncodedCorpus EncodeCorpus(const Codec& codec, const Corpus& corpus);

// One decoded signal per file, at the variant's output rate.
std::vector<std::vector<std::int16_t>> DecodeCorpus(const DecoderVariant& decoder, const EncodedCorpus& encoded);

}  // namespace bench
