#pragma once

// A memory-card game: tap two cards to turn them; equal values stay matched, others turn back.
// At most two cards are open at a time. A scene sets it up like this:
//
//   {"type": "PairHiddenImageController", "fields": {"cardParent": "Cards", "tapToTurn": "Canvas/TapHint",
//       "successParticle": "Sparkles", "winParticle": "Confetti"}}
//   {"name": "Cards", "children": [{"name": "Card1", "components": [{"type": "BoxCollider"},
//       {"type": "Animator", "fields": {"controller": "Animators/Card"}},
//       {"type": "PairHiddenImageCard", "fields": {"value": 1}}]}, ...]}

#include <vector>

#include "platform/anim/Animator.h"
#include "platform/engine/Component.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Multicast.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"

namespace kivo {

class PairHiddenImageCard : public engine::Component {
 public:
  PairHiddenImageCard();
  void Bind(engine::Fields& f) override;
  void Start() override;

  // While its animator rests in "Idle".
  bool IsAvailable() const;
  void Open();
  void Close();
  void Success();
  void Fail();
  void OnCloseEvent();

  engine::Multicast<> onCardClose;
  int value = 0;
  engine::Ref<engine::Animator> _animator;

 private:
  void Result(std::string_view trigger);
};

class PairHiddenImageController : public engine::Component {
 public:
  PairHiddenImageController();
  void Bind(engine::Fields& f) override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  void OnCardClose();
  void CompareCards();
  void Win();

  engine::Ref<engine::Camera> _mainCam;
  engine::Ref<engine::ParticleSystem> successParticle;
  engine::Ref<engine::ParticleSystem> winParticle;
  engine::Ref<engine::GameObject> cardParent;
  engine::Ref<engine::GameObject> tapToTurn;
  std::vector<engine::Ref<PairHiddenImageCard>> cards;
  int _matchCount = 0;
  int _targetMatchCount = 0;
  int openCardCount = 0;
  engine::Ref<PairHiddenImageCard> _firstCard;
  engine::Ref<PairHiddenImageCard> _secondCard;

 private:
  void Hook();
  void Unhook();

  struct Hooked {
    engine::Ref<PairHiddenImageCard> card;
    engine::ListenerKey key;
  };
  std::vector<Hooked> _hooked;
  bool _started = false;
};

}  // namespace kivo
