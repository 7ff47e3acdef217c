// The PNG route of the picture area: a PNG file copied into a bitmap.
#pragma once

#include <string>

#include "common/FilePath.h"

namespace platform {
class TBitmap;
class TPNGObject;
}

// The bitmap takes the PNG's width, height and pixel depth (1, 4 for 2 and
// 4 bits, 8, else 24), the PNG drawn at its top-left; a PNG whose whole
// transparency is one colour makes the bitmap transparent in that colour.
// Throws common::Exception naming the file and the reason; the bitmap
// then keeps what it held.
void LoadPngIntoBitmap(const common::FilePath& file, platform::TBitmap& bitmap);

// The copy alone, from a PNG already read.
void CopyPngIntoBitmap(const platform::TPNGObject& png, platform::TBitmap& bitmap);
