/*
 * Carries a note from activation to a hit or a miss. OnEnable sets its colour and start position,
 * Update slides it and ends it as a miss, and ButtonNoteClick ends it as a hit. Both ends
 * deactivate the object, which frees it for NoteSpawner to use again.
 */
#include "levels/skill/MiniGameDrum/NotesController.h"

#include "levels/skill/MiniGameDrum/GameManager.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

namespace MiniGameDrum {

void NotesController::Bind(engine::Fields& f) {
  f("startPoint", startPoint);
  f("maxDistance", maxDistance);
  f("images", images);
  f("forwardSpeed", forwardSpeed);
}

void NotesController::OnEnable() {
  GameManager* gm = GameManager::instance.get();
  const engine::Color color = gm ? gm->GetRandomColor() : engine::Color::White();
  for (const auto& image : images)
    if (image) image->SetColor(color);
  if (startPoint) transform().SetPosition(startPoint->transform().position());
}

void NotesController::Update() {
  transform().SetPosition(transform().position() - transform().right() * forwardSpeed * engine::Time::deltaTime());
  if (!startPoint) return;
  // Measured from the start point, so at speed 2 a `maxDistance` of 10 gives a miss after about 5
  // s.
  if (engine::math::Distance(transform().position(), startPoint->transform().position()) < maxDistance) return;
  if (GameManager* gm = GameManager::instance.get()) gm->ShowFlyerTextMissed();
  gameObject().SetActive(false);
}

void NotesController::ButtonNoteClick() {
  // OnEnable gives all images one colour, so the first speaks for the note.
  const engine::Color color = !images.empty() && images.front() ? images.front()->color() : engine::Color::White();
  if (GameManager* gm = GameManager::instance.get()) gm->NoteClick(*this, color);
  gameObject().SetActive(false);
}

NoteEffect::NoteEffect() {
  Expose("EffectEnd", &NoteEffect::EffectEnd);
}

void NoteEffect::EffectEnd() {
  gameObject().SetActive(false);
}

}  // namespace MiniGameDrum
