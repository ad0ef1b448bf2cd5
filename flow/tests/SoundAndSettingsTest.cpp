/*
 * Tests the sound manager on hand-built audio sources, then the settings page with its level
 * buttons, restart and on/off toggle. Both fixtures create their object inactive, fill in its
 * fields and only then activate it, so that start-up code finds everything in place. The two
 * halves meet in the saved "Music" switch, which the toggle flips and the sound calls obey. Clips
 * end as engine.RunSeconds moves simulated time forward.
 */
#include "flow/Settings.h"
#include "flow/SoundManager.h"
#include "flow/tests/FlowFixture.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"

using flowtest::MakeOrder;
using kivo::eClipName;
using kivo::SoundManager;
using kivo::StaticData;

namespace {

class Sound : public flowtest::FlowTest {
 protected:
  Sound() {
    settings = std::make_shared<kivo::GameSettings>();
    auto& o = engine.CreateObject("SoundManager");
    o.SetActive(false);
    sound = &o.AddComponent<SoundManager>();
    sound->gameSettigns = settings;
    // Three one-shot sources mean at most three effects at once. The looping source is kept in a
    // separate list, so effects do not take it.
    for (int i = 0; i < 3; ++i) sound->audioSFX.emplace_back(&Source(o, false));
    sound->audioSFXLoop.emplace_back(&Source(o, true));
    // An entry holds the clip's id, the clip and its volume. doorBell has no entry, and the tests
    // for missing clips depend on that.
    sound->clipDetail = {{eClipName::buttons, Clip("click", 0.2f), 0.8f},
                         {eClipName::confitee, Clip("confetti", 1.0f), 1.0f},
                         {eClipName::fireExtinguish, Clip("spray", 2.0f), 0.6f}};
    o.SetActive(true);
  }
  engine::AudioSource& Source(engine::GameObject& o, bool loop) {
    auto& s = engine.CreateObject("Source", &o).AddComponent<engine::AudioSource>();
    // Nothing may play until a test asks for it, or the idle-source checks would start from the
    // wrong state.
    s.SetPlayOnAwake(false);
    s.SetLoop(loop);
    return s;
  }
  static std::shared_ptr<engine::AudioClip> Clip(const char* name, float length) {
    return std::make_shared<engine::AudioClip>(name, length);
  }
  // Counts one-shot sources only; the looping source is checked on its own.
  int Playing() const {
    int n = 0;
    for (const auto& s : sound->audioSFX) n += s->isPlaying() ? 1 : 0;
    return n;
  }

