// Windows metafiles (WMF through libwmf, EMF through libemf2svg) as SVG.
#pragma once

#include <string>
#include <vector>

namespace platform {

bool IsEnhancedMetafile(const std::vector<unsigned char>& bytes);

// Where libwmf finds the URW base fonts it draws text with (Debian's
// fonts-urw-base35).
inline constexpr const char* kWmfFontDir = PLATEBENCH_WMF_FONT_DIR;

// Throws common::Exception naming the file when the library rejects it, or
// naming what is missing when libwmf's fonts are not in fontDir.
std::string WmfToSvg(const std::vector<unsigned char>& bytes, const std::string& gbkName,
                     const std::string& fontDir = kWmfFontDir);
std::string EmfToSvg(const std::vector<unsigned char>& bytes, const std::string& gbkName);

}  // namespace platform
