// The main window's handlers with scripted services: start-up, the dispatcher's error box,
// and commands that fail part-way leaving the world, the picture and the labels as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <vector>

#include "Main/Form.h"
#include "Main/TMainScr.h"
#include "editor/LevelFile.h"
#include "platform/ScriptedServices.h"
#include "support/WorkingFolder.h"
#include "world/Turn.h"

namespace {

using platform::LabelId;
using Lines = std::vector<std::string>;

struct Game {
  platform::ScriptedServices services;
  Main::TMainScr form{services, 1234u};

  explicit Game(const std::string& version = "1") {
    services.QueueAnswer(version);
    form.OnShow();
    services.ClearTranscript();
  }
  const world::World& World() const { return form.World(); }
};

const std::string kQuestion =
    "message \"Which version of this game would you like to use? enter 1 for a normal game OR "
    "enter 2 for the level editor.  Enter your choise in the next box\"";
const std::string kVersionBox = "input \"Game Version\" \"Please enter your choise here\" \"1\"";

TEST(TMainScr, StartUpAsksUntilOneOrTwoThenDrawsTheStartLevel) {
  platform::ScriptedServices services;
  Main::TMainScr form(services, 99u);
  for (const char* answer : {"3", "abc", "0", "2"}) services.QueueAnswer(answer);
  form.OnShow();
  EXPECT_EQ(services.Transcript(),
            (Lines{kQuestion, kVersionBox + " -> \"3\"", kQuestion, kVersionBox + " -> \"abc\"",
                   "error \"'abc' is not a valid integer value.\"", kQuestion,
                   kVersionBox + " -> \"0\"", kQuestion, kVersionBox + " -> \"2\"",
                   "label ScoreL \"Score: 0\"", "label Lives \"Lives: 3\""}));
  const world::World& w = form.World();
  EXPECT_EQ(std::tie(w.GameVersion, w.ShipX, w.ShipY, w.ShipDir, w.ShipLives, w.ShipGun, w.FinishX,
                     w.FinishY, w.ZonesShown),
            std::make_tuple(2, 20, 16, world::Top, 3, 5, 5, 5, world::ZonesVisible));
  int alive = 0;
  for (int s = 1; s <= world::kSlots; ++s) alive += w.UnitAlive[s];
  EXPECT_EQ(alive, 500);
  EXPECT_EQ(services.Presents(), 1);
  EXPECT_EQ(services.Picture(), form.Layers().Picture());
}

TEST(TMainScr, CancelledVersionBoxStartsTheGame) {
  platform::ScriptedServices services;
  Main::TMainScr form(services, 1u);
  services.QueueAnswer(std::nullopt);
  form.OnShow();
  EXPECT_EQ(form.World().GameVersion, world::GameVersionGame);
}

TEST(TMainScr, SameSeedSameLevel) {
  Game a, b;
  EXPECT_EQ(a.World(), b.World());
  EXPECT_EQ(a.services.Picture(), b.services.Picture());
}

TEST(TMainScr, FailedNewGameChangesNothingAndRestoresTheScoreLabel) {
  Game game;
  game.form.OnKeyDown(65);  // some play first, so the labels and score are the game's own
  const world::World before = game.World();
  const platform::Bitmap picture = game.services.Picture();
  const std::string scoreText = game.form.LabelText(LabelId::ScoreL);
  for (const char* answer : {"10", "3", "1", "1", "2", "2", "1", "big"}) {
    game.services.QueueAnswer(answer);
  }
  game.services.ClearTranscript();
  ASSERT_TRUE(game.form.OnMenu("NewGame1"));
  const Lines& t = game.services.Transcript();
  ASSERT_GE(t.size(), 4u);
  EXPECT_EQ(Lines(t.end() - 4, t.end()),
            (Lines{"label ScoreL \"Score: 0\"",
                   "input \"Ship Gun\" \"Please enter the Gun size for the Ship (1-12)\" \"5\" "
                   "-> \"big\"",
                   "label ScoreL \"" + scoreText + "\"",
                   "error \"'big' is not a valid integer value.\""}));
  EXPECT_EQ(game.World(), before);
  EXPECT_EQ(game.services.Picture(), picture);
}

TEST(TMainScr, FailedPlaceShipRestoresTheLivesLabel) {
  Game game("2");
  game.form.OnMouseUp(platform::MouseButton::Right, 45, 65);
  const world::World before = game.World();
  game.services.QueueAnswer("");
  game.form.OnMenu("ShipLeft1");
  EXPECT_EQ(game.services.Transcript(),
            (Lines{"popup 45 65", "label Lives \"Lives: 1\"",
                   "input \"Add Ship\" \"Enter a Gun Size for the Ship\" \"3\" -> \"\"",
                   "label Lives \"Lives: 3\"", "error \"'' is not a valid integer value.\""}));
  EXPECT_EQ(game.World(), before);
}

TEST(TMainScr, FailedLoadChangesNothing) {
  testing_support::WorkingFolder folder;
  Game game;
  std::ofstream(folder / "short.txt", std::ios::binary) << "1\r\n2\r\n3\r\n4\r\n1\r\n9\r\n9\r\n";
  const world::World before = game.World();
  const platform::Bitmap picture = game.services.Picture();
  game.services.QueueFile(folder / "short.txt");
  game.form.OnMenu("Load1");
  EXPECT_EQ(game.services.Transcript().back(), "error \"'' is not a valid integer value.\"");
  EXPECT_EQ(game.World(), before);
  EXPECT_EQ(game.services.Picture(), picture);
  ASSERT_TRUE(game.services.LastDialog());
  EXPECT_EQ(game.services.LastDialog()->title, "Open Level");
  EXPECT_EQ(game.services.LastDialog()->filter, "Text File (*.txt)|*.txt");
}

TEST(TMainScr, SaveWritesTheChosenNameWithTxtAndLoadsBackInTheGame) {
  testing_support::WorkingFolder folder;
  std::filesystem::create_directory(folder / "Levels");
  Game editor("2");
  editor.services.QueueFile(folder / "mine");
  editor.form.OnMenu("Save1");
  ASSERT_TRUE(editor.services.LastDialog());
  EXPECT_EQ(editor.services.LastDialog()->title, "Save ToDo List");
  EXPECT_EQ(editor.services.LastDialog()->fileName, "Untitled");
  EXPECT_EQ(std::filesystem::path(editor.services.LastDialog()->initialDir),
            folder.Path() / "Levels");
  ASSERT_TRUE(std::filesystem::exists(folder / "mine.txt"));

  platform::ScriptedServices services;
  Main::TMainScr game(services, 5u);
  services.QueueAnswer("1");
  game.OnShow();
  services.QueueFile(folder / "mine.txt");
  game.OnMenu("Load1");
  EXPECT_EQ(editor::LevelOf(game.World()), editor::LevelOf(editor.World()));
  EXPECT_EQ(services.Transcript().back(), "label Lives \"Lives: 3\"");
}

// Scripted services where another writer saves "theirs" under the name just after the game
// first looked at it, before the game's own write, or whose first look cannot tell.
class AnotherWriter : public platform::ScriptedServices {
 public:
  bool intrudes = false;
  bool cannotTell = false;
  platform::TargetFound FileExists(const std::string& path) override {
    platform::TargetFound there = ScriptedServices::FileExists(path);
    if (cannotTell) {
      cannotTell = false;
      there = platform::TargetFound::Unknown;
    }
    if (intrudes) {
      intrudes = false;
      std::ofstream(path, std::ios::binary) << "theirs";
    }
    return there;
  }
};

std::string Contents(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

// Save's flow: the question is asked about the file really written, only when it is there, a No
// brings the dialog back with the name chosen, and a file that appears between the look and
// the write is asked about exactly as one that was there before. A look that cannot tell asks
// so, never claiming that a file is there.
TEST(TMainScr, SaveAsksBeforeReplacingAFileThatIsThereWhenItWrites) {
  const std::string dialog = "dialog save \"Save ToDo List\" \"Untitled\" -> \"map\"";
  const std::string question =
      "question \"Save ToDo List\" \"map.txt already exists.\nDo you want to replace it?\"";
  const std::string unknown =
      "question \"Save ToDo List\" \"Could not tell whether map.txt exists: save it anyway?\"";
  struct Case {
    const char* name;
    bool before;      // a file "old" is at map.txt before the save
    bool intrudes;    // another writer saves "theirs" there before the game writes
    bool cannotTell;  // the first look at map.txt gets no answer
    std::vector<bool> replies;
    Lines transcript;
    const char* left;  // what map.txt holds afterwards; nullptr for the game's level, "" for
                       // no file
  };
  const std::vector<Case> cases = {
      {"a free name is written unasked", false, false, false, {}, {dialog}, nullptr},
      {"Yes replaces the file",
       true,
       false,
       false,
       {true},
       {dialog, question + " -> yes"},
       nullptr},
      {"No keeps it and shows the dialog again with the name",
       true,
       false,
       false,
       {false},
       {dialog, question + " -> no", "dialog save \"Save ToDo List\" \"map\" -> cancel"},
       "old"},
      {"a name taken meanwhile is asked about, and No keeps the other level",
       false,
       true,
       false,
       {false},
       {dialog, question + " -> no", "dialog save \"Save ToDo List\" \"map\" -> cancel"},
       "theirs"},
      {"a name taken meanwhile is replaced only after Yes",
       false,
       true,
       false,
       {true},
       {dialog, question + " -> yes"},
       nullptr},
      {"a look that cannot tell asks so, and Yes writes over what is there",
       true,
       false,
       true,
       {true},
       {dialog, unknown + " -> yes"},
       nullptr},
      {"a look that cannot tell asks so, and No writes nothing",
       false,
       false,
       true,
       {false},
       {dialog, unknown + " -> no", "dialog save \"Save ToDo List\" \"map\" -> cancel"},
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::WorkingFolder folder;
    AnotherWriter services;
    Main::TMainScr form(services, 1234u);
    services.QueueAnswer("2");
    form.OnShow();
    services.ClearTranscript();
    if (c.before) std::ofstream(folder / "map.txt", std::ios::binary) << "old";
    services.intrudes = c.intrudes;
    services.cannotTell = c.cannotTell;
    services.QueueFile("map");
    if (c.left != nullptr) services.QueueFile(std::nullopt);
    for (bool reply : c.replies) services.QueueReply(reply);
    form.OnMenu("Save1");
    EXPECT_EQ(services.Transcript(), c.transcript);
    EXPECT_EQ(services.QueuedFiles() + services.QueuedReplies(), 0u);
    if (c.left != nullptr) {
      EXPECT_EQ(std::filesystem::exists(folder / "map.txt"), *c.left != '\0');
      EXPECT_EQ(Contents(folder / "map.txt"), c.left);
    } else {
      EXPECT_EQ(editor::ReadLevel(folder / "map.txt"), editor::LevelOf(form.World()));
    }
    EXPECT_EQ(std::filesystem::exists(folder / "map"), false);
  }
}

// A front end's restart: a level loaded, then played (a life lost, the zones hidden), and put
// back as kept, picture and labels included. A failed load counts as no load.
TEST(TMainScr, PutBackRestoresAKeptWorldAndItsPicture) {
  Game game;
  game.services.QueueFile("Levels/03-pinwheel.txt");
  game.form.OnMenu("Load1");
  const world::World kept = game.World();
  const platform::Bitmap picture = game.services.Picture();
  const Lines labels = {"label Lives \"" + game.form.LabelText(LabelId::Lives) + "\"",
                        "label ScoreL \"" + game.form.LabelText(LabelId::ScoreL) + "\""};
  for (int i = 0; i < 11; ++i) game.form.OnKeyDown(world::KeyUp);
  for (int i = 0; i < 12; ++i) game.form.OnKeyDown(world::KeyRight);
  game.form.OnKeyDown(world::KeyG);
  ASSERT_LT(game.World().ShipLives, kept.ShipLives);
  ASSERT_NE(game.World().ZonesShown, kept.ZonesShown);
  game.services.ClearTranscript();
  game.form.PutBack(kept);
  EXPECT_EQ(game.World(), kept);
  EXPECT_EQ(game.services.Picture(), picture);
  EXPECT_EQ(game.services.Transcript(), labels);
}

// What opens a level afresh, where a front end's Restart goes back to: the start, a Load, New
// Game and New Map; a failed or cancelled one, play, a menu item that keeps the level and a put
// back world do not.
TEST(TMainScr, LevelsOpenedCountsEachLevelStartedAfresh) {
  struct Case {
    const char* what;
    const char* version;
    std::function<void(Game&)> event;
    std::uint64_t opened;
  };
  const auto load = [](const char* path) {
    return [path](Game& game) {
      game.services.QueueFile(std::string(path));
      game.form.OnMenu("Load1");
    };
  };
  const auto newGame = [](std::vector<const char*> answers) {
    return [answers](Game& game) {
      for (const char* answer : answers) game.services.QueueAnswer(answer);
      game.form.OnMenu("NewGame1");
    };
  };
  const std::vector<Case> cases = {
      {"a Load", "1", load("Levels/03-pinwheel.txt"), 1},
      {"a Load of a missing file", "1", load("Levels/missing.txt"), 0},
      {"a cancelled Load", "1",
       [](Game& game) {
         game.services.QueueFile(std::nullopt);
         game.form.OnMenu("Load1");
       },
       0},
      {"New Game", "1", newGame({"10", "3", "1", "1", "2", "2", "1", "2"}), 1},
      {"New Game refused part-way", "1", newGame({"10", "3", "1", "1", "2", "2", "1", "big"}), 0},
      {"New Map", "2", [](Game& game) { game.form.OnMenu("New1"); }, 1},
      {"New Map in the game version", "1", [](Game& game) { game.form.OnMenu("New1"); }, 0},
      {"keys", "1",
       [](Game& game) {
         for (int i = 0; i < 3; ++i) game.form.OnKeyDown(world::KeyUp);
       },
       0},
      {"Help", "1", [](Game& game) { game.form.OnMenu("HowtoPlay1"); }, 0},
      {"a world put back", "1", [](Game& game) { game.form.PutBack(game.World()); }, 0},
  };
  for (const Case& test : cases) {
    Game game(test.version);
    // The start's level is the first.
    ASSERT_EQ(game.form.LevelsOpened(), 1u) << test.what;
    test.event(game);
    EXPECT_EQ(game.form.LevelsOpened(), 1u + test.opened) << test.what;
  }
}

// Each turn says what it did as values: the guns it destroyed, the deaths and the win, with
// the lives the ship had when the win was shown. A win is reported once; turns after it win
// nothing.
TEST(TMainScr, TurnsReportWhatTheyDid) {
  struct Case {
    const char* keys;
    world::TurnResult sum;  // the turns' results added up
  };
  const Case cases[] = {
      // The first level's shortest win: its ship fire destroys three guns on the way.
      {"UUUUUUCUUUUUUUUUU", {.won = true, .livesAtWin = 3, .destroyed = 3}},
      // ... and turns after the win (the ship has no lives left) do nothing.
      {"UUUUUUCUUUUUUUUUUUU", {.won = true, .livesAtWin = 3, .destroyed = 3}},
      // Beside the gap in the wall of fire: two guns destroyed on the way, and the last key kills.
      {"LUUUUUUU", {.deaths = 1, .destroyed = 2}},
  };
  for (const Case& test : cases) {
    Game game;
    game.services.QueueFile("Levels/01-first-shot.txt");
    game.form.OnMenu("Load1");
    world::TurnResult sum;
    for (const char letter : std::string(test.keys)) {
      game.form.OnKeyDown(*world::KeyOfLetter(letter));
      const world::TurnResult& turn = game.form.LastTurn();
      if (turn.won) {
        EXPECT_FALSE(sum.won) << test.keys;
        sum.won = true;
        sum.livesAtWin = turn.livesAtWin;
      }
      sum.deaths += turn.deaths;
      sum.deathsAfterWin += turn.deathsAfterWin;
      sum.destroyed += turn.destroyed;
    }
    EXPECT_EQ(sum, test.sum) << test.keys;
  }
}

TEST(TMainScr, HandlerErrorsShowInTheErrorBox) {
  testing_support::WorkingFolder folder;
  Game game;
  std::filesystem::remove(folder / "Images/Ground/Danger.bmp");
  game.form.OnKeyDown(65);
  EXPECT_EQ(game.services.Transcript().back(), "error \"Cannot open file \\\"" +
                                                   (folder / "Images/Ground/Danger.bmp") +
                                                   "\\\". No such file or directory.\"");
}

}  // namespace
