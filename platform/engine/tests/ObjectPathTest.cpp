/*
 * Checks that a path held over time keeps finding the right object while the scene is activated,
 * renamed, reparented and destroyed, with several objects sharing each name.
 */
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/engine/ObjectPath.h"

using namespace engine;

namespace {

TEST(ObjectPathTest, FindsTheFirstActiveMatchAndFollowsTheSceneAsItChanges) {
  Engine engine;
  auto& closed = GameObject::Create("Canvas");
  GameObject::Create("Page", &closed).SetActive(false);
  auto& open = GameObject::Create("Canvas");
  auto& page = GameObject::Create("Page", &open);
  page.SetActive(false);

  ObjectPath path("Canvas/Page");
  EXPECT_EQ(path.Active(), nullptr);
  // Any() takes the first match, active or not.
  EXPECT_EQ(path.Any(), closed.Child("Page"));
  page.SetActive(true);  // no search needed to see it: activation leaves the matches as they are
  EXPECT_EQ(path.Active(), &page);

  auto& later = GameObject::Create("Canvas");
  // Also makes its page inactive in the scene, which leaves the match to the new Canvas.
  open.SetActive(false);
  auto& added = GameObject::Create("Page", &later);
  EXPECT_EQ(path.Active(), &added);
  added.SetName("Gone");
  EXPECT_EQ(path.Active(), nullptr);
  added.transform().SetParent(&closed.transform());
  added.SetName("Page");
  EXPECT_EQ(path.Active(), nullptr) << "under an object whose own page comes first, and inactive";
  engine.DestroyImmediate(&closed);
  // Both pages under the destroyed object went with it.
  EXPECT_EQ(path.Any(), &page);
  EXPECT_EQ(ObjectPath::FindActive("Canvas"), &later);
  EXPECT_EQ(ObjectPath::FindActive("Nothing/Here"), nullptr);
}

}  // namespace
