// Windows metafiles (WMF through libwmf, EMF through libemf2svg) as SVG.
#pragma once

#include <string>
#include <vector>

namespace platform {

bool IsEnhancedMetafile(const std::vector<unsigned char>& bytes);

// Throws platform::Exception naming the file when the library rejects it.
std::string WmfToSvg(const std::vector<unsigned char>& bytes, const std::string& gbkName);
std::string EmfToSvg(const std::vector<unsigned char>& bytes, const std::string& gbkName);

}  // namespace platform
