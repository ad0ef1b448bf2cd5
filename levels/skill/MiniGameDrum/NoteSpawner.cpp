/*
 * Runs one lane's pool of notes, in which the active flag tells a note in play from a free one.
 * SpawnNow activates a free note, and NoteClick measures the active ones against the hit point and
 * passes each hit to the level, the note and the animators. A hit note deactivates itself and so
 * becomes free again.
 */
#include "levels/skill/MiniGameDrum/NoteSpawner.h"

#include "levels/skill/Common/SkillTemplate.h"
#include "levels/skill/MiniGameDrum/GameManager.h"
#include "levels/skill/MiniGameDrum/NotesController.h"
#include "platform/services/haptics/Haptics.h"

namespace MiniGameDrum {

NoteSpawner::NoteSpawner() {
  Expose("NoteClick3D", &NoteSpawner::NoteClick3D);
  Expose("SpawnNow", &NoteSpawner::SpawnNow);
  Expose("InstrumentHit", &NoteSpawner::InstrumentHit);
}

void NoteSpawner::Bind(engine::Fields& f) {
  f("notes", notes);
  f("distToHit", distToHit);
  f("hand", hand);
  f("instrument", instrument);
  f("triggerType", triggerType);
  f("notePoint", notePoint);
}

void NoteSpawner::NoteClick3D() {
  if (notePoint) NoteClick(*notePoint);
}

void NoteSpawner::NoteClick(const engine::GameObject& point) {
  engine::Haptics::MediumImpact();
  const engine::Vec3 at = point.transform().position();
  for (const auto& note : notes) {
    if (!note || !note->gameObject().activeSelf()) continue;
    // The limit itself still counts: with 0.5, a note exactly 0.5 away is hit.
    if (engine::math::Distance(note->transform().position(), at) > distToHit) continue;
    if (GameManager* gm = GameManager::instance.get()) gm->ShowFlyerText();
    note->ButtonNoteClick();
    kivo::skill::Trigger(hand, triggerType);
    Invoke("InstrumentHit", 0.12f);
  }
}

void NoteSpawner::SpawnNow() {
  for (const auto& note : notes) {
    if (!note || note->gameObject().activeSelf()) continue;
    // Activation runs the note's OnEnable, which puts it back at its start.
    note->gameObject().SetActive(true);
    return;
  }
}

void NoteSpawner::InstrumentHit() {
  kivo::skill::Trigger(instrument, "Hit");
}

}  // namespace MiniGameDrum
