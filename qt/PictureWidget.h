// The picture control M: shows the game's 800 x 640 picture, pixel for pixel at that size and
// reduced to fit when the form is smaller, and reports mouse button releases on it in the
// picture's own coordinates.
#pragma once

#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QWidget>
#include <functional>

#include "platform/Bitmap.h"
#include "platform/Services.h"

namespace qt {

class PictureWidget : public QWidget {
  Q_OBJECT

 public:
  // Called on every release of the left, right or middle button that was pressed on the
  // picture, with the point in picture pixels from the picture's top-left corner, whatever
  // size the picture is shown at. A press on the picture keeps the mouse, so a release outside
  // it arrives here too, mapped the same way, with coordinates outside 0..799 / 0..639.
  using ReleaseHandler = std::function<void(platform::MouseButton, std::int32_t, std::int32_t)>;

  // At 800 x 640; the form may give it any other size, which it fills with the picture.
  explicit PictureWidget(QWidget* parent = nullptr);

  void SetReleaseHandler(ReleaseHandler handler) { onRelease_ = std::move(handler); }
  // Shows the picture and repaints. The widget keeps no copy of its pixels: it shows them where
  // the bitmap holds them, so the bitmap must outlive every paint of the widget (the game's
  // picture M lives as long as the game), and each change to it is presented again.
  void Present(const platform::Bitmap& picture);

  // The picture pixel shown at a point of the widget, and the widget point where a picture
  // pixel's top-left corner is shown; points outside map the same way.
  QPoint ToPicture(QPointF onWidget) const;
  QPoint FromPicture(QPoint onPicture) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  // The picture's pixels, as a read-only image over the bitmap's own memory.
  QImage Shown() const;

  const platform::Bitmap* picture_ = nullptr;
  // The picture reduced to the widget's size in device pixels, made when first painted.
  QImage reduced_;
  ReleaseHandler onRelease_;
};

}  // namespace qt
