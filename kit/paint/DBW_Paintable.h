#pragma once

// The painting package: paintable meshes, brushes and the triggers that stamp them.
//
// A scene makes a mesh paintable with a DBW_Paintable beside its mesh filter and renderer. Each entry of
// "Textures" is one painted texture slot: the renderer's material at "MaterialIndex", its texture under
// "TextureName", mapped by the mesh's first ("UV1") or second ("UV2") UV set. A slot either paints the
// texture the material holds ("DuplicateOnAwake": true paints a copy, so the asset stays clean for the next
// playing) or makes its own ("CreateOnAwake" with its size, format and fill colour). A paint trigger with a
// brush stamps it; DBW_PaintBetween paints every frame where the segment between two objects meets the
// nearest paintable. A collider on the paintable is optional: the trigger's ray cast also finds it, and a
// hit whose tree search finds nothing still paints at the collider hit (without counting a row).
//
//   {"name": "Wall", "layer": 0, "components": [
//     {"type": "MeshFilter", "fields": {"sharedMesh": "meshes/Wall"}},
//     {"type": "MeshRenderer", "fields": {"sharedMaterials": ["materials/Wall"]}},
//     {"type": "DBW_Paintable", "fields": {"Textures": [
//       {"TextureName": "_MainTex", "CreateOnAwake": true, "CreateWidth": 1024, "CreateHeight": 1024,
//        "CreateFormat": "TruecolorRGBA", "CreateColor": [1, 1, 1, 1]}]}}]},
//   {"name": "Roller", "components": [
//     {"type": "DBW_PaintBetween", "fields": {"Start": "Roller/Tip", "End": "Roller/Back", "Paint": "Nearest",
//       "Brush": {"Size": [48, 48], "Color": [0.9, 0.6, 0.7, 1], "Blend": "AlphaBlend"}}}],
//    "children": [{"name": "Tip", "position": [0, 0, 0.2]}, {"name": "Back", "position": [0, 0, -0.2]}]}
//
// Without a "Shape" a brush stamps a hard-edged rectangle of its "Size"; a shape is a texture (a resources
// file {"type": "Texture2D", "fields": {"width": 64, "height": 64, "format": "A8", "color": [1, 1, 1, 1]}}
// is one flat fill; soft masks are filled by code). The brush's fields are listed on DBW_Brush. Every stamp
// of a tree hit reports its pixel row to the coverage counters (DBW_Painter, ColoringHelper).

#include <memory>
#include <string>
#include <vector>

#include "kit/paint/DBW_Brush.h"
#include "kit/paint/DBW_Painter.h"
#include "kit/paint/DBW_Tree.h"
#include "kit/paint/DBW_Types.h"
#include "platform/engine/Component.h"
#include "platform/physics/Physics.h"
#include "platform/render/Mesh.h"

namespace kivo {

// One painted texture slot of a paintable.
class DBW_PaintableTexture {
 public:
  DBW_Group Group;
  int32_t MaterialIndex = 0;
  std::string TextureName = "_MainTex";
  DBW_CoordType Coord = DBW_CoordType::UV1;
  bool DuplicateOnAwake = false;
  bool CreateOnAwake = false;
  int32_t CreateWidth = 512;
  int32_t CreateHeight = 512;
  DBW_Format CreateFormat = DBW_Format::TruecolorRGBA;
  engine::Color CreateColor = engine::Color::White();
  bool CreateMipMaps = true;
  std::string CreateKeyword;
  std::unique_ptr<DBW_Painter> painter;

