// The modal boxes and file dialogs of the Qt services: titles, texts, presets, answers.
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include "Main/TMainScr.h"
#include "qt/MainForm.h"
#include "qt/QtServices.h"
#include "qt/Recording.h"

namespace {

using testing_support::ModalDriver;

// The boxes are titled by the program's file name (ApplicationTitle): this test program is
// tovalen_qt_tests.
const QString kTestProgramTitle = "tovalen_qt_tests";

// What each test builds first: a real main form and the Qt services on top of it. The form is
// declared first because the services are constructed from it. The boxes are modal, so a test
// gives its ModalDriver the handlers before making the call that opens a box, and each handler has
// to close its box for the call to return.
struct Services {
  qt::MainForm form;
  qt::QtServices services{form};
};

// What an input box showed, and how the test answered it.
struct InputSeen {
  QString title;
  QString prompt;
  QString text;
  QString selected;
  int maxLength = 0;
};

// A QVERIFY that fails here leaves only this function, not the test. The fields of seen then keep
// their defaults, and the caller's comparisons fail on them.
void Observe(QDialog& box, InputSeen& seen) {
  auto* field = box.findChild<QLineEdit*>();
  auto* prompt = box.findChild<QLabel*>();
  QVERIFY(field != nullptr && prompt != nullptr);
  seen.title = box.windowTitle();
  seen.prompt = prompt->text();
  seen.text = field->text();
  // Equals the whole text only if the default is selected, so that typing replaces it.
  seen.selected = field->selectedText();
  seen.maxLength = field->maxLength();
}

// Picks a file the way the Open or Save button does.
void Choose(QFileDialog& dialog, const QString& name) {
  dialog.selectFile(name);
  // accept is protected in QFileDialog, so it is called by name through the meta-object.
  QMetaObject::invokeMethod(&dialog, "accept");
}

// Creates the file, or empties one that exists, and writes size characters into it. With the
// default size the file is there but has 0 bytes, which lets a test tell later whether something
// wrote to it.
void Touch(const QString& path, qint64 size = 0) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  QVERIFY(file.write(QByteArray(size, '0')) == size);
}

// Whether every column of a file list is wide enough for its heading and for each entry, and
// all of them fit side by side in the list without scrolling.
QString ColumnsCutOff(QTreeView& tree) {
  // sizeHintForColumn is public in QAbstractItemView but protected in QTreeView, so it is called
  // through the base class.
  QAbstractItemView& list = tree;
  QHeaderView* header = tree.header();
  int total = 0;
  for (int column = 0; column < header->count(); ++column) {
    const int width = header->sectionSize(column);
    const QString heading = list.model()->headerData(column, Qt::Horizontal).toString();
    // Returns at the first fault with a text naming the column; an empty string means that all
    // columns fit.
    if (width < list.sizeHintForColumn(column)) return heading + " cuts off an entry";
    if (width < header->sectionSizeHint(column)) return heading + " cuts off its heading";
    total += width;
  }
  // Columns wide enough for their own contents may still be too wide together: 200, 80, 60 and 100
  // make 440, which a viewport of 430 could only show by scrolling.
  if (total > list.viewport()->width()) return "the columns do not fit side by side";
  return {};
}

// Qt Test runs the private slots one after another. A slot ending in _data is not a test but fills
// the table for the slot it is named after, which then runs once a row and reads its values with
// QFETCH. Tests share nothing through the class; each makes its own Services and driver.
class BoxesTest : public QObject {
  Q_OBJECT

 private slots:
  void MessageBoxShowsTextUnderTheProgramsTitle_data() {
    QTest::addColumn<QString>("text");
    // The second row has the characters that Qt could take for a mnemonic or for rich text; they
    // must come back unchanged.
    QTest::newRow("plain") << "The arrow keys move the ship";
    QTest::newRow("ampersand and angle brackets stay text") << "C&V turn the <b>Ship</b>";
  }

