/*
 * Builds 2D transforms as matrices, chains them by multiplication and inverts them, and keeps
 * integer pixel bounds that grow as ranges are added. In a product the right-hand factor acts on a
 * point first, so the order of factors matters. A rectangle axis counts as empty when its minimum
 * equals its maximum, and both growing and overlap testing depend on that convention.
 */
#include "kit/paint/DBW_Matrix.h"

#include <algorithm>
#include <cmath>

namespace kivo {

DBW_Matrix DBW_Matrix::Identity() {
  DBW_Matrix m;
  m.m00 = m.m11 = m.m22 = 1.0f;
  return m;
}

DBW_Matrix DBW_Matrix::Translation(float x, float y) {
  DBW_Matrix m = Identity();
  m.m02 = x;
  m.m12 = y;
  return m;
}

DBW_Matrix DBW_Matrix::Scaling(float x, float y) {
  DBW_Matrix m;
  m.m00 = x;
  m.m11 = y;
  m.m22 = 1.0f;
  return m;
}

// Positive angles turn clockwise when y points up: a quarter turn takes (1, 0) to (0, -1).
DBW_Matrix DBW_Matrix::Rotation(float a) {
  DBW_Matrix m;
  const float c = std::cos(a), s = std::sin(a);
  m.m00 = c;
  m.m10 = -s;
  m.m01 = s;
  m.m11 = c;
  m.m22 = 1.0f;
  return m;
}

// Translation(10, 0) * Scaling(2, 2) takes (1, 0) to (12, 0); with the factors swapped it goes to
// (22, 0).
DBW_Matrix operator*(const DBW_Matrix& a, const DBW_Matrix& b) {
  DBW_Matrix m;
  m.m00 = a.m00 * b.m00 + a.m01 * b.m10 + a.m02 * b.m20;
  m.m01 = a.m00 * b.m01 + a.m01 * b.m11 + a.m02 * b.m21;
  m.m02 = a.m00 * b.m02 + a.m01 * b.m12 + a.m02 * b.m22;
  m.m10 = a.m10 * b.m00 + a.m11 * b.m10 + a.m12 * b.m20;
  m.m11 = a.m10 * b.m01 + a.m11 * b.m11 + a.m12 * b.m21;
  m.m12 = a.m10 * b.m02 + a.m11 * b.m12 + a.m12 * b.m22;
  m.m20 = a.m20 * b.m00 + a.m21 * b.m10 + a.m22 * b.m20;
  m.m21 = a.m20 * b.m01 + a.m21 * b.m11 + a.m22 * b.m21;
  m.m22 = a.m20 * b.m02 + a.m21 * b.m12 + a.m22 * b.m22;
  return m;
}

// With a third row of 0 0 1 this reduces to m00 * m11 - m01 * m10, the factor by which areas grow:
// 8 for a 4 x 2 stamp.
float DBW_Matrix::Determinant() const {
  return m00 * (m11 * m22 - m12 * m21) - m01 * (m10 * m22 - m12 * m20) + m02 * (m10 * m21 - m11 * m20);
}

DBW_Matrix DBW_Matrix::Inverse() const {
  const float det = Determinant();
  // A stamp with a zero side has no inverse. The identity returned here looks like any other
  // result, so a caller who must tell them apart has to check Determinant first.
  if (det == 0.0f) return Identity();
  const float inv = 1.0f / det;
  DBW_Matrix m;
  m.m00 = (m11 * m22 - m12 * m21) * inv;
  m.m01 = (m02 * m21 - m01 * m22) * inv;
  m.m02 = (m01 * m12 - m02 * m11) * inv;
  m.m10 = (m12 * m20 - m10 * m22) * inv;
  m.m11 = (m00 * m22 - m02 * m20) * inv;
  m.m12 = (m02 * m10 - m00 * m12) * inv;
  m.m20 = (m10 * m21 - m11 * m20) * inv;
  m.m21 = (m01 * m20 - m00 * m21) * inv;
  m.m22 = (m00 * m11 - m01 * m10) * inv;
  return m;
}

engine::Mat4 DBW_Matrix::Matrix4x4() const {
  // glm is column-major: m[column][row].
  engine::Mat4 m(1.0f);
  // The 2D translation sits in the third column, not the fourth, so a point has to be supplied as
  // (x, y, 1) for it to take effect.
  m[0][0] = m00, m[1][0] = m01, m[2][0] = m02, m[3][0] = 0.0f;
  m[0][1] = m10, m[1][1] = m11, m[2][1] = m12, m[3][1] = 0.0f;
  m[0][2] = m20, m[1][2] = m21, m[2][2] = m22, m[3][2] = 0.0f;
  return m;
}

void DBW_Rect::Add(int32_t newXMin, int32_t newXMax, int32_t newYMin, int32_t newYMax) {
  // An empty axis has to be replaced, not merged, or the default 0 would stay inside the bounds.
  // After adding pixels (3, 5) and (7, 2) to a cleared rectangle, x covers 3 to 8 and y covers 2
  // to 6.
  if (XMin == XMax) {
    XMin = newXMin;
    XMax = newXMax;
  } else {
    XMin = std::min(XMin, newXMin);
    XMax = std::max(XMax, newXMax);
  }
  if (YMin == YMax) {
    YMin = newYMin;
    YMax = newYMax;
  } else {
    YMin = std::min(YMin, newYMin);
    YMax = std::max(YMax, newYMax);
  }
}

bool DBW_Rect::Overlaps(const DBW_Rect& other) const {
  // An empty range such as 5..5 would pass the comparisons below against 0..10, so empties are
  // turned away first. Those comparisons are strict: 0..4 and 4..8 only touch and do not overlap.
  if (XMin == XMax || YMin == YMax || other.XMin == other.XMax || other.YMin == other.YMax) return false;
  return XMin < other.XMax && XMax > other.XMin && YMin < other.YMax && YMax > other.YMin;
}

}  // namespace kivo