  std::shared_ptr<kivo::GameSettings> settings;
  SoundManager* sound = nullptr;
};

TEST_F(Sound, PlaysOnTheFirstIdleSourceAtTheTablesVolume) {
  sound->PlayClip(eClipName::buttons);
  ASSERT_TRUE(sound->audioSFX[0]->isPlaying());
  EXPECT_EQ(sound->audioSFX[0]->clip()->name(), "click");
  EXPECT_FLOAT_EQ(sound->audioSFX[0]->volume(), 0.8f);
  // No time has passed, so the 0.2 second click still holds source 0 and this one takes source 1.
  sound->PlayClip(eClipName::buttons);
  EXPECT_TRUE(sound->audioSFX[1]->isPlaying());
}

TEST_F(Sound, AFourthClickWithEverySourceBusyIsDropped) {
  // The confetti clip lasts 1.0 second and no time passes between calls, so the fourth finds no
  // idle source. It is not queued either: after 1.1 seconds nothing plays.
  for (int i = 0; i < 4; ++i) sound->PlayClip(eClipName::confitee);
  EXPECT_EQ(Playing(), 3);
  engine.RunSeconds(1.1);
  EXPECT_EQ(Playing(), 0);
  sound->PlayClip(eClipName::buttons);
  EXPECT_EQ(Playing(), 1);
}

TEST_F(Sound, AClipWithoutEntryPlaysNothing) {
  sound->PlayClip(eClipName::doorBell);
  EXPECT_EQ(Playing(), 0);
  // The source has no clip at all, so the lookup fails before any source is touched.
  EXPECT_EQ(sound->audioSFX[0]->clip(), nullptr);
}

TEST_F(Sound, TheSoundSwitchSilencesEffectsButALoopCanStillBeStopped) {
  sound->PlayFireExtinguish();
  ASSERT_TRUE(sound->audioSFXLoop[0]->isPlaying());
  StaticData::SetOnOff("Music", "false");
  sound->PlayClip(eClipName::buttons);
  EXPECT_EQ(Playing(), 0);
  // Stopping has to ignore the switch, or a loop started before the player turned sound off could
  // not be ended. Starting obeys it, as the next call shows.
  sound->StopLoopClip(eClipName::fireExtinguish);
  EXPECT_FALSE(sound->audioSFXLoop[0]->isPlaying());
  sound->PlayFireExtinguish();
  EXPECT_FALSE(sound->audioSFXLoop[0]->isPlaying());
}

TEST_F(Sound, StopLoopMatchesTheLastEntrysClipByName) {
  sound->PlayFireExtinguish();
  sound->clipDetail.push_back({eClipName::fireExtinguish, Clip("spray", 2.0f), 1.0f});  // another asset, same name
  // The source is playing the first "spray" object while the lookup yields the newer one.
  // Comparing pointers would miss the match and leave the loop running; comparing names finds it.
  sound->StopLoopClip(eClipName::fireExtinguish);
  EXPECT_FALSE(sound->audioSFXLoop[0]->isPlaying());
  sound->PlayFireExtinguish();
  sound->StopLoopClip(eClipName::doorBell);  // no entry: nothing stops
  EXPECT_TRUE(sound->audioSFXLoop[0]->isPlaying());
}

TEST_F(Sound, ConfettiSoundFollowsTheConfettiSwitch) {
  // Changed after the manager was activated, so the switch must be read at each call and not
  // remembered from start-up.
  settings->disableConfitee = true;
  sound->PlayClip(eClipName::confitee);
  EXPECT_EQ(Playing(), 0);
}

TEST_F(Sound, OneInstanceSurvivesSceneLoads) {
  RegisterEmptyScenes({"Next"});
  auto& second = engine.CreateObject("Second").AddComponent<SoundManager>();
  // A Ref turns false once its object is destroyed, whereas `second` would dangle by the time of
  // the check.
  engine::Ref<engine::GameObject> secondObject(&second.gameObject());
  ASSERT_TRUE(engine.LoadSceneNow("Next"));
  engine.Frame();
  EXPECT_FALSE(secondObject);
  EXPECT_EQ(SoundManager::instance.get(), sound);
  // The static call reaches the surviving instance, whose sources must have survived the scene
  // load with it.
  SoundManager::PlayClickSound();
  EXPECT_EQ(Playing(), 1);
}

class SettingsPage : public flowtest::FlowTest {
 protected:
  SettingsPage() {
    settings = std::make_shared<kivo::GameSettings>();
    // The index is the level number and entry 0 repeats the first scene. Four entries therefore
    // give three levels: 1 MirrorScene, 2 B, 3 C.
    settings->levelOrders = MakeOrder({"MirrorScene", "MirrorScene", "B", "C"});
    RegisterEmptyScenes({"MirrorScene", "B", "C"});
  }
  // Builds a page with the given number of level buttons, then runs a frame for its start-up code.
  // Row and buttons begin inactive, so whatever is active afterwards was turned on by the page.
  kivo::Settings& Make(int buttons) {
    auto& o = engine.CreateObject("Settings");
    o.SetActive(false);
    auto& s = o.AddComponent<kivo::Settings>();
    s.gameSettings = settings;
    s.settingsGrp = &engine.CreateObject("SettingsGrp");
    s.levelPage = &engine.CreateObject("LevelPage");
    s.settingsGrp->SetActive(false);
    s.levelPage->SetActive(false);
    auto& row = engine.CreateObject("Row", s.levelPage.get());
    row.SetActive(false);
    for (int i = 0; i < buttons; ++i) {
      auto& b = engine.CreateObject("Level" + std::to_string(i + 1), &row);
      b.SetActive(false);
      engine.CreateObject("Text", &b).AddComponent<engine::Text>();
      s.lvlButtons.emplace_back(&b.AddComponent<engine::Button>());
    }
    o.SetActive(true);
    engine.Frame();
    return s;
  }
  std::shared_ptr<kivo::GameSettings> settings;
};

TEST_F(SettingsPage, LevelButtonsStartTheirLevel) {
  auto& s = Make(5);
  for (int i = 0; i < 5; ++i) {
    auto& b = s.lvlButtons[static_cast<size_t>(i)]->gameObject();
    // Five buttons meet three levels: positions 0 to 2 are shown with the texts 1 to 3, and the
    // last two stay hidden.
    EXPECT_EQ(b.activeSelf(), i < 3) << i;
    if (i < 3) {
      EXPECT_EQ(b.Child("Text")->GetComponent<engine::Text>()->text(), std::to_string(i + 1));
    }
  }
  EXPECT_TRUE(s.lvlButtons[0]->gameObject().parent()->activeSelf());
  // Position 2 is level 3, and entry 3 of the order is "C".
  s.lvlButtons[2]->onClick.Invoke();
  engine.Frame();
  EXPECT_EQ(StaticData::GetLevel(), 3);
  EXPECT_EQ(engine.activeScene().name(), "C");
}

TEST_F(SettingsPage, TheButtonTogglesTheGroupOrTheLevelPage) {
  auto& s = Make(0);
  s.ButtonSettings();
  EXPECT_TRUE(s.settingsGrp->activeSelf());
  s.ButtonSettings();
  EXPECT_FALSE(s.settingsGrp->activeSelf());
  // Changed on a live page: the next tap opens the level page instead and leaves the group closed.
  settings->showLevelSelectionPage = true;
  s.ButtonSettings();
  EXPECT_TRUE(s.levelPage->activeSelf());
  EXPECT_FALSE(s.settingsGrp->activeSelf());
}

TEST_F(SettingsPage, SwitchedOffTheButtonHidesItself) {
  settings->disableSettingsButton = true;
  auto& s = Make(0);
  EXPECT_FALSE(s.gameObject().activeSelf());
}

TEST_F(SettingsPage, RestartDeletesEverySavedValueAndPlaysTheFirstScene) {
  auto& s = Make(0);
  StaticData::SetLevel(7);
  StaticData::SetCoins(900);
  engine::PlayerPrefs::SetInt("UltraSound", 1);
  engine::PlayerPrefs::SetString("tracking_data", "{}");
  StaticData::isStarted = true;
  s.ButtonRetry();
  engine.Frame();
  EXPECT_EQ(engine.activeScene().name(), "MirrorScene");
  // With the keys gone, reads fall back to their defaults, level 1 and 0 coins. Keys this page has
  // no part in are deleted too.
  EXPECT_EQ(StaticData::GetLevel(), 1);
  EXPECT_EQ(StaticData::GetCoins(), 0);
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("UltraSound"));
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("tracking_data"));
  // A static variable, not a saved value, so deleting the preferences leaves it alone.
  EXPECT_TRUE(StaticData::isStarted);
}

TEST_F(SettingsPage, TheToggleShowsAndFlipsItsSwitch) {
  auto& o = engine.CreateObject("Toggle");
  o.SetActive(false);
  auto& toggle = o.AddComponent<kivo::OnOff>();
  toggle.prefString = "Music";
  toggle.img = &o.AddComponent<engine::Image>();
  o.SetActive(true);
  engine.Frame();
  EXPECT_FLOAT_EQ(toggle.img->color().a, 1.0f);
  // A missing key counts as on, so the first flip stores "false". Alpha shows the state: 1.0 for
  // on, 0.35 for off.
  toggle.Switch();
  EXPECT_EQ(engine::PlayerPrefs::GetString("Music"), "false");
  EXPECT_FLOAT_EQ(toggle.img->color().a, 0.35f);
  toggle.Switch();
  EXPECT_EQ(engine::PlayerPrefs::GetString("Music"), "true");
  EXPECT_EQ(toggle.img->color(), engine::Color::White());
}

}  // namespace
