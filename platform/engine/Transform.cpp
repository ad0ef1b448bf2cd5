/*
 * Keeps a local pose and derives the world matrix, rotation and scale from it on demand. Setters
 * write local values and call Touch(), which marks this transform and its descendants dirty; the
 * next world() call recomputes from the nearest clean ancestor down. World-space setters first
 * convert their input into the parent's space, so the local pose stays the only stored truth.
 */
#include "platform/engine/Transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"

namespace engine {

void Transform::Bind(Fields& f) {
  f("localPosition", _localPosition);
  f("localRotation", _localRotation);
  f("localScale", _localScale);
  // Reading writes the fields directly, past the setters, so the cached world values have to be
  // marked here.
  if (f.IsReading()) Touch();
}

namespace {
uint64_t g_poseChanges = 0;
}  // namespace

uint64_t Transform::poseChanges() {
  return g_poseChanges;
}

void Transform::Touch() {
  ++_version;
  ++g_poseChanges;
  MarkWorldDirty();
  OnPoseChanged();
}

// A marked transform's whole subtree is marked (a world value is only computed with its parent's), so the
// walk stops at the first one that is marked already.
void Transform::MarkWorldDirty() {
  // Counted before the early return, so a change of parent registers even on a transform that is
  // already dirty. One Touch() adds two or more, so compare this counter for equality and don't
  // read it as a number of moves.
  ++g_poseChanges;
  if (_worldDirty) return;
  _worldDirty = true;
  // Tracked apart from the world flag because world() clears only its own; the inverse is computed
  // only when someone asks for it.
  _inverseDirty = true;
  if (!HasGameObject()) return;
  for (GameObject* child : gameObject().children()) child->transform().MarkWorldDirty();
}

const Transform::World& Transform::world() const {
  if (!_worldDirty) return _world;
  // Scale applies first, then rotation, then translation: with scale 2, no rotation and position
  // (5,0,0), the local point (1,0,0) lands at (7,0,0).
  Mat4 local =
      glm::translate(Mat4(1.0f), _localPosition) * glm::mat4_cast(_localRotation) * glm::scale(Mat4(1.0f), _localScale);
  if (Transform* p = parent()) {
    const World& pw = p->world();
    _world.matrix = pw.matrix * local;
    _world.rotation = glm::normalize(pw.rotation * _localRotation);
    // A per-axis product. Under a rotated parent with uneven scale the matrix holds shear that
    // this vector cannot express.
    _world.scale = pw.scale * _localScale;
  } else {
    _world.matrix = local;
    _world.rotation = _localRotation;
    _world.scale = _localScale;
  }
  _worldDirty = false;
  ++_worldVersion;
  return _world;
}

const Mat4& Transform::inverseWorld() const {
  const World& w = world();
  if (_inverseDirty) {
    _inverse = glm::inverse(w.matrix);
    _inverseDirty = false;
  }
  return _inverse;
}

uint64_t Transform::worldVersion() const {
  // Brings the cache up to date first, since the version rises only on a recompute. Several
  // changes between two calls therefore count as one.
  world();
  return _worldVersion;
}

void Transform::SetLocalPosition(const Vec3& p) {
  if (p == _localPosition) return;
  _localPosition = p;
  Touch();
}
void Transform::SetLocalRotation(const Quat& q) {
  // Normalized before the comparison, as the stored rotation is, so a rotation given at another
  // length is not taken for a change.
  Quat n = glm::normalize(q);
  if (n == _localRotation) return;
  _localRotation = n;
  Touch();
}
void Transform::SetLocalScale(const Vec3& s) {
  if (s == _localScale) return;
  _localScale = s;
  Touch();
}
Vec3 Transform::localEulerAngles() const { return math::EulerAngles(_localRotation); }
void Transform::SetLocalEulerAngles(const Vec3& degrees) { SetLocalRotation(math::Euler(degrees)); }

Transform* Transform::parent() const {
  if (!HasGameObject()) return nullptr;
  GameObject* p = gameObject().parent();
  return p ? &p->transform() : nullptr;
}

Mat4 Transform::localToWorldMatrix() const {
  return world().matrix;
}

Mat4 Transform::worldToLocalMatrix() const {
  return inverseWorld();
}

Vec3 Transform::position() const {
  // Needs only the parent's matrix, so this transform's own world values can stay uncomputed.
  if (Transform* p = parent()) return p->TransformPoint(_localPosition);
  return _localPosition;
}

void Transform::SetPosition(const Vec3& p) {
  if (Transform* parentT = parent()) {
    _localPosition = parentT->InverseTransformPoint(p);
  } else {
    _localPosition = p;
  }
  Touch();
}

Quat Transform::rotation() const {
  return world().rotation;
}

void Transform::SetRotation(const Quat& q) {
  if (Transform* p = parent()) {
    // World rotation is parent times local, so the parent's inverse goes on the left. With the
    // parent at 90 degrees about Y and a wanted 120, the local rotation becomes 30.
    _localRotation = glm::normalize(glm::inverse(p->rotation()) * q);
  } else {
    _localRotation = glm::normalize(q);
  }
  Touch();
}

Vec3 Transform::eulerAngles() const { return math::EulerAngles(rotation()); }
void Transform::SetEulerAngles(const Vec3& degrees) { SetRotation(math::Euler(degrees)); }

Vec3 Transform::lossyScale() const {
  return world().scale;
}

Vec3 Transform::forward() const { return rotation() * kForward; }
Vec3 Transform::right() const { return rotation() * kRight; }
Vec3 Transform::up() const { return rotation() * kUp; }
void Transform::SetForward(const Vec3& direction) { SetRotation(math::LookRotation(direction, kUp)); }

Vec3 Transform::TransformPoint(const Vec3& p) const {
  // A w of 1 lets the translation apply; the vector variants pass 0 to leave it out but keep
  // scale, and the direction variants use rotation alone, which preserves length.
  return Vec3(world().matrix * Vec4(p, 1.0f));
}
Vec3 Transform::InverseTransformPoint(const Vec3& p) const {
  return Vec3(inverseWorld() * Vec4(p, 1.0f));
}
Vec3 Transform::TransformDirection(const Vec3& d) const { return rotation() * d; }
Vec3 Transform::InverseTransformDirection(const Vec3& d) const { return glm::inverse(rotation()) * d; }
Vec3 Transform::TransformVector(const Vec3& v) const {
  return Vec3(world().matrix * Vec4(v, 0.0f));
}
Vec3 Transform::InverseTransformVector(const Vec3& v) const {
  return Vec3(inverseWorld() * Vec4(v, 0.0f));
}

void Transform::Translate(const Vec3& delta, bool worldSpace) {
  // A local delta is rotated but not scaled, so (0,0,1) moves one world unit even on an object
  // scaled by 2.
  SetPosition(position() + (worldSpace ? delta : TransformDirection(delta)));
}

void Transform::Rotate(const Vec3& eulerDegrees, bool worldSpace) {
  Quat q = math::Euler(eulerDegrees);
  if (worldSpace) {
    // Multiplying on the left turns about the world axes; the local case multiplies on the right
    // to turn about the object's own axes.
    SetRotation(q * rotation());
  } else {
    SetLocalRotation(_localRotation * q);
  }
}

void Transform::RotateAround(const Vec3& point, const Vec3& axis, float degrees) {
  Quat q = math::AngleAxis(degrees, axis);
  // Swings the offset from the pivot, then turns the object by the same amount. Around the origin,
  // 180 degrees about Y takes (1,0,0) to (-1,0,0).
  SetPosition(point + q * (position() - point));
  SetRotation(q * rotation());
}

void Transform::LookAt(const Vec3& target, const Vec3& worldUp) {
  Vec3 dir = target - position();
  // A target at almost the same position gives no usable direction, so the rotation is kept.
  if (glm::length(dir) < 1e-6f) return;
  SetRotation(math::LookRotation(dir, worldUp));
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (!HasGameObject()) return;
  // The world pose has to be read before the hierarchy changes; afterwards these calls would
  // answer relative to the new parent.
  Vec3 worldPos = position();
  Quat worldRot = rotation();
  Vec3 worldScale = lossyScale();
  gameObject().SetParentObject(newParent ? &newParent->gameObject() : nullptr);
  if (worldPositionStays) {
    if (Transform* p = parent()) {
      _localPosition = p->InverseTransformPoint(worldPos);
      _localRotation = glm::normalize(glm::inverse(p->rotation()) * worldRot);
      Vec3 ps = p->lossyScale();
      // A world scale of 2 under a parent scale of 4 gives 0.5 locally. A parent axis of 0 gives
      // 0, which avoids a division by zero.
      _localScale = Vec3(ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                         ps.z != 0 ? worldScale.z / ps.z : 0);
    } else {
      _localPosition = worldPos;
      _localRotation = worldRot;
      _localScale = worldScale;
    }
  }
  // Needed even when the local values were left alone, because the world pose now follows the new
  // parent.
  Touch();
}

int Transform::childCount() const { return static_cast<int>(gameObject().children().size()); }

Transform& Transform::GetChild(int index) const {
  // A negative index becomes a huge size_t, so at() rejects it like an index past the end.
  return gameObject().children().at(static_cast<size_t>(index))->transform();
}

Transform* Transform::Find(std::string_view path) const {
  GameObject* o = gameObject().FindPath(path);
  return o ? &o->transform() : nullptr;
}

int Transform::GetSiblingIndex() const { return gameObject().SiblingIndex(); }

void Transform::SetSiblingIndex(int index) {
  // A root object has no parent to reorder it, so the call does nothing there.
  if (GameObject* p = gameObject().parent()) p->MoveChild(&gameObject(), index);
}

void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

bool Transform::IsChildOf(const Transform& other) const {
  // The walk starts at this transform itself, so a transform counts as a child of itself.
  for (const Transform* t = this; t; t = t->parent())
    if (t == &other) return true;
  return false;
}

void Transform::CopyPoseFrom(const Transform& other) {
  _localPosition = other._localPosition;
  _localRotation = other._localRotation;
  _localScale = other._localScale;
  Touch();
}

}  // namespace engine
