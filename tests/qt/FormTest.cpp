// The main window: layout of the controls, the picture's pixels, keys and mouse releases
// reaching the game, and the window services (labels, picture, pop-up menu, closing).
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>

#include "Recording.h"
#include "qt/MainForm.h"
#include "qt/QtServices.h"
#include "render/Layers.h"

namespace {

using qt::MainForm;

class FormTest : public QObject {
  Q_OBJECT

 private:
  // A form shown at its designed size with its events recorded.
  struct ShownForm {
    MainForm form;
    tovalen_test::RecordingEvents events;

    ShownForm() {
      form.SetEvents(&events);
      form.show();
    }
    bool Active() {
      form.activateWindow();
      return QTest::qWaitForWindowActive(&form);
    }
    // A point of the picture in the window's own coordinates.
    QPoint OnWindow(QPoint onPicture) { return form.Picture().mapTo(&form, onPicture); }
  };

 private slots:
  void TitleAndClientSize() {
    ShownForm shown;
    QVERIFY(QTest::qWaitForWindowExposed(&shown.form));
    QCOMPARE(shown.form.windowTitle(), QString("MainScr"));
    QCOMPARE(shown.form.centralWidget()->size(), QSize(1032, 748));
    // The client area begins below the menu bar.
    QCOMPARE(shown.form.centralWidget()->y(), shown.form.menuBar()->geometry().bottom() + 1);
  }

  void ControlsSitAtTheirPlaces_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QPoint>("position");
    QTest::addColumn<QString>("text");
    QTest::newRow("M") << "M" << QPoint(10, 50) << QString();
    QTest::newRow("Lives") << "Lives" << QPoint(840, 128) << "Lives";
    QTest::newRow("ScoreL") << "ScoreL" << QPoint(840, 160) << "Score:";
  }

  void ControlsSitAtTheirPlaces() {
    QFETCH(QString, name);
    QFETCH(QPoint, position);
    QFETCH(QString, text);
    MainForm form;
    auto* control = form.findChild<QWidget*>(name);
    QVERIFY(control != nullptr);
    QCOMPARE(control->parentWidget(), form.centralWidget());
    QCOMPARE(control->pos(), position);
    if (auto* label = qobject_cast<QLabel*>(control)) QCOMPARE(label->text(), text);
  }

  void PictureIsEightHundredBySixHundredForty() {
    MainForm form;
    QCOMPARE(form.Picture().size(), QSize(render::kPictureWidth, render::kPictureHeight));
  }

  void NoControlTakesTheFocus() {
    MainForm form;
    for (const QWidget* child : form.findChildren<QWidget*>()) {
      QVERIFY2(child->focusPolicy() == Qt::NoFocus,
               qPrintable(child->objectName() + " " + child->metaObject()->className()));
    }
  }

  void PictureShowsTheBitmapPixelForPixel_data() {
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<uint>("colour");
    QTest::newRow("top left") << QPoint(0, 0) << 0x112233u;
    QTest::newRow("top right") << QPoint(799, 0) << 0x8B4513u;
    QTest::newRow("bottom left") << QPoint(0, 639) << 0x00FF00u;
    QTest::newRow("bottom right") << QPoint(799, 639) << 0x445566u;
    QTest::newRow("middle") << QPoint(400, 320) << 0xA0522Du;
    QTest::newRow("its neighbour") << QPoint(401, 320) << 0x000000u;
  }

  void PictureShowsTheBitmapPixelForPixel() {
    QFETCH(QPoint, at);
    QFETCH(uint, colour);
    MainForm form;
    qt::QtServices services(form);
    platform::Bitmap picture(render::kPictureWidth, render::kPictureHeight);
    picture.Fill(0x00C0C0C0);
    picture.Set(at.x(), at.y(), colour);
    services.Present(picture);
    const QImage grabbed = form.Picture().grab().toImage();
    QCOMPARE(grabbed.size(), QSize(render::kPictureWidth, render::kPictureHeight));
    QCOMPARE(grabbed.pixel(at) & 0xFFFFFF, colour);
    // The rest keeps the fill, so nothing was shifted or blended into the neighbours.
    const QPoint beside(at.x() == 0 ? 1 : at.x() - 1, at.y());
    QCOMPARE(grabbed.pixel(beside) & 0xFFFFFF, 0xC0C0C0u);
  }

  void KeysReachTheGame_data() {
    QTest::addColumn<int>("qtKey");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("left arrow") << int(Qt::Key_Left) << int(Qt::NoModifier)
                                << QStringList{"key 37"};
    QTest::newRow("down arrow") << int(Qt::Key_Down) << int(Qt::NoModifier)
                                << QStringList{"key 40"};
    QTest::newRow("shifted c") << int(Qt::Key_C) << int(Qt::ShiftModifier)
                               << QStringList{"key 16", "key 67"};
    QTest::newRow("g") << int(Qt::Key_G) << int(Qt::NoModifier) << QStringList{"key 71"};
    QTest::newRow("escape") << int(Qt::Key_Escape) << int(Qt::NoModifier) << QStringList{"key 27"};
    QTest::newRow("tab") << int(Qt::Key_Tab) << int(Qt::NoModifier) << QStringList{};
    QTest::newRow("volume up") << int(Qt::Key_VolumeUp) << int(Qt::NoModifier) << QStringList{};
  }

