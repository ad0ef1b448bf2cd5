/*
 * Routes start-up from the splash scene to the first playable scene. Awake fixes the build flags
 * and copies a level order, then a chain of one-shot waits leads through OnConsentApplied and
 * OnABTestingManagerInit to LoadFirstScene, which runs last because it reads what the earlier
 * steps wrote. The steps share two things: the in-memory order that Playing() returns, where
 * element 1 is level 1, and the saved level and scene in StaticData. A remote fetch begun in Start
 * runs beside this chain and may replace the order before or after the first scene is loaded.
 */
#include "flow/RemoteConfigManager.h"

#include <algorithm>

#include "core/IABTestingManager.h"
#include "core/IGameModManager.h"
#include "core/KivoGameManager.h"
#include "core/contracts/IAdManager.h"
#include "core/contracts/IConsentManager.h"
#include "flow/AdsSetup.h"
#include "flow/FlowScenes.h"
#include "flow/RecordText.h"
#include "flow/StaticData.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"

namespace kivo {

namespace {

const char* TrueFalse(bool v) {
  return v ? "True" : "False";
}

// LoadFirstScene looks these two scenes up in the order as "SelfCare", so a saved name has to pass
// this test before it is compared with the entries.
bool IsSelfCareScene(std::string_view name) {
  return name == "DoNail" || name == "GetFaceMask";
}

// A run started at a named scene that has no resume check of its own (one that never stores itself as
// the scene to resume) counts as started once that scene is left: the next scene's check would
// otherwise find it saved and send the player back to it.
class NamedStartScene final : public engine::EngineSystem {
 public:
  void SceneUnloading(engine::Scene& scene) override {
    // The system is requested while the splash scene is still up, so the first unload it sees
    // normally belongs to another scene and must pass without effect. `_left` makes the change
    // happen once, even if the start scene is played and left again later.
    if (_left || scene.name() != RemoteConfigManager::startScene) return;
    _left = true;
    StaticData::isStarted = true;
  }

