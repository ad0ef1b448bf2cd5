#pragma once

#include <memory>
#include <string_view>

#include "kit/paint/DBW_Matrix.h"
#include "kit/paint/DBW_Types.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/physics/Physics.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/RectTransform.h"

namespace kivo {

class DBW_Triangle;

// The painting package's small shared operations: pixels from texture coordinates, the stamp matrix,
// textures, materials and meshes of scene objects, the triangle geometry of the hit search, and a few
// numeric helpers.
class DBW_Helper {
 public:
  // --- Pixels and stamps ---
  // The pixel (as floats) of texture coordinate `uv` on a width x height texture with the material's
  // tiling and offset; coordinates repeat, halves round to the even pixel.
  static engine::Vec2 CalculatePixelFromCoord(const engine::Vec2& uv, const engine::Vec2& tiling,
                                              const engine::Vec2& offset, int width, int height);
  // Maps the unit square onto a size.x x size.y rectangle centred on `position`, rotated by `angle` radians.
  static DBW_Matrix CreateMatrix(const engine::Vec2& position, const engine::Vec2& size, float angle);
  static engine::Vec2 GetUV(const engine::RaycastHit& hit, DBW_CoordType coord);
  static bool IndexInMask(int index, int mask) {
    return index >= 0 && index < 32 && (static_cast<uint32_t>(mask) & (1u << static_cast<uint32_t>(index))) != 0;
  }

  // --- Textures ---
  static engine::TextureFormat GetTextureFormat(DBW_Format format);
  static bool IsWritableFormat(engine::TextureFormat format);
  // None when width or height is below 1.
  static std::shared_ptr<engine::Texture2D> CreateTexture(int width, int height, engine::TextureFormat format,
                                                          bool mipMaps);
  static void ClearTexture(engine::Texture2D* texture, const engine::Color& color, bool apply);

  // --- Materials and meshes of scene objects ---
  static std::shared_ptr<engine::Material> GetMaterial(engine::GameObject* gameObject, int materialIndex);
  // Swaps the shared material at the index for a copy (same name) and returns the copy.
  static std::shared_ptr<engine::Material> CloneMaterial(engine::GameObject* gameObject, int materialIndex);
  // Inserts a new material of the shader at the index; an index of 0 or below appends it.
  static std::shared_ptr<engine::Material> AddMaterial(engine::Renderer* renderer, std::string_view shader,
                                                       int materialIndex);
  // A fully transparent shared material, made on first use.
  static std::shared_ptr<engine::Material> ClearMaterial();
  // The mesh filter's mesh; else a skinned renderer's current pose baked into `bakedMesh` (made on first use,
  // named "Baked Mesh"); else none. The baked mesh is let go whenever it is not the answer.
  static std::shared_ptr<engine::Mesh> GetMesh(engine::GameObject* gameObject,
                                               std::shared_ptr<engine::Mesh>& bakedMesh);
  static void DestroyMesh(std::shared_ptr<engine::Mesh>& mesh) { mesh.reset(); }
  static engine::GameObject* Clone(const engine::GameObject* o, bool keepName = true);
  static std::nullptr_t Destroy(engine::Object* o);

  // Screen rectangles cut in two with a gap: `rect` keeps the first half and the second is returned.
  static engine::Rect SplitHorizontal(engine::Rect& rect, float separation);
  static engine::Rect SplitVertical(engine::Rect& rect, float separation);

  // --- Numbers ---
  static void Zero(engine::Vec3& v) { v = engine::Vec3(0.0f); }
  static float Divide(float a, float b) { return b == 0.0f ? 0.0f : a / b; }
  static float Reciprocal(float a) { return a == 0.0f ? 0.0f : 1.0f / a; }
  static float GetUniformScale(const engine::Transform& transform);
  static float DampenFactor(float dampening, float elapsed);
  static float Dampen(float current, float target, float dampening, float elapsed, float minStep = 0.0f);
  static engine::Vec3 Dampen3(const engine::Vec3& current, const engine::Vec3& target, float dampening, float elapsed,
                              float minStep = 0.0f);

  // --- Triangle geometry (points in the mesh's local space) ---
  // Segment start→end against the triangle: barycentric weights of the hit and its distance as a fraction
  // of the segment. A triangle parallel to the segment, or of no area, is never hit.
  static bool IntersectBarycentric(const engine::Vec3& start, const engine::Vec3& end, const DBW_Triangle& triangle,
                                   engine::Vec3& weights, float& distance01);
  // Perpendicular foot: true when the point lies over the triangle (an edge counts as over it), with the
  // foot's weights and squared distance.
  static bool ClosestBarycentric(const engine::Vec3& point, const DBW_Triangle& triangle, engine::Vec3& weights,
                                 float& distanceSqr);
  // Closest point of the triangle: its weights; returns the squared distance.
  static float ClosestBarycentric(const engine::Vec3& point, const DBW_Triangle& triangle, engine::Vec3& weights);
  // Parameter (0..1) of the point of segment start→end nearest to `point`; 0.5 for a segment of no length.
  static float ClosestBarycentric(const engine::Vec2& point, const engine::Vec2& start, const engine::Vec2& end);
  static bool PointLeftOfLine(const engine::Vec2& a, const engine::Vec2& b, const engine::Vec2& p);
  static bool PointRightOfLine(const engine::Vec2& a, const engine::Vec2& b, const engine::Vec2& p);

  // The segment test on a triangle given as corner A and edges AB and AC, for callers that keep triangles in
  // that form; `delta` is end − start.
  static bool IntersectEdges(const engine::Vec3& start, const engine::Vec3& delta, const engine::Vec3& a,
                             const engine::Vec3& edge1, const engine::Vec3& edge2, engine::Vec3& weights,
                             float& distance01);
};

}  // namespace kivo
