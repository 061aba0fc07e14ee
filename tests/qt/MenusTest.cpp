// The main menu bar and the editor's pop-up: names, order, captions, separators and pictures,
// no shortcuts, and every item reaching the game by its form name.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QTest>

#include "qt/MainForm.h"
#include "qt/MenuBuilder.h"
#include "qt/Recording.h"
#include "qt/TileImages.h"
#include "render/Tiles.h"

namespace {

// The tile index whose picture an icon shows at 20 x 20, 0 when it shows none of them.
int TileShown(const QIcon& icon) {
  // QImage counts images of different formats as unequal, so both sides are converted to the same
  // format before they are compared.
  const QImage shown = icon.pixmap(20, 20).toImage().convertToFormat(QImage::Format_ARGB32);
  // Tile numbers start at 1, which leaves 0 free to mean no match. The lowest matching number wins
  // if two tiles look alike.
  for (int index = 1; index <= render::kTileCount; ++index) {
    if (shown == qt::TileImage(index).convertToFormat(QImage::Format_ARGB32)) {
      return index;
    }
  }
  return 0;
}

// One line per entry: "name-" a separator, "name>Caption" a sub-menu, "name=Caption" an item,
// followed by "@N" when it shows the picture of tile N ("@?" for a picture that is no tile).
QStringList Describe(const QList<QAction*>& actions) {
  QStringList lines;
  for (const QAction* action : actions) {
    QString line = action->objectName();
    // Separators are handled first and end the line at once, so "N4" becomes "N4-" with neither
    // caption nor picture.
    if (action->isSeparator()) {
      lines << line + "-";
      continue;
    }
    // Only the sub-menu's own entry is described, not what it holds: File1 lists "New2>New", and
    // the contents of New2 need a row of their own in MenuEntries_data.
    line += (action->menu() != nullptr ? ">" : "=") + action->text();
    if (!action->icon().isNull()) {
      const int tile = TileShown(action->icon());
      line += tile == 0 ? QString("@?") : QString("@%1").arg(tile);
    }
    lines << line;
  }
  return lines;
}

class MenusTest : public QObject {
  Q_OBJECT

 private slots:
  void MenuBarHoldsFileThenHelp() {
    qt::MainForm form;
    QCOMPARE(form.menuBar()->objectName(), QString("MainMenu1"));
    QCOMPARE(Describe(form.menuBar()->actions()), QStringList({"File1>File", "Help1>Help"}));
  }

  // Each row gives a menu's object name and its complete contents in Describe's notation. The
  // lists are compared whole, so a new, dropped or moved entry must be changed here too.
  void MenuEntries_data() {
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("File1") << "File1" << QStringList{"New2>New",   "N4-", "Save1=Save",
                                                     "Load1=Load", "N1-", "Exit1=Exit"};
    QTest::newRow("New2") << "New2" << QStringList{"New1=New Map", "NewGame1=New Game"};
    QTest::newRow("Help1") << "Help1"
                           << QStringList{"HowtoPlay1=How to Play@7", "Controls1=Controls@4",
                                          "HowtousetheEditor1=How to use the Level Editor@8", "N3-",
                                          "About1=About@14"};
    QTest::newRow("EditMenu") << "EditMenu"
                              << QStringList{"Place1>Place", "Delete1>Delete", "N2-",
                                             "Options1>Options"};
    // The sub-menus carry the picture of one of their items: Gun1 shows tile 8 like GunRight1, and
    // Ship1 shows tile 7 like ShipTop1.
    QTest::newRow("Place1") << "Place1"
                            << QStringList{"Gun1>Gun@8", "Ship1>Ship@7", "PlaceFinish1=Finish@14"};
    QTest::newRow("Gun1") << "Gun1"
                          << QStringList{"GunRight1=Right@8", "GunBottom1=Bottom@9",
                                         "GunLeft1=Left@10", "GunTop1=Top@11"};
    QTest::newRow("Ship1") << "Ship1"
                           << QStringList{"ShipRight1=Right@4", "ShipBottom1=Bottom@5",
                                          "ShipLeft1=Left@6", "ShipTop1=Top@7"};
    QTest::newRow("Delete1") << "Delete1"
                             << QStringList{"DeleteGun1=Gun@8", "DeleteShip1=Ship@7",
                                            "DeleteFinish1=Place Finish@14"};
    QTest::newRow("Options1") << "Options1" << QStringList{"SetLives1=Set Lives"};
  }

  void MenuEntries() {
    QFETCH(QString, menu);
    QFETCH(QStringList, expected);
    qt::MainForm form;
    // The search goes down through all descendants of the form, so nested menus such as Gun1 are
    // found by name as well as the top ones.
    const auto* found = form.findChild<QMenu*>(menu);
    QVERIFY2(found != nullptr, qPrintable(menu));
    QCOMPARE(Describe(found->actions()), expected);
  }

  void NoItemHasAShortcutOrMnemonic() {
    qt::MainForm form;
    const QList<QAction*> actions = form.findChildren<QAction*>();
    // Without this check an empty list would let the loop below pass without testing anything.
    QVERIFY(!actions.isEmpty());
    for (const QAction* action : actions) {
      QVERIFY2(action->shortcuts().isEmpty(), qPrintable(action->objectName()));
      QVERIFY2(QKeySequence::mnemonic(action->text()).isEmpty(), qPrintable(action->text()));
    }
  }