  void MessageBoxShowsTextUnderTheProgramsTitle() {
    QFETCH(QString, text);
    Services services;
    QString title, shown;
    int buttons = 0;
    // Starts as true, so that the check for no icon fails if the handler never ran.
    bool icon = true;
    ModalDriver driver;
    driver.Then<QMessageBox>([&](QMessageBox& box) {
      title = box.windowTitle();
      shown = box.text();
      buttons = int(box.buttons().size());
      icon = box.icon() != QMessageBox::NoIcon;
      QVERIFY(box.textFormat() == Qt::PlainText);
      // Return has to close the box by itself, as it would for a player who uses only the
      // keyboard.
      QTest::keyClick(&box, Qt::Key_Return);
    });
    services.services.ShowMessage(text.toStdString());
    // Checked before the captured values, so that a box that never came is reported with the
    // driver's reason and not as an empty title.
    QVERIFY2(driver.Finished(), qPrintable(driver.Failure()));
    QCOMPARE(title, kTestProgramTitle);
    QCOMPARE(shown, text);
    QCOMPARE(buttons, 1);
    QVERIFY(!icon);
  }

  void ErrorBoxShowsTextUnderTheProgramsTitle() {
    Services services;
    QString title, shown;
    ModalDriver driver;
    driver.Then<QMessageBox>([&](QMessageBox& box) {
      title = box.windowTitle();
      shown = box.text();
      // Leaves through the OK button, where the message test above uses the keyboard.
      box.button(QMessageBox::Ok)->click();
    });
    services.services.ShowError("'x' is not a valid integer value.");
    QVERIFY2(driver.Finished(), qPrintable(driver.Failure()));
    QCOMPARE(title, kTestProgramTitle);
    QCOMPARE(shown, QString("'x' is not a valid integer value."));
  }

  void InputBoxShowsCaptionPromptAndSelectedDefault() {
    Services services;
    InputSeen seen;
    ModalDriver driver;
    driver.Then<QDialog>([&](QDialog& box) {
      Observe(box, seen);
      // The answer does not matter here, so the box is simply cancelled once its contents are
      // noted.
      box.reject();
    });
    services.services.InputBox("Game Version", "Please enter your choise here", "1");
    QVERIFY2(driver.Finished(), qPrintable(driver.Failure()));
    QCOMPARE(seen.title, QString("Game Version"));
    QCOMPARE(seen.prompt, QString("Please enter your choise here"));
    QCOMPARE(seen.text, QString("1"));
    QCOMPARE(seen.selected, QString("1"));
    QCOMPARE(seen.maxLength, 255);
  }

