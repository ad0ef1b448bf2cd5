#pragma once

#include <memory>

#include "platform/render/Mesh.h"

namespace engine {

// Procedural meshes with normals, tangents and a first UV set; every triangle faces outward
// (its normal, cross(b - a, c - a), agrees with the vertex normals).
class MeshPrimitives {
 public:
  // 1 x 1 in the XY plane facing -Z; uv (0, 0) at (-0.5, -0.5).
  static std::shared_ptr<Mesh> Quad();
  // width x depth in the XZ plane facing +Y, split into segmentsX x segmentsZ cells; uv (0, 0) at the -X -Z corner.
  static std::shared_ptr<Mesh> Plane(float width = 10.0f, float depth = 10.0f, int segmentsX = 10, int segmentsZ = 10);
  // A unit cube centred on the origin; each face has its own four vertices and the full 0..1 UV square.
  static std::shared_ptr<Mesh> Cube();
  // Radius 0.5; uv.x runs around the Y axis, uv.y from the bottom pole to the top.
  static std::shared_ptr<Mesh> Sphere(int longitudeSegments = 24, int latitudeSegments = 16);
  // Radius 0.5, height 2 along Y, with caps.
  static std::shared_ptr<Mesh> Cylinder(int segments = 24);
  // Radius 0.5, height 2 along Y (hemispheres included).
  static std::shared_ptr<Mesh> Capsule(int segments = 24, int capRings = 8);
};

}  // namespace engine
