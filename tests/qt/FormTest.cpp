// The main window: layout of the controls and its reduction to fit a small window, the
// picture's pixels, keys and mouse releases reaching the game, and the window services (labels,
// picture, pop-up menu, closing).
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTest>
#include <cstdlib>

#include "Main/TMainScr.h"
#include "qt/MainForm.h"
#include "qt/QtServices.h"
#include "qt/Recording.h"
#include "render/Layers.h"

namespace {

using qt::MainForm;

// Drives the window from both ends: mouse and key input goes in and the calls the game receives
// are compared, while service calls go in and the pixels, labels and menu are compared. QtTest
// runs the private slots; one whose name ends in _data fills a table, and its namesake then runs
// once per row. The class has no data members, so tests share no state and build what they need
// locally. Input is sent to the window handle, which leaves Qt to pick the widget, and a recorder
// keeps the resulting calls as text. One test puts a real game in the recorder's place.
class FormTest : public QObject {
  Q_OBJECT

 private:
  // A form shown at its designed size with its events recorded.
  struct ShownForm {
    MainForm form;
    testing_support::RecordingEvents events;

    // The recorder is attached before the window is shown, so nothing the window reports from then
    // on is missed.
    ShownForm() {
      form.SetEvents(&events);
      form.show();
    }
    // Qt hands key presses to the active window, so the key tests must wait for this to succeed
    // before they send any. The mouse tests need only an exposed window.
    bool Active() {
      form.activateWindow();
      return QTest::qWaitForWindowActive(&form);
    }
    // A point of the picture in the window's own coordinates.
    QPoint OnWindow(QPoint onPicture) { return form.Picture().mapTo(&form, onPicture); }
    // Resizes the window so that its client area gets the size, or the nearest the window
    // allows; true once the client area has taken it.
    bool ClientSized(QSize client) {
      // The window's own height includes the menu bar, the client area's does not, so the bar's
      // current height is added to get the client size asked for.
      form.resize(client + QSize(0, form.menuBar()->height()));
      // A resize takes effect through the event loop, so this keeps the loop running until the
      // size arrives. It returns false after the timeout, which is also the outcome for a size the
      // window refuses.
      return QTest::qWaitFor([&] { return form.centralWidget()->size() == client; });
    }
  };

  // The centre of a cell of the grid as the picture shows it, in the picture's own widget
  // coordinates: 20 x 20 picture pixels a cell, at the size the widget has.
  static QPoint ShownCellCentre(const QWidget& picture, int column, int row) {
    // Cells count from 1. Multiplying before dividing keeps the fraction until the last step,
    // which rounds down: column 1 is at 20 * 800 / 1600 = 10 at full width and at 20 * 620 / 1600
    // = 7 when the picture is 620 wide.
    return {(column * 40 - 20) * picture.width() / 1600, (row * 40 - 20) * picture.height() / 1280};
  }

  // Where each control stands in the client area, for a failure message.
  static QString Layout(const MainForm& form) {
    // Each name is looked up and used without a null check, so all three must be object names
    // within the form. A control that is renamed there has to be renamed here too.
    QString text;
    for (const char* name : {"M", "Lives", "ScoreL"}) {
      const auto* control = form.findChild<QWidget*>(name);
      const QRect at = control->geometry();
      text += QString("%1 %2,%3 %4x%5; ")
                  .arg(name)
                  .arg(at.x())
                  .arg(at.y())
                  .arg(at.width())
                  .arg(at.height());
    }
    return text;
  }

 private slots:
  void TitleAndClientSize() {
    ShownForm shown;
    QVERIFY(QTest::qWaitForWindowExposed(&shown.form));
    QCOMPARE(shown.form.windowTitle(), QString("MainScr"));
    // The central widget is the client area, so this size leaves out the menu bar.
    QCOMPARE(shown.form.centralWidget()->size(), QSize(1032, 748));
    // The client area begins below the menu bar.
    QCOMPARE(shown.form.centralWidget()->y(), shown.form.menuBar()->geometry().bottom() + 1);
  }

