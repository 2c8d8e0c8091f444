/*
 * Builds the bench entry of a reference codec from its name, frame sizes and two factories. One
 * decoder yields two labelled rows, and the name is copied into both labels and the codec, since
 * the report looks rows up by it.
 */
#include "reference_rows.h"

#include <utility>

#include "sample_rates.h"

namespace bench {

Codec ReferenceCodec(const std::string& name, int frame_samples, std::size_t max_packet_bytes,
                     std::function<std::unique_ptr<FrameEncoder>()> make_encoder,
                     std::function<std::unique_ptr<FrameDecoder>()> make_decoder) {
  DecoderVariant decoder{kSpeechRate, frame_samples, std::move(make_decoder), RowLabel{name, RowRole::kReference},
                         RowLabel{name + " + plain 8-bit", RowRole::kReferencePlain}};
  return Codec{.name = name,
               .frame_samples = frame_samples,
               .max_packet_bytes = max_packet_bytes,
               .make_encoder = std::move(make_encoder),
               .decoders = {std::move(decoder)}};
}

}  // namespace bench