  // Qt reads a single & in a caption as the mark of a mnemonic, so "C&V" would turn V into one.
  // Doubled, it is shown as a plain &.
  void CaptionAmpersandStaysText() {
    QCOMPARE(qt::MenuText("C&V"), QString("C&&V"));
    QVERIFY(QKeySequence::mnemonic(qt::MenuText("C&V")).isEmpty());
  }

  // These are the entries of MenuEntries_data that have neither a sub-menu nor a separator. A new
  // item belongs in both tables, or its call to the game goes untested.
  void ChoosingAnItemCallsTheGameByName_data() {
    QTest::addColumn<QString>("name");
    for (const char* name : {"New1",          "NewGame1",     "Save1",       "Load1",
                             "Exit1",         "HowtoPlay1",   "Controls1",   "HowtousetheEditor1",
                             "About1",        "GunRight1",    "GunBottom1",  "GunLeft1",
                             "GunTop1",       "ShipRight1",   "ShipBottom1", "ShipLeft1",
                             "ShipTop1",      "PlaceFinish1", "DeleteGun1",  "DeleteShip1",
                             "DeleteFinish1", "SetLives1"}) {
      QTest::newRow(name) << QString(name);
    }
  }

  void ChoosingAnItemCallsTheGameByName() {
    QFETCH(QString, name);
    qt::MainForm form;
    testing_support::RecordingEvents events;
    form.SetEvents(&events);
    QAction* action = form.findChild<QAction*>(name);
    QVERIFY(action != nullptr);
    action->trigger();
    // The whole list of calls is compared, so an item that reports nothing, reports twice or sends
    // another name fails.
    QCOMPARE(events.calls, QStringList{"menu " + name});
  }

  // A menu picture is made at whatever size a screen asks for, every pixel of the tile
  // repeated: sharp on high-density screens too. Disabled items get the style's own look.
  void TileIconsAreTheTileEnlargedAtEverySize() {
    const int index = render::TileIndex(render::TileKind::Ship, world::Top);
    const QIcon icon = qt::TileIcon(index);
    const QImage tile = qt::TileImage(index).convertToFormat(QImage::Format_ARGB32);
    // 30 is one and a half times the tile's side, so some pixels are repeated and others are not.
    // The fast transformation picks the nearest pixel without blending, which makes the expected
    // image exact at this size too.
    for (int size : {20, 30, 40, 60}) {
      const QImage shown =
          icon.pixmap(QSize(size, size)).toImage().convertToFormat(QImage::Format_ARGB32);
      QCOMPARE(shown, tile.scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation));
    }
    // 20 x 20 logical pixels at a ratio of 2.0 must come back as 40 x 40 real ones, not as a 20 x
    // 20 picture stretched later.
    const QPixmap dense = icon.pixmap(QSize(20, 20), 2.0);
    QCOMPARE(dense.size(), QSize(40, 40));
    QCOMPARE(dense.devicePixelRatio(), 2.0);
    QImage denseImage = dense.toImage().convertToFormat(QImage::Format_ARGB32);
    denseImage.setDevicePixelRatio(1.0);
    QCOMPARE(denseImage, tile.scaled(40, 40, Qt::IgnoreAspectRatio, Qt::FastTransformation));
    const QImage disabled = icon.pixmap(QSize(20, 20), QIcon::Disabled)
                                .toImage()
                                .convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(disabled.size(), QSize(20, 20));
    // Size and format are equal at this point, so the difference must lie in the pixels
    // themselves.
    QVERIFY(disabled != tile);
    QCOMPARE(icon.availableSizes(), QList<QSize>({QSize(20, 20)}));
    // The numbers just below and just above the tile range give a null icon, which Describe would
    // show as no picture at all.
    QVERIFY(qt::TileIcon(0).isNull());
    QVERIFY(qt::TileIcon(render::kTileCount + 1).isNull());
  }

  void WindowIconIsTheShipFacingUpEnlarged() {
    const QIcon icon = qt::WindowIcon();
    const QImage tile = qt::TileImage(render::TileIndex(render::TileKind::Ship, world::Top));
    // Collects the tile's colours, alpha included, to compare as a set. This tests which colours
    // appear in the icon, not where they stand.
    QSet<QRgb> tileColours;
    for (int y = 0; y < tile.height(); ++y) {
      for (int x = 0; x < tile.width(); ++x) tileColours.insert(tile.pixel(x, y));
    }
    // None of these sizes is a multiple of 20, so smooth scaling would have to blend neighbouring
    // pixels and bring in colours the tile lacks.
    for (int size : {32, 48, 64}) {
      const QImage shown = icon.pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32);
      QCOMPARE(shown.size(), QSize(size, size));
      // Enlarged pixel for pixel: every icon pixel is a pixel of the tile, never a blend.
      QSet<QRgb> shownColours;
      for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) shownColours.insert(shown.pixel(x, y));
      }
      // Equality works both ways: no colour may be added, and none of the tile's colours may be
      // lost.
      QCOMPARE(shownColours, tileColours);
    }
  }
};

}  // namespace

int RunMenusTests(int argc, char** argv) {
  MenusTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "MenusTest.moc"
