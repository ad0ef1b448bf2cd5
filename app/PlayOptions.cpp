/*
 * Turns the command line into a command, its options and an error text, and supplies the help text
 * and the default data folder. ParseCommandLine settles the command first, then walks the options
 * from left to right and returns at the first error, so a caller has to look at the error before
 * using the options. Numbers go through two strict helpers that accept a text only when all of it
 * was read.
 */
#include "app/PlayOptions.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace app {
namespace {

// A finite number, not below zero, in plain decimal form: "nan", "inf" or "-1" would make a stop that
// never comes.
bool ParseSeconds(const std::string& text, double& out) {
  // from_chars reads "nan" and "inf" without an error, so the finite check is what turns them
  // away. The end pointer catches leftovers: "1.5s" stops at the "s" and fails.
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out, std::chars_format::general);
  return ec == std::errc() && p == text.data() + text.size() && std::isfinite(out) && out >= 0.0;
}

// A whole number, not below zero.
template <typename Whole>
bool ParseWhole(const std::string& text, Whole& out) {
  // A signed type would otherwise accept "-1", which is the value that means no limit for levels.
  if (text.empty() || text[0] == '-') return false;
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  // A number too big for the type sets ec: 3000000000 fails for a 32-bit int but fits the 64-bit
  // seed.
  return ec == std::errc() && p == text.data() + text.size();
}

}  // namespace

std::string DefaultDataDir() {
  // A variable that is set but empty counts as unset; with both missing, the folder is relative to
  // the working directory.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/kivo-game";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/kivo-game";
  return ".kivo-game";
}

std::string HelpText() {
  return "usage: kivo-game <command> [options]\n"
         "\n"
         "commands:\n"
         "  play            play the game headless from where the last run stopped, printing the road\n"
         "  scenes          list the built-in scenes (--assets DIR: those of that content)\n"
         "  help            show this text\n"
         "\n"
         "play options:\n"
         "  --levels N      stop after N level ends\n"
         "  --scene NAME    start at the built-in scene NAME, as a resume of it would\n"
         "  --seconds S     stop after S seconds of game time\n"
         "  --snapshots DIR write every painted texture as a PNG into DIR when its scene is left\n"
         "  --data-dir DIR  where progress is saved (default: " +
         DefaultDataDir() +
         ")\n"
         "  --assets DIR    the game's content (default: the built-in assets folder)\n"
         "  --realtime      run on the wall clock instead of simulated time\n"
         "  --seed N        seed of the random source (default 1)\n"
         "  --backend URL   the backend to talk to (default: a local stand-in started on loopback)\n"
         "  --offline       run with no backend; events stay on the device\n"
         "  --verbose       echo the engine log to standard error\n";
}

ParsedCommand ParseCommandLine(const std::vector<std::string>& args) {
  ParsedCommand parsed;
  parsed.options.dataDir = DefaultDataDir();
  if (args.empty() || args[0] == "help" || args[0] == "--help" || args[0] == "-h") {
    parsed.command = "help";
    if (args.size() > 1) parsed.error = "help takes no options";
    return parsed;
  }
  parsed.command = args[0];
  if (parsed.command != "play" && parsed.command != "scenes") {
    parsed.error = "unknown command '" + parsed.command + "'";
    return parsed;
  }
  const bool play = parsed.command == "play";
  auto& o = parsed.options;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Stepping i here makes the loop skip the value, so it is not read as an option next. On a
    // missing value the error is already set and the caller only returns.
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        parsed.error = a + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--help" || a == "-h") {
      // Help replaces the command at once and later arguments are not read, but an earlier error
      // wins: "play --seed x --help" reports the seed.
      parsed.command = "help";
      return parsed;
    } else if (a == "--assets") {
      if (!value(o.assetsDir)) return parsed;
    } else if (!play) {
      // This test has to stay after --assets, which both commands take, and before the options
      // that belong to play alone.
      parsed.error = "unknown option '" + a + "' of " + parsed.command + " (it takes --assets DIR)";
    } else if (a == "--realtime") {
      o.realtime = true;
    } else if (a == "--verbose") {
      o.verbose = true;
    } else if (a == "--offline") {
      o.offline = true;
    } else if (a == "--backend") {
      if (!value(o.backendUrl)) return parsed;
    } else if (a == "--levels") {
      if (!value(v)) return parsed;
      if (!ParseWhole(v, o.levels)) parsed.error = "--levels takes a whole number";
    } else if (a == "--seconds") {
      if (!value(v)) return parsed;
      if (!ParseSeconds(v, o.seconds)) parsed.error = "--seconds takes a number of seconds";
    } else if (a == "--seed") {
      if (!value(v)) return parsed;
      if (!ParseWhole(v, o.seed)) parsed.error = "--seed takes a whole number";
    } else if (a == "--data-dir") {
      if (!value(o.dataDir)) return parsed;
    } else if (a == "--scene") {
      if (!value(o.scene)) return parsed;
    } else if (a == "--snapshots") {
      if (!value(o.snapshots)) return parsed;
    } else {
      parsed.error = "unknown option '" + a + "'";
    }
    // One check serves the branches above that set an error without returning.
    if (!parsed.error.empty()) return parsed;
  }
  return parsed;
}

}  // namespace app
