// The translation of Qt keys into the game's virtual-key codes.
#include <QTest>

#include "qt/KeyMap.h"

namespace {

// Checks qt::VirtualKeyFor against a table of Qt keys with modifiers and the code each pair must
// give. Qt Test fills the table through Translates_data, then runs Translates once for each row;
// RunKeyMapTests starts the run and hands back its failure count. A key without a code comes back
// as an empty optional, which the table writes as kNoCode: -1 lies outside std::uint16_t, so it
// can't be mistaken for a real code.
constexpr int kNoCode = -1;

class KeyMapTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test pairs this function with Translates by the _data suffix. The column names and types
  // must match the QFETCH lines there, or the fetch fails at run time.
  void Translates_data() {
    QTest::addColumn<int>("qtKey");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("expected");
    const int none = Qt::NoModifier;
    const int shift = Qt::ShiftModifier;
    const int keypad = Qt::KeypadModifier;
    const int control = Qt::ControlModifier;
    struct Row {
      const char* name;
      int qtKey;
      int modifiers;
      int expected;
    };
    // The modifiers decide where one Qt key can come from several physical keys: Key_Minus gives
    // 189 alone but 109 with the keypad modifier, and Key_Asterisk gives 106 on the keypad but 56,
    // the code of 8, with shift. Shifted symbols map back to the key they are typed with, so
    // Key_Exclam gives 49, the code of 1.
    const Row rows[] = {
        {"left", Qt::Key_Left, none, 37},
        {"up", Qt::Key_Up, none, 38},
        {"right", Qt::Key_Right, none, 39},
        {"down", Qt::Key_Down, none, 40},
        {"keypad arrow", Qt::Key_Left, keypad, 37},
        {"A", Qt::Key_A, none, 65},
        {"C with shift", Qt::Key_C, shift, 67},
        {"V with control", Qt::Key_V, control, 86},
        {"Z", Qt::Key_Z, none, 90},
        {"0", Qt::Key_0, none, 48},
        {"9", Qt::Key_9, none, 57},
        {"keypad 0", Qt::Key_0, keypad, 48},
        {"keypad 7", Qt::Key_7, keypad, 55},
        {"return", Qt::Key_Return, none, 13},
        {"keypad enter", Qt::Key_Enter, keypad, 13},
        {"escape", Qt::Key_Escape, none, 27},
        {"space", Qt::Key_Space, none, 32},
        {"backspace", Qt::Key_Backspace, none, 8},
        {"shift", Qt::Key_Shift, shift, 16},
        {"control", Qt::Key_Control, control, 17},
        {"alt", Qt::Key_Alt, Qt::AltModifier, 18},
        {"pause", Qt::Key_Pause, none, 19},
        {"caps lock", Qt::Key_CapsLock, none, 20},
        {"page up", Qt::Key_PageUp, none, 33},
        {"page down", Qt::Key_PageDown, none, 34},
        {"end", Qt::Key_End, none, 35},
        {"home", Qt::Key_Home, none, 36},
        {"insert", Qt::Key_Insert, none, 45},
        {"delete", Qt::Key_Delete, none, 46},
        {"F1", Qt::Key_F1, none, 112},
        {"F12", Qt::Key_F12, none, 123},
        {"keypad *", Qt::Key_Asterisk, keypad, 106},
        {"keypad +", Qt::Key_Plus, keypad, 107},
        {"keypad -", Qt::Key_Minus, keypad, 109},
        {"keypad .", Qt::Key_Period, keypad, 110},
        {"keypad /", Qt::Key_Slash, keypad, 111},
        {"num lock", Qt::Key_NumLock, keypad, 144},
        {"scroll lock", Qt::Key_ScrollLock, none, 145},
        {";", Qt::Key_Semicolon, none, 186},
        {"=", Qt::Key_Equal, none, 187},
        {",", Qt::Key_Comma, none, 188},
        {"-", Qt::Key_Minus, none, 189},
        {".", Qt::Key_Period, none, 190},
        {"/", Qt::Key_Slash, none, 191},
        {"`", Qt::Key_QuoteLeft, none, 192},
        {"[", Qt::Key_BracketLeft, none, 219},
        {"\\", Qt::Key_Backslash, none, 220},
        {"]", Qt::Key_BracketRight, none, 221},
        {"'", Qt::Key_Apostrophe, none, 222},
        {"shifted 1 (!)", Qt::Key_Exclam, shift, 49},
        {"shifted 8 (*)", Qt::Key_Asterisk, shift, 56},
        {"shifted = (+)", Qt::Key_Plus, shift, 187},
        {"shifted / (?)", Qt::Key_Question, shift, 191},
        {"shifted ' (\")", Qt::Key_QuoteDbl, shift, 222},
        {"tab", Qt::Key_Tab, none, kNoCode},
        {"shift tab", Qt::Key_Backtab, shift, kNoCode},
        {"non-latin letter", 0x0436, none, kNoCode},
        {"volume up", Qt::Key_VolumeUp, none, kNoCode},
        {"unknown", Qt::Key_unknown, none, kNoCode},
    };
    for (const Row& row : rows) {
      QTest::newRow(row.name) << row.qtKey << row.modifiers << row.expected;
    }
  }

  void Translates() {
    QFETCH(int, qtKey);
    QFETCH(int, modifiers);
    QFETCH(int, expected);
    const std::optional<std::uint16_t> code =
        qt::VirtualKeyFor(qtKey, Qt::KeyboardModifiers(modifiers));
    // An empty optional becomes -1 here, so one comparison catches a wrong code, a lacking code
    // and a code given where none is due.
    QCOMPARE(code ? int(*code) : kNoCode, expected);
  }
};

}  // namespace

int RunKeyMapTests(int argc, char** argv) {
  KeyMapTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "KeyMapTest.moc"
