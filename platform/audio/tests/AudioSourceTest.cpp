/*
 * Drives audio sources through a real Engine and checks their state after a counted number of
 * frames. Frame counts sit just either side of a clip's end, so rounding in the summed frame times
 * cannot decide a result. The cases cover looping, unscaled time, disabling, and loading a source
 * and its clip from files.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/assets/AssetDatabase.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Log.h"

using namespace engine;

namespace {

class AudioTest : public ::testing::Test {
 protected:
  // The object is inactive while the component is added, so OnEnable runs after playOnAwake has
  // been set; the field's default is true and would otherwise apply.
  AudioSource& Source(bool playOnAwake = false) {
    auto& o = GameObject::Create("Speaker");
    o.SetActive(false);
    auto& s = o.AddComponent<AudioSource>();
    s.SetPlayOnAwake(playOnAwake);
    o.SetActive(true);
    return s;
  }
  Engine engine;  // 1/60 s frames
  std::shared_ptr<AudioClip> half = std::make_shared<AudioClip>("Pop", 0.5f);
};

TEST_F(AudioTest, AClipPlaysForItsLengthUnlessItLoops) {
  auto& source = Source();
  source.SetClip(half);
  source.Play();
  // 29 frames are about 0.483 s, short of the 0.5 s clip; two more make about 0.517 s and end it.
  engine.RunFrames(29);
  EXPECT_TRUE(source.isPlaying());
  engine.RunFrames(2);
  EXPECT_FALSE(source.isPlaying());

  source.SetLoop(true);
  source.Play();
  engine.RunFrames(45);
  EXPECT_TRUE(source.isPlaying());
  // 45 frames are 0.75 s, which wraps once past 0.5 and leaves 0.25.
  EXPECT_NEAR(source.time(), 0.25f, 1e-3f);
  source.Stop();
  EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioTest, TimeIsUnscaledAndOneShotsPlayBesideTheClip) {
  auto& source = Source();
  Time::SetTimeScale(0.0f);
  source.PlayOneShot(half);
  EXPECT_TRUE(source.isPlaying());
  EXPECT_EQ(source.clip(), nullptr);
  // 31 frames outlast the 0.5 s one-shot although game time stands still.
  engine.RunFrames(31);
  EXPECT_FALSE(source.isPlaying());
  Time::SetTimeScale(1.0f);
}

TEST_F(AudioTest, ADisabledSourceStopsAndRefusesToPlay) {
  auto& source = Source();
  source.SetClip(half);
  source.SetLoop(true);
  source.Play();
  source.gameObject().SetActive(false);
  EXPECT_FALSE(source.isPlaying());
  LogCapture log;
  source.Play();
  EXPECT_FALSE(source.isPlaying());
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "[AUDIO] Can not play a disabled audio source"));

  source.SetPlayOnAwake(true);
  source.gameObject().SetActive(true);  // enabling starts it again
  EXPECT_TRUE(source.isPlaying());
}

TEST_F(AudioTest, SourcesAndClipsLoadFromFiles) {
  // The type names in the scene and asset files resolve through this registration, so it precedes
  // the load.
  RegisterAudioTypes();
  auto& db = AssetDatabase::Current();
  db.SetRoot(KIVO_TEST_DATA_DIR "/data");
  db.RegisterSceneDocument("Sfx", Json::parse(R"({"objects": [{"name": "Sfx", "components": [
      {"type": "AudioSource", "fields": {"clip": "audio/Click", "volume": 1.5, "loop": false, "playOnAwake": true}}]}]})"));
  LogCapture log;
  ASSERT_TRUE(engine.LoadSceneNow("Sfx")) << log.Joined();
  auto* source = engine.Find("Sfx")->GetComponent<AudioSource>();
  ASSERT_TRUE(source->clip());
  EXPECT_EQ(source->clip()->name(), "Click");
  EXPECT_FLOAT_EQ(source->clip()->length(), 0.25f);
  EXPECT_FLOAT_EQ(source->volume(), 1.0f);
  EXPECT_TRUE(source->isPlaying());
  // 16 frames are about 0.267 s, just past the clip's 0.25 s.
  engine.RunFrames(16);
  EXPECT_FALSE(source->isPlaying());
}

}  // namespace
