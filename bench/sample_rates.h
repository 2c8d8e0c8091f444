// The two rates the bench works at: the corpus and the codecs run at 8000 Hz,
// and the expanded output is 22050 Hz.
#pragma once

namespace bench {

inline constexpr int kSpeechRate = 8000;
inline constexpr int kOutputRate = 22050;

}  // namespace bench
