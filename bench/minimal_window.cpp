// The smallest Qt program that shows one 800 x 640 picture in a window: the yardstick for the
// game's peak memory. It takes the same window caption as the game, so the same script drives it.
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPixmap>

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QImage picture(800, 640, QImage::Format_RGB32);
  picture.fill(Qt::white);
  QLabel label;
  label.setWindowTitle("MainScr");
  label.setPixmap(QPixmap::fromImage(picture));
  label.show();
  return application.exec();
}
