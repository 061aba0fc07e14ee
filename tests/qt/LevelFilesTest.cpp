// Level files the window refuses, through File > Load and as the command line gives one (the
// program hands it to OnOpenLevel once the window is up): a FIFO is refused as a folder is,
// without waiting for a writer, and a line with a NUL is quoted whole in the error box.
#include <QAction>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <fstream>
#include <string>

#include "Main/TMainScr.h"
#include "qt/MainForm.h"
#include "qt/QtServices.h"
#include "qt/Recording.h"
#include "support/Fifo.h"
#include "support/TempFolder.h"

namespace {

using testing_support::ModalDriver;

class LevelFilesTest : public QObject {
  Q_OBJECT

 private slots:
  void RefusedWithTheGamesErrorAsAWhole_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("throughLoad");
    QTest::addColumn<QString>("message");
    const QString denied = "File access denied.";
    const QString nul = QString::fromUtf8("'3\u2400x' is not a valid integer value.");
    QTest::newRow("a FIFO, File > Load") << "pipe.txt" << true << denied;
    QTest::newRow("a FIFO, the command line") << "pipe.txt" << false << denied;
    QTest::newRow("a NUL in a line, File > Load") << "with-nul.txt" << true << nul;
    QTest::newRow("a NUL in a line, the command line") << "with-nul.txt" << false << nul;
  }

  void RefusedWithTheGamesErrorAsAWhole() {
    QFETCH(QString, name);
    QFETCH(bool, throughLoad);
    QFETCH(QString, message);
    const testing_support::TempFolder folder;
    testing_support::Fifo fifo(folder / "pipe.txt");
    {
      std::ofstream nul(folder / "with-nul.txt", std::ios::binary);
      nul.write("3\0x\r\n", 5);
    }
    const std::string path = folder / name.toStdString();

    qt::MainForm form;
    qt::QtServices services(form);
    Main::TMainScr game(services, 1);
    form.SetEvents(&game);
    // The version question: its message, then 1 for the game.
    ModalDriver driver;
    driver.Then<QMessageBox>([](QMessageBox& box) { box.accept(); });
    driver.Then<QDialog>([](QDialog& box) {
      box.findChild<QLineEdit*>()->setText("1");
      box.accept();
    });
    game.OnShow();
    QVERIFY2(driver.Finished(), qPrintable(driver.Failure()));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    if (throughLoad) {
      driver.Then<QFileDialog>([&](QFileDialog& dialog) {
        dialog.selectFile(QString::fromStdString(path));
        QMetaObject::invokeMethod(&dialog, "accept");
      });
    }
    QString shown;
    driver.Then<QMessageBox>([&](QMessageBox& box) {
      shown = box.text();
      box.button(QMessageBox::Ok)->click();
    });
    if (throughLoad) {
      auto* load = form.findChild<QAction*>("Load1");
      QVERIFY(load != nullptr);
      load->trigger();
    } else {
      game.OnOpenLevel(path);
    }
    QVERIFY2(driver.Finished(), qPrintable(driver.Failure()));
    QCOMPARE(shown, message);
    QVERIFY(!fifo.ReleasedAWaitingReader());
  }
};

}  // namespace

int RunLevelFilesTests(int argc, char** argv) {
  LevelFilesTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "LevelFilesTest.moc"