  // How the player leaves the box after typing "42" over the default "7".
  void InputBoxAnswers_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("expected");
    QTest::newRow("Enter") << "enter"
                           << "42";
    QTest::newRow("OK button") << "ok"
                               << "42";
    QTest::newRow("Escape") << "escape"
                            << "7";
    QTest::newRow("Cancel button") << "cancel"
                                   << "7";
    QTest::newRow("closing the box") << "close"
                                     << "7";
  }

  void InputBoxAnswers() {
    QFETCH(QString, how);
    QFETCH(QString, expected);
    Services services;
    ModalDriver driver;
    driver.Then<QDialog>([&](QDialog& box) {
      auto* field = box.findChild<QLineEdit*>();
      // The default is selected when the box opens, so the typed digits replace it. Were it not,
      // the 7 would stay beside them and the confirming rows would not get 42.
      QTest::keyClicks(field, "42");
      auto* buttons = box.findChild<QDialogButtonBox*>();
      // Exactly one of these five lines applies to a row. The keys go to the input field, where
      // the focus of someone typing would be, so the dialog must react to Enter and Escape from
      // there.
      if (how == "enter") QTest::keyClick(field, Qt::Key_Return);
      if (how == "ok") buttons->button(QDialogButtonBox::Ok)->click();
      if (how == "escape") QTest::keyClick(field, Qt::Key_Escape);
      if (how == "cancel") buttons->button(QDialogButtonBox::Cancel)->click();
      if (how == "close") box.close();
    });
    const std::string answer = services.services.InputBox("Set Lives", "Lives", "7");
    QVERIFY2(driver.Finished(), qPrintable(driver.Failure()));
    QCOMPARE(QString::fromStdString(answer), expected);
  }

  void InputBoxTakesAtMost255Characters() {
    Services services;
    ModalDriver driver;
    driver.Then<QDialog>([&](QDialog& box) {
      auto* field = box.findChild<QLineEdit*>();
      // Types 45 characters more than the limit. They are to be refused while typing, leaving the
      // first 255 as the answer.
      QTest::keyClicks(field, QString(300, 'x'));
      QTest::keyClick(field, Qt::Key_Return);
    });
    const std::string answer = services.services.InputBox("Caption", "Prompt", "");
    QVERIFY2(driver.Finished(), qPrintable(driver.Failure()));
    QCOMPARE(answer, std::string(255, 'x'));
  }

  // The filter text is a row of description and pattern pairs parted by '|', with several patterns
  // parted by ';'. Qt wants one string for each pair, with the patterns in brackets and parted by
  // spaces. A description that already shows its patterns is not given them twice, a missing
  // pattern becomes *, and an empty filter gives no entry at all.
  void NameFilters_data() {
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("levels") << "Text File (*.txt)|*.txt" << QStringList{"Text File (*.txt)"};
    QTest::newRow("description without patterns")
        << "Levels|*.txt" << QStringList{"Levels (*.txt)"};
    QTest::newRow("several patterns")
        << "Pictures|*.bmp;*.dib" << QStringList{"Pictures (*.bmp *.dib)"};
    QTest::newRow("two pairs") << "Text File (*.txt)|*.txt|All files|*.*"
                               << QStringList{"Text File (*.txt)", "All files (*.*)"};
    QTest::newRow("pattern missing") << "Anything" << QStringList{"Anything (*)"};
    QTest::newRow("empty") << "" << QStringList{};
  }

  void NameFilters() {
    QFETCH(QString, filter);
    QFETCH(QStringList, expected);
    QCOMPARE(qt::NameFilters(filter.toStdString()), expected);
  }

  void OpenDialogIsSetUpFromTheOptionsAndKeepsTheCurrentFolder() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString level = folder.filePath("level1.txt");
    Touch(level);
    // Taken before the dialog opens, to show at the end that browsing to another folder did not
    // move the program's working folder.
    const QString before = QDir::currentPath();
    Services services;
    platform::FileDialogOptions options;
    options.title = "Open Level";
    options.filter = "Text File (*.txt)|*.txt";
    options.initialDir = folder.path().toStdString();
    QString title, directory;
    QStringList filters;
    // All start as false, so a handler that never ran cannot pass the checks below.
    bool nonNative = false, mustExist = false, opens = false;
    ModalDriver driver;
    driver.Then<QFileDialog>([&](QFileDialog& dialog) {
      // The settings are read before Choose, because accepting the dialog ends it.
      title = dialog.windowTitle();
      directory = dialog.directory().absolutePath();
      filters = dialog.nameFilters();
      nonNative = dialog.testOption(QFileDialog::DontUseNativeDialog);
      mustExist = dialog.fileMode() == QFileDialog::ExistingFile;
      opens = dialog.acceptMode() == QFileDialog::AcceptOpen;
      Choose(dialog, "level1.txt");
    });
    const std::optional<std::string> chosen = services.services.ExecuteOpen(options);
    QVERIFY2(driver.Finished(), qPrintable(driver.Failure()));
    QCOMPARE(title, QString("Open Level"));
    QCOMPARE(directory, QDir(folder.path()).absolutePath());
    QCOMPARE(filters, QStringList{"Text File (*.txt)"});
    // The handlers look for Qt's own dialog and its widgets, which a native dialog would not offer
    // them.
    QVERIFY(nonNative);
    QVERIFY(mustExist);
    QVERIFY(opens);
    QVERIFY(chosen.has_value());
    // The canonical paths are compared because the temporary folder may be reached through a
    // symbolic link, so that two different spellings name one file.
    QCOMPARE(QFileInfo(QString::fromStdString(*chosen)).canonicalFilePath(),
             QFileInfo(level).canonicalFilePath());
    QCOMPARE(QDir::currentPath(), before);
  }

  void OpenDialogPresetsTheNameLastChosen() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    Touch(folder.filePath("first.txt"));
    // Both dialogs are opened through this one object, since the name chosen in the first has to
    // be remembered until the second.
    Services services;
    platform::FileDialogOptions options;
    options.title = "Open Level";
    options.filter = "Text File (*.txt)|*.txt";
    options.initialDir = folder.path().toStdString();
    QStringList presets;
    ModalDriver driver;
    // The handlers answer the dialogs in the order they are added: the first accepts first.txt,
    // the second only looks at the preset name and cancels.
    driver.Then<QFileDialog>([&](QFileDialog& dialog) {
      presets << dialog.selectedFiles().value(0);
      Choose(dialog, "first.txt");
    });
    driver.Then<QFileDialog>([&](QFileDialog& dialog) {
      presets << QFileInfo(dialog.selectedFiles().value(0)).fileName();
      dialog.reject();
    });
    QVERIFY(services.services.ExecuteOpen(options).has_value());
    // A cancelled dialog gives no value, even though a name was preset in it.
    QVERIFY(!services.services.ExecuteOpen(options).has_value());
    QVERIFY2(driver.Finished(), qPrintable(driver.Failure()));
    // Only the second preset is compared. value gives an empty string if that entry is missing, so
    // the comparison fails instead of reading past the list.
    QCOMPARE(presets.value(1), QString("first.txt"));
  }

  // The folder of shipped levels as the player sees it: names, sizes in KiB, a type and a date
  // in each row, none cut short, in either dialog.
  void DialogsShowTheirColumnsInFull_data() {
    QTest::addColumn<bool>("opening");
    QTest::newRow("Open Level") << true;
    QTest::newRow("Save ToDo List") << false;
  }

  void DialogsShowTheirColumnsInFull() {
    QFETCH(bool, opening);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QStringList names{"01-first-shot.txt", "04-guard-duty.txt",
                            "a level with a name of forty letters.txt"};
    // 11304 bytes are about 11.04 KiB, so the size column has to make room for a figure with
    // decimals, and the long third name tests the name column.
    for (const QString& name : names) Touch(folder.filePath(name), 11304);
    Services services;
    platform::FileDialogOptions options;
    options.title = opening ? "Open Level" : "Save ToDo List";
    options.filter = "Text File (*.txt)|*.txt";
    options.initialDir = folder.path().toStdString();
    // Begins as a failure text, so the test fails with a fitting reason if the list is not found
    // or the handler never runs.
    QString cutOff = "the list did not show the folder";
    int rows = 0;
    ModalDriver driver;
    driver.Then<QFileDialog>([&](QFileDialog& dialog) {
      // treeView is the object name of the detailed list inside Qt's own file dialog. If it is not
      // found, the dialog is still rejected below, so the call can return.
      auto* list = dialog.findChild<QTreeView*>("treeView");
      if (list != nullptr) {
        // The folder is read in the background: wait until its rows are there and every
        // column has taken its width.
        static_cast<void>(QTest::qWaitFor(
            [&] {
              rows = list->model()->rowCount(list->rootIndex());
              cutOff = rows == names.size() ? ColumnsCutOff(*list) : "rows missing";
              return cutOff.isEmpty();
            },
            ModalDriver::kDeadlineMs / 2));
      }
      dialog.reject();
    });
    // The handler rejects either dialog, so neither call may give a name.
    if (opening) {
      QVERIFY(!services.services.ExecuteOpen(options).has_value());
    } else {
      QVERIFY(!services.services.ExecuteSave(options).has_value());
    }
    QVERIFY2(driver.Finished(), qPrintable(driver.Failure()));
    QCOMPARE(rows, names.size());
    QVERIFY2(cutOff.isEmpty(), qPrintable(cutOff));
  }

  // The save command writes NAME.txt for a chosen NAME: the question is about that file, in a
  // warning box titled as the dialog, and a No brings the dialog back with the name typed.
  void SaveAsksAboutTheFileReallyWritten_data() {
    // An empty existing means that no file is made beforehand, and an empty answer that no
    // question may come up. In the second row a file called map exists, but the save goes to
    // map.txt, so there is nothing to ask.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("existing");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("asked");
    QTest::addColumn<bool>("written");
    const QString question = "map.txt already exists.\nDo you want to replace it?";
    QTest::newRow("nothing there") << "map"
                                   << ""
                                   << ""
                                   << "" << true;
    QTest::newRow("the chosen name exists, its target does not") << "map"
                                                                 << "map"
                                                                 << ""
                                                                 << "" << true;
    QTest::newRow("target exists, replace") << "map"
                                            << "map.txt"
                                            << "yes" << question << true;
    QTest::newRow("target exists, keep it and cancel the dialog shown again")
        << "map"
        << "map.txt"
        << "no" << question << false;
  }

  void SaveAsksAboutTheFileReallyWritten() {
    QFETCH(QString, typed);
    QFETCH(QString, existing);
    QFETCH(QString, answer);
    QFETCH(QString, asked);
    QFETCH(bool, written);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    if (!existing.isEmpty()) Touch(folder.filePath(existing));
    // The dialog starts in the working folder, which holds no Levels folder.
    const QString before = QDir::currentPath();
    // Save1 is given no folder by the test, so the working folder is what directs its dialog to
    // the temporary one.
    QVERIFY(QDir::setCurrent(folder.path()));
    Services services;
    // The real game object runs on the Qt services, so the test covers the menu command together
    // with the dialog and the question.
    Main::TMainScr game(services.services, 1);
    game.World().GameVersion = world::GameVersionEditor;
    QString preset, question, questionTitle, presetAgain;
    // asksItself starts as true and the others as false, each the value that fails its check if
    // the dialog or the box never appears.
    bool saves = false, asksItself = true, warns = false;
    ModalDriver driver;
    driver.Then<QFileDialog>([&](QFileDialog& dialog) {
      preset = QFileInfo(dialog.selectedFiles().value(0)).fileName();
      saves = dialog.acceptMode() == QFileDialog::AcceptSave;
      // Qt's own question would be about the chosen name, map, and not about map.txt, so it has to
      // be switched off.
      asksItself = !dialog.testOption(QFileDialog::DontConfirmOverwrite);
      Choose(dialog, typed);
    });
    // Rows without an answer get no handler for a question, and their question text stays empty,
    // as asked is in those rows.
    if (!answer.isEmpty()) {
      driver.Then<QMessageBox>([&](QMessageBox& box) {
        question = box.text();
        questionTitle = box.windowTitle();
        // No must be the default button, so that pressing Enter without reading keeps the existing
        // file.
        warns = box.icon() == QMessageBox::Warning &&
                box.defaultButton() == box.button(QMessageBox::No);
        box.button(answer == "yes" ? QMessageBox::Yes : QMessageBox::No)->click();
      });
    }
    // After a No the save dialog comes up again. The handler notes the name offered there and
    // cancels, which ends the command without writing.
    if (answer == "no") {
      driver.Then<QFileDialog>([&](QFileDialog& dialog) {
        presetAgain = QFileInfo(dialog.selectedFiles().value(0)).fileName();
        dialog.reject();
      });
    }
    QVERIFY(game.OnMenu("Save1"));
    // Restored before the checks that follow, since a failing one returns from the test at once
    // and would leave later tests in a folder that is removed with this one.
    QVERIFY(QDir::setCurrent(before));
    QVERIFY2(driver.Finished(), qPrintable(driver.Failure()));
    QCOMPARE(preset, QString("Untitled"));
    QVERIFY(saves);
    QVERIFY(!asksItself);
    QCOMPARE(question, asked);
    if (!answer.isEmpty()) {
      QCOMPARE(questionTitle, QString("Save ToDo List"));
      QVERIFY(warns);
    }
    if (answer == "no") QCOMPARE(presetAgain, typed);
    // The level has one line a value; a file kept is the empty one made above.
    QCOMPARE(QFileInfo(folder.filePath("map.txt")).size() > 0, written);
    // The file with the bare chosen name must stay as empty as Touch made it, since the save goes
    // to map.txt.
    if (existing == "map") QCOMPARE(QFileInfo(folder.filePath("map")).size(), 0);
  }
};

}  // namespace

// Gives the result of qExec, which is 0 when all tests passed. The tests create widgets, so a
// QApplication has to exist before this is called.
int RunBoxesTests(int argc, char** argv) {
  BoxesTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "BoxesTest.moc"
