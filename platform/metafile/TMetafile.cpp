/*
 * Holds a metafile as SVG text together with the Qt renderer built from it. Loading converts the
 * bytes, checks that Qt accepts the SVG and only then replaces the members, so they stay in step
 * with each other. Size and drawing go through the renderer; while it is null the size is 0 by 0
 * and nothing is drawn.
 */
#include "platform/metafile/TMetafile.h"

#include <QPainter>

#include "common/Exception.h"
#include "common/ReadWholeFile.h"
#include "platform/metafile/MetafileToSvg.h"

namespace platform {

TMetafile::TMetafile() = default;
TMetafile::~TMetafile() = default;

void TMetafile::LoadFromFile(const common::FilePath& file) {
  LoadFromMemory(common::ReadWholeFile(file), file.gbk);
}

void TMetafile::LoadFromMemory(const std::vector<unsigned char>& bytes,
                               const std::string& gbkName) {
  const bool enhanced = IsEnhancedMetafile(bytes);
  // The content picks the converter, so an EMF file named .wmf still loads.
  std::string svg = enhanced ? EmfToSvg(bytes, gbkName) : WmfToSvg(bytes, gbkName);
  auto renderer = std::make_unique<QSvgRenderer>(
      QByteArray(svg.data(), static_cast<qsizetype>(svg.size())));
  if (!renderer->isValid())
    throw common::Exception("Metafile \"" + gbkName +
                            "\" is not valid: Its drawing cannot be shown");
  renderer_ = std::move(renderer);
  svg_ = std::move(svg);
  enhanced_ = enhanced;
}

int TMetafile::Width() const { return renderer_ ? renderer_->defaultSize().width() : 0; }
int TMetafile::Height() const { return renderer_ ? renderer_->defaultSize().height() : 0; }

void TMetafile::Draw(QPainter& painter, const QRect& rect) const {
  if (!renderer_) return;
  // The save and restore keep the two hints from staying set on the caller's painter.
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  renderer_->render(&painter, QRectF(rect));
  painter.restore();
}

}  // namespace platform
