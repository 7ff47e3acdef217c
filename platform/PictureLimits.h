// The most memory a picture may take, for every reader in the window and in
// the default engine. No Qt, so that the engine can use it too.
#pragma once

#include <cstddef>

namespace platform {

// Largest picture file, and largest decoded picture, a reader takes.
inline constexpr std::size_t kMaxPictureBytes = std::size_t{256} << 20;

// A bitmap file may hold its palette and gaps besides its pixels.
inline constexpr std::size_t kMaxBitmapFileBytes = kMaxPictureBytes + (std::size_t{64} << 20);

// The limit as a figure for messages, "256 MiB".
inline constexpr std::size_t kMaxPictureMiB = kMaxPictureBytes >> 20;

}  // namespace platform
