// Saves that fail: the level writer made to fail at each of its steps in turn, and real
// failures of the disk through the editor's Save (a folder in place of the file, a read-only
// folder, a full disk, a missing folder). Each time the player sees the input/output error,
// the level file that was there is byte for byte as it was, and no temporary file is left.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Invariants.h"
#include "editor/LevelFile.h"
#include "platform/Error.h"
#include "platform/TextFile.h"
#include "support/WorkingFolder.h"

namespace {

namespace fs = std::filesystem;
using platform::WriteStep;

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// A level with something in every part of the file, and one with the longest lines there are.
world::World SomeLevel() {
  world::World w;
  w.ShipX = 3;
  w.ShipY = 4;
  w.ShipGun = 2;
  w.ShipLives = 1;
  w.ShipDir = world::Right;
  w.FinishX = 40;
  w.FinishY = 32;
  for (std::int32_t s = 1; s <= 30; ++s) {
    w.UnitX[s] = s;
    w.UnitY[s] = s % 32 + 1;
    w.UnitGun[s] = s % 5 + 1;
    w.UnitDir[s] = s % 4 + 1;
    w.UnitAlive[s] = 1;
  }
  return w;
}

world::World LongestLines() {
  world::World w;
  w.ShipX = w.ShipY = w.ShipGun = w.ShipLives = w.ShipDir = w.FinishX = w.FinishY = INT32_MIN;
  for (world::SlotArray* slots : {&w.UnitX, &w.UnitY, &w.UnitGun, &w.UnitDir, &w.UnitAlive}) {
    slots->fill(INT32_MIN);
  }
  return w;
}

// Every point of a write the hook is asked about, in order, for this level.
std::vector<std::pair<WriteStep, std::size_t>> FaultPoints(const std::string& path,
                                                           const world::World& level) {
  std::vector<std::pair<WriteStep, std::size_t>> points;
  editor::WriteLevel(path, level, [&](WriteStep step, std::size_t index) {
    points.emplace_back(step, index);
    return 0;
  });
  return points;
}

const char* StepName(WriteStep step) {
  switch (step) {
    case WriteStep::Create:
      return "create";
    case WriteStep::Write:
      return "write";
    case WriteStep::Flush:
      return "flush";
    case WriteStep::Rename:
      return "rename";
  }
  return "?";
}

TEST(SaveFaults, EveryStepFailingLeavesThePreviousFileAndNoTemporaryFile) {
  struct Failure {
    int errnoValue;
    const char* errorBox;
  };
  const Failure failures[] = {
      {EACCES, "File access denied."},  {EROFS, "File access denied."},
      {ENOSPC, "I/O error 112."},       {EDQUOT, "I/O error 122."},
      {EMFILE, "Too many open files."}, {ENAMETOOLONG, "Invalid filename."},
  };
  testing_support::WorkingFolder folder;
  for (const bool previousFile : {true, false}) {
    for (const world::World& level : {SomeLevel(), LongestLines()}) {
      const std::string path = folder / "level.txt";
      const std::vector<std::pair<WriteStep, std::size_t>> points = FaultPoints(path, level);
      ASSERT_GE(points.size(), 4u);  // create, at least one write, flush, rename
      const std::string previous = "20\r\n16\r\n";
      for (const auto& [failStep, failIndex] : points) {
        for (const Failure& failure : failures) {
          const std::string context = std::string(StepName(failStep)) + " " +
                                      std::to_string(failIndex) + " failing with " +
                                      std::strerror(failure.errnoValue) +
                                      (previousFile ? ", over a file" : ", no file before");
          fs::remove(path);
          if (previousFile) WriteBytes(path, previous);
          const platform::WriteFaultHook fail = [&](WriteStep step, std::size_t index) {
            return step == failStep && index == failIndex ? failure.errnoValue : 0;
          };
          try {
            editor::WriteLevel(path, level, fail);
            ADD_FAILURE() << context << ": the save did not fail";
          } catch (const platform::InOutError& error) {
            EXPECT_EQ(platform::ErrorBoxText(error.what()), failure.errorBox) << context;
          }
          if (previousFile) {
            EXPECT_EQ(ReadBytes(path), previous) << context;
            EXPECT_EQ(Names(folder.Path()), (std::vector<std::string>{"Images", "level.txt"}))
                << context;
          } else {
            EXPECT_EQ(Names(folder.Path()), std::vector<std::string>{"Images"}) << context;
          }
          if (HasFailure()) return;
        }
      }
    }
  }
}

// A tmpfs of our own, mounted for the lifetime of the object; tests skip when this machine
// does not let us mount one.
class SmallDisk {
 public:
  explicit SmallDisk(const std::string& options) {
    std::string pattern = (fs::temp_directory_path() / "tovalen-disk-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create " + pattern);
    path_ = pattern;
    if (::mount("tmpfs", path_.c_str(), "tmpfs", 0, options.c_str()) == 0) {
      mounted_ = true;
    } else {
      failure_ = std::strerror(errno);
    }
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;
  ~SmallDisk() {
    if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
    ::rmdir(path_.c_str());
  }
  bool Mounted() const { return mounted_; }
  const std::string& Failure() const { return failure_; }
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }
  const fs::path& Path() const { return path_; }
  // Makes the file system read-only.
  bool RemountReadOnly() {
    return ::mount("tmpfs", path_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
  }

 private:
  fs::path path_;
  bool mounted_ = false;
  std::string failure_;
};

// Saves the editor's level to `chosen` through File > Save and returns the last transcript line.
std::string SaveThroughTheMenu(robust::Game& game, const std::string& chosen) {
  game.services.QueueFile(chosen);
  game.form.OnMenu("Save1");
  return game.services.Transcript().back();
}

TEST(SaveFaults, AFolderInPlaceOfTheFileIsAccessDenied) {
  testing_support::WorkingFolder folder;
  fs::create_directory(folder / "level.txt");
  robust::Game game("2", 7);
  EXPECT_EQ(SaveThroughTheMenu(game, folder / "level"), "error \"File access denied.\"");
  EXPECT_TRUE(fs::is_directory(folder / "level.txt"));
  EXPECT_TRUE(fs::is_empty(folder / "level.txt"));
  EXPECT_EQ(Names(folder.Path()), (std::vector<std::string>{"Images", "level.txt"}));
}

TEST(SaveFaults, AMissingFolderIsFileNotFoundAndANameTooLongIsInvalid) {
  testing_support::WorkingFolder folder;
  robust::Game game("2", 7);
  EXPECT_EQ(SaveThroughTheMenu(game, folder / "no-such-folder/level"), "error \"File not found.\"");
  EXPECT_EQ(SaveThroughTheMenu(game, folder / std::string(300, 'n')),
            "error \"Invalid filename.\"");
  EXPECT_EQ(Names(folder.Path()), std::vector<std::string>{"Images"});
}

TEST(SaveFaults, AReadOnlyFolderIsAccessDenied) {
  if (::geteuid() == 0) {
    GTEST_SKIP() << "permissions do not stop root; the read-only disk and the injected EACCES "
                    "cover this";
  }
  testing_support::WorkingFolder folder;
  fs::create_directory(folder / "locked");
  WriteBytes(folder / "locked/level.txt", "1\r\n");
  ::chmod((folder / "locked").c_str(), 0555);
  robust::Game game("2", 7);
  EXPECT_EQ(SaveThroughTheMenu(game, folder / "locked/level.txt"), "error \"File access denied.\"");
  EXPECT_EQ(ReadBytes(folder / "locked/level.txt"), "1\r\n");
  EXPECT_EQ(Names(folder.Path() / "locked"), std::vector<std::string>{"level.txt"});
  ::chmod((folder / "locked").c_str(), 0755);
}

TEST(SaveFaults, AReadOnlyDiskIsAccessDenied) {
  SmallDisk disk("size=64k");
  if (!disk.Mounted()) GTEST_SKIP() << "cannot mount a tmpfs here: " << disk.Failure();
  robust::Game game("2", 7);
  ASSERT_FALSE(SaveThroughTheMenu(game, disk / "level").starts_with("error "));
  const std::string saved = ReadBytes(disk / "level.txt");
  ASSERT_TRUE(disk.RemountReadOnly()) << std::strerror(errno);
  game.form.OnMenu("New1");  // a different level, so a save that got through would show
  EXPECT_EQ(SaveThroughTheMenu(game, disk / "level"), "error \"File access denied.\"");
  EXPECT_EQ(ReadBytes(disk / "level.txt"), saved);
  EXPECT_EQ(Names(disk.Path()), std::vector<std::string>{"level.txt"});
}

TEST(SaveFaults, AFullDiskIsIOError112) {
  SmallDisk disk("size=64k");
  if (!disk.Mounted()) GTEST_SKIP() << "cannot mount a tmpfs here: " << disk.Failure();
  robust::Game game("2", 7);
  game.form.OnMenu("New1");
  ASSERT_FALSE(SaveThroughTheMenu(game, disk / "level").starts_with("error "));
  const std::string saved = ReadBytes(disk / "level.txt");
  {
    // Fill what is left of the disk.
    std::ofstream filler(disk / "filler", std::ios::binary);
    const std::string block(4096, 'f');
    while (filler.write(block.data(), static_cast<std::streamsize>(block.size()))) {
    }
  }
  // The start level's 500 guns make a longer file than the empty map's.
  robust::Game other("2", 7);
  EXPECT_EQ(SaveThroughTheMenu(other, disk / "level"), "error \"I/O error 112.\"");
  EXPECT_EQ(ReadBytes(disk / "level.txt"), saved);
  EXPECT_EQ(Names(disk.Path()), (std::vector<std::string>{"filler", "level.txt"}));
  // Loading it back gives the level that was saved before the disk filled up.
  other.services.QueueFile(disk / "level.txt");
  other.form.OnMenu("Load1");
  EXPECT_EQ(editor::LevelOf(other.World()), editor::LevelOf(game.World()));
}

}  // namespace
