// The widget tests of the Qt backend, one Qt Test class per area, run in one program.
#include <QApplication>

int RunBoxesTests(int argc, char** argv);
int RunFormTests(int argc, char** argv);
int RunKeyMapTests(int argc, char** argv);
int RunLevelFilesTests(int argc, char** argv);
int RunMenusTests(int argc, char** argv);

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  int failed = 0;
  for (auto run :
       {RunKeyMapTests, RunMenusTests, RunFormTests, RunBoxesTests, RunLevelFilesTests}) {
    if (run(argc, argv) != 0) ++failed;
  }
  return failed == 0 ? 0 : 1;
}
