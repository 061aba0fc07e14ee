// The picture control M.
#include "qt/PictureWidget.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>
#include <optional>

#include "qt/TilePictures.h"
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

}  // namespace

PictureWidget::PictureWidget(QWidget* parent)
    : QWidget(parent), image_(render::kPictureWidth, render::kPictureHeight, QImage::Format_RGB32) {
  // Before the game presents its first picture the control shows white, as an empty picture.
  image_.fill(Qt::white);
  setFixedSize(render::kPictureWidth, render::kPictureHeight);
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void PictureWidget::Present(const platform::Bitmap& picture) {
  CopyPixels(picture, image_);
  update();
}

void PictureWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // On a high-density screen each picture pixel becomes a block of screen pixels, never a blend.
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  painter.drawImage(QRect(0, 0, image_.width(), image_.height()), image_);
}

void PictureWidget::mouseReleaseEvent(QMouseEvent* event) {
  const std::optional<platform::MouseButton> button = ButtonOf(event->button());
  if (!button || !onRelease_) return;
  // Whole picture pixels: a fraction of a pixel left of or above the picture is already outside.
  const QPointF at = event->position();
  onRelease_(*button, static_cast<std::int32_t>(std::floor(at.x())),
             static_cast<std::int32_t>(std::floor(at.y())));
}

}  // namespace qt