 private:
  bool _left = false;
};

}  // namespace

void RemoteConfigManager::Bind(engine::Fields& f) {
  f("gameSettings", gameSettings);
  f("defaultLOrder", defaultLOrder);
  f("LevelSequence", LevelSequence);
  f("exclusionLevels", exclusionLevels);
  f("defaultLevelsOrder", defaultLevelsOrder);
  f("customLevels", customLevels);
  f("gameLevelsOrder", gameLevelsOrder);
}

// An order assigned directly wins over the one in the game settings. The result is a borrowed
// pointer, null when neither exists, so callers test it before use.
LevelsOrderScriptable* RemoteConfigManager::Playing() const {
  if (gameLevelsOrder) return gameLevelsOrder.get();
  return gameSettings ? gameSettings->levelOrders.get() : nullptr;
}

void RemoteConfigManager::Awake() {
  // A second router removes its own object and returns here, before it can reset progress, recopy
  // the order or subscribe to anything.
  if (instance && instance.get() != this) {
    engine::Destroy(&gameObject());
    return;
  }
  instance = this;
  // Both steps must come before the waits. When consent and the A/B module are already complete,
  // OnConsentApplied runs through to LoadFirstScene within this same call, and that reads the
  // progress and the order set here.
  ApplyBuildVariant();
  CopySourceOrder();

  KivoGameManager* root = KivoGameManager::Instance();
  if (!root) {
    engine::Log::Error("[RemoteConfigManager] the framework root is missing; start-up cannot go on");
  } else {
    auto consent = root->ConsentManager();
    // Consent holds start-up back only on a mobile platform, with a consent module that has not
    // finished; in every other case the next step runs at once.
    if (engine::Application::isMobilePlatform() && consent && !consent->IsInitCompleted()) {
      Wait(_consentWait, consent, &RemoteConfigManager::OnConsentApplied);
    } else {
      OnConsentApplied();
    }
  }
  // The remote answer can arrive after the first scene has replaced the splash scene, so the
  // object has to outlive that load.
  engine::SceneManager::DontDestroyOnLoad(gameObject());
  if (root)
    if (auto ads = root->AdManager()) ads->SubscribeRewardedAdRewarded(AdsSetup::RewardListener());
}

void RemoteConfigManager::Start() {
  _remote = services::RemoteSettingsClient::Current();
  // The listener is added before FetchConfigs is called, so even an immediate answer reaches it.
  // It holds a Ref and tests it, because the router may be gone by the time the answer comes.
  _fetchKey = _remote->FetchCompleted().Add(
      [self = engine::Ref<RemoteConfigManager>(this)](const services::ConfigResponse& response) {
        if (self) self->ApplyRemoteSettings(response);
      });
  _remote->SetCustomUserID("some-user-id");
  _remote->FetchConfigs(userAttribute, appAttribute);
}

void RemoteConfigManager::OnDestroy() {
  StopWaiting(_consentWait);
  StopWaiting(_abWait);
  if (_remote && _fetchKey) _remote->FetchCompleted().Remove(*_fetchKey);
  // Only the registered router clears the pointer; a destroyed duplicate must leave the surviving
  // one in place.
  if (instance.get() == this) instance.reset();
}

void RemoteConfigManager::Wait(std::optional<Waiting>& slot, const std::shared_ptr<IModule>& module,
                               void (RemoteConfigManager::*then)()) {
  // A slot holds one subscription at most, so an earlier one is removed before its key is
  // overwritten.
  StopWaiting(slot);
  engine::Ref<RemoteConfigManager> self(this);
  // This points into the router itself, so it is valid only while the router lives. The listener
  // therefore tests `self` before it touches `target`.
  std::optional<Waiting>* target = &slot;
  engine::ListenerKey key = module->InitCompleted().Add([self, target, then] {
    if (!self) return;
    // The subscription ends before the next step runs, so a repeated completion signal cannot run
    // that step twice.
    StopWaiting(*target);
    (self.get()->*then)();
  });
  slot = Waiting{module, key};
}

// An empty slot is accepted, which lets OnDestroy call this whether or not the wait ever began or
// has already fired.
void RemoteConfigManager::StopWaiting(std::optional<Waiting>& slot) {
  if (!slot) return;
  slot->module->InitCompleted().Remove(slot->key);
  slot.reset();
}

void RemoteConfigManager::ApplyBuildVariant() {
  if (!gameSettings) {
    engine::Log::Error("[RemoteConfigManager] no game settings");
    return;
  }
  GameSettings& s = *gameSettings;
  // The coloring variant is tested first and wins when both flags are set. The assignments
  // overwrite the switches in the shared settings object, so whatever is read from it later sees
  // the variant's values.
  if (s.useColoringLevelOnly) {
    s.disableConfitee = s.disableDoneButton = s.disableTalkingBubble = s.disableUIButtonText =
        s.showLevelSelectionPage = false;
    // Element 1 is the first level, so at least two entries are needed to name its scene. With [A,
    // A, B] the saved progress becomes level 1 at scene A, on each start of a coloring build.
    if (customLevels && customLevels->levelsOrder.scenesName.size() > 1) {
      StaticData::SetProgress(1, customLevels->levelsOrder.scenesName[1]);
    } else {
      StaticData::SetLevel(1);
    }
  } else if (s.forSecondApk) {
    s.disableConfitee = s.disableDoneButton = s.disableTalkingBubble = s.disableUIButtonText =
        s.showLevelSelectionPage = true;
  }
}

// A fresh in-memory copy at every start: edits made at run time never reach the asset's own list.
void RemoteConfigManager::CopySourceOrder() {
  const bool coloring = gameSettings && gameSettings->useColoringLevelOnly;
  const LevelsOrderScriptable* source = coloring ? customLevels.get() : defaultLevelsOrder.get();
  LevelsOrderScriptable* playing = Playing();
  if (!source || !playing) {
    engine::Log::Error("[RemoteConfigManager] a level order is missing");
    return;
  }
  // Going through text gives a copy that shares nothing with the asset, and `defaultLOrder` keeps
  // that text. Parsing fills a local first, so a failed parse leaves the playing order as it was.
  defaultLOrder = StaticData::LoadFromObjToString(source->levelsOrder);
  LevelsOrder copy;
  if (StaticData::LoadFromString(copy, defaultLOrder)) playing->levelsOrder = std::move(copy);
}

void RemoteConfigManager::OnConsentApplied() {
  KivoGameManager* root = KivoGameManager::Instance();
  auto ab = root ? root->ABTestingManager() : nullptr;
  if (!ab) {
    engine::Log::Error("[RemoteConfigManager] no A/B testing module");
    return;
  }
  // The state is asked before subscribing, so a module that finished earlier is handled in this
  // call instead of being waited for.
  if (ab->IsInitCompleted()) {
    OnABTestingManagerInit();
  } else {
    Wait(_abWait, ab, &RemoteConfigManager::OnABTestingManagerInit);
  }
}

void RemoteConfigManager::OnABTestingManagerInit() {
  // The editor switch leaves out both the A/B values and the catalog's changes: the copied order
  // and the current StaticData values stay in force.
  const bool skip = engine::Application::isEditor() && gameSettings && gameSettings->ignoreABTestingEditorOnly;
  if (!skip) {
    // ReadABValues fills LevelSequence and exclusionLevels, which RebuildPlayingOrder then uses,
    // so the two cannot be swapped.
    ReadABValues();
    RebuildPlayingOrder();
  }
  // This follows the A/B read because `babyBoyFirst` may just have been replaced.
  StaticData::UpdateBabyBoyFirstPref();
  LoadFirstScene();
}

void RemoteConfigManager::ReadABValues() {
  KivoGameManager* root = KivoGameManager::Instance();
  auto catalog = root ? root->GameModManager() : nullptr;
  // Without a catalog both lists are empty, and RebuildOrder then returns the playing order
  // unchanged.
  std::vector<int32_t> sequence = catalog ? catalog->GetLevelSequence() : std::vector<int32_t>{};
  std::vector<int32_t> exclusions = catalog ? catalog->GetExcludedLevels() : std::vector<int32_t>{};
  engine::Log::Info("Trying Remote Level Sequence " + std::to_string(sequence.size()) + " Exlusion " +
                    std::to_string(exclusions.size()));

  auto ab = root ? root->ABTestingManager() : nullptr;
  // A value the module does not have leaves the StaticData default alone. This delay is the one
  // the reward pages wait before they show their decline button.
  if (ab && ab->HasInt("NoThanksDelay")) {
    StaticData::noThanksDelay = ab->GetInt("NoThanksDelay");
    engine::Log::Info("No Thanks Delay Will be " + std::to_string(StaticData::noThanksDelay));
  } else {
    engine::Log::Info("No Thanks Delay Not Available on Remote so using default " +
                      std::to_string(StaticData::noThanksDelay));
  }
  if (ab && ab->HasBool("BabyBoyFirst")) StaticData::babyBoyFirst = ab->GetBool("BabyBoyFirst");
  if (ab && ab->HasBool("ShowTellMomTooButton")) StaticData::showTellMomTooButton = ab->GetBool("ShowTellMomTooButton");
  engine::Log::Info(std::string("BabyBoyFirst Will be ") + TrueFalse(StaticData::babyBoyFirst));
  engine::Log::Info(std::string("Show Tell Mom Too Button ") + TrueFalse(StaticData::showTellMomTooButton));

  LevelSequence = std::move(sequence);
  exclusionLevels = std::move(exclusions);
}

// A non-empty sequence takes precedence, and the exclusions then name default indices to leave
// out. With defaults [A, A, B, C], sequence [2, 3, 1] and exclusions [3], index 2 gives B twice, 3
// is dropped and 1 gives A: the result is [B, B, A], so level 1 is B and level 2 is A.
LevelsOrder RemoteConfigManager::RebuildOrder(const LevelsOrder& defaultOrder, const LevelsOrder& playing,
                                              const std::vector<int32_t>& sequence,
                                              const std::vector<int32_t>& exclusions) {
  auto excluded = [&exclusions](int32_t v) {
    return std::find(exclusions.begin(), exclusions.end(), v) != exclusions.end();
  };
  const auto& defaults = defaultOrder.scenesName;
  if (!sequence.empty()) {
    LevelsOrder rebuilt;
    for (size_t i = 0; i < sequence.size(); ++i) {
      const int32_t v = sequence[i];
      if (engine::Application::isEditor()) engine::Log::Info(std::to_string(v));
      // The sign is tested before the cast, since a negative index would turn into a huge unsigned
      // one. Unusable indices are passed over without failing the whole sequence.
      if (v < 0 || static_cast<size_t>(v) >= defaults.size() || excluded(v)) continue;
      rebuilt.scenesName.push_back(defaults[static_cast<size_t>(v)]);
      if (i == 0) rebuilt.scenesName.push_back(defaults[static_cast<size_t>(v)]);  // element 0 repeats element 1
    }
    return rebuilt;
  }
  LevelsOrder rebuilt = playing;
  if (exclusions.empty()) return rebuilt;
  auto& names = rebuilt.scenesName;
  for (int32_t e : exclusions)  // blank first, so the indices stay those of the order as it was
    if (e >= 0 && static_cast<size_t>(e) < names.size()) names[static_cast<size_t>(e)].clear();
  // With [A, A, B, C] and exclusions [2, 3] both B and C go. Erasing inside the loop would move C
  // to index 2 and leave index 3 out of range. Entries that were already blank are removed here as
  // well.
  std::erase_if(names, [](const std::string& n) { return n.empty(); });
  return rebuilt;
}

// Start-up has no time-out and reads element 1, so an order rebuilt down to fewer than two entries is
// not used: the copied order stays.
void RemoteConfigManager::RebuildPlayingOrder() {
  LevelsOrderScriptable* playing = Playing();
  if (!playing || !defaultLevelsOrder) return;
  LevelsOrder rebuilt =
      RebuildOrder(defaultLevelsOrder->levelsOrder, playing->levelsOrder, LevelSequence, exclusionLevels);
  if (rebuilt.scenesName.size() < 2) {
    engine::Log::Error("[RemoteConfigManager] the level sequence and exclusions leave " +
                       std::to_string(rebuilt.scenesName.size()) + " entries; keeping the copied order");
    return;
  }
  playing->levelsOrder = std::move(rebuilt);
}

// The last run reported this level's end and stopped before it moved on (killed on the ending): move on
// now, to the next level of another place (the self-care hub and its game share one, and which game was
// chosen is not saved), or to level 1 after the last level.
void RemoteConfigManager::MoveOnFromAReportedLevelEnd() {
  const int level = StaticData::GetLevel();
  const std::string saved = StaticData::GetLastScene();
  LevelsOrderScriptable* playing = Playing();
  if (!playing || !StaticData::IsReportedLevelEnd(level, saved)) return;
  const auto& names = playing->levelsOrder.scenesName;
  // A level outside the order is left as saved, so that LoadFirstScene can report it and restart.
  if (level < 1 || static_cast<size_t>(level) >= names.size()) return;
  // With [A, A, B, C], level 2 moves on to 3, while level 3 gives 4, which is past the end and
  // becomes 1. If the self-care place fills entries 2 and 3 of a longer order, level 2 goes to 4.
  size_t next = static_cast<size_t>(level) + 1;
  while (next < names.size() && names[next] == SelfCarePlaceOf(saved)) ++next;
  if (next >= names.size()) next = 1;
  StaticData::SetProgress(static_cast<int>(next), names[next]);
}

void RemoteConfigManager::LoadFirstScene() {
  // A known start scene overrides the saved progress; an empty or unknown name falls through to
  // the normal resume.
  if (!startScene.empty() && FlowScenes::IsKnown(startScene)) {
    LevelsOrderScriptable* playing = Playing();
    int level = StaticData::GetLevel();
    if (playing) {
      const auto& names = playing->levelsOrder.scenesName;
      // The search begins at 1 because element 0 is no level of its own, and the first match wins:
      // B in [A, A, B, C] gives level 2. A scene found nowhere keeps the saved level number.
      for (size_t i = 1; i < names.size(); ++i) {
        if (names[i] != startScene) continue;
        level = static_cast<int>(i);
        break;
      }
    }
    StaticData::SetProgress(level, startScene);
    engine::Engine::Current().System<NamedStartScene>();
    engine::SceneManager::LoadScene(startScene);
    return;
  }
  // This may change both the saved level and the saved scene, so it has to run before they are
  // read below.
  MoveOnFromAReportedLevelEnd();
  const int level = StaticData::GetLevel();
  const std::string saved = StaticData::GetLastScene();
  engine::Log::Error(std::to_string(level) + " Last Scene Name" + saved);
  const std::string toResume = IsSelfCareScene(saved) ? "SelfCare" : saved;
  if (toResume != saved) StaticData::SetLastScene(toResume);

  LevelsOrderScriptable* playing = Playing();
  const std::vector<std::string> empty;
  const auto& names = playing ? playing->levelsOrder.scenesName : empty;
  for (size_t i = 0; i < names.size(); ++i) {
    if (names[i] != toResume) continue;
    engine::Log::Error("I is " + std::to_string(i) + " Level " + std::to_string(level));
    // A scene can stand in the order more than once, so the name alone is not enough. With [A, A,
    // B] and level 1 saved at A, index 0 matches by name only and index 1 is accepted.
    if (static_cast<int>(i) != level) continue;
    // "SelfCare" was stored only for the lookup; putting the saved name back makes the game itself
    // load, not its hub.
    if (toResume != saved) StaticData::SetLastScene(saved);
    const std::string scene = StaticData::GetLastScene();
    if (!FlowScenes::IsKnown(scene)) break;  // reported below
    engine::SceneManager::LoadScene(scene);
    engine::Log::Info("Scene Available to load");
    return;
  }
  // A scene that a level loads by name stands in no order: it resumes under the saved level instead of
  // throwing the whole progress away.
  const auto inOrder = [&toResume](const LevelsOrderScriptable* order) {
    return order && std::find(order->levelsOrder.scenesName.begin(), order->levelsOrder.scenesName.end(), toResume) !=
                        order->levelsOrder.scenesName.end();
  };
  // Both orders are searched so that only a scene no order lists resumes here. One that exclusions
  // took out of the playing order is still in the default order and leads to the restart below.
  // The lower bound on the level is tested before the cast.
  if (FlowScenes::IsKnown(saved) && level >= 1 && static_cast<size_t>(level) < names.size() && !inOrder(playing) &&
      !inOrder(defaultLevelsOrder.get())) {
    engine::SceneManager::LoadScene(saved);
    engine::Log::Info("Scene Available to load");
    return;
  }
  engine::Log::Info("Scene Not Available to load");
  // Saved progress that no run of this build could have left: say what was found.
  if (!FlowScenes::IsKnown(saved))
    engine::Log::Error("[RemoteConfigManager] the saved scene '" + saved +
                       "' is no built-in scene; restarting at level 1");
  if (level < 1 || static_cast<size_t>(level) >= names.size())
    engine::Log::Error("[RemoteConfigManager] the saved level " + std::to_string(level) +
                       " is outside the order (1 to " + std::to_string(names.empty() ? 0 : names.size() - 1) +
                       "); restarting at level 1");
  FlowScenes::RestartAtLevelOne(gameSettings.get());
}

// Only values fetched in this session change anything. The new list affects later lookups by level
// number: no scene is loaded here and the saved progress stays. If it arrives before the A/B step,
// RebuildPlayingOrder works on it, so exclusions index into it and a sequence replaces it.
void RemoteConfigManager::ApplyRemoteSettings(const services::ConfigResponse& response) {
  switch (response.requestOrigin) {
    case services::ConfigOrigin::Cached:
      engine::Log::Info("No settings loaded this session; using cached values from a previous session.");
      return;
    case services::ConfigOrigin::Default:
      engine::Log::Info("No settings loaded this session; using default values.");
      return;
    case services::ConfigOrigin::Remote:
      break;
  }
  // Any other origin (a value outside the three) does nothing either.
  if (response.requestOrigin != services::ConfigOrigin::Remote) return;
  const std::string text = _remote ? _remote->GetString("levelsOrder", "") : std::string();
  engine::Log::Info(text);
  // A missing or unrelated setting ends here without a warning; the warning below is kept for a
  // list that was sent but cannot be used.
  if (text.find("scenesName") == std::string::npos) return;
  if (gameSettings && gameSettings->useColoringLevelOnly) return;
  LevelsOrderScriptable* playing = Playing();
  if (!playing) return;
  std::string why;
  // The text is checked in full before the assignment, so the playing order is replaced whole or
  // not at all.
  auto order = ParseRemoteOrder(text, why);
  if (!order) {
    engine::Log::Warning("[RemoteConfigManager] remote levelsOrder not used: " + why);
    return;
  }
  playing->levelsOrder = std::move(*order);
}

std::optional<LevelsOrder> RemoteConfigManager::ParseRemoteOrder(std::string_view text, std::string& why) {
  // With exceptions off, malformed text gives a discarded value instead of throwing, and the next
  // test turns that into a reason.
  engine::Json doc = engine::Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded() || !doc.is_object()) {
    why = "not a JSON object";
    return std::nullopt;
  }
  auto member = doc.find("scenesName");
  if (member == doc.end() || !member->is_array()) {
    why = "no \"scenesName\" list";
    return std::nullopt;
  }
  LevelsOrder order;
  for (const auto& entry : *member) {
    if (!entry.is_string()) {
      why = "an entry is not a scene name";
      return std::nullopt;
    }
    std::string name = entry.get<std::string>();
    // One unknown name refuses the whole list. Dropping just that entry would shift each later
    // scene to a lower level number.
    if (!FlowScenes::IsKnown(name)) {
      why = "'" + name + "' is no built-in scene";
      return std::nullopt;
    }
    order.scenesName.push_back(std::move(name));
  }
  // This comes before the comparison below, which reads elements 0 and 1. ["A", "A", "B"] passes
  // both tests if the scenes are known, while ["A", "B"] fails the second.
  if (order.scenesName.size() < 2) {
    why = "fewer than two entries";
    return std::nullopt;
  }
  if (order.scenesName[0] != order.scenesName[1]) {
    why = "element 0 does not repeat element 1";
    return std::nullopt;
  }
  return order;
}

}  // namespace kivo
