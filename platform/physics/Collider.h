#pragma once

#include <cstdint>
#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/physics/Physics.h"
#include "platform/render/Bounds.h"
#include "platform/render/Mesh.h"

namespace engine {

class PhysicsWorld;
class Rigidbody;

// A shape on an object that takes part in physics while it is enabled on an active object. Its layer is
// its object's layer. A solid collider on (or under) an object with a Rigidbody moves with that body;
// otherwise it is static and setting its transform moves it at once (a teleport).
// Trigger and collision messages go by name to the components of the collider's object (and of the
// attached body's object when that is another one): "OnTriggerEnter"/"OnTriggerStay"/"OnTriggerExit"
// with the other Collider*, "OnCollisionEnter"/"OnCollisionStay"/"OnCollisionExit" with a Collision*.
// Disabling or destroying a collider ends its contacts without exit messages.
class Collider : public Component {
 public:
  enum class Kind { Box, Sphere, Capsule, Mesh };

  ~Collider() override;
  void Bind(Fields& f) override;
  bool IsBehaviour() const override { return false; }
  void OnEnable() override;
  void OnDisable() override;

  virtual Kind kind() const = 0;
  // The name of the component type, for log lines.
  virtual const char* typeName() const = 0;

  bool isTrigger() const { return _isTrigger; }
  void SetIsTrigger(bool trigger);

  // The Rigidbody on this object or its nearest ancestor that has one, if it is enabled on an active object.
  Rigidbody* attachedRigidbody() const;

  // A ray cast against this collider alone (it must be enabled); layers and the trigger flag play no part.
  bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const;
  // World-space box around the collider.
  Bounds bounds() const;
  // The point of the collider nearest to `point` (the point itself when inside).
  Vec3 ClosestPoint(const Vec3& point) const;

  // Counts changes to the shape or the trigger flag; the world rebuilds from it.
  uint64_t revision() const { return _revision; }
  // Counts the changes of every collider and rigid body.
  static uint64_t changes() { return s_changes; }
  static void NoteChange() { ++s_changes; }
  void SetWorld(PhysicsWorld* world) { _world = world; }

 protected:
  void Touch() {
    ++_revision;
    NoteChange();
  }

 private:
  bool _isTrigger = false;
  uint64_t _revision = 1;
  PhysicsWorld* _world = nullptr;
  static inline uint64_t s_changes = 0;
};

class BoxCollider final : public Collider {
 public:
  void Bind(Fields& f) override;
  Kind kind() const override { return Kind::Box; }
  const char* typeName() const override { return "BoxCollider"; }

  const Vec3& center() const { return _center; }
  void SetCenter(const Vec3& center);
  const Vec3& size() const { return _size; }
  void SetSize(const Vec3& size);

 private:
  Vec3 _center{0.0f};
  Vec3 _size{1.0f};
};

class SphereCollider final : public Collider {
 public:
  void Bind(Fields& f) override;
  Kind kind() const override { return Kind::Sphere; }
  const char* typeName() const override { return "SphereCollider"; }

  const Vec3& center() const { return _center; }
  void SetCenter(const Vec3& center);
  float radius() const { return _radius; }
  void SetRadius(float radius);

 private:
  Vec3 _center{0.0f};
  float _radius = 0.5f;
};

// A capsule along one local axis (direction 0 = X, 1 = Y, 2 = Z); its height includes both caps.
class CapsuleCollider final : public Collider {
 public:
  void Bind(Fields& f) override;
  Kind kind() const override { return Kind::Capsule; }
  const char* typeName() const override { return "CapsuleCollider"; }

  const Vec3& center() const { return _center; }
  void SetCenter(const Vec3& center);
  float radius() const { return _radius; }
  void SetRadius(float radius);
  float height() const { return _height; }
  void SetHeight(float height);
  int direction() const { return _direction; }
  void SetDirection(int direction);

 private:
  Vec3 _center{0.0f};
  float _radius = 0.5f;
  float _height = 2.0f;
  int _direction = 1;
};

// Triangles of a mesh. It rebuilds when the mesh changes (Mesh::version) or another mesh is set. Triangles
// without area are left out. Ray hits report the triangle index and both UV sets ((0, 0) for a set the mesh
// lacks).
class MeshCollider final : public Collider {
 public:
  void Bind(Fields& f) override;
  Kind kind() const override { return Kind::Mesh; }
  const char* typeName() const override { return "MeshCollider"; }

  const std::shared_ptr<Mesh>& sharedMesh() const { return _mesh; }
  void SetSharedMesh(std::shared_ptr<Mesh> mesh);

 private:
  std::shared_ptr<Mesh> _mesh;
};

}  // namespace engine
