#pragma once

#include <string>
#include <vector>

#include "flow/GameSettings.h"
#include "flow/PresentationSwitches.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"

namespace MiniGameDrum {

class NoteEffect;
class NoteSpawner;
class NotesController;

// The drum level: for forty seconds from the scene's start notes slide down four lanes towards the two
// drums, and a tap on a drum while a note sits on its lane's hit point clears it with a praise text. No
// score and no fail: the level always ends in the win. A fixed-exit level (no resume check, no overlay,
// nothing saved); the continue button loads `sceneToLoad`, the retry button replays the scene.
class GameManager : public engine::Component {
 public:
  static inline engine::Ref<GameManager> instance;
  // The length of play, counted from the scene's start.
  static constexpr float kPlaySeconds = 40.0f;

  GameManager();
  void Bind(engine::Fields& f) override;
  void Awake() override;
  void Start() override;
  void Update() override;

  // A tap on a drum half, by its relay text: the hit test of that half's lane.
  void DrumHit(std::string id);
  // A hit note shows an effect where it was, in its colour.
  void NoteClick(NotesController& note, const engine::Color& color);
  void ShowFlyerText();
  void ShowFlyerTextMissed();
  engine::Color GetRandomColor();
  void ButtonContinue();
  void ButtonRetry();
  void StartGameWithDelay();
  void ShowContinueButton();

  std::shared_ptr<kivo::GameSettings> gameSettings;
  std::vector<engine::Color> colors;
  std::vector<engine::Ref<NoteEffect>> notesEffect;
  std::vector<engine::Ref<kivo::TextFlyer>> listTextFlyer;
  std::vector<std::string> randomTextMsg = {"Good!", "Nice!", "Perfect!"};
  float lastTextSHownTime = 0.0f;
  float startTime = 0.0f;
  bool startGame = false;
  std::vector<engine::Ref<NoteSpawner>> noteSpawner;
  float activationTime = 0.0f;
  float lastActivationTime = 0.0f;
  float nextDelayOffset = 0.0f;
  float delayBetweenTwoSpawn = 0.0f;
  bool isCompleted = false;
  float gameStartTime = 0.0f;
  engine::Ref<engine::GameObject> cointinueButton;
  engine::Ref<engine::GameObject> finishEffect;
  std::string sceneToLoad;
  engine::Ref<engine::AudioSource> musicDrum;
  std::vector<int> randomOrders;
  int randomCounter = 0;
  float lastRandomTime = 0.0f;

 private:
  void Complete();
  void Spawn();
  void ShowLabel(const std::string& text);
};

}  // namespace MiniGameDrum
