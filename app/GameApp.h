#pragma once

#include <cstdio>

#include "app/PlayOptions.h"

namespace app {

// One headless run of the game: boot the first scene of the content, play frames until a stop
// condition, quit as an app would (quit hooks, then the preference store is flushed).
int RunPlay(const PlayOptions& options, std::FILE* out);

// Prints the names of the built-in scenes, one a line.
int ListScenes(const PlayOptions& options, std::FILE* out);

// Registers every component and asset type of the game with the engine's type registry.
void RegisterAllTypes();

}  // namespace app
