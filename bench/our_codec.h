// Our codec in the bench, at the two points of its chain: the 8000 Hz
// synthesis of the decoder (the core, also scored through the plain 8-bit
// conversion, to show what our own 8-bit stage gains), and the full
// pipeline whose 22050 Hz 8-bit output is brought back to 8000 Hz.
#pragma once

#include "codec.h"

namespace bench {

Codec MakeOurCodec();

// Our 8-bit output stage alone, fed the input itself: a decoder for the
// input anchor.
DecoderVariant OurOutputStageOnInput();

// Whether digital silence comes out as exact silence: all-zero synthesis
// from the core, and all bytes 128 from the output stage.
struct SilenceCheck {
  bool core_silent;
  bool output_silent;
};
SilenceCheck CheckOurSilence();

}  // namespace bench
