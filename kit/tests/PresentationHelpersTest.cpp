/*
 * Checks components that change how things look or react: speech bubbles, the baby's outfit, blend
 * shapes, outlines, material copies and a held button. The fixture sets up an engine with a fixed
 * clock and a loaded scene, and the tests build their objects by hand in it. Where a component
 * acts on being enabled, its object is created inactive, its fields are filled in and only then is
 * it activated. Results are read from the objects themselves, from the captured log or from a
 * counter raised by an event.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "flow/FlowTypes.h"
#include "flow/GameSettings.h"
#include "flow/TextData.h"
#include "kit/BabyAvatar.h"
#include "kit/ForceBlendShape.h"
#include "kit/KitTypes.h"
#include "kit/MaterialCloner.h"
#include "kit/OutlineController.h"
#include "kit/PointerStay.h"
#include "kit/TalkingBubble.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/Mesh.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiTypes.h"

namespace {

using namespace engine;
using kivo::GameSettings;

// Gives every test its own engine in a loaded, empty scene. The destructor's body runs before the
// engine member is destroyed, so the preference store is reset while the engine still exists.
class KitTest : public ::testing::Test {
 protected:
  KitTest() {
    // A fixed step of 1/60 second makes frame counts repeatable, whatever the speed of the
    // machine.
    engine.SetClock(std::make_unique<FixedStepClock>(1.0 / 60.0));
    PlayerPrefs::SetStore(nullptr);
    RegisterUiTypes();
    kivo::RegisterFlowTypes();
    kivo::RegisterKitTypes();
    // The scene has to be registered before it can be loaded by name, and its builder adds
    // nothing. The harvest test expects this same name beside the collected text.
    engine.RegisterScene("Nursery", [](Scene&) { return true; });
    engine.LoadSceneNow("Nursery");
  }
  ~KitTest() override { PlayerPrefs::SetStore(nullptr); }

  // An inactive bubble with a main text and, when asked, a heading line with its header image.
  kivo::TalkingBubble& MakeBubble(std::shared_ptr<GameSettings> settings, const std::string& top, bool withTop) {
    auto& bubble = GameObject::Create("Bubble");
    // The caller activates the bubble, so its first enabling already sees the settings and texts
    // assigned below.
    bubble.SetActive(false);
    // A position other than zero, so that a bubble left in place can be told from one that was
    // moved or reset.
    bubble.transform().SetLocalPosition({10, 20, 0});
    auto& main = GameObject::Create("Main", &bubble).AddComponent<Text>();
    main.SetText("Look at my belly!");
    auto& b = bubble.AddComponent<kivo::TalkingBubble>();
    b.gameSettings = std::move(settings);
    b.textMain = &main;
    // Without a heading both pointers stay unset, so a bubble made this way also shows that the
    // component copes without them.
    if (withTop) {
      auto& header = GameObject::Create("Header", &bubble).AddComponent<Image>();
      auto& topText = GameObject::Create("Top", &bubble).AddComponent<Text>();
      topText.SetText(top);
      b.topTextHeaderImage = &header;
      b.textTop = &topText;
    }
    return b;
  }

  Engine engine;
};

TEST_F(KitTest, AWordlessBubbleShownByItsSceneStaysOutOfSight) {
  auto settings = std::make_shared<GameSettings>();
  settings->disableTalkingBubble = true;
  auto& bubble = MakeBubble(settings, "", false);
  bubble.gameObject().SetActive(true);
  engine.RunFrames(2);
  // The bubble is moved far away but not deactivated, so its object stays active for whatever
  // relies on that while nobody sees it.
  EXPECT_TRUE(bubble.gameObject().activeSelf());
  EXPECT_EQ(bubble.transform().localPosition(), Vec3(100000, 100000, 0));

  // The counterpart with default settings: a missing heading alone does not move a bubble, the
  // disabling setting is needed too.
  auto& shown = MakeBubble(std::make_shared<GameSettings>(), "", false);
  shown.gameObject().SetActive(true);
  EXPECT_EQ(shown.transform().localPosition(), Vec3(10, 20, 0));
}

TEST_F(KitTest, TheHeaderImageShowsExactlyWhenTheTopTextHasWords) {
  // Null settings are passed on purpose: the header rule has to work without any settings asset.
  auto& empty = MakeBubble(nullptr, "", true);
  auto& worded = MakeBubble(nullptr, "Mom", true);
  empty.gameObject().SetActive(true);
  worded.gameObject().SetActive(true);
  engine.Frame();
  EXPECT_FALSE(empty.topTextHeaderImage->gameObject().activeSelf());
  EXPECT_TRUE(worded.topTextHeaderImage->gameObject().activeSelf());
}

TEST_F(KitTest, ABubbleHarvestsItsTextUnderTheLoadedSceneWhileTheHarvestIsOn) {
  for (bool on : {true, false}) {
    // Each turn gets its own settings and text data, so the bubble from the first turn, which is
    // still active, cannot write into the list checked in the second.
    auto settings = std::make_shared<GameSettings>();
    settings->pushDataToTalkingBubble = on;
    settings->talkingBubbleTextData = std::make_shared<kivo::TextDataTalkingBubbleScriptable>();
    auto& bubble = MakeBubble(settings, "", false);
    bubble.gameObject().SetActive(true);
    engine.Frame();
    const auto& data = settings->talkingBubbleTextData->languageTextData.data;
    if (on) {
      // An assertion that ends the test, since data[0] below must not be read from an empty list.
      ASSERT_EQ(data.size(), 1u);
      EXPECT_EQ(data[0].sceneName, "Nursery");
      EXPECT_EQ(data[0].textData, std::vector<std::string>{"Look at my belly!"});
    } else {
      EXPECT_TRUE(data.empty());
    }
  }
}

TEST_F(KitTest, TheUltraSoundParityPicksTheGirlOrTheBoy) {
  struct Case {
    bool saved;
    int value;
    bool girl;
  };
  // Even values mean a girl and odd ones a boy. With nothing saved the value counts as 0, which is
  // even, so a girl is the default.
  for (const Case c : {Case{false, 0, true}, Case{true, 2, true}, Case{true, 1, false}, Case{true, 3, false}}) {
    // Removes the value saved by the case before; otherwise the unsaved case would depend on the
    // order of the list.
    PlayerPrefs::DeleteAll();
    if (c.saved) PlayerPrefs::SetInt("UltraSound", c.value);
    auto body = std::make_shared<Material>("Toon");
    body->SetName("Body");
    auto skin = std::make_shared<Material>("Toon");
    skin->SetName("Skin");
    auto pink = std::make_shared<Material>("Toon");
    pink->SetName("PinkShirt");
    auto& baby = GameObject::Create("Baby");
    baby.SetActive(false);
    auto& renderer = GameObject::Create("Body", &baby).AddComponent<MeshRenderer>();
    renderer.SetSharedMaterials({body, skin});
    auto& bow = GameObject::Create("Bow", &baby);
    // The bow starts in the opposite state to the expected one, so the avatar has to switch it in
    // both directions.
    bow.SetActive(!c.girl);
    auto& avatar = baby.AddComponent<kivo::BabyAvatar>();
    avatar.babyGirl = {Ref<GameObject>(&bow)};
    avatar.rendererBody = &renderer;
    avatar.tShirtMat = pink;
    avatar.pantMat = pink;
    // Index 1 is the skin's slot: for a girl the shirt replaces it, for a boy it must stay as it
    // was.
    avatar.tShirtMatId = 1;
    avatar.pantMatId = 5;  // past the list: left alone
    baby.SetActive(true);
    engine.Frame();
    EXPECT_EQ(bow.activeSelf(), c.girl) << c.value;
    EXPECT_EQ(renderer.sharedMaterials()[1]->name(), c.girl ? "PinkShirt" : "Skin") << c.value;
    // The index 5 must not make the list grow to reach it either.
    EXPECT_EQ(renderer.sharedMaterials().size(), 2u);
    Destroy(&baby);
    engine.Frame();
  }
}

TEST_F(KitTest, ForcedExpressionHoldsTheWeightsAndLettingGoShowsTheUnalteredFace) {
  auto mesh = std::make_shared<Mesh>();
  // Two vertices are enough, but every blend shape below has to supply one offset for each of
  // them.
  mesh->SetVertices({{0, 0, 0}, {1, 0, 0}});
  mesh->AddBlendShape("Smile", {{0, 1, 0}, {0, 1, 0}});
  mesh->AddBlendShape("Blink", {{0, 0, 1}, {0, 0, 1}});
  auto& head = GameObject::Create("Head");
  auto& face = GameObject::Create("Face", &head).AddComponent<SkinnedMeshRenderer>();
  face.SetSharedMesh(mesh);
  auto& plain = GameObject::Create("FaceOr", &head).AddComponent<SkinnedMeshRenderer>();
  // The unaltered face starts hidden, so its appearing later is the component's doing.
  plain.gameObject().SetActive(false);
  auto& force = head.AddComponent<kivo::ForceBlendShape>();
  force.face = &face;
  force.faceOr = &plain;
  force.val = {80, 35};
  force.forceIt = true;
  engine.Frame();
  EXPECT_FLOAT_EQ(face.GetBlendShapeWeight(0), 80.0f);
  EXPECT_FLOAT_EQ(face.GetBlendShapeWeight(1), 35.0f);
  EXPECT_FALSE(plain.gameObject().activeSelf());

  // Letting go swaps the two renderers: the plain face is shown and the forced one hidden, instead
  // of the weights being set back.
  force.forceIt = false;
  engine.Frame();
  EXPECT_TRUE(plain.gameObject().activeSelf());
  EXPECT_FALSE(face.gameObject().activeSelf());

  // A weight past the face's blend shapes is skipped and reported once, not every frame.
  LogCapture log;
  force.val = {10, 20, 30};
  force.forceIt = true;
  engine.RunFrames(5);
  // The third weight has no shape to go to, yet the ones before it are still applied.
  EXPECT_FLOAT_EQ(face.GetBlendShapeWeight(1), 20.0f);
  EXPECT_EQ(log.Count("blend shape"), 1u) << log.Joined();
}

TEST_F(KitTest, OutlineEntriesPastTheMaterialsAreSkippedAndTheOthersChange) {
  auto& o = GameObject::Create("Suspect");
  o.SetActive(false);
  auto& renderer = o.AddComponent<MeshRenderer>();
  auto a = std::make_shared<Material>("Outline");
  auto b = std::make_shared<Material>("Outline");
  // A starting width that is neither 0 nor the maximum, so both switching off and leaving alone
  // can be recognised.
  a->SetFloat("_OutlineWidth", 0.7f);
  b->SetFloat("_OutlineWidth", 0.7f);
  renderer.SetSharedMaterials({a, b});
  auto& outline = o.AddComponent<kivo::OutlineController>();
  outline.ren = &renderer;
  outline.maxOutline = 0.05f;
  // The bad index 7 stands between two good ones, so stopping at it would leave the second
  // material unchanged.
  outline.listOfOutlineData = {{0}, {7}, {1}};
  o.SetActive(true);
  engine.Frame();
  // Enabling the component already turns the outline off, before anyone asks for it.
  for (const auto& m : renderer.sharedMaterials()) EXPECT_FLOAT_EQ(m->GetFloat("_OutlineWidth"), 0.0f);

  // Sent by name, as an animation or another object would do it, so the method must be exposed
  // under exactly this name.
  o.SendMessage("EnableOutline");
  for (const auto& m : renderer.sharedMaterials()) EXPECT_FLOAT_EQ(m->GetFloat("_OutlineWidth"), 0.05f);
  EXPECT_FLOAT_EQ(a->GetFloat("_OutlineWidth"), 0.7f) << "the shared asset is not touched";
  outline.DisableOutline();
  for (const auto& m : renderer.sharedMaterials()) EXPECT_FLOAT_EQ(m->GetFloat("_OutlineWidth"), 0.0f);
}

TEST_F(KitTest, MaterialClonerCopiesOncePerSetting) {
  auto& o = GameObject::Create("Cloner");
  auto& from = GameObject::Create("Painted", &o).AddComponent<MeshRenderer>();
  auto& to = GameObject::Create("Copy", &o).AddComponent<MeshRenderer>();
  auto paint = std::make_shared<Material>("Paint");
  paint->SetColor({1, 0, 0, 1});
  paint->SetMainTexture(std::make_shared<Texture2D>(4, 4));
  auto blank = std::make_shared<Material>("Toon");
  blank->SetName("Blank");
  from.SetSharedMaterial(paint);
  to.SetSharedMaterial(blank);
  auto& cloner = o.AddComponent<kivo::MaterialCloner>();
  cloner.fromMesh = &from;
  cloner.toMesh = &to;
  // What a painter or an outline switch holds: the target's own instance.
  std::shared_ptr<Material> held = to.material();
  engine.Frame();
  // This frame runs with the flag still unset, so a copy made merely because both renderers are
  // assigned would show up here.
  EXPECT_NE(held->color(), (Color{1, 0, 0, 1})) << "nothing before updateMat is set";

  cloner.updateMat = true;
  engine.Frame();
  // The component clears the flag itself, which makes setting it a request for a single copy.
  EXPECT_FALSE(cloner.updateMat);
  auto copied = to.sharedMaterial();
  EXPECT_EQ(copied, held) << "the properties go into the instance the target already had";
  EXPECT_EQ(copied->color(), (Color{1, 0, 0, 1}));
  // The texture is shared by both materials and not duplicated; colour and texture move over,
  // while name and shader stay the target's own.
  EXPECT_EQ(copied->mainTexture(), from.material()->mainTexture());
  EXPECT_EQ(copied->name(), "Blank");
  EXPECT_EQ(copied->shader(), "Toon");

  // The source turns blue after the copy. The target has to stay red until the flag is set again.
  from.material()->SetColor({0, 0, 1, 1});
  engine.RunFrames(3);
  EXPECT_EQ(to.sharedMaterial()->color(), (Color{1, 0, 0, 1})) << "one copy per setting";
}

TEST_F(KitTest, PointerStayRaisesItsEventEveryFrameWhileHeld) {
  auto script = std::make_shared<ScriptedInput>();
  InputSystem::Current().SetSource(script);
  // The canvas centre is then (500, 1000), which is where the script presses and where the
  // 200-pixel button lies.
  Screen::SetResolution(1000, 2000);
  auto& canvas = GameObject::Create("Canvas");
  canvas.AddComponent<RectTransform>();
  canvas.AddComponent<Canvas>();
  auto& button = GameObject::Create("Fire", &canvas);
  button.AddComponent<RectTransform>().SetSizeDelta({200, 200});
  // The image gives the pointer something to hit; a bare rectangle has no graphic.
  button.AddComponent<Image>();
  auto& stay = button.AddComponent<TPSShooter::UI::PointerStay>();
  int raised = 0;
  // The counter is captured by reference, so frames that may raise the event have to run while it
  // is in scope.
  stay.onPointerStay.AddListener([&] { ++raised; });
  script->Press({500, 1000}).Hold(9).Release().Wait(5);
  engine.RunFrames(20);
  // Nine held frames must give at least nine calls. The upper bound leaves room for the frames of
  // the press and the release, and still catches an event that goes on during the wait.
  EXPECT_GE(raised, 9);
  EXPECT_LE(raised, 11);
  EXPECT_FALSE(stay.pressed());
}

}  // namespace
