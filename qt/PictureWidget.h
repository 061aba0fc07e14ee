// The picture control M: shows the game's 800 x 640 picture pixel for pixel and reports mouse
// button releases on it.
#pragma once

#include <QImage>
#include <QWidget>
#include <functional>

#include "platform/Bitmap.h"
#include "platform/Services.h"

namespace qt {

class PictureWidget : public QWidget {
  Q_OBJECT

 public:
  // Called on every release of the left, right or middle button that was pressed on the
  // picture, with the point relative to the picture's top-left corner. A press on the picture
  // keeps the mouse, so a release outside it arrives here too, with coordinates outside
  // 0..width-1 / 0..height-1, passed on unchanged.
  using ReleaseHandler = std::function<void(platform::MouseButton, std::int32_t, std::int32_t)>;

  explicit PictureWidget(QWidget* parent = nullptr);

  void SetReleaseHandler(ReleaseHandler handler) { onRelease_ = std::move(handler); }
  // Copies the picture's pixels and repaints.
  void Present(const platform::Bitmap& picture);
  const QImage& Image() const { return image_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QImage image_;
  ReleaseHandler onRelease_;
};

}  // namespace qt
