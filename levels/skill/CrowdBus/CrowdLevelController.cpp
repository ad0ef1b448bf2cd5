/*
 * Runs a boarding game in which holding the finger walks a crowd to random points, a trigger on
 * the bus counts the passengers it meets, and releasing closes the trip. Boarding fills the
 * controller's insideTheBus and copies the bus's total into progress, which Win compares with
 * goal. Going past maxCrowd takes the failure path instead: the crowd gets rigid bodies and an
 * explosion pushes it. While trips remain, delayed calls undo either ending, and two events tell
 * the bus and its fragments to restore themselves. The isWon and failed flags stay set until those
 * resets have run.
 */
#include "levels/skill/CrowdBus/CrowdLevelController.h"

#include <algorithm>

#include "levels/skill/Common/SkillTemplate.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Selectable.h"

namespace CrowdBus {

namespace skill = kivo::skill;

namespace {
constexpr float kWalkSpeed = 10.0f;
// These are values of the animator's "speed" integer, which selects the animation. The agent's
// real speed is kWalkSpeed.
constexpr int kWalking = 2;
constexpr int kStanding = 0;
// A won trip resets in two steps: the crowd returns 2 seconds after the release and the bus 1
// second later, so the next trip is set up at 3 seconds. A burst shows its panel at 2 seconds and
// resets everything at 4.
constexpr float kResetAfterWin = 2.0f;
constexpr float kBusBackAfter = 1.0f;
constexpr float kResetAfterFail = 4.0f;
constexpr float kFailPanelAfter = 2.0f;
constexpr float kBlastRadius = 10.0f;
constexpr float kBlastForce = 80.0f;
constexpr float kBlastLift = 15.0f;

// Stops the agent but leaves its destination alone, so a later press only has to restore speed and
// acceleration for it to walk on to the same point.
void Stand(engine::NavMeshAgent& agent) {
  agent.SetAcceleration(0.0f);
  agent.SetSpeed(0.0f);
}
void ZeroVelocities(engine::Rigidbody& body) {
  body.SetVelocity(engine::Vec3{0.0f});
  body.SetAngularVelocity(engine::Vec3{0.0f});
}
}  // namespace

// --- The trips ---

CrowdLevelController::CrowdLevelController() {
  // The delayed calls in this class look their methods up by these strings, so a renamed method
  // needs its string and the matching Invoke changed together.
  Expose("ResetOnWin", &CrowdLevelController::ResetOnWin);
  Expose("ResetBus", &CrowdLevelController::ResetBus);
  Expose("ResetOnFail", &CrowdLevelController::ResetOnFail);
  Expose("EndMiniGame", &CrowdLevelController::EndMiniGame);
}

void CrowdLevelController::Bind(engine::Fields& f) {
  f("bus", bus);
  f("targetPositionsParent", targetPositionsParent);
  f("characterParent", characterParent);
  f("TapToFill", TapToFill);
  f("KeepUp", KeepUp);
  f("Perfect", Perfect);
  f("goal", goal);
  f("levelCount", levelCount);
  f("progressBars", progressBars);
  f("resetBusOnWin", resetBusOnWin.persistentCalls);
  f("resetBusOnFail", resetBusOnFail.persistentCalls);
}

void CrowdLevelController::Start() {
  if (bus) _busAnimator = bus->GetComponent<engine::Animator>();
  _characters.clear();
  if (characterParent) {
    for (engine::GameObject* child : characterParent->children()) {
      auto* character = child->GetComponent<CrowdCharacter>();
      if (!character) continue;
      if (character->Agent) Stand(*character->Agent);
      _characters.emplace_back(character);
    }
  }
  SetDestinations();
}

bool CrowdLevelController::BusIdle() const {
  return _busAnimator && _busAnimator->GetCurrentAnimatorStateInfo(0).IsName("Idle");
}

void CrowdLevelController::Update() {
  // This gate covers the release as well as the press: a finger lifted while the bus is away
  // closes no trip.
  if (!BusIdle()) return;
  if (engine::Input::GetMouseButton(0)) {
    if (_firstClick) {
      skill::Hide(TapToFill);
      _firstClick = false;
    }
    // Runs on every frame of the hold, so OnClick must stay harmless when repeated; it only sets
    // the same speeds and animation again.
    OnClick();
  }
  if (engine::Input::GetMouseButtonUp(0)) {
    for (const auto& c : _characters) {
      if (!c) continue;
      if (c->Agent) c->Agent->SetSpeed(0.0f);
      if (c->animator) {
        c->animator->SetEnabled(true);
        c->animator->SetInteger("speed", kStanding);
      }
    }
    Win();
  }
}

void CrowdLevelController::OnClick() {
  for (const auto& c : _characters) {
    if (!c) continue;
    if (c->Agent) {
      c->Agent->SetSpeed(kWalkSpeed);
      c->Agent->SetAcceleration(kWalkSpeed);
    }
    if (c->animator) c->animator->SetInteger("speed", kWalking);
  }
}

void CrowdLevelController::SetDestinations() {
  // The boarded list is emptied here, so BackUnderCrowd has to run before this method or the
  // passengers of the last trip would not be found and brought back.
  insideTheBus.clear();
  std::vector<engine::GameObject*> targets;
  if (targetPositionsParent) targets = targetPositionsParent->children();
  const int n = static_cast<int>(targets.size());
  auto refill = [&] {
    _nextList.clear();
    for (int i = 0; i < n; ++i) _nextList.push_back(i);
  };
  refill();
  for (const auto& c : _characters) {
    if (!c || !c->Agent || n == 0) continue;
    // Points are drawn without repeats until they run out, then the whole set is offered again.
    // With 3 points and 5 passengers, the first three get different points and the last two share
    // points already taken.
    if (_nextList.empty()) refill();
    const size_t pick = static_cast<size_t>(engine::Random::Range(0, static_cast<int>(_nextList.size())));
    c->Agent->SetDestination(targets[static_cast<size_t>(_nextList[pick])]->transform().position());
    Stand(*c->Agent);
    _nextList.erase(_nextList.begin() + static_cast<std::ptrdiff_t>(pick));
  }
}

void CrowdLevelController::MarkTrip() {
  // Must run before levelProgress is raised, since it marks the trip that has just ended. The
  // toggle sits on the parent of the listed object, not on the object itself.
  auto* bar = skill::At(progressBars, levelProgress, "Crowd bus trip markers");
  if (!bar || !*bar) return;
  engine::GameObject* holder = (*bar)->parent();
  if (auto* toggle = holder ? holder->GetComponent<engine::Toggle>() : nullptr) toggle->SetIsOn(true);
}

void CrowdLevelController::SendEveryoneHome() {
  for (const auto& c : _characters)
    if (c) c->Reset();
}

void CrowdLevelController::Win() {
  // After a burst the finger is usually still down; its release must not turn the failed trip into
  // a win.
  if (failed) return;
  isWon = true;
  // Reaching the goal exactly counts as perfect: with a goal of 60 and 3 per passenger, 20
  // passengers give Perfect and 19 (57) give KeepUp.
  skill::Show(progress < goal ? KeepUp : Perfect);
  // Boarded passengers become children of the bus, keeping their world position, so that they ride
  // along. Their agents are switched off below so that navigation does not steer them meanwhile;
  // the others are sent home.
  for (const auto& node : insideTheBus)
    if (node && bus) node->transform().SetParent(&bus->transform(), true);
  for (const auto& c : _characters) {
    if (!c) continue;
    if (c->isInBus) {
      if (c->Agent) c->Agent->SetEnabled(false);
    } else {
      c->Reset();
    }
  }
  if (_busAnimator) _busAnimator->SetTrigger("win");
  MarkTrip();
  // With levelCount 3, trips 0 and 1 schedule a reset and trip 2 does not. After the last trip
  // isWon therefore stays true and the bus accepts nobody.
  if (levelProgress < levelCount - 1) {
    ++levelProgress;
    Invoke("ResetOnWin", kResetAfterWin);
  }
}

// The boarded passengers come back out of the bus, to where they stood (`atStart`) or where they are.
void CrowdLevelController::BackUnderCrowd(bool atStart) {
  for (const auto& node : insideTheBus) {
    if (!node || !characterParent) continue;
    node->transform().SetParent(&characterParent->transform(), true);
    if (!atStart) continue;
    node->transform().SetRotation(engine::math::Euler({0.0f, 0.0f, 0.0f}));
    if (auto* c = node->GetComponent<CrowdCharacter>()) node->transform().SetPosition(c->startPosition);
  }
}

void CrowdLevelController::ResetOnWin() {
  skill::Hide(KeepUp);
  skill::Hide(Perfect);
  // Passengers are placed at their start while their agents are still off; SendEveryoneHome then
  // switches the agents on there and clears isInBus. Reset alone would not move them, because it
  // repositions only those with a Rigidbody.
  BackUnderCrowd(true);
  SendEveryoneHome();
  Invoke("ResetBus", kBusBackAfter);
}

void CrowdLevelController::ResetBus() {
  if (_busAnimator) _busAnimator->SetTrigger("reset");
  // Raises the event that the bus script's own ResetBus listens to, which empties its count before
  // new destinations are handed out and boarding reopens.
  resetBusOnWin.Invoke();
  SetDestinations();
  isWon = false;
}

void CrowdLevelController::Fail() {
  failed = true;
  for (const auto& c : _characters) {
    if (!c) continue;
    if (c->animator) c->animator->SetEnabled(false);
    if (c->Agent) c->Agent->SetEnabled(false);
    // The explosion moves only colliders attached to a body, so each passenger needs one. Animator
    // and agent are off by now, leaving physics in sole charge of the pose.
    if (!c->gameObject().GetComponent<engine::Rigidbody>()) c->gameObject().AddComponent<engine::Rigidbody>();
  }
  MarkTrip();
  if (levelProgress < levelCount - 1) {
    ++levelProgress;
    Invoke("ResetOnFail", kResetAfterFail);
  }
}

void CrowdLevelController::ResetOnFail() {
  resetBusOnFail.Invoke();
  // No start position is asked for here: Fail gave every passenger a Rigidbody, and Reset puts
  // those back itself.
  BackUnderCrowd(false);
  SendEveryoneHome();
  engine::Log::Info("ResetDude");
  if (_busAnimator) _busAnimator->SetTrigger("reset");
  SetDestinations();
  failed = false;
}

// --- A passenger ---

void CrowdCharacter::Awake() {
  Agent = gameObject().GetComponent<engine::NavMeshAgent>();
  animator = gameObject().GetComponentInChildren<engine::Animator>(true);
}

void CrowdCharacter::Start() {
  startPosition = transform().position();
}

void CrowdCharacter::Reset() {
  // A Rigidbody marks a passenger thrown about by a burst, who is put back at once. One without it
  // walks home from where it stands.
  if (auto* body = gameObject().GetComponent<engine::Rigidbody>()) {
    ZeroVelocities(*body);
    engine::Destroy(body);
    transform().SetPosition(startPosition);
    transform().SetRotation(engine::math::Euler({0.0f, 0.0f, 0.0f}));
  }
  if (Agent) {
    Agent->SetEnabled(true);
    Agent->SetDestination(startPosition);
    Agent->SetSpeed(kWalkSpeed);
  }
  isInBus = false;
}

// --- The bus ---

CrowdOnBusScript::CrowdOnBusScript() {
  Expose("OnTriggerEnter", &CrowdOnBusScript::OnTriggerEnter);
  Expose("OpenFailPanel", &CrowdOnBusScript::OpenFailPanel);
  Expose("ResetBus", &CrowdOnBusScript::ResetBus);
}

void CrowdOnBusScript::Bind(engine::Fields& f) {
  f("explosionPosition", explosionPosition);
  f("maxCrowd", maxCrowd);
  f("increaseAmountPerPassenger", increaseAmountPerPassenger);
  f("failPanel", failPanel);
  f("fragmentedBus", fragmentedBus);
  f("crowdController", crowdController);
}

void CrowdOnBusScript::Awake() {
  _animator = gameObject().GetComponent<engine::Animator>();
  _busMeshRenderer = gameObject().GetComponentInChildren<engine::SkinnedMeshRenderer>(true);
}

void CrowdOnBusScript::OnEnable() {
  // The flag keeps a second enable from adding the listeners twice; the stored keys let OnDisable
  // remove exactly these two.
  if (!crowdController || _registered) return;
  _onWin = crowdController->resetBusOnWin.AddListener([this] { ResetBus(); });
  _onFail = crowdController->resetBusOnFail.AddListener([this] { ResetBus(); });
  _registered = true;
}

void CrowdOnBusScript::OnDisable() {
  if (!_registered) return;
  _registered = false;
  if (!crowdController) return;
  crowdController->resetBusOnWin.RemoveListener(_onWin);
  crowdController->resetBusOnFail.RemoveListener(_onFail);
}

void CrowdOnBusScript::OnTriggerEnter(engine::Collider* other) {
  CrowdLevelController* level = crowdController.get();
  if (_isFailed || !other || !level) return;
  // The collider sits on a child of the passenger, so the agent and the character are looked up on
  // its parent.
  engine::GameObject* passenger = other->gameObject().parent();
  if (!passenger || !passenger->GetComponent<engine::NavMeshAgent>()) return;
  if (!level->BusIdle() || level->isWon) return;
  auto* character = passenger->GetComponent<CrowdCharacter>();
  // A passenger boards once a trip.
  if (character && character->isInBus) return;
  level->insideTheBus.emplace_back(passenger);
  if (character) character->isInBus = true;
  _progress += increaseAmountPerPassenger;
  level->progress = _progress;
  // With the defaults of 3 per passenger and a limit of 100, the 33rd passenger brings 99 and
  // still fits; the 34th brings 102 and bursts the bus. Until then the total is also the blend
  // shape weight that swells the mesh.
  if (_progress <= maxCrowd) {
    if (_busMeshRenderer) _busMeshRenderer->SetBlendShapeWeight(0, static_cast<float>(_progress));
    return;
  }
  _isFailed = true;
  Fail();
}

void CrowdOnBusScript::Fail() {
  CrowdLevelController* level = crowdController.get();
  if (level && level->isWon) return;
  Invoke("OpenFailPanel", kFailPanelAfter);
  // The order matters: the controller gives the crowd its bodies and the fragments are made active
  // before Explode gathers what it can push.
  if (level) level->Fail();
  skill::Show(fragmentedBus);
  if (_busMeshRenderer) _busMeshRenderer->SetEnabled(false);
  Explode();
}

void CrowdOnBusScript::Explode() {
  const engine::Vec3 at = explosionPosition ? explosionPosition->transform().position() : transform().position();
  // The force is added once per collider found, so a body with two colliders in range receives it
  // twice.
  for (engine::Collider* c : engine::Physics::OverlapSphere(at, kBlastRadius))
    if (engine::Rigidbody* body = c ? c->attachedRigidbody() : nullptr)
      body->AddExplosionForce(kBlastForce, at, kBlastRadius, kBlastLift);
}

void CrowdOnBusScript::OpenFailPanel() {
  skill::Show(failPanel);
}

void CrowdOnBusScript::ResetBus() {
  if (_busMeshRenderer) {
    _busMeshRenderer->SetBlendShapeWeight(0, 0.0f);
    _busMeshRenderer->SetEnabled(true);
  }
  _progress = 0;
  _isFailed = false;
}

// --- The fragments ---

void CrowdBusParts::Bind(engine::Fields& f) {
  f("controller", controller);
}

// Records each fragment's resting pose for ResetBusParts, so it has to run before the blast
// scatters them. The two lists are filled in step and share their index.
void CrowdBusParts::Awake() {
  parts.clear();
  startValues.clear();
  for (engine::GameObject* child : gameObject().children()) {
    parts.emplace_back(child);
    startValues.push_back({child->transform().position(), child->transform().eulerAngles()});
  }
}

void CrowdBusParts::OnEnable() {
  if (!controller || _registered) return;
  _onFail = controller->resetBusOnFail.AddListener([this] { ResetBusParts(); });
  _registered = true;
}

void CrowdBusParts::OnDisable() {
  if (!_registered) return;
  _registered = false;
  if (controller) controller->resetBusOnFail.RemoveListener(_onFail);
}

void CrowdBusParts::ResetBusParts() {
  for (size_t i = 0; i < parts.size() && i < startValues.size(); ++i) {
    if (!parts[i]) continue;
    if (auto* body = parts[i]->GetComponent<engine::Rigidbody>()) ZeroVelocities(*body);
    parts[i]->transform().SetPosition(startValues[i].Position);
    parts[i]->transform().SetEulerAngles(startValues[i].EulerAngles);
  }
  // Hiding the fragments comes last, once they are still and back in place, ready to be shown
  // whole at the next burst.
  gameObject().SetActive(false);
}

}  // namespace CrowdBus
