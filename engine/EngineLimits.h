// Sizes that both sides of the engine library rely on.
#pragma once

#include <cstddef>
#include <cstdint>

namespace engine {

// The caller's result buffer; the text and its NUL fit inside it.
inline constexpr std::size_t kResultBufferSize = 500;

// The raw-pixel frame of Delphi_RunPlate: bottom-up rows of blue, green, red.
inline constexpr int32_t kFrameWidth = 768;
inline constexpr int32_t kFrameHeight = 288;
inline constexpr std::size_t kFrameRowBytes = kFrameWidth * 3;
inline constexpr std::size_t kPixelBufferSize = kFrameRowBytes * kFrameHeight;

}  // namespace engine
