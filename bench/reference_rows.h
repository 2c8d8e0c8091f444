// A reference codec's entry in the bench: its one 8000 Hz decoder is scored
// as it is and through the plain 8-bit conversion.
#pragma once

#include <string>

#include "codec.h"

namespace bench {

Codec ReferenceCodec(const std::string& name, int frame_samples, std::size_t max_packet_bytes,
                     std::function<std::unique_ptr<FrameEncoder>()> make_encoder,
                     std::function<std::unique_ptr<FrameDecoder>()> make_decoder);

}  // namespace bench
