/*
 * Plays a list of sub-levels in one scene, with `level` as the index of the current one. Awake
 * publishes this object as the instance the vacuum and trash components report to, and as the
 * painter's row counter. Either report leads through Celebrate and a delay to LoadLevelCompleted,
 * which moves the index on; the two flags keep repeated reports from advancing it twice in the
 * meantime.
 */
#include "levels/skill/Cleaner/GameManager.h"

#include "levels/skill/Common/SkillTemplate.h"

namespace Cleaner {

namespace skill = kivo::skill;
using kivo::eClipName;

namespace {
constexpr float kNextSubLevelAfter = 2.0f;
}  // namespace

GameManager::GameManager() {
  Expose("LoadLevelCompleted", &GameManager::LoadLevelCompleted);
  Expose("ButttonContinue", &GameManager::ButttonContinue);
  Expose("CarpetDirtRemoved", &GameManager::CarpetDirtRemoved);
  Expose("CarpetTrashRemoved", &GameManager::CarpetTrashRemoved);
}

void GameManager::Bind(engine::Fields& f) {
  f("totalXValues", totalXValues);
  f("levelObj", levelObj);
  f("level", level);
  f("spriteCircle", spriteCircle);
  f("spriteCircleStroke", spriteCircleStroke);
  f("img", img);
  f("confiteeEffect", confiteeEffect);
  f("paintableobject", paintableobject);
  f("levelCompletedPage", levelCompletedPage);
  f("sceneToLoad", sceneToLoad);
  f("gameSettings", gameSettings);
}

void GameManager::Awake() {
  instance = this;
  kivo::DBW_Painter::vacuumCounter = *this;
  // A level left by name only: as the first scene of a run it counts as the resume check.
  skill::EnterFixedExitLevel();
}

void GameManager::Start() {
  UpdateLevelDots();
}

void GameManager::UpdateLevelDots() {
  // Dots below the current index get spriteCircle: at level 1 of 3 that is the first dot alone.
  for (size_t i = 0; i < img.size(); ++i)
    if (img[i]) img[i]->SetSprite(static_cast<int>(i) < level ? spriteCircle : spriteCircleStroke);
  for (const auto& o : levelObj) skill::Hide(o);
  if (auto* current = skill::At(levelObj, level, "Cleaner sub-levels")) skill::Show(*current);
}

// The ratio is stored before the early return because RowFillRatio hands it out at any stage.
// Completion needs more than the total: with totalXValues at 40, 40 rows give 1.0 and play goes
// on, while 41 finish it. A null row list counts as zero rows.
void GameManager::CarpetDirtRemoved() {
  const float ratio = static_cast<float>(xval ? xval->size() : 0) / totalXValues;
  currentTotalXValues = ratio;
  if (!(ratio > 1.0f) || isCarpetDirtRemoved) return;
  isCarpetDirtRemoved = true;
  Celebrate();
  if (paintableobject) paintableobject->gameObject().SetActive(false);
}

void GameManager::CarpetTrashRemoved() {
  if (isTrashRemoved) return;
  isTrashRemoved = true;
  Celebrate();
}

void GameManager::Celebrate() {
  skill::PlayClip(eClipName::confitee);
  skill::Show(confiteeEffect);
  // The name must match the one exposed in the constructor.
  Invoke("LoadLevelCompleted", kNextSubLevelAfter);
}

void GameManager::LoadLevelCompleted() {
  ++level;
  // After the last sub-level the page is shown and the flags stay as they are, so the report that
  // finished it cannot celebrate again.
  if (level >= static_cast<int>(levelObj.size())) {
    skill::Show(levelCompletedPage);
    return;
  }
  // Each sub-level completes once: a later one of the same kind starts afresh.
  isTrashRemoved = false;
  isCarpetDirtRemoved = false;
  skill::Hide(confiteeEffect);
  UpdateLevelDots();
}

void GameManager::ButttonContinue() {
  skill::PlayClick();
  skill::ExitTo(sceneToLoad, gameSettings.get());
}

}  // namespace Cleaner
