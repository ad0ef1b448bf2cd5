/*
 * Runs a timed drum level. Once the start delay is over, Update spawns notes lane by lane in the
 * sequence held by `randomOrders`, until the play time is used up and the win is shown. Taps enter
 * through DrumHit and go to the lane's spawner, and spawners and notes call back through
 * `instance` for colours, labels and hit effects. Labels and effects come from pools in which an
 * inactive object is a free one.
 */
#include "levels/skill/MiniGameDrum/GameManager.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

#include "levels/skill/Common/SkillTemplate.h"
#include "levels/skill/MiniGameDrum/NoteSpawner.h"
#include "levels/skill/MiniGameDrum/NotesController.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"

namespace MiniGameDrum {

namespace skill = kivo::skill;
using engine::Time;
using kivo::eClipName;

namespace {

// The lanes by the relay's texts: 0 yellow drum right, 1 yellow left, 2 white right, 3 white left.
constexpr std::array<std::pair<std::string_view, int>, 4> kLanes = {
    {{"YellowDrumRight", 0}, {"YellowDrumLeft", 1}, {"WhiteDrumRight", 2}, {"WhiteDrumLeft", 3}}};

// Labels closer together than this would flicker over each other.
constexpr float kLabelGap = 0.25f;
// A quick repeat of a lane: 31 draws in 100, at most one a second.
constexpr int kQuickRepeatFrom = 70;
constexpr float kQuickRepeatRest = 1.0f;

// Draws a random entry. The upper bound is exclusive, so a list of three gives index 0, 1 or 2. An
// empty list is left to skill::At, and callers test the pointer before using it.
template <typename T>
T* Pick(std::vector<T>& list, std::string_view what) {
  if (list.empty()) return skill::At(list, 0, what);
  return &list[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(list.size())))];
}

}  // namespace

// Invoke finds StartGameWithDelay and ShowContinueButton by these strings, so a rename has to
// change both places.
GameManager::GameManager() {
  Expose("DrumHit", &GameManager::DrumHit);
  Expose("ShowFlyerText", &GameManager::ShowFlyerText);
  Expose("ShowFlyerTextMissed", &GameManager::ShowFlyerTextMissed);
  Expose("ButtonContinue", &GameManager::ButtonContinue);
  Expose("ButtonRetry", &GameManager::ButtonRetry);
  Expose("StartGameWithDelay", &GameManager::StartGameWithDelay);
  Expose("ShowContinueButton", &GameManager::ShowContinueButton);
}

void GameManager::Bind(engine::Fields& f) {
  f("gameSettings", gameSettings);
  f("colors", colors);
  f("notesEffect", notesEffect);
  f("listTextFlyer", listTextFlyer);
  f("randomTextMsg", randomTextMsg);
  f("startTime", startTime);
  f("noteSpawner", noteSpawner);
  f("activationTime", activationTime);
  f("delayBetweenTwoSpawn", delayBetweenTwoSpawn);
  f("cointinueButton", cointinueButton);
  f("finishEffect", finishEffect);
  f("sceneToLoad", sceneToLoad);
  f("musicDrum", musicDrum);
  f("randomOrders", randomOrders);
  f("lastRandomTime", lastRandomTime);
}

void GameManager::Awake() {
  instance = this;
  kivo::skill::EnterFixedExitLevel();
  // Taken here and not when play begins, so the start delay uses up play time: with `startTime` at
  // 3, notes spawn for at most 37 of the 40 seconds.
  gameStartTime = Time::time();
  // The drawn entry's value, not its index, is where the order starts.
  if (const int* first = Pick(randomOrders, "randomOrders")) randomCounter = *first;
}

void GameManager::Start() {
  Invoke("StartGameWithDelay", startTime);
}

void GameManager::StartGameWithDelay() {
  startGame = true;
}

void GameManager::Update() {
  if (!startGame) return;
  const float now = Time::time();
  // Complete comes first and sets `isCompleted`, so the frame that ends the level spawns nothing
  // more.
  if (now >= gameStartTime + kPlaySeconds && !isCompleted) Complete();
  // The gap is the fixed time plus the offset drawn by the last spawn: 0.5 and 0.2 put the next
  // note 0.7 s later.
  if (now >= lastActivationTime + activationTime + nextDelayOffset && !isCompleted) Spawn();
}

