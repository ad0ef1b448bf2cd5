#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "kit/paint/DBW_Brush.h"
#include "kit/paint/DBW_Tree.h"
#include "kit/paint/DBW_Types.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/InterfaceRef.h"
#include "platform/render/Texture2D.h"

namespace kivo {

// What the painter's row report needs of a part that measures painted coverage by pixel rows: the vacuum
// level's controller and the scene's colouring counter. A receiver registers itself while it lives:
//   DBW_Painter::vacuumCounter = *this;   (the vacuum level's controller, when it is created)
//   DBW_Painter::coverageCounter = *this; (the colouring counter)
class DBW_RowReceiver {
 public:
  virtual ~DBW_RowReceiver() = default;
  // The receiver's last fill ratio and the row count of a full fill (`currentTotalXValues` and
  // `totalXValues`). The report compares the two as they stand, a ratio with a count, so rows go on
  // being counted past a full fill; levels rely on that.
  virtual float RowFillRatio() const = 0;
  virtual float RowFillTotal() const = 0;
  // Whether painter rows count at all just now (the colouring counter: not in marker mode, applicator
  // inside its band).
  virtual bool TakesPainterRows() const { return true; }
  // The painted surface's own row list becomes the receiver's (`xval`): the same list, not a copy.
  virtual void TakeRowList(const DBW_RowList& rows) = 0;
  // One new row was counted.
  virtual void CarpetDirtRemoved() = 0;
};

// A weak reference to a component that receives rows: reads as none once the component is gone.
using DBW_RowReceiverRef = engine::InterfaceRef<DBW_RowReceiver>;

// One writable texture of a paintable: turns texture coordinates into pixels, builds the stamp matrix and
// uploads the texture when asked. Stamps only change pixels in memory and mark it dirty.
class DBW_Painter {
 public:
  bool Dirty = false;
  std::shared_ptr<engine::Texture2D> Canvas;
  engine::Vec2 Tiling{1.0f, 1.0f};
  engine::Vec2 Offset{0.0f};

  // The texture under `textureName` of the renderer's material at the index, with its scale and offset;
  // no canvas when there is no such material.
  void SetCanvas(engine::GameObject* gameObject, std::string_view textureName, int newMaterialIndex);
  // Only a 2D texture in a writable format with non-zero tiling becomes the canvas; another format is
  // refused with the error "Trying to paint a non-writable texture" (the canvas stays), anything else
  // clears it.
  void SetCanvas(std::shared_ptr<engine::Texture> newTexture, const engine::Vec2& newTiling,
                 const engine::Vec2& newOffset);
  bool IsReady() const { return Canvas && Tiling.x != 0.0f && Tiling.y != 0.0f; }

  // Stamps at a texture coordinate, a pixel (plus the brush's offset) or through a stamp matrix. True
  // when a stamp was attempted on a canvas, whether or not a pixel lay inside.
  bool Paint(const DBW_Brush* brush, const engine::Vec2& uv);
  bool Paint(const DBW_Brush* brush, float x, float y);
  bool Paint(const DBW_Brush* brush, const DBW_Matrix& matrix);
  bool Paint(const DBW_Brush* brush, const DBW_Result* result, DBW_CoordType coord);
  bool Paint(const DBW_Brush* brush, const DBW_Tree::ResultList* results, DBW_CoordType coord);
  // The same stamps followed by the row report: the stamp centre's pixel row counts once per surface
  // (`valx`, the paintable's row list) for the vacuum level's controller, then for the colouring counter.
  void PaintCustom(const DBW_Brush* brush, const engine::Vec2& uv, const DBW_RowList& valx);
  void PaintXy(const DBW_Brush* brush, float x, float y, const DBW_RowList& valx);

  // Uploads the canvas when it changed since the last upload.
  void Apply();
  // Stamps made since this painter was made, whether or not a pixel lay inside.
  int64_t StampCount() const { return _stamps; }

  static DBW_Painter& TempInstance();

  // The two coverage receivers the row report asks, in this order.
  static inline DBW_RowReceiverRef vacuumCounter;
  static inline DBW_RowReceiverRef coverageCounter;

 private:
  static void ReportRow(DBW_RowReceiver* receiver, int32_t key, const DBW_RowList& valx);
  int64_t _stamps = 0;
};

// A texture's pixels as they were, to put back later.
class DBW_UndoState {
 public:
  explicit DBW_UndoState(const std::shared_ptr<engine::Texture2D>& texture);
  // Resizes the texture back when its size changed, writes the pixels and uploads it; nothing when the
  // texture is gone.
  void Perform();

  std::weak_ptr<engine::Texture2D> Texture;
  int32_t Width = 0;
  int32_t Height = 0;
  std::vector<engine::Color32> Pixels;
};

}  // namespace kivo