  // On a screen too small for the designed window it opens smaller, leaving room for its frame,
  // and always centred on the free area.
  void OpensOnItsScreen_data() {
    // Column names and types must match the QFETCH lines of the test that reads the table; a
    // mismatch shows up only when the test runs.
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QSize>("size");
    QTest::newRow("large enough") << QRect(0, 0, 1920, 1080) << QSize(1032, 770);
    // An exact fit still counts as fitting: no room is held back for the frame here.
    QTest::newRow("just large enough") << QRect(0, 0, 1032, 770) << QSize(1032, 770);
    // Each direction is judged by itself. The width 1032 fits in 1280 and stays, while the height
    // 770 exceeds 690 and becomes nine tenths of it, 621.
    QTest::newRow("1280 x 720 with a panel") << QRect(0, 30, 1280, 690) << QSize(1032, 621);
    // Neither direction fits: nine tenths of 1024 is 921.6, rounded to 922, and nine tenths of 600
    // is 540.
    QTest::newRow("1024 x 600") << QRect(0, 0, 1024, 600) << QSize(922, 540);
    // The free area starts at x = 1280, so a placement worked out from the origin instead of from
    // the area would fail the containment check.
    QTest::newRow("a second screen") << QRect(1280, 0, 1024, 600) << QSize(922, 540);
  }

  void OpensOnItsScreen() {
    QFETCH(QRect, available);
    QFETCH(QSize, size);
    // PlacedOnScreen is static and works on plain rectangles, so screens of any size can be tried
    // without having them.
    const QRect placed = MainForm::PlacedOnScreen(QSize(1032, 770), available);
    QCOMPARE(placed.size(), size);
    QVERIFY(available.contains(placed));
    // One pixel of tolerance, because QRect::center() is in whole pixels and an odd amount of
    // spare room cannot be split evenly.
    QVERIFY(std::abs(placed.center().x() - available.center().x()) <= 1);
    QVERIFY(std::abs(placed.center().y() - available.center().y()) <= 1);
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
    // pos() is relative to the parent, so the expected position means a place in the client area
    // only if the central widget is the parent.
    QCOMPARE(control->parentWidget(), form.centralWidget());
    QCOMPARE(control->pos(), position);
    // Only a QLabel has its text compared; for another kind of control the text column goes
    // unused.
    if (auto* label = qobject_cast<QLabel*>(control)) QCOMPARE(label->text(), text);
  }

  // Client sizes and where the controls stand: scaled by the same factor, the largest of
  // n / 160 at which the designed 1032 x 748 fits, between a quarter and full size.
  void ControlsAreReducedTogetherToFit_data() {
    // The scale moves in steps of 1/160, so the 800 x 640 picture becomes exactly 5n x 4n pixels
    // and keeps its proportions. Positions and font size are rounded to the nearest pixel, halves
    // upwards.
    QTest::addColumn<QSize>("client");
    QTest::addColumn<QRect>("picture");
    QTest::addColumn<QPoint>("lives");
    QTest::addColumn<QPoint>("score");
    QTest::addColumn<int>("fontPixels");
    QTest::newRow("designed size") << QSize(1032, 748) << QRect(10, 50, 800, 640)
                                   << QPoint(840, 128) << QPoint(840, 160) << 19;
    // The scale stops at 160/160, so the spare room stays empty.
    QTest::newRow("larger: nothing grows") << QSize(1500, 1000) << QRect(10, 50, 800, 640)
                                           << QPoint(840, 128) << QPoint(840, 160) << 19;
    // 747 * 160 / 748 is 159.8, so n drops to 159: the picture is 795 x 636 and Lives moves from
    // 840 to 834.75, rounded to 835. The font, 19 * 159 / 160 = 18.9, still rounds to 19.
    QTest::newRow("one pixel short in height") << QSize(1032, 747) << QRect(10, 50, 795, 636)
                                               << QPoint(835, 127) << QPoint(835, 159) << 19;
    // n is 80. The font would be 9.5 pixels and rounds up to 10.
    QTest::newRow("half") << QSize(516, 374) << QRect(5, 25, 400, 320) << QPoint(420, 64)
                          << QPoint(420, 80) << 10;
    // The width allows 800 * 160 / 1032 = 124.03 and the height 160, so n is the smaller, 124. The
    // picture's left edge is 10 * 124 / 160 = 7.75, rounded to 8.
    QTest::newRow("narrow: width decides")
        << QSize(800, 748) << QRect(8, 39, 620, 496) << QPoint(651, 99) << QPoint(651, 124) << 15;
    // The height allows 555 * 160 / 748 = 118.7 and the width 158.8, so n is 118 and the picture
    // is 590 x 472.
    QTest::newRow("a 1024 x 600 screen: height decides")
        << QSize(1024, 555) << QRect(7, 37, 590, 472) << QPoint(620, 94) << QPoint(620, 118) << 14;
    // n stays at its lower limit of 40, and the window refuses to shrink to the client size asked
    // for; the left edge, 2.5, rounds up to 3.
    QTest::newRow("too small: a quarter, no less")
        << QSize(100, 80) << QRect(3, 13, 200, 160) << QPoint(210, 32) << QPoint(210, 40) << 5;
  }

