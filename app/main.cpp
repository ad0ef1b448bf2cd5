/*
 * Parses the command line into a command and options, then runs one of three paths: help, the
 * scene list, or a play run; a parse error exits with 2.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "app/PlayOptions.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  auto parsed = app::ParseCommandLine(args);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "kivo-game: %s\n\n%s", parsed.error.c_str(), app::HelpText().c_str());
    return 2;
  }
  if (parsed.command == "help") {
    std::fputs(app::HelpText().c_str(), stdout);
    return 0;
  }
  if (parsed.command == "scenes") return app::ListScenes(parsed.options, stdout);
  return app::RunPlay(parsed.options, stdout);
}
