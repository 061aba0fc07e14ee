// The application's look.
#include "qt/DesktopStyle.h"

#include <QApplication>
#include <QMenu>
#include <QProxyStyle>
#include <QStyleFactory>

#include "render/Tiles.h"

namespace qt {

namespace {

// Wraps a base style and answers two of its questions itself, passing the rest on unchanged.
// Installation puts one such wrapper around a new instance of the application's current style.
class DesktopStyle : public QProxyStyle {
 public:
  explicit DesktopStyle(QStyle* base) : QProxyStyle(base) {}

  int pixelMetric(PixelMetric metric, const QStyleOption* option,
                  const QWidget* widget) const override {
    // The cast gives null for a null widget too, so a query without a menu gets the base style's
    // size.
    if (metric == PM_SmallIconSize && qobject_cast<const QMenu*>(widget) != nullptr) {
      return render::kTileSize;
    }
    return QProxyStyle::pixelMetric(metric, option, widget);
  }

  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    if (hint == SH_DialogButtonBox_ButtonsHaveIcons) return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }
};

}  // namespace

void InstallDesktopStyle() {
  // Without this test a second call would replace the installed wrapper.
  if (dynamic_cast<DesktopStyle*>(QApplication::style()) != nullptr) return;
  QApplication::setStyle(new DesktopStyle(QStyleFactory::create(QApplication::style()->name())));
}

}  // namespace qt
