/*
 * Runs the level scene's HUD: the strip reports the level start and lights its progress images,
 * the fill bars accompany it, and the tap-to-play overlay moves both out of view while it shows.
 * The level and id the strip reports are kept in _reportedStart, where LevelEnd picks them up so
 * that start and end carry the same pair. The overlay finds the strip and the bars by type in the
 * loaded scene and calls their TapToPlayEnable and TapToPlayDisable.
 */
#include "flow/Levels.h"

#include <algorithm>
#include <string>

#include "core/IGameEventManager.h"
#include "core/KivoGameManager.h"
#include "flow/AdsSetup.h"
#include "flow/LevelEnd.h"
#include "flow/PresentationSwitches.h"
#include "flow/Shop.h"
#include "flow/StaticData.h"
#include "platform/assets/Resources.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Road.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Transform.h"

namespace kivo {

namespace {
// A place far outside the view. Moving the HUD there hides it while its objects stay active.
const engine::Vec3 kOffScreen{10000.0f, 1000.0f, 0.0f};
}

// --- Levels ---

Levels::Levels() {
  Expose("TapToPlayEnable", &Levels::TapToPlayEnable);
  Expose("TapToPlayDisable", &Levels::TapToPlayDisable);
  Expose("LoadLevel", &Levels::LoadLevel);
}

void Levels::Bind(engine::Fields& f) {
  f("gameSettings", gameSettings);
  f("lvlGrp", lvlGrp);
  f("lNo", lNo);
  f("levels", levels);
}

void Levels::Awake() {
  if (gameSettings && gameSettings->disableProgressBar && lvlGrp) lvlGrp->SetActive(false);
}

void Levels::Start() {
  const int level = StaticData::GetLevel();
  if (engine::Application::isEditor()) engine::Log::Error("Start Event Level " + std::to_string(level));
  if (KivoGameManager* root = KivoGameManager::Instance()) {
    // Kept even when there is no event manager, because the level end reads this record to report
    // the same level and id.
    _reportedStart = LevelPlaying{level, LevelEnd::UniqueLevelIdOfLoadedScene(gameSettings.get())};
    const std::string id = std::to_string(_reportedStart->uniqueLevelId);
    if (auto events = root->GameEventManager())
      events->IntegrationEvents().StartLevel(level, StaticData::GetCoins(), {{"uniqueLevelID", id}});
    engine::Road::Note("level-start", "level " + std::to_string(level) + " (" +
                                          engine::SceneManager::GetActiveScene().name() + "), uniqueLevelID " + id);
  }
  AdsSetup::ShowBanner();
  LoadLevel();
}

void Levels::TapToPlayEnable() {
  transform().SetLocalPosition(kOffScreen);
}
void Levels::TapToPlayDisable() {
  // The earlier position is not remembered, so the strip has to sit at its parent's origin in the
  // scene; any other offset is lost after the first tap to play.
  transform().SetLocalPosition(engine::Vec3(0.0f));
}

void Levels::LoadLevel() {
  // lNo is clamped to 0 before the cast, as a negative value would turn into a huge size_t and
  // light every image. With 5 images, lNo 3 lights the first three, 9 lights all five and -1 none.
  const size_t lit = std::min(levels.size(), static_cast<size_t>(std::max(lNo, 0)));
  for (size_t i = 0; i < lit; ++i)
    if (levels[i]) levels[i]->SetEnabled(true);
}

// --- FillBarGrp ---

FillBarGrp::FillBarGrp() {
  Expose("TapToPlayEnable", &FillBarGrp::TapToPlayEnable);
  Expose("TapToPlayDisable", &FillBarGrp::TapToPlayDisable);
}

void FillBarGrp::Bind(engine::Fields& f) {
  f("gameSettings", gameSettings);
  f("listImg", listImg);
  f("listText", listText);
}

void FillBarGrp::Awake() {
  // The images and texts are switched off one by one, so the group object itself stays active and
  // can still be moved by the overlay.
  if (!gameSettings || !gameSettings->disableProgressBar) return;
  for (const auto& img : listImg)
    if (img) img->SetEnabled(false);
  for (const auto& t : listText)
    if (t) t->SetEnabled(false);
}

void FillBarGrp::TapToPlayEnable() {
  transform().SetLocalPosition(kOffScreen);
}
void FillBarGrp::TapToPlayDisable() {
  transform().SetLocalPosition(engine::Vec3(0.0f));
}

// --- TapToPlayButton ---

TapToPlayButton::TapToPlayButton() {
  Expose("ButtonShop", &TapToPlayButton::ButtonShop);
}

void TapToPlayButton::Bind(engine::Fields& f) {
  f("gameSettings", gameSettings);
  f("text", text);
  f("textCurrency", textCurrency);
  f("buttonShop", buttonShop);
  f("currencyBar", currencyBar);
}

void TapToPlayButton::Awake() {
  // The label's text is harvested whether or not the label was just disabled.
  if (text && gameSettings) {
    if (gameSettings->disableOtherTextAndHelp) text->SetEnabled(false);
    HarvestOtherText(gameSettings.get(), text.get());
  }
  if (textCurrency) textCurrency->SetText(std::to_string(StaticData::GetCoins()));
  // The shop button and currency bar are hidden only when settings are present and say the shop is
  // not ready; without settings both stay as the scene has them.
  if (gameSettings && !gameSettings->isBabyShopReady) {
    if (buttonShop) buttonShop->SetActive(false);
    if (currencyBar) currencyBar->SetActive(false);
  }
}

void TapToPlayButton::Start() {
  _started = true;
  // Either object may be missing from a scene, so each is looked up and moved on its own.
  if (auto* strip = engine::FindObjectOfType<Levels>()) strip->TapToPlayEnable();
  if (auto* bars = engine::FindObjectOfType<FillBarGrp>()) bars->TapToPlayEnable();
}

// The player tapped to play: the HUD comes back.
void TapToPlayButton::OnDisable() {
  // Disabled before Start ran, the overlay has not moved the HUD, so there is nothing to bring
  // back.
  if (!_started) return;
  if (auto* strip = engine::FindObjectOfType<Levels>()) strip->TapToPlayDisable();
  if (auto* bars = engine::FindObjectOfType<FillBarGrp>()) bars->TapToPlayDisable();
}

void TapToPlayButton::ButtonShop() {
  // A shop that already exists is shown again; the resource is instantiated only when there is
  // none, which avoids a second copy.
  if (Shop* live = Shop::Instance.get()) {
    live->ShowShop();
    return;
  }
  engine::GameObject* copy = engine::Resources::Instantiate("Shop");
  Shop* shop = copy ? copy->GetComponent<Shop>() : nullptr;
  if (!shop) {
    engine::Log::Error("[TapToPlayButton] the \"Shop\" resource has no shop");
    return;
  }
  shop->ShowShop();
}

}  // namespace kivo
