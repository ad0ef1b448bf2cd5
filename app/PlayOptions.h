#pragma once

#include <optional>
#include <string>
#include <vector>

namespace app {

struct PlayOptions {
  int levels = -1;        // stop after this many level ends; -1: no limit
  double seconds = -1.0;  // stop after this much game time; -1: no limit
  bool realtime = false;  // the wall clock instead of simulated time
  bool verbose = false;   // echo the engine log to stderr
  std::string dataDir;    // where progress is saved
  std::string assetsDir;  // the game's content
  uint64_t seed = 1;
  std::string backendUrl;  // empty: start the local backend stand-in on loopback
  bool offline = false;    // no backend at all: events stay on the device
  std::string scene;       // start at this built-in scene (after the boot scenes, as a resume would)
  std::string snapshots;   // write the painted textures here as PNGs when their scene is left
};

// Parses `kivo-game` arguments. Returns the options, or an error text for the user.
struct ParsedCommand {
  std::string command;  // "play", "scenes", "help"
  PlayOptions options;
  std::string error;
};

ParsedCommand ParseCommandLine(const std::vector<std::string>& args);
std::string HelpText();
std::string DefaultDataDir();

}  // namespace app
