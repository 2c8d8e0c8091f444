// Bit packing: the parameters of a frame to and from its 20 bytes, most
// significant bit first. Unpacking masks every field to its width, so any
// 20 bytes give parameters in range.
#pragma once

#include <span>

#include "common/frame_parameters.h"

namespace speech_codec {

void PackFrame(const FrameParameters& parameters, std::span<std::uint8_t, kFrameBytes> frame);
FrameParameters UnpackFrame(std::span<const std::uint8_t, kFrameBytes> frame);

}  // namespace speech_codec
