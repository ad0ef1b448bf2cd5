#pragma once

#include <cstdint>

#include "platform/engine/Math.h"

namespace kivo {

// A 2D affine transform in a 3 x 3 matrix (first digit the row, second the column). A point (x, y) maps
// to (m00·x + m01·y + m02, m10·x + m11·y + m12); the third row is carried along but never divides.
struct DBW_Matrix {
  float m00 = 0, m10 = 0, m20 = 0;
  float m01 = 0, m11 = 0, m21 = 0;
  float m02 = 0, m12 = 0, m22 = 0;

  static DBW_Matrix Identity();
  static DBW_Matrix Translation(float x, float y);
  static DBW_Matrix Translation(const engine::Vec2& v) { return Translation(v.x, v.y); }
  static DBW_Matrix Scaling(float x, float y);
  static DBW_Matrix Scaling(const engine::Vec2& v) { return Scaling(v.x, v.y); }
  // (x, y) maps to (x·cos a + y·sin a, −x·sin a + y·cos a).
  static DBW_Matrix Rotation(float radians);

  float Determinant() const;
  // Adjugate over the determinant; the identity when the determinant is exactly 0.
  DBW_Matrix Inverse() const;
  engine::Vec2 MultiplyPoint(float x, float y) const { return {m00 * x + m01 * y + m02, m10 * x + m11 * y + m12}; }
  engine::Vec2 MultiplyPoint(const engine::Vec2& v) const { return MultiplyPoint(v.x, v.y); }
  // Rows m00 m01 m02 0 / m10 m11 m12 0 / m20 m21 m22 0 / 0 0 0 1.
  engine::Mat4 Matrix4x4() const;

  friend DBW_Matrix operator*(const DBW_Matrix& lhs, const DBW_Matrix& rhs);
  friend bool operator==(const DBW_Matrix&, const DBW_Matrix&) = default;
};

// A half-open pixel rectangle: XMin <= x < XMax, YMin <= y < YMax.
struct DBW_Rect {
  int32_t XMin = 0, XMax = 0, YMin = 0, YMax = 0;

  DBW_Rect() = default;
  DBW_Rect(int32_t newXMin, int32_t newXMax, int32_t newYMin, int32_t newYMax)
      : XMin(newXMin), XMax(newXMax), YMin(newYMin), YMax(newYMax) {}

  void Set(int32_t newXMin, int32_t newXMax, int32_t newYMin, int32_t newYMax) {
    *this = DBW_Rect(newXMin, newXMax, newYMin, newYMax);
  }
  bool IsSet() const { return XMin != XMax && YMin != YMax; }
  int32_t Width() const { return XMax - XMin; }
  int32_t Height() const { return YMax - YMin; }
  void Add(int32_t newX, int32_t newY) { Add(newX, newX + 1, newY, newY + 1); }
  // Per axis: an empty axis takes the new range, any other grows to cover it.
  void Add(int32_t newXMin, int32_t newXMax, int32_t newYMin, int32_t newYMax);
  void Add(const DBW_Rect& rect) { Add(rect.XMin, rect.XMax, rect.YMin, rect.YMax); }
  bool Overlaps(const DBW_Rect& other) const;
  void Clear() { *this = DBW_Rect(); }

  friend bool operator==(const DBW_Rect&, const DBW_Rect&) = default;
};

}  // namespace kivo
