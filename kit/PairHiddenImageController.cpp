/*
 * Turns presses into a two-card matching game. A press casts a ray, opens an available card and
 * remembers it; a second, different card schedules the comparison one second later. The comparison
 * triggers a result on both cards, and 0.3 seconds after that each raises its close event, which
 * lowers the controller's open count. That count gates new picks, so the listeners must be
 * attached for play to go on. The delayed calls go by name, which is why their methods are
 * exposed.
 */
#include "kit/PairHiddenImageController.h"

#include "kit/PointerRay.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"

namespace kivo {

// --- PairHiddenImageCard --------------------------------------------------------------------------

PairHiddenImageCard::PairHiddenImageCard() {
  Expose("OnCloseEvent", &PairHiddenImageCard::OnCloseEvent);
}

void PairHiddenImageCard::Bind(engine::Fields& f) {
  f("value", value);
}

void PairHiddenImageCard::Start() {
  _animator = gameObject().GetComponent<engine::Animator>();
}

bool PairHiddenImageCard::IsAvailable() const {
  // Without an animator a card can never be picked; with one, any state other than "Idle" refuses
  // the tap.
  return _animator && _animator->GetCurrentStateName(0) == "Idle";
}

void PairHiddenImageCard::Open() {
  if (_animator) _animator->SetTrigger("Open");
}

void PairHiddenImageCard::Close() {
  Result("Close");
}

void PairHiddenImageCard::Success() {
  Result("Success");
}

void PairHiddenImageCard::Fail() {
  Result("Fail");
}

void PairHiddenImageCard::Result(std::string_view trigger) {
  if (_animator) _animator->SetTrigger(trigger);
  Invoke("OnCloseEvent", 0.3f);
}

void PairHiddenImageCard::OnCloseEvent() {
  onCardClose.Raise();
}

// --- PairHiddenImageController --------------------------------------------------------------------

PairHiddenImageController::PairHiddenImageController() {
  Expose("CompareCards", &PairHiddenImageController::CompareCards);
  Expose("Win", &PairHiddenImageController::Win);
}

void PairHiddenImageController::Bind(engine::Fields& f) {
  f("successParticle", successParticle);
  f("winParticle", winParticle);
  f("cardParent", cardParent);
  f("tapToTurn", tapToTurn);
}

void PairHiddenImageController::Start() {
  _mainCam = engine::Camera::main();
  cards.clear();
  if (cardParent)
    for (engine::GameObject* child : cardParent->children())
      if (auto* card = child->GetComponent<PairHiddenImageCard>()) cards.emplace_back(card);
  // Integer division: six cards need three matches, and seven cards need three as well.
  _targetMatchCount = static_cast<int>(cards.size()) / 2;
  _started = true;
  Hook();
}

// Re-enabled after its start, it listens to its cards again.
void PairHiddenImageController::OnEnable() {
  if (_started) Hook();
}

void PairHiddenImageController::OnDisable() {
  Unhook();
}

void PairHiddenImageController::Hook() {
  // Dropping the old listeners first keeps one per card; a doubled listener would lower the count
  // twice for one close.
  Unhook();
  for (const auto& card : cards)
    if (card) _hooked.push_back({card, card->onCardClose.Add([this] { OnCardClose(); })});
}

void PairHiddenImageController::Unhook() {
  for (auto& h : _hooked)
    if (h.card) h.card->onCardClose.Remove(h.key);
  _hooked.clear();
}

void PairHiddenImageController::Update() {
  if (!engine::Input::GetMouseButtonDown(0)) return;
  if (tapToTurn) tapToTurn->SetActive(false);
  if (!_mainCam) return;
  engine::RaycastHit hit;
  if (!engine::Physics::Raycast(PointerRay(*_mainCam), hit)) return;
  // Two open cards block a third until close events bring the count below two.
  if (openCardCount > 1 || !hit.collider) return;
  auto* card = hit.collider->gameObject().GetComponentInParent<PairHiddenImageCard>();
  if (!card || !card->IsAvailable()) return;
  if (openCardCount == 0) {
    _firstCard = card;
    openCardCount = 1;
    card->Open();
  } else if (card != _firstCard.get()) {  // the same card twice is not a pair
    openCardCount = 2;
    card->Open();
    _secondCard = card;
    Invoke("CompareCards", 1.0f);
  }
}

void PairHiddenImageController::OnCardClose() {
  openCardCount -= 1;
}

void PairHiddenImageController::CompareCards() {
  PairHiddenImageCard* first = _firstCard.get();
  PairHiddenImageCard* second = _secondCard.get();
  if (!first || !second) return;
  if (first->value != second->value) {
    // Each result leads to one close event, so the two together take the count from 2 to 0.
    second->Fail();
    first->Fail();
    return;
  }
  if (successParticle) successParticle->Play();
  second->Success();
  first->Success();
  // The count rises before the comparison: with a target of three, the third match wins.
  if (++_matchCount == _targetMatchCount) Win();
}

void PairHiddenImageController::Win() {
  if (!winParticle) return;
  // The particle's object may be inactive until now, so it is switched on before playing.
  winParticle->gameObject().SetActive(true);
  winParticle->Play();
}

}  // namespace kivo
