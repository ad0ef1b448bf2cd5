#pragma once

#include <cstdio>
#include <functional>

#include "app/PlayOptions.h"

namespace engine {
class Engine;
}

namespace app {

// One headless run of the game: boot the first scene of the content, play frames until a stop
// condition, quit as an app would (quit hooks, then the preference store is flushed).
// `runFrame` plays one frame of the engine it is given (benchmarks time them); by default Frame().
using FrameRunner = std::function<void(engine::Engine&)>;
int RunPlay(const PlayOptions& options, std::FILE* out, const FrameRunner& runFrame = {});

// Prints the names of the built-in scenes, one a line.
int ListScenes(const PlayOptions& options, std::FILE* out);

// Registers every component and asset type of the game with the engine's type registry.
void RegisterAllTypes();

}  // namespace app
