// A short list of the best candidates of a search, kept in order of score,
// best first, as the searches prune to a few before their costly step.
#pragma once

#include <array>
#include <cstddef>
#include <utility>

namespace speech_codec {

// Puts `item` with `score` into its place in the list (scores and items in/out,
// best first, the same length), dropping the last one; after equal scores,
// so that the earlier of equals stays ahead. The caller has found that
// `score` beats the last kept score, a single comparison in its loop.
template <typename Item, std::size_t kSize>
void InsertAmongBest(std::array<float, kSize>& scores, std::array<Item, kSize>& items, float score, Item item) {
  int slot = static_cast<int>(kSize) - 1;
  while (slot > 0 && score > scores[slot - 1]) {
    scores[slot] = scores[slot - 1];
    items[slot] = std::move(items[slot - 1]);
    --slot;
  }
  scores[slot] = score;
  items[slot] = std::move(item);
}

}  // namespace speech_codec
