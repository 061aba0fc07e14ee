// The main window's behaviour: handlers, version gates, help texts and drawing methods.
#include "Main/TMainScr.h"

#include <array>
#include <utility>
#include <vector>

#include "Main/Form.h"
#include "editor/EditorCommands.h"
#include "editor/LevelFile.h"
#include "platform/Convert.h"
#include "platform/Error.h"
#include "platform/System.h"
#include "world/NewGame.h"
#include "world/Turn.h"

#ifndef TOVALEN_AUTHOR_EMAIL
// The build can define either contact text itself; these values apply only when it does not. Both
// are joined into help messages with +, so each must be a string literal.
#define TOVALEN_AUTHOR_EMAIL "author@example.org"
#endif
#ifndef TOVALEN_AUTHOR_WEB
#define TOVALEN_AUTHOR_WEB "www.example.org"
#endif

namespace Main {

namespace {

// The slot order must match the initial texts in the constructor and in every copy of labels_:
// Lives is 0, and any other id is 1.
constexpr std::size_t LabelSlot(platform::LabelId which) {
  return which == platform::LabelId::Lives ? 0 : 1;
}

const char* const kLevelFilter = "Text File (*.txt)|*.txt";

using Handler = void (TMainScr::*)();

struct MenuHandler {
  std::string_view name;
  Handler handler;
};

// Each row ties a menu entry's form name to its handler. Separators and entries that only open a
// sub-menu have no row. The array size must equal the number of rows: a larger one would add
// entries with an empty name and a null handler, which OnMenu could then match and call.
constexpr std::array<MenuHandler, 22> kMenuHandlers = {{
    {"New1", &TMainScr::New1Click},
    {"NewGame1", &TMainScr::NewGame1Click},
    {"Save1", &TMainScr::Save1Click},
    {"Load1", &TMainScr::Load1Click},
    {"Exit1", &TMainScr::Exit1Click},
    {"HowtoPlay1", &TMainScr::HowtoPlay1Click},
    {"Controls1", &TMainScr::Controls1Click},
    {"HowtousetheEditor1", &TMainScr::HowtousetheEditor1Click},
    {"About1", &TMainScr::About1Click},
    {"GunRight1", &TMainScr::GunRight1Click},
    {"GunBottom1", &TMainScr::GunBottom1Click},
    {"GunLeft1", &TMainScr::GunLeft1Click},
    {"GunTop1", &TMainScr::GunTop1Click},
    {"ShipRight1", &TMainScr::ShipRight1Click},
    {"ShipBottom1", &TMainScr::ShipBottom1Click},
    {"ShipLeft1", &TMainScr::ShipLeft1Click},
    {"ShipTop1", &TMainScr::ShipTop1Click},
    {"PlaceFinish1", &TMainScr::PlaceFinish1Click},
    {"DeleteGun1", &TMainScr::DeleteGun1Click},
    {"DeleteShip1", &TMainScr::DeleteShip1Click},
    {"DeleteFinish1", &TMainScr::DeleteFinish1Click},
    {"SetLives1", &TMainScr::SetLives1Click},
}};

}  // namespace

// The captions go into the label slots without a call to services, so the window has to start with
// the same texts from Form.h. Only a reference to services is kept, so it must outlive the form.
TMainScr::TMainScr(platform::Services& services, std::optional<std::uint32_t> seed)
    : services_(services),
      seed_(seed),
      labels_{std::string(kLivesCaption), std::string(kScoreCaption)} {}

template <typename Handler>
void TMainScr::Dispatch(Handler&& handler) {
  // Only platform::Error ends here, as an error box; any other exception passes on to the caller.
  // Catching does not undo anything, so a handler that must leave no partial change needs
  // WithRollback or has to do its failing work first.
  try {
    std::forward<Handler>(handler)();
  } catch (const platform::Error& error) {
    services_.ShowError(platform::ErrorBoxText(error.what()));
  }
}

void TMainScr::OnShow() {
  Dispatch([this] { FormShow(); });
}

void TMainScr::OnKeyDown(std::uint16_t key) {
  Dispatch([this, key] { FormKeyDown(key); });
}

void TMainScr::OnMouseUp(platform::MouseButton button, std::int32_t x, std::int32_t y) {
  Dispatch([this, button, x, y] { MMouseUp(button, x, y); });
}

bool TMainScr::OnMenu(std::string_view name) {
  // The result says whether the name is known, not whether the command worked: a handler that ends
  // in an error box still gives true.
  for (const MenuHandler& entry : kMenuHandlers) {
    if (entry.name == name) {
      Dispatch([this, &entry] { (this->*entry.handler)(); });
      return true;
    }
  }
  return false;
}

void TMainScr::OnOpenLevel(const std::string& path) {
  Dispatch([this, &path] { LoadLevel(path); });
}

const std::string& TMainScr::LabelText(platform::LabelId which) const {
  return labels_[LabelSlot(which)];
}

void TMainScr::SetLabel(platform::LabelId which, const std::string& text) {
  // The text is kept as well as shown, because LabelText and Rollback compare against this copy
  // and not against the screen.
  labels_[LabelSlot(which)] = text;
  services_.SetLabel(which, text);
}

// The whole world and both label texts are copied before the command starts, so undoing needs no
// knowledge of what the command touches.
TMainScr::Rollback::Rollback(TMainScr& form)
    : form_(form), world_(form.world_), labels_(form.labels_) {}

TMainScr::Rollback::~Rollback() {
  // Without a Commit the command has thrown. This runs while the exception unwinds, so the world
  // is already back when Dispatch shows the error box.
  if (committed_) return;
  form_.world_ = world_;
  for (platform::LabelId which : {platform::LabelId::Lives, platform::LabelId::ScoreL}) {
    const std::string& before = labels_[LabelSlot(which)];
    // A label is sent to the screen again only if the command changed it.
    if (form_.LabelText(which) != before) form_.SetLabel(which, before);
  }
}

template <typename Command>
void TMainScr::WithRollback(Command&& command) {
  // Commit is reached only when the command returns normally. An exception skips it, and the
  // destructor of rollback restores the world before the exception goes on to Dispatch.
  Rollback rollback(*this);
  std::forward<Command>(command)();
  rollback.Commit();
}

// --- start-up -------------------------------------------------------------------------------

void TMainScr::AskGameVersion() {
  do {
    services_.ShowMessage(
        "Which version of this game would you like to use? enter 1 for a normal game OR enter "
        "2 for the level editor.  Enter your choise in the next box");
    const std::string answer =
        services_.InputBox("Game Version", "Please enter your choise here", "1");
    // A non-integer answer is shown as the conversion error, and the question comes again.
    if (const auto version = platform::TryStrToInt(answer)) {
      // Any whole number is stored, even one that is no choice, and the loop condition then judges
      // it: "3" is stored and asked about again, while "1" or "2" ends the loop.
      world_.GameVersion = *version;
    } else {
      services_.ShowError(platform::ErrorBoxText(platform::ConvertError(answer).what()));
    }
  } while (world_.GameVersion != world::GameVersionGame &&
           world_.GameVersion != world::GameVersionEditor);
}

void TMainScr::FormShow() {
  // The generator must be seeded before StartLevel receives it. A given seed makes the start
  // repeatable; otherwise the clock decides.
  random_.Seed(seed_ ? *seed_ : platform::ClockSeed());
  AskGameVersion();
  world_.ZonesShown = world::ZonesVisible;
  services_.FocusWindow();
  // The layers must exist before StartLevel, which is handed this window as its view and can call
  // the drawing methods.
  render::CreateLayers(layers_);
  world::StartLevel(world_, random_, *this);
  // Counted only once the level has started, so a start that throws does not count as an opened
  // level.
  ++levelsOpened_;
}

void TMainScr::Exit1Click() { services_.Close(); }

// --- playing --------------------------------------------------------------------------------

void TMainScr::FormKeyDown(std::uint16_t key) {
  // Happened adds to lastTurn_ while the turn runs. Clearing it first keeps the previous key's
  // events out, and leaves it empty when the key causes none.
  lastTurn_ = {};
  world::FormKeyDown(world_, *this, key);
}
// These overrides hand each step back to the rule with this window as the view, so one rule can
// reach the next through GameView. The world:: prefix is needed, since the bare name would find
// the member itself.
void TMainScr::KeyPressin(world::World& world) { world::KeyPressin(world, *this); }
void TMainScr::PosCheck(world::World& world) { world::PosCheck(world, *this); }
void TMainScr::killship(world::World& world) { world::killship(world, *this); }

void TMainScr::NewGame1Click() {
  // The counter is raised inside the command and after NewGame, so a new game that fails leaves
  // both the world and the count as they were.
  WithRollback([this] {
    world::NewGame(world_, random_, *this);
    ++levelsOpened_;
  });
}

// --- the editor -----------------------------------------------------------------------------

void TMainScr::MMouseUp(platform::MouseButton, std::int32_t x, std::int32_t y) {
  // The game version gets a message, the editor goes on, and any other value, such as one from
  // before the question was answered, is ignored silently.
  if (world_.GameVersion == world::GameVersionGame) {
    services_.ShowMessage(world::kEditorOnlyMessage);
    return;
  }
  if (world_.GameVersion != world::GameVersionEditor) return;
  // A left press on the picture released outside it picks no cell of the grid: ignored.
  if (!editor::OnPicture(x, y)) return;
  // The cell must be stored before the menu opens. The menu's handlers pass no coordinates, so the
  // world is the only place from which they can learn which cell was clicked.
  editor::PickCell(world_, x, y);
  services_.PopupEditMenu(x, y);
}

void TMainScr::New1Click() {
  if (world_.GameVersion == world::GameVersionGame) {
    services_.ShowMessage(world::kEditorOnlyMessage);
    return;
  }
  // The count rises only after NewMap returns, so a New Map refused above or ended by an exception
  // is not counted.
  editor::NewMap(world_, random_, *this);
  ++levelsOpened_;
}

// The four gun handlers differ only in the direction they pass. The cell comes from the world,
// where MMouseUp stored it, and a placement that throws is undone by the rollback.
void TMainScr::GunRight1Click() {
  WithRollback([this] { editor::PlaceGun(world_, *this, world::Right); });
}
void TMainScr::GunBottom1Click() {
  WithRollback([this] { editor::PlaceGun(world_, *this, world::Bottom); });
}
void TMainScr::GunLeft1Click() {
  WithRollback([this] { editor::PlaceGun(world_, *this, world::Left); });
}
void TMainScr::GunTop1Click() {
  WithRollback([this] { editor::PlaceGun(world_, *this, world::Top); });
}
// The ship handlers follow the same pattern as the guns, one per direction, each under its own
// rollback.
void TMainScr::ShipRight1Click() {
  WithRollback([this] { editor::PlaceShip(world_, *this, world::Right); });
}
void TMainScr::ShipBottom1Click() {
  WithRollback([this] { editor::PlaceShip(world_, *this, world::Bottom); });
}
void TMainScr::ShipLeft1Click() {
  WithRollback([this] { editor::PlaceShip(world_, *this, world::Left); });
}
void TMainScr::ShipTop1Click() {
  WithRollback([this] { editor::PlaceShip(world_, *this, world::Top); });
}
// This command and the four below take no copy of the world; an error in them goes straight to
// Dispatch.
void TMainScr::PlaceFinish1Click() { editor::PlaceFinish(world_, *this); }
void TMainScr::DeleteGun1Click() { editor::DeleteGun(world_, *this); }
void TMainScr::DeleteShip1Click() { editor::DeleteShip(world_, *this); }
void TMainScr::DeleteFinish1Click() { editor::DeleteFinish(world_, *this); }
void TMainScr::SetLives1Click() { editor::SetLives(world_, *this); }

// --- level files ----------------------------------------------------------------------------

void TMainScr::Save1Click() {
  if (world_.GameVersion == world::GameVersionGame) {
    services_.ShowMessage(world::kEditorOnlyMessage);
    return;
  }
  platform::FileDialogOptions saver;
  saver.title = "Save ToDo List";
  saver.fileName = "Untitled";
  saver.filter = kLevelFilter;
  saver.initialDir = editor::LevelsFolder();
  // A name the player will not replace brings the dialog back with that name in it.
  for (;;) {
    // An empty result means the dialog was cancelled, and the save ends with nothing written.
    const std::optional<std::string> chosen = services_.ExecuteSave(saver);
    if (!chosen) return;
    // The questions concern the name after SaveTarget, so the player is asked about the file that
    // is really written. The dialog's title is reused for those questions.
    if (SaveLevelAs(editor::SaveTarget(*chosen), saver.title)) return;
    // The name goes back as the player chose it, not as SaveTarget changed it.
    saver.fileName = *chosen;
  }
}

bool TMainScr::SaveLevelAs(const std::string& target, const std::string& title) {
  // The text is built once, before the questions, so every attempt in the loop writes the same
  // level.
  const std::vector<std::string> lines = editor::LevelText(editor::LevelOf(world_));
  for (;;) {
    // The file is looked up afresh on each pass, because the answer may have changed since the
    // last write was refused.
    const platform::TargetFound found = services_.FileExists(target);
    const std::string name = platform::FileNameOf(target);
    if (found == platform::TargetFound::File &&
        !services_.AskYesNo(title, platform::ReplaceQuestion(name))) {
      return false;
    }
    // Unknown means the lookup could not tell what is there, so the player decides, with a
    // question of its own.
    if (found == platform::TargetFound::Unknown &&
        !services_.AskYesNo(title, platform::UnknownTargetQuestion(name))) {
      return false;
    }
    // A Yes to either question lets the write take whatever is there.
    const platform::SaveMode mode = found == platform::TargetFound::Nothing
                                        ? platform::SaveMode::New
                                        : platform::SaveMode::Replace;
    // False leads to another pass. If nothing was found, the mode is New; should a file appear
    // before the write, the next pass finds it, asks, and writes with Replace. A failure that
    // throws leaves the loop and reaches the error box.
    if (services_.WriteLines(target, lines, mode)) return true;
    // Another writer took the name, or changed the file asked about, since it was looked at:
    // it is looked at again, and asked about as if it had been there before.
  }
}

void TMainScr::Load1Click() {
  platform::FileDialogOptions opener;
  opener.title = "Open Level";
  opener.filter = kLevelFilter;
  opener.initialDir = editor::LevelsFolder();
  const std::optional<std::string> chosen = services_.ExecuteOpen(opener);
  // A cancelled dialog leaves the level, the picture and the count of opened levels alone.
  if (!chosen) return;
  LoadLevel(*chosen);
}

void TMainScr::LoadLevel(const std::string& path) {
  editor::ApplyLevel(world_, editor::ReadLevel(path));
  DrawUnits();
  DrawShip();
  FireZones(world_);
  // LivesLabel prints LivesShown, not ShipLives, so the copy has to come before that call; without
  // it the label would keep the previous level's number.
  world_.LivesShown = world_.ShipLives;
  UpdateM();
  LivesLabel();
  // This comes last, so a file that cannot be read does not move the point a restart goes back to.
  ++levelsOpened_;
}

void TMainScr::PutBack(const world::World& kept) {
  // A front end calls this directly and not through an On... method, so it enters the dispatcher
  // itself.
  Dispatch([this, &kept] {
    // The world is replaced first because every call below draws from world_. Unlike LoadLevel,
    // this also redraws the ground and the score, since both belong to the kept world.
    // levelsOpened_ stays the same: going back opens no new level.
    world_ = kept;
    DrawGround();
    DrawUnits();
    DrawShip();
    FireZones(world_);
    UpdateM();
    LivesLabel();
    ScoreLabel();
  });
}

// --- help -----------------------------------------------------------------------------------

void TMainScr::HowtoPlay1Click() {
  services_.ShowMessage("The aim of the game is to get your ship to the finish");
  services_.ShowMessage(
      "The green crosses are enemy fire zones enter one of these squares or a square "
      "containing a gun and you will die");
  services_.ShowMessage(
      "The blue crosses are your fire zones if u can get a blue cross over a gun then it will "
      "die");
  services_.ShowMessage("You can also load levels by going File>Load");
  services_.ShowMessage("To start a new game click File>Load then enter the necessary infomation");
}

void TMainScr::Controls1Click() {
  services_.ShowMessage("The arrow keys move the ship");
  services_.ShowMessage("C&V turn the Ship");
  services_.ShowMessage("Use G to toggle the fire zones");
}

void TMainScr::HowtousetheEditor1Click() {
  services_.ShowMessage("To make a level you must include a ship and a finish");
  services_.ShowMessage(
      "Just click on the screen to add units then press save to save the level so others can "
      "play it");
  // The std::string is needed at the start, since two string literals cannot be joined with +.
  services_.ShowMessage(
      std::string("If you think the level is good enough then e-mail me the file (.txt) to me") +
      " @ " + TOVALEN_AUTHOR_EMAIL);
}

void TMainScr::About1Click() {
  services_.ShowMessage("This Game was made by Orsolan");
  services_.ShowMessage(std::string("Visit ") + TOVALEN_AUTHOR_WEB + " for more Great Games!!");
}

// --- drawing --------------------------------------------------------------------------------

void TMainScr::FireZones(world::World& world) { world::FireZones(world, *this); }
void TMainScr::DrawShip() { render::DrawShip(layers_, world_); }
void TMainScr::DrawUnits() { render::DrawUnits(layers_, world_); }

void TMainScr::UpdateM() {
  // The layers are composed before the picture and its change are passed on, so what is presented
  // belongs to this update. The other drawing methods work on layers_ alone, and their result
  // reaches the screen through here.
  render::UpdateM(layers_, world_);
  services_.PresentChanged(layers_.Picture(), layers_.TakePictureChange());
}

// --- world::GameView ------------------------------------------------------------------------

void TMainScr::Happened(world::TurnEvent event, const world::World& world) {
  world::Note(lastTurn_, event, world);
}

void TMainScr::Message(const std::string& text) { services_.ShowMessage(text); }

std::int32_t TMainScr::AskNumber(const std::string& caption, const std::string& prompt,
                                 const std::string& defaultText) {
  // The answer is converted here, so the rules and editor commands that ask for a number receive
  // an integer and never the typed text.
  return platform::StrToInt(services_.InputBox(caption, prompt, defaultText));
}

void TMainScr::ScoreLabel() {
  SetLabel(platform::LabelId::ScoreL, "Score: " + platform::IntToStr(world_.Score));
}

void TMainScr::LivesLabel() {
  // The number comes from LivesShown, which is separate from ShipLives, so the label follows a
  // change of lives only after it has been copied there.
  SetLabel(platform::LabelId::Lives, "Lives: " + platform::IntToStr(world_.LivesShown));
}

// Painting the zones or the ground changes the layers only; an UpdateM must follow before the
// player sees it.
void TMainScr::PaintZones() { render::PaintZones(layers_, world_); }
void TMainScr::DrawGround() { render::DrawGround(layers_, world_); }
void TMainScr::FocusWindow() { services_.FocusWindow(); }

}  // namespace Main
