/*
 * Runs a conveyor on a timer: Update copies templates into a line of riding items, and a swipe
 * passes an item to a coroutine that scores it a second later. Toy::OnMouseDrag gives the push and
 * calls OnCollect; Collect then drops a wanted kind from the templates, swaps its distant copies
 * and starts the win or fail sequence when a limit is reached. The spawner, the cart and the items
 * all read the static stopAll, so one flag halts them together. Items are told apart by name
 * alone.
 */
#include "levels/skill/BuyToys/GameManager.h"

#include <algorithm>

#include "levels/skill/Common/SkillTemplate.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/services/haptics/Haptics.h"

namespace BuyToys {

namespace skill = kivo::skill;
using engine::Vec3;
using engine::Wait;
using kivo::eClipName;

namespace {
constexpr int kDistractorAbove = 70;  // of a draw from 1 to 100
constexpr int kSpawnsPerGrowth = 5;
constexpr float kBandLength = 4.3633f;
constexpr float kSetLength = 6.458f;
constexpr float kItemGap = 0.8f;

float Now() {
  return static_cast<float>(engine::Time::timeAsDouble());
}
bool Has(const std::string& name, std::string_view part) {
  return name.find(part) != std::string::npos;
}
}  // namespace

GameManager::GameManager() {
  Expose("ShowSwipeHelp", &GameManager::ShowSwipeHelp);
}

void GameManager::Bind(engine::Fields& f) {
  BindTemplate(f);
  f("cart", cart);
  f("helpHand", helpHand);
  f("helpText", helpText);
  f("delayBtSpawn", delayBtSpawn);
  f("listToys", listToys);
  f("toys", toys);
  f("spawnPoint", spawnPoint);
  f("lastSpawn", lastSpawn);
  f("band", band);
  f("set", set);
  f("lastBand", lastBand);
  f("lastSet", lastSet);
  f("totalToCollect", totalToCollect);
  f("appricateStr", appricateStr);
  f("listTextFlyer", textFlyer);
}

void GameManager::Awake() {
  // A failure leaves the flag set; every visit starts unpaused.
  stopAll = false;
  SkillLevel::Awake();
  if (OverlayShows()) stopAll = true;
}

void GameManager::BeginPlay() {
  stopAll = false;
}

void GameManager::Update() {
  if (stopAll || Now() < lastSpawnTime + delayBtSpawn) return;
  // Stamped before Spawn, so an attempt that finds no template still waits out the full delay
  // before the next.
  lastSpawnTime = Now();
  Spawn();
}

// Puts the template's name on the copy, because Toy::Wanted, Collect and ReplaceCopiesAhead go by
// the name and would misjudge an altered one.
engine::GameObject* GameManager::Copy(const engine::GameObject& original) {
  engine::GameObject* copy = engine::Instantiate(original);
  if (copy) copy->SetName(original.name());
  return copy;
}

void GameManager::Spawn() {
  engine::GameObject* item = nullptr;
  bool wanted = false;
  // Draws of 1 to 70 ask for a wanted toy, 71 to 100 for a distractor. GetRandomToy may itself
  // fall back to a distractor, which then enters toySpawn too; Collect still judges it by its
  // name.
  if (engine::Random::Range(1, 101) > kDistractorAbove) {
    if (engine::GameObject* t = GetRandomItem()) item = Copy(*t);
  } else if (engine::GameObject* t = GetRandomToy()) {
    item = Copy(*t);
    wanted = true;
  }
  if (!item) return;
  // Growth falls on spawns 1, 6, 11 and so on, since the counter returns to 0 after five. An
  // attempt without an item has already returned and does not count.
  if (spawnCount == 0) GrowShop();
  if (wanted) toySpawn.emplace_back(item);
  ++spawnCount;
  if (lastSpawn) {
    // In line behind the last item, at the spawn height (adding the height to the last item's would lift
    // every item a little higher than the one before).
    const Vec3 last = lastSpawn->transform().position();
    const float height = spawnPoint ? spawnPoint->transform().position().y : last.y;
    item->transform().SetPosition({last.x, height, last.z + kItemGap});
  } else if (spawnPoint) {
    item->transform().SetPosition(spawnPoint->transform().position());
  }
  item->SetActive(true);
  lastSpawn = item;
  if (spawnCount >= kSpawnsPerGrowth) spawnCount = 0;
}

// Puts a copy of each template one length past the last piece and makes that copy the new last
// piece, so repeated calls build a continuous row. If the template or the last piece is missing,
// that row stays as it is.
void GameManager::GrowShop() {
  auto extend = [this](const engine::Ref<engine::GameObject>& templ, engine::Ref<engine::GameObject>& last,
                       float length) {
    if (!templ || !last) return;
    engine::GameObject* next = Copy(*templ);
    if (!next) return;
    next->transform().SetPosition(last->transform().position() + Vec3(0.0f, 0.0f, length));
    next->SetActive(true);
    last = next;
  };
  extend(band, lastBand, kBandLength);
  extend(set, lastSet, kSetLength);
}

// The walk goes on from the last wanted-toy template handed out; past the end of the list it hands out
// a distractor and starts over.
engine::GameObject* GameManager::GetRandomToy() {
  // With three inactive templates and toyCount at its initial 0, the calls give index 1, index 2,
  // a distractor, then 0, 1, 2 and a distractor again. Missing and active templates are stepped
  // over, and an empty list goes to GetRandomItem every time.
  ++toyCount;
  const int size = static_cast<int>(toys.size());
  while (toyCount >= 0 && toyCount < size &&
         (!toys[static_cast<size_t>(toyCount)] || toys[static_cast<size_t>(toyCount)]->activeSelf()))
    ++toyCount;
  if (toyCount < 0 || toyCount >= size) {
    toyCount = -1;
    return GetRandomItem();
  }
  return toys[static_cast<size_t>(toyCount)].get();
}

// Goes round the list in order, looking at each entry at most once per call. count moves on by one
// per call wherever the search ends: with three templates and index 1 active, the calls give 0, 2
// and 2.
engine::GameObject* GameManager::GetRandomItem() {
  const int size = static_cast<int>(listToys.size());
  if (size == 0) return nullptr;
  count = (count + 1) % size;
  if (count < 0) count = 0;
  for (int step = 0; step < size; ++step) {
    const auto& t = listToys[static_cast<size_t>((count + step) % size)];
    if (t && !t->activeSelf()) return t.get();
  }
  engine::Log::Warning("BuyToys: every distractor template is active; nothing spawned");
  return nullptr;
}

void GameManager::ShowSwipeHelp() {
  skill::Show(helpHand);
  skill::Show(helpText);
}

void GameManager::HideSwipeHelp() {
  skill::Hide(helpHand);
  skill::Hide(helpText);
}

void GameManager::OnCollect(Toy* item) {
  if (item) StartCoroutine(Collect(engine::Ref<Toy>(item)));
}

// Copies of a collected kind far ahead of the cart become another kind. The walk goes over the active
// copies as they stood before it, so the copies it adds are not walked again.
void GameManager::ReplaceCopiesAhead(const std::string& kind) {
  if (!cart) return;
  const float cartZ = cart->transform().position().z;
  // Gathered first because the second loop appends to toySpawn, which could invalidate iterators
  // still walking it.
  std::vector<engine::GameObject*> ahead;
  for (const auto& spawned : toySpawn)
    if (spawned && spawned->activeSelf() && spawned->name() == kind &&
        spawned->transform().position().z - cartZ > kReplaceAhead)
      ahead.push_back(spawned.get());
  for (engine::GameObject* old : ahead) {
    old->SetActive(false);
    engine::GameObject* templ = GetRandomToy();
    engine::GameObject* copy = templ ? Copy(*templ) : nullptr;
    if (!copy) continue;
    copy->transform().SetPosition(old->transform().position());
    copy->SetActive(true);
    toySpawn.emplace_back(copy);
    // Keeps the end of the line on an active item, so the next spawn does not queue behind a
    // hidden one.
    if (lastSpawn.get() == old) lastSpawn = copy;
  }
}

// The name and the verdict are read before the wait, because the item may be gone when it ends;
// such an item is then scored neither way.
engine::Routine GameManager::Collect(engine::Ref<Toy> item) {
  const std::string kind = item->gameObject().name();
  const bool wanted = item->Wanted();
  if (wanted) {
    // An empty word list fails the bounds check below, and no praise is shown.
    const size_t pick = static_cast<size_t>(engine::Random::Range(0, static_cast<int>(appricateStr.size())));
    if (pick < appricateStr.size()) ShowTextFlyer(appricateStr[pick]);
    auto found = std::find_if(toys.begin(), toys.end(), [&](const auto& t) { return t && t->name() == kind; });
    if (found != toys.end()) toys.erase(found);
    ReplaceCopiesAhead(kind);
  } else {
    ShowTextFlyer("Wrong");
  }
  engine::Haptics::HeavyImpact();
  co_await Wait(1.0f);
  if (!item) co_return;
  if (cart) item->transform().SetParent(&cart->transform(), true);
  // It rides with the cart from now on.
  if (auto* body = item->gameObject().GetComponent<engine::Rigidbody>()) body->SetIsKinematic(true);
  if (wanted) {
    ++collected;
    // With a total of 4, three toys fill 0.75 of the bar and the fourth reaches 1. A total of 0
    // skips the division and counts as full on the first wanted toy.
    const float fill = totalToCollect > 0 ? static_cast<float>(collected) / static_cast<float>(totalToCollect) : 1.0f;
    if (bar) bar->SetFillAmount(fill);
    // The first of win and failure decides the round.
    if (fill >= 1.0f && !_failed && TakeWin()) StartCoroutine(WinSequence());
  } else {
    ++wrongCollected;
    if (wrongCollected >= kWrongToFail && !_failed && !isFinished) {
      // Set before the sequence starts: a toy still in its one-second wait can fill the bar
      // afterwards but no longer win.
      _failed = true;
      StartCoroutine(FailSequence());
    }
  }
}

// The continue button shows on a lost round too: the win object reports the level end.
engine::Routine GameManager::WinSequence() {
  co_await Wait(1.0f);
  co_await WinEffect(3.0f);
  skill::Show(continueButton);
  co_await Wait(1.5f);
  LoadNextLevel(1);
}

engine::Routine GameManager::FailSequence() {
  skill::PlayClip(eClipName::failed);
  skill::Show(failedPage);
  stopAll = true;
  co_await Wait(continueAfterFailed);
  skill::Show(continueButton);
  co_await Wait(1.5f);
  skill::ExitTo(sceneToLoad, gameSettings.get());
}

void Cart::Bind(engine::Fields& f) {
  f("forwardSpeed", forwardSpeed);
}

void Cart::Update() {
  if (GameManager::stopAll) return;
  transform().Translate(Vec3(0.0f, 0.0f, forwardSpeed * engine::Time::deltaTime()));
}

Toy::Toy() {
  Expose("OnCollisionEnter", &Toy::OnCollisionEnter);
}

void Toy::Bind(engine::Fields& f) {
  f("forwardSpeed", forwardSpeed);
  f("forceSpeed", forceSpeed);
}

// Matches "Toy" anywhere in the name, case included, so a distractor template's name must not
// contain it.
bool Toy::Wanted() const {
  return Has(gameObject().name(), "Toy");
}

void Toy::Update() {
  if (stop || GameManager::stopAll) return;
  const float z = transform().position().z;
  GameManager* gm = GameManager::instance.get();
  // The first item to get this far stops the shop and waits here for the swipe. An accepted swipe
  // also sets helpCount, so a player who swipes earlier does not get the help.
  if (gm && gm->helpCount == 0 && z <= kHelpAt) {
    gm->helpCount = 1;
    GameManager::stopAll = true;
    gm->ShowSwipeHelp();
    return;
  }
  if (z <= kHideAt) {
    gameObject().SetActive(false);
    return;
  }
  transform().Translate(Vec3(0.0f, 0.0f, forwardSpeed * engine::Time::deltaTime()));
}

// A drag can report many times, and stop lets only the first report inside the window through. The
// window is measured from the cart: an offset of 0.5 passes, 0.9 does not.
void Toy::OnMouseDrag() {
  GameManager* gm = GameManager::instance.get();
  if (!gm || gm->OverlayShows() || stop || !gm->cart) return;
  const float offset = transform().position().z - gm->cart->transform().position().z;
  if (offset < kWindowBehind || offset > kWindowAhead) return;
  gm->helpCount = 1;
  stop = true;
  gm->HideSwipeHelp();
  if (auto* body = gameObject().GetComponent<engine::Rigidbody>()) {
    body->SetConstraints(engine::RigidbodyConstraints::None);
    body->AddForce(engine::Vec3(1.0f, 0.0f, 0.0f) * forceSpeed);
  }
  if (GameManager::stopAll) {
    // Restarts the spawn delay; after a pause longer than delayBtSpawn the next Update would
    // otherwise spawn at once.
    gm->lastSpawnTime = Now();
    GameManager::stopAll = false;
  }
  gm->OnCollect(this);
}

// Buzzes once per item, on the first contact with something other than a shelf or a wall. Those
// contacts leave isVibrate unset, so a later landing in the cart is still felt.
void Toy::OnCollisionEnter(engine::Collision* collision) {
  if (isVibrate || !collision || !collision->collider) return;
  const std::string& other = collision->collider->gameObject().name();
  if (other == "CartCollider" || (!Has(other, "shelf") && !Has(other, "Wall"))) {
    engine::Haptics::HeavyImpact();
    isVibrate = true;
  }
}

}  // namespace BuyToys