  void ControlsAreReducedTogetherToFit() {
    QFETCH(QSize, client);
    QFETCH(QRect, picture);
    QFETCH(QPoint, lives);
    QFETCH(QPoint, score);
    QFETCH(int, fontPixels);
    ShownForm shown;
    QVERIFY(QTest::qWaitForWindowExposed(&shown.form));
    MainForm& form = shown.form;
    // The client area never gets smaller than the layout at a quarter of its size.
    form.resize(client + QSize(0, form.menuBar()->height()));
    // 258 x 187 is a quarter of 1032 x 748. For the 100 x 80 row this is the size to wait for,
    // since the requested one never comes; for the other rows expandedTo changes nothing.
    QTRY_COMPARE(form.centralWidget()->size(), client.expandedTo(QSize(258, 187)));
    QCOMPARE(form.Picture().geometry(), picture);
    auto* livesLabel = form.findChild<QLabel*>("Lives");
    auto* scoreLabel = form.findChild<QLabel*>("ScoreL");
    QCOMPARE(livesLabel->pos(), lives);
    QCOMPARE(scoreLabel->pos(), score);
    QCOMPARE(livesLabel->font().pixelSize(), fontPixels);
    QCOMPARE(scoreLabel->font().pixelSize(), fontPixels);
    // Nothing is cut off: every control lies inside the client area, whole.
    const QRect area = form.centralWidget()->rect();
    for (const QWidget* control :
         {static_cast<QWidget*>(&form.Picture()), static_cast<QWidget*>(livesLabel),
          static_cast<QWidget*>(scoreLabel)}) {
      QVERIFY2(area.contains(control->geometry()), qPrintable(Layout(form)));
    }
    // The geometry check alone would pass a label too narrow for its text, so the width is also
    // measured against the text in the reduced font.
    QVERIFY(scoreLabel->width() >= scoreLabel->fontMetrics().horizontalAdvance("Score:"));
  }

  // A label's new text at a reduced scale keeps the reduced font and is shown whole.
  void LabelsSetWhileReducedKeepTheirScale() {
    ShownForm shown;
    QVERIFY(QTest::qWaitForWindowExposed(&shown.form));
    QVERIFY(shown.ClientSized(QSize(516, 374)));
    qt::QtServices services(shown.form);
    // Much longer than the text the label starts with, so the label has to widen for it while the
    // window is at half scale.
    services.SetLabel(platform::LabelId::ScoreL, "Score: -123456789");
    auto* label = shown.form.findChild<QLabel*>("ScoreL");
    QCOMPARE(label->font().pixelSize(), 10);
    QVERIFY(label->width() >= label->fontMetrics().horizontalAdvance("Score: -123456789"));
    // Back at full size the label has its designed font again.
    QVERIFY(shown.ClientSized(QSize(1032, 748)));
    // The font must be worked out from the designed 19 pixels, not from the current one: the
    // half-scale size was rounded to 10, and doubling that would give 20.
    QCOMPARE(label->font().pixelSize(), 19);
    QCOMPARE(label->pos(), QPoint(840, 160));
  }

