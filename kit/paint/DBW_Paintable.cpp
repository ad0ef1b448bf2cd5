/*
 * Turns world-space points, segments and ray hits into brush stamps on the texture slots of a
 * mesh. Awake prepares the texture of each slot and builds the triangle tree. A query on one
 * paintable then refreshes that tree if it is due, moves its points into the object's local space,
 * searches, and hands what it found to a Paint overload, which goes through the slots in the group
 * mask. Update uploads the changed textures at intervals. The scene-wide queries walk
 * AllPaintables, a static list of raw pointers that OnEnable adds to and OnDisable and OnDestroy
 * remove from.
 */
#include "kit/paint/DBW_Paintable.h"

#include <algorithm>
#include <cmath>

#include "kit/paint/DBW_Helper.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Fields.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/physics/Collider.h"

namespace kivo {

using engine::Vec2;
using engine::Vec3;

namespace {
// A segment cut at a ray-cast hit reaches this share further, so the tree search of the very surface the
// ray hit still finds it through rounding.
constexpr float kCutSlack = 1e-4f;
}  // namespace

// --- DBW_PaintableTexture ---

void DBW_PaintableTexture::Bind(engine::Fields& f) {
  // The group goes through a plain integer that starts at the current value and is copied back, so
  // a field the binder leaves alone keeps its group.
  int32_t group = Group;
  f("Group", group);
  Group = group;
  f("MaterialIndex", MaterialIndex);
  f("TextureName", TextureName);
  f.Field("Coord", Coord, kDBW_CoordTypeNames);
  f("DuplicateOnAwake", DuplicateOnAwake);
  f("CreateOnAwake", CreateOnAwake);
  f("CreateWidth", CreateWidth);
  f("CreateHeight", CreateHeight);
  f.Field("CreateFormat", CreateFormat, kDBW_FormatNames);
  f("CreateColor", CreateColor);
  f("CreateMipMaps", CreateMipMaps);
  f("CreateKeyword", CreateKeyword);
}

// Duplicating runs before creating, so with both flags set the created texture replaces the copy
// in the material.
void DBW_PaintableTexture::Awake(engine::GameObject& gameObject) {
  if (DuplicateOnAwake) {
    if (auto material = DBW_Helper::CloneMaterial(&gameObject, MaterialIndex)) {
      if (auto texture = std::dynamic_pointer_cast<engine::Texture2D>(material->GetTexture(TextureName)))
        material->SetTexture(TextureName, texture->Copy());
    }
  }
  // A width or height below 1 skips creation, and the slot then paints whatever texture the
  // material already holds.
  if (CreateOnAwake && CreateWidth >= 1 && CreateHeight >= 1) {
    if (auto material = DBW_Helper::GetMaterial(&gameObject, MaterialIndex)) {
      auto texture = DBW_Helper::CreateTexture(CreateWidth, CreateHeight, DBW_Helper::GetTextureFormat(CreateFormat),
                                               CreateMipMaps);
      if (material->GetTexture(TextureName))
        engine::Log::Warning("There is already a texture in this texture slot, maybe set it to null to save memory? (" +
                             gameObject.name() + ")");
      DBW_Helper::ClearTexture(texture.get(), CreateColor, true);
      material->SetTexture(TextureName, texture);
      if (!CreateKeyword.empty()) material->EnableKeyword(CreateKeyword);
    }
  }
  // This comes last because SetCanvas takes the texture the material holds at that moment. Run
  // earlier, the painter would go on stamping a texture that was replaced above.
  UpdateTexture(gameObject);
}

// Keeps an existing painter and only points it at the material's present texture, so call this
// again after giving the material another texture.
void DBW_PaintableTexture::UpdateTexture(engine::GameObject& gameObject) {
  if (!painter) painter = std::make_unique<DBW_Painter>();
  painter->SetCanvas(&gameObject, TextureName, MaterialIndex);
}

void DBW_PaintableTexture::PaintCustom(const DBW_Brush* brush, const Vec2& uv, const DBW_RowList& valx) {
  if (painter) painter->PaintCustom(brush, uv, valx);
}

void DBW_PaintableTexture::Paint(const DBW_Brush* brush, const Vec2& uv) {
  if (painter) painter->Paint(brush, uv);
}

// --- DBW_Paintable: life ---

void DBW_Paintable::Bind(engine::Fields& f) {
  f("SubMeshIndex", SubMeshIndex);
  BindRowList(f, "fillval", fillval);
  f("UpdateInterval", UpdateInterval);
  f("ApplyInterval", ApplyInterval);
  f("Textures", Textures);
}

void DBW_Paintable::Awake() {
  for (size_t i = Textures.size(); i-- > 0;) Textures[i].Awake(gameObject());
  UpdateTree();
}

// The search keeps the list free of duplicates; a paintable listed twice would be stamped twice by
// the scene-wide "All" queries.
void DBW_Paintable::OnEnable() {
  if (std::find(AllPaintables.begin(), AllPaintables.end(), this) == AllPaintables.end()) AllPaintables.push_back(this);
}

void DBW_Paintable::OnDisable() {
  std::erase(AllPaintables, this);
}
// Erasing again after OnDisable does nothing, but no raw pointer to a destroyed paintable may stay
// in the list.
void DBW_Paintable::OnDestroy() {
  std::erase(AllPaintables, this);
}

// Counts both cooldowns down, but acts only on the upload one; the tree's is acted on in GetTree.
// With ApplyInterval 0.05 and frames of 0.02 s the cooldown runs 0.03, 0.01, -0.01, so every third
// frame uploads. An interval shorter than a frame uploads once per frame at most.
void DBW_Paintable::Update() {
  const float dt = engine::Time::deltaTime();
  applyCooldown -= dt;
  if (applyCooldown <= 0.0f) {
    applyCooldown = ApplyInterval;
    for (size_t i = Textures.size(); i-- > 0;)
      if (Textures[i].painter) Textures[i].painter->Apply();
  }
  updateCooldown -= dt;
}

void DBW_Paintable::UpdateTree() {
  auto mesh = DBW_Helper::GetMesh(&gameObject(), bakedMesh);
  if (!tree) tree = std::make_unique<DBW_Tree>();
  if (mesh && !mesh->HasUv()) {
    // Remembering the mesh pointer keeps periodic rebuilds from repeating the warning, while a
    // different mesh without UVs warns again.
    if (_warnedMesh != mesh.get())
      engine::Log::Warning("[DBW] '" + gameObject().name() + "' cannot be painted: its mesh '" + mesh->Label() +
                           "' has no first UV set");
    _warnedMesh = mesh.get();
    tree->Clear();
    return;
  }
  tree->SetMesh(std::move(mesh), SubMeshIndex, bakedMesh != nullptr);
}

// Rebuilds lazily, so a paintable nobody queries costs no rebuild however short its interval. The
// cooldown must be strictly below zero: with UpdateInterval 0 it is reset to 0 and blocks further
// rebuilds until Update has counted it down, which limits them to one per frame. A negative
// interval leaves the tree as Awake built it.
DBW_Tree* DBW_Paintable::GetTree() {
  if (tree && UpdateInterval >= 0.0f && updateCooldown < 0.0f) {
    updateCooldown = UpdateInterval;
    UpdateTree();
  }
  return tree.get();
}

// Also refreshes the tree through GetTree, which is why the painting methods call it before they
// use the tree member directly.
bool DBW_Paintable::CheckTree() {
  return GetTree() != nullptr;
}

// The new slot has no painter, so painting it does nothing until its Awake or UpdateTexture has
// run. The returned reference is invalid once the vector grows again.
DBW_PaintableTexture& DBW_Paintable::AddTexture() {
  return Textures.emplace_back();
}

bool DBW_Paintable::InLayerMask(int layerMask) const {
  return engine::LayerInMask(gameObject().layer(), layerMask);
}

// --- Painting a found spot ---

void DBW_Paintable::Paint(const DBW_Brush* brush, const DBW_Result* result, DBW_GroupMask groupMask) {
  // A null result means the search found nothing, so callers pass search results on unchecked.
  if (!result) return;
  for (size_t i = Textures.size(); i-- > 0;) {
    DBW_PaintableTexture& slot = Textures[i];
    // The slots of this paintable share fillval, so a pixel row already counted through one slot
    // is not counted again through another.
    if (DBW_Helper::IndexInMask(slot.Group, groupMask)) slot.PaintCustom(brush, result->GetUV(slot.Coord), fillval);
  }
}

void DBW_Paintable::Paint(const DBW_Brush* brush, const DBW_Tree::ResultList& results, DBW_GroupMask groupMask) {
  for (const auto& r : results) Paint(brush, r.get(), groupMask);
}

void DBW_Paintable::Paint(const DBW_Brush* brush, const engine::RaycastHit& hit, DBW_GroupMask groupMask) {
  for (size_t i = Textures.size(); i-- > 0;) {
    DBW_PaintableTexture& slot = Textures[i];
    if (DBW_Helper::IndexInMask(slot.Group, groupMask)) slot.Paint(brush, DBW_Helper::GetUV(hit, slot.Coord));
  }
}

void DBW_Paintable::Paint(const DBW_Brush* brush, const Vec2& uv, DBW_GroupMask groupMask) {
  for (size_t i = Textures.size(); i-- > 0;) {
    DBW_PaintableTexture& slot = Textures[i];
    if (DBW_Helper::IndexInMask(slot.Group, groupMask)) slot.Paint(brush, uv);
  }
}

// --- This paintable ---

void DBW_Paintable::PaintBetweenNearest(const DBW_Brush* brush, const Vec3& startPosition, const Vec3& endPosition,
                                        DBW_GroupMask groupMask) {
  // Both ends are transformed as points, which carries the object's scale into the segment; the
  // distance searches below have to convert their length themselves.
  if (!CheckTree()) return;
  const auto& t = transform();
  Paint(brush, tree->FindBetweenNearest(t.InverseTransformPoint(startPosition), t.InverseTransformPoint(endPosition)),
        groupMask);
}

void DBW_Paintable::PaintBetweenAll(const DBW_Brush* brush, const Vec3& startPosition, const Vec3& endPosition,
                                    DBW_GroupMask groupMask) {
  if (!CheckTree()) return;
  const auto& t = transform();
  Paint(brush, tree->FindBetweenAll(t.InverseTransformPoint(startPosition), t.InverseTransformPoint(endPosition)),
        groupMask);
}

void DBW_Paintable::PaintNearest(const DBW_Brush* brush, const Vec3& position, float maxDistance,
                                 DBW_GroupMask groupMask) {
  if (!CheckTree()) return;
  // The tree measures in local units, so the world distance is divided by the scale: at scale 2, a
  // maxDistance of 1 searches 0.5 local units. A zero scale is turned away before the division.
  const float scale = DBW_Helper::GetUniformScale(transform());
  if (scale == 0.0f) return;
  Paint(brush, tree->FindNearest(transform().InverseTransformPoint(position), maxDistance / scale), groupMask);
}

void DBW_Paintable::PaintPerpendicularNearest(const DBW_Brush* brush, const Vec3& position, float maxDistance,
                                              DBW_GroupMask groupMask) {
  if (!CheckTree()) return;
  const float scale = DBW_Helper::GetUniformScale(transform());
  if (scale == 0.0f) return;
  Paint(brush, tree->FindPerpendicularNearest(transform().InverseTransformPoint(position), maxDistance / scale),
        groupMask);
}

void DBW_Paintable::PaintPerpendicularAll(const DBW_Brush* brush, const Vec3& position, float maxDistance,
                                          DBW_GroupMask groupMask) {
  if (!CheckTree()) return;
  const float scale = DBW_Helper::GetUniformScale(transform());
  if (scale == 0.0f) return;
  Paint(brush, tree->FindPerpendicularAll(transform().InverseTransformPoint(position), maxDistance / scale), groupMask);
}

// --- Scene-wide ---

void DBW_Paintable::ScenePaintBetweenNearest(const DBW_Brush* brush, const Vec3& startPosition, const Vec3& endPosition,
                                             int layerMask, DBW_GroupMask groupMask) {
  // The negated comparison rejects NaN as well as zero, either of which would spoil the direction
  // computed next.
  float length = glm::distance(startPosition, endPosition);
  if (!(length > 0.0f)) return;
  const Vec3 direction = (endPosition - startPosition) / length;
  engine::RaycastHit hit;
  DBW_Paintable* hitPaintable = nullptr;
  float cut = length;
  // The hit shortens the search even when its object has no paintable, so a collider in the layer
  // mask hides the surfaces behind it. On a segment of length 10 with a hit at 4, the trees are
  // searched up to 4.0004.
  if (engine::Physics::Raycast(startPosition, direction, hit, length, layerMask)) {
    if (hit.collider) hitPaintable = hit.collider->gameObject().GetComponent<DBW_Paintable>();
    length = hit.distance;
    cut = length * (1.0f + kCutSlack);
  }
  // Each paintable's search runs on the segment cut to the best length so far, cut in world units and then
  // carried into the paintable's own space, so a scaled paintable is cut where the others are.
  DBW_Paintable* best = nullptr;
  const DBW_Result* bestResult = nullptr;
  for (size_t i = AllPaintables.size(); i-- > 0;) {
    DBW_Paintable* p = AllPaintables[i];
    if (!p->InLayerMask(layerMask)) continue;
    DBW_Tree* t = p->GetTree();
    if (!t) continue;
    const auto& xf = p->transform();
    const Vec3 cutEnd = startPosition + direction * cut;
    // An earlier paintable's result stays readable after this search releases it, and any result found
    // here is nearer and takes its place.
    if (const DBW_Result* r =
            t->FindBetweenNearest(xf.InverseTransformPoint(startPosition), xf.InverseTransformPoint(cutEnd))) {
      best = p;
      bestResult = r;
      // Distance01 is a fraction of the segment just searched, so the product is again a world
      // length: a cut of 4 with a result at 0.5 leaves 2 for the remaining paintables.
      cut = cut * r->Distance01;
    }
  }
  // A tree result wins over the collider hit because it carries the mesh's own UVs and reports its
  // row. The fallback checks that the paintable is enabled, since the ray cast finds colliders
  // without consulting AllPaintables.
  if (best) {
    best->Paint(brush, bestResult, groupMask);
  } else if (hitPaintable && hitPaintable->isActiveAndEnabled()) {
    hitPaintable->Paint(brush, hit, groupMask);
  }
}

// No ray is cast here, so colliders hide nothing and each listed paintable in the layer mask is
// searched along the full segment.
void DBW_Paintable::ScenePaintBetweenAll(const DBW_Brush* brush, const Vec3& startPosition, const Vec3& endPosition,
                                         int layerMask, DBW_GroupMask groupMask) {
  for (size_t i = AllPaintables.size(); i-- > 0;) {
    DBW_Paintable* p = AllPaintables[i];
    if (p->InLayerMask(layerMask)) p->PaintBetweenAll(brush, startPosition, endPosition, groupMask);
  }
}

namespace {

// The nearest-point walks over every paintable, the distance shrinking with each hit. The distance is
// carried into each paintable's own units, as the one-paintable searches do.
template <typename Find>
void ScenePaintNear(const DBW_Brush* brush, const Vec3& position, float maxDistance, int layerMask,
                    DBW_GroupMask groupMask, Find&& find) {
  float distance = maxDistance;
  DBW_Paintable* best = nullptr;
  const DBW_Result* bestResult = nullptr;
  auto& all = DBW_Paintable::AllPaintables;
  for (size_t i = all.size(); i-- > 0;) {
    DBW_Paintable* p = all[i];
    // Tests the layer directly because InLayerMask is private to the class and this is a free
    // function.
    if (!engine::LayerInMask(p->gameObject().layer(), layerMask)) continue;
    DBW_Tree* t = p->GetTree();
    const float scale = DBW_Helper::GetUniformScale(p->transform());
    if (!t || scale == 0.0f) continue;
    if (const DBW_Result* r = find(*t, p->transform().InverseTransformPoint(position), distance / scale)) {
      best = p;
      bestResult = r;
      // Keeps the limit in world units for the next paintable. From 4, a paintable of scale 2 is
      // searched to 2 local units; a result at 0.25 leaves 1, which a paintable of scale 1 then
      // searches in full.
      distance = distance * r->Distance01;
    }
  }
  if (best) best->Paint(brush, bestResult, groupMask);
}

}  // namespace

void DBW_Paintable::ScenePaintPerpedicularNearest(const DBW_Brush* brush, const Vec3& position, float maxDistance,
                                                  int layerMask, DBW_GroupMask groupMask) {
  ScenePaintNear(brush, position, maxDistance, layerMask, groupMask,
                 [](DBW_Tree& t, const Vec3& p, float d) { return t.FindPerpendicularNearest(p, d); });
}

void DBW_Paintable::ScenePaintNearest(const DBW_Brush* brush, const Vec3& position, float maxDistance, int layerMask,
                                      DBW_GroupMask groupMask) {
  ScenePaintNear(brush, position, maxDistance, layerMask, groupMask,
                 [](DBW_Tree& t, const Vec3& p, float d) { return t.FindNearest(p, d); });
}

// Needs no shared shrinking distance: each paintable in the mask gets the full maxDistance and
// converts it by its own scale.
void DBW_Paintable::ScenePaintPerpedicularAll(const DBW_Brush* brush, const Vec3& position, float maxDistance,
                                              int layerMask, DBW_GroupMask groupMask) {
  for (size_t i = AllPaintables.size(); i-- > 0;) {
    DBW_Paintable* p = AllPaintables[i];
    if (p->InLayerMask(layerMask)) p->PaintPerpendicularAll(brush, position, maxDistance, groupMask);
  }
}

}  // namespace kivo
