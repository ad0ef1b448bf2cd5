/*
 * Plays scripted pointer input through a DragAndDropController and checks which item is picked,
 * which slot takes it and where it goes when released over nothing. The fixture records the events
 * of the driver and the targets in notes, in the order they are raised, so a test can compare them
 * with an expected sequence. Script steps only queue input; Play runs them, and further frames let
 * an item finish its glide. One test calls Draggable directly, and the last builds its set-up from
 * scene JSON.
 */
#include <string>
#include <vector>

#include "kit/DragAndDropController.h"
#include "kit/tests/DragFixture.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/engine/Log.h"
#include "platform/physics/Rigidbody.h"

namespace {

using namespace engine;

using kivo::DragAndDropController;
using kivo::Draggable;
using kivo::DropTarget;
using Cancel = DragAndDropController::DragCancelBehaviour;
using Rotation = DragAndDropController::RotationBehaviour;

class DragAndDrop : public kittest::DragScene {};

TEST_F(DragAndDrop, APickedItemFollowsThePointerAndDropsIntoTheSlotItIsReleasedOver) {
  auto& cup = Item("Cup", -3, 0);
  auto& tray = Target("Tray", 3, 0, {{0, 0}});
  DragFromTo({-3, 0}, {3, 0});
  // Picking raises start and change; entering the pad names the target before its slot; the
  // release raises drop, end and change in that order.
  EXPECT_EQ(notes, (std::vector<std::string>{"start", "change", "Tray over", "Tray0 over", "drop", "end", "change"}));
  ASSERT_TRUE(cup.Slot());
  EXPECT_EQ(cup.Slot(), tray.slots[0]);
  EXPECT_EQ(tray.slots[0]->draggable.get(), &cup);
  EXPECT_FALSE(driver->currentDraggable);
  // The slot is taken at the release, but the item still has to glide there; 60 frames are one
  // second of the fixed clock.
  engine.RunFrames(60);
  EXPECT_NEAR(glm::distance(cup.transform().position(), tray.slots[0]->position()), 0.0f, 1e-3f);
  EXPECT_TRUE(cup.collider->isTrigger()) << "a placed item stays a trigger";

  // Taken out again, the slot is free at once and takes it back.
  notes.clear();
  // Without a release the script ends in mid-drag, so the slot can be checked while the item is
  // held; the later Release finishes the same drag.
  script->Press(Screen(3, 0)).Hold(3);
  Play();
  EXPECT_TRUE(tray.slots[0]->IsFree());
  EXPECT_FALSE(cup.Slot());
  script->Release();
  Play();
  EXPECT_EQ(cup.Slot(), tray.slots[0]);
}

TEST_F(DragAndDrop, TheItemEnabledFirstIsPickedEvenWhenAnotherIsNearer) {
  auto& back = Item("Back", 0, 0);
  back.transform().SetPosition({0, 0, 0.3f});
  auto& front = Item("Front", 0, 0);
  // The camera looks along +Z from z = -10, so Front at -0.5 is nearer than Back at 0.3; the order
  // of enabling still decides.
  front.transform().SetPosition({0, 0, -0.5f});
  script->Press(Screen(0, 0)).Hold(2);
  Play();
  EXPECT_EQ(driver->currentDraggable.get(), &back);
}

// Over two slots of one target, through the gap between targets, over another and off it.
TEST_F(DragAndDrop, HoverEventsNameTheTargetOnlyWhenTheTargetChanges) {
  Item("Cup", -6, 0);
  Target("Left", 0, 0, {{-1, 0}, {1, 0}});
  Target("Right", 5, 0, {{0, 0}});
  // Left covers x from -1.5 to 1.5 and Right from 3.5 to 6.5. The pointer crosses both Left slots,
  // the gap and Right's slot, and ends at 9, beside both pads.
  script->Press(Screen(-6, 0)).Drag({Screen(-6, 0), Screen(-1, 0)}, 5).Drag({Screen(-1, 0), Screen(1, 0)}, 5);
  script->Drag({Screen(1, 0), Screen(5, 0)}, 5).Drag({Screen(5, 0), Screen(9, 0)}, 5).Release();
  Play();
  // Moving from Left0 to Left1 raises slot events only. On leaving a pad the target's out comes
  // before the slot's, and the release off the pads gives cancel in place of drop.
  EXPECT_EQ(notes, (std::vector<std::string>{"start", "change", "Left over", "Left0 over", "Left0 out", "Left1 over",
                                             "Left out", "Left1 out", "Right over", "Right0 over", "Right out",
                                             "Right0 out", "cancel", "end", "change"}));
}

TEST_F(DragAndDrop, OfTwoHitTargetsTheSlotNearestToItsOwnHitPointWins) {
  Item("Cup", -6, 0);
  // The pads overlap and both lie under the release point at x = 0.4. Sideways, Near's slot is 0.1
  // from it and Far's slot 1.0, so Near gets the item.
  auto& near = Target("Near", 0, 0, {{0.5f, 0}});
  auto& far = Target("Far", 0, 0, {{1.4f, 0}});
  far.transform().SetPosition({0, 0, 0.7f});
  DragFromTo({-6, 0}, {0.4f, 0});
  EXPECT_FALSE(near.slots[0]->IsFree());
  EXPECT_TRUE(far.slots[0]->IsFree());
}

TEST_F(DragAndDrop, SnappingPutsTheItemOnTheHoveredSlotFromTheNextFrame) {
  driver->snapWhileDragging = true;
  auto& cup = Item("Cup", -3, 0);
  // The slot is off the pad's centre, at (3.8, 0.8), while the pointer stops at (3, 0); a target
  // position equal to the slot's can therefore come only from snapping.
  auto& tray = Target("Tray", 3, 0, {{0.8f, 0.8f}});
  // The held frame matters: the hover is found in one frame and the snap shows in the next.
  script->Press(Screen(-3, 0)).Drag({Screen(-3, 0), Screen(3, 0)}, 5).Hold(1);
  Play();
  EXPECT_EQ(cup.targetPosition(), tray.slots[0]->position());
  EXPECT_EQ(notes.back(), "Tray0 over");
}

// Releases over nothing, by cancel behaviour, for an item that came from a slot and for one that did not.
TEST_F(DragAndDrop, AReleaseOverNothingFollowsTheCancelBehaviour) {
  struct Case {
    Cancel cancel;
    bool fromSlot;
    bool inSlot;  // back in its slot
    Vec3 home;    // where it glides to
  };
  // Home (3, 0, 0.5) is the slot and (-3, 0, 0) the item's starting place. InitialPosition goes
  // back to the start even when the drag began in a slot, and that slot stays free.
  const Case cases[] = {
      {Cancel::LastPosition, true, true, {3, 0, 0.5f}},
      {Cancel::LastPosition, false, false, {-3, 0, 0}},
      {Cancel::InitialPosition, true, false, {-3, 0, 0}},
  };
  for (const Case& c : cases) {
    // Loading the scene again removes the objects of the case before, and the fixture's camera,
    // table and driver with them, so these are built anew and the table and driver pointers set
    // again.
    engine.LoadSceneNow("Nursery");
    notes.clear();
    Object("Main Camera", {0, 0, -10}).SetTag("MainCamera");
    engine.Find("Main Camera")->AddComponent<Camera>().SetOrthographic(true);
    engine.Find("Main Camera")->GetComponent<Camera>()->SetOrthographicSize(9.6f);
    table = &Box("Table", {0, 0, 1}, {40, 40, 0.2f});
    driver = &GameObject::Create("DragDrop").AddComponent<DragAndDropController>();
    driver->dragSurface = table;
    driver->dragCancelBehaviour = c.cancel;
    // Of the new driver's events only cancel is noted, so it is the last note even though end and
    // change follow a cancel.
    Note(driver->onDragCancel, "cancel");
    auto& cup = Item("Cup", -3, 0);
    auto& tray = Target("Tray", 3, 0, {{0, 0}});
    Vec2 from{-3, 0};
    if (c.fromSlot) {
      DragFromTo({-3, 0}, {3, 0});
      engine.RunFrames(30);  // it glides into its slot
      from = {3, 0};
      notes.clear();
    }
    // No pad reaches (0, 6), so this release is over nothing.
    DragFromTo(from, {0, 6});
    engine.RunFrames(60);
    ASSERT_FALSE(notes.empty());
    EXPECT_EQ(notes.back(), "cancel");
    EXPECT_EQ(cup.Slot() != nullptr, c.inSlot);
    EXPECT_EQ(!tray.slots[0]->IsFree(), c.inSlot);
    EXPECT_NEAR(glm::distance(cup.transform().position(), c.home), 0.0f, 1e-3f);
    EXPECT_EQ(cup.collider->isTrigger(), c.cancel == Cancel::LastPosition) << "solid 0.1 s after going home";
  }
}

TEST_F(DragAndDrop, APhysicsCancelHandsTheBodyBackAtOnceAndAnInitialOneAfterATenthOfASecond) {
  for (Cancel cancel : {Cancel::Physics, Cancel::InitialPosition}) {
    driver->dragCancelBehaviour = cancel;
    auto& ball = Item("Ball" + std::to_string(static_cast<int>(cancel)), -3, 0);
    auto& body = ball.gameObject().AddComponent<Rigidbody>();
    body.SetUseGravity(false);
    // The script stops without a release, so the body can be checked while the ball is still held;
    // it is kinematic then under both behaviours.
    script->Press(Screen(-3, 0)).Drag({Screen(-3, 0), Screen(0, 5)}, 5);
    Play();
    EXPECT_TRUE(body.isKinematic());
    script->Release();
    Play();
    EXPECT_EQ(body.isKinematic(), cancel != Cancel::Physics);
    // 7 frames of 1/60 s are about 0.117 s, just past the tenth of a second after which
    // InitialPosition gives the body back.
    engine.RunFrames(7);
    EXPECT_FALSE(body.isKinematic());
    EXPECT_FALSE(ball.collider->isTrigger());
    // The item enabled first is the one picked, so this ball must leave before the next one starts
    // at the same place.
    ball.gameObject().SetActive(false);
  }
}

TEST_F(DragAndDrop, ACancelledItemNeverTakesBackASlotThatAnotherItemHasTakenMeanwhile) {
  auto& cup = Item("Cup", -3, 0);
  auto& mug = Item("Mug", -5, 0);
  auto& tray = Target("Tray", 3, 0, {{0, 0}});
  auto slot = tray.slots[0];
  cup.Drop(slot, Rotation::None);
  cup.StartDrag(Rotation::None);  // out of the slot: the slot is free
  cup.Reset();                    // and sent home without a drag (the pair puzzle's tap mode)
  mug.Drop(slot, Rotation::None);
  cup.StartDrag(Rotation::None);
  // LastPosition would return the cup to its slot, but the mug now holds it, so the cup falls back
  // to its starting place.
  cup.DragCancel(Cancel::LastPosition);
  EXPECT_EQ(slot->draggable.get(), &mug);
  EXPECT_EQ(mug.Slot(), slot);
  EXPECT_FALSE(cup.Slot());
  EXPECT_EQ(cup.targetPosition(), Vec3(-3, 0, 0));
}

TEST_F(DragAndDrop, TheDropRotationFollowsTheRotationBehaviour) {
  for (Rotation rotation : {Rotation::None, Rotation::OnDrop, Rotation::OnDragStart}) {
    driver->rotationBehaviour = rotation;
    std::string name = "Cup" + std::to_string(static_cast<int>(rotation));
    auto& cup = Item(name, -3, 0);
    Quat tilted = math::Euler({0, 0, 30});
    // The tilt is applied while the item is off, so the item is already tilted when it is enabled
    // again.
    cup.gameObject().SetActive(false);
    cup.transform().SetRotation(tilted);
    cup.gameObject().SetActive(true);
    auto& tray = Target("Tray" + name, 3, 0, {{0, 0}});
    tray.slots[0]->transform->SetRotation(math::Euler({0, 0, 90}));
    DragFromTo({-3, 0}, {3, 0});
    engine.RunFrames(60);
    // The item starts at 30 degrees and the slot stands at 90, so the three results differ: None
    // keeps 30, OnDrop takes the slot's 90 and OnDragStart ends with no rotation.
    Quat expected = rotation == Rotation::None     ? tilted
                    : rotation == Rotation::OnDrop ? math::Euler({0, 0, 90})
                                                   : Quat(1, 0, 0, 0);
    EXPECT_NEAR(math::Angle(cup.transform().rotation(), expected), 0.0f, 0.5f) << name;
    // Both are switched off so that the next item and pad, at the same places, are not mixed up
    // with these.
    cup.gameObject().SetActive(false);
    tray.gameObject().SetActive(false);
  }
}

TEST_F(DragAndDrop, AnItemOrTargetWithoutAColliderTakesNoPart) {
  // The capture must exist before the components are added, since they log and disable themselves
  // without a frame being run.
  LogCapture log;
  auto& bare = GameObject::Create("Bare").AddComponent<Draggable>();
  auto& pad = GameObject::Create("Pad").AddComponent<DropTarget>();
  EXPECT_FALSE(bare.enabled());
  EXPECT_FALSE(pad.enabled());
  EXPECT_TRUE(Draggable::ActiveDraggables().empty());
  EXPECT_TRUE(DropTarget::ActiveDropTargets().empty());
  EXPECT_TRUE(log.Contains("No collider found, disabling draggable."));
  EXPECT_TRUE(log.Contains("No collider found, disabling drop target."));
}

}  // namespace

