// The form's client area, reduced to fit.
#include "qt/FormClient.h"

#include <QResizeEvent>
#include <algorithm>

#include "Main/Form.h"
#include "render/Layers.h"

namespace qt {

namespace {

// Keeps each control's designed geometry and derives its shown geometry from that and one shared
// scale. A resize picks the scale and, when it changed, places everything again; a control added
// later is placed at the scale then in force. Because the designed values are never overwritten,
// rounding does not build up over repeated resizes.
const QSize kDesignedSize(Main::kFormWidth, Main::kFormHeight);
const QSize kPictureSize(render::kPictureWidth, render::kPictureHeight);

}  // namespace

QPoint Scaled(QPoint designed, int scale) {
  return {Main::Scaled(designed.x(), scale), Main::Scaled(designed.y(), scale)};
}

QSize Scaled(QSize designed, int scale) {
  return {Main::Scaled(designed.width(), scale), Main::Scaled(designed.height(), scale)};
}

FormClient::FormClient(QWidget* parent) : QWidget(parent) {
  setMinimumSize(Scaled(kDesignedSize, Main::kSmallestScale));
}

void FormClient::SetPicture(PictureWidget* picture) {
  picture_ = picture;
  Place();
}

void FormClient::AddLabel(QLabel* label, QPoint designed) {
  // The label's font must be set before this call. pixelSize() is -1 for a font sized in points,
  // and such a font is never scaled.
  labels_.push_back({label, designed, label->font().pixelSize()});
  Place(labels_.back());
}

QSize FormClient::sizeHint() const { return kDesignedSize; }

void FormClient::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const int scale = Main::ScaleToFit(event->size().width(), event->size().height());
  if (scale == scale_) return;
  scale_ = scale;
  Place();
}

void FormClient::Place() {
  if (picture_ != nullptr) {
    picture_->setGeometry(QRect(Scaled(QPoint(Main::kPictureLeft, Main::kPictureTop), scale_),
                                Scaled(kPictureSize, scale_)));
  }
  for (const PlacedLabel& placed : labels_) Place(placed);
}

void FormClient::Place(const PlacedLabel& placed) const {
  QFont font = placed.label->font();
  // Qt rejects a pixel size of zero or less, hence the floor of 1.
  if (placed.pixelSize > 0) font.setPixelSize(std::max(Main::Scaled(placed.pixelSize, scale_), 1));
  placed.label->setFont(font);
  placed.label->move(Scaled(placed.designed, scale_));
  // Comes after setFont, since the size that fits the text depends on the font.
  placed.label->adjustSize();
}

}  // namespace qt