  // Every cell of a picture with a colour of its own per cell shows that colour at its centre
  // as the reduced picture shows it: nothing cut off, shifted or stretched out of place.
  void ReducedPictureShowsEveryCellInPlace_data() {
    QTest::addColumn<QSize>("client");
    QTest::newRow("half") << QSize(516, 374);
    // A 20-pixel cell shrinks to 15.5 pixels here, so cell borders fall between whole pixels,
    // which the exact half does not produce.
    QTest::newRow("124 of 160") << QSize(800, 748);
    // Cells are 5 pixels wide. The centre of column 1 is 20 * 200 / 1600 = 2, the middle one of
    // pixels 0 to 4.
    QTest::newRow("a quarter") << QSize(258, 187);
  }

  void ReducedPictureShowsEveryCellInPlace() {
    QFETCH(QSize, client);
    ShownForm shown;
    QVERIFY(QTest::qWaitForWindowExposed(&shown.form));
    QVERIFY(shown.ClientSized(client));
    qt::QtServices services(shown.form);
    // Column goes into red and row into green. The largest values, 40 * 6 = 240 and 32 * 7 = 224,
    // still fit in a byte, so no channel spills into the next and no two cells share a colour.
    const auto cellColour = [](int column, int row) -> uint {
      return (static_cast<uint>(column) * 6) << 16 | (static_cast<uint>(row) * 7) << 8 | 0x80;
    };
    platform::Bitmap picture(render::kPictureWidth, render::kPictureHeight);
    // Dividing by 20 and adding 1 turns pixels 0 to 19 into cell 1 and pixel 799 into column 40,
    // the same counting as ShownCellCentre.
    for (int y = 0; y < render::kPictureHeight; ++y) {
      for (int x = 0; x < render::kPictureWidth; ++x)
        picture.Set(x, y, cellColour(x / 20 + 1, y / 20 + 1));
    }
    services.Present(picture);
    QWidget& shownPicture = shown.form.Picture();
    const QImage grabbed = shownPicture.grab().toImage();
    // The lookups below use widget coordinates as image coordinates, which holds only if the grab
    // has one image pixel per widget pixel. With a device pixel ratio above 1 it would be larger
    // and stop here.
    QCOMPARE(grabbed.size(), shownPicture.size());
    for (int row = 1; row <= 32; ++row) {
      for (int column = 1; column <= 40; ++column) {
        const QPoint centre = ShownCellCentre(shownPicture, column, row);
        // The mask drops the alpha byte, which the grabbed image fills in and cellColour leaves at
        // zero.
        QVERIFY2((grabbed.pixel(centre) & 0xFFFFFF) == cellColour(column, row),
                 qPrintable(QString("cell %1, %2").arg(column).arg(row)));
      }
    }
  }

  void PictureIsEightHundredBySixHundredForty() {
    MainForm form;
    QCOMPARE(form.Picture().size(), QSize(render::kPictureWidth, render::kPictureHeight));
  }

  void NoControlTakesTheFocus() {
    MainForm form;
    // findChildren searches the whole tree below the form, menu bar included. A child holding the
    // focus would be offered key presses ahead of the window, so a new control must be given
    // Qt::NoFocus as well.
    for (const QWidget* child : form.findChildren<QWidget*>()) {
      QVERIFY2(child->focusPolicy() == Qt::NoFocus,
               qPrintable(child->objectName() + " " + child->metaObject()->className()));
    }
  }

  void PictureShowsTheBitmapPixelForPixel_data() {
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<uint>("colour");
    // The three channels differ, so a swap of red and blue would show.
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
    // A single pixel is set on a plain fill, so a shift by even one pixel changes the colour read
    // at that point.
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
    // The numbers are Windows virtual-key codes, not Qt's key values, so the form has to translate
    // between them.
    QTest::newRow("left arrow") << int(Qt::Key_Left) << int(Qt::NoModifier)
                                << QStringList{"key 37"};
    QTest::newRow("down arrow") << int(Qt::Key_Down) << int(Qt::NoModifier)
                                << QStringList{"key 40"};
    // With a shift modifier QTest first presses the Shift key itself, so the game gets 16 and then
    // 67, the code of the letter whatever its case.
    QTest::newRow("shifted c") << int(Qt::Key_C) << int(Qt::ShiftModifier)
                               << QStringList{"key 16", "key 67"};
    QTest::newRow("g") << int(Qt::Key_G) << int(Qt::NoModifier) << QStringList{"key 71"};
    QTest::newRow("escape") << int(Qt::Key_Escape) << int(Qt::NoModifier) << QStringList{"key 27"};
    // An empty list means the game must not be called at all for this key.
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
    // A click is a press and a release, yet one call is expected per key: releases are not passed
    // on.
    QCOMPARE(shown.events.calls, expected);
  }

