// A picture decoded straight into memory that its caller takes over, without a bitmap in
// between: rows of Width pixels with no padding, each pixel red first, rows in the order the
// caller asked for. Saves the bitmap's copy and its byte-order pass for callers that keep
// pictures that way (the engine's images).
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>

// The order of the rows in a pixel block.
enum class TRowOrder : uint8_t { TopFirst, BottomFirst };

// Releases a block made by std::malloc.
struct TFreeBlock {
  void operator()(void* block) const { std::free(block); }
};

struct TPixelBlock {
  int32_t Width = 0;
  int32_t Height = 0;
  // 1: grey level; 3: red, green, blue; 4: red, green, blue, alpha.
  int32_t Channels = 0;
  // Width x Height x Channels bytes, made by std::malloc.
  std::unique_ptr<uint8_t, TFreeBlock> Pixels;
};
