/*
 * Dents meshes through MeshDeformer and checks how far each vertex moves, when normals and the
 * collider follow, and how a held pointer or a resting contact drives it. Deformable sets up an
 * object whose filter and collider share one mesh; the deformer changes its own mesh, d.mesh, and
 * leaves the shared one alone. Row gives vertices at chosen distances for exact amounts, and Grid
 * a surface that the pointer can hit.
 */
#include <memory>
#include <string>
#include <vector>

#include "kit/MeshDeformer.h"
#include "kit/tests/KitFixture.h"
#include "platform/engine/Log.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshPrimitives.h"
#include "platform/render/Renderer.h"

namespace {

using namespace engine;
using kivo::MeshDeformer;

// The pointer driver's values: nine bands of 0.05 from -0.09 down to -0.01.
void Dent(MeshDeformer& d, const Vec3& at, const Vec3& direction = kUp) {
  d.Deform(at, 0.5f, 0.05f, -0.1f, -0.01f, direction);
}

class Deformation : public kittest::KitScene {
 protected:
  // A deformable object showing `mesh`, with a mesh collider on the same mesh.
  MeshDeformer& Deformable(std::shared_ptr<Mesh> mesh, const Vec3& at = Vec3(0.0f), const Vec3& scale = Vec3(1.0f)) {
    auto& o = Object("Scoop", at);
    o.SetTag("DeformableMesh");
    o.transform().SetLocalScale(scale);
    o.AddComponent<MeshFilter>().SetSharedMesh(mesh);
    o.AddComponent<MeshRenderer>().SetSharedMaterial(std::make_shared<Material>());
    o.AddComponent<MeshCollider>().SetSharedMesh(mesh);
    // The deformer is added after the filter and the collider, and one frame runs, so that its
    // mesh and meshCollider are set before a test uses them.
    auto& deformer = o.AddComponent<MeshDeformer>();
    engine.Frame();
    return deformer;
  }
  // Vertices along x, at the given distances from the origin.
  static std::shared_ptr<Mesh> Row(const std::vector<float>& xs) {
    // This mesh has vertices but no triangles, which is enough where only distances count.
    auto mesh = std::make_shared<Mesh>("Row");
    std::vector<Vec3> v;
    for (float x : xs) v.emplace_back(x, 0, 0);
    mesh->SetVertices(v);
    return mesh;
  }
  // A square of 3 x 3 vertices 0.5 apart in the x/z plane, facing up.
  static std::shared_ptr<Mesh> Grid() { return MeshPrimitives::Plane(1.0f, 1.0f, 2, 2); }
};

TEST_F(Deformation, EachBandMovesItsVerticesByItsOwnAmount) {
  // The band is the distance divided by 0.05, rounded down, and each band further out moves 0.01
  // less. 0.12 is in band 2 and moves -0.07; 0.05 already belongs to band 1; 0.46 falls in band 9,
  // where nothing is left to move.
  const std::vector<float> distances = {0.0f, 0.03f, 0.05f, 0.12f, 0.449f, 0.46f, 0.6f};
  const std::vector<float> moved = {-0.09f, -0.09f, -0.08f, -0.07f, -0.01f, 0.0f, 0.0f};
  auto& d = Deformable(Row(distances));
  Dent(d, {0, 0, 0});
  const auto& v = d.mesh->vertices();
  for (size_t i = 0; i < distances.size(); ++i) {
    EXPECT_NEAR(v[i].y, moved[i], 1e-6f) << "at " << distances[i];
    EXPECT_EQ(v[i].x, distances[i]);
  }
}

TEST_F(Deformation, DistancesAndMovesAreInWorldSpace) {
  // At scale 2 the world move of -0.09 is stored as -0.045 in the mesh's own space, and the local
  // x of 0.21 counts as 0.42.
  auto& d = Deformable(Row({0.01f, 0.21f}), {1, 2, 0}, Vec3(2.0f));
  Dent(d, {1, 2, 0});
  const auto& v = d.mesh->vertices();
  EXPECT_NEAR(glm::distance(v[0], Vec3(0.01f, -0.045f, 0)), 0.0f, 1e-6f);  // 0.02 away: -0.09 in the world
  EXPECT_NEAR(glm::distance(v[1], Vec3(0.21f, -0.005f, 0)), 0.0f, 1e-6f);  // 0.42 away: -0.01
}

TEST_F(Deformation, CallsThatCannotDeformChangeNothing) {
  LogCapture log;
  auto& d = Deformable(Row({0.0f, 0.1f}));
  auto before = d.mesh->vertices();
  // This material is not the deformer's own, so the call is ignored; the next four fail on a
  // radius or a step that is zero or negative.
  d.Deform({0, 0, 0}, 0.5f, 0.05f, -0.1f, -0.01f, kUp, std::make_shared<Material>());
  d.Deform({0, 0, 0}, 0.0f, 0.05f, -0.1f, -0.01f, kUp);
  d.Deform({0, 0, 0}, -1.0f, 0.05f, -0.1f, -0.01f, kUp);
  d.Deform({0, 0, 0}, 0.5f, 0.0f, -0.1f, -0.01f, kUp);
  d.Deform({0, 0, 0}, 0.5f, -0.05f, -0.1f, -0.01f, kUp);
  EXPECT_EQ(d.mesh->vertices(), before);
  EXPECT_EQ(log.Count("deforms nothing"), 1u) << "a bad step is told once";
  d.Deform({0, 0, 0}, 0.5f, 0.05f, -0.1f, -0.01f, kUp, d.mat);
  EXPECT_NE(d.mesh->vertices(), before) << "its own material lets it through";
}

TEST_F(Deformation, NormalsAndColliderCatchUpOneCallLate) {
  auto original = Grid();
  auto& d = Deformable(original);
  d.recalculateNormals = d.collisionDetection = true;
  auto normals = d.mesh->normals();
  Dent(d, {0, 0, 0});
  // Vertex 4 is the middle one of the nine and sits at the origin, so it gets the full -0.09.
  EXPECT_NEAR(d.mesh->vertices()[4].y, -0.09f, 1e-6f);
  EXPECT_EQ(d.mesh->normals(), normals) << "the new shape with the old normals";
  EXPECT_EQ(d.meshCollider->sharedMesh()->vertices()[4].y, 0.0f) << "the collider shows the previous shape";
  // With zero strength nothing moves, but the call still brings the normals and the collider up to
  // the shape that the earlier dent left.
  d.Deform({0, 0, 0}, 0.5f, 0.05f, 0.0f, 0.0f, kUp);
  EXPECT_NE(d.mesh->normals(), normals);
  EXPECT_NEAR(d.meshCollider->sharedMesh()->vertices()[4].y, -0.09f, 1e-6f);
  Dent(d, {0, 0, 0});  // now 0.09 away: the second band
  // The second dent adds -0.08 to -0.09. ResetCollider passes that shape on at once, without
  // waiting for another Deform.
  d.ResetCollider();
  EXPECT_NEAR(d.meshCollider->sharedMesh()->vertices()[4].y, -0.17f, 1e-6f);
  EXPECT_EQ(original->vertices()[4].y, 0.0f) << "the shared mesh is never touched";
}

TEST_F(Deformation, WithoutCollisionDetectionTheColliderKeepsItsShape) {
  auto original = Grid();
  auto& d = Deformable(original);
  Dent(d, {0, 0, 0});
  Dent(d, {0, 0, 0});
  d.ResetCollider();
  // The same pointer, not just equal vertices: the collider was never given the deformer's mesh.
  EXPECT_EQ(d.meshCollider->sharedMesh(), original);
}

TEST_F(Deformation, ResettingTheColliderWakesTheOtherDeformer) {
  auto& d = Deformable(Grid());
  auto& cone = Box("Cone", {0, -2, 0}, {1, 1, 1});
  auto& other = cone.gameObject().AddComponent<MeshDeformer>();
  // Both the deformer and the collider beside it start switched off, since ResetCollider has to
  // enable the two.
  other.SetEnabled(false);
  cone.SetEnabled(false);
  d.otherDeformer = &other;
  d.ResetCollider();
  EXPECT_TRUE(other.enabled());
  EXPECT_TRUE(cone.enabled());
}

// The plane faces the camera; a held press dents it away from the camera once per frame.
TEST_F(Deformation, TheHeldPointerDentsTheMeshItTouches) {
  auto& d = Deformable(Grid());
  // Turning by -90 degrees about x points the plane's up side at the camera, so a negative move
  // along it goes towards +Z.
  d.transform().SetRotation(math::Euler({-90, 0, 0}));
  // This plane differs only in place and tag and gets the same press, so the tag alone explains
  // why it stays flat.
  auto& plain = Deformable(Grid(), {3, 0, 0});
  plain.gameObject().SetTag("Untagged");
  plain.transform().SetRotation(math::Euler({-90, 0, 0}));
  GameObject::Create("Finger").AddComponent<kivo::IcosphereBehaviour>();
  // The press and two held frames make three dents.
  script->Press(Screen(0, 0)).Hold(2).Release().Press(Screen(3, 0)).Hold(2).Release();
  Play(2);
  Vec3 centre = d.transform().TransformPoint(d.mesh->vertices()[4]);
  // The collider keeps the first shape, so each held frame finds the centre farther off:
  // 0 away (-0.09), 0.09 away (-0.08), 0.17 away (-0.06).
  EXPECT_NEAR(centre.z, 0.09f + 0.08f + 0.06f, 1e-5f);
  EXPECT_NEAR(centre.x, 0.0f, 1e-6f);
  EXPECT_EQ(plain.mesh->vertices(), Grid()->vertices()) << "not tagged as deformable";
}

TEST_F(Deformation, RestingContactsDentAtEveryContactPoint) {
  LogCapture log;
  // The contacts are at 0 and 2, so the vertex at 1 is out of reach of both and must stay put.
  auto& d = Deformable(Row({0.0f, 1.0f, 2.0f}));
  auto& ball = GameObject::Create("Ball").AddComponent<kivo::SphereBehaviour>();
  Collision touch;
  touch.collider = d.meshCollider.get();
  touch.contacts.resize(2);
  touch.contacts[0].point = {0, 0, 0};
  touch.contacts[1].point = {2, 0, 0};
  // The collision is built by hand and sent as a message, so no physics step has to bring the
  // bodies together.
  ball.gameObject().SendMessage("OnCollisionStay", &touch);
  const auto& v = d.mesh->vertices();
  EXPECT_NEAR(v[0].y, -0.45f, 1e-6f);
  EXPECT_EQ(v[1].y, 0.0f);
  EXPECT_NEAR(v[2].y, -0.45f, 1e-6f);
  EXPECT_TRUE(log.Contains("deform"));
}

}  // namespace
