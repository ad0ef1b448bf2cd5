/*
 * Stamps brushes onto one texture and reports the pixel rows they reach. The Paint overloads
 * narrow step by step, from search result to texture coordinate to pixel to matrix, and the matrix
 * overload does the stamping and marks the canvas dirty for a later Apply. PaintCustom takes the
 * same path and then offers the row to the two static receivers. SetCanvas must have accepted a
 * texture first, or painting does nothing.
 */
#include "kit/paint/DBW_Painter.h"

#include <algorithm>

#include "kit/paint/DBW_Helper.h"
#include "platform/engine/Log.h"

namespace kivo {

using engine::Vec2;

void DBW_Painter::SetCanvas(engine::GameObject* gameObject, std::string_view textureName, int newMaterialIndex) {
  if (auto material = DBW_Helper::GetMaterial(gameObject, newMaterialIndex)) {
    SetCanvas(material->GetTexture(textureName), material->GetTextureScale(textureName),
              material->GetTextureOffset(textureName));
  } else {
    SetCanvas(nullptr, Vec2(0.0f), Vec2(0.0f));
  }
}

void DBW_Painter::SetCanvas(std::shared_ptr<engine::Texture> newTexture, const Vec2& newTiling, const Vec2& newOffset) {
  auto texture = std::dynamic_pointer_cast<engine::Texture2D>(newTexture);
  if (!texture || newTiling.x == 0.0f || newTiling.y == 0.0f) {
    Canvas.reset();
    return;
  }
  // Returning before the assignments keeps the old canvas together with its own tiling and offset.
  if (!DBW_Helper::IsWritableFormat(texture->format())) {
    engine::Log::Error("Trying to paint a non-writable texture");
    return;
  }
  Canvas = std::move(texture);
  Tiling = newTiling;
  Offset = newOffset;
}

bool DBW_Painter::Paint(const DBW_Brush* brush, const Vec2& uv) {
  if (!Canvas) return false;
  const Vec2 p = DBW_Helper::CalculatePixelFromCoord(uv, Tiling, Offset, Canvas->width(), Canvas->height());
  return Paint(brush, p.x, p.y);
}

bool DBW_Painter::Paint(const DBW_Brush* brush, float x, float y) {
  if (!brush) return false;
  return Paint(brush, DBW_Helper::CreateMatrix(Vec2(x, y) + brush->Offset, brush->Size, brush->Angle));
}

bool DBW_Painter::Paint(const DBW_Brush* brush, const DBW_Matrix& matrix) {
  if (!brush || !Canvas) return false;
  brush->Paint(*Canvas, matrix);
  Dirty = true;
  ++_stamps;
  return true;
}

bool DBW_Painter::Paint(const DBW_Brush* brush, const DBW_Result* result, DBW_CoordType coord) {
  if (!result) return false;
  return Paint(brush, result->GetUV(coord));
}

bool DBW_Painter::Paint(const DBW_Brush* brush, const DBW_Tree::ResultList* results, DBW_CoordType coord) {
  if (!results) return false;
  bool any = false;
  // Paint stands left of the "or" so that each result is stamped; the other way round, the first
  // success would skip the rest.
  for (const auto& r : *results) any = Paint(brush, r.get(), coord) || any;
  return any;
}

void DBW_Painter::PaintCustom(const DBW_Brush* brush, const Vec2& uv, const DBW_RowList& valx) {
  if (!Canvas) return;
  const Vec2 p = DBW_Helper::CalculatePixelFromCoord(uv, Tiling, Offset, Canvas->width(), Canvas->height());
  PaintXy(brush, p.x, p.y, valx);
}

void DBW_Painter::PaintXy(const DBW_Brush* brush, float x, float y, const DBW_RowList& valx) {
  if (!Paint(brush, x, y)) return;
  // The row of the stamp centre, before the brush's offset is added.
  const auto key = static_cast<int32_t>(y);
  // Both reports share valx, so a row the vacuum receiver accepts is already listed when the
  // coverage receiver is asked, and is not counted twice.
  ReportRow(vacuumCounter.get(), key, valx);
  if (DBW_RowReceiver* coverage = coverageCounter.get(); coverage && coverage->TakesPainterRows())
    ReportRow(coverage, key, valx);
}

void DBW_Painter::ReportRow(DBW_RowReceiver* receiver, int32_t key, const DBW_RowList& valx) {
  if (!receiver || !valx) return;
  if (std::find(valx->begin(), valx->end(), key) != valx->end()) return;
  // A row refused here is not listed, so a later stamp can still count it.
  if (!(receiver->RowFillRatio() < receiver->RowFillTotal())) return;
  valx->push_back(key);
  receiver->TakeRowList(valx);
  receiver->CarpetDirtRemoved();
}

void DBW_Painter::Apply() {
  if (!Canvas || !Dirty) return;
  Dirty = false;
  Canvas->Apply();
}

// One shared instance that keeps its last canvas, so set the canvas before each use.
DBW_Painter& DBW_Painter::TempInstance() {
  static DBW_Painter temp;
  return temp;
}

// Holds the texture weakly, so an undo state does not keep it alive. A null texture leaves the
// state empty and Perform does nothing.
DBW_UndoState::DBW_UndoState(const std::shared_ptr<engine::Texture2D>& texture) : Texture(texture) {
  if (!texture) return;
  Width = texture->width();
  Height = texture->height();
  Pixels = texture->GetPixels32();
}

void DBW_UndoState::Perform() {
  auto texture = Texture.lock();
  if (!texture) return;
  // The size is restored first because the saved pixels fit only the saved width and height.
  if (texture->width() != Width || texture->height() != Height) texture->Resize(Width, Height);
  texture->SetPixels32(Pixels);
  texture->Apply();
}

}  // namespace kivo
