#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace engine {

class RectTransform;

// Local pose relative to the parent object. World values are kept once computed and computed again only
// after the pose of this transform or of one above it changed (a change marks the subtree), so asking
// costs nothing while the scene stands still. Setting a value it already has is no change.
class Transform : public Component {
 public:
  void Bind(Fields& f) override;
  bool IsBehaviour() const override { return false; }

  const Vec3& localPosition() const { return _localPosition; }
  void SetLocalPosition(const Vec3& p);
  const Quat& localRotation() const { return _localRotation; }
  void SetLocalRotation(const Quat& q);
  const Vec3& localScale() const { return _localScale; }
  void SetLocalScale(const Vec3& s);
  Vec3 localEulerAngles() const;
  void SetLocalEulerAngles(const Vec3& degrees);

  Vec3 position() const;
  void SetPosition(const Vec3& p);
  Quat rotation() const;
  void SetRotation(const Quat& q);
  Vec3 eulerAngles() const;
  void SetEulerAngles(const Vec3& degrees);
  Vec3 lossyScale() const;

  Vec3 forward() const;
  Vec3 right() const;
  Vec3 up() const;
  void SetForward(const Vec3& direction);

  Mat4 localToWorldMatrix() const;
  Mat4 worldToLocalMatrix() const;
  Vec3 TransformPoint(const Vec3& p) const;
  Vec3 InverseTransformPoint(const Vec3& p) const;
  Vec3 TransformDirection(const Vec3& d) const;
  Vec3 InverseTransformDirection(const Vec3& d) const;
  Vec3 TransformVector(const Vec3& v) const;
  Vec3 InverseTransformVector(const Vec3& v) const;

  void Translate(const Vec3& delta, bool worldSpace = false);
  void Rotate(const Vec3& eulerDegrees, bool worldSpace = false);
  void RotateAround(const Vec3& point, const Vec3& axis, float degrees);
  void LookAt(const Vec3& target, const Vec3& worldUp = kUp);
  void LookAt(const Transform& target, const Vec3& worldUp = kUp) { LookAt(target.position(), worldUp); }

  // Hierarchy through the owning objects.
  Transform* parent() const;
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int childCount() const;
  Transform& GetChild(int index) const;
  Transform* Find(std::string_view path) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  bool IsChildOf(const Transform& other) const;

  // Counts every change to the pose; lets physics and render notice a teleport.
  uint64_t version() const { return _version; }
  // Changes whenever the world pose may have changed (this transform's or one above it).
  uint64_t worldVersion() const;
  // Counts pose changes of every transform anywhere, so a system can tell that nothing moved at all.
  static uint64_t poseChanges();
  virtual RectTransform* AsRectTransform() { return nullptr; }
  // The object's hierarchy moved this transform under another parent: its world pose is to be computed again.
  void ParentChanged() { MarkWorldDirty(); }
  // Copies the local pose (used when a transform of another kind replaces this one).
  void CopyPoseFrom(const Transform& other);

 protected:
  virtual void OnPoseChanged() {}

 private:
  void Touch();
  void MarkWorldDirty();
  // The world values, computed again when marked.
  struct World {
    Mat4 matrix{1.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 scale{1.0f};
  };
  const World& world() const;
  const Mat4& inverseWorld() const;

  Vec3 _localPosition{0.0f};
  Quat _localRotation{1.0f, 0.0f, 0.0f, 0.0f};
  Vec3 _localScale{1.0f};
  uint64_t _version = 0;
  mutable World _world;
  mutable Mat4 _inverse{1.0f};
  mutable uint64_t _worldVersion = 0;
  mutable bool _worldDirty = true;
  mutable bool _inverseDirty = true;
};

}  // namespace engine
