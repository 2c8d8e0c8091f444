// The reference codecs from the system's libraries, each at 8 kbit/s or as a
// low anchor, behind the bench's codec interface. Each factory throws
// std::runtime_error when its library cannot give what is asked of it.
#pragma once

#include "codec.h"

namespace bench {

// Annex A of the 8 kbit/s conjugate-structure ACELP standard, 10 ms frames,
// no voice activity detection.
Codec MakeG729aCodec();

// Narrowband mode at the quality setting that gives 8 kbit/s, 20 ms frames,
// perceptual enhancement on in the decoder.
Codec MakeSpeexCodec();

// 8 kbit/s hard constant bit rate, narrowband, voice application, 20 ms
// frames, highest complexity.
Codec MakeOpusCodec();

// 3200 bit/s mode, 20 ms frames: a low anchor.
Codec MakeCodec2Codec();

}  // namespace bench
