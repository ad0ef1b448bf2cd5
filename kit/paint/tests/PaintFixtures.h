/*
 * Shared helpers for the painting tests: a row receiver whose answers a test can set, a ready-made
 * paintable quad, and checks on what its canvas holds. A test makes the quad, paints it, then
 * reads the texture through its painter and counts the pixels that are no longer white.
 */
#pragma once

#include <memory>
#include <string>

#include "kit/paint/DBW_Paintable.h"
#include "kit/paint/DBW_Painter.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshPrimitives.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture2D.h"

namespace painttest {

// A coverage receiver as a level has one: its ratio, its total and what it was handed.
class Receiver : public engine::Component, public kivo::DBW_RowReceiver {
 public:
  float RowFillRatio() const override { return ratio; }
  float RowFillTotal() const override { return total; }
  bool TakesPainterRows() const override { return takes; }
  void TakeRowList(const kivo::DBW_RowList& rows) override { list = rows; }
  // Needs a row list first, since it reads the size through the pointer. The ratio is worked out
  // anew from the list, so 150 rows over a total of 100 give 1.5, and a ratio set by hand lasts
  // only until the next count.
  void CarpetDirtRemoved() override {
    ++counted;
    ratio = static_cast<float>(list->size()) / total;
  }
  float ratio = 0, total = 100;
  bool takes = true;
  int counted = 0;
  kivo::DBW_RowList list;
};

// A 1 x 1 quad in the XY plane facing -Z (uv (0, 0) at its -X -Y corner), paintable with one white
// 64 x 64 texture, optionally with a mesh collider.
inline kivo::DBW_Paintable& MakeQuad(const std::string& name, const engine::Vec3& position, float scale = 1.0f,
                                     bool collider = false) {
  auto& object = engine::GameObject::Create(name);
  // Kept inactive while its parts are added, so the paintable becomes active with mesh, material
  // and texture slot in place.
  object.SetActive(false);
  object.transform().SetPosition(position);
  object.transform().SetLocalScale(engine::Vec3(scale));
  auto mesh = engine::MeshPrimitives::Quad();
  object.AddComponent<engine::MeshFilter>().SetSharedMesh(mesh);
  auto material = std::make_shared<engine::Material>();
  auto texture = std::make_shared<engine::Texture2D>(64, 64);
  texture->Clear(engine::Color::White());
  material->SetMainTexture(texture);
  object.AddComponent<engine::MeshRenderer>().SetSharedMaterials({material});
  // Uses the drawn mesh itself, so ray hits fall on the same triangles and texture coordinates.
  if (collider) object.AddComponent<engine::MeshCollider>().SetSharedMesh(mesh);
  auto& paintable = object.AddComponent<kivo::DBW_Paintable>();
  paintable.AddTexture();
  object.SetActive(true);
  return paintable;
}

// The slot has to exist and its painter has to hold a canvas, as both are dereferenced.
inline engine::Texture2D& CanvasOf(const kivo::DBW_Paintable& p, size_t slot = 0) {
  return *p.Textures.at(slot).Painter()->Canvas;
}

// Any channel that differs from the starting white counts, alpha included; a stamp that leaves
// plain white goes unnoticed.
inline bool Painted(const engine::Texture2D& t, int x, int y) {
  return t.GetPixel(x, y) != engine::Color::White();
}

inline int PaintedCount(const engine::Texture2D& t) {
  int n = 0;
  for (int y = 0; y < t.height(); ++y)
    for (int x = 0; x < t.width(); ++x) n += Painted(t, x, y) ? 1 : 0;
  return n;
}

}  // namespace painttest