  void AutoRepeatedKeysReachTheGame() {
    ShownForm shown;
    QVERIFY(shown.Active());
    QWindow* window = shown.form.windowHandle();
    // The last argument marks the event as an auto-repeat. One real press and two repeats must
    // give three calls, and the final release none.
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
    // Points are in picture coordinates, and the text names the button and the point the game
    // should get.
    QTest::newRow("left inside") << int(Qt::LeftButton) << QPoint(5, 7) << QPoint(5, 7)
                                 << "up left 5 7";
    QTest::newRow("right inside") << int(Qt::RightButton) << QPoint(799, 639) << QPoint(799, 639)
                                  << "up right 799 639";
    QTest::newRow("middle inside")
        << int(Qt::MiddleButton) << QPoint(100, 200) << QPoint(100, 200) << "up middle 100 200";
    // A press on the picture keeps the mouse: the release elsewhere comes back to it.
    QTest::newRow("left out to the labels")
        << int(Qt::LeftButton) << QPoint(5, 5) << QPoint(900, 10) << "up left 900 10";
    // Negative coordinates must arrive as they are, not clamped to 0. The picture starts 50 pixels
    // down, so -30 is still inside the client area, 20 pixels from its top.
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
    // Press and release go to the window instead of the picture widget, so Qt's own rule applies:
    // the widget that got the press also gets the release. OnWindow only adds an offset and
    // therefore works for points outside the picture too.
    QTest::mousePress(window, qtButton, Qt::NoModifier, shown.OnWindow(pressed));
    QTest::mouseRelease(window, qtButton, Qt::NoModifier, shown.OnWindow(released));
    // The list must hold exactly one entry, so a press that reached the game as a call of its own
    // would fail here.
    QCOMPARE(shown.events.calls, QStringList{expected});
  }

  // At a reduced scale a release reaches the game in picture pixels, inside the picture or
  // out of it.
  void ReducedReleasesReachTheGameInPicturePixels_data() {
    QTest::addColumn<QSize>("client");
    QTest::addColumn<QPoint>("pressed");
    QTest::addColumn<QPoint>("released");
    QTest::addColumn<QString>("expected");
    // Pressed and released are points of the reduced picture widget; the expected text holds
    // picture pixels, twice as large at half scale.
    QTest::newRow("half, inside") << QSize(516, 374) << QPoint(5, 7) << QPoint(5, 7)
                                  << "up left 10 14";
    // The last shown pixel, 399, stands for 798 and not 799, as 399 * 800 / 400 is exact.
    QTest::newRow("half, last pixel")
        << QSize(516, 374) << QPoint(399, 319) << QPoint(399, 319) << "up left 798 638";
    QTest::newRow("half, out to the labels")
        << QSize(516, 374) << QPoint(5, 5) << QPoint(450, 10) << "up left 900 20";
    // The picture's left edge is at x = 5 here, so -4 is still in the window, one pixel from its
    // border.
    QTest::newRow("half, out to the left")
        << QSize(516, 374) << QPoint(2, 150) << QPoint(-4, 150) << "up left -8 300";
    QTest::newRow("half, out above")
        << QSize(516, 374) << QPoint(2, 150) << QPoint(100, -1) << "up left 200 -2";
    // The widget is 620 x 496: 100 * 800 / 620 = 129.03 and 200 * 640 / 496 = 258.06.
    QTest::newRow("124 of 160, inside")
        << QSize(800, 748) << QPoint(100, 200) << QPoint(100, 200) << "up left 129 258";
    // The fraction is dropped, not rounded: 619 * 800 / 620 = 798.7 gives 798. Rounding up at the
    // far edge could lead to 800, one past the picture.
    QTest::newRow("124 of 160, last pixel")
        << QSize(800, 748) << QPoint(619, 495) << QPoint(619, 495) << "up left 798 638";
    QTest::newRow("124 of 160, out below")
        << QSize(800, 748) << QPoint(300, 490) << QPoint(310, 520) << "up left 400 670";
  }