namespace {

// A scene's own level controller, as scene files wire it to the driver's events.
class Referee : public engine::Component {
 public:
  Referee() {
    // The scene file names this method as a string, so it has to be exposed under that same name
    // to be found.
    Expose("PieceDropped", [this](Component&, const engine::MessageArg&) { ++drops; });
  }
  int drops = 0;
};

TEST_F(DragAndDrop, ASceneFileWiresTheKitByItsFieldNames) {
  // The type must be registered before the load, because the JSON refers to the component by this
  // name.
  engine::TypeRegistry::RegisterComponent<Referee>("Referee");
  auto document = engine::Json::parse(R"({"objects": [
    {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
     "components": [{"type": "Camera", "fields": {"orthographic": true, "orthographicSize": 9.6}}]},
    {"name": "GameManager", "components": [{"type": "Referee"}]},
    {"name": "Table", "position": [0, 0, 1], "components": [{"type": "BoxCollider", "fields": {"size": [40, 40, 0.2]}}]},
    {"name": "DragDrop", "components": [{"type": "DragAndDropController", "fields": {
       "dragSurface": "Table", "camera": "Main Camera", "snapWhileDragging": true,
       "dragCancelBehaviour": "LastPosition", "rotationBehaviour": "OnDrop",
       "onDrop": [{"target": "GameManager", "method": "PieceDropped"}]}}]},
    {"name": "Cup", "position": [-3, 0, 0], "components": [{"type": "BoxCollider"}, {"type": "Draggable"}]},
    {"name": "Tray", "position": [3, 0, 0.5], "components": [
       {"type": "BoxCollider", "fields": {"isTrigger": true, "size": [4, 2, 0.2]}},
       {"type": "DropTarget", "fields": {"slots": [{"transform": "Tray/Left"}, {"transform": "Tray/Right"}]}}],
     "children": [{"name": "Left", "position": [-1, 0, 0]}, {"name": "Right", "position": [1, 0, 0]}]}
  ]})");
  auto& assets = engine::AssetDatabase::Current();
  assets.RegisterSceneDocument("Kitchen", document);
  ASSERT_TRUE(engine.LoadSceneNow("Kitchen")) << (assets.lastErrors().empty() ? "" : assets.lastErrors()[0]);
  auto* dragDrop = engine.Find("DragDrop")->GetComponent<DragAndDropController>();
  EXPECT_TRUE(dragDrop->snapWhileDragging);
  EXPECT_EQ(dragDrop->dragCancelBehaviour, Cancel::LastPosition);
  EXPECT_EQ(dragDrop->rotationBehaviour, Rotation::OnDrop);
  auto* tray = engine.Find("Tray")->GetComponent<DropTarget>();
  // Asserted, not just expected, since slots[1] is read next.
  ASSERT_EQ(tray->slots.size(), 2u);
  EXPECT_EQ(tray->slots[1]->transform.get(), &engine.Find("Tray")->FindPath("Right")->transform());

  // x = 4.2 lies on the pad, which spans 1 to 5, and is nearer to the right slot than to the left
  // one.
  script->Press(Screen(-3, 0)).Drag({Screen(-3, 0), Screen(4.2f, 0)}, 10).Release();
  Play();
  EXPECT_EQ(engine.Find("GameManager")->GetComponent<Referee>()->drops, 1);
  EXPECT_EQ(tray->slots[1]->draggable.get(), engine.Find("Cup")->GetComponent<Draggable>());
}

}  // namespace