  void Bind(engine::Fields& f);
  // Set-up on the paintable's object: duplicate or create the texture as asked, then take it as canvas.
  void Awake(engine::GameObject& gameObject);
  void UpdateTexture(engine::GameObject& gameObject);
  void PaintCustom(const DBW_Brush* brush, const engine::Vec2& uv, const DBW_RowList& valx);
  void Paint(const DBW_Brush* brush, const engine::Vec2& uv);
  DBW_Painter* Painter() const { return painter.get(); }
};

// A paintable mesh: its texture slots, its triangles in a search tree, and its counted pixel rows.
// Enabled paintables are in AllPaintables, which the scene-wide queries search (last enabled first).
class DBW_Paintable : public engine::Component {
 public:
  int32_t SubMeshIndex = 0;
  DBW_RowList fillval = std::make_shared<std::vector<int32_t>>();
  float UpdateInterval = -1.0f;  // seconds between tree rebuilds on query; negative: built once
  float ApplyInterval = 0.01f;   // seconds between texture uploads
  std::vector<DBW_PaintableTexture> Textures;
  std::unique_ptr<DBW_Tree> tree;
  std::shared_ptr<engine::Mesh> bakedMesh;
  float updateCooldown = 0.0f;
  float applyCooldown = 0.0f;

  static inline std::vector<DBW_Paintable*> AllPaintables;

  void Bind(engine::Fields& f) override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;

  // --- Scene-wide queries (world points; layer mask over the paintables' object layers) ---
  // The nearest surface point on the segment, by ray cast and tree search.
  static void ScenePaintBetweenNearest(const DBW_Brush* brush, const engine::Vec3& startPosition,
                                       const engine::Vec3& endPosition, int layerMask = engine::kAllLayers,
                                       DBW_GroupMask groupMask = -1);
  static void ScenePaintBetweenAll(const DBW_Brush* brush, const engine::Vec3& startPosition,
                                   const engine::Vec3& endPosition, int layerMask = engine::kAllLayers,
                                   DBW_GroupMask groupMask = -1);
  // The nearest surface point whose perpendicular foot lies on its triangle.
  static void ScenePaintPerpedicularNearest(const DBW_Brush* brush, const engine::Vec3& position, float maxDistance,
                                            int layerMask = engine::kAllLayers, DBW_GroupMask groupMask = -1);
  static void ScenePaintPerpedicularAll(const DBW_Brush* brush, const engine::Vec3& position, float maxDistance,
                                        int layerMask = engine::kAllLayers, DBW_GroupMask groupMask = -1);
  static void ScenePaintNearest(const DBW_Brush* brush, const engine::Vec3& position, float maxDistance,
                                int layerMask = engine::kAllLayers, DBW_GroupMask groupMask = -1);

  // --- This paintable (world points) ---
  void PaintBetweenNearest(const DBW_Brush* brush, const engine::Vec3& startPosition, const engine::Vec3& endPosition,
                           DBW_GroupMask groupMask = -1);
  void PaintBetweenAll(const DBW_Brush* brush, const engine::Vec3& startPosition, const engine::Vec3& endPosition,
                       DBW_GroupMask groupMask = -1);
  void PaintNearest(const DBW_Brush* brush, const engine::Vec3& position, float maxDistance,
                    DBW_GroupMask groupMask = -1);
  void PaintPerpendicularNearest(const DBW_Brush* brush, const engine::Vec3& position, float maxDistance,
                                 DBW_GroupMask groupMask = -1);
  void PaintPerpendicularAll(const DBW_Brush* brush, const engine::Vec3& position, float maxDistance,
                             DBW_GroupMask groupMask = -1);

  // Painting a found spot in every slot of the group mask, last slot first. A tree hit also reports
  // its row; a ray-cast hit or a texture coordinate only paints.
  void Paint(const DBW_Brush* brush, const DBW_Result* result, DBW_GroupMask groupMask);
  void Paint(const DBW_Brush* brush, const DBW_Tree::ResultList& results, DBW_GroupMask groupMask);
  void Paint(const DBW_Brush* brush, const engine::RaycastHit& hit, DBW_GroupMask groupMask);
  void Paint(const DBW_Brush* brush, const engine::Vec2& uv, DBW_GroupMask groupMask);

  bool IsReady() const { return tree && tree->IsReady(); }
  // The tree, rebuilt first when its refresh interval has passed.
  DBW_Tree* GetTree();
  bool CheckTree();
  void UpdateTree();
  DBW_PaintableTexture& AddTexture();

 private:
  bool InLayerMask(int layerMask) const;
  const engine::Mesh* _warnedMesh = nullptr;
};

}  // namespace kivo
