#pragma once

#include <string>

#include "platform/engine/GameObject.h"

// The steps shared by the fail-page story scenes: an older form of the story scene with no resume
// check, whose wrong answer leads to a fail page that replays the scene and whose right answer loads
// the scene named in the scene file. Their steps are chained by delayed calls and clip events, so these
// are plain calls, not routines. None of them touches the saved level or the scene to resume.
namespace kivo::story::failpage {

// Overlay scenes, when the controller is created: true when the run has started already and the intro
// begins at once; otherwise the overlay shows and the intro waits for its tap.
bool StartsAtOnce(const engine::Ref<engine::GameObject>& tapToPlay);
// The overlay's tap: click sound, overlay off; the run counts as started from now on.
void Tapped(const engine::Ref<engine::GameObject>& tapToPlay);

// The fail page on, with the fail sound.
void FailStep(const engine::Ref<engine::GameObject>& failedPage);
// The confetti on, with its sound (both keep the confetti switch on their own).
void ConfettiStep(const engine::Ref<engine::GameObject>& finishEffect);

bool FailPageShown(const engine::Ref<engine::GameObject>& failedPage);
// Replays the loaded scene from its start.
void Replay();
// Loads the scene a right answer leads to.
void LoadNext(const std::string& sceneToLoad);
// The continue button: click sound; on the fail page the scene replays, otherwise `sceneToLoad` loads.
void Continue(const engine::Ref<engine::GameObject>& failedPage, const std::string& sceneToLoad);

}  // namespace kivo::story::failpage