void GameManager::Complete() {
  if (musicDrum) musicDrum->SetVolume(0.0f);
  isCompleted = true;
  skill::PlayClip(eClipName::confitee);
  skill::Show(finishEffect);
  Invoke("ShowContinueButton", 2.0f);
}

void GameManager::Spawn() {
  // Wraps the sequence, and also catches a start value from Awake that lies past the end.
  if (randomCounter >= static_cast<int>(randomOrders.size())) randomCounter = 0;
  const float now = Time::time();
  lastActivationTime = now;
  // Two lookups: the counter selects an entry, and the entry is the lane. With {2, 0, 3} and
  // counter 1, lane 0 spawns.
  if (const int* lane = skill::At(randomOrders, randomCounter, "randomOrders")) {
    if (auto* spawner = skill::At(noteSpawner, *lane, "noteSpawner"); spawner && *spawner) (*spawner)->SpawnNow();
  }
  if (engine::Random::Range(1, 101) >= kQuickRepeatFrom && now > lastRandomTime + kQuickRepeatRest) {
    // The same lane again after a short gap.
    lastRandomTime = now;
    nextDelayOffset = engine::Random::Range(0.15f, 0.3f);
  } else {
    // Only this branch moves the counter on; the quick repeat leaves it, which is what makes the
    // same lane come again.
    nextDelayOffset = engine::Random::Range(0.2f, delayBetweenTwoSpawn);
    ++randomCounter;
  }
}

// Turns the relay text into a lane index, so `noteSpawner` has to be filled in the order of
// `kLanes`: "WhiteDrumRight" reaches entry 2. An unknown text does nothing.
void GameManager::DrumHit(std::string id) {
  const auto* lane = std::find_if(kLanes.begin(), kLanes.end(), [&](const auto& l) { return l.first == id; });
  if (lane == kLanes.end()) return;
  auto* spawner = skill::At(noteSpawner, lane->second, "noteSpawner");
  if (spawner && *spawner && (*spawner)->notePoint) (*spawner)->NoteClick(*(*spawner)->notePoint);
}

// Uses the first idle effect and places it before it is activated. When all are busy, the hit goes
// without one.
void GameManager::NoteClick(NotesController& note, const engine::Color& color) {
  for (const auto& effect : notesEffect) {
    if (!effect || effect->gameObject().activeSelf()) continue;
    if (auto* image = effect->gameObject().GetComponent<engine::Image>()) image->SetColor(color);
    effect->transform().SetPosition(note.transform().position());
    effect->gameObject().SetActive(true);
    return;
  }
}

void GameManager::ShowFlyerText() {
  if (const std::string* msg = Pick(randomTextMsg, "randomTextMsg")) ShowLabel(*msg);
}

void GameManager::ShowFlyerTextMissed() {
  ShowLabel("Miss!");
}

void GameManager::ShowLabel(const std::string& text) {
  const float now = Time::time();
  if (now < lastTextSHownTime + kLabelGap) return;
  for (const auto& flyer : listTextFlyer) {
    if (!flyer || flyer->gameObject().activeSelf()) continue;
    // Stamped only when a label really appears, so a call that finds no free flyer does not hold
    // back the next. After a label at 10.0, a call at 10.2 is dropped, not queued, and one at
    // 10.25 passes.
    lastTextSHownTime = now;
    flyer->gameObject().SetActive(true);
    if (flyer->text) flyer->text->SetText(text);
    return;
  }
}

engine::Color GameManager::GetRandomColor() {
  const engine::Color* color = Pick(colors, "colors");
  return color ? *color : engine::Color::White();
}

void GameManager::ShowContinueButton() {
  skill::Show(cointinueButton);
}

void GameManager::ButtonContinue() {
  skill::PlayClip(eClipName::buttons);
  skill::ExitTo(sceneToLoad, gameSettings.get());
}

void GameManager::ButtonRetry() {
  skill::PlayClip(eClipName::buttons);
  skill::LoadScene(skill::LoadedScene(), gameSettings.get());
}

}  // namespace MiniGameDrum
