// The picture control M.
#include "qt/PictureWidget.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>
#include <optional>

#include "qt/TileImages.h"
#include "render/Layers.h"

namespace qt {

namespace {

std::optional<platform::MouseButton> ButtonOf(Qt::MouseButton button) {
  switch (button) {
    case Qt::LeftButton:
      return platform::MouseButton::Left;
    case Qt::RightButton:
      return platform::MouseButton::Right;
    case Qt::MiddleButton:
      return platform::MouseButton::Middle;
    default:
      return std::nullopt;
  }
}

// Whole pixels of a length shown at shown instead of full: a fraction of a pixel left of or
// above the picture is already outside.
int ToFull(double at, int full, int shown) {
  if (shown <= 0) return static_cast<int>(std::floor(at));
  return static_cast<int>(std::floor(at * full / shown));
}

}  // namespace

PictureWidget::PictureWidget(QWidget* parent)
    : QWidget(parent), image_(render::kPictureWidth, render::kPictureHeight, QImage::Format_RGB32) {
  // Before the game presents its first picture the control shows white, as an empty picture.
  image_.fill(Qt::white);
  resize(image_.size());
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void PictureWidget::Present(const platform::Bitmap& picture) {
  CopyPixels(picture, image_);
  reduced_ = QImage();
  update();
}

QPoint PictureWidget::ToPicture(QPointF onWidget) const {
  return {ToFull(onWidget.x(), image_.width(), width()),
          ToFull(onWidget.y(), image_.height(), height())};
}

QPoint PictureWidget::FromPicture(QPoint onPicture) const {
  if (image_.width() <= 0 || image_.height() <= 0) return onPicture;
  return {ToFull(onPicture.x(), width(), image_.width()),
          ToFull(onPicture.y(), height(), image_.height())};
}

void PictureWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // Where a picture pixel covers one or more screen pixels it is shown as a block, never a
  // blend: pixel for pixel at full size, and blocks on a high-density screen.
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  const qreal ratio = devicePixelRatioF();
  const QSize device(qRound(width() * ratio), qRound(height() * ratio));
  if (device.width() >= image_.width() && device.height() >= image_.height()) {
    painter.drawImage(rect(), image_);
    return;
  }
  // Reduced, each screen pixel is the average of the picture pixels it covers, so that no
  // line of a fire mark or a gun drops out.
  if (reduced_.size() != device) {
    reduced_ = image_.scaled(device, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    reduced_.setDevicePixelRatio(ratio);
  }
  painter.drawImage(rect(), reduced_);
}

void PictureWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  reduced_ = QImage();
}

void PictureWidget::mouseReleaseEvent(QMouseEvent* event) {
  const std::optional<platform::MouseButton> button = ButtonOf(event->button());
  if (!button || !onRelease_) return;
  const QPoint at = ToPicture(event->position());
  onRelease_(*button, at.x(), at.y());
}

}  // namespace qt
