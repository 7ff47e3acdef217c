// What the picture holder needs of every kind of picture, and the adapter
// that gives it to each picture class as it stands.
#pragma once

#include <optional>
#include <string>

#include <QPainter>
#include <QRect>

namespace platform {

class TGraphic {
 public:
  virtual ~TGraphic() = default;
  virtual bool Empty() const = 0;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  // Never throws; a failure found while drawing is kept for TakeDrawError.
  virtual void Draw(QPainter& painter, const QRect& rect) = 0;
  virtual std::optional<std::string> TakeDrawError() { return std::nullopt; }
};

template <class Picture>
class GraphicOf final : public TGraphic {
 public:
  Picture& Get() { return picture_; }
  bool Empty() const override { return picture_.Empty(); }
  int Width() const override { return picture_.Width(); }
  int Height() const override { return picture_.Height(); }
  void Draw(QPainter& painter, const QRect& rect) override { picture_.Draw(painter, rect); }
  std::optional<std::string> TakeDrawError() override {
    if constexpr (requires(Picture& p) { p.TakeDrawError(); })
      return picture_.TakeDrawError();
    else
      return std::nullopt;
  }

 private:
  Picture picture_;
};

}  // namespace platform
