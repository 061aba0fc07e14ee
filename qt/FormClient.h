// The form's client area: the picture and the labels at the places the form description gives
// them, all reduced together when the area is smaller than the designed 1032 x 748, so that the
// field is never cut off. At the designed size or larger everything keeps its designed place
// and size, and the picture is shown pixel for pixel.
#pragma once

#include <QLabel>
#include <QPoint>
#include <QSize>
#include <QWidget>
#include <vector>

#include "Main/FormClient.h"
#include "qt/PictureWidget.h"

namespace qt {

// A designed position or size at a scale of Main/FormClient.h, to the nearest pixel.
QPoint Scaled(QPoint designed, int scale);
QSize Scaled(QSize designed, int scale);

class FormClient : public QWidget {
 public:
  explicit FormClient(QWidget* parent = nullptr);

  // The controls it places, children of this widget: the picture at its designed place and
  // 800 x 640, and labels at their designed top-left corners with their fonts' designed
  // pixel sizes. Each is placed at once at the current scale.
  void SetPicture(PictureWidget* picture);
  void AddLabel(QLabel* label, QPoint designed);

  // The scale the controls are placed at, in Main::kFullScale steps.
  int Scale() const { return scale_; }

  // The designed client size.
  QSize sizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  struct PlacedLabel {
    QLabel* label;
    QPoint designed;
    int pixelSize;
  };

  void Place();
  void Place(const PlacedLabel& placed) const;

  int scale_ = Main::kFullScale;
  PictureWidget* picture_ = nullptr;
  std::vector<PlacedLabel> labels_;
};

}  // namespace qt
