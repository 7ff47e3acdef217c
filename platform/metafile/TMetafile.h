// A Windows metafile (WMF or EMF, told apart by content), drawn as SVG.
#pragma once

#include "common/FilePath.h"

#include <QSvgRenderer>
#include <memory>
#include <string>
#include <vector>

class QPainter;
class QRect;

namespace platform {

class TMetafile {
 public:
  TMetafile();
  ~TMetafile();

  // Throws common::Exception naming the file and the reason. A failed load
  // leaves the picture as it was.
  void LoadFromFile(const common::FilePath& file);
  void LoadFromMemory(const std::vector<unsigned char>& bytes, const std::string& gbkName = "");

  bool Empty() const { return !renderer_; }
  bool Enhanced() const { return enhanced_; }
  int Width() const;
  int Height() const;
  const std::string& Svg() const { return svg_; }

  void Draw(QPainter& painter, const QRect& rect) const;

 private:
  std::unique_ptr<QSvgRenderer> renderer_;
  std::string svg_;
  bool enhanced_ = false;
};

}  // namespace platform