  void ReducedReleasesReachTheGameInPicturePixels() {
    QFETCH(QSize, client);
    QFETCH(QPoint, pressed);
    QFETCH(QPoint, released);
    QFETCH(QString, expected);
    ShownForm shown;
    QVERIFY(QTest::qWaitForWindowExposed(&shown.form));
    // The resize must be complete before OnWindow is called, because the picture's place in the
    // window depends on the scale.
    QVERIFY(shown.ClientSized(client));
    QWindow* window = shown.form.windowHandle();
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, shown.OnWindow(pressed));
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, shown.OnWindow(released));
    QCOMPARE(shown.events.calls, QStringList{expected});
  }

  // A click at the centre of any cell, as shown at any scale, is a release on that cell.
  void ClicksOnEveryShownCellReachItsCell_data() {
    // These include scales at which a cell is not a whole number of pixels, where rounding on the
    // way out and back could land a click in the next cell.
    QTest::addColumn<QSize>("client");
    QTest::newRow("full") << QSize(1032, 748);
    QTest::newRow("159 of 160") << QSize(1032, 747);
    QTest::newRow("124 of 160") << QSize(800, 748);
    QTest::newRow("118 of 160") << QSize(1024, 555);
    QTest::newRow("half") << QSize(516, 374);
    QTest::newRow("a quarter") << QSize(258, 187);
  }

  void ClicksOnEveryShownCellReachItsCell() {
    QFETCH(QSize, client);
    ShownForm shown;
    QVERIFY(QTest::qWaitForWindowExposed(&shown.form));
    QVERIFY(shown.ClientSized(client));
    QWindow* window = shown.form.windowHandle();
    QStringList missed;
    for (int row = 1; row <= 32; ++row) {
      for (int column = 1; column <= 40; ++column) {
        // At 124 of 160, column 40 is clicked at 1580 * 620 / 1600 = 612; the game should get 612
        // * 800 / 620 = 789, and 789 / 20 + 1 is 40 again.
        const QPoint at = shown.OnWindow(ShownCellCentre(shown.form.Picture(), column, row));
        // Cleared before each click, so that the checks below see this cell's calls only.
        shown.events.calls.clear();
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, at);
        // value(0) gives an empty string when no call came, so a lost click ends up in the list of
        // misses instead of reading past the end.
        const QStringList words = shown.events.calls.value(0).split(' ');
        // A hit is one call of four words, such as "up left 10 10", whose last two words lead back
        // to the cell.
        if (shown.events.calls.size() != 1 || words.size() != 4 ||
            words[2].toInt() / 20 + 1 != column || words[3].toInt() / 20 + 1 != row) {
          missed
              << QString("cell %1, %2: %3").arg(column).arg(row).arg(shown.events.calls.join("; "));
        }
      }
    }
    // Misses are gathered over the whole grid and the first five are printed, which shows whether
    // a single cell or a whole row is off.
    QVERIFY2(missed.isEmpty(), qPrintable(missed.mid(0, 5).join("\n")));
  }

  void ReleaseAfterAPressElsewhereIsNotThePictures() {
    ShownForm shown;
    QVERIFY(QTest::qWaitForWindowExposed(&shown.form));
    QWindow* window = shown.form.windowHandle();
    const QPoint onLabels = shown.OnWindow(QPoint(900, 10));
    // The press lands to the right of the picture, so the release over the picture belongs to
    // whatever took the press, and the game hears nothing.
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
    // The form is never shown here: the label must take its new width at once, without waiting for
    // a layout pass or a paint.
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
    // The action is found by its object name, and the same name is what the game is told when it
    // is chosen.
    QAction* finish = shown.form.findChild<QAction*>("PlaceFinish1");
    QVERIFY(finish != nullptr);
    finish->trigger();
    QCOMPARE(shown.events.calls, QStringList{"menu PlaceFinish1"});
    // Triggering the action from code does not close the menu as a user's choice would, so it is
    // closed by hand.
    menu.close();
  }

  // The pop-up opens where the picture's point is shown, at a reduced scale too.
  void PopupEditMenuOpensAtTheShownPointWhenReduced() {
    ShownForm shown;
    // Moves the window off the screen's corner before it is shown. The menu's exact position is
    // compared below, and QMenu shifts a pop-up that would not fit on the screen.
    shown.form.move(40, 40);
    QVERIFY(QTest::qWaitForWindowExposed(&shown.form));
    QVERIFY(shown.ClientSized(QSize(516, 374)));
    qt::QtServices services(shown.form);
    QMenu& menu = shown.form.EditMenu();
    services.PopupEditMenu(40, 60);
    QVERIFY(menu.isVisible());
    // The service takes picture pixels: (40, 60) is shown at (20, 30) of the half-size widget, and
    // that point on the screen is where the menu must open.
    QCOMPARE(menu.pos(), shown.form.Picture().mapToGlobal(QPoint(20, 30)));
    menu.close();
  }

  // The level editor in a reduced window: a click on a cell as shown, then Place > Finish,
  // puts the finish on that cell.
  void EditorPlacesOnTheCellClickedWhenReduced_data() {
    QTest::addColumn<QSize>("client");
    QTest::addColumn<QPoint>("cell");
    // The first and last cells are the ones where an offset of one cell would leave the grid.
    QTest::newRow("half, top left") << QSize(516, 374) << QPoint(1, 1);
    QTest::newRow("half, bottom right") << QSize(516, 374) << QPoint(40, 32);
    QTest::newRow("118 of 160") << QSize(1024, 555) << QPoint(7, 9);
    QTest::newRow("124 of 160") << QSize(800, 748) << QPoint(23, 17);
  }

  void EditorPlacesOnTheCellClickedWhenReduced() {
    QFETCH(QSize, client);
    QFETCH(QPoint, cell);
    MainForm form;
    // The services need the form and the game needs the services, so they are built in this order;
    // SetEvents then closes the circle by sending the form's input to the game.
    qt::QtServices services(form);
    Main::TMainScr game(services, 1);
    form.SetEvents(&game);
    // The version question: its message, then 2 for the editor.
    testing_support::ModalDriver driver;
    // The answers are set up before OnShow because its modal boxes hold up the call until they are
    // dismissed. They are listed in the order in which the boxes appear.
    driver.Then<QMessageBox>([](QMessageBox& box) { box.accept(); });
    driver.Then<QDialog>([](QDialog& box) {
      box.findChild<QLineEdit*>()->setText("2");
      box.accept();
    });
    game.OnShow();
    // Checked before going on: without the answer 2 the game would not be in the editor, and the
    // later checks would fail for a misleading reason.
    QVERIFY2(driver.Finished(), qPrintable(driver.Failure()));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.resize(client + QSize(0, form.menuBar()->height()));
    QTRY_COMPARE(form.centralWidget()->size(), client);

    // Taken only after the resize has arrived. Cell (7, 9) at 118 of 160 is clicked at (95, 125)
    // of the picture, which is pixel (128, 169), and that divides back to 7 and 9.
    const QPoint at =
        form.Picture().mapTo(&form, ShownCellCentre(form.Picture(), cell.x(), cell.y()));
    QTest::mouseClick(form.windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
    // The open menu shows that the click went through the form to the game and that the game
    // answered through the services.
    QVERIFY(form.EditMenu().isVisible());
    auto* finish = form.findChild<QAction*>("PlaceFinish1");
    QVERIFY(finish != nullptr);
    finish->trigger();
    form.EditMenu().close();
    // The finish is kept in cells counted from 1, like the table. It must be the cell of the
    // earlier click, since triggering the action carries no position of its own.
    QCOMPARE(QPoint(game.World().FinishX, game.World().FinishY), cell);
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

// Widgets need a running QApplication, so the caller must have created one before this. The result
// of qExec is 0 when all tests pass and otherwise tells of failures, so it must be passed on.
int RunFormTests(int argc, char** argv) {
  FormTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "FormTest.moc"
