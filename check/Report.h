// The report of one level: its summary, problems, wins and search figures, as lines that each
// start with the level's name, and the level's exit status.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "check/Level.h"
#include "check/Search.h"
#include "world/World.h"

namespace check {

inline constexpr int kWinnable = 0;
inline constexpr int kNotWinnable = 1;
inline constexpr int kBadFile = 2;

struct Report {
  std::vector<std::string> lines;
  int status = kWinnable;
  // Whether the search for the shortest win ran to its end: then shortestKeys is the shortest
  // win, or there is none at all. False when a limit stopped it first (the verdict "not known",
  // or a win that is maybe not the shortest) and for a file refused.
  bool shortestKnown = false;
  // The keys of the shortest win found and of the safest (when it loses fewer lives than the
  // shortest), as the lines "link keys" and "safest link keys" give them; empty when the
  // report has no such line.
  std::optional<std::vector<std::uint16_t>> shortestKeys;
  std::optional<std::vector<std::uint16_t>> safestKeys;
  // The lives each of those wins loses in all, the deaths on the finish after the win included.
  std::int64_t shortestLivesLost = 0;
  std::int64_t safestLivesLost = 0;
  // The level's problems with the cells they are about, as the lines "problem: " give them;
  // none for a file refused.
  std::vector<Problem> problems;
};

// Checks a level already in memory; `name` starts every line. The status is kWinnable when a
// win was found, even one that may not be the shortest.
Report CheckWorld(const std::string& name, const world::World& start, const Limits& limits,
                  const Progress& progress = {});

// The first line for a path that names a folder, a FIFO, a device or anything else that is not
// a regular file.
inline constexpr const char* kNotRegularFile =
    "not a regular file: levels are read only from files";

// Reads the file with the game's level reader and checks it; a file the game refuses gives
// "PATH: MESSAGE" (the error box's text) and "PATH: bad file", status kBadFile, and so does
// what is not a regular file, with kNotRegularFile as its message: the read refuses it on what
// it opened, without reading it or waiting on it.
Report CheckFile(const std::string& path, const Limits& limits, const Progress& progress = {});

// Reads a level file's bytes held in memory (the level as Save writes it, a link's, a page's)
// exactly as CheckFile reads a file of that name: the game's level reader with its line rules,
// no further than the level needs, and `name` starting every line. Bytes the game refuses give
// "NAME: MESSAGE" (the error box's text) and "NAME: bad file", status kBadFile.
Report CheckBytes(const std::string& name, std::span<const std::uint8_t> bytes,
                  const Limits& limits, const Progress& progress = {});

}  // namespace check