  void KeysReachTheGame() {
    QFETCH(int, qtKey);
    QFETCH(int, modifiers);
    QFETCH(QStringList, expected);
    ShownForm shown;
    QVERIFY(shown.Active());
    QTest::keyClick(shown.form.windowHandle(), Qt::Key(qtKey), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(shown.events.calls, expected);
  }

  void AutoRepeatedKeysReachTheGame() {
    ShownForm shown;
    QVERIFY(shown.Active());
    QWindow* window = shown.form.windowHandle();
    QTest::simulateEvent(window, true, Qt::Key_Right, Qt::NoModifier, QString(), false);
    QTest::simulateEvent(window, true, Qt::Key_Right, Qt::NoModifier, QString(), true);
    QTest::simulateEvent(window, true, Qt::Key_Right, Qt::NoModifier, QString(), true);
    QTest::simulateEvent(window, false, Qt::Key_Right, Qt::NoModifier, QString(), false);
    QCOMPARE(shown.events.calls, QStringList({"key 39", "key 39", "key 39"}));
  }

  void ReleasesReachTheGameRelativeToThePicture_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<QPoint>("pressed");
    QTest::addColumn<QPoint>("released");
    QTest::addColumn<QString>("expected");
    QTest::newRow("left inside") << int(Qt::LeftButton) << QPoint(5, 7) << QPoint(5, 7)
                                 << "up left 5 7";
    QTest::newRow("right inside") << int(Qt::RightButton) << QPoint(799, 639) << QPoint(799, 639)
                                  << "up right 799 639";
    QTest::newRow("middle inside")
        << int(Qt::MiddleButton) << QPoint(100, 200) << QPoint(100, 200) << "up middle 100 200";
    // A press on the picture keeps the mouse: the release elsewhere comes back to it.
    QTest::newRow("left out to the labels")
        << int(Qt::LeftButton) << QPoint(5, 5) << QPoint(900, 10) << "up left 900 10";
    QTest::newRow("left out above")
        << int(Qt::LeftButton) << QPoint(400, 3) << QPoint(400, -30) << "up left 400 -30";
    QTest::newRow("left out to the left")
        << int(Qt::LeftButton) << QPoint(2, 300) << QPoint(-8, 300) << "up left -8 300";
    QTest::newRow("right out below")
        << int(Qt::RightButton) << QPoint(400, 630) << QPoint(400, 650) << "up right 400 650";
  }

  void ReleasesReachTheGameRelativeToThePicture() {
    QFETCH(int, button);
    QFETCH(QPoint, pressed);
    QFETCH(QPoint, released);
    QFETCH(QString, expected);
    ShownForm shown;
    QVERIFY(QTest::qWaitForWindowExposed(&shown.form));
    QWindow* window = shown.form.windowHandle();
    const auto qtButton = Qt::MouseButton(button);
    QTest::mousePress(window, qtButton, Qt::NoModifier, shown.OnWindow(pressed));
    QTest::mouseRelease(window, qtButton, Qt::NoModifier, shown.OnWindow(released));
    QCOMPARE(shown.events.calls, QStringList{expected});
  }

  void ReleaseAfterAPressElsewhereIsNotThePictures() {
    ShownForm shown;
    QVERIFY(QTest::qWaitForWindowExposed(&shown.form));
    QWindow* window = shown.form.windowHandle();
    const QPoint onLabels = shown.OnWindow(QPoint(900, 10));
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, onLabels);
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, shown.OnWindow(QPoint(5, 5)));
    QCOMPARE(shown.events.calls, QStringList{});
  }

  void SetLabelShowsTheWholeText_data() {
    QTest::addColumn<int>("which");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::newRow("Lives") << int(platform::LabelId::Lives) << "Lives"
                           << "Lives: 3";
    QTest::newRow("ScoreL") << int(platform::LabelId::ScoreL) << "ScoreL"
                            << "Score: 123456789";
  }

  void SetLabelShowsTheWholeText() {
    QFETCH(int, which);
    QFETCH(QString, name);
    QFETCH(QString, text);
    MainForm form;
    qt::QtServices services(form);
    services.SetLabel(platform::LabelId(which), text.toStdString());
    auto* label = form.findChild<QLabel*>(name);
    QVERIFY(label != nullptr);
    QCOMPARE(label->text(), text);
    QVERIFY(label->width() >= label->fontMetrics().horizontalAdvance(text));
  }

  void PopupEditMenuOpensAtThePointAndReportsTheChoice() {
    ShownForm shown;
    QVERIFY(QTest::qWaitForWindowExposed(&shown.form));
    qt::QtServices services(shown.form);
    QMenu& menu = shown.form.EditMenu();
    services.PopupEditMenu(40, 60);
    // It returns at once, with the menu open.
    QVERIFY(menu.isVisible());
    QAction* finish = shown.form.findChild<QAction*>("PlaceFinish1");
    QVERIFY(finish != nullptr);
    finish->trigger();
    QCOMPARE(shown.events.calls, QStringList{"menu PlaceFinish1"});
    menu.close();
  }

  void CloseEndsTheWindow() {
    ShownForm shown;
    QVERIFY(QTest::qWaitForWindowExposed(&shown.form));
    qt::QtServices services(shown.form);
    services.Close();
    QVERIFY(!shown.form.isVisible());
  }
};

}  // namespace

int RunFormTests(int argc, char** argv) {
  FormTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "FormTest.moc"
