/*
 * Loads one scene from the test data and checks that components of every registered family arrive
 * with the values stored in the file. Types are registered first, then the asset root and the
 * scene, and only then is the scene loaded. After the field checks the same objects are put to
 * work: a ray is cast, the engine runs for three seconds, and the resting places of ball and
 * walker are compared with the loaded sizes and distances.
 */
#include <gtest/gtest.h>

#include "platform/assets/AssetDatabase.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavTypes.h"
#include "platform/physics/Collider.h"
#include "platform/physics/EdgeCollider2D.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/RenderTypes.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"
#include "platform/render/Texture2D.h"

using namespace engine;

namespace {

TEST(SceneFiles, EveryGameplayPieceLoadsWithItsFieldsAndRuns) {
  Engine engine;
  // All the registrations come before the load, because the loader finds component types by their
  // registered names.
  RegisterEngineTypes();
  RegisterRenderTypes();
  RegisterPhysicsTypes();
  RegisterNavTypes();
  auto& db = AssetDatabase::Current();
  db.SetRoot(std::string(KIVO_TEST_DATA_DIR) + "/data");
  ASSERT_TRUE(db.RegisterScene("Playground"));
  // On a failure the database's own error list is printed, which tells what in the scene could not
  // be read.
  ASSERT_TRUE(engine.LoadSceneNow("Playground")) << ::testing::PrintToString(db.lastErrors());

  auto* floor = engine.Find("Floor")->GetComponent<BoxCollider>();
  ASSERT_NE(floor, nullptr);
  EXPECT_EQ(floor->size(), Vec3(20, 1, 20));
  auto* body = engine.Find("Ball")->GetComponent<Rigidbody>();
  ASSERT_NE(body, nullptr);
  EXPECT_FLOAT_EQ(body->mass(), 2.0f);
  EXPECT_EQ(body->constraints(), RigidbodyConstraints::FreezeRotation);
  EXPECT_FLOAT_EQ(engine.Find("Ball")->GetComponent<SphereCollider>()->radius(), 0.25f);
  auto* capsule = engine.Find("Bus")->GetComponent<CapsuleCollider>();
  EXPECT_TRUE(capsule->isTrigger());
  EXPECT_EQ(capsule->direction(), 2);
  EXPECT_FLOAT_EQ(capsule->height(), 4.0f);

  auto* skin = engine.Find("Bus")->GetComponent<SkinnedMeshRenderer>();
  ASSERT_TRUE(skin->sharedMesh());
  EXPECT_FLOAT_EQ(skin->GetBlendShapeWeight(0), 30.0f);
  Mesh baked("Baked Mesh");
  // Baking writes into a mesh owned by the test, so the shared asset is not what gets examined
  // here.
  ASSERT_TRUE(skin->BakeMesh(baked));
  EXPECT_NEAR(baked.vertices()[3].z, 0.3f, 1e-6f);

  auto* filter = engine.Find("Canvas")->GetComponent<MeshFilter>();
  auto* meshCollider = engine.Find("Canvas")->GetComponent<MeshCollider>();
  ASSERT_TRUE(filter->sharedMesh());
  EXPECT_EQ(filter->sharedMesh(), meshCollider->sharedMesh()) << "an asset loads once and is shared";
  auto* renderer = engine.Find("Canvas")->GetComponent<MeshRenderer>();
  ASSERT_TRUE(renderer->sharedMaterial());
  EXPECT_EQ(renderer->sortingOrder(), 2);
  EXPECT_EQ(renderer->sharedMaterial()->color(), (Color{1, 0, 0, 1}));
  EXPECT_EQ(renderer->sharedMaterial()->GetTextureScale("_MainTex"), Vec2(2, 2));
  // The cast gives null for another kind of texture, so the assertion below checks the kind as
  // well as the presence.
  auto texture = std::dynamic_pointer_cast<Texture2D>(renderer->sharedMaterial()->mainTexture());
  ASSERT_TRUE(texture);
  EXPECT_EQ(texture->width(), 8);

  auto* line = engine.Find("Line")->GetComponent<LineRenderer>();
  EXPECT_EQ(line->positionCount(), 2);
  EXPECT_FLOAT_EQ(line->endWidth(), 0.2f);
  EXPECT_EQ(engine.Find("Line")->GetComponent<EdgeCollider2D>()->edgeCount(), 2);
  EXPECT_EQ(engine.Find("Label")->GetComponent<TextMesh>()->text(), "Keep up!");
  EXPECT_EQ(engine.Find("Label")->GetComponent<TextMesh>()->sortingOrder(), 3);
  auto* sprite = engine.Find("Label")->GetComponent<SpriteRenderer>();
  ASSERT_TRUE(sprite->sprite());
  // Compares pointers: the sprite on one object and the material on another must refer to the same
  // loaded texture.
  EXPECT_EQ(sprite->sprite()->texture, texture);
  EXPECT_FLOAT_EQ(sprite->color().a, 0.3f);
  auto* agent = engine.Find("Walker")->GetComponent<NavMeshAgent>();
  EXPECT_FLOAT_EQ(agent->stoppingDistance(), 0.5f);

  // And they work: the ball falls onto the floor, the canvas answers ray casts with UVs, the walker walks.
  RaycastHit hit;
  // The ray meets the canvas off its centre, at UV (0.25, 0.75), so a single flipped axis or a
  // plain swap of the two would give other numbers.
  ASSERT_TRUE(Physics::Raycast(Ray({-5.25f, 1.25f, -3}, {0, 0, 1}), hit));
  EXPECT_EQ(hit.collider.get(), meshCollider);
  EXPECT_NEAR(hit.textureCoord.x, 0.25f, 1e-4f);
  EXPECT_NEAR(hit.textureCoord.y, 0.75f, 1e-4f);
  // The goal is at z = 5 and the loaded stopping distance is 0.5, which makes the 4.5 expected
  // below.
  agent->SetDestination({0, 0, 5});
  engine.RunSeconds(3.0);
  // The ball's loaded radius is 0.25, so its centre comes to rest that far above a floor whose top
  // is at y = 0.
  EXPECT_NEAR(body->transform().position().y, 0.25f, 0.03f);
  EXPECT_NEAR(agent->transform().position().z, 4.5f, 1e-3f);
}

}  // namespace
