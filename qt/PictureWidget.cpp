// The picture control M.
#include "qt/PictureWidget.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>
#include <optional>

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

PictureWidget::PictureWidget(QWidget* parent) : QWidget(parent) {
  resize(render::kPictureWidth, render::kPictureHeight);
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void PictureWidget::Present(const platform::Bitmap& picture) {
  picture_ = &picture;
  reduced_ = QImage();
  update();
}

QImage PictureWidget::Shown() const {
  // The game's pixels are 0x00RRGGBB, which an RGB32 image reads as they are: its top byte is
  // never looked at.
  return QImage(reinterpret_cast<const uchar*>(picture_->Pixels().data()), picture_->Width(),
                picture_->Height(), static_cast<qsizetype>(picture_->Width()) * 4,
                QImage::Format_RGB32);
}

QPoint PictureWidget::ToPicture(QPointF onWidget) const {
  return {ToFull(onWidget.x(), render::kPictureWidth, width()),
          ToFull(onWidget.y(), render::kPictureHeight, height())};
}

QPoint PictureWidget::FromPicture(QPoint onPicture) const {
  return {ToFull(onPicture.x(), width(), render::kPictureWidth),
          ToFull(onPicture.y(), height(), render::kPictureHeight)};
}

void PictureWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // Where a picture pixel covers one or more screen pixels it is shown as a block, never a
  // blend: pixel for pixel at full size, and blocks on a high-density screen.
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  const qreal ratio = devicePixelRatioF();
  const QSize device(qRound(width() * ratio), qRound(height() * ratio));
  // Before the game presents its first picture the control shows white, as an empty picture.
  if (picture_ == nullptr || picture_->Empty()) {
    painter.fillRect(rect(), Qt::white);
    return;
  }
  const QImage shown = Shown();
  if (device.width() >= shown.width() && device.height() >= shown.height()) {
    painter.drawImage(rect(), shown);
    return;
  }
  // Reduced, each screen pixel is the average of the picture pixels it covers, so that no
  // line of a fire mark or a gun drops out.
  if (reduced_.size() != device) {
    reduced_ = shown.scaled(device, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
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
